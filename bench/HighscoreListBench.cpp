// Reading and writing the score table and the settings file: what start-up, game over and the
// menu's fetch pay (file system time excluded, except in the save benchmarks).
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/HighscoreList.h"
#include "data/Settings.h"

namespace {

std::string thirtyLines()
{
    std::string text;
    for (int i = 0; i < 30; ++i) {
        // Scores fall from 160000 to 131000, so the lines are already in descending order. The
        // name contains spaces, as in "160000 120 12 712.25 Blue Comet 0 cooperate".
        text += std::to_string(160000 - i * 1000) + " 120 12 712.25 Blue Comet " + std::to_string(i) + " cooperate\n";
    }
    return text;
}

void BM_ParseScoreFile(benchmark::State& state)
{
    const std::string text = thirtyLines();
    for (auto _ : state) {
        // Parsing uses up the stream, so each iteration needs a new one; copying the text into it
        // is part of the time.
        std::istringstream in(text);
        benchmark::DoNotOptimize(HighscoreList::parse(in, 30));
    }
}
BENCHMARK(BM_ParseScoreFile);

void BM_FormatScoreFile(benchmark::State& state)
{
    std::istringstream in(thirtyLines());
    // Parsed once before the loop, leaving only the formatting in the measurement.
    const auto rows = HighscoreList::parse(in, 30);
    for (auto _ : state) {
        // Starts empty each round, so the string's growth is timed too.
        std::string text;
        for (const auto& row : rows) {
            text += HighscoreList::formatLine(row);
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatScoreFile);

void BM_AddScoreWithSave(benchmark::State& state)
{
    const std::string path = "bench-highscores.txt";
    HighscoreList list(path);
    std::istringstream in(thirtyLines());
    // Seeded before the loop so that the first timed addScore already meets the thirty rows.
    list.replaceAll(HighscoreList::parse(in, 30));
    int score = 0;
    for (auto _ : state) {
        // Scores run 1, 2, 3 and so on, and return to 0 after 199999. The first 130999 lie below
        // the lowest seeded score, 131000.
        list.addScore(++score % 200000, 10, 1, 100.0, "Bench", "classic");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_AddScoreWithSave)->Unit(benchmark::kMicrosecond);

void BM_SettingsParseAndFormat(benchmark::State& state)
{
    Settings settings("bench-settings.ini");
    // Text in the form that format() itself writes, so the loop times a full round trip through
    // parse and format.
    const std::string text = settings.format();
    for (auto _ : state) {
        std::istringstream in(text);
        settings.parse(in);
        benchmark::DoNotOptimize(settings.format());
    }
}
BENCHMARK(BM_SettingsParseAndFormat);

void BM_SettingsSave(benchmark::State& state)
{
    Settings settings("bench-settings.ini");
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.save());
    }
    // Must name the same file as the constructor above; it runs after the loop, so the removal is
    // not timed.
    std::remove("bench-settings.ini");
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

} // namespace
