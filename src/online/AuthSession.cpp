/*
 * Keeps one account's tokens in memory and in the settings, renews them with the refresh token,
 * and signs in through the browser. A sign-in opens the provider's page with a redirect to a
 * one-at-a-time loopback listener; the token posted back is checked against the backend, which
 * supplies the user id and email, and then stored. Refresh, token check and listener each run on
 * their own thread. threadsMutex_ guards those thread objects, persistMutex_ orders whole account
 * writes, and mutex covers just the in-memory fields, so no network request runs while mutex is
 * held.
 */
#include "online/AuthSession.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "data/Settings.h"
#include "data/TextSanitize.h"
#include "online/CurlTransfer.h"
#include "online/SecureRandom.h"

namespace {

using nlohmann::json;

constexpr std::size_t kNonceBytes = 16; // 128 bits
// Cap on the lifetime taken from an answer, 315,360,000 seconds, so that adding it to the current
// time cannot overflow.
constexpr std::int64_t kMaxLifetimeSec = 10LL * 365 * 24 * 3600;

std::int64_t unixNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// An absent key gives an empty string, so the caller decides whether the member was required:
// lookUpUser rejects an empty id but accepts an empty email. Both callers run this inside a try
// block that catches the type error.
std::string stringMember(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return {};
    }
    return stripControlCharacters(it->get<std::string>()); // another type throws: a malformed answer
}

// Assigning to or destroying a std::thread that is still joinable terminates the program, so each
// thread member passes through here before it is reused and again at destruction. A thread that
// was never started is skipped.
void joinIfRunning(std::thread& thread)
{
    if (thread.joinable()) {
        thread.join();
    }
}

} // namespace

AuthSession::AuthSession(Settings& settings) : settings_(settings)
{
    opener_ = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
    clock_ = unixNow;
}

// The threads capture this, so they must have ended before the members they use are destroyed.
AuthSession::~AuthSession()
{
    joinThreads();
}

AuthSession& AuthSession::instance()
{
    static AuthSession session(Settings::instance());
    return session;
}

// The shared settings use the current backend configuration; a session built on another Settings
// object takes its backend from that object instead.
BackendConfig AuthSession::config()
{
    return &settings_ == &Settings::instance() ? BackendConfig::current() : BackendConfig::fromSettings(settings_);
}

// An expiry of 0 means unknown and counts as due. The comparison is strict: an expiry exactly
// kRefreshMarginSec ahead of now is not yet due, one second less is. Without a refresh token
// nothing can be renewed, so nothing is due.
bool AuthSession::refreshDue(const std::string& refresh, std::int64_t expires, std::int64_t now)
{
    return !refresh.empty() && (expires == 0 || expires < now + kRefreshMarginSec);
}

// The stored account is usable as soon as this returns; a due refresh goes on in the background
// and replaces the tokens later. If an earlier refresh is still running, the call waits for it
// before starting the next.
void AuthSession::loadFromSettings()
{
    const Account stored = settings_.withValues([](const SettingsValues& s) {
        return Account{s.accessToken, s.refreshToken, s.userId, s.email, s.expiresAt};
    });
    {
        std::lock_guard lock(mutex);
        accessToken = stored.accessToken;
        refreshToken = stored.refreshToken;
        userId = stored.userId;
        email = stored.email;
        expiresAt = stored.expiresAt;
    }
    if (!refreshDue(stored.refreshToken, stored.expiresAt, now())) {
        return;
    }
    std::lock_guard threads(threadsMutex_);
    joinIfRunning(refreshThread_);
    try {
        refreshThread_ = std::thread([this] {
            // An exception leaving a thread function would terminate the program, so it ends here;
            // the stored account then stays as it was.
            try {
                refreshTokens();
            } catch (const std::exception&) {
            }
        });
    } catch (const std::system_error&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Cannot start the token refresh");
    }
}

bool AuthSession::isSignedIn()
{
    std::lock_guard lock(mutex);
    return !accessToken.empty();
}

AuthSession::Account AuthSession::account()
{
    std::lock_guard lock(mutex);
    return Account{accessToken, refreshToken, userId, email, expiresAt};
}

// Replaces the account in memory and in the settings. With expectedRefresh set, it does so only if
// that refresh token is still the current one; with setExpiry false, the expiry already held is
// kept.
bool AuthSession::storeAccount(const Account& next, bool setExpiry, const std::string* expectedRefresh)
{
    // Held until the save is done, so two writers cannot interleave and leave the settings with a
    // different account than memory. Lock order is persistMutex_ first, then mutex, the same as in
    // signOut.
    std::lock_guard persist(persistMutex_);
    Account stored;
    {
        std::lock_guard lock(mutex);
        // For example, a refresh starts with token r1 and signOut clears the field meanwhile: the
        // empty string differs from r1, so the late answer cannot sign the user in again.
        if (expectedRefresh != nullptr && refreshToken != *expectedRefresh) {
            return false; // signed out or signed in anew while the refresh was on its way
        }
        accessToken = next.accessToken;
        refreshToken = next.refreshToken;
        userId = next.userId;
        email = next.email;
        if (setExpiry) {
            expiresAt = next.expiresAt;
        }
        // Copied under the lock, expiry included, so the slower settings writes below run without
        // making isSignedIn and account wait.
        stored = Account{accessToken, refreshToken, userId, email, expiresAt};
    }
    settings_.setAccessToken(stored.accessToken);
    settings_.setRefreshToken(stored.refreshToken);
    settings_.setUserId(stored.userId);
    settings_.setEmail(stored.email);
    settings_.withValues([&stored](SettingsValues& s) { s.expiresAt = stored.expiresAt; });
    settings_.save();
    return true;
}

// Purely local: the backend is not told. Emptying the refresh token also makes storeAccount drop a
// refresh already under way.
void AuthSession::signOut()
{
    std::lock_guard persist(persistMutex_);
    {
        std::lock_guard lock(mutex);
        accessToken.clear();
        refreshToken.clear();
        userId.clear();
        email.clear();
    }
    settings_.setAccessToken("");
    settings_.setRefreshToken("");
    settings_.setUserId("");
    settings_.setEmail("");
    settings_.save();
}

// Blocks for the length of the request. False leaves the stored account untouched, whether the
// cause is no token, no backend, no answer, an unusable answer or an account that changed
// meanwhile.
bool AuthSession::refreshTokens()
{
    std::string current;
    {
        std::lock_guard lock(mutex);
        // This copy is both what is sent and what storeAccount later compares with, which ties the
        // answer to the account it was requested for.
        current = refreshToken;
    }
    const BackendConfig backend = config();
    if (current.empty() || !backend.isConfigured()) {
        return false;
    }
    CurlTransfer::Request request;
    request.url = backend.base() + "/auth/v1/token";
    request.headers = {"apikey: " + backend.apiKey, "Authorization: Bearer " + backend.apiKey,
                       "Content-Type: application/x-www-form-urlencoded"};
    // The body is form-encoded, so the token is escaped to keep characters such as & or + from
    // changing the fields.
    request.body = "grant_type=refresh_token&refresh_token=" + CurlTransfer::escape(current);
    request.timeoutMs = kRefreshTimeoutMs;
    const auto response = CurlTransfer::perform(request);
    if (!response) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Token refresh failed: no answer");
        return false;
    }
    Account next;
    try {
        const json answer = json::parse(response->body);
        if (!answer.is_object() || !answer.contains("access_token")) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Token refresh refused (HTTP %ld)", response->status);
            return false;
        }
        next.accessToken = answer.at("access_token").get<std::string>();
        // An answer without a new refresh token means the one just used stays in force.
        next.refreshToken = answer.contains("refresh_token") ? answer.at("refresh_token").get<std::string>() : current;
        std::int64_t lifetime = 0;
        if (const auto it = answer.find("expires_in"); it != answer.end()) {
            if (!it->is_number_integer()) {
                throw std::invalid_argument("expires_in");
            }
            lifetime = it->get<std::int64_t>();
        }
        if (const auto user = answer.find("user"); user != answer.end() && user->is_object()) {
            next.userId = stringMember(*user, "id");
            next.email = stringMember(*user, "email");
        }
        // With the clock at 1,000,000 and a lifetime of 3600 the expiry becomes 1,003,600. A
        // missing, zero or negative lifetime gives 0, which refreshDue treats as due at the next
        // load.
        next.expiresAt = lifetime > 0 ? now() + std::min(lifetime, kMaxLifetimeSec) : 0;
    } catch (const std::exception&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Token refresh answer unreadable (HTTP %ld)",
                    response->status);
        return false;
    }
    // Checked before storing, since the access token later goes into a request header and both are
    // written to the settings.
    if (!isTokenText(next.accessToken) || !isTokenText(next.refreshToken)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Token refresh answer holds no usable token");
        return false;
    }
    if (!storeAccount(next, true, &current)) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Token refresh dropped: the account changed meanwhile");
        return false;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Tokens refreshed");
    return true;
}

// Asks the backend whose token this is, which also proves that the token is accepted. The token
// goes into the header as it stands, so signInWithToken checks its characters first. A user
// without an id counts as a failure.
std::optional<AuthSession::User> AuthSession::lookUpUser(const std::string& token)
{
    const BackendConfig backend = config();
    if (!backend.isConfigured()) {
        return std::nullopt;
    }
    CurlTransfer::Request request;
    request.url = backend.base() + "/auth/v1/user";
    request.headers = {"apikey: " + backend.apiKey, "Authorization: Bearer " + token};
    request.timeoutMs = kLookupTimeoutMs;
    const auto response = CurlTransfer::perform(request);
    if (!response || response->status != 200) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Account lookup failed (HTTP %ld)",
                    response ? response->status : 0L);
        return std::nullopt;
    }
    try {
        const json answer = json::parse(response->body);
        if (answer.is_object()) {
            User user{stringMember(answer, "id"), stringMember(answer, "email")};
            if (!user.id.empty()) {
                return user;
            }
        }
    } catch (const std::exception&) {
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Account lookup answer has no user id");
    return std::nullopt;
}

// Blocks for the lookup and stores nothing unless it succeeds. The refresh token may be empty;
// such an account is never due for a refresh.
bool AuthSession::signInWithToken(const std::string& access, const std::string& refresh)
{
    if (!isTokenText(access) || (!refresh.empty() && !isTokenText(refresh))) {
        return false;
    }
    const auto user = lookUpUser(access);
    if (!user) {
        return false;
    }
    // The null expectedRefresh makes this store unconditional: a new sign-in replaces whatever
    // account was there.
    storeAccount(Account{access, refresh, user->id, user->email, 0}, false, nullptr);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Signed in");
    return true;
}

// The outcome is not reported; callers see it through isSignedIn. A check still running from an
// earlier call is waited for first.
void AuthSession::startTokenSignIn(const std::string& access)
{
    std::lock_guard threads(threadsMutex_);
    joinIfRunning(tokenThread_);
    try {
        tokenThread_ = std::thread([this, access] {
            try {
                signInWithToken(access, "");
            } catch (const std::exception&) {
            }
        });
    } catch (const std::system_error&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Cannot start the token check");
    }
}

// Runs on the listener's thread, so the browser gets its reply only after the account lookup. The
// token checks are made here as well as in signInWithToken to tell a malformed post (400) from a
// token the backend did not confirm (401).
std::string AuthSession::answerTokenPost(const std::map<std::string, std::string>& fields)
{
    const auto field = [&fields](const char* key) {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    const std::string access = field("access_token");
    const std::string refresh = field("refresh_token");
    if (access.empty()) {
        return SignInListener::plainResponse("HTTP/1.1 400 Bad Request", "Missing token");
    }
    if (!isTokenText(access) || (!refresh.empty() && !isTokenText(refresh))) {
        return SignInListener::plainResponse("HTTP/1.1 400 Bad Request", "Invalid token");
    }
    if (!signInWithToken(access, refresh)) {
        return SignInListener::plainResponse("HTTP/1.1 401 Unauthorized", "Sign-in failed");
    }
    return SignInListener::plainResponse("HTTP/1.1 200 OK", "OK");
}

// Body of the listener thread. It must set the promise exactly once on every path, because
// startSignIn waits for it while holding threadsMutex_; 0 means no listener.
void AuthSession::runCallbackServer(std::promise<int>& port, const std::string& nonce,
                                    const SignInListener::Limits& limits)
{
    bool reported = false;
    try {
        SignInListener listener(nonce, limits);
        if (!listener.open()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Cannot listen on the loopback interface");
            reported = true;
            port.set_value(0);
            return;
        }
        listenerPort_ = listener.port();
        listenerRunning_ = true;
        // Marked before set_value, so an exception thrown later by run does not lead the handler
        // to set the promise a second time, which would itself throw.
        reported = true;
        port.set_value(listener.port());
        listener.run(stopListener_, [this](const auto& fields) { return answerTokenPost(fields); });
    } catch (const std::exception&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Listener failed");
        if (!reported) {
            port.set_value(0);
        }
    }
    listenerPort_ = 0;
    listenerRunning_ = false;
}

// The caller holds threadsMutex_. The flag is lowered only after the join: earlier, the old
// listener could miss it; left raised, the next listener would find it already set.
void AuthSession::stopListener()
{
    stopListener_ = true;
    joinIfRunning(listenerThread_);
    stopListener_ = false;
}

// Returns once the browser has been asked to open the page; the sign-in itself completes later in
// answerTokenPost.
void AuthSession::startSignIn(const std::string& provider)
{
    try {
        const BackendConfig backend = config();
        if (!backend.isConfigured()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] No backend configured; cannot sign in");
            return;
        }
        const std::string nonce = secureRandomHex(kNonceBytes);
        if (nonce.empty()) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] No random source; cannot sign in");
            return;
        }
        UrlOpener opener;
        int port = 0;
        {
            std::lock_guard threads(threadsMutex_);
            stopListener(); // one listener at a time
            std::promise<int> promise;
            std::future<int> reported = promise.get_future();
            // The promise moves into the thread, and nonce and limits are copied, so the thread
            // depends on no local of this function and later limit changes affect only the next
            // listener.
            listenerThread_ = std::thread([this, promise = std::move(promise), nonce, limits = limits_]() mutable {
                runCallbackServer(promise, nonce, limits);
            });
            // Copied under the lock and called after its release, so a slow opener does not hold
            // up other users of the threads.
            opener = opener_;
            port = reported.get();
        }
        // Without a port the redirect falls back to the configured sign-in page. The nonce travels
        // in the loopback address and is also given to the listener.
        const std::string redirect =
            port > 0 ? "http://127.0.0.1:" + std::to_string(port) + "/callback?nonce=" + nonce : backend.signInPage;
        if (redirect.empty()) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] No listener and no sign-in page; cannot sign in");
            return;
        }
        // The redirect has its own ? and =, so it is escaped to remain a single parameter of the
        // outer address.
        const std::string url = backend.base() + "/auth/v1/authorize?provider=" + CurlTransfer::escape(provider) +
                                "&redirect_to=" + CurlTransfer::escape(redirect);
        if (opener) {
            opener(url);
        }
    } catch (const std::exception&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[SignIn] Sign-in could not start");
    }
}

void AuthSession::setUrlOpener(UrlOpener opener)
{
    std::lock_guard threads(threadsMutex_);
    opener_ = std::move(opener);
}

void AuthSession::setClock(UnixClock clock)
{
    std::lock_guard lock(clockMutex_);
    clock_ = std::move(clock);
}

std::int64_t AuthSession::now()
{
    UnixClock clock;
    {
        std::lock_guard lock(clockMutex_); // not threadsMutex_: joinThreads holds it while the refresh runs
        clock = clock_;
    }
    // Called on the copy, outside the lock; an empty clock falls back to the system time.
    return clock ? clock() : unixNow();
}

void AuthSession::setListenerLimits(SignInListener::Limits limits)
{
    std::lock_guard threads(threadsMutex_);
    limits_ = limits;
}

// A request under way is not cut short, so this can block until it finishes or times out. Nothing
// run by these threads may take threadsMutex_, or the joins would never end.
void AuthSession::joinThreads()
{
    std::lock_guard threads(threadsMutex_);
    stopListener();
    joinIfRunning(refreshThread_);
    joinIfRunning(tokenThread_);
}

// Decodes form text: "a%2Bb+c" becomes "a+b c". A % with fewer than two characters after it is
// kept as it is.
std::string AuthSession::urlDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            // Two characters read as hex, stopping at the first that is not a digit ("%4G" is 4).
            const std::string digits = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(digits.c_str(), &end, 16);
            if (end == digits.c_str()) {
                // Only the % is consumed, so the following characters are read afresh: "%%41"
                // gives "%A".
                out += c; // not a number at all: the '%' stands as it is
            } else {
                out += static_cast<char>(value & 0xFF);
                i += 2;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// In "a=1&b=2" the first = is at 1 and the & at 3, so the value is the one character at 2 and the
// next search starts at 4. Only values are decoded. A repeated key keeps its last value, and a
// tail without = is ignored.
std::map<std::string, std::string> AuthSession::parseFormParams(const std::string& text)
{
    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto equals = text.find('=', pos);
        if (equals == std::string::npos) {
            break;
        }
        const std::string key = text.substr(pos, equals - pos);
        const auto amp = text.find('&', equals + 1);
        const std::string value =
            text.substr(equals + 1, amp == std::string::npos ? std::string::npos : amp - equals - 1);
        fields[key] = urlDecode(value);
        if (amp == std::string::npos) {
            break;
        }
        pos = amp + 1;
    }
    return fields;
}

// Accepts the base64url alphabet plus the dot, which covers JWTs, and so rules out the spaces and
// line breaks that would alter a request header. Empty text fails, so callers test an optional
// token for emptiness first.
bool AuthSession::isTokenText(const std::string& text)
{
    return !text.empty() && text.size() <= kMaxTokenBytes && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}
