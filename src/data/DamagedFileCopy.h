#pragma once

#include <optional>
#include <string>
#include <utility>

// The text of a player's file that did not read cleanly (unreadable lines, or no usable record),
// kept until the first save over that file has put it beside it as path + ".bad", so that
// whatever the reader could not make sense of is never simply overwritten. One copy per damaged
// read: later saves write over the game's own file and keep nothing.
class DamagedFileCopy
{
public:
    void remember(std::string contents) { contents_ = std::move(contents); }
    bool pending() const { return contents_.has_value(); }

    // Before a save over `path`: writes the remembered text to path + ".bad" (replacing an older
    // copy) with the permission bits `permissions`, and logs it with `logPrefix`. True when the
    // save may go ahead: nothing was pending, or the copy is written. On a failure the text stays
    // pending, so that the damaged file is not lost to the save.
    bool keepBeside(const std::string& path, unsigned permissions, const char* logPrefix);

    static std::string copyPath(const std::string& path) { return path + ".bad"; }

private:
    std::optional<std::string> contents_;
};
