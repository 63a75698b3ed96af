#pragma once

// The two-peer network co-op session over ENet.
class NetSession
{
public:
    NetSession();
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;
};
