/*
 * Runs the main menu: its key handling, its animation and its drawing. A key passes the CO-OP
 * panel, the settings pop-up and the idle panels in turn, and reaches the button row only if none
 * of them takes it. update moves the clock, the panel slides and the button effects on; render
 * turns that state into positions, and stores the scale and viewport that the level highlight
 * needs in the next update. A panel that slides in pushes the title and score table up by the same
 * eased progress. Drawing also services the network connection, so render must keep running even
 * when it has nothing to draw on.
 */
#include "states/MenuState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "app/TraceLog.h"
#include "data/HighscoreEntry.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "media/IAudioSystem.h"
#include "media/SoundEffectManager.h"
#include "states/MenuButtonGrid.h"
#include "states/MenuCornerBox.h"
#include "states/MenuPanelSupport.h"
#include "states/UiDraw.h"

// Returns a reference to one clock for the whole process, so it goes on from its last value when a
// menu is created again. update advances it and the score rows' wave reads it.
double& menuClockMs()
{
    static double clock = 0.0;
    return clock;
}

double menuPulseValue(double timeMs, double speed, double lo, double hi)
{
    // A triangle wave with speed in cycles per second: it rises from lo to hi in the first half of
    // a cycle and falls back in the second. At speed 0.5 a cycle lasts 2000 ms, so with lo 0.6 and
    // hi 1.0 both 500 ms and 1500 ms give 0.8.
    const double phase = timeMs * 0.001 * speed;
    const double f = phase - std::floor(phase);
    const double w = f < 0.5 ? 2.0 * f : 2.0 - 2.0 * f;
    return lo + (hi - lo) * w;
}

// The strings are compared with HighscoreEntry::gameType, so they must match it exactly. Buttons
// other than 1 and 2 show the classic table.
const char* scoreTableType(int focusedButton)
{
    switch (focusedButton) {
    case 1:
        return "cooperate";
    case 2:
        return "challenge";
    default:
        return "classic";
    }
}

// Keeps the order of the input. The rank drawn later is just the position in this list, so the
// input must already be sorted.
std::vector<HighscoreEntry> scoreTableEntries(const std::vector<HighscoreEntry>& all, const std::string& type)
{
    std::vector<HighscoreEntry> shown;
    for (const HighscoreEntry& e : all) {
        if (e.gameType == type) {
            shown.push_back(e);
        }
    }
    return shown;
}

std::size_t scoreTableRowCount(std::size_t shown)
{
    // Short tables are padded: 3 entries still give 10 rows, while 14 entries give 14.
    return std::max<std::size_t>(shown, 10);
}

float scoreTableRowScale(std::size_t row)
{
    // The text shrinks by 0.05 a row and stops at 0.6: row 0 has 0.8, row 3 has 0.65, and row 4
    // and those after it have 0.6.
    return 0.8f - std::min(0.05f * static_cast<float>(row), 0.2f);
}

std::string formatScoreTime(double timeSec)
{
    // Fractions of a second are cut off, so 125.9 gives 2:05. There is no hour field: 3725 gives
    // 62:05.
    const int total = static_cast<int>(timeSec);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

std::string signInLine(const std::string& accessToken, const std::string& email, const std::string& userId)
{
    // The token alone decides whether the player counts as signed in; the e-mail and then the id
    // only choose the name shown.
    if (accessToken.empty()) {
        return "Not logged in (L to login)";
    }
    if (!email.empty()) {
        return "Logged in: " + email;
    }
    if (!userId.empty()) {
        return "Logged in: " + userId;
    }
    return "Logged in: (unknown)";
}

MenuState::MenuState(StateContext* context) : State(context), audio_(getAudio())
{
    // Network co-op listens and connects on UDP 7777; NEBULOCK_NET_PORT (a hint, so also the
    // environment variable) moves it, for a LAN that needs another port and for tests.
    if (const char* hint = SDL_GetHint("NEBULOCK_NET_PORT")) {
        // strtol gives 0 for text that is no number, so such a hint is refused like one out of
        // range, and port keeps its default. The upper bound also keeps the cast to 16 bits from
        // wrapping.
        const long value = std::strtol(hint, nullptr, 10);
        if (value > 0 && value <= 65535) {
            port = static_cast<std::uint16_t>(value);
        }
    }
}

MenuState::~MenuState()
{
    dropPendingSession();
}

void MenuState::onEnter()
{
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "MenuState::onEnter called");
    // Resets the shared exit pop-up on every entry, hidden and with NO selected, so nothing is
    // left over from an earlier visit.
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = false;
    }
    if (ctx && ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = 1;
    }
    fetchOnlineHighscores();
}

void MenuState::fetchOnlineHighscores()
{
    if (ctx && ctx->refreshOnlineScores) {
        ctx->refreshOnlineScores();
    }
}

void MenuState::onExit()
{
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = false;
    }
    releaseTextures(); // loaded again when next drawn
}

void MenuState::handleEvent(const SDL_Event& event)
{
    try {
        // Changes a handler made before it threw are kept; only the rest of its work is lost.
        handleEventUnguarded(event);
    } catch (const std::exception& e) {
        // A failing handler drops this event only.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Menu] Event dropped: %s", e.what());
    }
}

void MenuState::handleEventUnguarded(const SDL_Event& event)
{
    // The CO-OP panel's text and keys come first (repeats included), then the clicks on its cards.
    if (handleCoopEvent(event) || handleCoopClick(event)) {
        return;
    }
    // Repeats are dropped from here on, so holding an arrow moves or scrolls one step only.
    if (event.type != SDL_KEYDOWN || event.key.repeat) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;
    // A key press drops the mouse hover, so drawScoreTable goes back to the button selected by
    // keyboard.
    if (ctx && ctx->hoveredButton) {
        *ctx->hoveredButton = -1;
    }
    // The SETTINGS pop-up says "ESC = CLOSE".
    if (key == SDL_SCANCODE_ESCAPE && ctx && ctx->showSettingsPopup && *ctx->showSettingsPopup) {
        *ctx->showSettingsPopup = false;
        return;
    }
    if (handlePanelKey(key)) {
        return;
    }
    handleMainRowKey(key);
}

// A sliding panel is not idle and takes no keys, so during a slide they can reach the main row,
// whose actions test the panel state themselves. CO-OP is absent because handleEventUnguarded has
// already offered it the event.
bool MenuState::handlePanelKey(SDL_Scancode key)
{
    // The first open and idle panel takes the key; OPTIONS and ABOUT pass some keys on.
    if (exitPanel.idle()) {
        return handleExitKey(key);
    }
    if (optionsPanel.idle() && handleOptionsKey(key)) {
        return true;
    }
    if (profilePanel.idle()) {
        return handleProfileKey(key);
    }
    if (helpPanel.idle()) {
        return handleHelpKey(key);
    }
    if (aboutPanel.idle() && handleAboutKey(key)) {
        return true;
    }
    if (levelPanel.idle()) {
        return handleLevelKey(key);
    }
    return false;
}

void MenuState::handleMainRowKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_DOWN:
        selectedButton = (selectedButton + 1) % kMenuButtonCount;
        flash = 1.0;
        break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_UP:
        // Adding the count first avoids a negative remainder, so button 0 steps back to the last
        // one. A move also sets flash to full, and update lets it fade.
        selectedButton = (selectedButton + kMenuButtonCount - 1) % kMenuButtonCount;
        flash = 1.0;
        break;
    case SDL_SCANCODE_ESCAPE:
        // ESC first closes what is shown, CO-OP before OPTIONS, and opens the exit question only
        // when neither is idle.
        if (coopPanel.idle()) {
            setCoopPanelOpen(false, false);
        } else if (optionsPanel.idle()) {
            optionsPanel.startClosing();
        } else if (exitPanel.closedAndIdle()) {
            openExitPanel();
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        // activateSelected reads ctx without a check, so this test must come first.
        if (ctx && ctx->stateManager) {
            activateSelected();
        }
        break;
    default:
        break;
    }
}

void MenuState::activateSelected()
{
    // Opens a closed panel and closes a shown one; a panel in mid-slide is left alone, so quick
    // presses cannot reverse it.
    const auto toggle = [](MenuPanel& panel) {
        if (panel.closedAndIdle()) {
            panel.startOpening();
        } else if (panel.idle()) {
            panel.startClosing();
        }
    };
    // The modulo in handleMainRowKey keeps selectedButton within the button count, and the cast
    // relies on MenuAction following the buttons' order.
    switch (static_cast<MenuAction>(selectedButton)) {
    case MenuAction::PLAY:
        if (ctx->game) {
            ctx->game->setMode(GameMode::Classic);
        }
        startPlay();
        break;
    case MenuAction::COOPERATE:
        if (coopPanel.closedAndIdle()) {
            setCoopPanelOpen(true, false);
        }
        break;
    case MenuAction::CHALLENGE:
        if (ctx->game) {
            // Raised before startChallenge, so the flag is already set when the level starts.
            if (ctx->skipLevelUpSound) {
                *ctx->skipLevelUpSound = true;
            }
            ctx->game->startChallenge(1);
        }
        startPlay();
        break;
    case MenuAction::LEVEL:
        if (levelPanel.closedAndIdle()) {
            // The cursor is -1 after the panel was last closed by key, so it is placed before the
            // slide begins, on the chosen level or on 0.
            levelCursor = std::max(levelChosen, 0);
            levelPanel.startOpening();
        } else if (levelPanel.idle()) {
            levelPanel.startClosing();
        }
        break;
    case MenuAction::OPTIONS:
        toggle(optionsPanel);
        break;
    case MenuAction::PROFILE:
        toggle(profilePanel);
        break;
    case MenuAction::ABOUT:
        toggle(aboutPanel);
        break;
    case MenuAction::HELP:
        if (helpPanel.closedAndIdle()) {
            helpScroll = 0.0;
            helpPanel.startOpening();
        } else if (helpPanel.idle()) {
            helpPanel.startClosing();
        }
        break;
    case MenuAction::EXIT:
        if (exitPanel.closedAndIdle()) {
            openExitPanel();
        }
        if (ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = 1;
        }
        break;
    }
}

void MenuState::startPlay()
{
    // The transition is preferred when one is supplied; otherwise the state changes at once.
    if (ctx && ctx->startPlayTransition) {
        ctx->startPlayTransition();
    } else if (ctx && ctx->stateManager) {
        ctx->stateManager->setState(AppState::Playing);
    }
}

// CO-OP is left out on purpose of the slide: render moves the title and score table by this value,
// so opening only CO-OP leaves them in place.
double MenuState::maxPanelProgress() const
{
    return std::max({optionsPanel.progress, profilePanel.progress, levelPanel.progress, exitPanel.progress,
                     helpPanel.progress, aboutPanel.progress});
}

void MenuState::update(double elapsedMs)
{
    if (ctx && ctx->toastTimer > 0.0) {
        // The text is cleared together with the timer, so an expired toast cannot reappear when a
        // new time is set.
        ctx->toastTimer -= elapsedMs;
        if (ctx->toastTimer <= 0.0) {
            ctx->toastTimer = 0.0;
            ctx->toast.clear();
        }
    }
    menuClockMs() += elapsedMs;
    for (MenuPanel* panel :
         {&optionsPanel, &levelPanel, &exitPanel, &helpPanel, &aboutPanel, &profilePanel, &coopPanel}) {
        // The panels advance before updateHighlight, which reads the LEVEL panel's progress and so
        // sees this frame's value.
        panel->advance(elapsedMs);
    }
    updateHighlight(elapsedMs);
    if (pulseEnabled) {
        pulseTimeMs += elapsedMs;
        pulseValue = menuPulseValue(pulseTimeMs, pulseSpeed, pulseMin, pulseMax);
    } else {
        // 1.0 is neutral, since renderMainButtons uses pulseValue - 1.0.
        pulseValue = 1.0;
    }
    baseAlpha = 1.0;
    if (flash > 0.0) {
        // A linear fade that stops at 0: at 0.004 per millisecond a full flash is gone after 250
        // ms.
        flash = std::max(0.0, flash - elapsedMs * flashDecayPerMs);
    }
}

void MenuState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    appendTraceLine(kNebulockTraceFile, "MenuState::render entry\n");
    // Replaces a scale of 0 or less, which would otherwise divide by zero below. lastScale keeps
    // the raw value, so updateHighlight can skip such a frame.
    const float s = scale > 0.0f ? scale : 1.0f;
    // The margin that centres the canvas, converted to canvas units: 200 spare pixels at scale 2
    // give 200 * 0.5 / 2 = 50.
    const float offsetX = (static_cast<float>(viewport.w) - s * kMenuCanvasW) * 0.5f / s;
    const float offsetY = (static_cast<float>(viewport.h) - s * kMenuCanvasH) * 0.5f / s;
    lastScale = scale;
    lastViewport = viewport;
    Font* menuFont = ScreenDraw::pickFont(ctx, true);
    // The furthest panel sets the slide. When HELP opens while ABOUT closes, their progress is not
    // added up, so the content never rises by more than 420.
    const float eased = static_cast<float>(menuEase(maxPanelProgress()));
    const float slide = eased * 420.0f;
    const float y0 = offsetY + 100.0f - slide;

    appendTraceLine(
        kNebulockTraceFile, "MenuState::render ctx.mainScreenTex=%llu (w=%d h=%d)\n",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ctx ? ctx->mainScreenTex : nullptr)),
        ctx ? ctx->mainScreenTexW : 0, ctx ? ctx->mainScreenTexH : 0);
    if (!renderer || !ctx) {
        appendTraceLine(kNebulockTraceFile, "MenuState::render exit\n");
        stepNetwork(); // the connection is serviced every frame, drawn or not
        return;
    }

    // drawTitleBlock moves this down past what it drew, so the table and the CO-OP panel start
    // below the title. Without a font it stays at y0.
    float cursorY = y0;
    if (menuFont) {
        drawTitleBlock(renderer, menuFont, offsetX, cursorY);
    }
    const std::size_t tableRows = drawScoreTable(renderer, menuFont, offsetX, slide, cursorY, eased);
    if (ctx->pixelFont) {
        appendTraceLine(kNebulockTraceFile, "MenuState::render drawing buttons; pixelFont=%llu\n",
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ctx->pixelFont)));
    }
    cardsDrawn = false;
    drawCoopPanel(renderer, offsetX, cursorY, tableRows);

    // Later calls paint over earlier ones: the settings pop-up covers the EXIT panel but lies
    // under the panels drawn after it.
    drawExitPanel(renderer, offsetX, offsetY);
    if (ctx->showSettingsPopup && *ctx->showSettingsPopup) {
        const bool musicOn = ctx->musicEnabled ? *ctx->musicEnabled : true;
        UiDraw::drawSettingsPopup(renderer, ctx->font, kMenuCanvasW, kMenuCanvasH, musicOn,
                                  SoundEffectManager::instance().isEnabled());
    }
    drawOptionsPanel(renderer, offsetX, offsetY, eased);
    drawProfilePanel(renderer, offsetX, offsetY);
    drawHelpPanel(renderer, offsetX, offsetY);
    drawAboutPanel(renderer, offsetX, offsetY);
    drawLevelPanel(renderer, offsetX, offsetY);
    appendTraceLine(kNebulockTraceFile, "MenuState::render exit\n");
    stepNetwork(); // may start a network game
}

void MenuState::drawTitleBlock(SDL_Renderer* renderer, Font* font, float offsetX, float& cursorY)
{
    SDL_Texture* logo = ctx->logoTex ? ctx->logoTex : ctx->sizedLogoTex;
    int lw = 0;
    int lh = 0;
    if (logo) {
        SDL_QueryTexture(logo, nullptr, nullptr, &lw, &lh);
    }
    // The sizes stay 0 if the query fails, and the logo is then skipped rather than dividing by
    // zero. The height is fixed at 72 and the width keeps the proportions: 400 by 100 becomes 288
    // by 72.
    if (logo && lw > 0 && lh > 0) {
        const float h = 72.0f;
        const float w = h * static_cast<float>(lw) / static_cast<float>(lh);
        const SDL_FRect dst{(kMenuCanvasW - w) / 2.0f + offsetX, cursorY, w, h};
        SDL_SetTextureBlendMode(logo, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(logo, 230);
        SDL_RenderCopyF(renderer, logo, nullptr, &dst);
        // The alpha belongs to the texture, not to this draw, so it is put back for other users of
        // the logo.
        SDL_SetTextureAlphaMod(logo, 255);
        cursorY = dst.y + dst.h + 8.0f;
    }

    const std::string title = (coopPanel.open || coopPanel.animating) ? "COOPERATE" : "TOP PLAYER";
    int tw = 0;
    int th = 0;
    ScreenDraw::measure(font, title, 0.9f, &tw, &th);
    font->drawText(renderer, (kMenuCanvasW - static_cast<float>(tw)) / 2.0f + offsetX, cursorY, title, 0.9f,
                   SDL_Color{200, 220, 230, 255});
    cursorY += static_cast<float>(th) + 12.0f;

    std::string token;
    std::string email;
    std::string userId;
    // The values are copied out, so the measuring and drawing below happen after the settings call
    // has returned.
    Settings::instance().withValues([&](SettingsValues& settings) {
        token = settings.accessToken;
        email = settings.email;
        userId = settings.userId;
    });
    const std::string line = signInLine(token, email, userId);
    ScreenDraw::measure(font, line, 0.75f, &tw, &th);
    font->drawText(renderer, kMenuSignInBox.x - static_cast<float>(tw), kMenuSignInBox.y, line, 0.75f,
                   SDL_Color{200, 220, 255, 220});

    if (!ctx->toast.empty() && ctx->toastTimer > 0.0) {
        ScreenDraw::measure(font, ctx->toast, 0.75f, &tw, &th);
        font->drawText(renderer, (kMenuCanvasW - static_cast<float>(tw)) / 2.0f + offsetX, cursorY, ctx->toast, 0.75f,
                       SDL_Color{255, 224, 130, 255});
        // A visible toast pushes the score table down by its own height plus 10.
        cursorY += static_cast<float>(th) + 10.0f;
    }
}

std::size_t MenuState::drawScoreTable(SDL_Renderer* renderer, Font* font, float offsetX, float slide, float cursorY,
                                      float eased)
{
    // The button under the mouse beats the selected one, so hovering previews another mode's
    // scores. The row count is returned even when no table is drawn, as the CO-OP panel needs it
    // for its layout.
    int focus = selectedButton;
    if (ctx->hoveredButton && *ctx->hoveredButton >= 0) {
        focus = *ctx->hoveredButton;
    }
    const std::string type = scoreTableType(focus);
    std::vector<HighscoreEntry> shown;
    if (HighscoreList* list = ctx->highScores) {
        shown = scoreTableEntries(list->shownTable(), type);
    }
    const std::size_t rows = scoreTableRowCount(shown.size());
    drawHighscoreTable(renderer, static_cast<int>(kMenuCanvasW), offsetX, font, type, shown, rows, slide, cursorY,
                       eased);
    return rows;
}

void MenuState::drawHighscoreTable(SDL_Renderer* renderer, int canvasWidth, float offsetX, Font* font,
                                   const std::string& type, const std::vector<HighscoreEntry>& shown,
                                   std::size_t rowCount, float slide, float y, float eased)
{
    // open becomes true once CO-OP has fully slid in and stays so while it closes, so the table is
    // still drawn during the opening slide and returns only after the closing one.
    if (!renderer || !font || coopPanel.open) {
        return;
    }
    const bool coop = type == "cooperate";
    const float cw = static_cast<float>(canvasWidth);
    const float TW = coop ? std::min(cw * 0.92f, 920.0f) : std::min(cw * 0.85f, 780.0f);
    const float IW = TW - 24.0f;
    // The half widths cancel out, leaving the canvas centre moved left by 1.5 percent: a width of
    // 1000 gives offsetX + 485.
    const float cx = offsetX + (cw - TW) / 2.0f - cw * 0.015f + TW / 2.0f;
    const float colRank = cx - 0.34f * IW;
    // Co-op rows give the names more room, 0.28 of the inner width up to the score column against
    // 0.19 for the other tables.
    const float colName = coop ? cx - 0.30f * IW : cx - 0.25f * IW;
    const float colScore = coop ? cx - 0.02f * IW : cx - 0.06f * IW;
    const float colLines = cx + 0.14f * IW;
    const float colLevel = cx + 0.26f * IW;
    const float colTime = cx + 0.38f * IW;
    const float T = y - 20.0f - slide;

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color header{120, 220, 255, 255};
    const float hy = T + 26.0f;
    font->drawText(renderer, colRank, hy, "#", 0.75f, header);
    font->drawText(renderer, colName, hy, coop ? "PLAYERS" : "PLAYER", 0.75f, header);
    font->drawText(renderer, colScore, hy, "SCORE", 0.75f, header);
    font->drawText(renderer, colLines, hy, "LINES", 0.75f, header);
    font->drawText(renderer, colLevel, hy, "LVL", 0.75f, header);
    font->drawText(renderer, colTime, hy, "TIME", 0.75f, header);

    for (std::size_t i = 0; i < rowCount; ++i) {
        // Staggers the rows: row i starts to rise once eased passes 0.06 * i, and they all arrive
        // together at 1. For row 5 and eased 0.65, t = 0.35 / 0.7 = 0.5, so u is 0.5 and the row
        // sits 20 units low. From row 17 on r exceeds 1, eased cannot pass it, and the division is
        // not reached.
        const float r = static_cast<float>(i) * 0.06f;
        float t = eased > r ? (eased - r) / (1.0f - r) : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float u = 1.0f - t * t * (3.0f - 2.0f * t);
        float rowY = T + 28.0f + 28.0f * static_cast<float>(i) + u * 40.0f;
        // A slow wave of 4 units up and down with a period of about 1047 ms; each row is 0.25
        // radians ahead of the one above.
        rowY += 4.0f * static_cast<float>(std::sin(menuClockMs() * 0.006 + static_cast<double>(i) * 0.25));
        const float s = scoreTableRowScale(i);
        SDL_Color c{120, 220, 255, 255};
        if (i == 0) {
            c = SDL_Color{255, 215, 0, 255};
        } else if (i == 1) {
            c = SDL_Color{230, 230, 235, 255};
        } else if (i == 2) {
            c = SDL_Color{255, 165, 80, 255};
        }
        const HighscoreEntry filler{0, 0, 0, 0.0, "--", type};
        // Binds to the entry or the filler without a copy; the filler lives as long as this pass
        // of the loop. Ranks beyond the list show zeros and a dash name.
        const HighscoreEntry& e = i < shown.size() ? shown[i] : filler;
        char rank[8];
        char score[16];
        char lines[8];
        char level[8];
        // Fixed buffers: a longer number is cut to fit.
        if (std::snprintf(rank, sizeof rank, "%zu.", i + 1) < 0) {
            rank[0] = '\0';
        }
        if (std::snprintf(score, sizeof score, "%d", e.score) < 0) {
            score[0] = '\0';
        }
        if (std::snprintf(lines, sizeof lines, "%d", e.lines) < 0) {
            lines[0] = '\0';
        }
        if (std::snprintf(level, sizeof level, "%d", e.level) < 0) {
            level[0] = '\0';
        }
        font->drawText(renderer, colRank, rowY, rank, s, c);
        font->drawText(renderer, colName - u * 8.0f, rowY, e.name, s, c);
        font->drawText(renderer, colScore, rowY, score, s, c);
        font->drawText(renderer, colLines, rowY, lines, s, c);
        font->drawText(renderer, colLevel, rowY, level, s, c);
        font->drawText(renderer, colTime, rowY, formatScoreTime(e.timeSec), s, c);
    }
}

void MenuState::drawPanelTitle(SDL_Renderer* renderer, const MenuPanel& panel, bool pixelFirst, const char* title,
                               float offsetX, float py, float dx, float dy, float scale, SDL_Color colour)
{
    // A hidden panel gets no title. The offsets dx and dy count from the panels' shared left edge
    // at 340 and from the panel's own top.
    if (panel.progress <= 0.0) {
        return;
    }
    Font* font = ScreenDraw::pickFont(ctx, pixelFirst);
    if (font) {
        font->drawText(renderer, offsetX + 340.0f + dx, py + dy, title, scale, colour);
    }
}

// Drawn apart from render, from the selection, flash and pulse that the key handling and update
// maintain.
void MenuState::renderMainButtons(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!ctx) {
        return;
    }
    MenuLayoutInput input;
    input.canvasWidth = kCanvasWidth;
    input.canvasHeight = kCanvasHeight;
    input.outputWidth = viewport.w;
    input.outputHeight = viewport.h;
    input.scale = scale;
    const int start = ctx->startLevel ? *ctx->startLevel : 0;
    const int hovered = ctx->hoveredButton ? *ctx->hoveredButton : -1;
    // Flash and pulse are combined into one amount: with no flash and a pulse of 0.9 it is -0.1,
    // and with the pulse off only the flash counts.
    drawMenuButtons(renderer, ctx->pixelFont, buildMenuButtons(input, start), hovered, selectedButton, 1.0,
                    flashGain * flash + (pulseValue - 1.0));
}
