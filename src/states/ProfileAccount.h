#pragma once

#include <memory>
#include <optional>
#include <string>

// Who the backend says owns an access token.
struct AccountIdentity
{
    std::string userId;
    std::string email;
};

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
    // Asks the backend whose token this is. Blocking (a network transfer): runs on a worker thread
    // and must touch no shared state; empty when the backend rejects the token or cannot be reached.
    virtual std::optional<AccountIdentity> lookup(const std::string& accessToken) = 0;
    // Stores a confirmed token as the account (refresh token emptied, expiry kept) and saves it.
    virtual void storeToken(const std::string& accessToken, const AccountIdentity& who) = 0;
};

// The account without a backend: shows what "settings.ini" holds, signs nobody in and confirms no
// token.
std::unique_ptr<ProfileAccount> makeOfflineProfileAccount();
