// Headless network co-op: the session, the lockstep driver and the co-op model without a window.
// It hosts or joins like the CO-OP panel, plays seeded random input and prints one line per hash
// tick, so two copies (two processes, or two machines on a LAN) can be compared line by line.
// It also runs the loss and delay relay for trying a bad network by hand.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "NetRelay.h"
#include "RandomNetInput.h"
#include "game/CoopGame.h"
#include "game/CoopMoveState.h"
#include "game/Game.h"
#include "net/NetCoopFields.h"
#include "net/NetLockstep.h"
#include "net/NetSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// One flat set of settings for the three roles. Nothing checks that an option suits the role, so a
// joiner given --level or --seed accepts and ignores it: its level and seed come from the host's
// handshake.
struct Options
{
    std::string role;    // host, join or relay
    std::string address; // bind (host) or remote (join)
    unsigned port = 7777;
    int level = 0;
    // The random pick applies when hosting. A relay hands this value to NetRelay as it is, so
    // there 0 is an ordinary fixed seed.
    unsigned seed = 0; // 0: from std::random_device
    unsigned ticks = 0;
    unsigned inputSeed = 1;
    int hardDropOneIn = 40;
    double frameMs = 1000.0 / 60.0;
    // Used twice: as the deadline for connecting in connect, and in runGame as the longest stretch
    // without a new tick.
    unsigned timeoutMs = 15000;
    unsigned relayTo = 0;
    double loss = 0.0;
    double delayMs = 0.0;
    double jitterMs = 0.0;
    unsigned seconds = 60;
};

// Goes to stderr, which keeps stdout to the result lines that scripts read and compare.
void usage()
{
    std::fprintf(stderr,
                 "usage: nebulock_netplay host [--bind ADDR] [--port N] [--level L] [--seed S] [game options]\n"
                 "       nebulock_netplay join [ADDR] [--port N] [game options]\n"
                 "       nebulock_netplay relay --to PORT [--loss F] [--delay MS] [--jitter MS] [--seed S] "
                 "[--seconds N]\n"
                 "game options: --ticks N (0: until game over) --input-seed S --hard-drop-one-in N --frame-ms F\n"
                 "              --timeout-ms T (set-up, and the longest wait for the peer)\n"
                 "Port 0 when hosting lets the system choose; the port is printed as \"listening port=N\".\n");
}

// Reads the role, then an optional bare address, then strict key and value pairs. For "join HOST
// --port 8000", HOST moves i from 2 to 3, and the loop takes argv[3] as the key and argv[4] as the
// value. An unknown key or a key without a value fails the whole parse; a repeated key keeps its
// last value.
bool parse(int argc, char** argv, Options& o)
{
    if (argc < 2) {
        return false;
    }
    o.role = argv[1];
    if (o.role != "host" && o.role != "join" && o.role != "relay") {
        return false;
    }
    int i = 2;
    // Only a joiner may give a bare address. For the other roles such a word reaches the loop as a
    // key and is rejected.
    if (o.role == "join" && i < argc && argv[i][0] != '-') {
        o.address = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        if (key == "--bind") {
            o.address = value;
        } else if (key == "--port") {
            o.port = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--level") {
            o.level = std::clamp(std::atoi(value), 0, NetHandshake::maxStartLevel);
        } else if (key == "--seed") {
            o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--ticks") {
            o.ticks = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--input-seed") {
            o.inputSeed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--hard-drop-one-in") {
            o.hardDropOneIn = std::max(1, std::atoi(value));
        } else if (key == "--frame-ms") {
            // The upper bound equals the cap on dt in runGame, so a frame length chosen here is
            // not itself cut by that cap.
            o.frameMs = std::clamp(std::atof(value), 1.0, 100.0);
        } else if (key == "--timeout-ms") {
            o.timeoutMs = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--to") {
            o.relayTo = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (key == "--loss") {
            o.loss = std::clamp(std::atof(value), 0.0, 1.0);
        } else if (key == "--delay") {
            o.delayMs = std::max(0.0, std::atof(value));
        } else if (key == "--jitter") {
            o.jitterMs = std::max(0.0, std::atof(value));
        } else if (key == "--seconds") {
            o.seconds = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else {
            return false;
        }
    }
    // Ports stay unsigned until this check because they are later narrowed to 16 bits, where 70000
    // would silently become 4464.
    return o.port <= 65535 && o.relayTo <= 65535;
}

int runRelay(const Options& o)
{
    NetRelay relay(static_cast<std::uint16_t>(o.relayTo), NetRelay::Options{o.loss, o.delayMs, o.jitterMs, o.seed});
    // Port 0 is no destination, so a relay started without --to ends here as well.
    if (!relay.ok() || o.relayTo == 0) {
        std::fprintf(stderr, "relay: cannot open its sockets\n");
        return 1;
    }
    std::printf("relay port=%u\n", static_cast<unsigned>(relay.port()));
    // Piped stdout is normally block-buffered, so without the flush a script waiting for the port
    // would see nothing until the relay ends.
    std::fflush(stdout);
    const auto end = Clock::now() + std::chrono::seconds(o.seconds);
    while (Clock::now() < end) {
        relay.pump();
        // Datagrams leave only inside pump, so this sleep adds to their delay; it stays below the
        // millisecond or so that NetRelay expects between calls.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("relay forwarded=%llu dropped=%llu bytes=%llu\n",
                static_cast<unsigned long long>(relay.datagramsForwarded()),
                static_cast<unsigned long long>(relay.datagramsDropped()),
                static_cast<unsigned long long>(relay.bytesForwarded()));
    return 0;
}

// Hosts or joins and waits for the handshake, as the CO-OP panel does.
bool connect(const Options& o, NetSession& session, std::uint32_t& seed, int& level)
{
    const bool isHost = o.role == "host";
    const bool opened =
        isHost ? session.host(o.address, static_cast<std::uint16_t>(o.port))
               : session.join(o.address.empty() ? "127.0.0.1" : o.address, static_cast<std::uint16_t>(o.port));
    if (!opened) {
        std::fprintf(stderr, "%s failed: %s\n", isHost ? "host" : "join", session.getLastError().c_str());
        return false;
    }
    if (isHost) {
        std::printf("listening port=%u\n", static_cast<unsigned>(session.localPort()));
        std::fflush(stdout);
    }
    // Time without a peer and time waiting for the handshake count against the same deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(o.timeoutMs);
    while (Clock::now() < deadline) {
        session.poll();
        if (session.getState() == NetState::Connected) {
            if (isHost) {
                seed = o.seed != 0 ? o.seed : std::random_device{}();
                // Zero means "not chosen" in the options and is never used for a game. The joiner
                // maps 0 to 1 in the same way, so both sides start from equal seeds.
                seed = seed == 0 ? 1 : seed;
                level = o.level;
                // The host is done once the send succeeds and waits for no reply. After a failed
                // send the loop tries again, drawing a new random seed if none was given; seed and
                // level therefore count only when this function returns true.
                if (session.sendHandshake(NetHandshake{seed, 0, static_cast<std::uint8_t>(level)})) {
                    return true;
                }
            } else if (session.remoteHandshake) {
                // Copied before the reset, which destroys the value held in the optional.
                const NetHandshake handshake = *session.remoteHandshake;
                session.remoteHandshake.reset();
                // The level comes from the other machine, so the clamp in parse does not cover it.
                // Refusing it here ends set-up before a game is built with it.
                if (!handshake.startLevelPlayable()) {
                    std::fprintf(stderr, "NET ERROR: host's start level %u is beyond %d\n",
                                 static_cast<unsigned>(handshake.startLevel), NetHandshake::maxStartLevel);
                    return false;
                }
                seed = handshake.seed == 0 ? 1 : handshake.seed;
                level = handshake.startLevel;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "no peer within %u ms\n", o.timeoutMs);
    return false;
}

// Connects first, since the seed and level that both peers must share are known only then, and
// afterwards runs frames until one of five reasons ends the game. Returns the process exit code.
int runGame(const Options& o)
{
    auto session = std::make_unique<NetSession>();
    std::uint32_t seed = 1;
    int level = 0;
    if (!connect(o, *session, seed, level)) {
        return 1;
    }
    const bool isHost = o.role == "host";
    std::printf("start role=%s seed=%u level=%d\n", isHost ? "HOST" : "CLIENT", seed, level);
    std::fflush(stdout);

    Game game;
    game.setMode(GameMode::Cooperate);
    CoopGame coop(level);
    coop.reset(level, seed);
    std::array<CoopMoveState, 2> moves{};
    NetCoopFields net;
    net.netCoopActive = 1;
    net.netIsHost = isHost ? 1 : 0;
    net.localIsLeft = isHost ? 1 : 0;
    net.netSeed = seed;
    net.netNewGame = 1;
    net.netSession = std::move(session);
    RandomNetInput input(o.inputSeed, o.hardDropOneIn);
    bool lost = false;
    // The driver gets pointers and references to the locals above. They must stay declared before
    // it, so that they are destroyed after it.
    NetLockstep driver(NetLockstepLinks{&net,
                                        &game,
                                        &coop,
                                        &moves,
                                        [&input] { return input.next(); },
                                        {},
                                        [&lost] { lost = true; },
                                        [](std::uint32_t tick, std::uint64_t hash) {
                                            std::printf("hash tick=%u value=%016llx\n", tick,
                                                        static_cast<unsigned long long>(hash));
                                            // Flushed per line so that two running copies can be
                                            // compared live and a killed one keeps its lines.
                                            std::fflush(stdout);
                                        }});
    if (o.ticks > 0) {
        driver.stopAt(o.ticks);
    }

    // Stays as it is only when the no-progress check breaks the loop; the other exits replace it.
    const char* reason = "timeout";
    auto last = Clock::now();
    auto progressAt = last;
    std::uint32_t lastTick = 0;
    auto nextFrame = last;
    for (;;) {
        // Advances from the planned time and not from now, so sleep errors do not add up. After a
        // 50 ms hold-up at 16.7 ms a frame, the next frames run without sleeping until the
        // schedule is caught up.
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(o.frameMs));
        std::this_thread::sleep_until(nextFrame);
        const auto now = Clock::now();
        // Real elapsed time, capped: after a 250 ms pause the driver is told 100 ms.
        const double dt = std::min(100.0, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (!driver.frame(dt) || lost) {
            reason = "network";
            break;
        }
        // Tested before game over and the tick limit, so a run that diverged on its last tick is
        // not reported as a success.
        if (net.netDesync) {
            reason = "desync";
            break;
        }
        if (coop.isGameOver()) {
            reason = "gameover";
            break;
        }
        // Without the first test, a limit of 0 would end the run on its first frame.
        if (o.ticks > 0 && net.netTick >= o.ticks) {
            reason = "ticks";
            break;
        }
        // Progress means a new tick, not a new frame: frames go on while the driver waits for the
        // peer, and only a tick restarts the timeout.
        if (net.netTick != lastTick) {
            lastTick = net.netTick;
            progressAt = now;
        } else if (now - progressAt > std::chrono::milliseconds(o.timeoutMs)) {
            break;
        }
    }
    const NetLockstep::Counters& c = driver.counters();
    std::printf("end tick=%u hash=%016llx over=%d reason=%s frames=%llu stalled=%llu%s%s\n", net.netTick,
                static_cast<unsigned long long>(coop.stateHash()), coop.isGameOver() ? 1 : 0, reason,
                static_cast<unsigned long long>(c.frames), static_cast<unsigned long long>(c.stalledFrames),
                net.toast.empty() ? "" : " message=", net.toast.c_str());
    std::fflush(stdout);
    if (net.netSession) {
        net.netSession->shutdown();
    }
    const std::string r = reason;
    // Exit codes for scripts: 0 for game over or the tick limit, 2 network, 3 desync, 4 timeout.
    // Bad arguments and failed set-up give 1.
    return r == "gameover" || r == "ticks" ? 0 : r == "network" ? 2 : r == "desync" ? 3 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 1;
    }
    if (o.role == "relay") {
        return runRelay(o);
    }
    return runGame(o);
}
