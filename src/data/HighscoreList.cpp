/*
 * Keeps a score table in two layers: `entries`, the local rows that are saved to a text file, and
 * `online_`, fetched rows that are only shown. Loading fills the local layer from the file or the
 * built-in rows and lays the online rows over it; shownTable() merges both by game type. A new
 * score goes into the local layer, is saved, and is then uploaded outside the lock. One mutex
 * guards both layers and the callbacks; methods ending in "Locked" take no lock and expect the
 * caller to hold it.
 */
#include "data/HighscoreList.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <istream>
#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <SDL.h>

#include "data/AtomicFile.h"
#include "data/RegularFile.h"
#include "data/TextLines.h"
#include "data/TextSanitize.h"

namespace {

// Owner may write, everyone may read; the ".bad" copy gets the same bits.
constexpr unsigned kFilePermissions = 0644;

struct SdlFreeDeleter
{
    void operator()(char* text) const { SDL_free(text); }
};

// Worked out once, on first use. SDL's folder already ends in a separator, so the file name is
// simply appended; without such a folder the file lands in the working directory.
const std::string& resolvedPath()
{
    static const std::string cached = [] {
        const std::unique_ptr<char, SdlFreeDeleter> pref(SDL_GetPrefPath("example", "nebulock_sdl3"));
        return pref ? std::string(pref.get()) + "highscores.txt" : std::string("highscores.txt");
    }();
    return cached;
}

// A play time that can be shown as minutes and seconds; empty for one that is not a number.
std::optional<double> storableTime(double timeSec)
{
    // This test must come first: clamp would hand a NaN straight through. Finite values are then
    // forced into range, so -3 becomes 0.
    if (!std::isfinite(timeSec)) {
        return std::nullopt;
    }
    return std::clamp(timeSec, 0.0, HighscoreList::kMaxTimeSec);
}

// A row from outside (the online table) as it may be stored; empty when it cannot be.
std::optional<HighscoreEntry> storableEntry(const HighscoreEntry& row)
{
    const auto time = storableTime(row.timeSec);
    if (!time || !HighscoreList::isKnownGameType(row.gameType)) {
        return std::nullopt;
    }
    HighscoreEntry entry = row;
    entry.timeSec = *time;
    entry.name = sanitizeName(row.name);
    return entry;
}

// Drops rows with an unknown game type or a time that is not finite and logs how many went.
// addScore() is more lenient with the player's own result: it falls back to "classic" and 0
// seconds instead.
std::vector<HighscoreEntry> storableRows(const std::vector<HighscoreEntry>& rows)
{
    std::vector<HighscoreEntry> usable;
    usable.reserve(rows.size());
    for (const HighscoreEntry& row : rows) {
        if (auto entry = storableEntry(row)) {
            usable.push_back(std::move(*entry));
        }
    }
    if (usable.size() != rows.size()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Dropped %zu score rows that cannot be stored",
                    rows.size() - usable.size());
    }
    return usable;
}

// Highest score first. The sort is stable, so rows with equal scores keep their order: a newly
// appended score ranks behind older equal ones, and in shownTable() online rows precede local
// ones.
void sortByScore(std::vector<HighscoreEntry>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; });
}

// The rows are listed from highest to lowest score, so callers can use them without sorting; keep
// that order when changing them. The last number is the play time in seconds: 972 is 16:12.
const std::vector<HighscoreEntry>& builtInRows()
{
    static const std::vector<HighscoreEntry> rows = [] {
        struct Row
        {
            int score, lines, level;
            double timeSec;
        };
        static constexpr Row kRows[] = {
            {159840, 189, 14, 972}, {156340, 132, 12, 714}, {155219, 125, 12, 696}, {141823, 123, 10, 710},
            {140079, 71, 11, 410},  {116012, 121, 10, 619}, {112643, 137, 13, 689}, {99190, 61, 10, 378},
            {93648, 107, 10, 629},  {89041, 115, 10, 618},  {88600, 55, 9, 354},    {86346, 141, 13, 723},
        };
        std::vector<HighscoreEntry> table;
        for (const Row& row : kRows) {
            table.push_back(HighscoreEntry{row.score, row.lines, row.level, row.timeSec, "TAMVEL", "classic"});
        }
        return table;
    }();
    return rows;
}

} // namespace

HighscoreList::HighscoreList() = default;

HighscoreList::HighscoreList(std::string filePath) : filePath_(std::move(filePath)) {}

std::string HighscoreList::path()
{
    return resolvedPath();
}

// An empty path stands for the shared default location, which is looked up only when needed.
const std::string& HighscoreList::filePath() const
{
    return filePath_.empty() ? resolvedPath() : filePath_;
}

// Either function may be empty: without a fetch, load() uses the file alone, and without an
// upload, addScore() stops after saving. Uploads already started keep their own copy of the old
// function.
void HighscoreList::setOnlineFunctions(FetchFunction fetch, UploadFunction upload)
{
    std::lock_guard lock(mutex);
    fetch_ = std::move(fetch);
    upload_ = std::move(upload);
}

void HighscoreList::setTaskStarter(TaskStarter starter)
{
    std::lock_guard lock(mutex);
    startTask_ = std::move(starter);
}

bool HighscoreList::isKnownGameType(std::string_view type)
{
    return type == "classic" || type == "cooperate" || type == "challenge" || type == "versus";
}

// Reads "score lines level time name type", where the name may hold spaces and the last two parts
// may be missing. "500 20 3 61.5 ANN LEE challenge" gives the name "ANN LEE" and type "challenge";
// "500 20 3 61.5 ANN" gives "ANN" and "classic".
std::optional<HighscoreEntry> HighscoreList::parseLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1); // CR LF line ends
    }
    std::istringstream in{std::string(line)};
    // The classic locale keeps the decimal point a point, whatever the global locale; formatLine()
    // writes with the same one.
    in.imbue(std::locale::classic());
    HighscoreEntry entry;
    // All four numbers are required. A missing one, or an integer too large for int, fails the
    // stream and rejects the line.
    if (!(in >> entry.score >> entry.lines >> entry.level >> entry.timeSec)) {
        return std::nullopt;
    }
    const auto time = storableTime(entry.timeSec);
    if (!time) {
        return std::nullopt;
    }
    entry.timeSec = *time;

    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') {
        rest.erase(0, 1);
    }
    if (rest.empty()) {
        return entry; // "PLAYER", "classic"
    }
    const auto end = rest.find_last_not_of("\n\r ");
    rest.erase(end == std::string::npos ? 0 : end + 1);
    const auto lastSpace = rest.rfind(' ');
    const std::string_view lastWord =
        lastSpace == std::string::npos ? std::string_view(rest) : std::string_view(rest).substr(lastSpace + 1);
    // Only a known type counts as one; otherwise the last word belongs to the name. A type
    // standing alone leaves the name at "PLAYER". Since formatLine() always writes a type, a
    // player called "versus" still reads back correctly from "versus classic".
    if (isKnownGameType(lastWord)) {
        entry.gameType = std::string(lastWord);
        entry.name = lastSpace == std::string::npos ? std::string("PLAYER") : sanitizeName(rest.substr(0, lastSpace));
    } else {
        entry.name = sanitizeName(rest);
        entry.gameType = "classic";
    }
    return entry;
}

// Limits the bytes taken from the stream before parsing; the counts of skipped and unreadable
// lines are not reported here.
std::vector<HighscoreEntry> HighscoreList::parse(std::istream& in, std::size_t maxLines)
{
    const std::string text = readAtMost(in, kMaxPlayerFileBytes);
    return parseText(text, maxLines);
}

std::vector<HighscoreEntry> HighscoreList::parseText(std::string_view text, std::size_t maxLines, std::size_t* skipped,
                                                     std::size_t* unreadable)
{
    std::vector<HighscoreEntry> rows;
    std::size_t notRecords = 0;
    const std::size_t longLines = forEachLine(text, kMaxLineBytes, [&](std::string_view line) {
        // Leaves only the callback, so the walk over the text goes on; lines after the limit are
        // neither parsed nor counted as unreadable.
        if (rows.size() >= maxLines) {
            return;
        }
        if (auto entry = parseLine(line)) {
            // Blank lines are no sign of damage and are not counted.
            rows.push_back(std::move(*entry));
        } else if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            ++notRecords;
        }
    });
    if (skipped) {
        *skipped = longLines;
    }
    if (unreadable) {
        *unreadable = notRecords;
    }
    return rows;
}

// The counterpart of parseLine(). Default stream precision keeps six significant digits of the
// time, so 1234.567 is written as 1234.57.
std::string HighscoreList::formatLine(const HighscoreEntry& entry)
{
    // Entries in the table are clean already; this keeps a line a line whatever the caller stored.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << entry.score << ' ' << entry.lines << ' ' << entry.level << ' ' << storableTime(entry.timeSec).value_or(0.0)
        << ' ' << sanitizeName(entry.name) << ' ' << (isKnownGameType(entry.gameType) ? entry.gameType : "classic")
        << '\n';
    return out.str();
}

void HighscoreList::load()
{
    std::lock_guard lock(mutex);
    entries.clear();
    online_.clear();
    onlineTypes_.clear();

    std::vector<HighscoreEntry> online;
    // A failed fetch only empties the online rows; the file is loaded either way.
    if (fetch_) {
        try {
            online = fetch_();
        } catch (...) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Failed to load from Supabase, falling back to local file.");
            online.clear();
        }
    }
    loadFileLocked();
    if (!online.empty()) {
        // Called only with rows in hand: an empty list would still mark these types as online and
        // hide their local rows. "versus" is not among them, so its rows keep coming from the
        // local table.
        showOnlineLocked(online, {"classic", "cooperate", "challenge"});
    }
}

void HighscoreList::loadFileLocked()
{
    // Both the table and its ".bad" copy are written through temporary files, so an interrupted
    // save of either can leave one behind.
    removeStaleTemporaryFiles(filePath());
    removeStaleTemporaryFiles(DamagedFileCopy::copyPath(filePath()));
    FileReadResult file = readRegularFile(filePath(), kMaxPlayerFileBytes);
    if (file.status == FileReadStatus::Missing) {
        builtInTableLocked();
        saveLocked();
        return;
    }
    if (file.status != FileReadStatus::Ok) {
        // Present but unreadable: never save over it, or the player's rows are gone.
        saveRefused_ = true;
        builtInTableLocked();
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "[Highscores] Cannot read %s (%s); using the built-in table, new scores are kept for this "
                    "session only",
                    filePath().c_str(), file.reason.c_str());
        return;
    }
    std::size_t skipped = 0;
    std::size_t unreadable = 0;
    entries = parseText(file.contents, maxEntries, &skipped, &unreadable);
    if (skipped > 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Skipped %zu over-long lines in %s", skipped,
                    filePath().c_str());
    }
    if (unreadable > 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Skipped %zu unreadable lines in %s", unreadable,
                    filePath().c_str());
    }
    // A blank file holds nothing worth keeping, so the built-in table may replace it without a
    // ".bad" copy.
    const bool blank = file.contents.find_first_not_of(" \t\r\n") == std::string::npos;
    // One bad line among good ones is enough. With three readable rows and one line "hello", the
    // three are used and the whole text waits here until the first save puts it beside the file.
    if (!blank && (skipped > 0 || unreadable > 0 || entries.empty())) {
        damaged_.remember(std::move(file.contents));
    }
    if (entries.empty()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] No readable score in %s; using the built-in table",
                    filePath().c_str());
        builtInTableLocked();
        // Any damaged text was remembered above, so this save first writes the copy and only then
        // replaces the file.
        saveLocked();
    }
    // Rows in the file may stand in any order, while isHighscore() relies on the lowest score
    // being last.
    sortAndCutLocked();
}

bool HighscoreList::save()
{
    std::lock_guard lock(mutex);
    return saveLocked();
}

bool HighscoreList::saveLocked()
{
    if (saveRefused_) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "[Highscores] Not saving the table: %s could not be read at start-up and is left as it was",
                    filePath().c_str());
        return false;
    }
    // Must come before the write below: if the copy fails, the damaged file is still the only
    // place its text exists on disk, so the save is given up.
    if (!damaged_.keepBeside(filePath(), kFilePermissions, "[Highscores] ")) {
        return false;
    }
    std::string text;
    for (const HighscoreEntry& entry : entries) {
        text += formatLine(entry);
    }
    std::string error;
    if (!writeFileAtomically(filePath(), text, kFilePermissions, &error)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Could not save the score table: %s", error.c_str());
        return false;
    }
    return true;
}

void HighscoreList::sortAndCutLocked()
{
    // Sorting first means the cut removes the lowest scores.
    sortByScore(entries);
    if (entries.size() > maxEntries) {
        entries.resize(maxEntries);
    }
}

// Stores a result locally and then starts its upload. The return value tells only whether the
// local save worked; a failed upload is logged and not retried here.
bool HighscoreList::addScore(int score, int lines, int level, double timeSec, const std::string& name,
                             const std::string& gameType)
{
    HighscoreEntry entry{score,
                         lines,
                         level,
                         storableTime(timeSec).value_or(0.0),
                         sanitizeName(name),
                         isKnownGameType(gameType) ? gameType : std::string("classic")};
    UploadFunction upload;
    TaskStarter startTask;
    bool saved = false;
    {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        sortAndCutLocked();
        saved = saveLocked();
        // shownTable() hides local rows of a type that is shown from online, so the new score has
        // to join the online rows as well to be visible.
        if (std::find(onlineTypes_.begin(), onlineTypes_.end(), entry.gameType) != onlineTypes_.end()) {
            online_.push_back(entry); // shown at once; the next fetch brings the uploaded row
            sortByScore(online_);
        }
        // Copied under the lock and used after it, so starting or running the upload does not hold
        // up other users of the table.
        upload = upload_;
        startTask = startTask_;
    }
    if (!upload) {
        return saved;
    }
    // The job owns its function and row and does not capture `this`, so a detached thread may
    // outlive the list. It catches everything because an exception leaving a thread's function
    // would end the program.
    auto job = [upload = std::move(upload), entry = std::move(entry)] {
        try {
            upload(entry);
        } catch (const std::exception& e) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Score upload failed: %s", e.what());
        } catch (...) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Score upload failed");
        }
    };
    if (startTask) {
        if (!startTask(std::move(job))) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Cannot start the score upload");
        }
        return saved;
    }
    // Without a task starter the upload gets a thread of its own; the constructor throws when none
    // can be created, and the score stays saved locally.
    try {
        std::thread(std::move(job)).detach();
    } catch (const std::system_error& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Cannot start the score upload: %s", e.what());
    }
    return saved;
}

bool HighscoreList::isHighscore(int score)
{
    std::lock_guard lock(mutex);
    // While there is room any score qualifies, even 0. In a full table it must beat the last row:
    // an equal one would sort behind it and be cut.
    return entries.size() < maxEntries || (!entries.empty() && score > entries.back().score);
}

void HighscoreList::replaceAll(const std::vector<HighscoreEntry>& rows)
{
    std::lock_guard lock(mutex);
    std::vector<HighscoreEntry> usable = storableRows(rows);
    // An empty input differs from an unusable one: it clears the table and saves that.
    if (!rows.empty() && usable.empty()) {
        return; // nothing usable arrived: keep what we have
    }
    entries = std::move(usable);
    sortAndCutLocked();
    saveLocked();
}

void HighscoreList::showOnline(const std::vector<HighscoreEntry>& rows, const std::vector<std::string>& types)
{
    std::lock_guard lock(mutex);
    showOnlineLocked(rows, types);
}

// Replaces the whole online layer and leaves `entries` and the file alone. The online rows are not
// cut to maxEntries.
void HighscoreList::showOnlineLocked(const std::vector<HighscoreEntry>& rows, const std::vector<std::string>& types)
{
    std::vector<HighscoreEntry> usable = storableRows(rows);
    if (!rows.empty() && usable.empty()) {
        return;
    }
    sortByScore(usable);
    online_ = std::move(usable);
    onlineTypes_ = types;
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Showing %zu online rows; the local table keeps its %zu",
                online_.size(), entries.size());
}

std::vector<HighscoreEntry> HighscoreList::shownTable()
{
    std::lock_guard lock(mutex);
    // Decides by type which layer supplies a row. With only "classic" online, an online classic
    // 500, a local classic 900 and a local challenge 300 show as 500 and 300; the local 900 stays
    // hidden but stored.
    const auto fetched = [this](const HighscoreEntry& entry) {
        return std::find(onlineTypes_.begin(), onlineTypes_.end(), entry.gameType) != onlineTypes_.end();
    };
    std::vector<HighscoreEntry> shown;
    std::copy_if(online_.begin(), online_.end(), std::back_inserter(shown), fetched);
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(shown),
                 [&](const HighscoreEntry& entry) { return !fetched(entry); });
    sortByScore(shown);
    return shown;
}

void HighscoreList::builtInTable()
{
    std::lock_guard lock(mutex);
    builtInTableLocked();
}

void HighscoreList::builtInTableLocked()
{
    // Copies the shared rows and changes memory only; writing them out is left to the caller.
    entries = builtInRows();
}

void HighscoreList::loadHighscoresThread(std::atomic<bool>& loaded)
{
    try {
        load();
    } catch (const std::exception& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Highscores] Loading the score table failed: %s", e.what());
    }
    // Set after a caught failure too, so whoever waits for the flag is not left waiting.
    loaded.store(true);
}
