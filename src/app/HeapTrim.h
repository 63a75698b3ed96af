#pragma once

#include <cstddef>

// Hands the heap's free pages back to the system. Loading and the intro video free tens of
// megabytes in many blocks (decoder buffers, image files, the video's frames); the C library
// keeps such pages in the process until they are used again. Returns the bytes the resident
// set shrank by (0 where the platform cannot tell or has nothing to do).
std::size_t releaseFreedHeap();
