/*
 * Adds the process's user and system time from getrusage; 2 s and 500000 us count as 2500 ms.
 */
#include <sys/resource.h>

#include "app/ProcessCpuTime.h"

double processCpuTimeMs()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return -1.0;
    }
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
