#include <cstdio>
#include <utility>

#include <sys/stat.h>

#include "app/TraceFile.h"

TraceFile::TraceFile(std::string path, std::size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

bool TraceFile::openLocked()
{
    if (file_) {
        // Someone removed or moved the file (a test, a log rotation): follow the name.
        struct stat named
        {
        };
        if (::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_) {
            return true;
        }
        file_.reset();
    }
    file_.reset(std::fopen(path_.c_str(), "a"));
    if (!file_) {
        return false;
    }
    struct stat opened
    {
    };
    if (::fstat(::fileno(file_.get()), &opened) == 0) {
        device_ = static_cast<unsigned long long>(opened.st_dev);
        inode_ = static_cast<unsigned long long>(opened.st_ino);
    }
    // Append mode starts at the end: what is there already counts towards the bound.
    std::fseek(file_.get(), 0, SEEK_END);
    const long at = std::ftell(file_.get());
    size_ = at > 0 ? static_cast<std::size_t>(at) : 0;
    return true;
}

void TraceFile::rotateLocked()
{
    file_.reset();
    const std::string previous = path_ + ".1";
    if (std::rename(path_.c_str(), previous.c_str()) != 0) {
        std::remove(path_.c_str()); // keep the bound even where the old lines cannot be kept
    }
    size_ = 0;
}

void TraceFile::append(const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (!openLocked()) {
        return;
    }
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        rotateLocked();
        if (!openLocked()) {
            return;
        }
    }
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size() && std::fflush(file_.get()) == 0) {
        size_ += text.size();
        return;
    }
    // A failed write (disk full, file gone): reopen on the next line.
    file_.reset();
}
