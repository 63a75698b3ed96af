/*
 * Drives the shared SoundEffectManager with two small WAV files and a recording output, so that a
 * test can check what would have been played and what was logged. SetUp writes the files and hands
 * over the output; TearDown undoes initialization, the on/off switch and the output, because the
 * manager outlives the test. The two files differ in sample count, channels and rate, which lets a
 * recorded call tell which sound it was.
 */
#include "media/SoundEffectManager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/IAudioSystem.h"
#include "media/MediaTestFiles.h"
#include "support/RecordingAudio.h"
#include "support/TempDir.h"

namespace {

using namespace media_test;

// SDL log lines written while alive, each ended by a newline; restores the previous output after.
class LogLines
{
public:
    LogLines()
    {
        // The old function and its data have to be read before the new one is set, since the
        // destructor puts both back.
        SDL_LogGetOutputFunction(&previous, &previousData);
        SDL_LogSetOutputFunction(&LogLines::collect, this);
    }
    ~LogLines() { SDL_LogSetOutputFunction(previous, previousData); }
    // SDL holds the address of this object, and a copy would restore the old output a second time.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    std::string text;

private:
    // Static because SDL takes a plain function pointer; the object comes back through the data
    // pointer.
    static void collect(void* self, int, SDL_LogPriority, const char* message)
    {
        static_cast<LogLines*>(self)->text += std::string(message) + "\n";
    }
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
};

class SoundEffectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        writeWav(a, std::vector<int16_t>(100, 1000), 1, 22050);
        writeWav(b, std::vector<int16_t>(40, 2000), 2, 44100);
        manager.setOutput(&audio);
    }
    void TearDown() override
    {
        manager.shutdown();
        manager.setEnabled(true);
        // The recorder is a member of the fixture and dies with it, while the manager lives on.
        manager.setOutput(nullptr);
    }
    // Declared before the two paths, which are built from it in member order.
    TempDir folder;
    const std::string a = folder.file("a.wav");
    const std::string b = folder.file("b.wav");
    SoundEffectManager& manager = SoundEffectManager::instance();
    RecordingAudio audio;
};

TEST_F(SoundEffectManagerTest, NothingLoadsBeforeInit)
{
    // Holds after other tests too, since TearDown shuts the manager down.
    LogLines log;
    EXPECT_FALSE(manager.loadSound("clear_line", a));
    EXPECT_EQ(log.text, "[SoundEffectManager] Not initialized\n");
    manager.playSound("clear_line", 1.0f);
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(SoundEffectManagerTest, LoadingReplacesAnIdAndReportsFailures)
{
    ASSERT_TRUE(manager.init());
    EXPECT_TRUE(manager.loadSound("x", a));
    EXPECT_TRUE(manager.loadSound("y", b));
    // Loading under a used id replaces the sound: the count stays 2 and the channels of x go from
    // 1 to 2.
    EXPECT_TRUE(manager.loadSound("x", b));
    EXPECT_EQ(manager.soundCount(), 2u);
    ASSERT_NE(manager.findSound("x"), nullptr);
    EXPECT_EQ(manager.findSound("x")->channels, 2);

    const std::string missing = folder.file("missing.wav");
    {
        LogLines log;
        EXPECT_FALSE(manager.loadSound("y", missing));
        // The sound's own log line about the file comes first.
        EXPECT_NE(log.text.find("\n[SoundEffectManager] Failed to load sound: " + missing + "\n"), std::string::npos)
            << log.text;
    }
    EXPECT_EQ(manager.soundCount(), 2u); // the old sound under that id stays
    EXPECT_EQ(manager.findSound("y")->channels, 2);

    manager.shutdown();
    EXPECT_EQ(manager.soundCount(), 0u);
    EXPECT_FALSE(manager.isInitialized());
}

TEST_F(SoundEffectManagerTest, VolumeIsLimitedToZeroToOne)
{
    ASSERT_TRUE(manager.init());
    ASSERT_TRUE(manager.loadSound("clear_line", a));
    struct Row
    {
        float asked;
        float played;
    };
    // A volume of 0 still reaches the output, as one call is expected for every row.
    const Row rows[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.9f, 0.9f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        audio.calls.clear();
        manager.playSound("clear_line", row.asked);
        ASSERT_EQ(audio.calls.size(), 1u);
        EXPECT_EQ(audio.calls[0].volume, row.played);
        // Converted only when played: the sound keeps its own format.
        EXPECT_EQ(audio.calls[0].channels, 1);
        EXPECT_EQ(audio.calls[0].sampleRate, 22050);
        EXPECT_EQ(audio.calls[0].samples, 100u);
    }
}

TEST_F(SoundEffectManagerTest, UnknownIdsAndTheSwitch)
{
    ASSERT_TRUE(manager.init());
    ASSERT_TRUE(manager.loadSound("clear_line", a));

    {
        LogLines log;
        manager.playSound("menu_toggle", 1.0f);
        // Ids are compared with their case.
        manager.playSound("Clear_Line", 1.0f);
        EXPECT_EQ(
            log.text,
            "[SoundEffectManager] Sound not found: menu_toggle\n[SoundEffectManager] Sound not found: Clear_Line\n");
    }
    EXPECT_TRUE(audio.calls.empty());

    // While switched off, even an unknown id is passed over without a log line.
    manager.setEnabled(false);
    LogLines log;
    manager.playSound("clear_line", 1.0f);
    manager.playSound("never_loaded", 1.0f);
    manager.playRandomSound({"clear_line", "never_loaded"}, 1.0f);
    EXPECT_EQ(log.text, "");
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_FALSE(manager.isEnabled());
}

TEST_F(SoundEffectManagerTest, RandomSoundPicksFromTheList)
{
    ASSERT_TRUE(manager.init());
    ASSERT_TRUE(manager.loadSound("a", a));
    ASSERT_TRUE(manager.loadSound("b", b));
    // An empty list plays nothing, so there is no index to draw.
    manager.playRandomSound({}, 1.0f);
    EXPECT_TRUE(audio.calls.empty());

    size_t seenA = 0;
    size_t seenB = 0;
    for (int i = 0; i < 200; ++i) {
        manager.playRandomSound({"a", "b"}, 0.5f);
    }
    ASSERT_EQ(audio.calls.size(), 200u);
    // File a has 100 samples and b has 40, so the sample count identifies the sound.
    for (const auto& call : audio.calls) {
        EXPECT_EQ(call.volume, 0.5f);
        (call.samples == 100 ? seenA : seenB)++;
    }
    EXPECT_GT(seenA, 0u);
    EXPECT_GT(seenB, 0u);
}

} // namespace
