#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

// A UDP relay on loopback between one client and one server that drops and delays datagrams
// (a seeded loss rate, a delay with uniform jitter, so later datagrams can overtake earlier
// ones): a bad network for lockstep tests, benchmarks and a person trying the game. The client
// sends to `port()`; the relay forwards to 127.0.0.1:serverPort and back. Not thread-safe: the
// owner calls `pump` often (every millisecond or so).
class NetRelay
{
public:
    struct Options
    {
        double loss = 0.0;     // share of datagrams dropped, each direction
        double delayMs = 0.0;  // mean one-way delay
        double jitterMs = 0.0; // delay spread: uniform in [delay - jitter, delay + jitter]
        std::uint32_t seed = 1;
    };

    NetRelay(std::uint16_t serverPort, const Options& options);
    ~NetRelay();
    NetRelay(const NetRelay&) = delete;
    NetRelay& operator=(const NetRelay&) = delete;

    bool ok() const { return front_ >= 0 && back_ >= 0; }
    std::uint16_t port() const { return port_; }

    // Takes every datagram waiting on either side and sends those whose time has come.
    void pump();

    // Changes the share of datagrams dropped from now on; delay and jitter stay.
    void setLoss(double loss) { options_.loss = loss; }

    std::uint64_t bytesForwarded() const { return bytes_; } // UDP payload bytes, both directions
    std::uint64_t datagramsForwarded() const { return forwarded_; }
    std::uint64_t datagramsDropped() const { return dropped_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Datagram
    {
        Clock::time_point due;
        bool toServer = false;
        std::vector<std::uint8_t> bytes;
    };

    void receive(int fd, bool toServer);
    void schedule(bool toServer, const std::uint8_t* data, std::size_t size);

    Options options_;
    int front_ = -1; // faces the client
    int back_ = -1;  // connected to the server
    std::uint16_t port_ = 0;
    bool haveClient_ = false;
    std::vector<std::uint8_t> clientAddress_; // sockaddr_in of the client
    std::mt19937 rng_;
    std::vector<Datagram> queue_;
    std::uint64_t bytes_ = 0;
    std::uint64_t forwarded_ = 0;
    std::uint64_t dropped_ = 0;
};
