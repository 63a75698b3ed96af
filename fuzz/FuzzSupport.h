#pragma once
// Shared by the fuzz targets (each includes it once): SDL's log kept quiet, as the readers' lines
// about bad input would drown the fuzzer's output, and a scratch file for the loaders.

#include <filesystem>
#include <string>

#include <SDL.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    return 0;
}

namespace fuzz_support {

// `name` in the folder `folder` under the working directory, away from the fuzzer's corpus
// there; the folder is made on the way.
inline std::string scratchFile(const std::string& folder, const std::string& name)
{
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

} // namespace fuzz_support
