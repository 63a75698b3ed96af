#pragma once

#include <future>
#include <memory>
#include <string>

#include "states/ProfileAccount.h"
#include "states/State.h"

// The profile screen: the display name used for score entries, the browser sign-in (Ctrl+L) and
// an access token typed or pasted by hand, stored with Ctrl+F once the backend confirms it.
class ProfileState : public State
{
public:
    static constexpr double kCaretFlipMs = 450.0;

    explicit ProfileState(StateContext* context);
    ~ProfileState() override;

    void onEnter() override;
    void onExit() override;
    void handleEvent(const SDL_Event& event) override;
    void update(double elapsedMs) override;
    void render(SDL_Renderer* renderer, float scale, const SDL_Rect& viewport) override;

    // The context's account, or one without a backend when the context has none.
    ProfileAccount& account() const;

    bool tokenCheckPending() const { return tokenCheck_.valid(); }
    // The sign-in line and the hint line under it, as drawn.
    std::string signInText() const;
    const std::string& statusText() const { return status_; }

    std::string nameBuffer;
    bool editingName = true;
    double caretTimer = 0.0;
    bool caretVisible = true;
    bool editingToken = false;
    std::string tokenBuffer;

private:
    void handleKey(const SDL_KeyboardEvent& key);
    void appendText(const char* text);
    void saveName();
    void backToOptions();
    void toggleSignIn();
    void startTokenCheck();
    void finishTokenCheck();
    std::string hintText() const;

    std::unique_ptr<ProfileAccount> offline_;
    std::string checkedToken_;
    std::future<bool> tokenCheck_; // joined on destruction
    std::string status_;
};
