/*
 * Writes the remembered text of a damaged file beside the original before a save may overwrite it,
 * and keeps that text pending until the copy is on disk.
 */
#include "data/DamagedFileCopy.h"

#include <SDL.h>

#include "data/AtomicFile.h"

bool DamagedFileCopy::keepBeside(const std::string& path, unsigned permissions, const char* logPrefix)
{
    if (!contents_) {
        return true;
    }
    const std::string copy = copyPath(path);
    std::string error;
    if (!writeFileAtomically(copy, *contents_, permissions, &error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%sCannot keep the damaged %s as %s (%s); not saving over it",
                     logPrefix, path.c_str(), copy.c_str(), error.c_str());
        return false;
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%sThe old %s did not read cleanly and is kept as %s", logPrefix,
                path.c_str(), copy.c_str());
    // Forgotten only now, so later saves find nothing pending and leave this copy alone.
    contents_.reset();
    return true;
}
