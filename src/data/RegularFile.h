#pragma once

#include <cstddef>
#include <string>

// How reading a player's file ended.
enum class FileReadStatus
{
    Ok,
    Missing,    // nothing at the path (or a link that points nowhere)
    Unreadable, // there, but opening or reading it failed (permissions, I/O error...)
    NotRegular, // a folder, FIFO, device or socket: reading could block or never end
    TooLarge,   // bigger than the caller's bound
};

struct FileReadResult
{
    FileReadStatus status = FileReadStatus::Missing;
    std::string contents; // the whole file when status is Ok
    std::string reason;   // what went wrong, for the log; empty when Ok or Missing
};

// Reads a whole file of at most maxBytes bytes, only when it is a regular file (symbolic links are
// followed). Opening never blocks: a FIFO or device is refused after a non-blocking open.
FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes);

// True when the path opens for reading and is a regular file; never blocks.
bool isReadableRegularFile(const std::string& path);

// True when something that is not a regular file is at the path (links followed): a folder, FIFO,
// device or socket, which a library's own open could block on or read forever. False for a
// regular file and for nothing at all, so that a missing file fails in the caller's usual way.
bool isNonRegularFile(const std::string& path);
