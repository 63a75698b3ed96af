#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "graphics/SdlHandles.h"
#include "states/CoopConnection.h"
#include "states/CoopSetupKeys.h"
#include "states/MenuPanel.h"
#include "states/State.h"

class Font;
class IAudioSystem;
class ProfileAccount;
struct HighscoreEntry;

// The menu's animation clock in milliseconds, advanced by MenuState::update (the score table's wave).
double& menuClockMs();

// The PLAY pulse at a pulse clock of timeMs: a triangle wave between lo and hi.
double menuPulseValue(double timeMs, double speed, double lo, double hi);

// The game type whose scores show for a focused main button.
const char* scoreTableType(int focusedButton);

// The scores of one game type in the list's order.
std::vector<HighscoreEntry> scoreTableEntries(const std::vector<HighscoreEntry>& all, const std::string& type);
// The table's rows: the ten that fit between the title and the buttons, whatever the entry count
// (fillers past the last entry).
inline constexpr std::size_t kScoreTableRows = 10;

// Text scale of table row i: 0.8 falling by 0.05 per row, not below 0.6.
float scoreTableRowScale(std::size_t row);

// Play time as "%d:%02d" of whole minutes and seconds.
std::string formatScoreTime(double timeSec);

// The sign-in line of the menu's top-right corner.
std::string signInLine(const std::string& accessToken, const std::string& email, const std::string& userId);

// The PROFILE panel's account line: the e-mail, else the user id, else "Logged in"; a prompt when
// signed out, and a note when there is no backend.
std::string profilePanelValue(const ProfileAccount* account);

// The EXIT panel's text as drawn: its paragraphs wrapped to kExitTextWidth at scale 1.
inline constexpr float kExitTextWidth = 484.0f; // the 520-wide panel less 18 on each side
std::vector<std::string> exitPanelLines(Font* font);

// The HELP panel's content height for a tab: the taller column, measured with the font.
float helpTabContentHeight(Font* font, int tab);

// helpScroll pulled into 0 .. max(0, contentHeight - 300), the panel's 300-high view.
double clampHelpScroll(double scroll, float contentHeight);

// The main menu's seven panels, in the order they take keys and are drawn.
enum class MenuPanelId : int
{
    Coop,
    Exit,
    Options,
    Profile,
    Help,
    About,
    Level,
};
inline constexpr std::size_t kMenuPanelCount = 7;

// The main menu: title block, score table, the main-row keys and its seven panels. One table of
// panels (MenuState.cpp) names each panel's slide, keys, clicks, drawing and what opening and
// closing it resets; routing, drawing, animation and the one-panel-at-a-time rule all walk it.
// Each panel's keys and drawing live in a file of its own (MenuOptionsPanel.cpp,
// MenuProfilePanel.cpp, MenuLevelPanel.cpp, MenuExitPanel.cpp, MenuHelpPanel.cpp,
// MenuAboutPanel.cpp, MenuCoopPanel.cpp with the network set-up in MenuCoopNetwork.cpp). The nine
// buttons are drawn through renderMainButtons; their mouse input is the main loop's.
class MenuState : public State
{
public:
    explicit MenuState(StateContext* context);
    ~MenuState() override;

    void onEnter() override;
    void onExit() override;
    void handleEvent(const SDL_Event& event) override;
    void update(double elapsedMs) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;
    void renderMainButtons(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport);

    // Opens a closed panel and closes every other one, so one panel shows at a time whatever
    // opened it (keys or clicks). False when the panel is not closed and idle.
    bool openPanel(MenuPanelId id);
    // Starts closing a panel that is open or opening.
    void closePanel(MenuPanelId id);
    const MenuPanel& panel(MenuPanelId id) const { return panels_[static_cast<std::size_t>(id)]; }

    // The main loop's openers of the COOPERATE, HELP, ABOUT and EXIT buttons.
    void setCoopPanelOpen(bool open, bool restartMenuMusic);
    void openHelpPanel(bool ignored);
    void openAboutPanel(bool ignored);
    void openExitPanel();
    void startPlay();
    // Refreshes the score table from the online one (every entry into the menu); the shell runs
    // it on a worker thread that it joins at shut-down.
    void fetchOnlineHighscores();
    // Drops the menu's own textures; before the renderer goes.
    void releaseTextures();

    // Where the OPTIONS panel's MUSIC row mutes and a mouse start of a co-op game restarts the
    // menu music; the process-wide audio system unless a test sets another.
    void setAudio(IAudioSystem* audio) { audio_ = audio; }
    // Seams of the CO-OP set-up: the connection it makes and the handshake's seed source (the
    // platform's random device when unset).
    void setConnectionFactory(CoopConnectionFactory factory) { connectionFactory = std::move(factory); }
    void setSeedSource(std::function<std::uint32_t()> source) { seedSource = std::move(source); }

    int selection() const { return selectedButton; }
    // The largest slide progress of the panels that push the title block up (CO-OP excluded).
    double maxPanelProgress() const;

    bool drawOwnButtonBar = true;

private:
    friend struct MenuStateFields; // the tests' view of the panel state

    // Where one frame draws: the canvas origin, the shared slide and the score table's place.
    struct MenuFrame
    {
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float eased = 0.0f;
        float tableTop = 0.0f;
        std::size_t tableRows = 0;
    };
    // One row of the panel table. Null members: the panel has no such part.
    struct PanelRow
    {
        MenuPanelId id;
        double durationMs;
        bool pushesTitle; // its slide pushes the title block and the score table up
        // Every event while the panel is shown, before all else; true when taken.
        bool (MenuState::*events)(const SDL_Event&);
        // A key press while the panel is open and idle; false passes it on.
        bool (MenuState::*keys)(SDL_Scancode);
        // A left-button press while the panel is open and idle, in the last frame's logical units;
        // true when it hit something of the panel.
        bool (MenuState::*click)(float x, float y);
        void (MenuState::*draw)(SDL_Renderer*, const MenuFrame&);
        void (MenuState::*opening)(); // resets as the panel starts opening
        void (MenuState::*closing)(); // resets as the panel starts closing
    };
    static const std::array<PanelRow, kMenuPanelCount> kPanelRows;
    static const PanelRow& rowOf(MenuPanelId id);

    MenuPanel& panelOf(MenuPanelId id) { return panels_[static_cast<std::size_t>(id)]; }
    void togglePanel(MenuPanelId id);

    IAudioSystem* audio_ = nullptr;
    std::array<MenuPanel, kMenuPanelCount> panels_;

    int selectedButton = 0;
    int optionsSelection = 0;
    int profileSelection = 0;
    int levelCursor = -1;
    int levelChosen = 0;
    float lastScale = 1.0f;
    SDL_Rect lastViewport{0, 0, 0, 0};
    double highlightX = 0.0;
    double highlightY = 0.0;
    bool highlightPlaced = false;
    double highlightRate = 0.018;
    double highlightAlpha = 0.7;
    int highlightThickness = 3;
    SDL_Color highlightColor{80, 200, 255, 200};
    double baseAlpha = 1.0;
    double pulseValue = 1.0;
    double pulseTimeMs = 0.0;
    bool pulseEnabled = true;
    double pulseSpeed = 1.0;
    double pulseMin = 0.6;
    double pulseMax = 1.0;
    int pulseWave = 1;
    double flash = 0.0;
    double flashGain = 0.45;
    double flashDecayPerMs = 0.0025;
    int exitSelection = 0;
    double exitScroll = 0.0;
    double helpScroll = 0.0;
    int helpTab = 0;
    int coopCard = 0;
    int coopStep = 0;
    int netRole = 0;
    std::string bindAddress = "0.0.0.0";
    std::string joinAddress = "127.0.0.1";
    std::uint16_t port = 7777;
    bool handshakeDone = false;
    std::string status;
    // The set-up's connection until the game takes it over.
    std::unique_ptr<CoopConnection> pendingSession;
    SDL_FRect cardRects[3]{};
    bool cardsDrawn = false;
    TexturePtr aboutLogoTex; // loaded on the ABOUT panel's first draw, dropped when the menu is left
    int aboutLogoW = 0;
    int aboutLogoH = 0;
    bool aboutLogoTried = false; // one load per opening of ABOUT, however it ends
    TexturePtr coopInfoTex;
    int coopInfoW = 0;
    int coopInfoH = 0;
    bool coopInfoTried = false; // one load per opening of the panel, as for the ABOUT logo
    CoopConnectionFactory connectionFactory = makeCoopConnection;
    std::function<std::uint32_t()> seedSource;

    void handleEventUnguarded(const SDL_Event& event);
    bool coopPanelShown() const;
    bool handleCoopEvent(const SDL_Event& event);
    bool handleCoopClick(float x, float y);
    void applyCoopKey(CoopKeyAction action);
    void startLocalCoop(int card, bool viaKeyboard);
    void setAddressTyping(bool on);
    std::string& typedAddress();
    // Back to a step of the set-up with no connection, no address typing and no status line.
    void resetCoopSetup(int step);
    void dropPendingSession();
    void startConnection();
    void stepNetwork();
    void startNetworkGame();
    void releaseCoopImage();
    bool handlePanelKey(SDL_Scancode key);
    bool handleExitKey(SDL_Scancode key);
    bool handleOptionsKey(SDL_Scancode key);
    bool handleProfileKey(SDL_Scancode key);
    bool handleHelpKey(SDL_Scancode key);
    bool handleAboutKey(SDL_Scancode key);
    bool handleLevelKey(SDL_Scancode key);
    void handleMainRowKey(SDL_Scancode key);
    void activateSelected();
    // L on the main row and ENTER in the PROFILE panel: the browser sign-in when signed out, or a
    // toast saying so when this build has no backend to sign in to.
    void startSignIn();
    void updateHighlight(double elapsedMs);

    void coopOpening();
    void coopClosing();
    void exitOpening();
    void exitClosing();
    void helpOpening();
    void aboutOpening();
    void levelOpening();

    void drawTitleBlock(SDL_Renderer* renderer, Font* font, float offsetX, float offsetY, float& cursorY);
    // Returns the table's row count.
    std::size_t drawScoreTable(SDL_Renderer* renderer, Font* font, float offsetX, float cursorY, float eased);
    void drawHighscoreTable(SDL_Renderer* renderer, int canvasWidth, float offsetX, Font* font, const std::string& type,
                            const std::vector<HighscoreEntry>& shown, std::size_t rowCount, float y, float eased);
    void drawPanelTitle(SDL_Renderer* renderer, const MenuPanel& panel, bool pixelFirst, const char* title,
                        float offsetX, float py, float dx, float dy, float scale, SDL_Color colour);
    void drawCoopPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawExitPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawLevelPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawOptionsPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawOptionRow(SDL_Renderer* renderer, Font* font, int row, float top, const std::string& label,
                       const std::string& value, float offsetX);
    void drawProfilePanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawHelpPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void drawAboutPanel(SDL_Renderer* renderer, const MenuFrame& frame);
    void loadAboutLogo(SDL_Renderer* renderer);
};
