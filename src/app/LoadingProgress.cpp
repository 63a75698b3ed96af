/*
 * Turns loading counters into a bar fraction and shortens long texts for display; neither function
 * keeps any state.
 */
#include "app/LoadingProgress.h"

#include <algorithm>
#include <cmath>

double computeLoadingProgress(const LoadingCounts& counts)
{
    if (counts.loadingTotal <= 0) {
        return 0.0;
    }
    int done = std::min(counts.tracksQueued, counts.tracksLoaded) + counts.loadingLoaded;
    if (counts.imageCount > 0) {
        // The images weigh nine items at most: a progress of 0.5 gives floor(4.5 + 0.5) = 5.
        const int images = static_cast<int>(std::floor(9.0 * counts.imageProgress + 0.5));
        done += std::min(images, 9);
    }
    done = std::min(done, counts.loadingTotal);
    return std::min(static_cast<double>(done) / static_cast<double>(counts.loadingTotal), 1.0);
}

std::string shortenForDisplay(const std::string& text, std::size_t maxLength)
{
    // A limit below 3 would make the unsigned subtraction wrap around.
    if (text.size() <= maxLength || maxLength < 3) {
        return text;
    }
    return text.substr(0, maxLength - 3) + "...";
}
