/*
 * Runs each job on a thread of its own and keeps the threads in a list until they are joined.
 * Finished ones are collected whenever start() or running() is called; joinAll() closes the list
 * for good and waits for the rest.
 */
#include "online/WorkerThreads.h"

#include <exception>
#include <system_error>
#include <utility>

#include <SDL.h>

WorkerThreads::~WorkerThreads()
{
    joinAll();
}

void WorkerThreads::reapFinishedLocked()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            // The flag is the last thing a thread sets, so this join is short although the mutex
            // is held.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WorkerThreads::start(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    reapFinishedLocked();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([job = std::move(job), done] {
            // An exception leaving the thread's function would terminate the program.
            try {
                job();
            } catch (const std::exception& e) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Online] Background job failed: %s", e.what());
            } catch (...) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Online] Background job failed");
            }
            done->store(true);
        });
        workers_.push_back(Worker{std::move(thread), std::move(done)});
    } catch (const std::system_error& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Online] Cannot start a background job: %s", e.what());
        return false;
    }
    return true;
}

std::size_t WorkerThreads::running()
{
    std::lock_guard lock(mutex_);
    reapFinishedLocked();
    return workers_.size();
}

void WorkerThreads::joinAll()
{
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // The list is taken out under the lock but joined without it; a job that calls start()
        // meanwhile gets false instead of a deadlock.
        workers.swap(workers_);
    }
    for (Worker& worker : workers) {
        worker.thread.join();
    }
}
