/*
 * Provides the profile screen with two interchangeable accounts behind one interface. One reads
 * and clears the account fields kept in Settings and turns down sign-ins and tokens; the other
 * forwards to the process-wide AuthSession. Neither keeps data of its own, so current() reads the
 * account afresh at each call.
 */
#include "states/ProfileAccount.h"

#include <SDL.h>

#include "data/Settings.h"
#include "online/AuthSession.h"
#include "online/BackendConfig.h"

namespace {

class OfflineProfileAccount final : public ProfileAccount
{
public:
    bool onlineAvailable() const override { return false; }

    AccountView current() const override
    {
        // The access token alone decides signedIn: a stored id or e-mail without a token still
        // counts as signed out.
        return Settings::instance().withValues([](const SettingsValues& settings) {
            return AccountView{!settings.accessToken.empty(), settings.userId, settings.email};
        });
    }

    void startSignIn() override { SDL_Log("[Profile] Online play is not set up: no sign-in"); }

    void signOut() override
    {
        Settings& settings = Settings::instance();
        settings.withValues([&](SettingsValues& values) {
            values.accessToken.clear();
            values.refreshToken.clear();
            values.userId.clear();
            values.email.clear();
        });
        // Saving comes after the clearing, so the stored settings lose the tokens too and not just
        // the values in memory.
        settings.save();
    }

    bool confirmToken(const std::string& /*accessToken*/) override { return false; }
};

class SessionProfileAccount final : public ProfileAccount
{
public:
    bool onlineAvailable() const override { return BackendConfig::current().isConfigured(); }

    AccountView current() const override
    {
        // The three view fields come from a single account() call, so they cannot mix the answers
        // of two calls.
        const AuthSession::Account account = AuthSession::instance().account();
        return AccountView{!account.accessToken.empty(), account.userId, account.email};
    }

    void startSignIn() override { AuthSession::instance().startSignIn("google"); }
    void signOut() override { AuthSession::instance().signOut(); }
    bool confirmToken(const std::string& accessToken) override
    {
        return AuthSession::instance().signInWithToken(accessToken, "");
    }
};

} // namespace

std::unique_ptr<ProfileAccount> makeOfflineProfileAccount()
{
    return std::make_unique<OfflineProfileAccount>();
}

std::unique_ptr<ProfileAccount> makeSessionProfileAccount()
{
    return std::make_unique<SessionProfileAccount>();
}
