// Feeds arbitrary bytes to the sign-in listener's request reader, as a browser (or anything else
// on the machine) could send them, and the result to the form decoding and the request checks.
// A request that reads as complete must stay within the size cap and read the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "online/AuthSession.h"
#include "online/LoopbackRequest.h"
#include "online/SignInListener.h"

namespace {

constexpr std::size_t kMaxBytes = 16 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    AuthSession::parseFormParams(std::string(input));
    AuthSession::urlDecode(std::string(input));

    LoopbackRequest request;
    const auto result = LoopbackRequest::parse(input, kMaxBytes, request);
    if (result != LoopbackRequest::Parse::Complete) {
        return 0;
    }
    if (request.method.empty() || request.body.size() > kMaxBytes) {
        __builtin_trap();
    }
    // Reading a prefix that holds the whole request gives the same request.
    LoopbackRequest again;
    const std::size_t used = input.find("\r\n\r\n") + 4 + request.body.size();
    if (used > size || LoopbackRequest::parse(input.substr(0, used), kMaxBytes, again) != result ||
        again.body != request.body || again.target != request.target) {
        __builtin_trap();
    }
    request.formFields();
    request.path();
    const SignInListener listener("0123456789abcdef0123456789abcdef", SignInListener::Limits{});
    listener.judge(request);
    return 0;
}
