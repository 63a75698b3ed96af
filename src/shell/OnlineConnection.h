#pragma once

#include <atomic>

#include "online/CurlHandles.h"
#include "online/WorkerThreads.h"

class HighscoreList;

// The shell's side of online play: libcurl's global state for the life of the application, the
// stored account (refreshed at start-up when due), the score table's online fetch and upload, and
// the menu's refresh of the table. Every thread it causes is joined by `shutdown`, before the
// objects and the library they use go away.
class OnlineConnection
{
public:
    OnlineConnection() = default;
    ~OnlineConnection();
    OnlineConnection(const OnlineConnection&) = delete;
    OnlineConnection& operator=(const OnlineConnection&) = delete;

    // After the settings are loaded: loads the account and gives the table its online functions
    // (the start-up fetch of every type, and an upload per entered result on a joined worker).
    void connect(HighscoreList& scores);
    // Refreshes the table from the online one on a worker (the menu's fetch); nothing when the
    // table is not published yet or the previous refresh still runs.
    void refreshMenuTable(HighscoreList* scores);
    // Cancels every transfer on its way (an upload that goes is kept in the local file), stops the
    // sign-in listener and joins every online thread, whatever the backend does. Later work is
    // refused.
    void shutdown();

private:
    CurlGlobalGuard curl_;
    std::atomic<bool> stopping_{false};
    WorkerThreads uploads_;
    WorkerThreads menuRefresh_;
};
