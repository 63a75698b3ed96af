#include "states/MenuState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "app/StateContext.h"
#include "app/StateManager.h"
#include "app/TraceLog.h"
#include "data/HighscoreEntry.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/Game.h"
#include "graphics/Font.h"
#include "media/SoundEffectManager.h"
#include "states/MenuButtonGrid.h"
#include "states/UiDraw.h"

namespace {

constexpr float kCanvasW = 1200.0f;
constexpr float kCanvasH = 1000.0f;

void measure(Font* font, const std::string& text, float scale, int* w, int* h)
{
    *w = 0;
    *h = 0;
    if (font) {
        font->measureText(text, scale, w, h);
    }
}

bool isEnterKey(SDL_Scancode key)
{
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_SPACE || key == SDL_SCANCODE_KP_ENTER;
}

Font* eitherFont(Font* first, Font* second)
{
    return first ? first : second;
}

} // namespace

void MenuPanel::advance(double elapsedMs)
{
    if (!animating) {
        return;
    }
    progress += elapsedMs / durationMs * direction;
    if (progress >= 1.0) {
        progress = 1.0;
        open = true;
        animating = false;
    } else if (progress <= 0.0) {
        progress = 0.0;
        open = false;
        animating = false;
    }
}

double& menuClockMs()
{
    static double clock = 0.0;
    return clock;
}

double menuEase(double p)
{
    return p * p * (3.0 - 2.0 * p);
}

double menuPulseValue(double timeMs, double speed, double lo, double hi)
{
    const double phase = timeMs * 0.001 * speed;
    const double f = phase - std::floor(phase);
    const double w = f < 0.5 ? 2.0 * f : 2.0 - 2.0 * f;
    return lo + (hi - lo) * w;
}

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
    return std::max<std::size_t>(shown, 10);
}

float scoreTableRowScale(std::size_t row)
{
    return 0.8f - std::min(0.05f * static_cast<float>(row), 0.2f);
}

std::string formatScoreTime(double timeSec)
{
    const int total = static_cast<int>(timeSec);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

std::string signInLine(const std::string& accessToken, const std::string& email, const std::string& userId)
{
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

MenuState::MenuState(StateContext* context) : State(context) {}

MenuState::~MenuState() = default;

void MenuState::onEnter()
{
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "MenuState::onEnter called");
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = false;
    }
    if (ctx && ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = 1;
    }
}

void MenuState::onExit()
{
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = false;
    }
}

void MenuState::handleEvent(const SDL_Event& event)
{
    try {
        handleEventUnguarded(event);
    } catch (...) {
        // A failing handler drops this event only.
    }
}

void MenuState::handleEventUnguarded(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;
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

bool MenuState::handleExitKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        exitSelection = key == SDL_SCANCODE_LEFT ? 0 : 1;
        if (ctx && ctx->exitPopupSelection) {
            *ctx->exitPopupSelection = exitSelection;
        }
        break;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_PAGEUP:
        exitScroll = std::max(0.0, exitScroll - 40.0);
        break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEDOWN:
        exitScroll += 40.0;
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        if (exitSelection == 0) {
            if (ctx && ctx->requestQuit) {
                ctx->requestQuit();
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            break;
        }
        [[fallthrough]];
    case SDL_SCANCODE_ESCAPE:
        exitPanel.startClosing();
        if (ctx && ctx->showExitPopup) {
            *ctx->showExitPopup = false;
        }
        break;
    default:
        break;
    }
    return true;
}

bool MenuState::handleOptionsKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_UP:
        optionsSelection = (optionsSelection + 4) % 5;
        return true;
    case SDL_SCANCODE_DOWN:
        optionsSelection = (optionsSelection + 1) % 5;
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
        if (optionsSelection == 4) {
            optionsPanel.startClosing();
        }
        return true;
    default:
        return false; // ESC and the rest go on to the main row
    }
}

bool MenuState::handleProfileKey(SDL_Scancode key)
{
    if (key == SDL_SCANCODE_ESCAPE || isEnterKey(key)) {
        profilePanel.startClosing();
    }
    return true;
}

bool MenuState::handleHelpKey(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        helpPanel.startClosing();
        break;
    case SDL_SCANCODE_LEFT:
        helpTab = (helpTab + 4) % 5;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_RIGHT:
        helpTab = (helpTab + 1) % 5;
        helpScroll = 0.0;
        break;
    case SDL_SCANCODE_UP:
        helpScroll = std::max(0.0, helpScroll - 26.0);
        break;
    case SDL_SCANCODE_DOWN:
        helpScroll += 26.0;
        break;
    case SDL_SCANCODE_PAGEUP:
        helpScroll = std::max(0.0, helpScroll - 160.0);
        break;
    case SDL_SCANCODE_PAGEDOWN:
        helpScroll += 160.0;
        break;
    default:
        break;
    }
    return true;
}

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

bool MenuState::handleLevelKey(SDL_Scancode key)
{
    int c = levelCursor >= 0 ? levelCursor : (levelChosen >= 0 ? levelChosen : 0);
    switch (key) {
    case SDL_SCANCODE_LEFT:
        if (c % 4 != 0) {
            --c;
        }
        break;
    case SDL_SCANCODE_RIGHT:
        if (c % 4 != 3) {
            ++c;
        }
        break;
    case SDL_SCANCODE_UP:
        if (c >= 4) {
            c -= 4;
        }
        break;
    case SDL_SCANCODE_DOWN:
        if (c < 16) {
            c += 4;
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        levelChosen = c;
        if (ctx && ctx->startLevel) {
            *ctx->startLevel = c;
        }
        levelPanel.startClosing();
        levelCursor = -1;
        return true;
    case SDL_SCANCODE_ESCAPE:
        levelPanel.startClosing();
        levelCursor = -1;
        return true;
    default:
        break;
    }
    levelCursor = c;
    return true;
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
        selectedButton = (selectedButton + kMenuButtonCount - 1) % kMenuButtonCount;
        flash = 1.0;
        break;
    case SDL_SCANCODE_ESCAPE:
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
        if (ctx && ctx->stateManager) {
            activateSelected();
        }
        break;
    default:
        break;
    }
}

void MenuState::openExitPanel()
{
    exitSelection = 1;
    exitPanel.startOpening();
    if (ctx && ctx->showExitPopup) {
        *ctx->showExitPopup = true;
    }
    if (ctx && ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = 1;
    }
}

void MenuState::activateSelected()
{
    const auto toggle = [](MenuPanel& panel) {
        if (panel.closedAndIdle()) {
            panel.startOpening();
        } else if (panel.idle()) {
            panel.startClosing();
        }
    };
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
            if (ctx->skipLevelUpSound) {
                *ctx->skipLevelUpSound = true;
            }
            ctx->game->startChallenge(1);
        }
        startPlay();
        break;
    case MenuAction::LEVEL:
        if (levelPanel.closedAndIdle()) {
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
    if (ctx && ctx->startPlayTransition) {
        ctx->startPlayTransition();
    } else if (ctx && ctx->stateManager) {
        ctx->stateManager->setState(AppState::Playing);
    }
}

void MenuState::setCoopPanelOpen(bool open, bool /*restartMenuMusic*/)
{
    if (open) {
        if (coopPanel.progress <= 0.0) {
            coopPanel.progress = 0.001;
        }
        coopPanel.startOpening();
    } else if (coopPanel.open || coopPanel.animating) {
        coopPanel.startClosing();
    }
}

void MenuState::openHelpPanel(bool)
{
    if (!helpPanel.closedAndIdle()) {
        return;
    }
    if (aboutPanel.idle()) {
        aboutPanel.startClosing();
    }
    helpPanel.startOpening();
    helpScroll = 0.0;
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

double MenuState::maxPanelProgress() const
{
    return std::max({optionsPanel.progress, profilePanel.progress, levelPanel.progress, exitPanel.progress,
                     helpPanel.progress, aboutPanel.progress});
}

void MenuState::update(double elapsedMs)
{
    if (ctx && ctx->toastTimer > 0.0) {
        ctx->toastTimer -= elapsedMs;
        if (ctx->toastTimer <= 0.0) {
            ctx->toastTimer = 0.0;
            ctx->toast.clear();
        }
    }
    menuClockMs() += elapsedMs;
    for (MenuPanel* panel :
         {&optionsPanel, &levelPanel, &exitPanel, &helpPanel, &aboutPanel, &profilePanel, &coopPanel}) {
        panel->advance(elapsedMs);
    }
    updateHighlight(elapsedMs);
    if (pulseEnabled) {
        pulseTimeMs += elapsedMs;
        pulseValue = menuPulseValue(pulseTimeMs, pulseSpeed, pulseMin, pulseMax);
    } else {
        pulseValue = 1.0;
    }
    baseAlpha = 1.0;
    if (flash > 0.0) {
        flash = std::max(0.0, flash - elapsedMs * flashDecayPerMs);
    }
}

void MenuState::updateHighlight(double elapsedMs)
{
    if (levelPanel.progress <= 0.0 || lastScale <= 0.0f) {
        return;
    }
    const int i = std::clamp(levelCursor, 0, 19);
    const double s = lastScale;
    const double tx = (lastViewport.w - s * kCanvasW) * 0.5 / s + 340 + 34 + (i % 4) * 116 + 52;
    const double ty = (lastViewport.h - s * kCanvasH) * 0.5 / s + 220 + 56 + (i / 4) * 57.6 + 22.8;
    if (!highlightPlaced) {
        highlightX = tx;
        highlightY = ty;
        highlightPlaced = true;
        return;
    }
    double k = 1.0 - std::exp(-highlightRate * elapsedMs);
    if (k < 1e-6) {
        k = std::min(elapsedMs * 0.02, 1.0);
    }
    highlightX += (tx - highlightX) * k;
    highlightY += (ty - highlightY) * k;
}

void MenuState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    appendTraceLine(kNebulockTraceFile, "MenuState::render entry\n");
    const float s = scale > 0.0f ? scale : 1.0f;
    const float offsetX = (static_cast<float>(viewport.w) - s * kCanvasW) * 0.5f / s;
    const float offsetY = (static_cast<float>(viewport.h) - s * kCanvasH) * 0.5f / s;
    lastScale = scale;
    lastViewport = viewport;
    Font* menuFont = ctx ? eitherFont(ctx->pixelFont, ctx->font) : nullptr;
    const float eased = static_cast<float>(menuEase(maxPanelProgress()));
    const float slide = eased * 420.0f;
    const float y0 = offsetY + 100.0f - slide;

    appendTraceLine(
        kNebulockTraceFile, "MenuState::render ctx.mainScreenTex=%llu (w=%d h=%d)\n",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ctx ? ctx->mainScreenTex : nullptr)),
        ctx ? ctx->mainScreenTexW : 0, ctx ? ctx->mainScreenTexH : 0);
    if (!renderer || !ctx) {
        appendTraceLine(kNebulockTraceFile, "MenuState::render exit\n");
        return;
    }

    float cursorY = y0;
    if (menuFont) {
        drawTitleBlock(renderer, menuFont, offsetX, cursorY);
    }
    drawScoreTable(renderer, menuFont, offsetX, slide, cursorY, eased);
    if (ctx->pixelFont) {
        appendTraceLine(kNebulockTraceFile, "MenuState::render drawing buttons; pixelFont=%llu\n",
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ctx->pixelFont)));
    }
    cardsDrawn = false;

    drawExitPanel(renderer, offsetX, offsetY);
    if (ctx->showSettingsPopup && *ctx->showSettingsPopup) {
        const bool musicOn = ctx->musicEnabled ? *ctx->musicEnabled : true;
        UiDraw::drawSettingsPopup(renderer, ctx->font, kCanvasW, kCanvasH, musicOn,
                                  SoundEffectManager::instance().isEnabled());
    }
    drawOtherPanels(renderer, offsetX, offsetY, eased);
    drawLevelPanel(renderer, offsetX, offsetY);
    appendTraceLine(kNebulockTraceFile, "MenuState::render exit\n");
}

void MenuState::drawTitleBlock(SDL_Renderer* renderer, Font* font, float offsetX, float& cursorY)
{
    SDL_Texture* logo = ctx->logoTex ? ctx->logoTex : ctx->sizedLogoTex;
    int lw = 0;
    int lh = 0;
    if (logo) {
        SDL_QueryTexture(logo, nullptr, nullptr, &lw, &lh);
    }
    if (logo && lw > 0 && lh > 0) {
        const float h = 72.0f;
        const float w = h * static_cast<float>(lw) / static_cast<float>(lh);
        const SDL_FRect dst{(kCanvasW - w) / 2.0f + offsetX, cursorY, w, h};
        SDL_SetTextureBlendMode(logo, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(logo, 230);
        SDL_RenderCopyF(renderer, logo, nullptr, &dst);
        SDL_SetTextureAlphaMod(logo, 255);
        cursorY = dst.y + dst.h + 8.0f;
    }

    const std::string title = (coopPanel.open || coopPanel.animating) ? "COOPERATE" : "TOP PLAYER";
    int tw = 0;
    int th = 0;
    measure(font, title, 0.9f, &tw, &th);
    font->drawText(renderer, (kCanvasW - static_cast<float>(tw)) / 2.0f + offsetX, cursorY, title, 0.9f,
                   SDL_Color{200, 220, 230, 255});
    cursorY += static_cast<float>(th) + 12.0f;

    std::string token;
    std::string email;
    std::string userId;
    {
        Settings& settings = Settings::instance();
        std::lock_guard lock(settings.mutex);
        token = settings.accessToken;
        email = settings.email;
        userId = settings.userId;
    }
    const std::string line = signInLine(token, email, userId);
    measure(font, line, 0.75f, &tw, &th);
    font->drawText(renderer, 1080.0f - static_cast<float>(tw), 10.0f, line, 0.75f, SDL_Color{200, 220, 255, 220});

    if (!ctx->toast.empty() && ctx->toastTimer > 0.0) {
        measure(font, ctx->toast, 0.75f, &tw, &th);
        font->drawText(renderer, (kCanvasW - static_cast<float>(tw)) / 2.0f + offsetX, cursorY, ctx->toast, 0.75f,
                       SDL_Color{255, 224, 130, 255});
        cursorY += static_cast<float>(th) + 10.0f;
    }
}

void MenuState::drawScoreTable(SDL_Renderer* renderer, Font* font, float offsetX, float slide, float cursorY,
                               float eased)
{
    int focus = selectedButton;
    if (ctx->hoveredButton && *ctx->hoveredButton >= 0) {
        focus = *ctx->hoveredButton;
    }
    const std::string type = scoreTableType(focus);
    std::vector<HighscoreEntry> shown;
    if (HighscoreList* list = ctx->highScores) {
        std::lock_guard lock(list->mutex);
        shown = scoreTableEntries(list->entries, type);
    }
    drawHighscoreTable(renderer, static_cast<int>(kCanvasW), offsetX, font, type, shown,
                       scoreTableRowCount(shown.size()), slide, cursorY, eased);
}

void MenuState::drawHighscoreTable(SDL_Renderer* renderer, int canvasWidth, float offsetX, Font* font,
                                   const std::string& type, const std::vector<HighscoreEntry>& shown,
                                   std::size_t rowCount, float slide, float y, float eased)
{
    if (!renderer || !font || coopPanel.open) {
        return;
    }
    const bool coop = type == "cooperate";
    const float cw = static_cast<float>(canvasWidth);
    const float TW = coop ? std::min(cw * 0.92f, 920.0f) : std::min(cw * 0.85f, 780.0f);
    const float IW = TW - 24.0f;
    const float cx = offsetX + (cw - TW) / 2.0f - cw * 0.015f + TW / 2.0f;
    const float colRank = cx - 0.34f * IW;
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
        const float r = static_cast<float>(i) * 0.06f;
        float t = eased > r ? (eased - r) / (1.0f - r) : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float u = 1.0f - t * t * (3.0f - 2.0f * t);
        float rowY = T + 28.0f + 28.0f * static_cast<float>(i) + u * 40.0f;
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
    if (panel.progress <= 0.0) {
        return;
    }
    Font* font = pixelFirst ? eitherFont(ctx->pixelFont, ctx->font) : eitherFont(ctx->font, ctx->pixelFont);
    if (font) {
        font->drawText(renderer, offsetX + 340.0f + dx, py + dy, title, scale, colour);
    }
}

void MenuState::drawExitPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (exitPanel.progress <= 0.0) {
        return;
    }
    const float s = static_cast<float>(menuEase(exitPanel.progress));
    const float PX = offsetX + 340.0f;
    const float PY = offsetY + 220.0f + (1.0f - s) * 420.0f;
    drawPanelTitle(renderer, exitPanel, true, "EXIT GAME?", offsetX, PY, 12.0f, 6.0f, 1.6f,
                   SDL_Color{255, 200, 80, 255});
    static constexpr const char* kLines[] = {
        "Quit now to return to your desktop. Your current session will end.",
        "Press YES to quit immediately, or NO to return to the menu and continue playing.",
        "Adjust audio, controls and other settings anytime from the Options menu.",
        "Thanks for playing NEBULOCK \xE2\x80\x94 we hope to see you again!",
    };
    if (Font* font = eitherFont(ctx->font, ctx->pixelFont)) {
        for (int i = 0; i < 4; ++i) {
            font->drawText(renderer, PX + 18.0f, PY + 56.0f - static_cast<float>(exitScroll) + 34.0f * i, kLines[i],
                           1.0f, SDL_Color{200, 220, 240, 255});
        }
    }
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 174.0f, PY + 304.0f, 160.0f, 48.0f, "YES", false,
                       exitSelection == 0, SDL_Color{220, 80, 60, 200}, SDL_Color{160, 40, 40, 200}, true, nullptr);
    UiDraw::drawButton(renderer, ctx->pixelFont, PX + 346.0f, PY + 304.0f, 160.0f, 48.0f, "NO", false,
                       exitSelection == 1, SDL_Color{60, 140, 200, 200}, SDL_Color{30, 90, 160, 200}, true, nullptr);
    if (ctx->exitPopupSelection) {
        *ctx->exitPopupSelection = exitSelection;
    }
}

void MenuState::drawLevelPanel(SDL_Renderer* renderer, float offsetX, float offsetY)
{
    if (levelPanel.progress <= 0.0) {
        return;
    }
    const float s = static_cast<float>(menuEase(levelPanel.progress));
    const float PX = offsetX + 340.0f;
    const float PY = offsetY + 220.0f + (1.0f - s) * 420.0f;
    drawPanelTitle(renderer, levelPanel, true, "SELECT STARTING LEVEL", offsetX, PY, 120.0f, 6.0f, 1.1f,
                   SDL_Color{160, 220, 255, 255});
    Font* font = eitherFont(ctx->font, ctx->pixelFont);
    const int current = ctx->startLevel ? *ctx->startLevel : -1;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < 20; ++i) {
        const SDL_FRect tile{PX + 34.0f + static_cast<float>(i % 4) * 116.0f,
                             PY + 56.0f + static_cast<float>(i / 4) * 57.6f, 104.0f, 45.6f};
        if (i == current) {
            SDL_SetRenderDrawColor(renderer, 255, 204, 0, 160);
        } else if (i == levelChosen || i == levelCursor) {
            SDL_SetRenderDrawColor(renderer, 60, 80, 100, 120);
        } else {
            SDL_SetRenderDrawColor(renderer, 30, 40, 60, 110);
        }
        SDL_RenderFillRectF(renderer, &tile);
        SDL_SetRenderDrawColor(renderer, 80, 100, 120, 160);
        SDL_RenderDrawRectF(renderer, &tile);
        if (font) {
            const std::string n = std::to_string(i);
            int tw = 0;
            int th = 0;
            measure(font, n, 1.6f, &tw, &th);
            font->drawText(renderer, tile.x + (tile.w - static_cast<float>(tw)) / 2.0f,
                           tile.y + (tile.h - static_cast<float>(th)) / 2.0f, n, 1.6f, SDL_Color{220, 230, 240, 255});
        }
    }
    if (highlightPlaced) {
        const SDL_Color hc = highlightColor;
        const auto frame = [&](double x, double y, double w, double h, int alpha) {
            SDL_SetRenderDrawColor(renderer, hc.r, hc.g, hc.b, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
            const SDL_FRect r{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h)};
            SDL_RenderDrawRectF(renderer, &r);
        };
        const double hx = highlightX;
        const double hy = highlightY;
        frame(hx - 63, hy - 33.8, 126, 67.6, static_cast<int>(highlightAlpha * 80));
        frame(hx - 59, hy - 29.8, 118, 59.6, static_cast<int>(highlightAlpha * 140));
        for (int k = 0; k < highlightThickness; ++k) {
            frame(hx - 55 - k, hy - 25.8 - k, 110 + 2 * k, 51.6 + 2 * k, hc.a);
        }
    }
    if (font) {
        font->drawText(renderer, PX + 100.0f, PY + 400.0f,
                       "ARROWS = NAV  \xE2\x80\xA2  ENTER = SELECT  \xE2\x80\xA2  ESC = CANCEL", 0.9f,
                       SDL_Color{160, 180, 200, 200});
    }
}

void MenuState::drawOtherPanels(SDL_Renderer* renderer, float offsetX, float offsetY, float eased)
{
    const auto top = [offsetY](const MenuPanel& panel, float rest) {
        return offsetY + rest + (1.0f - static_cast<float>(menuEase(panel.progress))) * 420.0f;
    };
    const SDL_Color blue{120, 220, 255, 255};
    drawPanelTitle(renderer, optionsPanel, false, "OPTIONS", offsetX, offsetY + 190.0f + (1.0f - eased) * 420.0f, 12.0f,
                   6.0f, 1.8f, blue);
    drawPanelTitle(renderer, profilePanel, false, "PROFILE", offsetX, top(profilePanel, 330.0f), 12.0f, 6.0f, 1.2f,
                   blue);
    drawPanelTitle(renderer, helpPanel, true, "HELP & SHORTCUTS", offsetX, top(helpPanel, 190.0f), 12.0f, -45.0f, 1.25f,
                   SDL_Color{255, 220, 0, 255});
    if (aboutPanel.progress > 0.0) {
        if (Font* font = eitherFont(ctx->pixelFont, ctx->font)) {
            const float PY = top(aboutPanel, 240.0f);
            font->drawText(renderer, offsetX + 356.0f, PY + 52.0f, "NEBULOCK v0.1", 1.05f,
                           SDL_Color{255, 255, 255, 255});
            font->drawText(renderer, offsetX + 356.0f, PY + 118.0f, "PRESS ESC OR ARROW KEYS TO RETURN", 0.75f,
                           SDL_Color{215, 220, 240, 255});
        }
    }
}

void MenuState::renderMainButtons(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!ctx) {
        return;
    }
    MenuLayoutInput input;
    input.canvasWidth = 1200;
    input.canvasHeight = 1000;
    input.outputWidth = viewport.w;
    input.outputHeight = viewport.h;
    input.scale = scale;
    const int start = ctx->startLevel ? *ctx->startLevel : 0;
    const int hovered = ctx->hoveredButton ? *ctx->hoveredButton : -1;
    drawMenuButtons(renderer, ctx->pixelFont, buildMenuButtons(input, start), hovered, selectedButton, 1.0,
                    flashGain * flash + (pulseValue - 1.0));
}
