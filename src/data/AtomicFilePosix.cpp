#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/AtomicFile.h"

namespace {

// A temporary file beside the target, removed again unless it was renamed into place.
class TempFile
{
public:
    explicit TempFile(const std::string& target) : name_(target.begin(), target.end())
    {
        static constexpr char kSuffix[] = ".XXXXXX";
        name_.insert(name_.end(), kSuffix, kSuffix + sizeof kSuffix); // includes the terminator
        // mkostemp creates the file with mode 0600, so it is never readable by others meanwhile.
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TempFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !committed_) {
            ::unlink(name_.data());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const char* name() const { return name_.data(); }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void commit() { committed_ = true; }

private:
    std::vector<char> name_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

bool fail(std::string* error, const char* what, const std::string& path)
{
    const int saved = errno;
    if (error) {
        *error = std::string(what) + " " + path + ": " + std::strerror(saved);
    }
    errno = saved;
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view contents, unsigned permissions, std::string* error)
{
    TempFile temp(path);
    if (temp.fd() < 0) {
        return fail(error, "cannot create a temporary file beside", path);
    }
    if (::fchmod(temp.fd(), static_cast<mode_t>(permissions)) != 0) {
        return fail(error, "cannot set the permissions of", temp.name());
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(temp.fd(), data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(error, "cannot write", temp.name());
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(temp.fd()) != 0) {
        return fail(error, "cannot flush", temp.name());
    }
    if (!temp.close()) {
        return fail(error, "cannot close", temp.name());
    }
    if (std::rename(temp.name(), path.c_str()) != 0) {
        return fail(error, "cannot replace", path);
    }
    temp.commit();
    return true;
}
