#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>

class TextCache;
struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

// A TrueType font file with a base point size. Each point size is opened on first use and kept;
// text is drawn and measured at a scale of the base size. With a text cache attached, text drawn
// on the cache's renderer is rasterised once and reused; without one, every draw renders anew.
class Font
{
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Stores the path and the base size; opens and checks nothing.
    bool init(const std::string& path, int baseSize);
    // The font at that point size, opened now if needed; null when the open fails (retried on
    // the next call; the first failure is logged, once until a size opens).
    TTF_Font* getFont(int pointSize);
    // Draws UTF-8 text with its top-left corner at (x, y); nothing when scale <= 0.
    void drawText(SDL_Renderer* renderer, float x, float y, const std::string& text, float scale, SDL_Color color);
    // Width and height of the rendered text; 0 x 0 when scale <= 0 or nothing renders.
    void measureText(const std::string& text, float scale, int* width, int* height);
    // Borrowed; null detaches. The cache must outlive its use here (the owner detaches it first).
    void setTextCache(TextCache* cache) { textCache_ = cache; }
    // Told of every text drawn, with the rectangle it covers in output pixels (after the
    // renderer's viewport and scale): the text's width, and from the top of its highest glyph to
    // the bottom of its lowest. For checks of where texts land. Null detaches.
    using DrawObserver = std::function<void(const std::string& text, const SDL_FRect& outputRect)>;
    void setDrawObserver(DrawObserver observer) { drawObserver_ = std::move(observer); }
    // Closes every opened size. Must run before TTF_Quit.
    void close();

    // baseSize x scale truncated, at least 8 for drawing and at least 1 for measuring.
    int drawPointSize(float scale) const;
    int measurePointSize(float scale) const;

    const std::string& path() const { return path_; }
    int baseSize() const { return baseSize_; }
    std::vector<int> openSizes() const;

private:
    std::string path_;
    int baseSize_ = 24;
    std::map<int, TTF_Font*> sizes_;
    TextCache* textCache_ = nullptr;
    bool failureLogged_ = false;
    DrawObserver drawObserver_;

    void reportDrawn(SDL_Renderer* renderer, TTF_Font* font, float x, float y, const std::string& text) const;
};

// Fills the rectangle in the colour (red, green, blue, alpha as given).
void fillSolidRect(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color);

// The scale at which the text fits maxWidth: unchanged when it fits, else proportionally smaller
// but never below 0.65.
float fitTextScale(Font& font, const char* text, float scale, float maxWidth);

// Word-wrapped lines centred in 0..areaWidth from y down, each with a 1-unit shadow; returns the
// y below the last line. A word wider than maxWidth stands alone on its line.
float drawCenteredWrappedText(Font& font, SDL_Renderer* renderer, const std::string& text, float y, float maxWidth,
                              float scale, int areaWidth, SDL_Color shadowColor, SDL_Color textColor);
