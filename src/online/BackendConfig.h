#pragma once

#include <string>

class Settings;

// Where the online backend is: its base address, its publishable API key and the page a browser
// sign-in ends on when the loopback listener could not start. Nothing is built in: the values
// come from the Backend section of "settings.ini", each overridden by NEBULOCK_BACKEND_URL,
// NEBULOCK_BACKEND_API_KEY and NEBULOCK_SIGNIN_PAGE when those are set. Without a base address
// and key the game plays offline.
struct BackendConfig
{
    std::string baseUrl;
    std::string apiKey;
    std::string signInPage;

    bool isConfigured() const { return !baseUrl.empty() && !apiKey.empty(); }
    // The base address with one trailing '/' removed.
    std::string base() const;

    // The values of `settings` (read under its lock) with the environment's overrides.
    static BackendConfig fromSettings(Settings& settings);
    // The same for the process-wide settings; says once in the log when the game is offline.
    static BackendConfig current();
};
