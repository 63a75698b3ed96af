#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

// One trace file, kept open between lines and bounded in size: a line that would take it past
// `maxBytes` first moves it to "<path>.1" (replacing the previous one) and starts it afresh, so
// the two files together always hold the latest lines, in order. When the name stops naming the
// open file (removed or moved away), the next line opens it anew. A file that cannot be opened
// drops the line silently; the next line tries again.
class TraceFile
{
public:
    static constexpr std::size_t kDefaultMaxBytes = 4 * 1024 * 1024;

    explicit TraceFile(std::string path, std::size_t maxBytes = kDefaultMaxBytes);
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Writes `text` (one or more whole lines) and flushes it, so a crash loses nothing written.
    void append(const std::string& text);

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool openLocked();
    void rotateLocked();

    std::string path_;
    std::size_t maxBytes_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::size_t size_ = 0;
    unsigned long long device_ = 0; // identity of the open file, to notice a replaced name
    unsigned long long inode_ = 0;
    std::mutex mutex_;
};
