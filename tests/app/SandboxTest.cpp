#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test runs in a throw-away working directory with HOME inside it.
TEST(Sandbox, WorkingDirectoryAndHomeAreTemporary)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const auto cwd = std::filesystem::current_path().string();
    EXPECT_NE(cwd.find("nebulock-test."), std::string::npos) << cwd;
    EXPECT_EQ(std::string(home).rfind(cwd, 0), 0u) << home;
}
