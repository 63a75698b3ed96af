/*
 * Drives a real AuthSession against the local backend and compares the account it holds with the
 * one in settings.ini after refreshes, sign-ins and sign-outs. The fixture points the settings at
 * the backend, records opened addresses instead of starting a browser, and fixes the clock; the
 * tests then script the backend's answers and act on the session. Work the session does in the
 * background must be waited for, with joinThreads, waitUntil or waitListenerEnd, before its
 * outcome is read. Loops over cases share one session and one file, so each round first resets the
 * backend's recorded requests and scripts.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LocalBackend.h"
#include "SignInClient.h"
#include "data/Settings.h"
#include "online/AuthSession.h"

namespace {

using LocalBackend::json;
using namespace std::chrono_literals;
using Account = AuthSession::Account;

// The session's clock stands still in these tests, so expiry edges do not move while they run.
constexpr std::int64_t kNow = 1'900'000'000;

// Given to the session as its clock and also used to compute expected values, so expiry times can
// be compared exactly, without a tolerance.
std::int64_t now()
{
    return kNow;
}

std::string describe(const Account& a)
{
    return "{access='" + a.accessToken + "' refresh='" + a.refreshToken + "' id='" + a.userId + "' email='" + a.email +
           "' expires=" + std::to_string(a.expiresAt) + "}";
}

// Exact equality over all five fields. A field added to the account has to be added here too, or a
// difference in it goes unnoticed.
bool sameAccount(const Account& a, const Account& b)
{
    return a.accessToken == b.accessToken && a.refreshToken == b.refreshToken && a.userId == b.userId &&
           a.email == b.email && a.expiresAt == b.expiresAt;
}

class AuthSessionBackend : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        // The session needs the backend's address and key, so they are set and saved before it is
        // constructed.
        settings.withValues([&](SettingsValues& values) {
            values.backendUrl = config.baseUrl;
            values.backendApiKey = config.apiKey;
        });
        settings.save();
        session = std::make_unique<AuthSession>(settings);
        session->setUrlOpener([this](const std::string& url) { opened.push_back(url); });
        // Set before a test loads an account or signs in, so that no expiry is ever computed from
        // the real time.
        session->setClock(now);
    }
    // The opener writes to `opened`, which is declared after the session and so destroyed before
    // it. Joining here ends the session's threads while the fixture is still whole.
    void TearDown() override { session->joinThreads(); }

    // Stores an account in the settings file and loads it into the session.
    void storeAccount(const Account& a)
    {
        // Callers follow this with loadFromSettings, which is the step that brings the account
        // into the session.
        settings.withValues([&](SettingsValues& values) {
            values.accessToken = a.accessToken;
            values.refreshToken = a.refreshToken;
            values.userId = a.userId;
            values.email = a.email;
            values.expiresAt = a.expiresAt;
        });
        // Without the save, accountInFile would still see the account of the previous case
        // whenever the session itself writes nothing.
        settings.save();
    }

    // The account as "settings.ini" holds it now.
    static Account accountInFile()
    {
        // A second Settings object read from disk shows what was really saved, not what the
        // fixture's object holds in memory.
        Settings reread("settings.ini");
        reread.load();
        const SettingsValues s = reread.values();
        return Account{s.accessToken, s.refreshToken, s.userId, s.email, s.expiresAt};
    }

    static int tokenRequests()
    {
        int count = 0;
        for (const json& r : LocalBackend::requests()) {
            // The comparison adds 0 or 1. Only requests since the last reset are in the list, so a
            // case does not count those of the one before.
            count += r["target"] == "/auth/v1/token";
        }
        return count;
    }

    // Begins a sign-in and takes the port and nonce from the address the session opened. The list
    // is cleared first, so exactly one entry proves that this call opened one address. EXPECT_EQ
    // does not stop the function, hence the guard against calling back() on an empty list; callers
    // check the port before going on.
    SignInAddress startSignIn()
    {
        opened.clear();
        session->startSignIn("google");
        EXPECT_EQ(opened.size(), 1u);
        return opened.empty() ? SignInAddress{} : SignInAddress::fromOpenedUrl(opened.back());
    }

    // Polls `done` for up to five seconds.
    static bool waitUntil(const std::function<bool()>& done)
    {
        // Measured with the real steady clock: now() never advances, so a deadline based on it
        // would never pass.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // Waits at most 100 times 20 ms, about two seconds, and reports nothing. A test that depends
    // on the listener having ended must check listenerRunning afterwards.
    void waitListenerEnd()
    {
        for (int i = 0; i < 100 && session->listenerRunning(); ++i) {
            std::this_thread::sleep_for(20ms);
        }
    }

    // Declared before the session that is built from it, so it is destroyed after the session.
    Settings settings{"settings.ini"};
    std::unique_ptr<AuthSession> session;
    std::vector<std::string> opened;
};

TEST_F(AuthSessionBackend, StartUpRefreshesOnlyWhenTheTokenIsAboutToExpire)
{
    struct Case
    {
        const char* name;
        bool withRefreshToken;
        std::int64_t expiresIn; // from now; 0 stores no expiry
        bool refreshes;
    };
    // The edge lies at 60 seconds: with 59 left the token is refreshed, with 60 it is kept. A
    // missing expiry counts as due, but without a refresh token no request is made.
    const Case cases[] = {
        {"no expiry stored", true, 0, true}, {"59 s ahead", true, 59, true},        {"in the past", true, -600, true},
        {"60 s ahead", true, 60, false},     {"no refresh token", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalBackend::reset();
        // The tokens come from the backend itself, so it recognises the refresh token when the
        // session sends it.
        const json s = LocalBackend::session({{"email", "start@x.test"}});
        // Zero is passed on as it is, not as "now"; 59 becomes 1'900'000'059.
        const std::int64_t expiry = c.expiresIn == 0 ? 0 : now() + c.expiresIn;
        const Account stored{s["access_token"], c.withRefreshToken ? s["refresh_token"].get<std::string>() : "",
                             s["user"]["id"], "start@x.test", expiry};
        storeAccount(stored);
        session->loadFromSettings();
        // loadFromSettings refreshes in the background. Counting requests or reading the account
        // before the join would race with it.
        session->joinThreads();
        EXPECT_EQ(tokenRequests(), c.refreshes ? 1 : 0);
        const Account after = session->account();
        if (c.refreshes) {
            EXPECT_NE(after.accessToken, stored.accessToken);
            EXPECT_NE(after.refreshToken, stored.refreshToken) << "the backend rotates refresh tokens";
            EXPECT_EQ(after.expiresAt, now() + 3600);
            EXPECT_EQ(after.email, "start@x.test");
        } else {
            EXPECT_TRUE(sameAccount(after, stored)) << describe(after);
        }
        EXPECT_TRUE(sameAccount(accountInFile(), after)) << describe(accountInFile());
    }
}

TEST_F(AuthSessionBackend, RefreshAnswersAreTakenOnlyWhenUsable)
{
    // The expiry is far beyond the 60 second edge, so loadFromSettings starts no refresh of its
    // own and the single request checked below is the one made by refreshTokens.
    const Account before{"old.access", "old-refresh", "u0", "e0@x.test", now() + 10000};
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        bool ok;
        Account after; // expiresAt: -1 = now + 3600
    };
    // An answer is taken as a whole or not at all. In a usable one, a missing refresh token keeps
    // the old one, missing user data empties the id and email, and an absent, zero or negative
    // lifetime is stored as 0, so -30 does not become a time in the past. A refused one leaves
    // every field as it was. The line break matters because the settings file holds one key per
    // line: the text after it would be read as an Email entry.
    const Case cases[] = {
        {"no refresh_token keeps the old one",
         200,
         R"({"access_token":"new.a","expires_in":3600,"user":{"id":"u1","email":"e1@x.test"}})",
         true,
         {"new.a", "old-refresh", "u1", "e1@x.test", -1}},
        {"expires_in absent",
         200,
         R"({"access_token":"new.a","refresh_token":"r2","user":{"id":"u1"}})",
         true,
         {"new.a", "r2", "u1", "", 0}},
        {"expires_in 0",
         200,
         R"({"access_token":"new.a","refresh_token":"r2","expires_in":0})",
         true,
         {"new.a", "r2", "", "", 0}},
        {"expires_in negative",
         200,
         R"({"access_token":"new.a","expires_in":-30})",
         true,
         {"new.a", "old-refresh", "", "", 0}},
        {"user not an object",
         200,
         R"({"access_token":"new.a","expires_in":3600,"user":"u9"})",
         true,
         {"new.a", "old-refresh", "", "", -1}},
        {"error object", 400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})", false,
         before},
        {"HTML error page", 502, "<html><body>Bad gateway</body></html>", false, before},
        {"access token of the wrong type", 200, R"({"access_token":5})", false, before},
        {"expires_in as text", 200, R"({"access_token":"new.a","expires_in":"3600"})", false, before},
        {"access token with a line break", 200, R"({"access_token":"a\nEmail=evil"})", false, before},
        {"refresh token with a space", 200, R"({"access_token":"new.a","refresh_token":"r 2"})", false, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalBackend::reset();
        LocalBackend::setMode({{"route", "token"}, {"mode", "raw"}, {"status", c.status}, {"body", c.body}});
        storeAccount(before);
        session->loadFromSettings();
        // Unlike the refresh at start-up, this call returns the outcome itself, so the account can
        // be read without a join.
        EXPECT_EQ(session->refreshTokens(), c.ok);
        Account expected = c.after;
        Account got = session->account();
        // Resolves the marker from the table to 1'900'003'600. Refused cases expect `before`,
        // whose expiry is a real time and stays untouched.
        if (expected.expiresAt == -1) {
            expected.expiresAt = now() + 3600;
        }
        EXPECT_TRUE(sameAccount(got, expected)) << describe(got);
        EXPECT_TRUE(sameAccount(accountInFile(), expected)) << describe(accountInFile());
        const json sent = LocalBackend::requests();
        // One request also for the 400 and 502 answers: a failed refresh is not repeated. The
        // check is fatal because the first element is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "POST");
        EXPECT_EQ(sent[0]["body"], "grant_type=refresh_token&refresh_token=old-refresh");
        const auto headers = LocalBackend::headerLines(sent[0]);
        EXPECT_NE(std::find(headers.begin(), headers.end(), "Content-Type: application/x-www-form-urlencoded"),
                  headers.end());
    }
}

TEST_F(AuthSessionBackend, RefreshFinishingAfterASignOutOrANewSignInIsDropped)
{
    for (const bool signInAgain : {false, true}) {
        SCOPED_TRACE(signInAgain ? "new sign-in" : "sign-out");
        LocalBackend::reset();
        const json first = LocalBackend::session();
        // The expiry of 0 makes loadFromSettings start a refresh at once.
        storeAccount({first["access_token"], first["refresh_token"], first["user"]["id"], "", 0});
        LocalBackend::setMode({{"route", "token"}, {"mode", "slow"}, {"delay", 1.0}});
        session->loadFromSettings();
        // The refresh has reached the backend, which holds its answer back for a second.
        ASSERT_TRUE(waitUntil([] { return tokenRequests() == 1; }));
        // This and the sign-in or sign-out have to fit into the second for which the refresh is
        // held back; otherwise the refresh would end first and nothing would overlap.
        const json second = LocalBackend::session({{"email", "second@x.test"}});
        if (signInAgain) {
            ASSERT_TRUE(session->signInWithToken(second["access_token"], second["refresh_token"]));
        } else {
            session->signOut();
        }
        // Lets the late answer arrive. Without the join the checks could pass simply because it
        // had not come yet.
        session->joinThreads();
        EXPECT_EQ(tokenRequests(), 1);
        const Account after = session->account();
        if (signInAgain) {
            EXPECT_EQ(after.accessToken, second["access_token"]);
            EXPECT_EQ(after.email, "second@x.test");
        } else {
            EXPECT_EQ(after.accessToken, "");
            EXPECT_EQ(after.refreshToken, "");
        }
        EXPECT_TRUE(sameAccount(accountInFile(), after)) << describe(accountInFile());
    }
}

TEST_F(AuthSessionBackend, BrowserSignInStoresTheAccountAfterTheLookup)
{
    const SignInAddress address = startSignIn();
    ASSERT_GT(address.port, 0);
    EXPECT_EQ(address.nonce.size(), 32u) << "128 bits in hex";
    // The redirect address is percent-encoded as one parameter value, so that its own "?nonce=" is
    // not taken for part of the authorize query.
    EXPECT_EQ(opened.back(), config.baseUrl +
                                 "/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A" +
                                 std::to_string(address.port) + "%2Fcallback%3Fnonce%3D" + address.nonce);
    EXPECT_EQ(address.redirect,
              "http://127.0.0.1:" + std::to_string(address.port) + "/callback?nonce=" + address.nonce);

    const std::string page =
        address.send("GET /callback?nonce=" + address.nonce + " HTTP/1.1\r\nHost: " + address.host() + "\r\n\r\n");
    EXPECT_EQ(page.substr(0, 15), "HTTP/1.1 200 OK");

    // The form posted below carries neither id nor email, so finding these two values in the
    // account proves that they came from the lookup.
    const json s = LocalBackend::session({{"id", "0b5e8d1c-3f7a-4e2b-9c6d-1a2b3c4d5e6f"}, {"email", "web@x.test"}});
    const std::string reply =
        address.postToken("access_token=" + s["access_token"].get<std::string>() + "&expires_in=3600&refresh_token=" +
                          s["refresh_token"].get<std::string>() + "&token_type=bearer&nonce=" + address.nonce);
    EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nOK");
    // The expiry is 0 although the form says expires_in=3600: that field of the form is not taken
    // over.
    const Account expected{s["access_token"], s["refresh_token"], "0b5e8d1c-3f7a-4e2b-9c6d-1a2b3c4d5e6f", "web@x.test",
                           0};
    // Read directly after the reply, with no wait: the account must be set and saved before the
    // listener answers OK.
    EXPECT_TRUE(sameAccount(session->account(), expected)) << describe(session->account());
    EXPECT_TRUE(sameAccount(accountInFile(), expected)) << describe(accountInFile());
    waitListenerEnd();
    EXPECT_FALSE(session->listenerRunning());
    EXPECT_EQ(address.send("GET / HTTP/1.1\r\n\r\n"), "refused");
}

TEST_F(AuthSessionBackend, TokensAreNotStoredUnlessTheLookupKnowsTheUser)
{
    struct Case
    {
        const char* name;
        json mode; // on the user lookup
        std::string form;
        std::string reply;
    };
    // A failed lookup gives 401, an absent or malformed token 400. In the error case the body does
    // contain an id, so the status has to be checked as well. In the last case %0A and %3D decode
    // to a line feed and an equals sign, which would form a settings line of their own.
    const Case cases[] = {
        {"token the backend refuses", json::object(), "access_token=forged.token.sig&refresh_token=r",
         "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\n\r\nSign-in failed"},
        {"lookup without an id",
         {{"mode", "raw"}, {"body", R"({"email":"x@y.test"})"}},
         "access_token=a.b.c",
         "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\n\r\nSign-in failed"},
        {"lookup failing with an id in an error",
         {{"mode", "raw"}, {"status", 500}, {"body", R"({"id":"x"})"}},
         "access_token=a.b.c",
         "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\n\r\nSign-in failed"},
        {"lookup too slow",
         {{"mode", "slow"}, {"delay", 5}},
         "access_token=a.b.c",
         "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\n\r\nSign-in failed"},
        {"no access token", json::object(), "refresh_token=r",
         "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\n\r\nMissing token"},
        {"token outside the JWT characters", json::object(), "access_token=a%0AEmail%3Dx",
         "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\n\r\nInvalid token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalBackend::reset();
        // With an empty mode nothing is scripted and the backend judges the token itself.
        if (!c.mode.empty()) {
            json mode = c.mode;
            mode["route"] = "user";
            LocalBackend::setMode(mode);
        }
        const SignInAddress address = startSignIn();
        ASSERT_GT(address.port, 0);
        EXPECT_EQ(address.postToken(c.form + "&nonce=" + address.nonce), c.reply);
        EXPECT_FALSE(session->isSignedIn());
        EXPECT_EQ(accountInFile().accessToken, "");
        // Gives the listener time to end before the next case starts its own.
        waitListenerEnd();
    }
}

TEST_F(AuthSessionBackend, TypedTokenIsCheckedWithALookup)
{
    session->startTokenSignIn("typed.but.forged");
    session->joinThreads();
    EXPECT_FALSE(session->isSignedIn());

    const json s = LocalBackend::session({{"email", "typed@x.test"}});
    session->startTokenSignIn(s["access_token"]);
    // The second round also shows that the session can start new work after its threads were
    // joined.
    session->joinThreads();
    const Account after = session->account();
    EXPECT_EQ(after.accessToken, s["access_token"]);
    EXPECT_EQ(after.refreshToken, "");
    EXPECT_EQ(after.email, "typed@x.test");
    EXPECT_TRUE(sameAccount(accountInFile(), after));
}

TEST_F(AuthSessionBackend, OneListenerAtATimeAndShutDownStopsIt)
{
    const SignInAddress first = startSignIn();
    const SignInAddress second = startSignIn();
    ASSERT_GT(second.port, 0);
    EXPECT_NE(first.nonce, second.nonce);
    // Starting the second sign-in has closed the first listener, so its address no longer answers.
    EXPECT_EQ(first.send("GET / HTTP/1.1\r\nHost: " + first.host() + "\r\n\r\n"), "refused");
    EXPECT_EQ(second.send("GET / HTTP/1.1\r\nHost: " + second.host() + "\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
    const auto start = std::chrono::steady_clock::now();
    // The second listener has served its page but received no token, so it is still waiting here.
    // The join must stop it instead of sitting out that wait.
    session->joinThreads();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(session->listenerRunning());
}

TEST_F(AuthSessionBackend, SignOutEmptiesTheAccountAndKeepsTheExpiry)
{
    // 4242 is long past for the fixed clock, so loading also starts a refresh. The sign-out has to
    // hold whether that refresh ends before or after it.
    storeAccount({"a.b.c", "r", "u", "e@x.test", 4242});
    session->loadFromSettings();
    session->signOut();
    // Only the four text fields are emptied. The file is read without a join, so signOut must have
    // saved it before returning.
    EXPECT_TRUE(sameAccount(accountInFile(), Account{"", "", "", "", 4242}));
    EXPECT_FALSE(session->isSignedIn());
}

} // namespace
