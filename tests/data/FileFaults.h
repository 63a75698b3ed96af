#pragma once

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Helpers that put a player's file into the states a hostile or unlucky user leaves it in.

// Runs `body` in a forked child that cannot bypass file permissions (when the tests run as root,
// the child drops the capabilities that let root read and replace other owners' files). Returns
// the child's verdict: true when `body` returned true and the child ended normally.
inline bool runWithoutFileOverride(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                data[cap / 32].effective &= ~(1u << (cap % 32));
            }
            if (::syscall(SYS_capset, &header, data) != 0) {
                ::_exit(3);
            }
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes `path` a file of another owner that only that owner may read (mode 600), in a folder we
// may still write: as root the file goes to "nobody", otherwise it keeps us as owner at mode 000.
inline void makeUnreadable(const std::string& path)
{
    if (::geteuid() == 0) {
        (void)::chown(path.c_str(), 65534, 65534);
        ::chmod(path.c_str(), 0600);
    } else {
        ::chmod(path.c_str(), 0000);
    }
}

// Collects SDL's log lines while it lives.
class DataLogCapture
{
public:
    DataLogCapture()
    {
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(&DataLogCapture::collect, this);
    }
    ~DataLogCapture() { SDL_LogSetOutputFunction(previous_, previousData_); }
    DataLogCapture(const DataLogCapture&) = delete;
    DataLogCapture& operator=(const DataLogCapture&) = delete;

    bool contains(const std::string& needle) const
    {
        for (const std::string& line : lines_) {
            if (line.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& line : lines_) {
            text += line + "\n";
        }
        return text;
    }

private:
    static void collect(void* self, int, SDL_LogPriority, const char* message)
    {
        static_cast<DataLogCapture*>(self)->lines_.emplace_back(message);
    }

    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
    std::vector<std::string> lines_;
};
