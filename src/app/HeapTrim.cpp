/*
 * Asks glibc to return free heap pages and measures the effect as the drop in resident memory;
 * with other C libraries the result is 0.
 */
#include "app/HeapTrim.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

// The resident set in bytes from /proc, 0 when unknown.
std::size_t residentBytes()
{
#if defined(__GLIBC__)
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) {
        return 0;
    }
    unsigned long size = 0;
    unsigned long resident = 0;
    // statm counts in pages, total size first and resident set second, hence the page size below.
    const bool read = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
    std::fclose(f);
    return read ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
#else
    return 0;
#endif
}

} // namespace

std::size_t releaseFreedHeap()
{
#if defined(__GLIBC__)
    const std::size_t before = residentBytes();
    malloc_trim(0);
    const std::size_t after = residentBytes();
    // Other threads may allocate meanwhile; the test keeps the unsigned difference from wrapping.
    return before > after ? before - after : 0;
#else
    return 0;
#endif
}
