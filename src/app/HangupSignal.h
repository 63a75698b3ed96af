#pragma once

#include <memory>

// While it lives, a hang-up (the terminal closed, the session logged out) ends the game the way
// SIGTERM does: its handler raises SIGTERM, so whatever handles that (SDL's quit event, which
// saves everything on the way out) handles both. A hang-up that was ignored when the object was
// made (nohup) stays ignored. The hang-up's earlier handling comes back when the object goes.
class HangupAsTerminate
{
public:
    HangupAsTerminate();
    ~HangupAsTerminate();
    HangupAsTerminate(const HangupAsTerminate&) = delete;
    HangupAsTerminate& operator=(const HangupAsTerminate&) = delete;

    // False when the hang-up was ignored or its handler could not be set.
    bool installed() const { return installed_; }

private:
    struct Previous; // the platform's record of the earlier handling
    std::unique_ptr<Previous> previous_;
    bool installed_ = false;
};
