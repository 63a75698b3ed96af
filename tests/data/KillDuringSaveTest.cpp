// A score save killed at any moment leaves "highscores.txt" either as it was or as the complete new
// table, byte for byte, and the next start removes the temporary file the kill left behind.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/HighscoreList.h"
#include "support/TempDir.h"

namespace {

constexpr int kOldRows = 30;
constexpr int kFirstNewScore = 1001;

HighscoreEntry oldRow(int score)
{
    return HighscoreEntry{score, 1, 1, 10.0, "OLD", "classic"};
}

HighscoreEntry newRow(int score)
{
    return HighscoreEntry{score, 2, 3, 61.5, "K" + std::to_string(score), "cooperate"};
}

// The file after the child has added the scores kFirstNewScore .. kFirstNewScore + k - 1 (each one
// higher than every row before it) to the 30 old rows 30 .. 1.
std::string tableAfter(int k)
{
    std::string text;
    int rows = 0;
    for (int score = kFirstNewScore + k - 1; score >= kFirstNewScore && rows < kOldRows; --score, ++rows) {
        text += HighscoreList::formatLine(newRow(score));
    }
    for (int score = kOldRows; rows < kOldRows; --score, ++rows) {
        text += HighscoreList::formatLine(oldRow(score));
    }
    return text;
}

// Which table the file holds: k >= 0, or -1 when it is none of them (torn, empty, mixed).
int whichTable(const std::string& text)
{
    const auto first = HighscoreList::parseLine(text.substr(0, text.find('\n')));
    const int k = first && first->score >= kFirstNewScore ? first->score - kFirstNewScore + 1 : 0;
    return text == tableAfter(k) ? k : -1;
}

// The game's part: load at start, then one saved score after another until killed.
[[noreturn]] void saveScoresUntilKilled(const std::string& path)
{
    HighscoreList list(path);
    list.load();
    int next = list.entries.empty() ? kFirstNewScore : std::max(kFirstNewScore, list.entries.front().score + 1);
    for (;; ++next) {
        const HighscoreEntry row = newRow(next);
        list.addScore(row.score, row.lines, row.level, row.timeSec, row.name, row.gameType);
    }
}

TEST(KillDuringSave, ScoreFileIsAlwaysTheOldOrTheNewTable)
{
    TempDir dir;
    const std::string path = dir.file("highscores.txt");
    writeFile(path, tableAfter(0));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);

    int kills = 0;
    int tempFilesLeft = 0;
    int lastTable = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (kills < 150 && std::chrono::steady_clock::now() < deadline) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveScoresUntilKilled(path);
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
        ++kills;

        const int table = whichTable(readFile(path));
        ASSERT_GE(table, lastTable) << "after kill " << kills << " the file is torn:\n" << readFile(path);
        lastTable = table;
        tempFilesLeft += dir.listing().size() > 1 ? 1 : 0;
    }
    EXPECT_GE(kills, 20);
    EXPECT_GT(lastTable, 0) << "no save completed: the kills came too early to test anything";

    // The next start removes what the kills left and keeps the table.
    HighscoreList restarted(path);
    restarted.load();
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"highscores.txt"});
    EXPECT_EQ(whichTable(readFile(path)), lastTable);
    RecordProperty("kills", kills);
    RecordProperty("killsThatLeftATemporaryFile", tempFilesLeft);
    RecordProperty("savesCompleted", lastTable);
}

} // namespace
