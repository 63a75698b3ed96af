/*
 * Implements the move-only Socket on POSIX calls. Each descriptor has one owner: a move leaves -1
 * behind, and close() skips negative handles, so moved-from and failed sockets can be destroyed
 * like others. Accepting, receiving, sending and polling start again when a signal interrupts
 * them, so callers do not see EINTR from these as a failure.
 */
#include <cerrno>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "online/Socket.h"

namespace {

int fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go in network byte order: 5000 is 0x1388 and is stored as the bytes 13 88.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

Socket::~Socket()
{
    close();
}

Socket::Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

void Socket::close()
{
    if (handle_ >= 0) {
        ::close(fd(handle_));
        // An explicit close() is followed by the destructor's; -1 keeps the second from closing a
        // number the system may have given out again.
        handle_ = -1;
    }
}

Socket Socket::listenLoopback(int backlog)
{
    // CLOEXEC: the browser started for the sign-in must not inherit the listener.
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return {};
    }
    const int on = 1;
    ::setsockopt(fd(socket.handle_), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 asks the system for a free port; localPort() tells which one it chose.
    const sockaddr_in address = loopback(0);
    if (::bind(fd(socket.handle_), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd(socket.handle_), backlog) != 0) {
        // Returning here destroys `socket`, which closes the descriptor.
        return {};
    }
    return socket;
}

Socket Socket::connectLoopback(int port)
{
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return {};
    }
    const sockaddr_in address = loopback(port);
    int rc = 0;
    do {
        rc = ::connect(fd(socket.handle_), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? std::move(socket) : Socket{};
}

int Socket::localPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!valid() || ::getsockname(fd(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

Socket Socket::accept() const
{
    int client = -1;
    do {
        // An accepted socket does not inherit close-on-exec from its listener, so the flag is
        // given again.
        client = ::accept4(fd(handle_), nullptr, nullptr, SOCK_CLOEXEC);
    } while (client < 0 && errno == EINTR);
    return client < 0 ? Socket{} : Socket(client);
}

long Socket::receive(char* buffer, std::size_t size) const
{
    ssize_t got = -1;
    do {
        got = ::recv(fd(handle_), buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool Socket::sendAll(std::string_view data) const
{
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE could end the
        // process.
        const ssize_t sent = ::send(fd(handle_), data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        // send may take only part: if 600 of 1000 bytes went out, the next round starts at the
        // remaining 400.
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void Socket::shutdownSend() const
{
    if (valid()) {
        ::shutdown(fd(handle_), SHUT_WR);
    }
}

std::vector<bool> Socket::waitReadable(const std::vector<const Socket*>& sockets, int timeoutMs)
{
    std::vector<pollfd> polled;
    polled.reserve(sockets.size());
    for (const Socket* socket : sockets) {
        polled.push_back(pollfd{fd(socket->handle_), POLLIN, 0});
    }
    int rc = 0;
    do {
        rc = ::poll(polled.data(), polled.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        return {};
    }
    std::vector<bool> ready;
    ready.reserve(polled.size());
    for (const pollfd& p : polled) {
        // Hang-ups and errors count as ready too, so that the owner's next receive() finds out and
        // drops the connection.
        ready.push_back((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0);
    }
    return ready;
}
