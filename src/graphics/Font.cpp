/*
 * Opens one font file at whatever point sizes the scales ask for, and measures, draws and wraps
 * text with them. A draw turns its scale into a point size, takes the face for it from the size
 * map, tells the observer if one is set, and copies a texture taken from the attached cache or
 * made for that call. Measuring uses the same map with a lower minimum size, and the fitting and
 * wrapping helpers rest on it. Drawing and measuring may both add to the map, and nothing here
 * locks it.
 */
#include "graphics/Font.h"

#include <algorithm>
#include <sstream>

#include <SDL.h>
#include <SDL_ttf.h>

#include "data/RegularFile.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextCache.h"

namespace {

// The cast drops the fraction before the minimum applies: base 24 at scale 0.7 gives 16, and at
// 0.3 it gives 7, which a minimum of 8 raises to 8.
int scaledPointSize(int baseSize, float scale, int minimum)
{
    return std::max(minimum, static_cast<int>(static_cast<float>(baseSize) * scale));
}

} // namespace

Font::~Font()
{
    // After TTF_Quit the faces are gone with the library; closing them then would touch freed memory.
    if (TTF_WasInit() > 0) {
        close();
    }
}

bool Font::init(const std::string& path, int baseSize)
{
    path_ = path;
    baseSize_ = baseSize;
    // A new path gets its own warning, even if the previous one had already failed.
    failureLogged_ = false;
    return true;
}

TTF_Font* Font::getFont(int pointSize)
{
    auto it = sizes_.find(pointSize);
    if (it != sizes_.end()) {
        return it->second;
    }
    TTF_Font* font = nullptr;
    // TTF_OpenFont would block on a FIFO and read a device forever.
    if (isNonRegularFile(path_)) {
        // Leaves the reason where the warning below reads it, just as a failed TTF_OpenFont does.
        SDL_SetError("Couldn't open %s: not a regular file", path_.c_str());
    } else {
        font = TTF_OpenFont(path_.c_str(), pointSize);
    }
    if (font) {
        sizes_.emplace(pointSize, font);
        failureLogged_ = false;
    } else if (!failureLogged_) {
        // Every text of this font is left out from now on; said once, not on every frame.
        failureLogged_ = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Font %s unusable (%s); its texts are not drawn", path_.c_str(),
                    SDL_GetError());
    }
    return font;
}

int Font::drawPointSize(float scale) const
{
    return scaledPointSize(baseSize_, scale, 8);
}

// Below size 8 this parts from the drawing size: base 24 at scale 0.25 is measured at 6 but drawn
// at 8.
int Font::measurePointSize(float scale) const
{
    return scaledPointSize(baseSize_, scale, 1);
}

void Font::drawText(SDL_Renderer* renderer, float x, float y, const std::string& text, float scale, SDL_Color color)
{
    if (scale <= 0.0f) {
        return;
    }
    const int pointSize = drawPointSize(scale);
    TTF_Font* font = getFont(pointSize);
    if (!font) {
        return;
    }
    // The report comes before rendering, so a text whose texture then fails is reported too.
    if (drawObserver_) {
        reportDrawn(renderer, font, x, y, text);
    }
    // A texture works only with the renderer that made it, so draws on another renderer take the
    // uncached way below.
    if (textCache_ && textCache_->renderer() == renderer) {
        const TextCache::Texture cached = textCache_->get(this, pointSize, font, text, color);
        if (cached.texture) {
            const SDL_FRect dst{x, y, static_cast<float>(cached.width), static_cast<float>(cached.height)};
            SDL_RenderCopyF(renderer, cached.texture, nullptr, &dst);
        }
        // Also reached when the cache gave no texture; the text is then left out, not rendered a
        // second way.
        return;
    }
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), color));
    if (!surface) {
        return;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (texture) {
        // The scale already went into the point size, so the surface is copied at its own size.
        const SDL_FRect dst{x, y, static_cast<float>(surface->w), static_cast<float>(surface->h)};
        SDL_RenderCopyF(renderer, texture.get(), nullptr, &dst);
    }
}

// Calls the observer unchecked, so one must be set; drawText sees to that.
void Font::reportDrawn(SDL_Renderer* renderer, TTF_Font* font, float x, float y, const std::string& text) const
{
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 || w <= 0) {
        return;
    }
    // Vertically the ink of the glyphs, not the line box (which holds the font's leading, so that
    // lines set their height apart would seem to touch).
    int top = h;
    // The range starts inverted, so it stays empty until a glyph with ink sets it.
    int bottom = 0;
    const int ascent = TTF_FontAscent(font);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Keeps the lead byte's payload bits. For the bytes C3 A9 the length is 2 and the mask
        // 0x1F, leaving 3; the loop then makes (3 << 6) | 0x29 = 0xE9. Its bound on the text size
        // stops a sequence cut short at the end.
        Uint32 code = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        i += length;
        int minY = 0;
        int maxY = 0;
        if (code != ' ' && TTF_GlyphMetrics32(font, code, nullptr, nullptr, &minY, &maxY, nullptr) == 0 &&
            maxY > minY) {
            // Glyph metrics count up from the baseline, rows down from the top of the line: with
            // ascent 20, a glyph from -4 to 15 covers rows 5 to 24.
            top = std::min(top, ascent - maxY);
            bottom = std::max(bottom, ascent - minY);
        }
    }
    // No glyph had ink, as in a text of spaces, so the whole line height is reported.
    if (bottom <= top) {
        top = 0;
        bottom = h;
    }
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_Rect view{0, 0, 0, 0};
    if (renderer) {
        SDL_RenderGetScale(renderer, &sx, &sy);
        SDL_RenderGetViewport(renderer, &view); // in units of the current scale
    }
    const SDL_FRect out{(static_cast<float>(view.x) + x) * sx,
                        (static_cast<float>(view.y) + y + static_cast<float>(top)) * sy, static_cast<float>(w) * sx,
                        static_cast<float>(bottom - top) * sy};
    drawObserver_(text, out);
}

void Font::measureText(const std::string& text, float scale, int* width, int* height)
{
    int w = 0;
    int h = 0;
    if (scale > 0.0f) {
        // TTF_SizeUTF8 gives the size of the surface the blended renderer would make, without
        // rendering; a text of zero width renders nothing, so it measures 0 x 0.
        TTF_Font* font = getFont(measurePointSize(scale));
        // A text without width may still have been given a height, so both are reset.
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 || w <= 0) {
            w = 0;
            h = 0;
        }
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
}

void Font::close()
{
    for (auto& [size, font] : sizes_) {
        TTF_CloseFont(font);
    }
    // Emptying the map lets close run twice and getFont open sizes afresh; face pointers handed
    // out earlier are dead from here on.
    sizes_.clear();
}

std::vector<int> Font::openSizes() const
{
    std::vector<int> result;
    result.reserve(sizes_.size());
    for (const auto& entry : sizes_) {
        result.push_back(entry.first);
    }
    return result;
}

void fillSolidRect(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color)
{
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer, &rect);
}

float fitTextScale(Font& font, const char* text, float scale, float maxWidth)
{
    int width = 0;
    font.measureText(text ? text : "", scale, &width, nullptr);
    if (width > 0 && static_cast<float>(width) > maxWidth) {
        // A text 400 wide at scale 1 gets 0.75 for a maxWidth of 300. For 200 the ratio 0.5 is
        // raised to 0.65, so the text can still be too wide.
        return std::max(maxWidth / static_cast<float>(width) * scale, 0.65f);
    }
    return scale;
}

float drawCenteredWrappedText(Font& font, SDL_Renderer* renderer, const std::string& text, float y, float maxWidth,
                              float scale, int areaWidth, SDL_Color shadowColor, SDL_Color textColor)
{
    // Captures y by reference, so each line moves the next one down by its height plus 6; the
    // returned y includes that gap. The shadow goes first so that the text covers it.
    auto emit = [&](const std::string& line) {
        int w = 0;
        int h = 0;
        font.measureText(line, scale, &w, &h);
        const float x = static_cast<float>(areaWidth - w) * 0.5f;
        font.drawText(renderer, x + 1.0f, y + 1.0f, line, scale, shadowColor);
        font.drawText(renderer, x, y, line, scale, textColor);
        y += static_cast<float>(h + 6);
    };

    std::istringstream words(text);
    std::string word;
    std::string line;
    // Splits at any whitespace, so line breaks in the text count as spaces.
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        int candidateWidth = 0;
        font.measureText(candidate, scale, &candidateWidth, nullptr);
        // The first word of a line is taken whatever its width; otherwise an empty line would be
        // emitted before it.
        if (static_cast<float>(candidateWidth) <= maxWidth || line.empty()) {
            line = std::move(candidate);
        } else {
            emit(line);
            line = word;
        }
    }
    // The loop emits a line only when the next word overflows it, so the last one is still
    // pending. Blank text draws nothing and returns y unchanged.
    if (!line.empty()) {
        emit(line);
    }
    return y;
}
