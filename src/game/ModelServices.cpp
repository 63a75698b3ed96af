/*
 * Gives the models their clock and log through replaceable functions. Each static accessor looks
 * up the shared instance on every call and uses the built-in default if that member is empty, so a
 * replacement takes effect at once. Counter and frequency belong together: elapsed time is a
 * counter difference divided by the frequency, so replace both or neither.
 */
#include "game/ModelServices.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace {

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point processStart = SteadyClock::now();

std::uint64_t defaultCounter()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - processStart).count();
    // Never 0: the models read a counter of 0 as "not started".
    return static_cast<std::uint64_t>(ns) + 1;
}

// Matches defaultCounter, which counts nanoseconds.
std::uint64_t defaultFrequency()
{
    return 1000000000ull;
}

std::uint32_t defaultTicks()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - processStart).count();
    // The cast wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void defaultLog(ModelServices::LogLevel level, const std::string& message)
{
    const char* prefix = level == ModelServices::LogLevel::Error  ? "ERROR: "
                         : level == ModelServices::LogLevel::Warn ? "WARN: "
                                                                  : "INFO: ";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

} // namespace

// Built on first use and filled with the defaults, so the models can read the clock before anyone
// installs replacements.
ModelServices& ModelServices::instance()
{
    static ModelServices services = defaults();
    return services;
}

ModelServices ModelServices::defaults()
{
    return ModelServices{defaultCounter, defaultFrequency, defaultTicks, defaultLog};
}

std::uint64_t ModelServices::counter()
{
    const auto& fn = instance().performanceCounter;
    return fn ? fn() : defaultCounter();
}

std::uint64_t ModelServices::frequency()
{
    const auto& fn = instance().performanceFrequency;
    const std::uint64_t f = fn ? fn() : defaultFrequency();
    // Callers divide by this value, so a reported 0 is replaced.
    return f != 0 ? f : defaultFrequency();
}

std::uint32_t ModelServices::ticks()
{
    const auto& fn = instance().ticksMs;
    return fn ? fn() : defaultTicks();
}

void ModelServices::logf(LogLevel level, const char* format, ...)
{
    // Longer messages are cut to 511 characters plus the terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const auto& fn = instance().log;
    if (fn) {
        fn(level, buffer);
    } else {
        defaultLog(level, buffer);
    }
}
