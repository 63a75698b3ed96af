/*
 * Passes UDP datagrams between a client and a server through two loopback sockets and a queue of
 * timed packets. Each pump empties both sockets, and every datagram read is either dropped by a
 * random draw or queued with a due time. The same pump then sends what is due and keeps the rest
 * for later calls. Nothing moves between calls, so the real delay is the drawn one plus the wait
 * for the next pump.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetRelay.h"

namespace {

// Returns a socket on a port chosen by the system, or -1 with nothing left open. It has to be
// non-blocking, because receive reads until the socket is empty.
int loopbackSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    any.sin_port = 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

NetRelay::NetRelay(std::uint16_t serverPort, const Options& options) : options_(options), rng_(options.seed)
{
    front_ = loopbackSocket();
    back_ = loopbackSocket();
    if (!ok()) {
        return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(serverPort);
    // On UDP this sends nothing. It fixes the peer, so send needs no address and the socket takes
    // datagrams from that server only.
    if (connect(back_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        close(back_);
        back_ = -1;
        return;
    }
    sockaddr_in self{};
    socklen_t len = sizeof self;
    // The bind asked for port 0, so the real number has to be read back for the client.
    if (getsockname(front_, reinterpret_cast<sockaddr*>(&self), &len) == 0) {
        port_ = ntohs(self.sin_port);
    }
}

NetRelay::~NetRelay()
{
    if (front_ >= 0) {
        close(front_);
    }
    if (back_ >= 0) {
        close(back_);
    }
}

void NetRelay::schedule(bool toServer, const std::uint8_t* data, std::size_t size)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw lies in [0, 1), so a loss of 0 drops nothing and 1 drops everything.
    if (unit(rng_) < options_.loss) {
        ++dropped_;
        return;
    }
    // With delay 50 and jitter 20, a draw of 0.25 gives a spread of -10 and a delay of 40 ms.
    // Jitter above the delay could go negative, which is cut to 0.
    const double spread = options_.jitterMs * (2.0 * unit(rng_) - 1.0);
    const double delay = std::max(0.0, options_.delayMs + spread);
    const auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(delay));
    queue_.push_back(Datagram{due, toServer, std::vector<std::uint8_t>(data, data + size)});
}

void NetRelay::receive(int fd, bool toServer)
{
    std::uint8_t buffer[2048];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // EAGAIN: nothing more now (a refused send to a closed port lands here too)
        }
        if (toServer) {
            // The latest sender becomes the client, so one that comes back on another port gets
            // the replies from then on.
            clientAddress_.assign(reinterpret_cast<const std::uint8_t*>(&from),
                                  reinterpret_cast<const std::uint8_t*>(&from) + sizeof from);
            haveClient_ = true;
        }
        schedule(toServer, buffer, static_cast<std::size_t>(got));
    }
}

void NetRelay::pump()
{
    if (!ok()) {
        return;
    }
    receive(front_, true);
    receive(back_, false);
    // Read after both receives, so a datagram with no delay leaves in this same pump.
    const auto now = Clock::now();
    // Due datagrams leave in the order of their times, which is how the jitter reorders them.
    std::stable_sort(queue_.begin(), queue_.end(), [](const Datagram& a, const Datagram& b) { return a.due < b.due; });
    std::size_t sent = 0;
    for (; sent < queue_.size() && queue_[sent].due <= now; ++sent) {
        const Datagram& d = queue_[sent];
        ssize_t rc = -1;
        if (d.toServer) {
            rc = send(back_, d.bytes.data(), d.bytes.size(), MSG_NOSIGNAL);
        } else if (haveClient_) {
            rc = sendto(front_, d.bytes.data(), d.bytes.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(clientAddress_.data()),
                        static_cast<socklen_t>(clientAddress_.size()));
        }
        if (rc >= 0) {
            bytes_ += d.bytes.size();
            ++forwarded_;
        }
    }
    // The sort put the due datagrams in front, so one prefix erase removes them, including those
    // whose send failed.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(sent));
}
