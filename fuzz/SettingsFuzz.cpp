// Feeds arbitrary text to the settings reader, both in memory and as the file that `load` opens.
// Whatever it reads must be written back in the fixed 28-line layout (33 with a backend section) and read back to the
// same values, and the file read through `load` must give what the in-memory reader gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "data/Settings.h"

namespace {

const std::string& filePath()
{
    static const std::string path = fuzz_support::scratchFile("settings-fuzz", "settings.ini");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    Settings first("unused.ini");
    std::istringstream in(input);
    first.parse(in);
    const std::string text = first.format();
    const SettingsValues parsed = first.values();
    const bool backend = !parsed.backendUrl.empty() || !parsed.backendApiKey.empty() || !parsed.signInPage.empty();
    if (std::count(text.begin(), text.end(), '\n') != (backend ? 33 : 28)) {
        __builtin_trap();
    }
    Settings second("unused.ini");
    std::istringstream again(text);
    second.parse(again);
    if (second.format() != text) {
        __builtin_trap();
    }

    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out << input;
    }
    Settings fromFile(filePath());
    if (!fromFile.load() || fromFile.format() != text) {
        __builtin_trap();
    }
    return 0;
}
