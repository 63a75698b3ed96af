#pragma once

#include <memory>
#include <string>

// The stored account as the screens show it.
struct AccountView
{
    bool signedIn = false;
    std::string userId;
    std::string email;
};

// What the profile screen needs of the player's backend account: sign-in through the browser,
// sign-out, and storing a hand-typed token once the backend has confirmed it.
class ProfileAccount
{
public:
    virtual ~ProfileAccount() = default;

    // False when this build has no backend to sign in to.
    virtual bool onlineAvailable() const = 0;
    virtual AccountView current() const = 0;
    virtual void startSignIn() = 0;
    virtual void signOut() = 0;
    // Asks the backend whose token this is and, only when it knows the user, stores the token as
    // the account with the id and e-mail of the answer (no refresh token; the expiry stays).
    // Blocking (a network transfer): runs on a worker thread. False when the backend rejects the
    // token or cannot be reached.
    virtual bool confirmToken(const std::string& accessToken) = 0;
};

// The account without a backend: shows what "settings.ini" holds, signs nobody in and confirms no
// token.
std::unique_ptr<ProfileAccount> makeOfflineProfileAccount();

// The account of the process-wide AuthSession: browser sign-in, sign-out and typed tokens checked
// with the backend's user lookup. Offline while no backend is configured.
std::unique_ptr<ProfileAccount> makeSessionProfileAccount();
