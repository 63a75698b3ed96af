#pragma once

#include <cstdint>
#include <string>

// The game-over name entry: one name for a single-board game, two for co-op.
struct NameEntry
{
    bool active = false;
    std::string playerName; // also the profile name shown and edited elsewhere
    std::string secondName;
    int activeField = 0;             // 0 first name, 1 second name
    std::string savedName;           // the profile name from before the entry, kept when none is typed
    bool firstNameDefaulted = false; // co-op: the first name was left empty and became "P1"
    // Keys still held from the top-out (a hard drop a moment too late) must not type into the
    // name: text is taken only once they are all released.
    bool waitingForKeyRelease = false;
    // A game key pressed a moment after the top-out (hammering hard drop) is not a name either:
    // text arriving before this time (the host's clock, in ms) is dropped.
    std::uint64_t textFromMs = 0;
    // The finished game's result is entered but could not be written to the score file.
    bool saveFailed = false;

    static constexpr std::size_t kMaxBytes = 12;
};

enum class NameEntryMode
{
    SingleBoard,
    CoopTwoPlayers,
    CoopWithComputer
};

// What ENTER produced: nothing yet (the first of two names), or the row's name and the name that
// becomes the profile name (empty when the player typed none: the profile keeps its name).
struct NameSubmission
{
    bool submitted = false;
    std::string entryName;
    std::string profileName;
};

// Text input: goes to the second name in co-op when that field is active; a name takes text
// only while it is shorter than 12 bytes, and an empty name takes no leading spaces.
void appendNameText(NameEntry& entry, NameEntryMode mode, const char* text);

// BACKSPACE: removes the last code point of the active field's name.
void eraseNameByte(NameEntry& entry, NameEntryMode mode);

// ENTER: trims the active name of leading and trailing spaces, fills an empty one with its
// default and, once every name is in, turns the entry off; the player name then holds the profile
// name again (the typed one, or the one from before the entry).
NameSubmission confirmName(NameEntry& entry, NameEntryMode mode);

// Leaving during the entry (a quit, a click): the names as typed so far, trimmed, every name that
// is still empty filled with its default (a single player's with the profile name from before the
// entry), and the entry turned off. Nothing is submitted when no entry runs.
NameSubmission commitTypedName(NameEntry& entry, NameEntryMode mode);

// Starts the entry when a game with points has ended.
void beginNameEntry(NameEntry& entry, NameEntryMode mode);
