/*
 * Starts libcurl's global state and remembers the outcome, so that cleanup runs only after a
 * successful start.
 */
#include "online/CurlHandles.h"

#include <SDL.h>

CurlGlobalGuard::CurlGlobalGuard() : ok_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK)
{
    if (!ok_) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Online] libcurl failed to start; online scores are off");
    }
}

CurlGlobalGuard::~CurlGlobalGuard()
{
    if (ok_) {
        curl_global_cleanup();
    }
}
