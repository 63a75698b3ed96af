#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "LocalBackend.h"
#include "SignInClient.h"
#include "data/Settings.h"
#include "online/AuthSession.h"

// The whole browser sign-in in a real browser: headless Chromium opens the sign-in address, the
// backend's authorize endpoint sends it to the loopback callback with the tokens in the fragment,
// the served page's script posts them, and the listener checks and stores them.
namespace {

using LocalBackend::json;

std::string chromiumPath()
{
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    return {};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the page's scripts (with a bounded budget) and returns the document it ends with.
std::string browse(const std::string& url)
{
    const std::string profile = std::filesystem::absolute("chrome-profile").string();
    std::string command = "timeout 60 " + chromiumPath() + " --headless=new --disable-gpu --no-first-run " +
                          "--no-default-browser-check --disable-dev-shm-usage --user-data-dir='" + profile + "' ";
    if (::geteuid() == 0) {
        command += "--no-sandbox "; // Chromium's sandbox refuses to run as root
    }
    command += "--virtual-time-budget=5000 --dump-dom '" + url + "' > dom.html 2> chrome.log";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile("chrome.log");
    return readFile("dom.html");
}

class BrowserSignIn : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        if (chromiumPath().empty()) {
            GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
        }
        settings.withValues([&](SettingsValues& values) {
            values.backendUrl = config.baseUrl;
            values.backendApiKey = config.apiKey;
        });
        session = std::make_unique<AuthSession>(settings);
        session->setUrlOpener([this](const std::string& url) { opened = url; });
    }
    void TearDown() override
    {
        if (session) {
            session->joinThreads();
        }
    }

    Settings settings{"settings.ini"};
    std::unique_ptr<AuthSession> session;
    std::string opened;
};

TEST_F(BrowserSignIn, SignInCompletesInTheBrowserAndSettingsHoldTheAccount)
{
    session->startSignIn("google");
    ASSERT_FALSE(opened.empty());
    const std::string dom = browse(opened);
    EXPECT_NE(dom.find("Sign-in complete. You may close this window."), std::string::npos) << dom;

    for (int i = 0; i < 100 && session->listenerRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const AuthSession::Account account = session->account();
    EXPECT_TRUE(AuthSession::isTokenText(account.accessToken));
    EXPECT_FALSE(account.refreshToken.empty());
    EXPECT_FALSE(account.userId.empty());
    EXPECT_EQ(account.email, "player@example.test");

    const std::string file = readFile("settings.ini");
    EXPECT_NE(file.find("AccessToken=" + account.accessToken + "\n"), std::string::npos);
    EXPECT_NE(file.find("RefreshToken=" + account.refreshToken + "\n"), std::string::npos);
    EXPECT_NE(file.find("UserId=" + account.userId + "\n"), std::string::npos);
    EXPECT_NE(file.find("Email=player@example.test\n"), std::string::npos);

    // the page's request, as the listener saw it, went to /token; the lookup reached the backend
    int lookups = 0;
    for (const json& r : LocalBackend::requests()) {
        lookups += r["target"] == "/auth/v1/user";
    }
    EXPECT_EQ(lookups, 1);
}

TEST_F(BrowserSignIn, PageOfAnotherOriginCannotPostTokens)
{
    session->startSignIn("google");
    const SignInAddress address = SignInAddress::fromOpenedUrl(opened);
    ASSERT_GT(address.port, 0);
    const json victim = LocalBackend::session({{"email", "attacker@x.test"}});
    // Even a page that knows the nonce is refused: its requests carry its own origin.
    const std::string page = "<!DOCTYPE html><html><body><p id=s>sending</p><script>"
                             "fetch('http://" +
                             address.host() +
                             "/token', {method: 'POST', mode: 'no-cors', headers: {'Content-Type': "
                             "'application/x-www-form-urlencoded'}, body: 'access_token=" +
                             victim["access_token"].get<std::string>() + "&nonce=" + address.nonce +
                             "'}).then(function () { document.getElementById('s').textContent = 'sent'; },"
                             " function () { document.getElementById('s').textContent = 'failed'; });"
                             "</script></body></html>";
    ASSERT_EQ(LocalBackend::call("POST", "/__test/page", {}, page).status, 204);
    const std::string dom = browse(config.baseUrl + "/__test/page");
    EXPECT_NE(dom.find("sent"), std::string::npos) << "the post did go out: " << dom;
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_TRUE(session->listenerRunning()) << "the listener keeps waiting for the real page";
    EXPECT_EQ(readFile("settings.ini").find("attacker"), std::string::npos);
}

} // namespace
