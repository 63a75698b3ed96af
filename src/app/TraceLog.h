#pragma once

// Appends one formatted line to a trace file in the working directory. Each file is opened once in
// append mode and kept open, bounded in size with the previous part kept as "<name>.1" (see
// TraceFile). A file that cannot be opened drops the line silently.
void appendTraceLine(const char* fileName, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

inline constexpr const char* kNebulockTraceFile = "nebulock_trace.log";
inline constexpr const char* kQuadrixTraceFile = "quadrix_trace.log";
