#include "states/ProfileAccount.h"

#include <mutex>

#include <SDL.h>

#include "data/Settings.h"

namespace {

class OfflineProfileAccount final : public ProfileAccount
{
public:
    bool onlineAvailable() const override { return false; }

    AccountView current() const override
    {
        Settings& settings = Settings::instance();
        std::lock_guard<std::mutex> lock(settings.mutex);
        return AccountView{!settings.accessToken.empty(), settings.userId, settings.email};
    }

    void startSignIn() override { SDL_Log("[Profile] Online play is not set up: no sign-in"); }

    void signOut() override
    {
        Settings& settings = Settings::instance();
        {
            std::lock_guard<std::mutex> lock(settings.mutex);
            settings.accessToken.clear();
            settings.refreshToken.clear();
            settings.userId.clear();
            settings.email.clear();
        }
        settings.save();
    }

    std::optional<AccountIdentity> lookup(const std::string& /*accessToken*/) override { return std::nullopt; }

    void storeToken(const std::string& /*accessToken*/, const AccountIdentity& /*who*/) override
    {
        // Never reached: lookup confirms nothing.
    }
};

} // namespace

std::unique_ptr<ProfileAccount> makeOfflineProfileAccount()
{
    return std::make_unique<OfflineProfileAccount>();
}
