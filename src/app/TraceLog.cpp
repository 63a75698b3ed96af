#include "app/TraceLog.h"

#include <cstdarg>
#include <cstdio>

void appendTraceLine(const char* fileName, const char* format, ...)
{
    std::FILE* file = std::fopen(fileName, "a");
    if (!file) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fclose(file);
}
