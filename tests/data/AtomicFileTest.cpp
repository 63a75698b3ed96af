/*
 * Runs writeFileAtomically and removeStaleTemporaryFiles against real files, links, folders and a
 * FIFO in a TempDir. The tests set up a folder state, make the call, then check contents, modes,
 * link state or the folder's listing, where a forgotten temporary file shows up as an extra name.
 * The flush step can be passed in as a function: recordingSync notes in the global syncSeen what
 * was on disk when it ran, and failingSync makes the flush fail. Because syncSeen is shared, a
 * test must reset it and set its target before the write.
 */
#include "data/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, LinkedFileIsReplacedAtItsTargetAndTheLinkStays)
{
    struct LinkCase
    {
        const char* name;
        std::string linkText; // as stored in the link, relative to the link's folder when not absolute
    };
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    // In the last case the chain has two steps: scores.txt points to hop, made just below, and hop
    // points to real/scores.txt.
    const std::vector<LinkCase> cases = {
        {"relative link", "real/scores.txt"},
        {"absolute link", (dir.path() / "real/scores.txt").string()},
        {"link to a link", "hop"},
    };
    fs::create_symlink("real/scores.txt", dir.path() / "hop");
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = dir.file("scores.txt");
        writeFile(dir.file("real/scores.txt"), "old rows\n");
        // fs::remove deletes the previous round's link, not its target; in the first round nothing
        // is there, which it reports as false and not as an error.
        fs::remove(link);
        fs::create_symlink(c.linkText, link);

        ASSERT_TRUE(writeFileAtomically(link, "new rows\n", 0644));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.linkText);
        EXPECT_EQ(readFile(dir.file("real/scores.txt")), "new rows\n");
        EXPECT_EQ(fileMode(dir.file("real/scores.txt")), 0644u);
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{"hop", "real", "scores.txt"}));
        std::vector<std::string> real;
        for (const auto& item : fs::directory_iterator(dir.path() / "real")) {
            real.push_back(item.path().filename().string());
        }
        EXPECT_EQ(real, std::vector<std::string>{"scores.txt"}) << "the temporary file sat beside the target";
    }
}

// What the flush saw: the temporary file's size, and the target's contents at that moment.
struct SyncSeen
{
    int calls = 0;
    // Stays -1 when no flush ran or fstat failed, so neither can pass for an empty file of size 0.
    long long size = -1;
    std::string targetThen;
    std::string target;
};
SyncSeen syncSeen;

// Stands in for the real flush: it measures the file behind fd, reads the target by its path, then
// calls fsync and hands back its result, so the write carries on as usual.
int recordingSync(int fd)
{
    struct stat info
    {
    };
    ++syncSeen.calls;
    syncSeen.size = ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    syncSeen.targetThen = readFile(syncSeen.target);
    return ::fsync(fd);
}

// Fails as fsync does, with -1 and errno set, and leaves the descriptor alone.
int failingSync(int)
{
    errno = EIO;
    return -1;
}

TEST(AtomicFile, TheNewFileIsFlushedWholeBeforeItReplacesTheOld)
{
    TempDir dir;
    const std::string path = dir.file("highscores.txt");
    writeFile(path, "old rows\n");
    // calls adds up over writes in one process, so it has to start from zero for the count of 1
    // below to mean anything.
    syncSeen = SyncSeen{};
    syncSeen.target = path;
    ASSERT_TRUE(writeFileAtomically(path, "new rows, longer\n", 0644, nullptr, recordingSync));
    EXPECT_EQ(syncSeen.calls, 1);
    // The new text is 16 characters and a line feed, 17 bytes; a smaller size would mean that part
    // of it was still unwritten.
    EXPECT_EQ(syncSeen.size, 17) << "flushed before everything was written";
    EXPECT_EQ(syncSeen.targetThen, "old rows\n") << "flushed after the rename";
    EXPECT_EQ(readFile(path), "new rows, longer\n");
}

TEST(AtomicFile, AFailedFlushKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeFile(path, "[Player]\nName=Old\n");
    ::chmod(path.c_str(), 0600);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "[Player]\nName=New\n", 0600, &error, failingSync));
    EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), "[Player]\nName=Old\n");
    EXPECT_EQ(fileMode(path), 0600u);
    // The failed write has to delete its own temporary file, since the rename that would have used
    // it up never happens.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.ini"});
}

TEST(AtomicFile, DanglingLinkCreatesItsTargetAndALoopFails)
{
    TempDir dir;
    const std::string link = dir.file("settings.ini");
    // The link's target does not exist yet; create_symlink does not check for it.
    fs::create_symlink("elsewhere.ini", link);
    ASSERT_TRUE(writeFileAtomically(link, "x\n", 0600));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(dir.file("elsewhere.ini")), "x\n");

    const std::string loop = dir.file("loop.ini");
    // A link that names itself never resolves to a file.
    fs::create_symlink("loop.ini", loop);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(loop, "y\n", 0600, &error));
    EXPECT_NE(error.find("link"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST(AtomicFile, NeverReplacesWhatIsNotARegularFile)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    // Nobody reads this FIFO, so a blocking open for writing would hang the test where a refusal
    // is expected.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    // Shows that the check looks at what the link leads to, not at the link itself.
    fs::create_symlink("fifo", dir.path() / "link");
    for (const std::string& path : {fifo, folder, dir.file("link")}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(writeFileAtomically(path, "x\n", 0600, &error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"fifo", "folder", "link"}));
}

TEST(AtomicFile, StaleTemporaryFilesOfOurPatternAreRemoved)
{
    TempDir dir;
    const std::string path = dir.file("highscores.txt");
    writeFile(path, "rows\n");
    // The pattern is the file's own name, a dot and six letters or digits, as in a1B2c3 or ZZZZZZ.
    for (const char* stale : {"highscores.txt.a1B2c3", "highscores.txt.ZZZZZZ"}) {
        writeFile(dir.file(stale), "half");
    }
    // Not ours: another name, another length, other characters, a folder, a link.
    for (const char* other : {"settings.ini.a1B2c3", "highscores.txt.a1B2c", "highscores.txt.a1B2c34",
                              "highscores.txt.a-B2c3", "highscores.txt.bak"}) {
        writeFile(dir.file(other), "keep");
    }
    // dir123 and lnk123 do fit the pattern of six letters or digits, so only their being a folder
    // and a link keeps them.
    fs::create_directory(dir.path() / "highscores.txt.dir123");
    fs::create_symlink("highscores.txt", dir.path() / "highscores.txt.lnk123");

    EXPECT_EQ(removeStaleTemporaryFiles(path), 2);
    // Expected names stand in byte order, so a-B2c3 comes before a1B2c: the hyphen sorts below the
    // digits.
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"highscores.txt", "highscores.txt.a-B2c3", "highscores.txt.a1B2c",
                                        "highscores.txt.a1B2c34", "highscores.txt.bak", "highscores.txt.dir123",
                                        "highscores.txt.lnk123", "settings.ini.a1B2c3"}));
    EXPECT_EQ(readFile(path), "rows\n");
    // A folder that does not exist counts as nothing to remove.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.file("nothing/here.txt")), 0);
}

TEST(AtomicFile, StaleTemporaryFilesAreFoundBesideALinksTarget)
{
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    writeFile(dir.file("real/highscores.txt"), "rows\n");
    // The leftover lies in real, while the call gets the link's path one folder up, so the link
    // must be resolved before the search.
    writeFile(dir.file("real/highscores.txt.Ab12Cd"), "half");
    fs::create_symlink("real/highscores.txt", dir.path() / "highscores.txt");
    EXPECT_EQ(removeStaleTemporaryFiles(dir.file("highscores.txt")), 1);
    EXPECT_FALSE(fs::exists(dir.file("real/highscores.txt.Ab12Cd")));
}

} // namespace
