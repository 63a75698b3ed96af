/*
 * Tests HighscoreList from single lines up to a table that several threads change at once. The
 * fixture gives each test its own folder, file and list, and sends uploads to a shared log; some
 * tests collect the upload jobs and run them by hand, which makes their timing fixed. Many checks
 * compare the file with the entries in memory, since the two must agree after a successful save.
 * Online rows are checked apart from the local ones, as showing them must not change the local
 * table or its file.
 */
#include "data/HighscoreList.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "FileFaults.h"
#include "support/TempDir.h"

namespace {

// Derives lines and level from the score, so a row needs little more than a number: 2500 gives 25
// lines and level 2.
HighscoreEntry makeEntry(int score, std::string name = "P", std::string type = "classic", double timeSec = 60.0)
{
    return HighscoreEntry{score, score / 100, score / 1000, timeSec, std::move(name), std::move(type)};
}

// The text the file should hold for these entries. It uses the list's own formatter, which
// SaveIsByteExact ties to literal text, so a fault in the formatter still shows there.
std::string formatAll(const std::vector<HighscoreEntry>& entries)
{
    std::string text;
    for (const auto& entry : entries) {
        text += HighscoreList::formatLine(entry);
    }
    return text;
}

// Copies the entries under the list's mutex, so a test can examine them at leisure while other
// threads go on changing the table.
std::vector<HighscoreEntry> entriesOf(HighscoreList& list)
{
    std::lock_guard lock(list.mutex);
    return list.entries;
}

// The comparison is strict, so rows with equal scores count as sorted in either order.
bool sortedByScore(const std::vector<HighscoreEntry>& entries)
{
    return std::is_sorted(entries.begin(), entries.end(),
                          [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; });
}

// The built-in table as it must appear on disk: twelve rows, highest score first, with whole
// seconds printed without a decimal point.
const std::string kBuiltInFile = "159840 189 14 972 TAMVEL classic\n"
                                 "156340 132 12 714 TAMVEL classic\n"
                                 "155219 125 12 696 TAMVEL classic\n"
                                 "141823 123 10 710 TAMVEL classic\n"
                                 "140079 71 11 410 TAMVEL classic\n"
                                 "116012 121 10 619 TAMVEL classic\n"
                                 "112643 137 13 689 TAMVEL classic\n"
                                 "99190 61 10 378 TAMVEL classic\n"
                                 "93648 107 10 629 TAMVEL classic\n"
                                 "89041 115 10 618 TAMVEL classic\n"
                                 "88600 55 9 354 TAMVEL classic\n"
                                 "86346 141 13 723 TAMVEL classic\n";

// Records the uploads, which arrive on detached threads; shared so that a late one stays safe.
struct UploadLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<HighscoreEntry> uploads;

    // Returns whether at least count uploads arrived within ten seconds. The condition is tested
    // under the mutex before the first sleep, so uploads that came in earlier are not missed.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return uploads.size() >= count; });
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return uploads.size();
    }
};

class HighscoreListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // There is no fetch function, so load works from the file alone. The upload function holds
        // its own shared pointer to the log instead of a pointer to the fixture.
        list.setOnlineFunctions(nullptr, [log = uploads](const HighscoreEntry& entry) {
            std::lock_guard lock(log->mutex);
            log->uploads.push_back(entry);
            log->changed.notify_all();
        });
    }

    // A table of 30 entries scoring 30000 down to 1000.
    void fillThirty()
    {
        std::vector<HighscoreEntry> rows;
        for (int i = 30; i >= 1; --i) {
            rows.push_back(makeEntry(i * 1000, "N" + std::to_string(i)));
        }
        // This also writes the file, so a test can take the file's text as the state before its
        // next change.
        list.replaceAll(rows);
    }

    // The order of these members matters: path is made from dir, and list from path. Destruction
    // runs the other way, so the folder object outlives the list.
    TempDir dir;
    std::string path = dir.file("highscores.txt");
    std::shared_ptr<UploadLog> uploads = std::make_shared<UploadLog>();
    HighscoreList list{path};
};

// One line of a score file and what parseLine must make of it; an empty expected value means that
// the line is refused.
struct LineCase
{
    const char* name;
    std::string line;
    std::optional<HighscoreEntry> expected;
};

// The expected entry for most cases, which share score, lines and level and differ in name, type
// and time.
HighscoreEntry row(const char* name, const char* type, double timeSec = 301.5)
{
    return HighscoreEntry{5000, 40, 3, timeSec, name, type};
}

TEST(HighscoreParse, LineTable)
{
    // With 63 letters in front, the two-byte character would end at byte 65. It has to be dropped
    // whole, leaving 63 bytes, because keeping its first byte would break the UTF-8 text.
    const std::string longName(63, 'n');
    // The last word is the type only if it is a known lower-case word; otherwise it belongs to the
    // name and the type becomes classic. One space after the time and one before the type are
    // separators, and further spaces are part of the name. Two spaces before "challenge" therefore
    // give an empty name, while a line without any name gets PLAYER.
    const std::vector<LineCase> cases = {
        {"name with spaces and type", "5000 40 3 301.5 Blue Comet cooperate", row("Blue Comet", "cooperate")},
        {"name with spaces, no type", "5000 40 3 301.5 Blue Comet", row("Blue Comet", "classic")},
        {"type word alone", "5000 40 3 301.5 cooperate", row("PLAYER", "cooperate")},
        {"numbers alone", "5000 40 3 301.5", row("PLAYER", "classic")},
        {"numbers and one space", "5000 40 3 301.5 ", row("PLAYER", "classic")},
        {"empty name before the type", "5000 40 3 301.5  challenge", row("", "challenge")},
        {"versus is read", "5000 40 3 301.5 Ann versus", row("Ann", "versus")},
        {"a name that is a type word", "5000 40 3 301.5 classic cooperate", row("classic", "cooperate")},
        {"type words are case sensitive", "5000 40 3 301.5 Ann Classic", row("Ann Classic", "classic")},
        {"unknown last word is part of the name", "5000 40 3 301.5 Ann arcade", row("Ann arcade", "classic")},
        {"inner and outer spaces of a name stay", "5000 40 3 301.5   Ann  Lee   classic",
         row("  Ann  Lee  ", "classic")},
        {"integer time", "5000 40 3 972 Ann classic", row("Ann", "classic", 972)},
        {"tabs and leading blanks before the numbers", " \t5000\t40  3 301.5 Ann classic", row("Ann", "classic")},
        {"CRLF", "5000 40 3 301.5 Blue Comet cooperate\r", row("Blue Comet", "cooperate")},
        {"CRLF after the numbers", "5000 40 3 301.5\r", row("PLAYER", "classic")},
        {"control characters leave the name",
         "5000 40 3 301.5 A\x01"
         "B\tC classic",
         row("ABC", "classic")},
        {"name cut to 64 bytes on a character boundary", "5000 40 3 301.5 " + longName + "\xC3\xA9 classic",
         HighscoreEntry{5000, 40, 3, 301.5, longName, "classic"}},
        {"huge time is clamped", "5000 40 3 1e300 Ann classic", row("Ann", "classic", HighscoreList::kMaxTimeSec)},
        {"negative time is clamped", "5000 40 3 -5 Ann classic", row("Ann", "classic", 0)},
        {"empty line", "", std::nullopt},
        {"truncated: three numbers", "5000 40 3", std::nullopt},
        {"truncated: two numbers", "5000 40", std::nullopt},
        {"non-numeric score", "abc 40 3 301.5 Ann classic", std::nullopt},
        {"non-numeric lines", "5000 x 3 301.5 Ann classic", std::nullopt},
        {"non-numeric time", "5000 40 3 abc Ann classic", std::nullopt},
        {"score beyond int", "99999999999 40 3 301.5 Ann classic", std::nullopt},
        {"time beyond double", "5000 40 3 1e999 Ann classic", std::nullopt},
        {"time that is not a number", "5000 40 3 nan Ann classic", std::nullopt},
        {"time that is infinite", "5000 40 3 inf Ann classic", std::nullopt},
    };
    // A number that does not parse, does not fit its type or is not finite refuses the whole line.
    // A finite time outside the range is kept and clamped instead: 1e300 becomes kMaxTimeSec and
    // -5 becomes 0, but 1e999 gives no entry.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = HighscoreList::parseLine(c.line);
        // Asserted rather than expected, so the fields below are compared only when both sides
        // hold an entry.
        ASSERT_EQ(entry.has_value(), c.expected.has_value());
        if (entry) {
            EXPECT_EQ(entry->score, c.expected->score);
            EXPECT_EQ(entry->lines, c.expected->lines);
            EXPECT_EQ(entry->level, c.expected->level);
            EXPECT_DOUBLE_EQ(entry->timeSec, c.expected->timeSec);
            EXPECT_EQ(entry->name, c.expected->name);
            EXPECT_EQ(entry->gameType, c.expected->gameType);
        }
    }
}

TEST(HighscoreParse, SaveIsByteExact)
{
    EXPECT_EQ(HighscoreList::formatLine(HighscoreEntry{159840, 189, 14, 972, "TAMVEL", "classic"}),
              "159840 189 14 972 TAMVEL classic\n");
    // Times are written with six significant digits, so 123.4567 is rounded to 123.457 and 1234567
    // switches to the exponent form 1.23457e+06.
    EXPECT_EQ(HighscoreList::formatLine(HighscoreEntry{5, 1, 0, 123.4567, "Blue Comet", "cooperate"}),
              "5 1 0 123.457 Blue Comet cooperate\n");
    // An empty name leaves two spaces between time and type, which parseLine reads back as an
    // empty name.
    EXPECT_EQ(HighscoreList::formatLine(HighscoreEntry{5, 1, 0, 1234567, "", "challenge"}),
              "5 1 0 1.23457e+06  challenge\n");
    // Whatever a caller stored, one entry stays one line.
    EXPECT_EQ(HighscoreList::formatLine(HighscoreEntry{1, 2, 3, 4, "a\nb", "classic\n9"}), "1 2 3 4 ab classic\n");
}

TEST_F(HighscoreListTest, SaveWritesEveryEntryInTableOrder)
{
    {
        // The entries are set directly under the lock, so the call to save is the only thing that
        // can have written the file.
        std::lock_guard lock(list.mutex);
        list.entries = {HighscoreEntry{900, 9, 1, 972, "Ann", "classic"},
                        HighscoreEntry{800, 8, 1, 123.4567, "Blue Comet", "cooperate"}};
    }
    list.save();
    EXPECT_EQ(readFile(path), "900 9 1 972 Ann classic\n800 8 1 123.457 Blue Comet cooperate\n");
    EXPECT_EQ(fileMode(path), 0644u);
    // Nothing else may stay in the folder, such as a temporary file used while saving.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"highscores.txt"});
}

TEST_F(HighscoreListTest, MissingFileGivesTheBuiltInTableAndWritesIt)
{
    list.load();
    EXPECT_EQ(readFile(path), kBuiltInFile);
    const auto entries = entriesOf(list);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries.front(), (HighscoreEntry{159840, 189, 14, 972, "TAMVEL", "classic"}));

    // Round trip: the written table reads back unchanged, and reading does not rewrite it.
    HighscoreList again(path);
    again.load();
    EXPECT_EQ(entriesOf(again), entries);
}

TEST_F(HighscoreListTest, FileReadingTable)
{
    std::string fortyFive;
    // The scores rise through the file from 10 to 450, so the first thirty lines are the lowest.
    // The expected result is 300 down to 10, which shows that the limit applies while reading,
    // before the rows are sorted.
    for (int i = 1; i <= 45; ++i) {
        fortyFive += std::to_string(i * 10) + " 1 1 60 L" + std::to_string(i) + " classic\n";
    }
    struct FileCase
    {
        const char* name;
        std::string text;
        std::vector<int> expectedScores;
        bool rewritten; // with the built-in table
    };
    std::vector<int> firstThirty;
    for (int i = 30; i >= 1; --i) {
        firstThirty.push_back(i * 10);
    }
    const std::vector<int> builtIn = {159840, 156340, 155219, 141823, 140079, 116012,
                                      112643, 99190,  93648,  89041,  88600,  86346};
    const std::vector<FileCase> cases = {
        {"45 valid lines: the first 30 read, sorted", fortyFive, firstThirty, false},
        {"malformed lines are skipped one by one",
         "100 1 1 60 A classic\ngarbage\n\n300 3 3 60 C\n7 7\n",
         {300, 100},
         false},
        {"CRLF file", "100 1 1 60 A classic\r\n300 3 3 60 Blue Comet cooperate\r\n", {300, 100}, false},
        {"only invalid lines: built-in table, written", "x\ny z\n1 2\n", builtIn, true},
        {"empty file: built-in table, written", "", builtIn, true},
        {"no final line feed", "100 1 1 60 A classic", {100}, false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.text);
        HighscoreList table(path);
        table.load();
        std::vector<int> scores;
        for (const auto& entry : entriesOf(table)) {
            scores.push_back(entry.score);
        }
        EXPECT_EQ(scores, c.expectedScores);
        // One usable row is enough to leave the file byte for byte as it was, bad lines and
        // surplus rows included. Only a file without a usable row is replaced with the built-in
        // table.
        EXPECT_EQ(readFile(path), c.rewritten ? kBuiltInFile : c.text);
    }
}

std::vector<std::string> namesOf(const std::vector<HighscoreEntry>& entries)
{
    std::vector<std::string> names;
    for (const HighscoreEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// Online rows at start-up are shown; the local rows stay, in memory and in the file, with or
// without a file to start from.
TEST_F(HighscoreListTest, OnlineRowsAtStartUpAreShownAndLocalRowsStay)
{
    struct Case
    {
        const char* name;
        // Without a value the test starts with no file at all.
        std::optional<std::string> file;
        std::string expectedFile;
    };
    const std::vector<Case> cases = {
        {"a file of five local rows",
         "500 5 1 60 L5 classic\n400 4 1 60 L4 cooperate\n300 3 1 60 L3 challenge\n200 2 1 60 L2 classic\n"
         "100 1 1 60 L1 classic\n",
         "500 5 1 60 L5 classic\n400 4 1 60 L4 cooperate\n300 3 1 60 L3 challenge\n200 2 1 60 L2 classic\n"
         "100 1 1 60 L1 classic\n"},
        {"no file yet", std::nullopt, kBuiltInFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.file) {
            writeFile(path, *c.file);
        }
        HighscoreList table(path);
        // The rows arrive with the scores 10, 30, 20 and must be shown as 30, 20, 10, which gives
        // the names Remote, RemoteCoop, Remote.
        table.setOnlineFunctions(
            [] {
                return std::vector<HighscoreEntry>{makeEntry(10, "Remote"), makeEntry(30, "Remote"),
                                                   makeEntry(20, "RemoteCoop", "cooperate")};
            },
            nullptr);
        table.load();
        EXPECT_EQ(readFile(path), c.expectedFile);
        EXPECT_EQ(formatAll(entriesOf(table)), c.expectedFile);
        const auto shown = table.shownTable();
        EXPECT_EQ(namesOf(shown), (std::vector<std::string>{"Remote", "RemoteCoop", "Remote"}))
            << "every type shows the online rows";

        // The game played next is kept locally and shown at once.
        table.addScore(25, 1, 1, 5.0, "Just", "classic");
        // The score 25 falls between the online 30 and 20, so the new local row is shown second.
        EXPECT_EQ(namesOf(table.shownTable()), (std::vector<std::string>{"Remote", "Just", "RemoteCoop", "Remote"}));
        const auto local = entriesOf(table);
        EXPECT_EQ(readFile(path), formatAll(local));
        // One row more than load provided, so 6 with the file of five and 13 with the built-in
        // table.
        EXPECT_EQ(local.size(), (c.file ? 5u : 12u) + 1u);
        EXPECT_EQ(std::count_if(local.begin(), local.end(), [](const HighscoreEntry& e) { return e.name == "Just"; }),
                  1);
        EXPECT_TRUE(std::none_of(local.begin(), local.end(),
                                 [](const HighscoreEntry& e) { return e.name.rfind("Remote", 0) == 0; }));
    }
}

TEST_F(HighscoreListTest, FailingFetchFallsBackToTheFile)
{
    writeFile(path, "100 1 1 60 Local classic\n");
    struct FetchCase
    {
        const char* name;
        // Passed to the list as it is; the last case holds no function, as when there is no online
        // client.
        HighscoreList::FetchFunction fetch;
        const char* expectedLog;
    };
    const std::vector<FetchCase> cases = {
        {"fetch throws", []() -> std::vector<HighscoreEntry> { throw std::runtime_error("offline"); },
         "Failed to load from Supabase, falling back to local file.\n"},
        {"fetch returns nothing", [] { return std::vector<HighscoreEntry>{}; }, ""},
        {"fetch returns only rows that cannot be stored",
         [] { return std::vector<HighscoreEntry>{makeEntry(5, "x", "arcade")}; }, ""},
        {"no online client", nullptr, ""},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        HighscoreList table(path);
        table.setOnlineFunctions(c.fetch, nullptr);
        std::string logged;
        SDL_LogOutputFunction previous = nullptr;
        void* previousData = nullptr;
        SDL_LogGetOutputFunction(&previous, &previousData);
        // The log function is swapped for this one load and put back straight after it, because it
        // writes to a string that lives only for this pass of the loop.
        SDL_LogSetOutputFunction(
            [](void* text, int, SDL_LogPriority, const char* message) {
                *static_cast<std::string*>(text) += std::string(message) + "\n";
            },
            &logged);
        table.load();
        SDL_LogSetOutputFunction(previous, previousData);
        EXPECT_NE(logged.find(c.expectedLog), std::string::npos) << logged;
        // Only a fetch that threw says so; an empty or unusable answer falls back silently.
        EXPECT_EQ(logged.find("Failed to load from Supabase") != std::string::npos, *c.expectedLog != '\0') << logged;
        const auto entries = entriesOf(table);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "Local");
        EXPECT_EQ(readFile(path), "100 1 1 60 Local classic\n");
    }
}

// A file size limit makes every write past a few bytes fail, as a full disk does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending us
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    // A copy would put the saved limit and signal handler back a second time, possibly while the
    // original still needs its limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

struct LoggedLine
{
    SDL_LogPriority priority;
    std::string text;
};

// Has the signature SDL wants for a log callback. lines must point to a std::vector<LoggedLine>
// that lives until the previous callback is restored.
void collectLine(void* lines, int, SDL_LogPriority priority, const char* message)
{
    static_cast<std::vector<LoggedLine>*>(lines)->push_back({priority, message});
}

// A save that fails is a warning, and the caller is told: the result lives in memory only.
TEST_F(HighscoreListTest, AFailedSaveIsAWarningAndReported)
{
    struct Case
    {
        const char* name;
        std::string file;
        bool diskFull;
    };
    // The first case fails part way through writing, the second because its folder was never
    // created. In the second, path is a separate file that the table does not use.
    const std::vector<Case> cases = {
        {"disk full", path, true},
        {"folder gone", dir.file("gone") + "/highscores.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, kBuiltInFile);
        HighscoreList table(c.file);
        std::vector<LoggedLine> lines;
        SDL_LogOutputFunction previous = nullptr;
        void* previousData = nullptr;
        SDL_LogGetOutputFunction(&previous, &previousData);
        SDL_LogSetOutputFunction(collectLine, &lines);
        bool saved = true;
        {
            // The limit holds for the whole process, so it lasts only for this one save. It has to
            // be lifted before the checks, whose own output might otherwise be cut off.
            std::optional<FileSizeLimit> limit;
            if (c.diskFull) {
                // The new row alone, "777 7 1 70 Kept classic" and a line feed, takes 24 bytes, so
                // a save cannot fit into 16.
                limit.emplace(16);
            }
            saved = table.addScore(777, 7, 1, 70.0, "Kept", "classic");
        }
        SDL_LogSetOutputFunction(previous, previousData);
        EXPECT_FALSE(saved);
        EXPECT_EQ(entriesOf(table).front().name, "Kept") << "kept in memory";
        EXPECT_EQ(readFile(path), kBuiltInFile) << "the old file is untouched";
        const bool warned = std::any_of(lines.begin(), lines.end(), [](const LoggedLine& l) {
            return l.priority == SDL_LOG_PRIORITY_WARN &&
                   l.text.find("[Highscores] Could not save the score table") != std::string::npos;
        });
        EXPECT_TRUE(warned) << (lines.empty() ? "nothing logged" : lines.back().text);
    }
    EXPECT_TRUE(list.addScore(1, 1, 1, 1.0, "Fine", "classic")) << "a save that works says so";
    EXPECT_TRUE(list.save());
}

TEST_F(HighscoreListTest, FileThatCannotBeOpenedIsNotOverwritten)
{
    std::filesystem::create_symlink("highscores.txt", path); // a loop: exists, never opens
    list.load();
    EXPECT_EQ(entriesOf(list).size(), 12u);
    // The built-in table has 12 rows, so even a score of 5 finds a place. The false result is
    // about the save, not about the row.
    EXPECT_FALSE(list.addScore(5, 1, 1, 1.0, "Session", "classic")) << "kept for this session only";
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST_F(HighscoreListTest, IsHighscoreBoundaries)
{
    EXPECT_TRUE(list.isHighscore(0)) << "empty table";
    fillThirty();
    EXPECT_FALSE(list.isHighscore(999));
    EXPECT_FALSE(list.isHighscore(1000)) << "equal to the lowest is not enough";
    EXPECT_TRUE(list.isHighscore(1001));
    {
        // Removes the lowest row to leave a free place, after which the score no longer decides.
        std::lock_guard lock(list.mutex);
        list.entries.pop_back();
    }
    EXPECT_TRUE(list.isHighscore(-5)) << "29 entries accept every score";
}

TEST_F(HighscoreListTest, AddScoreKeepsThirtySavesAndUploadsOnce)
{
    // The uploads are handed over as jobs, so that one too many shows without waiting for it.
    std::vector<std::function<void()>> jobs;
    // The jobs are only stored here, so the log stays empty until runJobs, and the uploads then
    // arrive in the order of the calls.
    list.setTaskStarter([&jobs](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    const auto runJobs = [&jobs] {
        for (auto& job : jobs) {
            job();
        }
    };
    fillThirty();
    const std::string before = readFile(path);

    // Below every entry: table and file unchanged, upload still made.
    list.addScore(500, 5, 1, 42.0, "Low", "classic");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entriesOf(list).size(), 30u);
    EXPECT_EQ(entriesOf(list).back().score, 1000);

    // At the top: in first place, the lowest falls off, the file follows at once.
    list.addScore(99999, 120, 12, 600.25, "Top", "challenge");
    const auto entries = entriesOf(list);
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries.front(), (HighscoreEntry{99999, 120, 12, 600.25, "Top", "challenge"}));
    // The row with 1000 has made room, so 2000 is now the lowest.
    EXPECT_EQ(entries.back().score, 2000);
    EXPECT_EQ(readFile(path), formatAll(entries));

    ASSERT_EQ(jobs.size(), 2u) << "one upload per result";
    runJobs();
    // Taken only after runJobs, because the upload function locks the same mutex on this very
    // thread.
    std::lock_guard lock(uploads->mutex);
    ASSERT_EQ(uploads->uploads.size(), 2u);
    EXPECT_EQ(uploads->uploads[0], (HighscoreEntry{500, 5, 1, 42.0, "Low", "classic"}));
    EXPECT_EQ(uploads->uploads[1], entries.front());
}

TEST_F(HighscoreListTest, FailingUploadDoesNotDisturbTheTable)
{
    std::vector<std::function<void()>> jobs;
    list.setTaskStarter([&jobs](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    list.setOnlineFunctions(nullptr, [](const HighscoreEntry&) { throw std::runtime_error("backend down"); });
    list.addScore(10, 1, 1, 5, "A", "classic");
    ASSERT_EQ(jobs.size(), 1u);
    DataLogCapture log;
    // The job must catch the exception itself: one that escaped from a thread's function would end
    // the whole program.
    EXPECT_NO_THROW(jobs[0]());
    EXPECT_TRUE(log.contains("[Highscores] Score upload failed: backend down")) << log.all();
    const auto entries = entriesOf(list);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (HighscoreEntry{10, 1, 1, 5, "A", "classic"}));
    EXPECT_EQ(readFile(path), formatAll(entries)) << "the result is saved whatever the upload does";
}

TEST_F(HighscoreListTest, ReplaceAllSortsCutsAndSaves)
{
    std::vector<HighscoreEntry> rows;
    for (int i = 1; i <= 40; ++i) {
        // Since 7 and 41 share no factor, i * 7 % 41 takes each value from 1 to 40 once in mixed
        // order: 7, 14, 21, 28, 35, 1 and so on. No two scores are equal, the best is 4000, and
        // the thirty that stay end at 1100.
        rows.push_back(makeEntry(i * 7 % 41 * 100));
    }
    list.replaceAll(rows);
    const auto entries = entriesOf(list);
    EXPECT_EQ(entries.size(), 30u);
    EXPECT_TRUE(sortedByScore(entries));
    EXPECT_EQ(entries.front().score, 4000);
    EXPECT_EQ(readFile(path), formatAll(entries));

    // An empty set is a valid table here: it clears the entries and the file, and does not bring
    // back the built-in rows.
    list.replaceAll({});
    EXPECT_TRUE(entriesOf(list).empty());
    EXPECT_EQ(readFile(path), "");
}

TEST_F(HighscoreListTest, UploadRunsOnTheGivenTaskStarter)
{
    std::vector<std::function<void()>> jobs;
    list.setTaskStarter([&jobs](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    list.addScore(1234, 5, 1, 30.0, "Kim", "challenge");
    ASSERT_EQ(jobs.size(), 1u) << "handed over, not detached";
    {
        // The block releases the lock before the job runs, as the upload function takes the same
        // mutex on this thread.
        std::lock_guard lock(uploads->mutex);
        EXPECT_TRUE(uploads->uploads.empty());
    }
    jobs[0]();
    std::lock_guard lock(uploads->mutex);
    ASSERT_EQ(uploads->uploads.size(), 1u);
    EXPECT_EQ(uploads->uploads[0].name, "Kim");
}

TEST_F(HighscoreListTest, ShowOnlineChangesOnlyWhatIsShown)
{
    list.replaceAll({makeEntry(500, "LocalClassic"), makeEntry(400, "LocalCoop", "cooperate"),
                     makeEntry(300, "LocalChallenge", "challenge")});
    const std::string localFile = readFile(path);
    // The second argument names the types that were fetched. Those show their online rows in place
    // of the local ones, while any other type keeps its local rows, so the scores shown are 900,
    // 800 and the local 400.
    list.showOnline({makeEntry(900, "OnlineClassic"), makeEntry(800, "OnlineChallenge", "challenge")},
                    {"classic", "challenge"});
    EXPECT_EQ(namesOf(list.shownTable()), (std::vector<std::string>{"OnlineClassic", "OnlineChallenge", "LocalCoop"}))
        << "the type that was not fetched shows its local row";
    EXPECT_EQ(namesOf(entriesOf(list)), (std::vector<std::string>{"LocalClassic", "LocalCoop", "LocalChallenge"}));
    EXPECT_EQ(readFile(path), localFile) << "a fetch never writes the file";

    list.showOnline({makeEntry(700, "x", "arcade")}, {"classic"});
    EXPECT_EQ(namesOf(list.shownTable()), (std::vector<std::string>{"OnlineClassic", "OnlineChallenge", "LocalCoop"}))
        << "nothing usable arrived: what is shown stays";

    // No rows at all for a named type is an answer, unlike rows that cannot be used. The local
    // cooperate row is hidden, and because this answer replaces the earlier one, classic and
    // challenge show their local rows again.
    list.showOnline({}, {"cooperate"});
    EXPECT_EQ(namesOf(list.shownTable()), (std::vector<std::string>{"LocalClassic", "LocalChallenge"}))
        << "an online table without cooperate rows shows none; the others are local again";
    EXPECT_EQ(readFile(path), localFile);
}

// A remote player's name or type must not plant rows in the local table.
TEST_F(HighscoreListTest, InjectedLinesAddNoRow)
{
    // Written unchanged, the part after the line feed would read back as a complete row. Removing
    // the control character joins both parts into one harmless long name.
    const std::string evilName = "Bob\n5000 40 3 301.5 EVIL classic";
    list.addScore(100, 1, 1, 10, evilName, "classic");
    list.addScore(200, 2, 1, 10, "Ann", "classic\n6000 1 1 1 EVIL2 classic");
    // Rows handed in this way are judged more strictly than a game's own result. An unknown type
    // or a time that is not a number drops the row, so Tom and Nan go and the scores 300, 200 and
    // 100 remain.
    list.replaceAll({entriesOf(list)[0], entriesOf(list)[1], makeEntry(300, "Eve\r\n7000 1 1 1 EVIL3"),
                     makeEntry(400, "Tom", "classic\n8000 1 1 1 EVIL4 classic"),
                     makeEntry(500, "Nan", "classic", std::numeric_limits<double>::quiet_NaN())});

    // A second list reads the file, because a planted line would become a row only when the text
    // is parsed again.
    HighscoreList reread(path);
    reread.load();
    const auto entries = entriesOf(reread);
    ASSERT_EQ(entries.size(), 3u) << readFile(path);
    EXPECT_EQ(entries[0].name, "Eve7000 1 1 1 EVIL3");
    EXPECT_EQ(entries[1], (HighscoreEntry{200, 2, 1, 10, "Ann", "classic"})) << "unknown type from a game: classic";
    EXPECT_EQ(entries[2].name, "Bob5000 40 3 301.5 EVIL classic");
    EXPECT_EQ(entries, entriesOf(list));
}

TEST_F(HighscoreListTest, AbsurdTimesCannotEnterTheTable)
{
    list.addScore(1, 0, 0, std::numeric_limits<double>::infinity(), "A", "classic");
    list.addScore(2, 0, 0, 1e18, "B", "classic");
    list.addScore(3, 0, 0, -4, "C", "classic");
    const auto entries = entriesOf(list);
    ASSERT_EQ(entries.size(), 3u);
    // The highest score comes first, so these are C, B and A: -4 is raised to 0, 1e18 is cut to
    // kMaxTimeSec, and infinity becomes 0 rather than the maximum.
    EXPECT_EQ(entries[0].timeSec, 0.0);
    EXPECT_EQ(entries[1].timeSec, HighscoreList::kMaxTimeSec);
    EXPECT_EQ(entries[2].timeSec, 0.0);
}

TEST_F(HighscoreListTest, ReplaceAllRacingAddScore)
{
    constexpr int kRounds = 60;
    // Set only after the fetcher has been joined and the adding loop is over, so the reader keeps
    // looking for as long as the table changes.
    std::atomic<bool> done{false};
    std::thread fetcher([&] {
        for (int i = 0; i < kRounds; ++i) {
            list.replaceAll({makeEntry(50000 + i, "Online"), makeEntry(100 + i, "Online")});
            list.showOnline({makeEntry(60000 + i, "Shown"), makeEntry(200 + i, "Shown")}, {"classic"});
        }
    });
    std::thread reader([&] {
        while (!done.load()) {
            const auto copy = entriesOf(list);
            EXPECT_LE(copy.size(), list.maxEntries);
            EXPECT_TRUE(sortedByScore(list.shownTable()));
            list.isHighscore(1000);
        }
    });
    // Which of these rows survive depends on timing, because each replaceAll throws away the table
    // built so far. The checks after the joins therefore cover size, order and the match with the
    // file, but no names.
    for (int i = 0; i < kRounds; ++i) {
        list.addScore(1000 + i, i, 1, i * 1.5, "Local", "classic");
    }
    fetcher.join();
    done.store(true);
    reader.join();

    const auto entries = entriesOf(list);
    EXPECT_LE(entries.size(), 30u);
    EXPECT_TRUE(sortedByScore(entries));
    EXPECT_EQ(readFile(path), formatAll(entries)) << "the last write is the table in memory";
    // No task starter is set, so uploads may still be under way when the loops end. All 60 results
    // must arrive, including those whose rows were replaced.
    EXPECT_TRUE(uploads->waitFor(kRounds));
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"highscores.txt"});
}

TEST_F(HighscoreListTest, LoaderThreadLoadsThenSignalsDone)
{
    std::atomic<bool> loaded{false};
    // std::thread copies its arguments and an atomic cannot be copied, hence std::ref. The list
    // and the flag must both outlive the thread, which the join ensures.
    std::thread loader(&HighscoreList::loadHighscoresThread, &list, std::ref(loaded));
    loader.join();
    EXPECT_TRUE(loaded.load());
    // The folder is new and holds no file, so the load ends with the twelve built-in rows.
    EXPECT_EQ(entriesOf(list).size(), 12u);
}

TEST(HighscorePath, IsInThePreferenceFolder)
{
    const std::string path = HighscoreList::path();
    EXPECT_EQ(path, HighscoreList::path());
    const std::string suffix = "example/nebulock_sdl3/highscores.txt";
    // Checked first, because for a shorter path the unsigned subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
    // The front of the path depends on the machine, so it is checked only when this variable names
    // the data folder.
    if (const char* data = std::getenv("XDG_DATA_HOME")) {
        EXPECT_EQ(path.rfind(data, 0), 0u) << path;
    }
}

} // namespace
