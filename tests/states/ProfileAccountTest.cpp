/*
 * Drives the offline profile account against the process-wide settings: one test fills them, reads
 * them back through the account, offers a token, signs out and then looks at the saved file.
 */
#include "states/ProfileAccount.h"

#include <gtest/gtest.h>

#include "states/ScreenTestSupport.h"

namespace {

TEST(ProfileAccountTest, OfflineAccountShowsTheStoredOneAndConfirmsNoToken)
{
    screen_test::resetSettings();
    Settings& settings = Settings::instance();
    settings.setAccessToken("stored.token");
    settings.setUserId("u-1");
    settings.setEmail("a@b.c");
    settings.withValues([](SettingsValues& values) { values.expiresAt = 1900000000; });
    const auto account = makeOfflineProfileAccount();
    EXPECT_FALSE(account->onlineAvailable());
    const AccountView view = account->current();
    EXPECT_TRUE(view.signedIn);
    EXPECT_EQ(view.userId, "u-1");
    EXPECT_EQ(view.email, "a@b.c");
    EXPECT_FALSE(account->confirmToken("any.token"));
    EXPECT_EQ(settings.values().accessToken, "stored.token") << "nothing stored";

    // Signing out forgets the account and keeps the expiry, in memory and in the file.
    account->signOut();
    EXPECT_FALSE(account->current().signedIn);
    // savedLine matches whole lines, so "AccessToken=" is found only when nothing follows the
    // equals sign.
    EXPECT_TRUE(screen_test::savedLine("AccessToken="));
    EXPECT_TRUE(screen_test::savedLine("UserId="));
    EXPECT_TRUE(screen_test::savedLine("Email="));
    EXPECT_TRUE(screen_test::savedLine("ExpiresAt=1900000000"));
    // The settings outlive this test, so they go back to their defaults.
    screen_test::resetSettings();
}

} // namespace
