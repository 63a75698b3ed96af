#pragma once

#include <string>
#include <vector>

// Asset lookup: a relative name is tried against the working directory first, then below the
// asset base directory (the executable's folder). Existence means "opens for reading".

// Sets the process-wide base directory. Called once at start-up, before any lookup thread starts.
void setAssetBasePath(std::string directory);
std::string assetBasePath();

bool assetExists(const std::string& path);
// The path as given when it opens, else the joined base path when that opens, else unchanged.
std::string resolveAssetPath(const std::string& path);
// The first stem + extension (in the given order) that exists, resolved; empty when none does.
std::string findAssetWithExtensions(const std::string& stem, const std::vector<std::string>& extensions);
// The image a path means, trying ".jpg", ".jpeg", ".png", ".webp", ".bmp" on its stem when the
// path itself is missing; unchanged when nothing exists.
std::string resolveImagePath(const std::string& path);
