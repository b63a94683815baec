#pragma once

#include "platform/net/NetServer.h"
#include "platform/rooms/RoomProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

// One room of the relay: its members by member id and connection, in order of arrival. Member
// ids count from 1 and are never given twice in the same room.
class Room {
public:
    struct Member {
        int id = 0;
        NetServer::PeerId peer = 0;
    };

    Room(std::string name, bool open, int maxPlayers, uint64_t sequence)
        : name_(std::move(name)), open_(open), maxPlayers_(maxPlayers), sequence_(sequence)
    {
    }

    const std::string& Name() const { return name_; }
    bool Open() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    int MaxPlayers() const { return maxPlayers_; }
    // Rooms made earlier have smaller numbers: a random join takes the oldest.
    uint64_t Sequence() const { return sequence_; }

    bool Full() const;
    bool Empty() const { return members_.empty(); }
    // The new member's id.
    int Add(NetServer::PeerId peer);
    void Remove(NetServer::PeerId peer);
    const std::vector<Member>& Members() const { return members_; }
    RoomInfo Info() const;

private:
    std::string name_;
    bool open_;
    int maxPlayers_;
    uint64_t sequence_;
    int nextMemberId_ = 1;
    std::vector<Member> members_;
};
