#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/LoopbackRequest.h"
#include "online/Socket.h"

// A loopback HTTP server on a thread of its own: the n-th connection gets the n-th answer once its
// request has arrived whole, and is closed. After the last answer the listening socket is closed,
// so that later connections are refused. Stops (bounded by its poll) with its owner.
class ScriptedServer
{
public:
    explicit ScriptedServer(std::vector<std::string> answers)
        : answers_(std::move(answers)), socket_(Socket::listenLoopback(8)), port_(socket_.localPort())
    {
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        stop_ = true;
        thread_.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::size_t answered() const { return answered_.load(); }

private:
    void serve()
    {
        while (!stop_ && answered_ < answers_.size()) {
            const auto ready = Socket::waitReadable({&socket_}, 20);
            if (ready.empty() || !ready[0]) {
                continue;
            }
            const Socket client = socket_.accept();
            std::string data;
            LoopbackRequest request;
            while (!stop_ && LoopbackRequest::parse(data, 1 << 16, request) == LoopbackRequest::Parse::Incomplete) {
                const auto readable = Socket::waitReadable({&client}, 20);
                if (readable.empty() || !readable[0]) {
                    continue;
                }
                char buffer[4096];
                const long got = client.receive(buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                data.append(buffer, static_cast<std::size_t>(got));
            }
            client.sendAll(answers_[answered_]);
            client.shutdownSend();
            ++answered_;
        }
        socket_.close();
    }

    std::vector<std::string> answers_;
    Socket socket_;
    int port_ = 0;
    std::atomic<std::size_t> answered_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
