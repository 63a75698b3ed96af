#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Worker threads that are joined, never detached: a score upload or an online fetch may still run
// when the game shuts down, and must end before the objects and libraries it uses go away. The
// owner cancels the jobs' transfers before joining, so joining takes no longer than a cancel.
class WorkerThreads
{
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `job` on a thread of its own (exceptions are caught and logged); false when no thread
    // could be started or the pool is closed. Finished threads are joined on the way.
    bool start(std::function<void()> job);
    // Jobs still running.
    std::size_t running();
    // Waits for every job; later `start` calls are refused.
    void joinAll();

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinishedLocked();

    std::mutex mutex_;
    std::list<Worker> workers_;
    bool closed_ = false;
};
