#pragma once

#include <memory>

#include <enet/enet.h>

// Owning holders for the ENet handles of the network code.
struct EnetHostDeleter
{
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
struct EnetPacketDeleter
{
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};

using EnetHostPtr = std::unique_ptr<ENetHost, EnetHostDeleter>;
using EnetPacketPtr = std::unique_ptr<ENetPacket, EnetPacketDeleter>;
