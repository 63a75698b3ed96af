#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "view/TextPainter.h"

// Text of fixed metrics: each byte is 10 x scale units wide, a line 20 x scale tall (truncated
// like pixel sizes). Records every text drawn; like the real font, draws nothing at scale <= 0.
class FakeTextPainter final : public TextPainter
{
public:
    struct Drawn
    {
        std::string text;
        float x = 0.0f;
        float y = 0.0f;
        float scale = 0.0f;
        SDL_Color color{};
    };

    std::vector<Drawn> drawn;

    static int widthOf(const char* text, float scale)
    {
        return scale > 0.0f ? static_cast<int>(10.0f * scale * static_cast<float>(std::strlen(text))) : 0;
    }
    static int heightOf(float scale) { return scale > 0.0f ? static_cast<int>(20.0f * scale) : 0; }

    void measure(const char* text, float scale, int* width, int* height) override
    {
        const bool empty = !text || !*text || scale <= 0.0f;
        if (width) {
            *width = empty ? 0 : widthOf(text, scale);
        }
        if (height) {
            *height = empty ? 0 : heightOf(scale);
        }
    }
    void draw(float x, float y, const char* text, float scale, SDL_Color color) override
    {
        if (text && *text && scale > 0.0f) {
            drawn.push_back({text, x, y, scale, color});
        }
    }

    const Drawn* find(const std::string& text) const
    {
        for (const Drawn& d : drawn) {
            if (d.text == text) {
                return &d;
            }
        }
        return nullptr;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Drawn& d : drawn) {
            out.push_back(d.text);
        }
        return out;
    }
};
