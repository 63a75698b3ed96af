// Feeds arbitrary text to the settings reader. Whatever it reads must be written back in the fixed
// 28-line layout and read back to the same values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Settings first("unused.ini");
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    first.parse(in);
    const std::string text = first.format();
    if (std::count(text.begin(), text.end(), '\n') != 28) {
        __builtin_trap();
    }
    Settings second("unused.ini");
    std::istringstream again(text);
    second.parse(again);
    if (second.format() != text) {
        __builtin_trap();
    }
    return 0;
}
