/*
 * Defines the special members where NetSession is a complete type, as its unique_ptr needs for
 * deletion.
 */
#include "net/NetCoopFields.h"

#include "net/NetSession.h"

NetCoopFields::NetCoopFields() = default;
NetCoopFields::~NetCoopFields() = default;
NetCoopFields::NetCoopFields(NetCoopFields&&) noexcept = default;
NetCoopFields& NetCoopFields::operator=(NetCoopFields&&) noexcept = default;
