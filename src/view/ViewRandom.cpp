/*
 * Holds the view's shared random generator, created on first use.
 */
#include "view/ViewRandom.h"

namespace GameRenderer {

std::mt19937& viewRandom()
{
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

} // namespace GameRenderer
