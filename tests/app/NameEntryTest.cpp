/*
 * Plays tables of keystrokes through the name entry and compares the returned submission and the
 * state left behind. beginNameEntry opens the entry; text and backspace then change the active
 * field until confirmName submits, which with two players takes two confirmations, or
 * commitTypedName ends it from whichever field is active. playerName serves both as the profile
 * name and as the first field during an entry, so the tests also check that the profile name is
 * back in it afterwards.
 */
#include "app/NameEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One row of the ENTER table. A key that is not one of the two markers is handed over whole as a
// single piece of text, so "Mik K" arrives in one call.
struct EntryCase
{
    const char* name;
    NameEntryMode mode;
    std::vector<std::string> keys; // text to type, "<BS>" for BACKSPACE, "<ENTER>"
    std::string expectedEntry;     // empty: nothing submitted
    std::string expectedProfile;   // empty: the profile keeps its name
};

TEST(NameEntry, TypingAndSubmittingTable)
{
    // Some rows traced: of the 14 letters a to n the last two are dropped, which leaves 12. In
    // "Zo\xc3\xab" the last character takes two bytes, and one backspace has to remove both, since
    // half a character would be invalid UTF-8. "P1 & Bo" has an empty expected profile: the second
    // player's name never becomes the profile name, while with a computer partner "Kim" does,
    // although it is typed into the second field.
    const std::vector<EntryCase> cases = {
        {"single with a name", NameEntryMode::SingleBoard, {"A", "c", "e", "<ENTER>"}, "Ace", "Ace"},
        {"single left empty", NameEntryMode::SingleBoard, {"<ENTER>"}, "PLAYER", ""},
        {"single backspace on empty does nothing", NameEntryMode::SingleBoard, {"<BS>", "Z", "<ENTER>"}, "Z", "Z"},
        {"single keeps the first 12",
         NameEntryMode::SingleBoard,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "<ENTER>"},
         "abcdefghijkl",
         "abcdefghijkl"},
        {"backspace removes a whole code point",
         NameEntryMode::SingleBoard,
         {"Zo\xc3\xab", "<BS>", "<ENTER>"},
         "Zo",
         "Zo"},
        {"backspace after a four-byte character",
         NameEntryMode::SingleBoard,
         {"A", "\xf0\x9f\x9a\x80", "<BS>", "<BS>", "B", "<ENTER>"},
         "B",
         "B"},
        {"two players both empty", NameEntryMode::CoopTwoPlayers, {"<ENTER>", "<ENTER>"}, "P1 & P2", ""},
        {"two players, only the second named",
         NameEntryMode::CoopTwoPlayers,
         {"<ENTER>", "Bo", "<ENTER>"},
         "P1 & Bo",
         ""},
        {"two players named",
         NameEntryMode::CoopTwoPlayers,
         {"Ann", "<ENTER>", "Bo", "<BS>", "b", "<ENTER>"},
         "Ann & Bb",
         "Ann"},
        {"two players: first ENTER submits nothing", NameEntryMode::CoopTwoPlayers, {"Ann", "<ENTER>"}, "", ""},
        {"computer partner, empty", NameEntryMode::CoopWithComputer, {"<ENTER>"}, "CPU & P2", ""},
        {"computer partner, named", NameEntryMode::CoopWithComputer, {"Kim", "<ENTER>"}, "CPU & Kim", "Kim"},
        {"leading spaces are not typed", NameEntryMode::SingleBoard, {" ", " ", " m", "kn", "<ENTER>"}, "mkn", "mkn"},
        {"trailing spaces are trimmed", NameEntryMode::SingleBoard, {"Ace", " ", " ", "<ENTER>"}, "Ace", "Ace"},
        {"inner spaces stay", NameEntryMode::SingleBoard, {"Mik K", "<ENTER>"}, "Mik K", "Mik K"},
        {"only spaces give the default",
         NameEntryMode::SingleBoard,
         {"A", " ", "<BS>", "<BS>", " ", "<ENTER>"},
         "PLAYER",
         ""},
        {"erased to a space, then trimmed", NameEntryMode::SingleBoard, {"a b", "<BS>", "<ENTER>"}, "a", "a"},
        {"two players, both trimmed",
         NameEntryMode::CoopTwoPlayers,
         {"Ann ", "<ENTER>", " ", "Bob  ", "<ENTER>"},
         "Ann & Bob",
         "Ann"},
        {"computer partner, trimmed", NameEntryMode::CoopWithComputer, {"  Kim ", "<ENTER>"}, "CPU & Kim", "Kim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntry entry;
        // Stands for the profile name from before the entry. It has to come back whenever no new
        // one was typed.
        entry.playerName = "Old";
        beginNameEntry(entry, c.mode);
        // Holds the result of the latest ENTER only. With two players the first one returns an
        // empty submission and the second replaces it.
        NameSubmission last;
        for (const auto& key : c.keys) {
            if (key == "<BS>") {
                eraseNameByte(entry, c.mode);
            } else if (key == "<ENTER>") {
                last = confirmName(entry, c.mode);
            } else {
                appendNameText(entry, c.mode, key.c_str());
            }
        }
        // An empty expected entry name means the row ends in mid-entry: after "Ann" and one ENTER
        // with two players nothing is submitted and the entry stays active.
        EXPECT_EQ(last.submitted, !c.expectedEntry.empty());
        EXPECT_EQ(last.entryName, c.expectedEntry);
        EXPECT_EQ(last.profileName, c.expectedProfile);
        EXPECT_EQ(entry.active, c.expectedEntry.empty());
        // While the entry is still open the field holds what is being typed, so it is compared
        // with the profile name only after a submission.
        if (last.submitted) {
            EXPECT_EQ(entry.playerName, c.expectedProfile.empty() ? "Old" : c.expectedProfile)
                << "the field shows the profile name again";
        }
    }
}

// Leaving during the entry takes the names as typed so far; empty ones get their defaults, a
// single player's the profile name from before the entry. As on ENTER, only a typed name becomes
// the profile name (an empty expected profile: it keeps its name).
TEST(NameEntry, CommitTypedNameTable)
{
    // Unlike the table above, each row brings its own profile name, because that name is the
    // fallback for a single player here.
    struct Case
    {
        const char* name;
        NameEntryMode mode;
        std::string profile;
        std::vector<std::string> keys;
        std::string expectedEntry;
        std::string expectedProfile;
    };
    // ENTER on an empty single name gives "PLAYER", whereas leaving with the profile "Veteran"
    // gives "Veteran". The expected profile stays empty there, as nothing was typed. A profile
    // name of two spaces counts as no name and gives "PLAYER", yet the field gets its two spaces
    // back.
    const std::vector<Case> cases = {
        {"single, part of a name", NameEntryMode::SingleBoard, "Old", {"Ne"}, "Ne", "Ne"},
        {"single, trimmed", NameEntryMode::SingleBoard, "Old", {"Ne ", " "}, "Ne", "Ne"},
        {"single, nothing typed: the profile name", NameEntryMode::SingleBoard, "Veteran", {}, "Veteran", ""},
        {"single, erased again: the profile name", NameEntryMode::SingleBoard, "Veteran", {"a", "<BS>"}, "Veteran", ""},
        {"single, no profile name", NameEntryMode::SingleBoard, "", {}, "PLAYER", ""},
        {"single, a blank profile name", NameEntryMode::SingleBoard, "  ", {}, "PLAYER", ""},
        {"two players, on the first name", NameEntryMode::CoopTwoPlayers, "Old", {"Ann"}, "Ann & P2", "Ann"},
        {"two players, nothing typed", NameEntryMode::CoopTwoPlayers, "Old", {}, "P1 & P2", ""},
        {"two players, on the second name",
         NameEntryMode::CoopTwoPlayers,
         "Old",
         {"Ann", "<ENTER>", "Bo"},
         "Ann & Bo",
         "Ann"},
        {"two players, the first left empty, the second typed",
         NameEntryMode::CoopTwoPlayers,
         "Old",
         {"<ENTER>", "Bo"},
         "P1 & Bo",
         ""},
        {"computer partner, part of a name", NameEntryMode::CoopWithComputer, "Old", {"Ki"}, "CPU & Ki", "Ki"},
        {"computer partner, nothing typed", NameEntryMode::CoopWithComputer, "Old", {}, "CPU & P2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntry entry;
        entry.playerName = c.profile;
        beginNameEntry(entry, c.mode);
        for (const auto& key : c.keys) {
            if (key == "<BS>") {
                eraseNameByte(entry, c.mode);
            } else if (key == "<ENTER>") {
                // The result can be dropped: the rows with an ENTER have two players and press it
                // once, which only moves on to the second field.
                confirmName(entry, c.mode);
            } else {
                appendNameText(entry, c.mode, key.c_str());
            }
        }
        // Unlike confirmName it submits from the first field too: "Ann" with no ENTER gives "Ann &
        // P2".
        const NameSubmission committed = commitTypedName(entry, c.mode);
        EXPECT_TRUE(committed.submitted);
        EXPECT_EQ(committed.entryName, c.expectedEntry);
        EXPECT_EQ(committed.profileName, c.expectedProfile);
        EXPECT_EQ(entry.playerName, c.expectedProfile.empty() ? c.profile : c.expectedProfile)
            << "the field shows the profile name again";
        EXPECT_FALSE(entry.active);
        // The first call has made the entry inactive, so a repeated call must not submit the same
        // result again.
        EXPECT_FALSE(commitTypedName(entry, c.mode).submitted) << "once only";
    }
}

TEST(NameEntry, ComputerPartnerStartsOnTheSecondField)
{
    // The first field is filled in for the computer, so typing has to begin in the second, which
    // starts empty.
    NameEntry entry;
    beginNameEntry(entry, NameEntryMode::CoopWithComputer);
    EXPECT_EQ(entry.playerName, "CPU");
    EXPECT_EQ(entry.activeField, 1);
    EXPECT_TRUE(entry.secondName.empty());
}

TEST(NameEntry, NothingHappensWhileInactive)
{
    // Without beginNameEntry the entry is inactive, and all four calls below must leave the name
    // alone and submit nothing.
    NameEntry entry;
    entry.playerName = "Keep";
    appendNameText(entry, NameEntryMode::SingleBoard, "x");
    eraseNameByte(entry, NameEntryMode::SingleBoard);
    EXPECT_FALSE(confirmName(entry, NameEntryMode::SingleBoard).submitted);
    EXPECT_FALSE(commitTypedName(entry, NameEntryMode::SingleBoard).submitted);
    EXPECT_EQ(entry.playerName, "Keep");
}

} // namespace
