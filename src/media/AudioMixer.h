#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/ActiveSound.h"
#include "media/MusicTrack.h"

// The mixing arithmetic of the audio system, free of SDL and of locks: the caller holds the
// lock that guards what it passes in.

// Moves currentTrack to the next loaded track after it (wrapping; from -1 the search starts at
// 0) and rewinds that track; -1 when no track is loaded.
void advanceToNextLoadedTrack(std::vector<MusicTrack>& tracks, int& currentTrack);

// Adds count samples of music into buffer, each sum saturated: the menu track (looping) in menu
// mode, else the playlist from currentTrack on, moving to the next loaded track without a gap.
void mixMusic(int16_t* buffer, size_t count, std::vector<MusicTrack>& tracks, int& currentTrack, MusicTrack& menuTrack,
              bool menuMode);

// Adds every one-shot sound into buffer from its start, saturating; a sound with nothing left
// is removed (so a sound that ends in one call is dropped by the next).
void mixSounds(int16_t* buffer, size_t count, std::vector<ActiveSound>& sounds);

// The samples scaled by volume (not limited), truncated toward zero and clamped to 16 bits.
std::vector<int16_t> scaleSamples(const std::vector<int16_t>& pcm, float volume);
