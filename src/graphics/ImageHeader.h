#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct ImageSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const ImageSize&) const = default;
};

// The size that an image file's header declares, read before anything is decoded (PNG, JPEG,
// WebP, BMP and GIF); empty when the header is not one of those or is cut short.
std::optional<ImageSize> declaredImageSize(std::string_view bytes);
