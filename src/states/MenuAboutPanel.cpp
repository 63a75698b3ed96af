// The main menu's ABOUT panel: its keys, its openers, the studio logo and the version line.

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "app/StateContext.h"
#include "graphics/AssetPaths.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"

namespace {

// Takes the ABOUT panel from its opening to its last closing frame. Opening sends the help,
// options, level and exit panels closing first, and the return, escape, space and arrow keys start
// its own closing. Drawing reads the panel's progress, has the logo loaded when none is held, then
// fades and slides it in with the text below. The flag aboutLogoTried ties these steps together:
// the loader sets it, and drawing at zero progress or releasing the textures clears it.
const char* const kAboutLogoPath = "assets/images/halvix_logo.png";

} // namespace

// The arrows close the panel yet return false, so the caller sees them as not consumed. Keys that
// do nothing here return true, which keeps them from being taken for unhandled ones.
bool MenuState::handleAboutKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        aboutPanel.startClosing();
        return true;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
        aboutPanel.startClosing();
        return false;
    default:
        return true;
    }
}

void MenuState::openAboutPanel(bool)
{
    if (!aboutPanel.closedAndIdle()) {
        return;
    }
    for (MenuPanel* panel : {&helpPanel, &optionsPanel, &levelPanel}) {
        if (panel->idle()) {
            panel->startClosing();
        }
    }
    if (exitPanel.idle()) {
        exitPanel.startClosing();
        if (ctx && ctx->showExitPopup) {
            *ctx->showExitPopup = false;
        }
    }
    aboutPanel.startOpening();
}

// An SDL texture belongs to the renderer that made it. Clearing the tried flag as well lets the
// next visible frame load the logo again.
void MenuState::releaseTextures()
{
    releaseCoopImage();
    aboutLogoTex.reset();
    aboutLogoW = 0;
    aboutLogoH = 0;
    aboutLogoTried = false;
}

void MenuState::loadAboutLogo(SDL_Renderer* renderer)
{
    // A missing or broken file is tried once per opening, not on every frame.
    aboutLogoTried = true;
    const std::string path = resolveImagePath(kAboutLogoPath);
    if (path.empty()) {
        return;
    }
    SurfacePtr surface = loadImageSurface(path, textureLimitOf(renderer));
    if (!surface) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "MenuState: ABOUT logo IMG_Load failed (%s): %s", path.c_str(),
                    SDL_GetError());
        return;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "MenuState: ABOUT logo texture create failed (%s): %s", path.c_str(),
                    SDL_GetError());
        return;
    }
    // The size is stored only after the texture exists, so a failed load changes neither.
    aboutLogoW = surface->w;
    aboutLogoH = surface->h;
    aboutLogoTex = std::move(texture);
}

void MenuState::drawAboutPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (aboutPanel.progress <= 0.0) {
        aboutLogoTried = false; // the next opening may try again
        return;
    }
    if (!aboutLogoTex && !aboutLogoTried) {
        loadAboutLogo(renderer);
    }
    const float PX = offsetX + 340.0f;
    const float PY = menuPanelTop(aboutPanel, offsetY, 240.0f);
    const float s = static_cast<float>(menuEase(aboutPanel.progress));
    float cursor = PY + 52.0f;
    if (aboutLogoTex && aboutLogoW > 0 && aboutLogoH > 0) {
        // The logo is shrunk to 416 wide but not enlarged. An 832 x 400 image becomes 416 x 200,
        // starts 52 right of PX, and at full progress spans PY + 60 to PY + 260, which puts the
        // text at PY + 272.
        const float w = std::min(static_cast<float>(aboutLogoW), 416.0f);
        const float h = w / static_cast<float>(aboutLogoW) * static_cast<float>(aboutLogoH);
        const SDL_FRect dst{PX + (520.0f - w) / 2.0f, PY + 160.0f - h / 2.0f + (1.0f - s) * 40.0f, w, h};
        SDL_SetTextureBlendMode(aboutLogoTex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(aboutLogoTex.get(), static_cast<Uint8>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f)));
        SDL_RenderCopyF(renderer, aboutLogoTex.get(), nullptr, &dst);
        SDL_SetTextureAlphaMod(aboutLogoTex.get(), 255);
        cursor = dst.y + dst.h + 12.0f;
    }
    Font* font = ScreenDraw::pickFont(ctx, true);
    if (!font) {
        return;
    }
    font->drawText(renderer, PX + 16.0f, cursor, "NEBULOCK v0.1", 1.05f, SDL_Color{255, 255, 255, 255});
    cursor += 30.0f;
    // An empty line at scale 0.8 draws nothing; only its advance remains.
    cursor += 36.0f;
    font->drawText(renderer, PX + 16.0f, cursor, "PRESS ESC OR ARROW KEYS TO RETURN", 0.75f,
                   SDL_Color{215, 220, 240, 255});
}
