#include "app/TraceLog.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/TraceFile.h"

namespace {

// The process's trace files, opened on first use and kept open for the whole run. Never
// destroyed, so that a line traced while the process exits still finds its file.
TraceFile& traceFileNamed(const char* fileName)
{
    static std::mutex mutex;
    static auto* const files = std::make_unique<std::map<std::string, std::unique_ptr<TraceFile>>>().release();
    std::lock_guard lock(mutex);
    std::unique_ptr<TraceFile>& file = (*files)[fileName];
    if (!file) {
        file = std::make_unique<TraceFile>(fileName);
    }
    return *file;
}

} // namespace

void appendTraceLine(const char* fileName, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    traceFileNamed(fileName).append(std::string(text.data(), static_cast<std::size_t>(length)));
}
