#pragma once

// Appends one formatted line to a trace file in the working directory: the file is opened in
// append mode, written and closed again. A file that cannot be opened drops the line silently.
void appendTraceLine(const char* fileName, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

inline constexpr const char* kNebulockTraceFile = "nebulock_trace.log";
inline constexpr const char* kQuadrixTraceFile = "quadrix_trace.log";
