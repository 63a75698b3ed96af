// Feeds arbitrary text to the score file reader. Every record it accepts must be written as exactly
// one line that reads back to the same entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "data/HighscoreList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto rows = HighscoreList::parse(in, 30);
    if (rows.size() > 30) {
        __builtin_trap();
    }
    for (const HighscoreEntry& row : rows) {
        const std::string line = HighscoreList::formatLine(row);
        if (std::count(line.begin(), line.end(), '\n') != 1 || line.back() != '\n') {
            __builtin_trap();
        }
        const auto back = HighscoreList::parseLine(line);
        if (!back || back->score != row.score || back->lines != row.lines || back->level != row.level ||
            back->name != row.name || back->gameType != row.gameType || HighscoreList::formatLine(*back) != line) {
            __builtin_trap();
        }
    }
    return 0;
}
