/*
 * Reads the settings file into the fields, serves and changes them under one mutex, and writes
 * them back as text. `load` hands the file's contents to `parseLocked`, which assigns each key it
 * recognises; `saveLocked` gets the text from `formatLocked` and replaces the file. The methods
 * ending in `Locked` expect the caller to hold `mutex`, and the public ones take it, so code
 * already under the lock must call the former. What `load` finds decides what later saves may do:
 * an unreadable file blocks them, and a file with bad lines is copied aside first.
 */
#include "data/Settings.h"

#include <charconv>
#include <exception>
#include <istream>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include <SDL.h>

#include "data/AtomicFile.h"
#include "data/RegularFile.h"
#include "data/TextLines.h"
#include "data/TextSanitize.h"

namespace {

// Read and write for the owner only, because the file holds the access and refresh tokens. The
// copy of a damaged file gets the same mode, since it can hold them too.
constexpr unsigned kOwnerOnly = 0600;

// The result is a view into `text`, so it is valid only as long as the caller's buffer. Blanks
// inside stay: for "  a b " and a blank as `chars`, `first` is 2 and `last` is 4, which gives the
// 3 characters "a b".
std::string_view trim(std::string_view text, std::string_view chars)
{
    const auto first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(chars);
    return text.substr(first, last - first + 1);
}

std::string_view trimEnd(std::string_view text, std::string_view chars)
{
    const auto last = text.find_last_not_of(chars);
    // `last` is an index and `substr` wants a count, hence the + 1: in "Name \t" the last kept
    // index is 3, so 4 characters remain.
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trimStart(std::string_view text, std::string_view chars)
{
    const auto first = text.find_first_not_of(chars);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

bool parseBool(std::string_view value)
{
    // The match is exact, and other text means off rather than "keep the default":
    // "Fullscreen=yes" turns full screen off although the field starts as true.
    return value == "1" || value == "true" || value == "True";
}

// Leading base-10 integer with an optional sign; 0 when there is none or it is out of range.
std::int64_t parseInt64(std::string_view value)
{
    // `std::from_chars` accepts a leading minus but no plus, so the plus is taken off by hand.
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
        if (value.empty() || value.front() < '0' || value.front() > '9') {
            return 0; // "+-5" is not a number
        }
    }
    std::int64_t result = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    (void)ptr;
    // Text after the digits is ignored, so "12abc" gives 12; "abc" and a number too large for 64
    // bits both set `ec` and give 0.
    return ec == std::errc{} ? result : 0;
}

// Longest backend address, key or page address kept, in bytes.
constexpr std::size_t kMaxConfigBytes = 2048;

// A string value as read: control characters removed and cut to length, then the blanks that
// this leaves at either end dropped, as a reread of the written file would.
std::string readField(std::string_view value, std::size_t maxBytes)
{
    // `trim` returns a view of what the sanitizer returned, so the copy into a string has to
    // happen within this same expression.
    return std::string(trim(sanitizeField(value, maxBytes), " "));
}

std::string readToken(std::string_view value)
{
    return std::string(trim(sanitizeToken(value), " "));
}

std::string readName(std::string_view value)
{
    return std::string(trim(sanitizeName(value), " "));
}

// Writes the forms that `parseBool` reads back as the same value.
const char* flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

// Only stores the path; the fields hold their defaults until `load` or `parse` runs.
Settings::Settings(std::string filePath) : filePath_(std::move(filePath)) {}

Settings& Settings::instance()
{
    // Initialising a local static is thread-safe, so simultaneous first calls still create one
    // object. `release` gives up ownership, which leaves no destructor to run at exit.
    static Settings* const settings = std::make_unique<Settings>().release();
    return *settings;
}

// Holds the lock from the clean-up to the end, so no other thread sees half-loaded values. For
// that reason it calls `saveLocked`: `save` would lock the same mutex again.
bool Settings::load()
{
    std::lock_guard lock(mutex);
    removeStaleTemporaryFiles(filePath_);
    removeStaleTemporaryFiles(DamagedFileCopy::copyPath(filePath_));
    FileReadResult file = readRegularFile(filePath_, kMaxPlayerFileBytes);
    if (file.status == FileReadStatus::Missing) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
                    "Settings file not found, using defaults. Creating settings file with defaults.");
        // Neither a false result nor an exception from creating the file changes the outcome: the
        // current values stay in use, and later saves may still try.
        try {
            saveLocked();
        } catch (const std::exception&) {
        }
        return false;
    }
    if (file.status != FileReadStatus::Ok) {
        // Writing defaults over a file we could not read would throw away the stored name and
        // account: run on defaults and leave the file alone for this session.
        saveRefused_ = true;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "Cannot read settings from %s (%s); using defaults, and settings will not be saved this session",
                     filePath_.c_str(), file.reason.c_str());
        return false;
    }
    std::size_t unreadable = 0;
    // Must come before the contents are moved into `damaged_` below, as the parser works on a view
    // of them.
    const std::size_t skipped = parseLocked(file.contents, &unreadable);
    if (skipped > 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Skipped %zu over-long lines in %s", skipped, filePath_.c_str());
    }
    if (unreadable > 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Skipped %zu unreadable lines in %s", unreadable, filePath_.c_str());
    }
    // The next save writes only what `formatLocked` produces, so a single bad line is enough
    // reason to hold on to the original text.
    if (skipped > 0 || unreadable > 0) {
        damaged_.remember(std::move(file.contents));
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Settings loaded from %s", filePath_.c_str());
    return true;
}

bool Settings::save()
{
    std::lock_guard lock(mutex);
    return saveLocked();
}

void Settings::parse(std::istream& in)
{
    // The stream is read before the lock is taken, so a slow one does not hold up threads that
    // need the settings.
    const std::string text = readAtMost(in, kMaxPlayerFileBytes);
    std::lock_guard lock(mutex);
    parseLocked(text);
}

// Not a pure read: `formatLocked` also stores the cleaned strings back into the fields.
std::string Settings::format()
{
    std::lock_guard lock(mutex);
    return formatLocked();
}

// Keys absent from `text` leave their fields as they were, and when a key occurs twice the later
// line wins. Unknown sections and keys are passed over without being counted.
std::size_t Settings::parseLocked(std::string_view text, std::size_t* unreadable)
{
    // Empty until the first header, so key=value lines above it match no section and have no
    // effect.
    std::string section;
    std::size_t meaningless = 0;
    const std::size_t skipped = forEachLine(text, kMaxLineBytes, [&](std::string_view raw) {
        // Taking off "\r" as well lets files with Windows line ends parse the same way.
        const std::string_view line = trim(raw, " \t\r\n");
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            return;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Drops the two brackets: "[Audio]" has 7 characters, so 5 are taken from index 1.
            // Blanks inside the brackets stay, and "[ Audio ]" would match no section.
            section = line.substr(1, line.size() - 2);
            return;
        }
        // The first '=' splits the line, so a value may contain more of them: "ApiKey=ab=cd" gives
        // the value "ab=cd".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            ++meaningless;
            return;
        }
        // The line's outer ends are already trimmed; this and the next step remove the blanks
        // around the '=', so "Music = 1" reads like "Music=1".
        const std::string_view key = trimEnd(line.substr(0, equals), " \t");
        const std::string_view value = trimStart(line.substr(equals + 1), " \t");

        if (section == "Display") {
            if (key == "Fullscreen") {
                fullscreen = parseBool(value);
            }
        } else if (section == "Audio") {
            if (key == "Music") {
                musicEnabled = parseBool(value);
            } else if (key == "Sound") {
                soundEnabled = parseBool(value);
            }
        } else if (section == "Gameplay") {
            if (key == "SmoothScroll") {
                smoothScroll = parseBool(value);
            } else if (key == "UpRotateClockwise") {
                upRotateClockwise = parseBool(value);
            }
        } else if (section == "Player") {
            if (key == "Name") {
                playerName = readName(value);
            }
        } else if (section == "Auth") {
            if (key == "AccessToken") {
                accessToken = readToken(value);
            } else if (key == "RefreshToken") {
                refreshToken = readToken(value);
            } else if (key == "UserId") {
                userId = readField(value, kMaxUserIdBytes);
            } else if (key == "Email") {
                email = readField(value, kMaxEmailBytes);
            } else if (key == "ExpiresAt") {
                expiresAt = parseInt64(value);
            }
        } else if (section == "Debug") {
            if (key == "Enabled") {
                debugEnabled = parseBool(value);
            }
        } else if (section == "Backend") {
            if (key == "Url") {
                backendUrl = readField(value, kMaxConfigBytes);
            } else if (key == "ApiKey") {
                backendApiKey = readField(value, kMaxConfigBytes);
            } else if (key == "SignInPage") {
                signInPage = readField(value, kMaxConfigBytes);
            }
        }
    });
    if (unreadable) {
        *unreadable = meaningless;
    }
    return skipped;
}

// A line feed inside a value would end its line early, and the rest would be read back as a line
// of its own; cleaning the strings before they are written prevents that.
std::string Settings::formatLocked()
{
    // The screens write the fields directly: clean them here so that memory and file agree.
    playerName = sanitizeName(playerName);
    accessToken = sanitizeToken(accessToken);
    refreshToken = sanitizeToken(refreshToken);
    userId = sanitizeField(userId, kMaxUserIdBytes);
    email = sanitizeField(email, kMaxEmailBytes);
    backendUrl = sanitizeField(backendUrl, kMaxConfigBytes);
    backendApiKey = sanitizeField(backendApiKey, kMaxConfigBytes);
    signInPage = sanitizeField(signInPage, kMaxConfigBytes);

    std::ostringstream out;
    // Section and key names must match the ones `parseLocked` compares with, including case; a
    // name changed only here would be ignored at the next load.
    out << "; Quadrix Game Settings\n"
        << "; This file is auto-generated\n"
        << "\n"
        << "[Display]\n"
        << "Fullscreen=" << flag(fullscreen) << "\n"
        << "\n"
        << "[Audio]\n"
        << "Music=" << flag(musicEnabled) << "\n"
        << "Sound=" << flag(soundEnabled) << "\n"
        << "\n"
        << "[Gameplay]\n"
        << "SmoothScroll=" << flag(smoothScroll) << "\n"
        << "\n"
        << "UpRotateClockwise=" << flag(upRotateClockwise) << "\n"
        << "\n"
        << "[Player]\n"
        << "Name=" << playerName << "\n"
        << "\n"
        << "[Auth]\n"
        << "AccessToken=" << accessToken << "\n"
        << "RefreshToken=" << refreshToken << "\n"
        << "UserId=" << userId << "\n"
        << "Email=" << email << "\n"
        << "\n"
        << "ExpiresAt=" << std::to_string(expiresAt) << "\n"
        << "\n"
        << "[Debug]\n"
        << "Enabled=" << flag(debugEnabled) << "\n";
    // One non-empty value brings out the whole section, with the others written as empty values.
    if (!backendUrl.empty() || !backendApiKey.empty() || !signInPage.empty()) {
        out << "\n"
            << "[Backend]\n"
            << "Url=" << backendUrl << "\n"
            << "ApiKey=" << backendApiKey << "\n"
            << "SignInPage=" << signInPage << "\n";
    }
    return out.str();
}

// The order matters: first the refusal set by `load`, then the copy of a damaged file, and only
// then the replacement of the file itself.
bool Settings::saveLocked()
{
    if (saveRefused_) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Not saving over the unreadable %s", filePath_.c_str());
        return false;
    }
    // When the copy cannot be made the save stops here, because going on would overwrite the only
    // remaining original.
    if (!damaged_.keepBeside(filePath_, kOwnerOnly, "")) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to save settings to %s", filePath_.c_str());
        return false;
    }
    std::string error;
    if (!writeFileAtomically(filePath_, formatLocked(), kOwnerOnly, &error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to save settings to %s", filePath_.c_str());
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", error.c_str());
        return false;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Settings saved to %s", filePath_.c_str());
    return true;
}

SettingsValues Settings::values()
{
    // The lambda returns by value, so the copy is complete before the lock is released.
    return withValues([](const SettingsValues& v) { return v; });
}

// Like the other setters, this changes memory only; the file follows at the next `save`.
void Settings::setFullscreen(bool on)
{
    std::lock_guard lock(mutex);
    fullscreen = on;
}

void Settings::setMusicEnabled(bool on)
{
    std::lock_guard lock(mutex);
    musicEnabled = on;
}

void Settings::setSoundEnabled(bool on)
{
    std::lock_guard lock(mutex);
    soundEnabled = on;
}

bool Settings::isDebugEnabled()
{
    std::lock_guard lock(mutex);
    return debugEnabled;
}

std::string Settings::getPlayerName()
{
    std::lock_guard lock(mutex);
    return playerName;
}

void Settings::setPlayerName(const std::string& name)
{
    std::lock_guard lock(mutex);
    // Cleaned on the way in, so that readers get the form that would be saved without waiting for
    // a save.
    playerName = sanitizeName(name);
}

void Settings::setAccessToken(const std::string& token)
{
    std::lock_guard lock(mutex);
    accessToken = sanitizeToken(token);
}

void Settings::setRefreshToken(const std::string& token)
{
    std::lock_guard lock(mutex);
    refreshToken = sanitizeToken(token);
}

void Settings::setUserId(const std::string& id)
{
    std::lock_guard lock(mutex);
    // Uses the same byte limit as `parseLocked` and `formatLocked`, so an id is not cut
    // differently when it is saved and loaded again.
    userId = sanitizeField(id, kMaxUserIdBytes);
}

void Settings::setEmail(const std::string& address)
{
    std::lock_guard lock(mutex);
    email = sanitizeField(address, kMaxEmailBytes);
}
