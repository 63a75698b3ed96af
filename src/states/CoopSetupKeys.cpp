/*
 * Decides what a key means in two stages: the scancode is reduced to a group, then the step and
 * group pick the action. Nothing is stored or changed here, so the caller has to carry out the
 * action it gets back.
 */
#include "states/CoopSetupKeys.h"

namespace {

enum class KeyGroup
{
    Left,
    Right,
    Enter,
    Escape,
    Backspace,
    Other,
};

// Keys folded together here act alike at each step, so SPACE confirms wherever ENTER does: while
// the address is being typed it means Connect.
KeyGroup groupOf(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
        return KeyGroup::Left;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
        return KeyGroup::Right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER:
        return KeyGroup::Enter;
    case SDL_SCANCODE_ESCAPE:
        return KeyGroup::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return KeyGroup::Backspace;
    default:
        return KeyGroup::Other;
    }
}

} // namespace

CoopKeyAction coopKeyAction(int step, int card, SDL_Scancode key)
{
    const KeyGroup group = groupOf(key);
    // Backspace edits the address only; on every other step it belongs to the menu.
    if (group == KeyGroup::Backspace) {
        return step == CoopStepAddress ? CoopKeyAction::EraseCharacter : CoopKeyAction::PassOn;
    }
    switch (step) {
    case CoopStepCards:
        switch (group) {
        case KeyGroup::Left:
            return CoopKeyAction::PreviousCard;
        case KeyGroup::Right:
            return CoopKeyAction::NextCard;
        case KeyGroup::Enter:
            // Any card value other than CoopModeNetwork starts a local game, so a new card needs
            // its own case here.
            return card == CoopModeNetwork ? CoopKeyAction::ChooseNetwork : CoopKeyAction::StartLocalGame;
        case KeyGroup::Escape:
            return CoopKeyAction::ClosePanel;
        default:
            return CoopKeyAction::Nothing;
        }
    case CoopStepRole:
        switch (group) {
        case KeyGroup::Left:
        case KeyGroup::Right:
            return CoopKeyAction::ToggleRole;
        case KeyGroup::Enter:
            return CoopKeyAction::EditAddress;
        case KeyGroup::Escape:
            return CoopKeyAction::BackToCards;
        default:
            return CoopKeyAction::Nothing;
        }
    case CoopStepAddress:
        if (group == KeyGroup::Enter) {
            return CoopKeyAction::Connect;
        }
        return group == KeyGroup::Escape ? CoopKeyAction::StopTyping : CoopKeyAction::Nothing;
    case CoopStepConnecting:
        // ENTER does nothing while connecting, so a second press cannot ask for another
        // connection.
        return group == KeyGroup::Escape ? CoopKeyAction::DropConnection : CoopKeyAction::Nothing;
    // A step outside the enum consumes the key without effect; Backspace has already been passed
    // on above.
    default:
        return CoopKeyAction::Nothing;
    }
}
