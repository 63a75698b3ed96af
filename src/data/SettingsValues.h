#pragma once

#include <cstdint>
#include <string>

// The values "settings.ini" holds, as plain data. Settings keeps its own behind its lock; callers
// see them only through Settings::values and Settings::withValues.
struct SettingsValues
{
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
    // The online backend (section Backend: Url, ApiKey, SignInPage); all empty means offline. The
    // section is written only when one of them is set, and the environment can override each.
    std::string backendUrl;
    std::string backendApiKey;
    std::string signInPage;
};
