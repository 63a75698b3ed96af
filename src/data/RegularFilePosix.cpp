/*
 * Opens a path first and examines it afterwards through the descriptor, so the type and size that
 * are checked belong to the file that is then read. The functions that open share one helper and
 * hold the descriptor in a guard, which closes it on every return. The check for non-regular files
 * asks stat about the path instead, so it also works on a file that denies reading.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/RegularFile.h"

namespace {

// Owns one descriptor; a negative number stands for a failed open and is not closed. Copies are
// forbidden because a second close of the same number could hit a file opened since.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads errno at the time of the call, so it has to follow the failed call directly.
std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// O_NONBLOCK keeps open() from waiting for a FIFO's writer; O_NOCTTY keeps a terminal from
// becoming ours. Regular files ignore both.
int openForReading(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes)
{
    FileReadResult result;
    const Descriptor fd(openForReading(path));
    if (fd.get() < 0) {
        // Building the guard calls nothing, so errno is still the one from open. Only ENOENT
        // counts as missing; a file standing where a folder is expected (ENOTDIR) is reported as
        // unreadable.
        if (errno == ENOENT) {
            result.status = FileReadStatus::Missing;
        } else {
            result.status = FileReadStatus::Unreadable;
            result.reason = errnoText("cannot open it");
        }
        return result;
    }
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0) {
        result.status = FileReadStatus::Unreadable;
        result.reason = errnoText("cannot examine it");
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::NotRegular;
        result.reason = std::string("it is ") + kindOf(info.st_mode);
        return result;
    }
    const auto tooLarge = [&] {
        result.status = FileReadStatus::TooLarge;
        result.reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
        result.contents.clear();
        return result;
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return tooLarge();
    }
    // One byte more than the bound tells a file that grew since fstat from one that fits.
    std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    // With a bound of 1000 and a 10-byte file the buffer holds 11 bytes, and the read after the
    // tenth returns 0. If the file grows, the buffer goes to min(1001, 11 * 2 + 4096) = 1001
    // bytes, and filling that proves it too large.
    for (;;) {
        if (used == contents.size()) {
            if (used > maxBytes) {
                return tooLarge();
            }
            // Adds at least one byte: a read of zero bytes would return 0 and pass for the end of
            // the file.
            contents.resize(std::min(maxBytes + 1, used * 2 + 4096));
        }
        const ssize_t got = ::read(fd.get(), contents.data() + used, contents.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.status = FileReadStatus::Unreadable;
            result.reason = errnoText("reading it failed");
            return result;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) {
        return tooLarge();
    }
    // Drops the zero bytes after the data, at least the spare one.
    contents.resize(used);
    result.status = FileReadStatus::Ok;
    result.contents = std::move(contents);
    return result;
}

bool isReadableRegularFile(const std::string& path)
{
    const Descriptor fd(openForReading(path));
    struct stat info
    {
    };
    return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isNonRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    // A failed stat gives false whatever the cause, so false does not promise that the file can be
    // opened.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
