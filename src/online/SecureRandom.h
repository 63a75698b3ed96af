#pragma once

#include <cstddef>
#include <string>

// `bytes` bytes from the system's cryptographic random source as lowercase hex; empty when the
// source fails (callers must then not go on).
std::string secureRandomHex(std::size_t bytes);
