#pragma once

// The CPU time the whole process (every thread: a software GL rasteriser's too) has used so far,
// in milliseconds; negative where the platform cannot tell.
double processCpuTimeMs();
