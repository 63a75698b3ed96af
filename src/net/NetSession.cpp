#include "net/NetSession.h"

NetSession::NetSession() = default;
NetSession::~NetSession() = default;
