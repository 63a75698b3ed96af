#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <SDL.h>

#include "app/AppState.h"
#include "app/StateFade.h"

class NetLockstep;
class SingleBoardView;
class SoundSink;
struct ChallengeProgressionHost;
struct FinishedGame;
struct GameOverHost;
struct GameOverPanelModel;
struct PlayRecords;
struct StateContext;

// What a game in play reads and changes; the objects live in the application object. Every member
// must be set.
struct PlayLinks
{
    // The game and the co-op game, the network fields, the score table, the line-clear effect, the
    // level-up sound flag, the computer partner flag and the start level.
    StateContext* context = nullptr;
    PlayRecords* records = nullptr; // the partner, held moves, fades, challenge and name entry
    SoundSink* sounds = nullptr;
    const SingleBoardView* singleBoardView = nullptr; // its spawn transition holds the board still

    std::function<const std::uint8_t*()> keyboardState;
    std::function<std::uint64_t()> nowMs;    // the name entry's clock; none: SDL's tick count
    std::function<void()> publishHighscores; // waits for the score loader and publishes its table
    std::function<void(AppState)> switchState;
    std::function<AppState()> shellState; // the shell's copy of the state, while no state machine exists
};

// A game in play as the shell steps it each frame: the fades into and out of it with the play
// transition, the held keys, the models (local or in lockstep with a network peer), the challenge
// briefing and clear transition, and the game over with its name entry.
class PlaySession
{
public:
    explicit PlaySession(PlayLinks links);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Into Playing: from the menu with a fade and the countdown, from elsewhere at once.
    void beginPlayTransition();
    // Another state through a fade (Playing through the play transition).
    void requestStateChange(AppState state);
    void advanceStateFade(double dt);

    // The mission log's timing and the challenge-clear transition, before the held keys. Leaving
    // Playing drops a running transition.
    void advanceChallengeProgression(AppState state, double dt);
    // The single player's held keys; the board stands still while a new piece fades in.
    void applyHeldKeys(AppState state, double dt);
    // Steps the models in Playing; false when a network game ended and the frame ends here.
    bool stepModels(AppState state, double dt);
    // A cleared challenge level starts the challenge-clear transition, after the screens' update.
    void detectChallengeLevelCleared(AppState state);

    void setMissionLog(int level);
    void clearMissionLog();
    bool playingCoop() const;

    void handleGameOverEvent(const SDL_Event& event);
    // At a quit: a finished game whose name is still being typed is entered with that name.
    void commitPendingResult();
    GameOverPanelModel gameOverPanelModel();

private:
    bool stepNetworkCoop(double dt);
    // The result of a game without points, or the name entry, is set up before the switch;
    // GameOver has no hooks of its own.
    void enterGameOver();
    GameOverHost gameOverHost();
    ChallengeProgressionHost challengeHost();
    FinishedGame finishedGame() const;

    PlayLinks l_;
    FadeHost fadeHost_;
    std::unique_ptr<NetLockstep> netLockstep_;
};
