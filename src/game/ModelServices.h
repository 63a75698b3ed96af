#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the models take from the platform: a clock and a log sink. The `game` library links only
// the standard library, so the shell points these at SDL once at start-up, before it creates the
// models (SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency, SDL_GetTicks, SDL_Log*). The
// defaults use std::chrono and stderr, so the models also run without SDL. Main thread only.
struct ModelServices
{
    enum class LogLevel
    {
        Info,
        Warn,
        Error,
    };

    std::function<std::uint64_t()> performanceCounter;
    std::function<std::uint64_t()> performanceFrequency;
    std::function<std::uint32_t()> ticksMs; // milliseconds since start-up
    std::function<void(LogLevel, const std::string&)> log;

    // The process-wide instance the models read. An empty member falls back to its default.
    static ModelServices& instance();
    static ModelServices defaults();

    static std::uint64_t counter();
    static std::uint64_t frequency();
    static std::uint32_t ticks();
    static void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
};
