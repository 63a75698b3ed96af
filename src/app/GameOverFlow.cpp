/*
 * Takes an ended game to the score table, either at once or through the name entry, and acts on
 * the application only through the host's callbacks. The progress lives in NameEntry: active
 * decides whether keys edit the name or leave the screen, while waitingForKeyRelease and
 * textFromMs hold back text from keys meant for the game. Nothing here stores the FinishedGame, so
 * the caller passes it to each step. Each path that enters a result notes in saveFailed whether
 * that failed.
 */
#include "app/GameOverFlow.h"

#include "game/CoopGame.h"
#include "game/Game.h"

FinishedGame finishedGameOf(const Game* game, const CoopGame* coop, bool coopVsComputer)
{
    FinishedGame f;
    // Both the mode and the model must say co-op: a co-op model that exists beside a single-board
    // game is ignored.
    if (game && coop && game->getMode() == GameMode::Cooperate) {
        f.mode = coopVsComputer ? NameEntryMode::CoopWithComputer : NameEntryMode::CoopTwoPlayers;
        f.score = coop->getScore(0) + coop->getScore(1);
        f.lines = coop->getLines();
        f.level = coop->getLevel();
        // The integer cast cuts the fraction: 75.9 s become 75.0.
        f.seconds = static_cast<double>(static_cast<long long>(coop->elapsedSeconds()));
    } else if (game) {
        f.challenge = game->getMode() == GameMode::Challenge;
        f.score = game->getScore();
        f.lines = game->getLines();
        f.level = game->getLevel();
        f.seconds = game->elapsedSeconds();
    }
    return f;
}

namespace {

GameOverResult resultOf(const FinishedGame& game, const std::string& name)
{
    GameOverResult r;
    r.score = game.score;
    r.lines = game.lines;
    r.level = game.level;
    r.seconds = game.seconds;
    r.name = name;
    r.gameType = gameTypeOf(game);
    return r;
}

bool isEnter(SDL_Scancode key)
{
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

} // namespace

const char* gameTypeOf(const FinishedGame& game)
{
    if (game.mode != NameEntryMode::SingleBoard) {
        return "cooperate";
    }
    return game.challenge ? "challenge" : "classic";
}

void beginGameOver(NameEntry& entry, const FinishedGame& game, const GameOverHost& host)
{
    // Cleared first, so an earlier game's failure does not show on this one.
    entry.saveFailed = false;
    if (game.score <= 0) {
        // With no entry running, the next ENTER restarts straight away.
        entry.active = false;
        const char* name = "PLAYER";
        if (game.mode == NameEntryMode::CoopTwoPlayers) {
            name = "P1 & P2";
        } else if (game.mode == NameEntryMode::CoopWithComputer) {
            name = "CPU & P2";
        }
        entry.saveFailed = !host.addScore(resultOf(game, name));
        return;
    }
    beginNameEntry(entry, game.mode);
    // An end at 1000 ms takes text from 1300 ms on. Without a clock the time is not checked at
    // all.
    entry.textFromMs = host.nowMs ? host.nowMs() + kNameEntryGraceMs : 0;
    // Text input stays off while a key is down; the SDL_KEYUP case below switches it on later.
    if (host.anyKeyHeld()) {
        entry.waitingForKeyRelease = true;
    } else {
        host.setTextInput(true);
    }
}

void commitGameOver(NameEntry& entry, const FinishedGame& game, const GameOverHost& host)
{
    const NameSubmission submitted = commitTypedName(entry, game.mode);
    if (!submitted.submitted) {
        return;
    }
    entry.saveFailed = !host.addScore(resultOf(game, submitted.entryName));
    // An empty profile name leaves the current profile as it is.
    if (!submitted.profileName.empty()) {
        host.setProfileName(submitted.profileName);
    }
    host.setTextInput(false);
}

void handleGameOverEvent(NameEntry& entry, const FinishedGame& game, const SDL_Event& event, const GameOverHost& host)
{
    switch (event.type) {
    case SDL_TEXTINPUT:
        // Both gates must be open: no release pending and the grace time over.
        if (!entry.waitingForKeyRelease && !(host.nowMs && host.nowMs() < entry.textFromMs)) {
            appendNameText(entry, game.mode, event.text.text);
        }
        return;
    case SDL_KEYUP:
        // Releasing one of two held keys is not enough; the last one has to come up.
        if (entry.active && entry.waitingForKeyRelease && !host.anyKeyHeld()) {
            entry.waitingForKeyRelease = false;
            host.setTextInput(true);
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
        // The name is committed before the state changes, so the click does not lose the result.
        commitGameOver(entry, game, host);
        host.toMenu();
        return;
    case SDL_KEYDOWN:
        break;
    default:
        return;
    }
    // Without this, holding the ENTER that submitted the name would restart the game by key
    // repeat.
    if (event.key.repeat) {
        return;
    }
    const SDL_Scancode key = event.key.keysym.scancode;
    if (entry.active) {
        if (key == SDL_SCANCODE_BACKSPACE) {
            eraseNameByte(entry, game.mode);
        } else if (isEnter(key)) {
            const NameSubmission submitted = confirmName(entry, game.mode);
            // ENTER may submit nothing yet; then no score is entered and text input stays on.
            if (submitted.submitted) {
                entry.saveFailed = !host.addScore(resultOf(game, submitted.entryName));
                if (!submitted.profileName.empty()) {
                    host.setProfileName(submitted.profileName);
                }
                host.setTextInput(false);
            }
        }
        return;
    }
    if (isEnter(key) || key == SDL_SCANCODE_SPACE) {
        host.restart();
    } else if (key == SDL_SCANCODE_ESCAPE) {
        host.toMenu();
    }
}
