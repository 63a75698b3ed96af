/*
 * Checks that Settings turns ini-style text into values and back without loss, and what happens to
 * the file on disk along the way. Most cases build a Settings on a path in a temporary folder,
 * change it through setters or withValues, then compare the file text, the directory listing or a
 * reloaded object. Values and valuesOf carry the comparison: a case starts from the defaults,
 * states what differs and compares the whole state. The backend fields are outside that snapshot
 * and are compared in their own test. Later cases cover failed saves, size caps and use from
 * several threads.
 */
#include "data/Settings.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/TextSanitize.h"
#include "support/TempDir.h"

namespace {

// The exact bytes of a file holding default values, blank lines included. Tests compare whole
// files with it, so a change to the layout that format() writes must be repeated here, along with
// the line count of 28 used further down.
const std::string kDefaultFile = "; Quadrix Game Settings\n"
                                 "; This file is auto-generated\n"
                                 "\n"
                                 "[Display]\n"
                                 "Fullscreen=1\n"
                                 "\n"
                                 "[Audio]\n"
                                 "Music=1\n"
                                 "Sound=1\n"
                                 "\n"
                                 "[Gameplay]\n"
                                 "SmoothScroll=1\n"
                                 "\n"
                                 "UpRotateClockwise=1\n"
                                 "\n"
                                 "[Player]\n"
                                 "Name=Player\n"
                                 "\n"
                                 "[Auth]\n"
                                 "AccessToken=\n"
                                 "RefreshToken=\n"
                                 "UserId=\n"
                                 "Email=\n"
                                 "\n"
                                 "ExpiresAt=0\n"
                                 "\n"
                                 "[Debug]\n"
                                 "Enabled=0\n";

// A copyable snapshot of every field, so that a case states all of them at once.
struct Values
{
    // The initialisers repeat the expected defaults independently of SettingsValues, so a default
    // changed there shows up as a failing comparison instead of being followed silently.
    bool fullscreen = true;
    bool musicEnabled = true;
    bool soundEnabled = true;
    bool debugEnabled = false;
    bool smoothScroll = true;
    std::string playerName = "Player";
    bool upRotateClockwise = true;
    std::string accessToken;
    std::string refreshToken;
    std::string userId;
    std::string email;
    std::int64_t expiresAt = 0;

    // Compares member by member, so a field added to this struct joins each comparison by itself;
    // it still has to be filled in valuesOf and printed in PrintTo.
    bool operator==(const Values&) const = default;
};

// Copies the fields through one values() call, so they all come from the same snapshot.
Values valuesOf(Settings& settings)
{
    const SettingsValues s = settings.values();
    // The initialisers are matched by position to the members of Values. Many neighbours are bools
    // or strings, so two entries in the wrong order would still compile and compare the wrong
    // fields.
    return {s.fullscreen,        s.musicEnabled, s.soundEnabled, s.debugEnabled, s.smoothScroll, s.playerName,
            s.upRotateClockwise, s.accessToken,  s.refreshToken, s.userId,       s.email,        s.expiresAt};
}

// GoogleTest finds this by argument-dependent lookup when a comparison of two Values fails, and
// prints the fields by name instead of a dump of raw bytes. It must stay in the same namespace as
// Values.
void PrintTo(const Values& v, std::ostream* os)
{
    *os << "{fs=" << v.fullscreen << " music=" << v.musicEnabled << " sound=" << v.soundEnabled
        << " debug=" << v.debugEnabled << " smooth=" << v.smoothScroll << " name='" << v.playerName
        << "' up=" << v.upRotateClockwise << " access='" << v.accessToken << "' refresh='" << v.refreshToken
        << "' user='" << v.userId << "' email='" << v.email << "' expires=" << v.expiresAt << "}";
}

int countLines(const std::string& text)
{
    int lines = 0;
    for (const char c : text) {
        // The comparison yields 0 or 1, so this counts line feeds; a last line without one is not
        // counted.
        lines += c == '\n';
    }
    return lines;
}

// GoogleTest builds a new fixture object for each test, so every test using it has its own folder.
class SettingsTest : public ::testing::Test
{
protected:
    // Must stay declared before path: members are initialised in declaration order and path is
    // built from dir.
    TempDir dir;
    std::string path = dir.file("settings.ini");
};

// The values and their lock are the object's own: a caller reads or changes them only through
// the calls that take the lock.
template <typename T> constexpr bool readsPlayerName = requires(T& t)
{
    // Naming a member that does not exist or is not accessible makes the expression invalid.
    // Inside a template that gives false instead of a compile error, which is what lets the
    // assertions below test for absence.
    t.playerName;
};
template <typename T> constexpr bool readsBackendUrl = requires(T& t)
{
    t.backendUrl;
};
template <typename T> constexpr bool takesLock = requires(T& t)
{
    t.mutex.lock();
};
static_assert(!readsPlayerName<Settings> && !readsBackendUrl<Settings> && !takesLock<Settings>);
// A misspelt field name would make the checks false for every type, and the assertion above would
// then pass without proving anything. Requiring true for SettingsValues rules that out for the two
// field checks.
static_assert(readsPlayerName<SettingsValues> && readsBackendUrl<SettingsValues>,
              "the checks see fields that are there");

TEST_F(SettingsTest, ValuesAreReadAndChangedOnlyThroughTheLockedCalls)
{
    Settings settings(path);
    // withValues hands the callback a reference to the stored values and passes its return value
    // on, here 7. Both edits happen within a single call.
    const int result = settings.withValues([](SettingsValues& v) {
        v.smoothScroll = false;
        v.playerName = "Vega";
        return 7;
    });
    EXPECT_EQ(result, 7) << "the change's result comes back";
    SettingsValues copy = settings.values();
    EXPECT_FALSE(copy.smoothScroll);
    EXPECT_EQ(copy.playerName, "Vega");
    copy.playerName = "Other";
    EXPECT_EQ(settings.getPlayerName(), "Vega") << "a copy changes nothing";
    const std::string file = settings.format();
    EXPECT_NE(file.find("SmoothScroll=0\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Name=Vega\n"), std::string::npos) << file;
}

// load() on a missing path reports false, yet leaves a complete default file behind. The return
// value therefore tells whether a file was read, not whether one exists afterwards.
TEST_F(SettingsTest, MissingFileIsCreatedWithTheDefaultLayoutForTheOwnerOnly)
{
    Settings settings(path);
    EXPECT_FALSE(settings.load());
    EXPECT_EQ(readFile(path), kDefaultFile);
    EXPECT_EQ(countLines(kDefaultFile), 28);
    EXPECT_EQ(fileMode(path), 0600u);
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
    EXPECT_EQ(valuesOf(settings), Values{});
}

// Without a path the object uses settings.ini relative to the current directory, outside the
// fixture's folder. The file is removed first, so that the first load finds none, and again at the
// end, so that later runs start clean. The second load returns true because the first one created
// the file.
TEST_F(SettingsTest, DefaultPathIsTheWorkingDirectory)
{
    std::filesystem::remove("settings.ini");
    Settings settings;
    EXPECT_FALSE(settings.load());
    EXPECT_EQ(readFile("settings.ini"), kDefaultFile);
    EXPECT_TRUE(settings.load());
    std::filesystem::remove("settings.ini");
}

struct ParseCase
{
    const char* name;
    std::string text;
    // A row whose text should be ignored leaves this body empty, which demands that every compared
    // field still has its default.
    std::function<void(Values&)> expect; // applied to the defaults
};

// Feeds text straight to parse() through a string stream, so no file is involved. Where the
// expected result equals the default, a row often cannot tell "ignored" from "set to the default";
// that is why rows usually set the opposite of the default, such as Enabled=1 or Music=0.
TEST(SettingsParse, Table)
{
    // With 63 bytes, the two-byte character that follows fills bytes 64 and 65. It crosses the
    // limit of 64 and is dropped, leaving 63. In the " tail" row the cut keeps 64 bytes ending in
    // a blank, which is then trimmed, again leaving 63. Lambdas in the table refer to this string,
    // so it must outlive them.
    const std::string longName(63, 'a');
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\x01B" would be one character, not a control byte and a B. In the out-of-range row
    // ExpiresAt is first set to 5, so that the expected 0 proves the second line overwrote it;
    // 9223372036854775808 is one above the largest 64-bit value.
    const std::vector<ParseCase> cases = {
        {"booleans: 1", "[Debug]\nEnabled=1\n", [](Values& v) { v.debugEnabled = true; }},
        {"booleans: true", "[Debug]\nEnabled=true\n", [](Values& v) { v.debugEnabled = true; }},
        {"booleans: True", "[Debug]\nEnabled=True\n", [](Values& v) { v.debugEnabled = true; }},
        {"booleans: TRUE is false", "[Display]\nFullscreen=TRUE\n", [](Values& v) { v.fullscreen = false; }},
        {"booleans: yes is false", "[Display]\nFullscreen=yes\n", [](Values& v) { v.fullscreen = false; }},
        {"booleans: empty is false", "[Display]\nFullscreen=\n", [](Values& v) { v.fullscreen = false; }},
        {"booleans: 1 between blanks", "[Debug]\n  Enabled = \t1  \t\n", [](Values& v) { v.debugEnabled = true; }},
        {"every boolean key",
         "[Display]\nFullscreen=0\n[Audio]\nMusic=0\nSound=0\n[Gameplay]\nSmoothScroll=0\nUpRotateClockwise=0\n",
         [](Values& v) {
             v.fullscreen = v.musicEnabled = v.soundEnabled = v.smoothScroll = v.upRotateClockwise = false;
         }},
        {"[Audio without bracket keeps the previous section", "[Display]\n[Audio\nFullscreen=0\nMusic=0\n",
         [](Values& v) { v.fullscreen = false; }},
        {"spaces around key and '='", "[Audio]\n   Music   =   0\n", [](Values& v) { v.musicEnabled = false; }},
        {"key in lower case is ignored", "[Audio]\nmusic=0\n", [](Values&) {}},
        {"section with inner spaces is another section", "[ Audio ]\nMusic=0\n", [](Values&) {}},
        {"known key under another section is ignored", "[Audio]\nFullscreen=0\n", [](Values&) {}},
        {"unknown keys and sections are ignored", "[Audio]\nVolume=3\n[Video]\nMusic=0\nnonsense\n", [](Values&) {}},
        {"comments", "[Player]\n;Name=A\n#Name=B\n", [](Values&) {}},
        {"empty name", "[Player]\nName=\n", [](Values& v) { v.playerName = ""; }},
        {"name keeps everything after the first '='", "[Player]\nName=a=b = c\n",
         [](Values& v) { v.playerName = "a=b = c"; }},
        {"name loses the blanks at both ends", "[Player]\nName= \t Blue Comet \t \n",
         [](Values& v) { v.playerName = "Blue Comet"; }},
        {"control characters are removed",
         std::string("[Player]\nName=A\x01"
                     "B\rC\x7F"
                     "D\n"),
         [](Values& v) { v.playerName = "ABCD"; }},
        {"name is cut to 64 bytes on a character boundary",
         "[Player]\nName=" + longName +
             "\xC3\xA9"
             "xyz\n",
         [&](Values& v) { v.playerName = longName; }},
        {"blanks freed by removed control characters go too", std::string("[Player]\nName=\x01 Bob \x0b\n"),
         [](Values& v) { v.playerName = "Bob"; }},
        {"a blank at the cut goes too", "[Player]\nName=" + longName + " tail\n",
         [&](Values& v) { v.playerName = longName; }},
        {"repeated key: the last wins", "[Player]\nName=First\nName=Second\n",
         [](Values& v) { v.playerName = "Second"; }},
        {"CRLF line ends", "[Display]\r\nFullscreen=0\r\n[Player]\r\nName=Bob\r\n[Auth]\r\nExpiresAt=7\r\n",
         [](Values& v) {
             v.fullscreen = false;
             v.playerName = "Bob";
             v.expiresAt = 7;
         }},
        {"auth strings", "[Auth]\nAccessToken=a.b.c\nRefreshToken=r=1\nUserId=u-1\nEmail=x@y.z\n",
         [](Values& v) {
             v.accessToken = "a.b.c";
             v.refreshToken = "r=1";
             v.userId = "u-1";
             v.email = "x@y.z";
         }},
        {"ExpiresAt 12abc", "[Auth]\nExpiresAt=12abc\n", [](Values& v) { v.expiresAt = 12; }},
        {"ExpiresAt +5", "[Auth]\nExpiresAt=+5\n", [](Values& v) { v.expiresAt = 5; }},
        {"ExpiresAt -7", "[Auth]\nExpiresAt=-7\n", [](Values& v) { v.expiresAt = -7; }},
        {"ExpiresAt +-5", "[Auth]\nExpiresAt=+-5\n", [](Values&) {}},
        {"ExpiresAt without digits", "[Auth]\nExpiresAt=abc\n", [](Values&) {}},
        {"ExpiresAt maximum", "[Auth]\nExpiresAt=9223372036854775807\n",
         [](Values& v) { v.expiresAt = std::numeric_limits<std::int64_t>::max(); }},
        {"ExpiresAt minimum", "[Auth]\nExpiresAt=-9223372036854775808\n",
         [](Values& v) { v.expiresAt = std::numeric_limits<std::int64_t>::min(); }},
        {"ExpiresAt out of range gives 0 and reading goes on",
         "[Auth]\nExpiresAt=5\nExpiresAt=9223372036854775808\n[Debug]\nEnabled=1\n",
         [](Values& v) { v.debugEnabled = true; }},
        {"no line feed at the end", "[Debug]\nEnabled=1", [](Values& v) { v.debugEnabled = true; }},
        {"keys before any section are ignored", "Fullscreen=0\nName=X\n", [](Values&) {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row starts from the defaults, so nothing read in one row reaches
        // the next.
        Settings settings("unused.ini");
        std::istringstream in(c.text);
        settings.parse(in);
        Values expected;
        c.expect(expected);
        EXPECT_EQ(valuesOf(settings), expected);
    }
}

TEST_F(SettingsTest, NonDefaultValuesSurviveSaveAndLoad)
{
    writeFile(path, "old");
    // Gives the existing file wider permissions than the expected 0600, so the mode check after
    // save() proves that they are narrowed on overwrite and not just on creation.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    Settings written(path);
    // Together with the setters below, this moves every field of Values away from its default. A
    // key missing from the writer or the reader would come back as the default and fail the
    // comparison.
    written.withValues([&](SettingsValues& values) {
        values.fullscreen = false;
        values.musicEnabled = false;
        values.soundEnabled = false;
        values.debugEnabled = true;
        values.smoothScroll = false;
        values.upRotateClockwise = false;
        // Negative and too large for 32 bits, so a lost sign or a narrower integer on the way
        // would show.
        values.expiresAt = -1234567890123;
    });
    // The name contains " = " itself; it survives because a line is split at its first '=' and the
    // rest is the value.
    written.setPlayerName("Blue Comet = 1");
    written.setAccessToken("eyJ.access");
    written.setRefreshToken("refresh");
    written.setUserId("0b7c-id");
    written.setEmail("pilot@example.org");
    ASSERT_TRUE(written.save());
    EXPECT_EQ(fileMode(path), 0600u) << "an existing file loses its wider permissions";

    Settings read(path);
    EXPECT_TRUE(read.load());
    EXPECT_EQ(valuesOf(read), valuesOf(written));
    EXPECT_EQ(readFile(path), written.format());
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.ini"});
}

// One way of storing a string with line breaks, through a setter or directly in the field, and the
// values expected both in memory and after a reload.
struct InjectionCase
{
    const char* name;
    std::function<void(Settings&)> store;
    std::function<void(Values&)> expect;
};

// A value with a line break must not become a key of its own.
TEST_F(SettingsTest, LineBreaksInStoredStringsAddNoKey)
{
    // The expected strings show the rule: line breaks are removed and the text on both sides is
    // joined, so "r\r\nExpiresAt=99" becomes "rExpiresAt=99" and stays part of the token.
    const std::vector<InjectionCase> cases = {
        {"token through the setter", [](Settings& s) { s.setAccessToken("tok\n[Display]\nFullscreen=0"); },
         [](Values& v) { v.accessToken = "tok[Display]Fullscreen=0"; }},
        {"refresh token with CR LF", [](Settings& s) { s.setRefreshToken("r\r\nExpiresAt=99"); },
         [](Values& v) { v.refreshToken = "rExpiresAt=99"; }},
        {"user id", [](Settings& s) { s.setUserId("u\n[Debug]\nEnabled=1"); },
         [](Values& v) { v.userId = "u[Debug]Enabled=1"; }},
        {"e-mail", [](Settings& s) { s.setEmail("e@x\nAccessToken=stolen"); },
         [](Values& v) { v.email = "e@xAccessToken=stolen"; }},
        {"name written straight into the field",
         [](Settings& s) { s.withValues([](SettingsValues& v) { v.playerName = "Bob\n[Audio]\nMusic=0"; }); },
         [](Values& v) { v.playerName = "Bob[Audio]Music=0"; }},
        {"token written straight into the field",
         [](Settings& s) { s.withValues([](SettingsValues& v) { v.accessToken = "a\nRefreshToken=b"; }); },
         [](Values& v) { v.accessToken = "aRefreshToken=b"; }},
    };
    for (const InjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's file, so each row's result comes from its own save. Removing
        // a file that is not there, as in the first row, is no error.
        std::filesystem::remove(path);
        Settings written(path);
        c.store(written);
        ASSERT_TRUE(written.save());
        const std::string text = readFile(path);
        // 28 is the line count of the default layout. A break that reached the file would raise
        // it, even if the extra line were one the reader ignores.
        EXPECT_EQ(countLines(text), 28);

        Settings read(path);
        EXPECT_TRUE(read.load());
        Values expected;
        c.expect(expected);
        EXPECT_EQ(valuesOf(read), expected);
        // For the rows that write the field directly no setter has run, so this requires save() to
        // clean the values held in memory as well as the text it writes.
        EXPECT_EQ(valuesOf(written), expected) << "memory holds what the file holds";
    }
}

// The last check finds no file at the path, which shows that changing values leaves the disk alone
// until save() is called.
TEST_F(SettingsTest, SettersCleanNamesAndNeverSave)
{
    Settings settings(path);
    settings.setPlayerName(std::string(70, 'x'));
    EXPECT_EQ(settings.getPlayerName(), std::string(64, 'x'));
    // A two-byte character straddling byte 64 is dropped whole.
    settings.setPlayerName(std::string(63, 'x') + "\xC3\xA9");
    EXPECT_EQ(settings.getPlayerName(), std::string(63, 'x'));
    settings.setPlayerName("Tab\tName");
    EXPECT_EQ(settings.getPlayerName(), "TabName");
    settings.setFullscreen(false);
    settings.setMusicEnabled(false);
    settings.setSoundEnabled(false);
    EXPECT_FALSE(settings.isDebugEnabled());
    const Values v = valuesOf(settings);
    EXPECT_FALSE(v.fullscreen || v.musicEnabled || v.soundEnabled);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Covers a missing parent folder, which save() does not create, and a target that is itself a
// folder. In both cases save() reports false and does not throw.
TEST_F(SettingsTest, FailedSaveKeepsValuesAndTheOldFile)
{
    // A folder that does not exist.
    Settings nowhere(dir.file("missing/settings.ini"));
    nowhere.setPlayerName("Kept");
    EXPECT_FALSE(nowhere.save());
    EXPECT_EQ(nowhere.getPlayerName(), "Kept");

    // A target that cannot be replaced: a folder in its place. Its contents stay untouched.
    std::filesystem::create_directory(path);
    writeFile(dir.file("settings.ini/inner"), "keep");
    Settings blocked(path);
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(readFile(dir.file("settings.ini/inner")), "keep");
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
}

// load() returns false here just as for a missing file, but must not write defaults: the path is
// occupied, and the user's settings may be behind it. Values set before the failed load stay as
// they were.
TEST_F(SettingsTest, FileThatCannotBeOpenedIsNotReplacedWithDefaults)
{
    // A link to itself exists but can never be opened (this also holds when running as root).
    std::filesystem::create_symlink("settings.ini", path);
    Settings settings(path);
    settings.setPlayerName("Mine");
    EXPECT_FALSE(settings.load());
    // Looks at the link itself without following it. A save over this path would have left a
    // regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), "settings.ini");
    EXPECT_EQ(settings.getPlayerName(), "Mine");
}

// The caps apply on three routes: reading a file, calling a setter, and saving fields that were
// written directly. Tokens over the cap become empty, while the e-mail and user id are shortened.
TEST_F(SettingsTest, AccountValuesAreCappedLikeTheName)
{
    // One byte over the cap and exactly at the cap, to pin the boundary: the first is dropped, the
    // second is kept whole.
    const std::string longToken(kMaxTokenBytes + 1, 't');
    const std::string fittingToken(kMaxTokenBytes, 'f');
    // The 'e' run stops one byte short of the cap, so the two-byte character would end one byte
    // past it. The cut goes back to before that character, and the "@x" after it is lost too.
    const std::string longEmail = std::string(kMaxEmailBytes - 1, 'e') + "\xC3\xA9@x";
    writeFile(path, "[Auth]\nAccessToken=" + longToken + "\nRefreshToken=" + fittingToken + "\nEmail=" + longEmail +
                        "\nUserId=" + std::string(10000, 'u') + "\n");
    Settings settings(path);
    ASSERT_TRUE(settings.load());
    Values v = valuesOf(settings);
    EXPECT_EQ(v.accessToken, "") << "a cut token is worthless: it is dropped";
    EXPECT_EQ(v.refreshToken, fittingToken);
    EXPECT_EQ(v.email, std::string(kMaxEmailBytes - 1, 'e')) << "cut before the character that straddles the cap";
    EXPECT_EQ(v.userId.size(), kMaxUserIdBytes);

    settings.setAccessToken(longToken);
    settings.setRefreshToken(longToken);
    settings.setEmail(std::string(100000, 'm'));
    settings.setUserId(std::string(100000, 'i'));
    v = valuesOf(settings);
    EXPECT_EQ(v.accessToken, "");
    EXPECT_EQ(v.refreshToken, "");
    EXPECT_EQ(v.email.size(), kMaxEmailBytes);
    EXPECT_EQ(v.userId.size(), kMaxUserIdBytes);

    // Fields written directly by a screen are capped on the way to the file.
    settings.withValues([&](SettingsValues& values) { values.email = std::string(100000, 'd'); });
    ASSERT_TRUE(settings.save());
    // Both tokens are empty by now, so the file is the fixed layout plus the capped e-mail and
    // user id. The 100000-byte e-mail alone would exceed this limit if it were written uncapped.
    EXPECT_LT(readFile(path).size(), 2000u);
}

// Three threads make 120 saves to one path through one object. Each thread's last change comes
// before its last save, so whichever save finishes last must have written the final state; the
// file then equals format(). Saves that overtook each other could leave older text behind.
TEST_F(SettingsTest, ConcurrentSavesNeverMixTheirFiles)
{
    Settings settings(path);
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // The thread number is copied because the loop variable changes and ends while threads
        // still run; settings is shared by reference on purpose.
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < kRounds; ++i) {
                settings.setAccessToken("token-" + std::to_string(t) + "-" + std::to_string(i));
                // Thread 2 in round 39 stores 2039, so the number identifies its writer. The token
                // is set in a separate call, so another thread may step in between, and the two
                // may come from different threads.
                settings.withValues([&](SettingsValues& values) { values.expiresAt = t * 1000 + i; });
                settings.save();
                settings.getPlayerName();
            }
        });
    }
    // All threads must be joined before the file is compared, and before the vector is destroyed,
    // since destroying a joinable std::thread ends the program.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(readFile(path), settings.format());
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.ini"});
}

// The first save has no backend values and must match the default file byte for byte. The second
// appends the section after a blank line. The break inside the key is removed, so "[Debug]" stays
// part of the ApiKey value and does not open a section.
TEST_F(SettingsTest, BackendSectionIsWrittenOnlyWhenSetAndReadsBack)
{
    Settings settings(path);
    settings.save();
    EXPECT_EQ(readFile(path), kDefaultFile) << "no backend: the layout stays the same";
    settings.withValues([&](SettingsValues& values) {
        values.backendUrl = "https://example.test/";
        values.backendApiKey = "key\n[Debug]";
        values.signInPage = "https://example.test/complete";
    });
    settings.save();
    EXPECT_EQ(readFile(path), kDefaultFile + "\n[Backend]\nUrl=https://example.test/\nApiKey=key[Debug]\n"
                                             "SignInPage=https://example.test/complete\n");
    Settings reread(path);
    EXPECT_TRUE(reread.load());
    const SettingsValues stored = reread.values();
    EXPECT_EQ(stored.backendUrl, "https://example.test/");
    EXPECT_EQ(stored.backendApiKey, "key[Debug]");
    EXPECT_EQ(stored.signInPage, "https://example.test/complete");
}

TEST(SettingsInstance, IsOneObjectForEveryThread)
{
    Settings* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) {
        // slot refers to the array element, so each thread writes its own entry and no lock is
        // needed. The joins below make those writes visible before they are read.
        threads.emplace_back([&slot] { slot = &Settings::instance(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (Settings* s : seen) {
        // An entry that no thread had filled would still be null and fail here too.
        EXPECT_EQ(s, &Settings::instance());
    }
}

} // namespace
