#pragma once

#include <string>
#include <string_view>

// Replaces the file at `path` with `contents` so that a reader, or the file left after a crash,
// is always either the old file or the complete new one: the data goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target. The new file gets exactly the
// permission bits `permissions` (e.g. 0600). On failure the old file is untouched, no temporary
// file is left behind, `error` (when given) describes the failure and false is returned.
bool writeFileAtomically(const std::string& path, std::string_view contents, unsigned permissions,
                         std::string* error = nullptr);
