#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "data/DamagedFileCopy.h"
#include "data/SettingsValues.h"

// The player's preferences and stored account, kept in "settings.ini" in the working directory.
// The values and their lock are private: every read or write, from any thread, goes through the
// calls below, which hold `mutex` themselves (and `save` takes it too, so it is never called from
// inside withValues). Stored strings never hold control characters (see TextSanitize.h).
class Settings : private SettingsValues
{
public:
    explicit Settings(std::string filePath = "settings.ini");
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide instance, created on first use and never destroyed: detached sign-in and
    // refresh threads may still use it while the process exits.
    static Settings& instance();

    // Reads the file. False when it cannot be read; a missing file is then created with the
    // current values. A file that is there but cannot be read (permissions, not a regular file,
    // too large) is left alone: every later `save` of this object refuses to replace it. A file
    // with lines that are neither a comment, a section nor a key=value pair (or are over-long) is
    // kept as "settings.ini.bad" before the first save over it.
    bool load();
    // Writes the file (atomically, readable and writable by its owner only). False on failure;
    // the values stay in memory either way.
    bool save();

    // The reading half of `load`: applies the settings lines of `in` (at most as much as a
    // settings file may hold) to the fields.
    void parse(std::istream& in);
    // The file's exact contents for the current fields.
    std::string format();

    void setFullscreen(bool on);
    void setMusicEnabled(bool on);
    void setSoundEnabled(bool on);
    bool isDebugEnabled();
    std::string getPlayerName();
    void setPlayerName(const std::string& name);
    void setAccessToken(const std::string& token);
    void setRefreshToken(const std::string& token);
    void setUserId(const std::string& id);
    void setEmail(const std::string& address);

    // A copy of all values, taken under the lock.
    SettingsValues values();
    // Runs f(SettingsValues&) under the lock, to read or change the values, and returns its result
    // by value. f must not call back into this object: the lock is not recursive.
    template <typename F> auto withValues(F&& f)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::forward<F>(f)(static_cast<SettingsValues&>(*this));
    }

private:
    std::mutex mutex;

    // Returns the number of over-long lines skipped; `unreadable` (when given) gets the number of
    // other lines that mean nothing to the reader.
    std::size_t parseLocked(std::string_view text, std::size_t* unreadable = nullptr);
    std::string formatLocked();
    bool saveLocked();

    std::string filePath_;
    bool saveRefused_ = false;
    DamagedFileCopy damaged_;
};
