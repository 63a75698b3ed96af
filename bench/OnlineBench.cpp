// The online scores against the local backend: one fetch of ten rows and one upload, each a real
// HTTP request through the front and PostgreSQL (milliseconds); and the sign-in listener's
// reading of a browser's request (microseconds). The backend figures need the local backend:
//   tests/online/with_backend.sh build/bench/OnlineBench
// (without it they are skipped).
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "online/BackendConfig.h"
#include "online/CurlHandles.h"
#include "online/LoopbackRequest.h"
#include "online/SupabaseClient.h"

namespace {

// Times two HTTP calls to the scores backend and the parsing of one sign-in request held in
// memory. The address and key come from the environment through localBackend, and both backend
// benchmarks check the resulting config before they send anything. The parsing benchmark opens no
// socket, so it runs without a backend. getenv returns null for an unset variable, which is why
// each value has a fallback before it enters the config.
BackendConfig localBackend()
{
    const char* url = std::getenv("NEBULOCK_TEST_BACKEND_URL");
    const char* key = std::getenv("NEBULOCK_TEST_BACKEND_API_KEY");
    return BackendConfig{url ? url : "", key ? key : "", ""};
}

void BM_FetchTenRows(benchmark::State& state)
{
    const BackendConfig config = localBackend();
    if (!config.isConfigured()) {
        state.SkipWithError("no local backend (run through tests/online/with_backend.sh)");
        return;
    }
    // Twelve uploads, scores 1000 to 1011, leave more than ten rows to fetch. This is outside the
    // timed loop, but the library may call the function several times while it settles the
    // iteration count, and each call uploads them again.
    for (int i = 0; i < 12; ++i) {
        SupabaseClient::submitHighscore(config, HighscoreEntry{1000 + i, i, i / 3, 60.0 + i, "Bench", "classic"}, "",
                                        "");
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto fetched = SupabaseClient::fetchHighscoresChecked(config, "classic");
        // A failed fetch counts as 0 rows, so the reported counter shows whether the last fetch
        // succeeded.
        rows = fetched ? fetched->size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// Real time is used because the thread mostly waits for the reply, which CPU time would not show.
BENCHMARK(BM_FetchTenRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadOneRow(benchmark::State& state)
{
    const BackendConfig config = localBackend();
    if (!config.isConfigured()) {
        state.SkipWithError("no local backend (run through tests/online/with_backend.sh)");
        return;
    }
    // Restarts with each call of the function; within one run the uploads carry 1, 2, 3 and so on.
    int score = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SupabaseClient::submitHighscore(config, HighscoreEntry{++score, 3, 1, 42.5, "Bench", "cooperate"}, "", ""));
    }
}
BENCHMARK(BM_UploadOneRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListenerReadsTheTokenPost(benchmark::State& state)
{
    const std::string body = "access_token=eyDuzGxeQrFEGjM9VoQyRnC8jPN6VmxYFDQ1." + std::string(300, 'a') +
                             ".sig&expires_at=1797663107&expires_in=3600&refresh_token=Wq4kak17KBrPv6lg8pbpBDCz"
                             "&token_type=bearer&nonce=0123456789abcdef0123456789abcdef";
    // Content-Length is computed from the body, so the two stay in step when the body is edited.
    const std::string request = "POST /token HTTP/1.1\r\nHost: 127.0.0.1:43123\r\nConnection: keep-alive\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) +
                                "\r\nOrigin: http://127.0.0.1:43123\r\nContent-Type: "
                                "application/x-www-form-urlencoded\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64)\r\n"
                                "Accept: */*\r\nAccept-Language: en-US,en;q=0.9\r\n\r\n" +
                                body;
    for (auto _ : state) {
        // A new object per iteration, so no result of the previous parse is carried into this one.
        LoopbackRequest parsed;
        benchmark::DoNotOptimize(LoopbackRequest::parse(request, 16 * 1024, parsed));
        benchmark::DoNotOptimize(parsed.formFields());
    }
}
BENCHMARK(BM_ListenerReadsTheTokenPost)->Unit(benchmark::kMicrosecond);

} // namespace
