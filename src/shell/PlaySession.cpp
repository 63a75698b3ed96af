#include "shell/PlaySession.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/ChallengeProgression.h"
#include "app/GameOverFlow.h"
#include "app/GameOverPanel.h"
#include "app/MissionLog.h"
#include "app/NameEntry.h"
#include "app/PlayerControls.h"
#include "app/SoundSink.h"
#include "app/StateContext.h"
#include "app/StateManager.h"
#include "data/HighscoreList.h"
#include "data/Settings.h"
#include "game/CoopGame.h"
#include "game/CpuPartner.h"
#include "game/Game.h"
#include "net/NetInput.h"
#include "net/NetLockstep.h"
#include "net/NetSession.h"
#include "shell/PlayRecords.h"
#include "view/LineClearEffect.h"
#include "view/MissionLogText.h"
#include "view/SingleBoardView.h"

PlaySession::PlaySession(PlayLinks links) : l_(std::move(links))
{
    NetLockstepLinks net;
    net.net = l_.context;
    net.game = l_.context->game;
    net.coop = l_.context->coopGame;
    net.moves = &l_.records->coopMoves;
    net.sampleLocalInput = [this] {
        return sampleLocalNetInput(l_.keyboardState(), l_.context->localIsLeft != 0, l_.context->pendingNetInput);
    };
    net.playSound = [this](const std::string& id, float volume) { l_.sounds->play(id, volume); };
    net.backToMenu = [this] { l_.switchState(AppState::Menu); };
    netLockstep_ = std::make_unique<NetLockstep>(std::move(net));

    fadeHost_.currentState = [this] {
        return l_.context->stateManager ? l_.context->stateManager->getState() : l_.shellState();
    };
    fadeHost_.switchState = [this](AppState state) { l_.switchState(state); };
    fadeHost_.isChallengeMode = [this] { return l_.context->game && l_.context->game->mode == GameMode::Challenge; };
    fadeHost_.challengeLevel = [this] { return l_.context->game ? l_.context->game->getChallengeLevel() : 1; };
    fadeHost_.setGamePaused = [this](bool paused) {
        if (l_.context->game) {
            l_.context->game->setPaused(paused);
        }
    };
    fadeHost_.setMissionLog = [this](int level) { setMissionLog(level); };
    fadeHost_.clearMissionLog = [this] { clearMissionLog(); };
}

void PlaySession::beginPlayTransition()
{
    StateManager* stateManager = l_.context->stateManager;
    if (!stateManager) {
        return;
    }
    if (playingCoop() && *l_.context->coopVsComputer) {
        l_.records->cpuPartner.reset();
    }
    if (stateManager->getState() == AppState::Menu) {
        beginStateFade(l_.records->stateFade, l_.records->countdown, AppState::Playing, true, fadeHost_);
        return;
    }
    l_.switchState(AppState::Playing);
}

void PlaySession::requestStateChange(AppState state)
{
    if (!l_.context->stateManager) {
        return;
    }
    if (state == AppState::Playing) {
        beginPlayTransition();
    } else {
        beginStateFade(l_.records->stateFade, l_.records->countdown, state, false, fadeHost_);
    }
}

void PlaySession::advanceStateFade(double dt)
{
    ::advanceStateFade(l_.records->stateFade, l_.records->countdown, dt, fadeHost_);
}

PlaySession::~PlaySession() = default;

void PlaySession::setMissionLog(int level)
{
    l_.records->missionLog.set(level, missionLogForLevel(level));
}

void PlaySession::clearMissionLog()
{
    l_.records->missionLog.clear();
}

void PlaySession::advanceChallengeProgression(AppState state, double dt)
{
    const bool playing = state == AppState::Playing;
    Game* game = l_.context->game;
    advanceMissionLog(l_.records->missionLog, playing && game && game->mode == GameMode::Challenge,
                      l_.records->stateFade, l_.records->countdown, dt);
    if (!playing) {
        if (l_.records->challengeClear.active || !l_.records->challengeClear.order.empty()) {
            cancelChallengeClearTransition(l_.records->challengeClear);
        }
        return;
    }
    advanceChallengeClearTransition(l_.records->challengeClear, dt, challengeHost());
}

void PlaySession::detectChallengeLevelCleared(AppState state)
{
    if (state == AppState::Playing) {
        checkChallengeAdvance(l_.records->challengeClear, challengeHost());
    }
}

ChallengeProgressionHost PlaySession::challengeHost()
{
    return {l_.context->game,
            l_.records->stateFade,
            l_.records->countdown,
            *l_.sounds,
            *l_.context->skipLevelUpSound,
            l_.records->effectRng,
            [this](int level) { setMissionLog(level); }};
}

void PlaySession::applyHeldKeys(AppState state, double dt)
{
    const bool boardStandsStill = state == AppState::Playing && l_.singleBoardView->spawnTransitionActive();
    if (l_.context->game && !boardStandsStill) {
        applySinglePlayerControls(*l_.context->game, l_.records->singleMove, state == AppState::Playing,
                                  readSinglePlayerKeys(l_.keyboardState()), dt);
    }
}

bool PlaySession::stepModels(AppState state, double dt)
{
    Game* game = l_.context->game;
    if (state != AppState::Playing || !game) {
        return true;
    }
    if (game->mode == GameMode::Cooperate && l_.context->coopGame) {
        if (l_.context->netCoopActive && l_.context->netSession) {
            return stepNetworkCoop(dt);
        }
        stepLocalCoop(*l_.context->coopGame, l_.records->coopMoves,
                      *l_.context->coopVsComputer ? &l_.records->cpuPartner : nullptr, game->isPaused(),
                      readLocalCoopKeys(l_.keyboardState()), dt);
        if (l_.context->coopGame->isGameOver()) {
            enterGameOver();
        }
        return true;
    }
    if (!game->isPaused() && !l_.singleBoardView->spawnTransitionActive()) {
        game->update(dt);
    }
    LineClearEffect* effect = l_.context->lineClearEffect;
    if (effect && effect->isActive() && effect->update(static_cast<float>(dt / 1000.0))) {
        game->applyLineClear();
    }
    if (game->isGameOver()) {
        enterGameOver();
    }
    return true;
}

// A network co-op game is stepped in lockstep with the peer; false when the network failed and
// the game went back to the menu.
bool PlaySession::stepNetworkCoop(double dt)
{
    if (!netLockstep_->frame(dt)) {
        return false;
    }
    if (l_.context->coopGame->isGameOver()) {
        enterGameOver();
    }
    return true;
}

bool PlaySession::playingCoop() const
{
    return l_.context->game && l_.context->coopGame && l_.context->game->getMode() == GameMode::Cooperate;
}

FinishedGame PlaySession::finishedGame() const
{
    return finishedGameOf(l_.context->game, l_.context->coopGame, *l_.context->coopVsComputer);
}

GameOverHost PlaySession::gameOverHost()
{
    GameOverHost host;
    host.addScore = [this](const GameOverResult& r) {
        l_.publishHighscores();
        return l_.context->highScores &&
               l_.context->highScores->addScore(r.score, r.lines, r.level, r.seconds, r.name, r.gameType);
    };
    host.setProfileName = [](const std::string& name) { Settings::instance().setPlayerName(name); };
    host.setTextInput = [](bool on) {
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    };
    host.anyKeyHeld = [] {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return keys != nullptr && std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; });
    };
    host.nowMs = l_.nowMs ? l_.nowMs : [] { return static_cast<std::uint64_t>(SDL_GetTicks64()); };
    host.restart = [this] {
        if (Game* game = l_.context->game) {
            if (game->getMode() == GameMode::Challenge) {
                game->startChallenge(1);
            } else {
                game->setMode(playingCoop() ? GameMode::Cooperate : GameMode::Classic);
                game->reset(*l_.context->startLevel);
            }
        }
        l_.switchState(AppState::Playing);
    };
    host.toMenu = [this] { l_.switchState(AppState::Menu); };
    return host;
}

void PlaySession::enterGameOver()
{
    beginGameOver(l_.records->nameEntry, finishedGame(), gameOverHost());
    l_.switchState(AppState::GameOver);
    if (playingCoop()) {
        l_.context->netSession.reset();
        l_.context->netCoopActive = 0;
    }
}

void PlaySession::handleGameOverEvent(const SDL_Event& event)
{
    ::handleGameOverEvent(l_.records->nameEntry, finishedGame(), event, gameOverHost());
}

void PlaySession::commitPendingResult()
{
    ::commitGameOver(l_.records->nameEntry, finishedGame(), gameOverHost());
}

GameOverPanelModel PlaySession::gameOverPanelModel()
{
    l_.publishHighscores();
    const FinishedGame ended = finishedGame();
    const bool newHighscore = l_.context->highScores && l_.context->highScores->isHighscore(ended.score);
    return gameOverPanelModelOf(ended, l_.records->nameEntry, newHighscore, gameOverCaretOn(SDL_GetTicks64()));
}
