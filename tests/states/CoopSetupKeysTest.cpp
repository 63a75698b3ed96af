/*
 * These tests pin the table that turns a key press in the co-op setup into an action.
 * coopKeyAction gets the step, the chosen card and the key, and the answer depends on these alone,
 * so no panel or window is needed. Nothing and PassOn differ: the first swallows the key, the
 * second leaves it to other handlers.
 */
#include "states/CoopSetupKeys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

using A = CoopKeyAction;

TEST(CoopSetupKeysTest, StepByKeyTable)
{
    // The four action columns follow the setup: cards, role, address, connecting.
    struct Row
    {
        SDL_Scancode key;
        A step0;
        A step1;
        A step2;
        A step3;
    };
    // On the role step left and right do the same, because they toggle between two roles. While
    // connecting, ESCAPE is the one key here that acts.
    const Row rows[] = {
        {SDL_SCANCODE_A, A::PreviousCard, A::ToggleRole, A::Nothing, A::Nothing},
        {SDL_SCANCODE_LEFT, A::PreviousCard, A::ToggleRole, A::Nothing, A::Nothing},
        {SDL_SCANCODE_D, A::NextCard, A::ToggleRole, A::Nothing, A::Nothing},
        {SDL_SCANCODE_RIGHT, A::NextCard, A::ToggleRole, A::Nothing, A::Nothing},
        {SDL_SCANCODE_RETURN, A::StartLocalGame, A::EditAddress, A::Connect, A::Nothing},
        {SDL_SCANCODE_SPACE, A::StartLocalGame, A::EditAddress, A::Connect, A::Nothing},
        {SDL_SCANCODE_KP_ENTER, A::StartLocalGame, A::EditAddress, A::Connect, A::Nothing},
        {SDL_SCANCODE_ESCAPE, A::ClosePanel, A::BackToCards, A::StopTyping, A::DropConnection},
        // BACKSPACE edits the address only; everywhere else the menu's other handlers get it.
        {SDL_SCANCODE_BACKSPACE, A::PassOn, A::PassOn, A::EraseCharacter, A::PassOn},
        // Every other key is consumed and does nothing.
        {SDL_SCANCODE_UP, A::Nothing, A::Nothing, A::Nothing, A::Nothing},
        {SDL_SCANCODE_M, A::Nothing, A::Nothing, A::Nothing, A::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(SDL_GetScancodeName(row.key));
        // The local card is used for the first column; the next test covers how ENTER changes with
        // the card.
        EXPECT_EQ(coopKeyAction(CoopStepCards, CoopModeLocal, row.key), row.step0);
        EXPECT_EQ(coopKeyAction(CoopStepRole, CoopModeNetwork, row.key), row.step1);
        EXPECT_EQ(coopKeyAction(CoopStepAddress, CoopModeNetwork, row.key), row.step2);
        EXPECT_EQ(coopKeyAction(CoopStepConnecting, CoopModeNetwork, row.key), row.step3);
    }
}

TEST(CoopSetupKeysTest, EnterOnTheCardsDependsOnTheCard)
{
    EXPECT_EQ(coopKeyAction(CoopStepCards, CoopModeLocal, SDL_SCANCODE_RETURN), A::StartLocalGame);
    EXPECT_EQ(coopKeyAction(CoopStepCards, CoopModeComputer, SDL_SCANCODE_RETURN), A::StartLocalGame);
    EXPECT_EQ(coopKeyAction(CoopStepCards, CoopModeNetwork, SDL_SCANCODE_RETURN), A::ChooseNetwork);
}

TEST(CoopSetupKeysTest, AnUnknownStepTakesNoAction)
{
    // Steps outside the known range swallow even ENTER and ESCAPE instead of falling back to a
    // neighbouring step.
    EXPECT_EQ(coopKeyAction(7, 0, SDL_SCANCODE_RETURN), A::Nothing);
    EXPECT_EQ(coopKeyAction(-1, 0, SDL_SCANCODE_ESCAPE), A::Nothing);
}

} // namespace
