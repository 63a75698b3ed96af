#pragma once

#include <string>
#include <string_view>

// Replaces the file at `path` with `contents` so that a reader, or the file left after a crash,
// is always either the old file or the complete new one: the data goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target, and the folder is flushed so that
// the rename itself survives a power loss. When `path` is a symbolic link, the file it points to
// is replaced (in that file's folder) and the link stays. The new file gets exactly the
// permission bits `permissions` (e.g. 0600). On failure the old file is untouched, no temporary
// file is left behind, `error` (when given) describes the failure and false is returned.
// `sync` flushes an open file to disk (0 on success, -1 with errno set); null means fsync. Tests
// pass their own to check when it runs and what a failing one leaves behind.
using FileSyncFunction = int (*)(int fd);
bool writeFileAtomically(const std::string& path, std::string_view contents, unsigned permissions,
                         std::string* error = nullptr, FileSyncFunction sync = nullptr);

// Removes the temporary files that an interrupted `writeFileAtomically` of `path` left behind
// (our own name pattern, regular files only). Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& path);
