#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DamagedFileCopy.h"
#include "data/HighscoreEntry.h"

// The local table of best results: at most `maxEntries` entries, highest score first, kept in
// "highscores.txt" in the user's preference folder. Every operation holds `mutex` for its whole
// run; code that reads `entries` directly takes it too, or works on a copy made under it.
//
// The online table is reached through two injected functions, so that the list works without a
// backend: `fetch` returns the online rows (it may throw; empty means none), `upload` sends one
// entry and runs on a detached thread of its own, once per `addScore`.
//
// Online rows are only ever shown: they are kept apart from `entries`, which holds the player's
// own results and is all that is saved, so a fetch never removes or replaces a local row.
class HighscoreList
{
public:
    using FetchFunction = std::function<std::vector<HighscoreEntry>()>;
    using UploadFunction = std::function<void(const HighscoreEntry&)>;
    // Runs a job on a worker thread that its owner joins; false when it could not be started.
    using TaskStarter = std::function<bool(std::function<void()>)>;

    // Longest play time kept, in seconds (about 31 years); longer ones are clamped, so that the
    // time in minutes and seconds always fits an int.
    static constexpr double kMaxTimeSec = 1e9;

    HighscoreList();
    explicit HighscoreList(std::string filePath);
    HighscoreList(const HighscoreList&) = delete;
    HighscoreList& operator=(const HighscoreList&) = delete;

    // SDL's preference folder for the game followed by "highscores.txt", or "highscores.txt" in
    // the working directory when SDL gives none. Worked out once per process.
    static std::string path();

    void setOnlineFunctions(FetchFunction fetch, UploadFunction upload);
    // Where uploads run: with a starter, on its (joinable) threads; without, on a detached thread.
    void setTaskStarter(TaskStarter starter);

    // Start-up fill: the file, else the built-in table (then saved); the online rows, when the
    // fetch returns any, are shown for every type. A file that is there but cannot be read
    // (permissions, not a regular file, too large) is never saved over afterwards: the table lives
    // in memory. A file with lines that are no record, or with no record at all, is kept as
    // "highscores.txt.bad" before the first save over it.
    void load();
    // Rewrites the file from `entries` (atomically); a failure keeps the table in memory only and
    // is logged as a warning. False when the file was not written.
    bool save();
    // Inserts one result, saves at once and starts its upload, also when it fell off the table.
    // False when the file could not be written: the result then lives in memory only.
    bool addScore(int score, int lines, int level, double timeSec, const std::string& name,
                  const std::string& gameType);
    // True when the table has room, or `score` beats its lowest entry.
    bool isHighscore(int score);
    // Makes the local table a sorted, cut copy of `rows` and saves. Rows that cannot be stored
    // safely (unknown game type, time that is not a finite number) are dropped; when rows were
    // given but none is usable, the table is kept as it is.
    void replaceAll(const std::vector<HighscoreEntry>& rows);
    // Shows `rows` (the online table) for the game types in `types` in place of their local rows,
    // until the next call; the types whose fetch failed go on showing the local rows. Neither
    // `entries` nor the file changes. Rows that cannot be shown safely are dropped as above; when
    // rows were given but none is usable, what is shown stays as it is.
    void showOnline(const std::vector<HighscoreEntry>& rows, const std::vector<std::string>& types);
    // The rows the score table shows, highest score first: for each game type the online rows when
    // that type's were fetched, else its local entries. A result entered since the fetch is among
    // them until the next one.
    std::vector<HighscoreEntry> shownTable();
    // Makes `entries` the 12 built-in rows.
    void builtInTable();
    // Body of the start-up loader thread: `load`, then sets `loaded`.
    void loadHighscoresThread(std::atomic<bool>& loaded);

    // One line of the file read into an entry; empty when the line is not a record.
    static std::optional<HighscoreEntry> parseLine(std::string_view line);
    // Up to `maxLines` records read from `in` (at most as much as a score file may hold), in file
    // order.
    static std::vector<HighscoreEntry> parse(std::istream& in, std::size_t maxLines);
    // Up to `maxLines` records of `text`, in order; lines too long for a record are skipped and
    // counted in `skipped` when given, and the other lines read that are no record (blank ones
    // aside) in `unreadable`.
    static std::vector<HighscoreEntry> parseText(std::string_view text, std::size_t maxLines,
                                                 std::size_t* skipped = nullptr, std::size_t* unreadable = nullptr);
    // One entry as its line of the file, line feed included.
    static std::string formatLine(const HighscoreEntry& entry);
    static bool isKnownGameType(std::string_view type);

    std::vector<HighscoreEntry> entries;
    std::size_t maxEntries = 30;
    std::mutex mutex;

private:
    void sortAndCutLocked();
    bool saveLocked();
    void builtInTableLocked();
    void loadFileLocked();
    void showOnlineLocked(const std::vector<HighscoreEntry>& rows, const std::vector<std::string>& types);
    const std::string& filePath() const;

    std::string filePath_; // empty: path()
    bool saveRefused_ = false;
    DamagedFileCopy damaged_;
    std::vector<HighscoreEntry> online_;   // shown only, never saved
    std::vector<std::string> onlineTypes_; // the types `online_` stands for
    FetchFunction fetch_;
    UploadFunction upload_;
    TaskStarter startTask_;
};
