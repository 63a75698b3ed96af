#include "online/BackendConfig.h"

#include <cstdlib>
#include <mutex>

#include <SDL.h>

#include "data/Settings.h"
#include "data/TextSanitize.h"

namespace {

void override(std::string& value, const char* variable)
{
    // A variable that is set but empty counts as unset, so it cannot blank a value from the
    // settings.
    if (const char* text = std::getenv(variable); text != nullptr && *text != '\0') {
        value = stripControlCharacters(text);
    }
}

} // namespace

std::string BackendConfig::base() const
{
    std::string url = baseUrl;
    // `back` needs a non-empty string, hence the first test. Only one slash goes: "a//" becomes
    // "a/".
    if (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

BackendConfig BackendConfig::fromSettings(Settings& settings)
{
    BackendConfig config;
    settings.withValues([&config](const SettingsValues& s) {
        config.baseUrl = s.backendUrl;
        config.apiKey = s.backendApiKey;
        config.signInPage = s.signInPage;
    });
    override(config.baseUrl, "NEBULOCK_BACKEND_URL");
    override(config.apiKey, "NEBULOCK_BACKEND_API_KEY");
    override(config.signInPage, "NEBULOCK_SIGNIN_PAGE");
    return config;
}

BackendConfig BackendConfig::current()
{
    BackendConfig config = fromSettings(Settings::instance());
    if (!config.isConfigured()) {
        static std::once_flag said;
        std::call_once(said, [] {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
                        "[Online] No backend configured (Backend Url and ApiKey); playing offline");
        });
    }
    return config;
}
