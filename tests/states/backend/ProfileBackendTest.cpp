// The profile screen's typed token against the local backend: a token that the backend issued
// signs the player in with the account of the backend's answer, a forged one does not.

#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "online/AuthSession.h"
#include "online/CurlTransfer.h"
#include "states/ProfileAccount.h"
#include "states/ProfileState.h"

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class ProfileBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = env("NEBULOCK_TEST_BACKEND_URL");
        apiKey = env("NEBULOCK_TEST_BACKEND_API_KEY");
        ASSERT_FALSE(base.empty()) << "run through with_backend.sh";
        setenv("NEBULOCK_BACKEND_URL", base.c_str(), 1);
        setenv("NEBULOCK_BACKEND_API_KEY", apiKey.c_str(), 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        account = makeSessionProfileAccount();
        ctx.account = account.get();
        ctx.stateManager = &manager;
        screen.onEnter();
    }
    void TearDown() override
    {
        screen.onExit();
        SDL_Quit();
    }

    // A session the backend issues for a user, as a browser sign-in would get it.
    std::string issuedToken(const std::string& id, const std::string& email)
    {
        CurlTransfer::Request request;
        request.url = base + "/__test/session";
        request.headers = {"Content-Type: application/json"};
        request.body = nlohmann::json{{"id", id}, {"email", email}}.dump();
        const auto response = CurlTransfer::perform(request);
        if (!response || response->status != 200) {
            ADD_FAILURE() << "no session from the backend";
            return "";
        }
        return nlohmann::json::parse(response->body).at("access_token").get<std::string>();
    }

    // How many user lookups the backend has answered.
    int userLookups()
    {
        CurlTransfer::Request request;
        request.url = base + "/__test/requests";
        const auto response = CurlTransfer::perform(request);
        if (!response) {
            return -1;
        }
        int n = 0;
        for (const auto& record : nlohmann::json::parse(response->body)) {
            n += record.at("target") == "/auth/v1/user" ? 1 : 0;
        }
        return n;
    }

    // Tab to the token, paste it from the clipboard, Ctrl+F, and wait for the check.
    void pasteAndStore(const std::string& token)
    {
        ASSERT_EQ(SDL_SetClipboardText(token.c_str()), 0);
        screen.editingToken = true;
        screen.editingName = false;
        screen.handleEvent(key(SDL_SCANCODE_V));
        ASSERT_EQ(screen.tokenBuffer, token);
        screen.handleEvent(key(SDL_SCANCODE_F));
        // Bounded by the lookup's 3 s time-out.
        for (int i = 0; i < 400 && screen.tokenCheckPending(); ++i) {
            SDL_Delay(10);
            screen.update(10.0);
        }
        ASSERT_FALSE(screen.tokenCheckPending());
    }

    static SDL_Event key(SDL_Scancode code)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = KMOD_LCTRL;
        return e;
    }

    std::string base;
    std::string apiKey;
    std::unique_ptr<ProfileAccount> account;
    StateManager manager{AppState::Profile};
    StateContext ctx;
    ProfileState screen{&ctx};
};

TEST_F(ProfileBackendTest, ATokenTheBackendIssuedSignsIn)
{
    const std::string token = issuedToken("7f1c2a4e-0000-4000-8000-000000000001", "ace@example.test");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(screen.signInText(), "Not logged in");
    pasteAndStore(token);
    EXPECT_EQ(screen.signInText(), "Logged in as: ace@example.test");
    EXPECT_EQ(screen.tokenBuffer, "");
    const AuthSession::Account stored = AuthSession::instance().account();
    EXPECT_EQ(stored.accessToken, token);
    EXPECT_EQ(stored.userId, "7f1c2a4e-0000-4000-8000-000000000001") << "taken from the backend's answer";
    EXPECT_TRUE(stored.refreshToken.empty());
    const SettingsValues inSettings = Settings::instance().values();
    EXPECT_EQ(inSettings.accessToken, token);
    EXPECT_EQ(inSettings.email, "ace@example.test");
}

TEST_F(ProfileBackendTest, AForgedTokenDoesNot)
{
    const std::string real = issuedToken("7f1c2a4e-0000-4000-8000-000000000002", "real@example.test");
    ASSERT_FALSE(real.empty());
    // Same shape, other signature: a character inside the signature (the last one carries padding
    // bits that a decoder may ignore).
    std::string forged = real;
    char& c = forged[forged.size() - 10];
    c = c == 'A' ? 'Q' : 'A';
    pasteAndStore(forged);
    EXPECT_EQ(screen.signInText(), "Not logged in");
    EXPECT_EQ(screen.statusText(), "Token rejected: not signed in");
    EXPECT_EQ(screen.tokenBuffer, forged);
    EXPECT_TRUE(AuthSession::instance().account().accessToken.empty());
    EXPECT_EQ(userLookups(), 1) << "the backend itself refused it";
    EXPECT_TRUE(Settings::instance().values().accessToken.empty());
}

} // namespace
