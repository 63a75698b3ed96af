// Network co-op over a delayed link: two lockstep drivers (both at 60 frames a second) play
// through the loss and delay relay on loopback for a few seconds of real time. Each tick needs
// the peer's byte for that same tick, so the tick rate falls with the one-way delay. Printed:
// ticks per second achieved, the share of frames that stood still waiting for the peer, and the
// UDP payload bytes per second on the wire (both directions, ENet's headers and acks included).
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "NetRelay.h"
#include "RandomNetInput.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "net/NetCoopFields.h"
#include "net/NetLockstep.h"
#include "net/NetSession.h"
#include "net/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Side
{
    explicit Side(std::uint32_t seed) : input(seed, 300) {}
    Game game;
    CoopGame coop{0};
    std::array<CoopMoveState, 2> moves{};
    NetCoopFields net;
    RandomNetInput input;
    NetLockstep driver{NetLockstepLinks{&net, &game, &coop, &moves, [this] { return input.next(); }, {}, {}, {}}};

    void start(std::unique_ptr<NetSession> session, bool isHost)
    {
        session->setLingerMs(0);
        net.netSession = std::move(session);
        net.netCoopActive = 1;
        net.netIsHost = isHost ? 1 : 0;
        net.localIsLeft = isHost ? 1 : 0;
        net.netNewGame = 1;
        coop.reset(0, 99);
    }
};

void BM_LockstepOverDelay(benchmark::State& state)
{
    const double delayMs = static_cast<double>(state.range(0));
    const auto runFor = std::chrono::seconds(4);
    double ticksPerSecond = 0.0;
    double stalledShare = 0.0;
    double bytesPerSecond = 0.0;
    for (auto _ : state) {
        auto hostSession = std::make_unique<NetSession>();
        if (!hostSession->host("127.0.0.1", 0)) {
            state.SkipWithError("cannot host on loopback");
            return;
        }
        NetRelay relay(hostSession->localPort(), NetRelay::Options{0.0, delayMs, 0.0, 1});
        auto joinSession = std::make_unique<NetSession>();
        joinSession->join("127.0.0.1", relay.port());
        NetSession* h = hostSession.get();
        NetSession* j = joinSession.get();
        const auto connectBy = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < connectBy &&
               !(h->getState() == NetState::Connected && j->getState() == NetState::Connected)) {
            relay.pump();
            h->poll();
            j->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Side host(1);
        Side joiner(2);
        host.start(std::move(hostSession), true);
        joiner.start(std::move(joinSession), false);
        const std::uint64_t bytesBefore = relay.bytesForwarded();

        const auto frame = std::chrono::microseconds(16667);
        const auto start = Clock::now();
        auto hostAt = start;
        auto joinAt = start + frame / 2; // the two machines' frames are not aligned
        while (Clock::now() - start < runFor) {
            relay.pump();
            const auto now = Clock::now();
            if (now >= hostAt) {
                host.driver.frame(16.667);
                hostAt += frame;
            }
            if (now >= joinAt) {
                joiner.driver.frame(16.667);
                joinAt += frame;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const auto& hc = host.driver.counters();
        const auto& jc = joiner.driver.counters();
        ticksPerSecond = static_cast<double>(hc.ticks + jc.ticks) / 2.0 / seconds;
        stalledShare = static_cast<double>(hc.stalledFrames + jc.stalledFrames) /
                       static_cast<double>(std::max<std::uint64_t>(1, hc.frames + jc.frames));
        bytesPerSecond = static_cast<double>(relay.bytesForwarded() - bytesBefore) / seconds;
        if (host.net.netDesync || joiner.net.netDesync) {
            state.SkipWithError("desync");
        }
    }
    state.counters["ticks_per_s"] = ticksPerSecond;
    state.counters["stalled_frames"] = stalledShare;
    state.counters["wire_bytes_per_s"] = bytesPerSecond;
}
BENCHMARK(BM_LockstepOverDelay)
    ->Arg(0)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One input byte from one session to the other over loopback: send, flush, service, look up.
void BM_SessionRoundTrip(benchmark::State& state)
{
    NetSession host;
    NetSession client;
    host.setLingerMs(0);
    client.setLingerMs(0);
    if (!nettest::connectPair(host, client)) {
        state.SkipWithError("cannot connect on loopback");
        return;
    }
    std::uint32_t tick = 0;
    for (auto _ : state) {
        client.sendInput(tick, 0x05);
        while (!host.getRemoteInput(tick)) {
            host.poll();
            client.poll();
        }
        host.setCurrentTick(++tick);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(tick));
}
BENCHMARK(BM_SessionRoundTrip)->Unit(benchmark::kMicrosecond);

// A burst of 7,000 far-future inputs from the peer, then one input of the current tick: how long
// until the host has that input (the peer's sends included), in how many polls, and how much of
// it the host's polls take (what a frame pays for draining).
void BM_SessionDrainsBurst(benchmark::State& state)
{
    NetSession host;
    NetSession client;
    host.setLingerMs(0);
    client.setLingerMs(0);
    if (!nettest::connectPair(host, client)) {
        state.SkipWithError("cannot connect on loopback");
        return;
    }
    constexpr std::uint32_t burst = 7000;
    std::uint32_t tick = 0;
    std::uint64_t polls = 0;
    double pollMs = 0.0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < burst; ++i) {
            client.sendInput(1000000 + i, 0x01);
        }
        client.sendInput(tick, 0x05);
        while (!host.getRemoteInput(tick) && host.getState() == NetState::Connected) {
            const auto start = Clock::now();
            host.poll();
            pollMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++polls;
            client.poll();
        }
        host.setCurrentTick(++tick);
    }
    state.counters["polls_per_burst"] = static_cast<double>(polls) / static_cast<double>(tick);
    state.counters["host_poll_ms_per_burst"] = pollMs / static_cast<double>(tick);
    state.SetItemsProcessed(static_cast<std::int64_t>(tick) * burst);
}
BENCHMARK(BM_SessionDrainsBurst)->Unit(benchmark::kMillisecond);

} // namespace
