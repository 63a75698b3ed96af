/*
 * Checks how a path is classified and read under a byte limit. A table builds one kind of path per
 * row in a new folder, reads it, and then asks two predicates about the same path, so that all
 * three answers have to agree. The case of a file without read permission stands apart, because it
 * must run in a child process that lacks root's power to override permissions.
 */
#include "data/RegularFile.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FileFaults.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One row: make() receives a path that does not exist yet, and the other fields say what reading
// it with maxBytes must give.
struct ReadCase
{
    const char* name;
    std::function<void(const std::string& path)> make;
    std::size_t maxBytes;
    FileReadStatus status;
    std::string contents;
};

TEST(RegularFile, ReadTable)
{
    // The bound is inclusive: with a bound of 5, "12345" is read whole, while "123456" gives
    // TooLarge and no contents at all, not the first five bytes. A dangling link counts as
    // Missing, but a link to itself is Unreadable, since something does exist there.
    const std::vector<ReadCase> cases = {
        {"missing", [](const std::string&) {}, 100, FileReadStatus::Missing, ""},
        {"empty", [](const std::string& p) { writeFile(p, ""); }, 100, FileReadStatus::Ok, ""},
        {"text", [](const std::string& p) { writeFile(p, "a\nb"); }, 100, FileReadStatus::Ok, "a\nb"},
        {"exactly the bound", [](const std::string& p) { writeFile(p, "12345"); }, 5, FileReadStatus::Ok, "12345"},
        {"one byte over the bound", [](const std::string& p) { writeFile(p, "123456"); }, 5, FileReadStatus::TooLarge,
         ""},
        {"larger than a first read", [](const std::string& p) { writeFile(p, std::string(100000, 'z')); }, 200000,
         FileReadStatus::Ok, std::string(100000, 'z')},
        {"link to a file",
         [](const std::string& p) {
             writeFile(p + ".real", "linked");
             fs::create_symlink(fs::path(p).filename().string() + ".real", p);
         },
         100, FileReadStatus::Ok, "linked"},
        {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere", p); }, 100, FileReadStatus::Missing,
         ""},
        {"link to itself", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }, 100,
         FileReadStatus::Unreadable, ""},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, 100, FileReadStatus::NotRegular, ""},
        {"FIFO without a writer", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, 100,
         FileReadStatus::NotRegular, ""},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, 100,
         FileReadStatus::NotRegular, ""},
        {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, 100,
         FileReadStatus::NotRegular, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("player.txt");
        c.make(path);
        const FileReadResult result = readRegularFile(path, c.maxBytes);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.contents, c.contents);
        // A missing file is an ordinary result and carries no reason, just like success; the other
        // statuses must explain themselves.
        EXPECT_EQ(result.reason.empty(), c.status == FileReadStatus::Ok || c.status == FileReadStatus::Missing)
            << result.reason;
        // The predicate is given no bound, so a file that is too large for the read still counts
        // as readable.
        EXPECT_EQ(isReadableRegularFile(path), c.status == FileReadStatus::Ok || c.status == FileReadStatus::TooLarge);
        EXPECT_EQ(isNonRegularFile(path), c.status == FileReadStatus::NotRegular);
    }
}

TEST(RegularFile, AnotherOwnersFileIsUnreadable)
{
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeFile(path, "secret");
    makeUnreadable(path);
    // The child hands back only a bool, so the checks are joined into one value instead of being
    // separate expectations.
    EXPECT_TRUE(runWithoutFileOverride([&] {
        const FileReadResult result = readRegularFile(path, 100);
        return result.status == FileReadStatus::Unreadable && result.contents.empty() &&
               result.reason.find("Permission denied") != std::string::npos && !isReadableRegularFile(path);
    }));
}

} // namespace
