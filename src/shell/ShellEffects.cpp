/*
 * Lends the context pointers to the star fields and row-clear effect, without ownership.
 */
#include "shell/ShellEffects.h"

#include "app/StateContext.h"

void ShellEffects::shareWith(StateContext& context)
{
    context.starfield = &starfield;
    context.starfield3D = &starfield3D;
    context.lineClearEffect = &lineClearEffect;
}
