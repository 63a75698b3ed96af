/*
 * Checks which sounds GameEventSounds plays for cleared rows, level-ups and destroyed asteroids,
 * and in what order. Tabled sequences drive the handlers directly, and the last test hooks them to
 * a real Game. Two flags in the fixture link the events: a level-up sets skipNextClearVoice, which
 * costs the next clear its voice line, and skipLevelUpSound silences one level-up. Voice lines are
 * picked at random, so most checks accept any line from the right list.
 */
#include "app/GameEventSounds.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Game.h"

namespace {

// Plays nothing while switched off, like the sound-effect manager.
class RecordingSink final : public SoundSink
{
public:
    bool enabled = true;
    std::vector<std::pair<std::string, float>> played;

    bool canPlay() const override { return enabled; }
    void play(const std::string& id, float volume) override
    {
        if (enabled) {
            played.emplace_back(id, volume);
        }
    }
};

// The first three call a handler; the other two only change state that the handlers read.
enum class Event
{
    Rows,
    LevelUp,
    Asteroid,
    SkipLevelUp, // what the shell's challenge start does
    SoundsOff,
};

struct Step
{
    Event event;
    // The row count for Rows and the level for LevelUp; the other events ignore it.
    int value = 0;
};

struct SequenceCase
{
    const char* name;
    std::vector<Step> steps;
    // Expected sounds in order; "voice:N" stands for any line of the N-row list.
    std::vector<std::string> sounds;
};

class GameEventSoundsTest : public ::testing::Test
{
protected:
    RecordingSink sink;
    bool skipNextClearVoice = false;
    bool skipLevelUpSound = false;
    std::mt19937 engine{7};
    // Declared last because it is built from the sink, flags and engine above. It shares them, so
    // a test can change them between events and see what the handlers wrote.
    GameEventSounds sounds{sink, skipNextClearVoice, skipLevelUpSound, &engine};

    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            switch (step.event) {
            case Event::Rows:
                sounds.onLinesCleared(step.value);
                break;
            case Event::LevelUp:
                sounds.onLevelUp(step.value);
                break;
            case Event::Asteroid:
                sounds.onAsteroidDestroyed();
                break;
            case Event::SkipLevelUp:
                skipLevelUpSound = true;
                break;
            case Event::SoundsOff:
                sink.enabled = false;
                break;
            }
        }
    }

    bool matches(const std::string& expected, const std::string& actual) const
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (expected.rfind("voice:", 0) != 0) {
            return expected == actual;
        }
        // "voice:4" yields 4 and so list index 3, the lines for four rows.
        const auto& lines = sounds.clearVoiceLines[static_cast<size_t>(std::stoi(expected.substr(6)) - 1)];
        return std::find(lines.begin(), lines.end(), actual) != lines.end();
    }
};

TEST_F(GameEventSoundsTest, EventSequences)
{
    // In the lock case the level-up makes the two-row clear lose its voice line and the one-row
    // clear after it speaks again. Six rows fall back to the four-row list.
    const SequenceCase cases[] = {
        {"one row", {{Event::Rows, 1}}, {"clear_line", "voice:1"}},
        {"two rows", {{Event::Rows, 2}}, {"clear_line", "voice:2"}},
        {"three rows", {{Event::Rows, 3}}, {"clear_line", "voice:3"}},
        {"four rows", {{Event::Rows, 4}}, {"clear_line", "voice:4"}},
        {"six rows at once (co-op)", {{Event::Rows, 6}}, {"clear_line", "voice:4"}},
        {"no rows", {{Event::Rows, 0}, {Event::Rows, -1}}, {}},
        {"lock that raises the level",
         {{Event::LevelUp, 2}, {Event::Rows, 2}, {Event::Rows, 1}},
         {"new_level", "lets_go", "clear_line", "clear_line", "voice:1"}},
        {"challenge level start without rows",
         {{Event::LevelUp, 5}, {Event::Rows, 3}, {Event::Rows, 3}},
         {"new_level", "lets_go", "clear_line", "clear_line", "voice:3"}},
        {"announced once at a challenge start",
         {{Event::SkipLevelUp}, {Event::LevelUp, 1}, {Event::Rows, 1}, {Event::LevelUp, 2}},
         {"clear_line", "new_level", "lets_go"}},
        {"zero rows keep the skip",
         {{Event::LevelUp, 1}, {Event::Rows, 0}, {Event::Rows, 4}},
         {"new_level", "lets_go", "clear_line"}},
        {"asteroid", {{Event::Asteroid}}, {"asteroid_destroy"}},
        {"sounds switched off", {{Event::SoundsOff}, {Event::Rows, 4}, {Event::LevelUp, 1}, {Event::Asteroid}}, {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place because the handlers keep using this same object; it also switches
        // sounds on again. The engine is not reset, so the chosen lines may differ from case to
        // case.
        sink = RecordingSink{};
        skipNextClearVoice = false;
        skipLevelUpSound = false;
        run(c.steps);
        // Stops the test on a mismatch, which keeps the indexing below within both lists.
        ASSERT_EQ(sink.played.size(), c.sounds.size());
        for (size_t i = 0; i < c.sounds.size(); ++i) {
            EXPECT_TRUE(matches(c.sounds[i], sink.played[i].first)) << c.sounds[i] << " vs " << sink.played[i].first;
            EXPECT_EQ(sink.played[i].second, sink.played[i].first == "asteroid_destroy" ? 0.9f : 1.0f);
        }
    }
}

TEST_F(GameEventSoundsTest, FlagsAreConsumedByTheNextMatchingEvent)
{
    sounds.onLevelUp(3);
    EXPECT_TRUE(skipNextClearVoice);
    // A clear of zero rows must not use up the flag.
    sounds.onLinesCleared(0);
    EXPECT_TRUE(skipNextClearVoice);
    sounds.onLinesCleared(1);
    EXPECT_FALSE(skipNextClearVoice);

    skipLevelUpSound = true;
    sounds.onLevelUp(4);
    EXPECT_FALSE(skipLevelUpSound);
    EXPECT_TRUE(skipNextClearVoice); // set also when the level-up itself is silent
}

TEST_F(GameEventSoundsTest, VoiceLineUsesTheEngineOnlyWhenItCanPlay)
{
    // A copy of the engine's state: comparing the two later shows whether a number was drawn.
    std::mt19937 expected = engine;
    sink.enabled = false;
    sounds.playClearVoiceLine(2);
    EXPECT_EQ(engine, expected); // not advanced

    sink.enabled = true;
    // With sounds on again, the empty list is now the only reason to draw nothing.
    sounds.clearVoiceLines[1].clear();
    sounds.playClearVoiceLine(2);
    EXPECT_EQ(engine, expected);
    EXPECT_TRUE(sink.played.empty());

    sounds.playClearVoiceLine(1);
    // Repeats the pick on the copy. The range 0 to 2 relies on the one-row list having three
    // lines; both engines must end in the same state.
    std::uniform_int_distribution<size_t> pick(0, 2);
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0].first, sounds.clearVoiceLines[0][pick(expected)]);
    EXPECT_EQ(engine, expected);

    // Every line of a list comes up.
    std::vector<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        sounds.playClearVoiceLine(4);
    }
    for (const auto& [id, volume] : sink.played) {
        seen.push_back(id);
    }
    for (const std::string& line : sounds.clearVoiceLines[3]) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), line), seen.end()) << line;
    }
}

// The handlers installed on the real single-board model: the model reports a level-up before
// the rows of the same lock.
TEST_F(GameEventSoundsTest, SingleBoardModelEvents)
{
    Game game(0);
    game.onLinesCleared = [this](int rows) { sounds.onLinesCleared(rows); };
    game.onLevelUp = [this](int level) { sounds.onLevelUp(level); };
    // The handler takes no argument, so the asteroid's type is dropped here.
    game.onAsteroidDestroyed = [this](AsteroidType) { sounds.onAsteroidDestroyed(); };
    const auto fillRows = [&game](int first, int last) {
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < Game::width; ++x) {
                game.board[static_cast<size_t>(Game::cellIndex(x, y))] = 1;
            }
        }
    };

    game.lines = 9; // the next clear reaches level 1
    // Rows 16 to 19 are full before the drop, so the lock clears four and takes the total from 9
    // past 10. The level-up is reported first, which is why no voice line follows.
    fillRows(16, 19);
    game.hardDrop();
    ASSERT_EQ(game.getLevel(), 1);
    ASSERT_EQ(sink.played.size(), 3u);
    EXPECT_EQ(sink.played[0].first, "new_level");
    EXPECT_EQ(sink.played[1].first, "lets_go");
    EXPECT_EQ(sink.played[2].first, "clear_line");

    // Completes the pending clear before the board is set up again with only the bottom row full.
    // This clear brings no level-up, so its voice line is heard.
    game.applyLineClear();
    game.board.fill(0);
    fillRows(19, 19);
    sink.played.clear();
    game.hardDrop();
    ASSERT_EQ(sink.played.size(), 2u);
    EXPECT_EQ(sink.played[0].first, "clear_line");
    EXPECT_TRUE(matches("voice:1", sink.played[1].first)) << sink.played[1].first;

    // A challenge level's start is a level-up without rows: its first clear has no voice line.
    sink.played.clear();
    game.startChallenge(1);
    ASSERT_EQ(sink.played.size(), 2u);
    EXPECT_EQ(sink.played[0].first, "new_level");
    EXPECT_TRUE(skipNextClearVoice);
}

} // namespace
