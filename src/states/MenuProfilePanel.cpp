// The main menu's PROFILE panel: one row that shows the signed-in account and starts the browser
// sign-in.

#include <exception>

#include "app/StateContext.h"
#include "graphics/ClipScope.h"
#include "graphics/Font.h"
#include "graphics/PixelLines.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/OptionRows.h"
#include "states/ProfileAccount.h"

namespace {

constexpr const char* kOnlineNotSetUp = "Online play is not set up";
constexpr double kSignInToastMs = 3000.0;

} // namespace

std::string profilePanelValue(const ProfileAccount* account)
{
    if (!account || !account->onlineAvailable()) {
        return kOnlineNotSetUp;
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
        closePanel(MenuPanelId::Profile);
    } else if (isActivateKey(key)) {
        closePanel(MenuPanelId::Profile);
        startSignIn();
    }
    return true; // every key stops here
}

void MenuState::startSignIn()
{
    ProfileAccount* account = ctx ? ctx->account : nullptr;
    if (!account || !account->onlineAvailable()) {
        if (ctx) {
            ctx->toast = kOnlineNotSetUp; // instead of a key that does nothing
            ctx->toastTimer = kSignInToastMs;
        }
        return;
    }
    if (account->current().signedIn) {
        return;
    }
    try {
        account->startSignIn();
    } catch (const std::exception&) {
        // A sign-in that cannot start leaves the menu as it is; the sign-in code logs it.
    }
}

void MenuState::drawProfilePanel(SDL_Renderer* renderer, const MenuFrame& frame)
{
    const MenuPanel& profilePanel = panel(MenuPanelId::Profile);
    const float PX = frame.offsetX + 340.0f;
    const float PY = menuPanelTop(profilePanel, frame.offsetY, 330.0f);
    drawPanelTitle(renderer, profilePanel, false, "PROFILE", frame.offsetX, PY, 12.0f, 6.0f, 1.2f, kPanelTitleBlue);

    const SDL_FRect rect{PX, PY + 54.0f, 520.0f, 54.0f};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 60, 120, 160, 120);
    const SDL_FRect underline{PX + 6.0f, rect.y + rect.h - 1.0f, 508.0f, 1.0f};
    PixelLines::fillThin(renderer, underline);
    if (profileSelection == 0) {
        SDL_SetRenderDrawColor(renderer, 80, 200, 255, 120);
        PixelLines::outline(renderer, rect);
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
    // The account line right-aligned after the label: smaller for a long address, and cut at the
    // label rather than drawn over it.
    const float valueLeft = PX + 16.0f + static_cast<float>(w) + 16.0f;
    const float room = PX + rect.w - 16.0f - valueLeft;
    const std::string value = profilePanelValue(ctx->account);
    const float scale = fitTextScale(*font, value.c_str(), 1.1f, room);
    ScreenDraw::measure(font, value, scale, &w, &h);
    const ClipScope clip(renderer, SDL_FRect{valueLeft, rect.y, room, rect.h});
    font->drawText(renderer, PX + rect.w - 16.0f - static_cast<float>(w),
                   rect.y + (rect.h - static_cast<float>(h)) / 2.0f, value, scale, SDL_Color{160, 240, 255, 255});
}
