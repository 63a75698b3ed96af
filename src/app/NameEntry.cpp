/*
 * Edits the names typed after a game and turns them into a score row name and a profile name.
 * beginNameEntry must run first: it saves the profile name and sets the active flag, without which
 * the other calls change nothing. Typing and erasing work on one of two strings, picked by mode
 * and active field. confirmName fills defaults and closes the entry; commitTypedName settles the
 * open fields and then goes through confirmName.
 */
#include "app/NameEntry.h"

namespace {

// With the computer as partner only secondName is typed, whatever activeField says. appendNameText
// tests activeField instead, and agrees because beginNameEntry sets it to 1 in that mode.
std::string& activeName(NameEntry& entry, NameEntryMode mode)
{
    if (mode == NameEntryMode::CoopWithComputer) {
        return entry.secondName;
    }
    if (mode == NameEntryMode::CoopTwoPlayers && entry.activeField != 0) {
        return entry.secondName;
    }
    return entry.playerName;
}

void trimSpaces(std::string& name)
{
    const auto first = name.find_first_not_of(' ');
    // An empty or all-space name ends here; substr would throw on npos as a start.
    if (first == std::string::npos) {
        name.clear();
        return;
    }
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace

void appendNameText(NameEntry& entry, NameEntryMode mode, const char* text)
{
    if (!entry.active || !text) {
        return;
    }
    std::string& name =
        (mode != NameEntryMode::SingleBoard && entry.activeField != 0) ? entry.secondName : entry.playerName;
    if (name.empty()) {
        while (*text == ' ') {
            ++text;
        }
    }
    // The length is checked before the append and the text goes in whole: 11 bytes plus a 3-byte
    // character give 14.
    if (name.size() < NameEntry::kMaxBytes) {
        name += text;
    }
}

void eraseNameByte(NameEntry& entry, NameEntryMode mode)
{
    if (!entry.active) {
        return;
    }
    std::string& name = activeName(entry, mode);
    // One whole UTF-8 code point: drop continuation bytes, then the lead byte.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
        name.pop_back();
    }
    if (!name.empty()) {
        name.pop_back();
    }
}

NameSubmission confirmName(NameEntry& entry, NameEntryMode mode)
{
    NameSubmission result;
    if (!entry.active) {
        return result;
    }
    trimSpaces(activeName(entry, mode));
    // A name left empty takes its default for the row only: the profile keeps its name unless the
    // player typed one.
    switch (mode) {
    case NameEntryMode::SingleBoard:
        if (entry.playerName.empty()) {
            entry.playerName = "PLAYER";
        } else {
            result.profileName = entry.playerName;
        }
        result.entryName = entry.playerName;
        break;
    case NameEntryMode::CoopTwoPlayers:
        if (entry.activeField == 0) {
            if (entry.playerName.empty()) {
                entry.playerName = "P1";
                entry.firstNameDefaulted = true;
            } else {
                entry.firstNameDefaulted = false;
            }
            entry.activeField = 1;
            // Not submitted and still active: the next ENTER confirms the second name.
            return result;
        }
        if (entry.secondName.empty()) {
            entry.secondName = "P2";
        }
        result.entryName = entry.playerName + " & " + entry.secondName;
        // playerName may hold the default "P1" by now, so only the flag tells whether it was
        // typed.
        if (!entry.firstNameDefaulted) {
            result.profileName = entry.playerName;
        }
        break;
    case NameEntryMode::CoopWithComputer:
        if (entry.secondName.empty()) {
            entry.secondName = "P2";
        } else {
            result.profileName = entry.secondName;
        }
        result.entryName = "CPU & " + entry.secondName;
        break;
    }
    // The field doubles as the profile name shown elsewhere.
    entry.playerName = result.profileName.empty() ? entry.savedName : result.profileName;
    entry.active = false;
    result.submitted = true;
    return result;
}

NameSubmission commitTypedName(NameEntry& entry, NameEntryMode mode)
{
    if (!entry.active) {
        return {};
    }
    trimSpaces(entry.playerName);
    trimSpaces(entry.secondName);
    // Defaults go into the row only, as on ENTER: the profile is renamed only to a typed name.
    bool typedNone = false;
    if (mode == NameEntryMode::SingleBoard && entry.playerName.empty()) {
        // Trimmed as a copy, so savedName can be restored unchanged below.
        std::string profile = entry.savedName;
        trimSpaces(profile);
        entry.playerName = profile; // still empty: confirmName gives the row "PLAYER"
        typedNone = true;
    }
    if (mode == NameEntryMode::CoopTwoPlayers && entry.activeField == 0) {
        entry.firstNameDefaulted = entry.playerName.empty();
        if (entry.firstNameDefaulted) {
            entry.playerName = "P1";
        }
        // Moves past the first field, or confirmName would stop there without submitting. With
        // both names blank the row becomes "P1 & P2".
        entry.activeField = 1; // the first name is in as it stands
    }
    NameSubmission result = confirmName(entry, mode);
    // confirmName took the filled-in profile name for a typed one; this undoes that.
    if (typedNone) {
        result.profileName.clear();
        entry.playerName = entry.savedName;
    }
    return result;
}

void beginNameEntry(NameEntry& entry, NameEntryMode mode)
{
    // A second call during a running entry must not overwrite the saved profile name with a
    // half-typed one.
    if (!entry.active) {
        entry.savedName = entry.playerName;
    }
    entry.active = true;
    entry.waitingForKeyRelease = false;
    entry.firstNameDefaulted = false;
    entry.secondName.clear();
    if (mode == NameEntryMode::CoopWithComputer) {
        entry.playerName = "CPU";
        entry.activeField = 1;
    } else {
        entry.playerName.clear();
        entry.activeField = 0;
    }
}
