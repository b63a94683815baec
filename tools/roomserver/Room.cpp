#include "tools/roomserver/Room.h"

#include <algorithm>
#include <limits>

bool Room::Full() const
{
    // Ids are never reused, so a room that has given its last one takes nobody more.
    return static_cast<int>(members_.size()) >= maxPlayers_ || nextMemberId_ == std::numeric_limits<int>::max();
}

int Room::Add(NetServer::PeerId peer)
{
    const int id = nextMemberId_++;
    members_.push_back({id, peer});
    return id;
}

void Room::Remove(NetServer::PeerId peer)
{
    std::erase_if(members_, [&](const Member& member) { return member.peer == peer; });
}

RoomInfo Room::Info() const { return {name_, static_cast<int>(members_.size()), maxPlayers_, open_}; }
