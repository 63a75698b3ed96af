#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "online/BackendConfig.h"
#include "online/SignInListener.h"

class Settings;

// The player's signed-in backend account, mirrored in the Auth section of the settings. Its five
// fields are private and every read or write of them holds `mutex`; the settings are written under their own lock,
// never while `mutex` is held and never during a transfer. An account is stored only once the
// backend has confirmed its access token with a user lookup.
//
// The object's worker threads (token refresh, sign-in listener, typed-token check) are joinable:
// `joinThreads` (also run by the destructor) stops the listener and waits for the others, each
// bounded by its transfer time-out.
class AuthSession
{
public:
    struct Account
    {
        std::string accessToken;
        std::string refreshToken;
        std::string userId;
        std::string email;
        std::int64_t expiresAt = 0;
    };
    // Opens an address in the user's browser (SDL_OpenURL unless replaced).
    using UrlOpener = std::function<void(const std::string& url)>;
    // The current Unix time in seconds (the system clock unless replaced).
    using UnixClock = std::function<std::int64_t()>;

    static constexpr long kRefreshTimeoutMs = 5000;
    static constexpr long kLookupTimeoutMs = 3000;
    static constexpr std::int64_t kRefreshMarginSec = 60;

    explicit AuthSession(Settings& settings);
    ~AuthSession();
    AuthSession(const AuthSession&) = delete;
    AuthSession& operator=(const AuthSession&) = delete;

    // The process-wide session over the process-wide settings.
    static AuthSession& instance();

    // Copies the stored account from the settings and, when a refresh is due, renews it on a
    // thread of its own.
    void loadFromSettings();
    // Renews the tokens with the refresh token; true when new tokens were stored. A sign-out or
    // another sign-in that happened meanwhile wins: the answer is then dropped.
    bool refreshTokens();
    bool isSignedIn();
    // A copy of the account, taken under the lock.
    Account account();
    // Forgets the account (the expiry stays) and saves the settings.
    void signOut();

    // Opens the browser on the backend's sign-in for `provider`, with a loopback listener waiting
    // for the result. One listener at a time: a new sign-in replaces the one still waiting.
    void startSignIn(const std::string& provider);
    // Checks a typed access token with a user lookup on a worker thread and, when the backend
    // knows the user, stores it as the account (no refresh token; the expiry stays).
    void startTokenSignIn(const std::string& accessToken);
    // The same, blocking (at most the lookup's time-out): true when the account was stored.
    bool signInWithToken(const std::string& accessToken, const std::string& refreshToken);

    void setUrlOpener(UrlOpener opener);
    void setClock(UnixClock clock);
    void setListenerLimits(SignInListener::Limits limits);
    // The port of the listener that is waiting, 0 when none is.
    int listenerPort() const { return listenerPort_.load(); }
    bool listenerRunning() const { return listenerRunning_.load(); }
    // Stops the listener and waits for every worker thread.
    void joinThreads();

    // True when a refresh is due at start-up.
    static bool refreshDue(const std::string& refreshToken, std::int64_t expiresAt, std::int64_t now);
    // Form decoding of the listener: key=value pairs split at '&', values URL-decoded.
    static std::map<std::string, std::string> parseFormParams(const std::string& text);
    static std::string urlDecode(const std::string& text);
    // Non-empty, at most kMaxTokenBytes, only the characters of a JWT (letters, digits, '-', '_', '.').
    static bool isTokenText(const std::string& text);

private:
    // The account's fields; every read or write holds `mutex` (copies leave through `account`).
    std::string accessToken;
    std::string refreshToken;
    std::string userId;
    std::string email;
    std::int64_t expiresAt = 0;
    std::mutex mutex;

    struct User
    {
        std::string id;
        std::string email;
    };

    BackendConfig config();
    std::int64_t now();
    std::optional<User> lookUpUser(const std::string& token);
    // Stores `account` (its expiry only when `setExpiry`) and saves it in the settings; when
    // `expectedRefresh` is given, only if the refresh token is still that one.
    bool storeAccount(const Account& account, bool setExpiry, const std::string* expectedRefresh);
    void runCallbackServer(std::promise<int>& port, const std::string& nonce, const SignInListener::Limits& limits);
    std::string answerTokenPost(const std::map<std::string, std::string>& fields);
    void stopListener();

    Settings& settings_;
    std::mutex persistMutex_; // one account change (object, then settings file) at a time
    std::mutex threadsMutex_;
    std::thread refreshThread_;
    std::thread listenerThread_;
    std::thread tokenThread_;
    std::atomic<bool> stopListener_{false};
    std::atomic<int> listenerPort_{0};
    std::atomic<bool> listenerRunning_{false};
    UrlOpener opener_;
    std::mutex clockMutex_;
    UnixClock clock_;
    SignInListener::Limits limits_;
};
