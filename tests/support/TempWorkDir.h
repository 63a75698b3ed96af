/*
 * Moves the whole process into a new temporary tree with the sibling folders work and base, and
 * back out when the object dies. The working directory is shared by the process, so nested objects
 * must end in reverse order.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// Makes a fresh directory, enters it, and on destruction returns and removes it.
class TempWorkDir
{
public:
    TempWorkDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nebulock-gfx-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        // mkdtemp has replaced the X characters in place, so pattern now holds the real name.
        root_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(root_ / "work");
        std::filesystem::create_directories(root_ / "base");
        std::filesystem::current_path(root_ / "work");
    }
    ~TempWorkDir()
    {
        std::error_code ec;
        // Leave the tree first, so the process does not stand in a deleted directory.
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    std::filesystem::path work() const { return root_ / "work"; }
    std::filesystem::path base() const { return root_ / "base"; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};
