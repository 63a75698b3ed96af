/*
 * Builds the backend configuration from a settings object and three environment variables and
 * checks which source wins for each value. The fixture clears those variables before and after
 * each of its tests, because the environment belongs to the whole process and would leak from one
 * test into the next. The last test calls the argument-free current() and counts the log lines it
 * causes through SDL's output hook.
 */
#include "online/BackendConfig.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "data/Settings.h"

namespace {

class BackendConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { clearEnvironment(); }
    void TearDown() override { clearEnvironment(); }
    static void clearEnvironment()
    {
        for (const char* name : {"NEBULOCK_BACKEND_URL", "NEBULOCK_BACKEND_API_KEY", "NEBULOCK_SIGNIN_PAGE"}) {
            ::unsetenv(name);
        }
    }
    Settings settings{"unused-settings.ini"};
};

TEST_F(BackendConfigTest, SettingsGiveTheValuesAndTheEnvironmentOverridesEach)
{
    settings.withValues([&](SettingsValues& values) {
        values.backendUrl = "https://file.example/";
        values.backendApiKey = "file-key";
        values.signInPage = "https://file.example/complete";
    });
    // The address in the settings ends in a slash, and base() gives it back without one.
    BackendConfig config = BackendConfig::fromSettings(settings);
    EXPECT_TRUE(config.isConfigured());
    EXPECT_EQ(config.base(), "https://file.example");
    EXPECT_EQ(config.apiKey, "file-key");

    ::setenv("NEBULOCK_BACKEND_URL", "http://127.0.0.1:5000", 1);
    ::setenv("NEBULOCK_BACKEND_API_KEY", "env\nkey", 1);
    ::setenv("NEBULOCK_SIGNIN_PAGE", "", 1); // empty: the file's value stands
    // The environment is read during this call, so the same settings object now gives other
    // values.
    config = BackendConfig::fromSettings(settings);
    EXPECT_EQ(config.baseUrl, "http://127.0.0.1:5000");
    EXPECT_EQ(config.apiKey, "envkey") << "control characters never reach a header";
    EXPECT_EQ(config.signInPage, "https://file.example/complete");
}

TEST_F(BackendConfigTest, NoBuiltInBackend)
{
    const BackendConfig config = BackendConfig::fromSettings(settings);
    EXPECT_FALSE(config.isConfigured());
    EXPECT_EQ(config.baseUrl, "");
    EXPECT_EQ(config.apiKey, "");
    EXPECT_FALSE((BackendConfig{"https://x.example", "", ""}.isConfigured())) << "a key is needed too";
}

void collect(void* lines, int, SDL_LogPriority, const char* message)
{
    static_cast<std::vector<std::string>*>(lines)->emplace_back(message);
}

TEST_F(BackendConfigTest, OfflineIsSaidOnceInTheLog)
{
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previous, &previousData);
    std::vector<std::string> logged;
    // SDL hands the second argument back to collect on each message, so logged must outlive the
    // hook.
    SDL_LogSetOutputFunction(&collect, &logged);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(BackendConfig::current().isConfigured());
    }
    // Put back before logged is destroyed, or later log calls would write through a dangling
    // pointer.
    SDL_LogSetOutputFunction(previous, previousData);
    int offline = 0;
    for (const std::string& line : logged) {
        offline += line.find("playing offline") != std::string::npos;
    }
    EXPECT_EQ(offline, 1);
}

} // namespace
