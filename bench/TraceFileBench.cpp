// One trace line, as the menu writes four a frame: the kept-open, bounded file against opening
// and closing the file for every line as before.
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/TraceFile.h"

namespace {

constexpr const char* kLine = "MenuState::render drawing buttons; pixelFont=1\n";

void BM_TraceLineKeptOpen(benchmark::State& state)
{
    const std::string path = "bench_trace_open.log";
    {
        TraceFile trace(path);
        for (auto _ : state) {
            trace.append(kLine);
        }
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".1");
}
BENCHMARK(BM_TraceLineKeptOpen);

void BM_TraceLineReopened(benchmark::State& state)
{
    const std::string path = "bench_trace_reopen.log";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "a");
        std::fputs(kLine, file);
        std::fclose(file);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_TraceLineReopened);

} // namespace
