/*
 * Takes one DamagedFileCopy through its life: nothing remembered, a copy that fails, one that
 * succeeds, and a second text that replaces the first. The steps share one object and one folder,
 * so each depends on the state the step before left. remember makes a text pending, and keepBeside
 * writes it out and clears it only on success.
 */
#include "data/DamagedFileCopy.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(DamagedFileCopy, KeepsTheTextBesideOnceAndHoldsItWhileTheCopyFails)
{
    TempDir dir;
    const std::string path = dir.file("player.txt");
    const std::string bad = DamagedFileCopy::copyPath(path);
    EXPECT_EQ(bad, path + ".bad");

    DamagedFileCopy copy;
    EXPECT_TRUE(copy.keepBeside(path, 0600, "")) << "nothing pending: the save may go ahead";
    EXPECT_TRUE(dir.listing().empty());

    copy.remember("broken\x01text\n");
    // A folder under the copy's name blocks the write even for root, which file permissions would
    // not.
    fs::create_directory(bad); // in the way: the copy cannot be made
    EXPECT_FALSE(copy.keepBeside(path, 0600, ""));
    EXPECT_TRUE(copy.pending()) << "the text is held for the next save";
    fs::remove(bad);

    // The mode differs from the failed attempt's, so the check below shows that the copy takes the
    // mode given with this call.
    EXPECT_TRUE(copy.keepBeside(path, 0640, ""));
    EXPECT_FALSE(copy.pending());
    EXPECT_EQ(readFile(bad), "broken\x01text\n");
    EXPECT_EQ(static_cast<unsigned>(fs::status(bad).permissions()) & 0777u, 0640u);

    EXPECT_TRUE(copy.keepBeside(path, 0600, "")) << "once only";
    EXPECT_EQ(readFile(bad), "broken\x01text\n");

    copy.remember("damaged again");
    EXPECT_TRUE(copy.keepBeside(path, 0600, ""));
    EXPECT_EQ(readFile(bad), "damaged again") << "a later damaged read replaces the older copy";
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"player.txt.bad"});
}

} // namespace
