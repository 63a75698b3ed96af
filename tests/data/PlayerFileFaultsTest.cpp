// Both player files under the faults a hostile or unlucky user leaves them in: whatever the game
// cannot read it never writes over, and reading never blocks or runs away.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "FileFaults.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "data/TextLines.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Ways in which a player file can exist and still be refused by the game. plant() creates each
// one, and the two NeverReplaced tests run every fault against a settings file and a score file.
enum class Fault
{
    Unreadable,
    Fifo,
    LinkToDevZero,
    Folder,
    TooLarge,
};

struct FaultCase
{
    const char* name;
    Fault fault;
};

// A new fault needs a row here and a case in plant(); the name appears in the trace of a failing
// check.
const FaultCase kFaults[] = {
    {"another owner's file, mode 600", Fault::Unreadable},
    {"a FIFO", Fault::Fifo},
    {"a link to /dev/zero", Fault::LinkToDevZero},
    {"a folder", Fault::Folder},
    {"a regular file beyond the size bound", Fault::TooLarge},
};

// What the path looks like, so that a test can tell that nothing replaced it.
struct Snapshot
{
    fs::file_type type = fs::file_type::none;
    // Bytes of a regular file, or of the file "inner" when the path is a folder. It stays empty
    // for a FIFO, a device or a link, so two of those compare by the other fields.
    std::string contents;
    std::string linkTarget;
    unsigned mode = 0;
    // Tells a rewritten file from the planted one even when the bytes match, since a new file
    // belongs to whoever saved it.
    uid_t owner = 0;

    bool operator==(const Snapshot&) const = default;
};

// GoogleTest calls this when two snapshots differ. It prints the size instead of the contents,
// because the oversized file would flood the output; two snapshots that differ only in equally
// long contents therefore print alike.
void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << "{type " << static_cast<int>(s.type) << ", mode " << std::oct << s.mode << std::dec << ", owner " << s.owner
        << ", link '" << s.linkTarget << "', " << s.contents.size() << " bytes}";
}

Snapshot snapshot(const std::string& path)
{
    Snapshot s;
    // Looks at the path itself and not through a link, so a link replaced by a regular file shows
    // up as a changed type. A path that is gone gives not_found, which also differs.
    s.type = fs::symlink_status(path).type();
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0) {
        // Drops the file type bits and keeps the permission, set-id and sticky bits.
        s.mode = info.st_mode & 07777;
        s.owner = info.st_uid;
    }
    // Only these three types are read further. Opening a FIFO without a writer would block the
    // test, and reading through the link to the zero device would never end.
    if (s.type == fs::file_type::symlink) {
        s.linkTarget = fs::read_symlink(path).string();
    } else if (s.type == fs::file_type::regular) {
        s.contents = readFile(path);
    } else if (s.type == fs::file_type::directory) {
        s.contents = readFile(path + "/inner");
    }
    return s;
}

// Creates the fault at path, which must not exist yet. goodContents goes into the two regular-file
// faults, so the refusal there comes from the access or the size and not from bad text. The
// function returns void because ASSERT_EQ requires it.
void plant(Fault fault, const std::string& path, const std::string& goodContents)
{
    switch (fault) {
    case Fault::Unreadable:
        writeFile(path, goodContents);
        makeUnreadable(path);
        break;
    case Fault::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Fault::LinkToDevZero:
        // As root a private zero device stands in for /dev/zero, so that a save gone wrong could
        // only ever replace the test's own node.
        if (::geteuid() == 0) {
            const std::string zero = path + ".zero";
            ASSERT_EQ(::mknod(zero.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
            // The link holds only the file name, which resolves in the link's own folder, where
            // the device node was just made.
            fs::create_symlink(fs::path(zero).filename(), path);
        } else {
            fs::create_symlink("/dev/zero", path);
        }
        break;
    case Fault::Folder:
        fs::create_directory(path);
        // The inner file keeps the folder from being empty, so a plain rmdir fails on it, and
        // snapshot() has contents to compare.
        writeFile(path + "/inner", "keep");
        break;
    case Fault::TooLarge:
        // The padding alone equals the bound, so the valid lines in front push the file past it by
        // their own length. A reader that merely stopped at the bound would still find those valid
        // lines and load them.
        writeFile(path, goodContents + std::string(kMaxPlayerFileBytes, '#'));
        break;
    }
}

// The folder's names without the stand-in device.
std::vector<std::string> ownFiles(const TempDir& dir)
{
    std::vector<std::string> names = dir.listing();
    std::erase_if(names, [](const std::string& name) { return name.ends_with(".zero"); });
    return names;
}

// Runs the body in a child with a deadline, so that a read that blocks fails the test at once.
bool runBounded(const std::function<bool()>& body)
{
    // The body runs in a child, where a failed EXPECT would not reach the parent's results. That
    // is why the callers fold their checks into one bool and compare files on disk afterwards.
    return runWithoutFileOverride([&] {
        ::alarm(10);
        return body();
    });
}

const std::string kStoredSettings = "[Player]\nName=Mine\n[Auth]\nRefreshToken=kept-token\n";
const std::string kStoredScores = "777 7 7 77 Mine classic\n";

TEST(PlayerFileFaults, SettingsFileIsNeverReplacedAndLoadingNeverBlocks)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        plant(c.fault, path, kStoredSettings);
        const Snapshot before = snapshot(path);

        // The name is changed after the failed load, so save() has something new to write and must
        // refuse all the same. The name stays changed in memory.
        const bool verdict = runBounded([&] {
            DataLogCapture log;
            Settings settings(path);
            const bool loaded = settings.load();
            settings.setPlayerName("Changed");
            const bool saved = settings.save(); // as at shut-down
            return !loaded && !saved && log.contains("Cannot read settings from") && !log.contains("Settings loaded") &&
                   settings.getPlayerName() == "Changed";
        });
        EXPECT_TRUE(verdict) << "load and save must refuse the file and log why, without blocking";
        EXPECT_EQ(snapshot(path), before);
        EXPECT_EQ(ownFiles(dir), std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
    }
}

TEST(PlayerFileFaults, ScoreFileIsNeverReplacedAndNewScoresStayInMemory)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("highscores.txt");
        plant(c.fault, path, kStoredScores);
        const Snapshot before = snapshot(path);

        const bool verdict = runBounded([&] {
            DataLogCapture log;
            HighscoreList list(path);
            list.load();
            // Taken before addScore, which changes both the size and the first row.
            const bool builtIn = list.entries.size() == 12 && list.entries.front().name == "TAMVEL";
            list.addScore(200000, 10, 3, 60.0, "New", "classic");
            // Locked only once addScore has returned. Declared after list, the guard releases the
            // mutex before list is destroyed.
            std::lock_guard lock(list.mutex);
            return builtIn && list.entries.front().name == "New" && log.contains("Cannot read") &&
                   log.contains("Not saving the table");
        });
        EXPECT_TRUE(verdict) << "the built-in table plus the new row, kept in memory with a log line";
        EXPECT_EQ(snapshot(path), before);
        EXPECT_EQ(ownFiles(dir), std::vector<std::string>{"highscores.txt"}) << "no temporary file is left";
    }
}

TEST(PlayerFileFaults, ReadableFilesStillLoadAndSave)
{
    // The same checks on sound files, so that the refusals above are not refusing everything.
    TempDir dir;
    const std::string settingsPath = dir.file("settings.ini");
    const std::string scoresPath = dir.file("highscores.txt");
    writeFile(settingsPath, kStoredSettings);
    writeFile(scoresPath, kStoredScores);
    const bool verdict = runBounded([&] {
        Settings settings(settingsPath);
        HighscoreList list(scoresPath);
        const bool loaded = settings.load() && settings.getPlayerName() == "Mine";
        list.load();
        // 900 beats the stored 777, so the new row comes first, and the time 1.0 is written as
        // "1".
        list.addScore(900, 1, 1, 1.0, "New", "classic");
        return loaded && settings.save();
    });
    EXPECT_TRUE(verdict);
    // The test never touches the token, so finding it here shows that load and save carry it
    // through.
    EXPECT_NE(readFile(settingsPath).find("RefreshToken=kept-token\n"), std::string::npos);
    EXPECT_EQ(readFile(scoresPath), "900 1 1 1 New classic\n777 7 7 77 Mine classic\n");
}

// The two files, driven the same way: load at start, then one change that saves.
struct PlayerFile
{
    const char* name;
    const char* fileName;
    std::string stored;
    std::function<void(const std::string& path)> loadAndChange;
    // Text to find in the file after the change. For scores it is both rows, which also proves
    // that the stored row was read; for settings it is just the name line.
    std::string expectedAfterChange;
};

std::vector<PlayerFile> playerFiles()
{
    return {
        {"settings", "settings.ini", kStoredSettings,
         [](const std::string& path) {
             Settings settings(path);
             settings.load();
             settings.setPlayerName("Changed");
             settings.save();
         },
         "Name=Changed\n"},
        {"scores", "highscores.txt", kStoredScores,
         [](const std::string& path) {
             HighscoreList list(path);
             list.load();
             // No separate save call follows: addScore writes the file itself.
             list.addScore(900, 1, 1, 1.0, "Changed", "classic");
         },
         "900 1 1 1 Changed classic\n777 7 7 77 Mine classic\n"},
    };
}

TEST(PlayerFileFaults, StaleTemporaryFilesAreRemovedAtStart)
{
    for (const PlayerFile& f : playerFiles()) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file(f.fileName);
        writeFile(path, f.stored);
        writeFile(path + ".Xy12Z9", f.stored + "half a new file");
        writeFile(path + ".bad.Qw34Rt", "half a copy of a damaged file");
        // Shares the file's name as a prefix but lacks the six-character tail of the two leftovers
        // above. A cleanup that went by the prefix alone would delete it.
        writeFile(path + ".keep", "not ours");
        f.loadAndChange(path);
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{f.fileName, std::string(f.fileName) + ".keep"}));
        EXPECT_NE(readFile(path).find(f.expectedAfterChange), std::string::npos);
    }
}

TEST(PlayerFileFaults, LinkedFileIsReadAndSavedAtItsTarget)
{
    for (const PlayerFile& f : playerFiles()) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        fs::create_directory(dir.path() / "sync");
        const std::string target = dir.file(std::string("sync/") + f.fileName);
        writeFile(target, f.stored);
        const std::string path = dir.file(f.fileName);
        fs::create_symlink(std::string("sync/") + f.fileName, path);
        f.loadAndChange(path);
        // A save that renamed its new file over the path would turn the link into a regular file
        // and leave the target with the old text.
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_NE(readFile(target).find(f.expectedAfterChange), std::string::npos) << readFile(target);
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{f.fileName, "sync"}));
    }
}

TEST(PlayerFileFaults, OverLongLineIsSkippedAndTheRestIsRead)
{
    for (const PlayerFile& f : playerFiles()) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file(f.fileName);
        // Four bytes plus the bound is too long whatever the bound is. The line starts like a
        // score row, so a reader that cut it short would begin with a plausible number.
        writeFile(path, "123 " + std::string(kMaxLineBytes, 'x') + "\n" + f.stored);
        DataLogCapture log;
        f.loadAndChange(path);
        EXPECT_TRUE(log.contains("Skipped 1 over-long lines")) << log.all();
        EXPECT_NE(readFile(path).find(f.expectedAfterChange), std::string::npos) << "the lines after it were read";
    }
}

// A file that did not read cleanly is kept beside it before the first save over it, once; a clean
// file leaves nothing beside it.
TEST(PlayerFileFaults, DamagedFileIsKeptBesideItBeforeTheFirstSave)
{
    struct Damage
    {
        const char* name;
        std::function<std::string(const std::string& stored)> text;
        // Whether a ".bad" copy and its log line are expected. An empty file counts as clean.
        bool damaged;
    };
    const std::vector<Damage> damages = {
        {"a line that means nothing", [](const std::string& s) { return s + "@@ garbage @@\n"; }, true},
        {"binary junk", [](const std::string& s) { return std::string("\x7f\x01\xfe\xff\n") + s; }, true},
        {"an over-long line", [](const std::string& s) { return "123 " + std::string(kMaxLineBytes, 'x') + "\n" + s; },
         true},
        {"nothing but junk", [](const std::string&) { return std::string("???\n!!!\n"); }, true},
        {"clean, with comments and blank lines", [](const std::string& s) { return "\n" + s + "\n\n"; }, false},
        {"empty", [](const std::string&) { return std::string(); }, false},
    };
    for (const PlayerFile& f : playerFiles()) {
        for (const Damage& d : damages) {
            // rfind with position 0 is a prefix test. Two files with six texts each, less this
            // one, leave eleven cases.
            if (std::string(f.name) == "scores" && std::string(d.name).rfind("clean", 0) == 0) {
                continue; // a score file has no comments
            }
            SCOPED_TRACE(std::string(f.name) + ": " + d.name);
            TempDir dir;
            const std::string path = dir.file(f.fileName);
            const std::string bad = path + ".bad";
            const std::string text = d.text(f.stored);
            writeFile(path, text);
            {
                DataLogCapture log;
                f.loadAndChange(path);
                EXPECT_EQ(log.contains("did not read cleanly and is kept as"), d.damaged) << log.all();
            }
            // Looks only for the new name, since the junk-only and empty texts have no stored row
            // that could survive.
            EXPECT_NE(readFile(path).find("Changed"), std::string::npos) << "the save went ahead";
            if (!d.damaged) {
                EXPECT_EQ(dir.listing(), std::vector<std::string>{f.fileName});
                continue;
            }
            ASSERT_TRUE(fs::exists(bad));
            EXPECT_EQ(readFile(bad), text);
            // The settings text holds a RefreshToken, so its copy must be for the owner alone,
            // while the score copy may be read by everyone.
            const unsigned expectedMode = std::string(f.name) == "settings" ? 0600u : 0644u;
            EXPECT_EQ(static_cast<unsigned>(fs::status(bad).permissions()) & 0777u, expectedMode);

            // A second start and save: the file now reads cleanly, so the first copy must stay
            // byte for byte and no other file may appear.
            f.loadAndChange(path); // the file is the game's own now
            EXPECT_EQ(readFile(bad), text) << "kept once, not replaced by a clean file";
            EXPECT_EQ(dir.listing(), (std::vector<std::string>{f.fileName, std::string(f.fileName) + ".bad"}));
        }
    }
}

// When the copy cannot be made, the damaged file is not saved over either.
TEST(PlayerFileFaults, DamagedFileStaysWhenItsCopyCannotBeMade)
{
    for (const PlayerFile& f : playerFiles()) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file(f.fileName);
        const std::string text = "@@ garbage @@\n" + f.stored;
        writeFile(path, text);
        fs::create_directory(path + ".bad"); // nothing can be renamed over a folder
        DataLogCapture log;
        f.loadAndChange(path);
        // The whole text must match, so neither the new name or row nor a tidied version without
        // the garbage line may reach the file.
        EXPECT_EQ(readFile(path), text);
        EXPECT_TRUE(log.contains("Cannot keep the damaged")) << log.all();
    }
}

} // namespace
