#pragma once

#include <SDL_scancode.h>

// The values of the CO-OP panel's set-up and what a key does at each step.

// The card chosen on the first step (MenuState::coopCard).
enum CoopMode : int
{
    CoopModeLocal = 0,    // LOCAL CO-OP: two players at one keyboard
    CoopModeComputer = 1, // COMPUTER: one player with the computer partner on the left half
    CoopModeNetwork = 2,  // 2 PLAYER (NET)
};

// Where the set-up stands (MenuState::coopStep).
enum CoopSetupStep : int
{
    CoopStepCards = 0,      // choosing a card
    CoopStepRole = 1,       // choosing host or join
    CoopStepAddress = 2,    // typing the address
    CoopStepConnecting = 3, // connecting, or waiting for the handshake
};

// The network side (MenuState::netRole).
enum NetRole : int
{
    NetRoleHost = 0, // logged "HOST"
    NetRoleJoin = 1, // logged "CLIENT"
};

// What one key press does to the set-up.
enum class CoopKeyAction
{
    Nothing,        // consumed, nothing changes
    PassOn,         // not the panel's key: the menu's other handlers get it
    PreviousCard,   // (card + 2) mod 3
    NextCard,       // (card + 1) mod 3
    ToggleRole,     // host <-> join
    StartLocalGame, // LOCAL CO-OP or COMPUTER chosen
    ChooseNetwork,  // the NET card chosen: on to host or join
    EditAddress,    // on to typing the address
    Connect,        // start hosting or joining
    ClosePanel,     // ESC on the cards
    BackToCards,    // ESC while choosing host or join
    StopTyping,     // ESC while typing: back to host or join
    DropConnection, // ESC while connecting: the connection goes, back to host or join
    EraseCharacter, // BACKSPACE while typing
};

// The step-by-key table; `card` decides what ENTER does on the cards.
CoopKeyAction coopKeyAction(int step, int card, SDL_Scancode key);
