#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A TCP socket on the loopback interface, closed with its owner. The only file that knows the
// platform's socket calls is its implementation (SocketPosix.cpp); a port swaps that one file.
class Socket
{
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Listening on 127.0.0.1 at a port the system picks; not valid when that fails.
    static Socket listenLoopback(int backlog);
    // Connected to 127.0.0.1:port; not valid when that fails.
    static Socket connectLoopback(int port);

    bool valid() const { return handle_ >= 0; }
    int localPort() const;

    // The next pending connection of a listening socket; not valid when there is none.
    Socket accept() const;
    // Bytes read (at most `size`), 0 when the peer closed, -1 on error.
    long receive(char* buffer, std::size_t size) const;
    // Sends all of `data`; false when the connection failed.
    bool sendAll(std::string_view data) const;
    // Tells the peer nothing more is coming, so a close does not reset unread data.
    void shutdownSend() const;
    void close();

    // Waits at most `timeoutMs` until some of `sockets` can be read (or accepted, or closed).
    // The result has one flag per socket; empty when the wait failed.
    static std::vector<bool> waitReadable(const std::vector<const Socket*>& sockets, int timeoutMs);

private:
    explicit Socket(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_ = -1;
};
