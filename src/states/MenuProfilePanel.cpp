// The main menu's PROFILE panel: one row that shows the signed-in account and starts the browser
// sign-in.

#include <exception>

#include "app/StateContext.h"
#include "graphics/Font.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/OptionRows.h"
#include "states/ProfileAccount.h"

std::string profilePanelValue(const ProfileAccount* account)
{
    if (!account || !account->onlineAvailable()) {
        return "Online play is not set up";
    }
    const AccountView view = account->current();
    if (!view.signedIn) {
        return "Not logged in (press Enter)";
    }
    if (!view.email.empty()) {
        return view.email;
    }
    return view.userId.empty() ? "Logged in" : view.userId;
}

bool MenuState::handleProfileKey(SDL_Scancode key)
{
    if (key == SDL_SCANCODE_ESCAPE) {
        profilePanel.startClosing();
    } else if (isActivateKey(key)) {
        profilePanel.startClosing();
        ProfileAccount* account = ctx ? ctx->account : nullptr;
        if (account && account->onlineAvailable()) {
            try {
                account->startSignIn();
            } catch (const std::exception&) {
                // A sign-in that cannot start leaves the menu as it is; the sign-in code logs it.
            }
        }
    }
    return true; // every key stops here
}

void MenuState::drawProfilePanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (profilePanel.progress <= 0.0) {
        return;
    }
    const float PX = offsetX + 340.0f;
    const float PY = menuPanelTop(profilePanel, offsetY, 330.0f);
    drawPanelTitle(renderer, profilePanel, false, "PROFILE", offsetX, PY, 12.0f, 6.0f, 1.2f, kPanelTitleBlue);

    const SDL_FRect rect{PX, PY + 54.0f, 520.0f, 54.0f};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 60, 120, 160, 120);
    const SDL_FRect underline{PX + 6.0f, rect.y + rect.h - 1.0f, 508.0f, 1.0f};
    SDL_RenderFillRectF(renderer, &underline);
    if (profileSelection == 0) {
        SDL_SetRenderDrawColor(renderer, 80, 200, 255, 120);
        SDL_RenderDrawRectF(renderer, &rect);
    }
    Font* font = ScreenDraw::pickFont(ctx, false);
    if (!font) {
        return;
    }
    int w = 0;
    int h = 0;
    ScreenDraw::measure(font, "EDIT NAME / LOGIN", 1.0f, &w, &h);
    font->drawText(renderer, PX + 16.0f, rect.y + (rect.h - static_cast<float>(h)) / 2.0f, "EDIT NAME / LOGIN", 1.0f,
                   SDL_Color{170, 210, 220, 255});
    const std::string value = profilePanelValue(ctx->account);
    ScreenDraw::measure(font, value, 1.1f, &w, &h);
    font->drawText(renderer, PX + rect.w - 16.0f - static_cast<float>(w),
                   rect.y + (rect.h - static_cast<float>(h)) / 2.0f, value, 1.1f, SDL_Color{160, 240, 255, 255});
}
