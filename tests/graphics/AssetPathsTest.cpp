/*
 * Checks how an asked asset path turns into a path that can be opened. The tests plant small files
 * in a working directory and in a base folder, then compare the returned strings: a file in the
 * working directory comes back under its relative name, one found through the base comes back
 * joined with it. The base path is process-wide state, so the fixture sets it before a test and
 * clears it afterwards. Relative names resolve against the current directory, which has to be the
 * test's work folder.
 */
#include "graphics/AssetPaths.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

namespace {

using graphics_test::TempWorkDir;
using graphics_test::touchFile;

// Each test runs in its own working directory ("work") beside an asset base folder ("base").
class AssetPathsTest : public ::testing::Test
{
protected:
    void SetUp() override { setAssetBasePath(dir.base().string()); }
    // Runs before dir is destroyed, and keeps a base that is about to vanish from leaking into the
    // next test.
    void TearDown() override { setAssetBasePath(""); }

    void inWork(const std::string& relative) { touchFile(dir.work() / relative); }
    void inBase(const std::string& relative) { touchFile(dir.base() / relative); }
    std::string underBase(const std::string& relative) const { return (dir.base() / relative).string(); }

    TempWorkDir dir;
};

TEST_F(AssetPathsTest, ResolveAssetPath)
{
    // The same name exists in both places, so the first expectation can only pass if the working
    // directory is searched before the base.
    inWork("assets/both.png");
    inBase("assets/both.png");
    inBase("assets/base_only.png");
    inBase("assets/sub/deep.ttf");

    EXPECT_EQ(resolveAssetPath("assets/both.png"), "assets/both.png") << "the working directory wins";
    EXPECT_EQ(resolveAssetPath("assets/base_only.png"), underBase("assets/base_only.png"));
    EXPECT_EQ(resolveAssetPath("assets/sub/deep.ttf"), underBase("assets/sub/deep.ttf"));
    EXPECT_EQ(resolveAssetPath("assets/missing.png"), "assets/missing.png");
    EXPECT_EQ(resolveAssetPath(""), "");

    // An existing absolute path stays as it is; a missing one is never joined with the base.
    const std::string absolute = underBase("assets/base_only.png");
    EXPECT_EQ(resolveAssetPath(absolute), absolute);
    const std::string missingAbsolute = "/nebulock-no-such-dir/assets/base_only.png";
    // Planted so that gluing the base in front of the absolute path would find a file; the
    // expectations below then catch such a join.
    inBase("nebulock-no-such-dir/assets/base_only.png");
    EXPECT_EQ(resolveAssetPath(missingAbsolute), missingAbsolute);
    EXPECT_FALSE(assetExists(missingAbsolute));

    // base_only.png still lies in the base folder, so the lookup now misses it only because the
    // base is unset.
    setAssetBasePath("");
    EXPECT_EQ(resolveAssetPath("assets/base_only.png"), "assets/base_only.png") << "no base, no join";
    EXPECT_FALSE(assetExists("assets/base_only.png"));
}

TEST_F(AssetPathsTest, AssetExists)
{
    inWork("assets/here.wav");
    inBase("assets/there.wav");
    struct Case
    {
        const char* path;
        bool exists;
    };
    // The empty path is the edge case: joined with the base it would name an existing folder, yet
    // it must not count as an asset.
    const Case cases[] = {
        {"assets/here.wav", true},
        {"assets/there.wav", true},
        {"assets/nowhere.wav", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(assetExists(c.path), c.exists);
    }
    // A base folder with a trailing separator joins the same way.
    setAssetBasePath(dir.base().string() + "/");
    EXPECT_TRUE(assetExists("assets/there.wav"));
    // Compared as text, so a doubled separator between base and path would fail here.
    EXPECT_EQ(resolveAssetPath("assets/there.wav"), underBase("assets/there.wav"));
}

TEST_F(AssetPathsTest, FindAssetWithExtensions)
{
    inWork("assets/music/clear_line.wav");
    inWork("assets/music/clear_line.mp3");
    inWork("assets/music/hard_drop_001.mp3");
    inBase("assets/music/music001.mp3");

    const std::vector<std::string> sounds{".wav", ".mp3"};
    EXPECT_EQ(findAssetWithExtensions("assets/music/clear_line", sounds), "assets/music/clear_line.wav");
    // The same two files as above with the list reversed: the order of the extensions decides, not
    // the order on disk.
    EXPECT_EQ(findAssetWithExtensions("assets/music/clear_line", {".mp3", ".wav"}), "assets/music/clear_line.mp3");
    EXPECT_EQ(findAssetWithExtensions("assets/music/hard_drop_001", sounds), "assets/music/hard_drop_001.mp3");
    EXPECT_EQ(findAssetWithExtensions("assets/music/music001", {".mp3"}), underBase("assets/music/music001.mp3"));
    // Unlike resolveAssetPath, a miss gives an empty string rather than the asked name.
    EXPECT_EQ(findAssetWithExtensions("assets/music/music002", {".mp3"}), "");
    EXPECT_EQ(findAssetWithExtensions("assets/music/clear_line", {}), "");
}

TEST_F(AssetPathsTest, ResolveImagePathTriesOtherExtensions)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> workFiles;
        std::vector<std::string> baseFiles;
        const char* asked;
        std::string expected; // relative to work, or "base:" + relative
    };
    // For img.d/logo the last dot sits in the folder name, so the stem is "assets/img" and img.png
    // matches. For bg.v2.jpg the stem is "l/bg.v2", so bg.png is passed over.
    const std::vector<Case> cases = {
        {"asked file exists", {"l/level3.jpg", "l/level3.png"}, {}, "l/level3.jpg", "l/level3.jpg"},
        {"jpg asked, only png present", {"l/level3.png"}, {}, "l/level3.jpg", "l/level3.png"},
        {"jpeg beats png", {"l/level3.png", "l/level3.jpeg"}, {}, "l/level3.jpg", "l/level3.jpeg"},
        {"png asked, jpg present", {"l/logo.jpg"}, {}, "l/logo.png", "l/logo.jpg"},
        {"webp before bmp", {"l/a.bmp", "l/a.webp"}, {}, "l/a.png", "l/a.webp"},
        {"fallback found under the base", {}, {"l/level3.png"}, "l/level3.jpg", "base:l/level3.png"},
        {"asked file under the base beats another extension here", {"l/x.png"}, {"l/x.jpg"}, "l/x.jpg", "base:l/x.jpg"},
        {"no extension", {"l/logo.bmp"}, {}, "l/logo", "l/logo.bmp"},
        {"stem ends at the last dot of the whole path", {"assets/img.png"}, {}, "assets/img.d/logo", "assets/img.png"},
        {"only the last dot starts the extension", {"l/bg.v2.png", "l/bg.png"}, {}, "l/bg.v2.jpg", "l/bg.v2.png"},
        {"nothing exists", {}, {}, "l/none.jpg", "l/none.jpg"},
        {"empty", {}, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each row, so files planted by an earlier row cannot satisfy a later
        // one; the base has to be pointed at the new folder too.
        TempWorkDir local;
        setAssetBasePath(local.base().string());
        for (const auto& f : c.workFiles) {
            touchFile(local.work() / f);
        }
        for (const auto& f : c.baseFiles) {
            touchFile(local.base() / f);
        }
        std::string expected = c.expected;
        // rfind with position 0 tests for a prefix; substr(5) then drops the five characters of
        // "base:".
        if (expected.rfind("base:", 0) == 0) {
            expected = (local.base() / expected.substr(5)).string();
        }
        EXPECT_EQ(resolveImagePath(c.asked), expected);
    }
}

} // namespace
