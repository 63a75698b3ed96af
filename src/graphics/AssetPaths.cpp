#include "graphics/AssetPaths.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "data/RegularFile.h"

namespace {

// Written once during start-up, read-only afterwards.
std::string& baseDirectory()
{
    static std::string directory;
    return directory;
}

// Only regular files count: opening a FIFO for reading would block until a writer comes, and a
// device such as /dev/zero never ends.
bool opensForReading(const std::string& path)
{
    return isReadableRegularFile(path);
}

bool isRelative(const std::string& path)
{
    return !std::filesystem::path(path).is_absolute();
}

std::string joinWithBase(const std::string& path)
{
    return (std::filesystem::path(baseDirectory()) / path).string();
}

// The path as given when it opens, else the joined path when that opens, else nothing.
std::optional<std::string> findExisting(const std::string& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    if (opensForReading(path)) {
        return path;
    }
    if (isRelative(path) && !baseDirectory().empty()) {
        std::string joined = joinWithBase(path);
        if (opensForReading(joined)) {
            return joined;
        }
    }
    return std::nullopt;
}

constexpr std::array<std::string_view, 5> imageExtensions{".jpg", ".jpeg", ".png", ".webp", ".bmp"};

} // namespace

void setAssetBasePath(std::string directory)
{
    baseDirectory() = std::move(directory);
}

std::string assetBasePath()
{
    return baseDirectory();
}

bool assetExists(const std::string& path)
{
    return findExisting(path).has_value();
}

std::string resolveAssetPath(const std::string& path)
{
    return findExisting(path).value_or(path);
}

std::string findAssetWithExtensions(const std::string& stem, const std::vector<std::string>& extensions)
{
    for (const std::string& extension : extensions) {
        if (std::optional<std::string> found = findExisting(stem + extension)) {
            return *found;
        }
    }
    return {};
}

std::string resolveImagePath(const std::string& path)
{
    if (path.empty()) {
        return path;
    }
    if (std::optional<std::string> found = findExisting(path)) {
        return *found;
    }
    // The stem ends at the last dot of the whole string, folder names included.
    const std::size_t dot = path.rfind('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    for (std::string_view extension : imageExtensions) {
        std::string candidate = stem + std::string(extension);
        if (candidate == path) {
            continue;
        }
        if (std::optional<std::string> found = findExisting(candidate)) {
            return *found;
        }
    }
    return path;
}
