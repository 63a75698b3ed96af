/*
 * Checks how AuthSession reads sign-in data and keeps an account, without any network. Its static
 * helpers for form decoding, token text and refresh timing are tested on tables of values. The
 * fixture tests then give a session a Settings file of their own, to follow an account from the
 * stored values into the session and out again at sign-out, and to see that sign-in and refresh do
 * nothing without a backend.
 */
#include "online/AuthSession.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "data/Settings.h"
#include "data/TextSanitize.h"

namespace {

// The account's fields and their lock are the session's own: a caller can reach them only through
// the calls that take the lock.
template <typename T> constexpr bool readsAccessToken = requires(T& t)
{
    // Because t depends on T, a missing or inaccessible member makes the constant false instead of
    // stopping the build.
    t.accessToken;
};
template <typename T> constexpr bool readsExpiry = requires(T& t)
{
    t.expiresAt;
};
template <typename T> constexpr bool takesLock = requires(T& t)
{
    t.mutex.lock();
};
static_assert(!readsAccessToken<AuthSession> && !readsExpiry<AuthSession> && !takesLock<AuthSession>);
static_assert(readsAccessToken<AuthSession::Account> && readsExpiry<AuthSession::Account>,
              "the checks see fields that are there");

TEST(AuthSessionForm, UrlDecode)
{
    struct Case
    {
        std::string text;
        std::string decoded;
    };
    // In "%%41" the first percent sign has no hex digit after it and stays, and then %41 becomes
    // A. An escape cut off by the end of the text, like "%4", stays as written.
    const Case cases[] = {
        {"a%20b+c", "a b c"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%4G", std::string(1, '\x04')},
        {"%41%42", "AB"},
        {"%zz", "%zz"},
        {"%%41", "%A"},
        {"%-1", "\xff"},
        {"", ""},
        {"%0a", "\n"},
        {"++", "  "},
        {"%C3%A9", "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AuthSession::urlDecode(c.text), c.decoded);
    }
}

TEST(AuthSessionForm, ParseFormParams)
{
    using Fields = std::map<std::string, std::string>;
    struct Case
    {
        std::string text;
        Fields fields;
    };
    // A key runs up to the next equals sign, even across an ampersand, which is why "a&b=1" gives
    // the key "a&b". Text with no equals sign yields nothing, and the last value of a repeated key
    // wins.
    const Case cases[] = {
        {"access_token=a.b&refresh_token=r&expires_in=3600",
         Fields{{"access_token", "a.b"}, {"refresh_token", "r"}, {"expires_in", "3600"}}},
        {"a&b=1", Fields{{"a&b", "1"}}},
        {"k=1&k=2", Fields{{"k", "2"}}},
        {"k=a+b%21", Fields{{"k", "a b!"}}},
        {"k=", Fields{{"k", ""}}},
        {"novalue", Fields{}},
        {"k=1&", Fields{{"k", "1"}}},
        {"=v", Fields{{"", "v"}}},
        {"", Fields{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AuthSession::parseFormParams(c.text), c.fields);
    }
}

TEST(AuthSessionRefresh, DueWhenAStoredTokenIsAboutToExpire)
{
    const std::int64_t now = 1'700'000'000;
    struct Case
    {
        const char* name;
        std::string refresh;
        std::int64_t expiresAt;
        bool due;
    };
    // The margin is 60 seconds and exclusive: 59 s ahead is due, 60 s is not. Without a refresh
    // token nothing is ever due. With the most negative expiry, subtracting now would overflow, so
    // the comparison must not do that.
    const Case cases[] = {
        {"no expiry stored", "r", 0, true},
        {"59 s ahead", "r", now + 59, true},
        {"in the past", "r", now - 1000, true},
        {"60 s ahead", "r", now + 60, false},
        {"an hour ahead", "r", now + 3600, false},
        {"no refresh token", "", 0, false},
        {"no refresh token, expired", "", now - 5, false},
        {"most negative expiry", "r", std::numeric_limits<std::int64_t>::min(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuthSession::refreshDue(c.refresh, c.expiresAt, now), c.due);
    }
}

TEST(AuthSessionTokens, OnlyJwtCharactersAreTokens)
{
    EXPECT_TRUE(AuthSession::isTokenText("eyJhbGciOi.eyJzdWIi.sig-_0"));
    EXPECT_FALSE(AuthSession::isTokenText(""));
    EXPECT_FALSE(AuthSession::isTokenText("a b"));
    EXPECT_FALSE(AuthSession::isTokenText("a\nEmail=x"));
    EXPECT_FALSE(AuthSession::isTokenText("a=b"));
    // Every character is allowed here, so only the length, one over the limit, can refuse it.
    EXPECT_FALSE(AuthSession::isTokenText(std::string(kMaxTokenBytes + 1, 'a')));
}

class AuthSessionOffline : public ::testing::Test
{
protected:
    Settings settings{"auth-settings.ini"};
    // Deletes the file so that the next test does not load this one's account.
    void TearDown() override { std::remove("auth-settings.ini"); }
};

TEST_F(AuthSessionOffline, LoadCopiesTheStoredAccountAndSignOutKeepsTheExpiry)
{
    settings.withValues([&](SettingsValues& values) {
        values.accessToken = "acc";
        // With no refresh token stored, the access token alone must make the session count as
        // signed in.
        values.refreshToken = "";
        values.userId = "u1";
        values.email = "a@b.c";
        values.expiresAt = 1234;
    });
    AuthSession session(settings);
    session.loadFromSettings();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(session.account().email, "a@b.c");
    session.signOut();
    EXPECT_FALSE(session.isSignedIn());
    const AuthSession::Account account = session.account();
    EXPECT_EQ(account.userId, "");
    EXPECT_EQ(account.expiresAt, 1234);
    // Sign-out must reach the stored settings too, or the next load would bring the account back.
    const SettingsValues stored = settings.values();
    EXPECT_EQ(stored.accessToken, "");
    EXPECT_EQ(stored.email, "");
    EXPECT_EQ(stored.expiresAt, 1234);
}

TEST_F(AuthSessionOffline, SignInWithoutABackendOpensNothing)
{
    AuthSession session(settings);
    int opened = 0;
    // Counts calls in place of opening a browser.
    session.setUrlOpener([&opened](const std::string&) { ++opened; });
    session.startSignIn("google");
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(session.listenerRunning());
    EXPECT_FALSE(session.signInWithToken("abc", ""));
    EXPECT_FALSE(session.refreshTokens());
}

} // namespace
