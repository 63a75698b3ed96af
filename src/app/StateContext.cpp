/*
 * Defaults StateContext's special members here, where NetSession is a complete type for its
 * destruction.
 */
#include "app/StateContext.h"

#include "net/NetSession.h"

StateContext::StateContext() = default;
StateContext::~StateContext() = default;
StateContext::StateContext(StateContext&&) noexcept = default;
StateContext& StateContext::operator=(StateContext&&) noexcept = default;
