// The main menu's CO-OP panel: opening and closing it, its keys and card clicks, the local
// starts and its drawing. The network steps are in MenuCoopNetwork.cpp.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "game/CoopGame.h"
#include "game/Game.h"
#include "graphics/AssetPaths.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "media/IAudioSystem.h"
#include "states/CoopAddressField.h"
#include "states/CoopPanelLayout.h"
#include "states/MenuPanelSupport.h"
#include "states/MenuState.h"
#include "states/TextInput.h"
#include "states/UiDraw.h"

namespace {

// Drives the co-op panel as a small state machine in coopStep: cards, role, address, connecting.
// Keys arrive in handleCoopEvent, coopKeyAction turns them into an action for the current step,
// and applyCoopKey carries it out. A local or computer game resets the games, closes the panel and
// starts play, while the network path goes on to startConnection. Drawing feeds input as well: it
// stores the card rectangles and sets cardsDrawn, so handleCoopClick accepts nothing until the
// cards have been drawn once.
constexpr const char* kInfoImage = "assets/images/cooperate_info.png";
// The order must match the CoopMode values, since coopCard is compared with this index when
// drawing and cardRects is indexed by mode when clicking.
constexpr const char* kCardLabels[3] = {"LOCAL CO-OP", "COMPUTER", "2 PLAYER (NET)"};

// Takes a value already on the 0..255 scale, unlike the panel's progress: callers multiply first,
// so half progress with a peak of 230 gives 115.
Uint8 alphaByte(float a)
{
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 255.0f)));
}

} // namespace

bool MenuState::coopPanelShown() const
{
    return (coopPanel.open || coopPanel.animating) && coopPanel.progress > 0.0;
}

// Text input and the focus flag must change together. With the flag left set after typing ends,
// the shortcut keys would still count as typing.
void MenuState::setAddressTyping(bool on)
{
    if (on) {
        startScreenTextInput();
    } else {
        stopScreenTextInput();
    }
    if (ctx && ctx->textFieldFocused) {
        *ctx->textFieldFocused = on; // M, N and friends type into the field meanwhile
    }
}

// Returns a reference, so appending and erasing edit the member itself. Each role has its own
// text, and switching between HOST and JOIN loses neither address.
std::string& MenuState::typedAddress()
{
    return netRole == NetRoleJoin ? joinAddress : bindAddress;
}

// Opening works only from fully closed and closing only when idle; a call at another moment
// returns with nothing changed. Both directions end typing and drop a pending session, so no
// connection outlives the panel that set it up.
void MenuState::setCoopPanelOpen(bool open, bool restartMenuMusic)
{
    if (open) {
        if (!coopPanel.closedAndIdle()) {
            return;
        }
        for (MenuPanel* panel : {&aboutPanel, &helpPanel, &optionsPanel, &levelPanel}) {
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
        coopPanel.startOpening();
        coopInfoTried = false;
        // The last local choice is preselected from coopVsComputer. The network card is never the
        // starting one.
        coopCard = (ctx && ctx->coopVsComputer && *ctx->coopVsComputer) ? CoopModeComputer : CoopModeLocal;
        coopStep = CoopStepCards;
        netRole = NetRoleHost;
        handshakeDone = false;
        status.clear();
        setAddressTyping(false);
        dropPendingSession();
        // The rectangles of an earlier opening may be out of date, so clicks wait for the next
        // draw.
        cardsDrawn = false;
        selectedButton = 1; // COOPERATE
        // coopPanelShown needs progress above zero. Without this nudge the panel would neither
        // draw nor take keys until its animation had moved.
        if (coopPanel.progress <= 0.0) {
            coopPanel.progress = 0.001; // drawn from this frame on
        }
        return;
    }
    if (!coopPanel.idle()) {
        return;
    }
    coopPanel.startClosing();
    cardsDrawn = false;
    setAddressTyping(false);
    dropPendingSession();
    handshakeDone = false;
    status.clear();
    coopStep = CoopStepCards;
    // An audio system set on the state takes precedence over the shared one.
    if (restartMenuMusic && ctx && ctx->musicEnabled && *ctx->musicEnabled) {
        (audio_ ? audio_ : getAudio())->playMenuMusic();
    }
}

// Returns true when the event is used up. Events other than text input and key presses go back to
// the caller, as do keys mapped to PassOn.
bool MenuState::handleCoopEvent(const SDL_Event& event)
{
    if (!coopPanelShown()) {
        return false;
    }
    // Text is swallowed on every step while the panel shows, but it reaches the address on the
    // address step alone.
    if (event.type == SDL_TEXTINPUT) {
        if (coopStep == CoopStepAddress) {
            CoopAddressField::append(typedAddress(), event.text.text);
        }
        return true;
    }
    if (event.type != SDL_KEYDOWN) {
        return false;
    }
    const CoopKeyAction action = coopKeyAction(coopStep, coopCard, event.key.keysym.scancode);
    if (action == CoopKeyAction::PassOn) {
        return false;
    }
    applyCoopKey(action);
    return true;
}

void MenuState::applyCoopKey(CoopKeyAction action)
{
    switch (action) {
    case CoopKeyAction::Nothing:
    case CoopKeyAction::PassOn:
        break;
    case CoopKeyAction::PreviousCard:
        // Adding 2 modulo 3 steps back by one without going negative: 0 becomes 2 and 2 becomes 1.
        coopCard = (coopCard + 2) % 3;
        flash = 1.0;
        break;
    case CoopKeyAction::NextCard:
        coopCard = (coopCard + 1) % 3;
        flash = 1.0;
        break;
    case CoopKeyAction::ToggleRole:
        netRole = netRole == NetRoleHost ? NetRoleJoin : NetRoleHost;
        flash = 1.0;
        break;
    case CoopKeyAction::StartLocalGame:
        startLocalCoop(coopCard, true);
        break;
    case CoopKeyAction::ChooseNetwork:
        // Entering the network path starts clean, as host, with no earlier status line, handshake
        // or session carried over.
        coopStep = CoopStepRole;
        netRole = NetRoleHost;
        handshakeDone = false;
        status.clear();
        dropPendingSession();
        flash = 1.0;
        break;
    case CoopKeyAction::EditAddress:
        coopStep = CoopStepAddress;
        status.clear();
        // SDL sends text events only while text input is on, so the field would stay empty without
        // this.
        setAddressTyping(true);
        break;
    case CoopKeyAction::Connect:
        // This picks the next step itself: an invalid address stays on the address step, a started
        // session moves to connecting, and a failed start returns to the roles.
        startConnection();
        break;
    case CoopKeyAction::ClosePanel:
        setCoopPanelOpen(false, false);
        break;
    case CoopKeyAction::BackToCards:
        coopStep = CoopStepCards;
        handshakeDone = false;
        status.clear();
        break;
    case CoopKeyAction::StopTyping:
        setAddressTyping(false);
        coopStep = CoopStepRole;
        handshakeDone = false;
        status.clear();
        break;
    case CoopKeyAction::DropConnection:
        // stepNetwork polls on the connecting step alone, so a session kept past this point would
        // stay open with nobody serving it.
        dropPendingSession();
        setAddressTyping(false);
        handshakeDone = false;
        status.clear();
        coopStep = CoopStepRole;
        break;
    case CoopKeyAction::EraseCharacter:
        CoopAddressField::erase(typedAddress());
        break;
    }
}

// Returns true only when a local game was started. The panel must be idle, so a click during the
// opening or closing animation is ignored.
bool MenuState::handleCoopClick(const SDL_Event& event)
{
    // The cards take clicks only while they are the step shown: on the later steps the invisible
    // LOCAL CO-OP and COMPUTER cards lie under HOST GAME and JOIN GAME.
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT || !coopPanel.idle() ||
        !cardsDrawn || coopStep != CoopStepCards) {
        return false;
    }
    // Window pixels are turned into the units of cardRects: with the viewport at x = 100 and scale
    // 2, a click at 700 lands on 300. The lower bound keeps a zero scale from dividing by zero.
    const float s = std::max(lastScale, 0.0001f);
    const float x = (static_cast<float>(event.button.x) - static_cast<float>(lastViewport.x)) / s;
    const float y = (static_cast<float>(event.button.y) - static_cast<float>(lastViewport.y)) / s;
    for (int card : {CoopModeLocal, CoopModeComputer}) { // the NET card does not react to the mouse
        const SDL_FRect& r = cardRects[card];
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h) {
            startLocalCoop(card, false);
            return true;
        }
    }
    return false;
}

// The mode and both games are reset before startPlay, so play begins on the chosen level. The
// panel closes first, and only a mouse start asks for the menu music again. Unlike a network
// start, coopGame gets no seed here.
void MenuState::startLocalCoop(int card, bool viaKeyboard)
{
    if (!ctx) {
        return;
    }
    if (ctx->coopVsComputer) {
        *ctx->coopVsComputer = card == CoopModeComputer;
    }
    const int level = ctx->startLevel ? *ctx->startLevel : 0;
    if (ctx->game) {
        ctx->game->setMode(GameMode::Cooperate);
        ctx->game->reset(level);
    }
    if (ctx->coopGame) {
        ctx->coopGame->reset(level);
    }
    setCoopPanelOpen(false, !viaKeyboard);
    if (viaKeyboard) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
                    "MenuState: coop start via key, selected=%d, startPlayTransition_present=%d, stateManager=%p", card,
                    ctx->startPlayTransition ? 1 : 0, static_cast<void*>(ctx->stateManager));
    }
    startPlay();
}

// Clearing the tried flag lets the next draw load the image again, which is needed once the
// renderer that owned the texture is gone.
void MenuState::releaseCoopImage()
{
    coopInfoTex.reset();
    coopInfoW = 0;
    coopInfoH = 0;
    coopInfoTried = false;
}

// Draws the image and help text first, then either the three cards or, on every later step, the
// role buttons with the address lines. It also refreshes the state that clicks depend on, so it
// must run on each frame the panel is shown.
void MenuState::drawCoopPanel(SDL_Renderer* renderer, float offsetX, float tableTop, std::size_t tableRows)
{
    if (!renderer || !ctx || !coopPanelShown()) {
        return;
    }
    const CoopPanelLayout l = computeCoopPanelLayout(offsetX, tableTop, tableRows);
    for (std::size_t i = 0; i < 3; ++i) {
        cardRects[i] = l.cards[i];
    }
    // Leaving the card step switches card clicks off here, as the rectangles are still stored on
    // later steps.
    cardsDrawn = coopStep == CoopStepCards;

    if (!coopInfoTex && !coopInfoTried) {
        // A missing or broken file is tried once per opening, not on every frame.
        coopInfoTried = true;
        const std::string path = resolveImagePath(kInfoImage);
        SurfacePtr image = path.empty() ? nullptr : loadImageSurface(path, textureLimitOf(renderer));
        if (!image) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "MenuState: failed to load %s: %s",
                        path.empty() ? kInfoImage : path.c_str(), SDL_GetError());
        } else {
            // The size is set before the texture is known to exist, so the drawing below tests
            // coopInfoTex and not the size.
            coopInfoW = image->w;
            coopInfoH = image->h;
            coopInfoTex.reset(SDL_CreateTextureFromSurface(renderer, image.get()));
            if (coopInfoTex) {
                SDL_SetTextureBlendMode(coopInfoTex.get(), SDL_BLENDMODE_BLEND);
            }
        }
    }
    const float a = static_cast<float>(std::clamp(coopPanel.progress, 0.0, 1.0));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    Font* text = ScreenDraw::pickFont(ctx, false);
    const float panelCentre = l.panelLeft + l.panelWidth / 2.0f;
    // Draws one line centred on the panel and returns its height, which callers add to y to place
    // the next line. Without a font nothing is drawn.
    auto centred = [&](const std::string& line, float y, float scale, SDL_Color colour) {
        int w = 0;
        int h = 0;
        ScreenDraw::measure(text, line, scale, &w, &h);
        if (text) {
            text->drawText(renderer, panelCentre - static_cast<float>(w) / 2.0f, y, line, scale, colour);
        }
        return static_cast<float>(h);
    };

    // Stays 0 when there is no image, so the larger-of test further down then picks the buttons'
    // edge.
    float imageBottom = 0.0f;
    if (coopInfoTex) {
        const SDL_FRect r = coopInfoImageRect(l, tableTop, coopInfoW, coopInfoH);
        imageBottom = r.y + r.h;
        SDL_SetTextureAlphaMod(coopInfoTex.get(), alphaByte(a * 200.0f));
        SDL_RenderCopyF(renderer, coopInfoTex.get(), nullptr, &r);
        // The alpha is a property of the texture and lasts between draws, so it goes back to
        // opaque.
        SDL_SetTextureAlphaMod(coopInfoTex.get(), 255);
        if (coopStep == CoopStepCards) {
            // How to play, under the cards and the image, where the hidden score table would be.
            float y = std::max(l.cardTop + 60.0f, r.y + r.h) + 24.0f;
            y += centred("* HOW TO PLAY \xE2\x80\x93 COOPERATE MODE *", y, 0.95f, {220, 240, 255, alphaByte(a * 230)}) +
                 10.0f;
            for (const char* line :
                 {"The playfield is shared between two players", "Each player controls one half of the grid",
                  "A line clears only when both halves are filled", "Timing and coordination are essential"}) {
                y += centred(std::string("\xE2\x80\xA2 ") + line, y, 0.78f, {200, 220, 230, alphaByte(a * 220)}) + 6.0f;
            }
            y += 8.0f;
            y += centred("GOAL:", y, 0.88f, {255, 215, 80, alphaByte(a * 230)}) + 4.0f;
            centred("Clear lines together and achieve the highest TEAM SCORE", y, 0.86f,
                    {220, 240, 255, alphaByte(a * 220)});
        }
    }

    // The cards wait for the first quarter of the opening and then fade in along a square curve.
    // At progress 0.625, cardT is 0.5 and the alpha 0.25 * 220 = 55; at 1 it reaches 220.
    const float cardT = std::clamp((a - 0.25f) / 0.75f, 0.0f, 1.0f);
    const Uint8 cardAlpha = alphaByte(cardT * cardT * 220.0f);
    const SDL_Color fill{24, 36, 52, cardAlpha};
    const SDL_Color glow{110, 200, 255, cardAlpha};
    if (coopStep == CoopStepCards) {
        for (int i = 0; i < 3; ++i) {
            const SDL_FRect& r = l.cards[static_cast<std::size_t>(i)];
            UiDraw::drawButton(renderer, ctx->pixelFont, r.x + r.w / 2.0f, r.y + r.h / 2.0f, r.w, r.h, kCardLabels[i],
                               false, coopCard == i, fill, glow, false, nullptr);
        }
        return;
    }

    // Both role buttons stay visible while typing and connecting, with the chosen role marked as
    // selected.
    UiDraw::drawButton(renderer, ctx->pixelFont, l.hostCentre.x, l.hostCentre.y, l.roleButtonWidth, 60.0f, "HOST GAME",
                       false, netRole == NetRoleHost, fill, glow, false, nullptr);
    UiDraw::drawButton(renderer, ctx->pixelFont, l.joinCentre.x, l.joinCentre.y, l.roleButtonWidth, 60.0f, "JOIN GAME",
                       false, netRole == NetRoleJoin, fill, glow, false, nullptr);
    // The buttons use the pixel font, so they are drawn even when this text font is absent.
    if (!text) {
        return;
    }
    const bool host = netRole == NetRoleHost;
    // Below the buttons and clear of the image.
    float y = std::max(l.hostCentre.y + 30.0f, imageBottom) + 18.0f;
    char line[128];
    const SDL_Color plain{200, 220, 235, alphaByte(a * 230)};
    std::snprintf(line, sizeof line, "PORT %u", static_cast<unsigned>(port));
    text->drawText(renderer, l.textX, y, line, 0.9f, plain);
    y += 28.0f;
    // The address is read from the member on every frame, so typed and erased characters show at
    // once.
    text->drawText(renderer, l.textX, y, (host ? "HOST IP " : "JOIN IP ") + (host ? bindAddress : joinAddress), 0.9f,
                   plain);
    y += 28.0f;
    text->drawText(renderer, l.textX, y,
                   host ? "HOST: press ENTER to edit bind IP, then press ENTER to confirm"
                        : "JOIN: press ENTER to type server IP, then press ENTER to connect",
                   0.82f, {180, 200, 210, 200});
    y += 28.0f;
    // A status line takes the place of the hint. Steps that clear status therefore bring the hint
    // back, while a failure message stays until something replaces or clears it.
    if (!status.empty()) {
        text->drawText(renderer, l.textX, y, status, 1.0f, {255, 215, 80, alphaByte(a * 240)});
    } else {
        const char* hint = coopStep == CoopStepAddress
                               ? (host ? "TYPE HOST IP (BIND) THEN ENTER" : "TYPE JOIN IP THEN ENTER")
                               : "PRESS ENTER TO EDIT/CONFIRM   ESC TO GO BACK";
        text->drawText(renderer, l.textX, y, hint, 1.0f, {160, 190, 210, alphaByte(a * 200)});
    }
}
