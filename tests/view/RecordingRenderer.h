/*
 * Stands in for the real renderer in view tests and appends what is drawn to a public list of ops,
 * in call order. Setting the draw colour adds no op; the colour is kept and stamped on later
 * fills, outlines and lines. Tests read the list directly, or through a filter by kind when other
 * ops would be in the way.
 */
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "graphics/Renderer.h"

// A drawing interface that draws nothing and logs every call, with the colour in force.
class RecordingRenderer final : public renderer::Renderer
{
public:
    enum class Kind
    {
        Fill,
        Outline,
        Line,
        Texture,
        AlphaMod
    };
    struct Op
    {
        Kind kind;
        SDL_FRect rect{}; // Fill, Outline, Texture destination; Line: x1, y1, x2, y2
        SDL_FRect src{};  // Texture source
        // Tells a null source, meaning the whole texture, from a source rectangle that happens to
        // be all zero.
        bool hasSrc = false;
        SDL_Color color{}; // Fill, Outline, Line
        SDL_Texture* texture = nullptr;
        int alpha = 0; // AlphaMod
    };

    std::vector<Op> ops;

    // Returns copies in call order, so they stay valid when more is drawn.
    std::vector<Op> of(Kind kind) const
    {
        std::vector<Op> out;
        for (const Op& op : ops) {
            if (op.kind == kind) {
                out.push_back(op);
            }
        }
        return out;
    }

    SDL_Texture* createTextureFromSurface(SDL_Surface*) override { return nullptr; }
    void destroyTexture(SDL_Texture*) override {}
    void renderTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination) override
    {
        SDL_FRect s{}, d{};
        if (source) {
            s = {float(source->x), float(source->y), float(source->w), float(source->h)};
        }
        if (destination) {
            d = {float(destination->x), float(destination->y), float(destination->w), float(destination->h)};
        }
        // Forwards so that integer and float calls log alike, with null kept as null rather than
        // turned into a zero rectangle.
        renderTextureF(texture, source ? &s : nullptr, destination ? &d : nullptr);
    }
    void renderTextureF(SDL_Texture* texture, const SDL_FRect* source, const SDL_FRect* destination) override
    {
        Op op{Kind::Texture};
        op.texture = texture;
        if (source) {
            op.src = *source;
            op.hasSrc = true;
        }
        // With a null destination the logged rectangle stays all zero.
        if (destination) {
            op.rect = *destination;
        }
        ops.push_back(op);
    }
    void setTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) override
    {
        Op op{Kind::AlphaMod};
        op.texture = texture;
        op.alpha = alpha;
        ops.push_back(op);
    }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        Op op{Kind::Line};
        op.rect = {x1, y1, x2, y2};
        op.color = color_;
        ops.push_back(op);
    }
    void clear(const SDL_Color&) override {}
    void setDrawColor(const SDL_Color& color) override { color_ = color; }
    void fillRect(const SDL_FRect* rect) override
    {
        // A null rectangle leaves no op, so a fill of the whole target by null does not show in
        // the log.
        if (rect) {
            Op op{Kind::Fill};
            op.rect = *rect;
            op.color = color_;
            ops.push_back(op);
        }
    }
    void drawRect(const SDL_FRect* rect) override
    {
        if (rect) {
            Op op{Kind::Outline};
            op.rect = *rect;
            op.color = color_;
            ops.push_back(op);
        }
    }
    void present() override {}

private:
    // Opaque black applies until the first setDrawColor.
    SDL_Color color_{0, 0, 0, 255};
};
