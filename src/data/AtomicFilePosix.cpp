#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/AtomicFile.h"

namespace {

constexpr char kTempSuffix[] = ".XXXXXX";
constexpr std::size_t kTempRandomChars = 6;
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// A temporary file beside the target, removed again unless it was renamed into place.
class TempFile
{
public:
    explicit TempFile(const std::string& target) : name_(target.begin(), target.end())
    {
        name_.insert(name_.end(), kTempSuffix, kTempSuffix + sizeof kTempSuffix); // includes the terminator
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

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` finally names, symbolic links followed; a path that is no link (or does
// not exist) names itself. Replacing the link instead would leave its target with the old data.
bool followLinks(const std::string& path, std::string& target, std::string* error)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info
        {
        };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        std::vector<char> link(PATH_MAX);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            if (length >= 0) {
                errno = ENAMETOOLONG;
            }
            return fail(error, "cannot follow the link", current);
        }
        std::string next(link.data(), static_cast<std::size_t>(length));
        if (next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) {
                next = current.substr(0, slash + 1) + next;
            }
        }
        current = std::move(next);
    }
    errno = ELOOP;
    return fail(error, "cannot follow the link", path);
}

// Makes a rename in the folder durable. Some file systems cannot sync a folder; the file itself
// is already complete on disk then, so this is best effort.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isTempCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool writeFileAtomically(const std::string& requestedPath, std::string_view contents, unsigned permissions,
                         std::string* error, FileSyncFunction sync)
{
    std::string path;
    if (!followLinks(requestedPath, path, error)) {
        return false;
    }
    struct stat existing
    {
    };
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        // A folder, FIFO or device (a link to /dev/zero, say) is never replaced by a file.
        errno = EEXIST;
        return fail(error, "refusing to replace what is not a regular file:", path);
    }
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
    if ((sync ? sync(temp.fd()) : ::fsync(temp.fd())) != 0) {
        return fail(error, "cannot flush", temp.name());
    }
    if (!temp.close()) {
        return fail(error, "cannot close", temp.name());
    }
    if (std::rename(temp.name(), path.c_str()) != 0) {
        return fail(error, "cannot replace", path);
    }
    temp.commit();
    syncFolder(folderOf(path));
    return true;
}

int removeStaleTemporaryFiles(const std::string& requestedPath)
{
    std::string path;
    if (!followLinks(requestedPath, path, nullptr)) {
        return 0;
    }
    const std::string folder = folderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + kTempRandomChars || name.substr(0, prefix.size()) != prefix) {
            continue;
        }
        bool ours = true;
        for (const char c : name.substr(prefix.size())) {
            ours = ours && isTempCharacter(c);
        }
        const std::string full = folder + "/" + std::string(name);
        struct stat info
        {
        };
        if (ours && ::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(full.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}
