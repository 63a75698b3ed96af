/*
 * Runs the profile screen, where events edit one of two text buffers and update() blinks the caret
 * and collects the result of a token check. Ctrl+F copies the typed token and hands it to a worker
 * thread; the future doubles as the flag for a running check until update() takes its result.
 * Messages go through status_, which replaces the usual hint line while it is not empty. Account
 * calls go through account(), so the screen also works without a context account.
 */
#include "states/ProfileState.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "app/NameEntry.h"
#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/Settings.h"
#include "graphics/Font.h"
#include "states/ScreenDraw.h"
#include "states/TextInput.h"
#include "states/UiDraw.h"

namespace {

bool ctrlHeld(const SDL_KeyboardEvent& key)
{
    // KMOD_CTRL covers the left and right keys, and masking lets other modifiers such as Shift or
    // Caps Lock be held as well.
    return (key.keysym.mod & KMOD_CTRL) != 0;
}

} // namespace

// The offline account is created up front, so account() has an object to refer to even when the
// context is null.
ProfileState::ProfileState(StateContext* context) : State(context), offline_(makeOfflineProfileAccount()) {}

// The account (owned by the application) outlives the screens, so a running check may finish.
ProfileState::~ProfileState() = default;

ProfileAccount& ProfileState::account() const
{
    return ctx && ctx->account ? *ctx->account : *offline_;
}

void ProfileState::onEnter()
{
    // The name is reloaded on entry, so an edit left without Enter is dropped at the next visit.
    Settings::instance().withValues([&](SettingsValues& settings) { nameBuffer = settings.playerName; });
    startScreenTextInput();
    editingToken = false;
    editingName = true;
    // A message belongs to the visit that caused it; a check still running keeps its own.
    if (!tokenCheck_.valid()) {
        status_.clear();
    }
    if (ctx && ctx->textFieldFocused) {
        *ctx->textFieldFocused = true; // typed M, N and K are letters here, not global keys
    }
}

void ProfileState::onExit()
{
    stopScreenTextInput();
    if (ctx && ctx->textFieldFocused) {
        *ctx->textFieldFocused = false;
    }
}

void ProfileState::update(double elapsedMs)
{
    caretTimer += elapsedMs;
    if (caretTimer >= kCaretFlipMs) {
        // The timer restarts from zero instead of keeping the remainder, so one long frame flips
        // the caret once: 1000 ms against 450 gives one flip, not two.
        caretTimer = 0.0;
        caretVisible = !caretVisible;
    }
    // Polling here keeps the handling of the result, which changes the buffers and the status, on
    // the thread that calls update().
    finishTokenCheck();
}

void ProfileState::appendText(const char* text)
{
    if (!text) {
        return;
    }
    if (editingName) {
        // The same cap as the name entered at game over.
        appendFieldText(nameBuffer, text, NameEntry::kMaxBytes);
    } else if (editingToken) {
        // The zero means no cap, because a shortened token would be a different token.
        appendFieldText(tokenBuffer, text, 0);
    }
}

void ProfileState::handleEvent(const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT) {
        // Letters enter the fields only through text events and pasting; key events serve as
        // commands, so a plain F or V adds its letter without triggering anything.
        appendText(event.text.text);
    } else if (event.type == SDL_KEYDOWN) {
        handleKey(event.key);
    }
}

void ProfileState::handleKey(const SDL_KeyboardEvent& key)
{
    const SDL_Scancode code = key.keysym.scancode;
    // Keys that act on repeats too.
    if (code == SDL_SCANCODE_BACKSPACE) {
        // When the name is not being edited, Backspace goes to the token.
        eraseLastCodePoint(editingName ? nameBuffer : tokenBuffer);
        return;
    }
    // A held Ctrl+F does not pile up checks, since startTokenCheck() returns while one is running.
    if (code == SDL_SCANCODE_F && ctrlHeld(key)) {
        startTokenCheck();
        return;
    }
    if (key.repeat) {
        return;
    }
    switch (code) {
    case SDL_SCANCODE_L:
        // A plain L is a letter of the name; only Ctrl+L signs in.
        if (ctrlHeld(key)) {
            toggleSignIn();
        }
        break;
    case SDL_SCANCODE_V:
        if (ctrlHeld(key)) {
            if (char* clip = SDL_GetClipboardText()) {
                // Pasted text takes the same path as typed text, so the name's cap and the control
                // character filter apply to it too. SDL hands over ownership of the clipboard
                // string, which has to go back through SDL_free.
                appendText(clip);
                SDL_free(clip);
            }
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        saveName();
        break;
    case SDL_SCANCODE_ESCAPE:
        backToOptions();
        break;
    case SDL_SCANCODE_TAB:
        editingToken = !editingToken;
        // Deriving one flag from the other leaves exactly one field active after each Tab.
        editingName = !editingToken;
        break;
    default:
        break;
    }
}

void ProfileState::saveName()
{
    Settings& settings = Settings::instance();
    settings.withValues([&](SettingsValues& values) { values.playerName = nameBuffer; });
    settings.save();
    // The context's shared copy is updated as well, so its readers see the new name without
    // reloading the settings.
    if (ctx && ctx->playerName) {
        *ctx->playerName = nameBuffer;
    }
}

void ProfileState::backToOptions()
{
    if (!ctx) {
        return;
    }
    // Either way of changing the state may be absent, so each is tested separately; when both are
    // present, both are called.
    if (ctx->requestStateChange) {
        ctx->requestStateChange(AppState::Options);
    }
    if (ctx->stateManager) {
        ctx->stateManager->setState(AppState::Options);
    }
}

void ProfileState::toggleSignIn()
{
    if (!account().onlineAvailable()) {
        status_ = "Online play is not set up";
        return;
    }
    if (account().current().signedIn) {
        account().signOut();
        if (ctx && ctx->playerName) {
            *ctx->playerName = Settings::instance().getPlayerName();
        }
        status_.clear();
        return;
    }
    status_ = "Finish the sign-in in your browser";
    account().startSignIn();
}

void ProfileState::startTokenCheck()
{
    // valid() holds from the launch until get() takes the result, which allows one check at a
    // time. An empty token is never sent.
    if (tokenBuffer.empty() || tokenCheck_.valid()) {
        return;
    }
    if (!account().onlineAvailable()) {
        status_ = "Online play is not set up: the token cannot be checked";
        return;
    }
    // A typed token becomes the account only once the backend says whose it is.
    checkedToken_ = tokenBuffer;
    // The worker receives the account pointer and its own copy of the token, not this screen, so
    // typing during the check cannot disturb it. The account must outlive the check.
    ProfileAccount* target = &account();
    try {
        // The async policy demands a separate thread and throws std::system_error when none can be
        // started. tokenCheck_ then stays invalid, so another Ctrl+F can try again.
        tokenCheck_ =
            std::async(std::launch::async, [target, token = checkedToken_] { return target->confirmToken(token); });
    } catch (const std::system_error&) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[Profile] Cannot start the token check");
        return;
    }
    status_ = "Checking the token...";
}

void ProfileState::finishTokenCheck()
{
    // A wait of zero seconds only asks whether the result is there, so a slow backend does not
    // stall the frame.
    if (!tokenCheck_.valid() || tokenCheck_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    bool accepted = false;
    try {
        // get() rethrows what the worker threw and in either case leaves the future invalid, which
        // permits the next check.
        accepted = tokenCheck_.get();
    } catch (const std::exception&) {
        // counts as a rejection
    }
    // A rejected token stays in its field, so it can be corrected and checked again.
    if (!accepted) {
        SDL_Log("[Profile] The access token was not accepted");
        status_ = "Token rejected: not signed in";
        return;
    }
    // Only the text that was checked is cleared. If "abc" was sent and the field now holds "abcd",
    // the newer text stays.
    if (tokenBuffer == checkedToken_) {
        tokenBuffer.clear();
    }
    checkedToken_.clear();
    status_.clear();
}

std::string ProfileState::signInText() const
{
    if (!account().onlineAvailable()) {
        return "Online play is not set up";
    }
    const AccountView view = account().current();
    return view.signedIn ? "Logged in as: " + view.email : "Not logged in";
}

std::string ProfileState::hintText() const
{
    if (!status_.empty()) {
        return status_;
    }
    // Without a backend signInText() already says so, and render() skips the empty line.
    if (!account().onlineAvailable()) {
        return "";
    }
    return account().current().signedIn ? "Ctrl+L to sign out" : "Ctrl+L to sign in with your browser";
}

void ProfileState::render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport)
{
    if (!renderer || !ctx) {
        return;
    }
    const SDL_FPoint o = ScreenDraw::canvasOrigin(scale, viewport);
    ScreenDraw::drawLogo(renderer, ctx, o.x, o.y);
    // The panel is centred on the 1200 unit canvas: 240 + 720 + 240.
    const SDL_FRect panel{o.x + 240.0f, o.y + 340.0f, 720.0f, 320.0f};
    UiDraw::drawGlowPanel(renderer, panel, 1.0f);
    Font* font = ScreenDraw::pickFont(ctx, false);
    // Without a font the logo and the empty panel are still drawn.
    if (!font) {
        return;
    }
    const float x = panel.x + 28.0f;
    const auto line = [&](float dy, const std::string& text, float textScale, SDL_Color colour) {
        if (!text.empty()) {
            font->drawText(renderer, x, panel.y + dy, text, textScale, colour);
        }
    };
    line(30.0f, "PROFILE", 1.8f, SDL_Color{255, 230, 120, 255});
    line(80.0f, "Display name (press Enter to save):", 1.0f, SDL_Color{220, 220, 220, 220});
    line(116.0f, nameBuffer + (editingName && caretVisible ? "_" : ""), 1.6f, SDL_Color{255, 255, 255, 255});
    line(172.0f, "Press TAB to edit access token (paste, then Ctrl+F to save token)", 0.9f,
         SDL_Color{200, 200, 200, 200});
    // One asterisk per byte stands in for the token, so its text never reaches the screen.
    line(200.0f, std::string(tokenBuffer.size(), '*') + (editingToken && caretVisible ? "_" : ""), 0.9f,
         SDL_Color{255, 200, 200, 220});
    line(248.0f, signInText(), 0.95f, SDL_Color{180, 220, 255, 220});
    line(280.0f, hintText(), 0.8f, SDL_Color{200, 200, 200, 200});
}
