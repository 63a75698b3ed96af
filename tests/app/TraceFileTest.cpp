/*
 * Exercises TraceFile against real files in a temporary folder made for each test. Lines go in
 * through append, and the results are read back from disk while the TraceFile is still open, so
 * the tests depend on each line being flushed at once. They cover the size bound with its single
 * older part named ".1", a file that is removed or renamed during use, and a path that cannot be
 * opened.
 */
#include "app/TraceFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adding 1000 keeps the number at four digits, so the line length stays constant and sizes can be
// turned into line counts.
std::string numbered(int i)
{
    return "line " + std::to_string(1000 + i) + "\n"; // 10 bytes each
}

class TraceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and dir
        // can be set only after the call.
        std::string pattern = (fs::current_path() / "trace-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path path() const { return dir / "nebulock_trace.log"; }
};

TEST_F(TraceFileTest, BoundedWithThePreviousPartKeptAndEveryLineInOrder)
{
    constexpr std::size_t kBound = 100;
    TraceFile trace(path().string(), kBound);
    // Ten lines fill the bound. The 57 lines therefore leave 40 to 49 in the older part and 50 to
    // 56 in the current file.
    for (int i = 0; i < 57; ++i) {
        trace.append(numbered(i));
        ASSERT_LE(fs::file_size(path()), kBound) << "after line " << i;
    }
    const std::string previous = readAll(dir / "nebulock_trace.log.1");
    const std::string current = readAll(path());
    EXPECT_EQ(previous.size(), kBound);
    // The two parts together are the latest lines, contiguous and in order.
    std::string expected;
    // The first surviving line follows from the sizes: (100 + 70) / 10 = 17 lines, so counting
    // starts at 57 - 17 = 40.
    for (int i = 57 - static_cast<int>((previous.size() + current.size()) / 10); i < 57; ++i) {
        expected += numbered(i);
    }
    EXPECT_EQ(previous + current, expected);
    EXPECT_EQ(current,
              numbered(50) + numbered(51) + numbered(52) + numbered(53) + numbered(54) + numbered(55) + numbered(56));
}

TEST_F(TraceFileTest, StaysOpenBetweenLines)
{
    TraceFile trace(path().string());
    trace.append(numbered(0));
    bool open = false;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A descriptor whose link cannot be read gives an empty path through ec instead of an
        // exception, and so does not match.
        open = open || fs::read_symlink(fd.path(), ec) == path();
    }
    EXPECT_TRUE(open) << "the file is not reopened for every line";
    trace.append(numbered(1));
    EXPECT_EQ(readAll(path()), numbered(0) + numbered(1)) << "every line is flushed at once";
}

TEST_F(TraceFileTest, FollowsTheNameWhenTheFileIsRemovedOrMoved)
{
    TraceFile trace(path().string());
    trace.append(numbered(0));
    fs::remove(path());
    trace.append(numbered(1));
    EXPECT_EQ(readAll(path()), numbered(1));
    fs::rename(path(), dir / "moved.log");
    trace.append(numbered(2));
    EXPECT_EQ(readAll(path()), numbered(2));
    EXPECT_EQ(readAll(dir / "moved.log"), numbered(1));
}

TEST_F(TraceFileTest, FileAlreadyPastTheBoundStartsAfreshAtTheFirstLine)
{
    {
        // The inner block closes the stream, which puts all 500 bytes on disk before TraceFile
        // looks at the size.
        std::ofstream old(path(), std::ios::binary);
        old << std::string(500, 'o');
    }
    TraceFile trace(path().string(), 100);
    trace.append(numbered(0));
    EXPECT_EQ(readAll(path()), numbered(0));
    EXPECT_EQ(readAll(dir / "nebulock_trace.log.1"), std::string(500, 'o'));
}

TEST_F(TraceFileTest, UnopenableFileDropsLinesSilently)
{
    // The parent folder does not exist, so opening fails. append must neither throw nor create the
    // folder.
    TraceFile trace((dir / "missing" / "trace.log").string());
    trace.append(numbered(0));
    trace.append(numbered(1));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
