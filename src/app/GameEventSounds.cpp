/*
 * Maps game events to sounds, with two shared flags that each suppress one later sound. A level-up
 * silences the voice line of the clear reported after it, so the level event has to arrive first.
 */
#include "app/GameEventSounds.h"

namespace {

std::mt19937& voiceLineEngine()
{
    // Seeded once, on first use, then shared by the objects built without an engine.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

GameEventSounds::GameEventSounds(SoundSink& soundSink, bool& skipVoice, bool& skipLevelUp, std::mt19937* voiceEngine)
    : sink(soundSink), skipNextClearVoice(skipVoice), skipLevelUpSound(skipLevelUp),
      engine(voiceEngine != nullptr ? *voiceEngine : voiceLineEngine())
{
}

void GameEventSounds::onLinesCleared(int rows)
{
    if (rows <= 0) {
        return;
    }
    sink.play("clear_line", 1.0f);
    if (!skipNextClearVoice) {
        playClearVoiceLine(rows);
    }
    // Cleared even when no line was spoken, so a skip lasts for one clear.
    skipNextClearVoice = false;
}

void GameEventSounds::onLevelUp(int /*level*/)
{
    playLevelUpSounds();
}

void GameEventSounds::onAsteroidDestroyed()
{
    sink.play("asteroid_destroy", 0.9f);
}

void GameEventSounds::playLevelUpSounds()
{
    if (skipLevelUpSound) {
        skipLevelUpSound = false;
    } else {
        sink.play("new_level", 1.0f);
        sink.play("lets_go", 1.0f);
    }
    // The rows cleared by the same lock (reported next) get no voice line on top.
    skipNextClearVoice = true;
}

void GameEventSounds::playClearVoiceLine(int rows)
{
    if (rows < 1) {
        return;
    }
    // Two rows use index 1; four or more share index 3.
    const std::vector<std::string>& lines = clearVoiceLines[static_cast<size_t>(rows >= 4 ? 3 : rows - 1)];
    if (lines.empty() || !sink.canPlay()) {
        return;
    }
    // Both bounds are inclusive, hence size - 1, and the list must not be empty.
    std::uniform_int_distribution<size_t> pick(0, lines.size() - 1);
    sink.play(lines[pick(engine)], 1.0f);
}
