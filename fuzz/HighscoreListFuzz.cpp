// Feeds arbitrary text to the score file reader, both in memory and as the file that `load` opens.
// Every record it accepts must be written as exactly one line that reads back to the same entry,
// and loading the file must give those records sorted (or the built-in table when there are none).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "data/HighscoreList.h"

namespace {

const std::string& filePath()
{
    static const std::string path = fuzz_support::scratchFile("scores-fuzz", "highscores.txt");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    auto rows = HighscoreList::parse(in, 30);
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

    // Without a record, loading falls back to the built-in table and saves it with an fsync per
    // run, which would slow the fuzzer to a crawl; the unit tests cover that path.
    if (rows.empty()) {
        return 0;
    }
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out << input;
    }
    HighscoreList list(filePath());
    list.load();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; });
    if (list.entries.size() != rows.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (HighscoreList::formatLine(list.entries[i]) != HighscoreList::formatLine(rows[i])) {
            __builtin_trap();
        }
    }
    return 0;
}
