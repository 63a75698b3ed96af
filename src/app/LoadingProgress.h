#pragma once

#include <cstddef>
#include <string>

// Counts behind the loading screen's progress bar.
struct LoadingCounts
{
    int tracksQueued = 0;
    int tracksLoaded = 0;
    int loadingLoaded = 0;      // fonts, sound effects and the sound system itself
    int loadingTotal = 25;      // countable items: 25 plus the queued tracks
    std::size_t imageCount = 0; // queued images (9 once the first frame has run)
    double imageProgress = 1.0; // the image loader's own progress, 0..1
};

// Progress 0..1: finished tracks and items plus the images' share, capped at the total.
double computeLoadingProgress(const LoadingCounts& counts);

// Shortens text longer than maxLength to its first maxLength - 3 characters and "...".
std::string shortenForDisplay(const std::string& text, std::size_t maxLength);
