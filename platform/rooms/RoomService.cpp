/*
 * Passes what the room client reports on to the registered behaviours and starts its connection.
 * The constructor gives the client one lambda per callback, and each goes through Broadcast, which
 * calls the matching hook on the behaviours that Register and Unregister keep in a list.
 * ConnectUsingSettings works out the address and hands it to the same client.
 */
#include "platform/rooms/RoomService.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/NetModule.h"
#include "platform/rooms/OnlineConfig.h"
#include "platform/rooms/RoomBehaviour.h"

#include <algorithm>

RoomService& RoomService::Current() { return Engine::Current().Module<RoomService>(); }

RoomService::RoomService()
{
    // The network module comes first, so that it polls before anything here runs and goes after.
    Engine::Current().Module<NetModule>();
    // The lambdas hold this. That stays valid because the service cannot be copied or moved and
    // owns the client it gives them to.
    RoomClient::Callbacks callbacks;
    callbacks.connectedToMaster = [this] { Broadcast([](RoomBehaviour& b) { b.OnConnectedToMaster(); }); };
    callbacks.joinedLobby = [this] { Broadcast([](RoomBehaviour& b) { b.OnJoinedLobby(); }); };
    callbacks.leftLobby = [this] { Broadcast([](RoomBehaviour& b) { b.OnLeftLobby(); }); };
    callbacks.createdRoom = [this] { Broadcast([](RoomBehaviour& b) { b.OnCreatedRoom(); }); };
    callbacks.joinedRoom = [this] { Broadcast([](RoomBehaviour& b) { b.OnJoinedRoom(); }); };
    // The inner lambda may capture by reference, since Broadcast has made its calls before it
    // returns.
    callbacks.createRoomFailed = [this](RoomError error, const std::string& message) {
        Broadcast([&](RoomBehaviour& b) { b.OnCreateRoomFailed(error, message); });
    };
    callbacks.joinRoomFailed = [this](RoomError error, const std::string& message) {
        Broadcast([&](RoomBehaviour& b) { b.OnJoinRoomFailed(error, message); });
    };
    callbacks.joinRandomFailed = [this](RoomError error, const std::string& message) {
        Broadcast([&](RoomBehaviour& b) { b.OnJoinRandomFailed(error, message); });
    };
    callbacks.playerEntered = [this](const RoomMember& member) {
        Broadcast([&](RoomBehaviour& b) { b.OnPlayerEnteredRoom(member); });
    };
    callbacks.playerLeft = [this](const RoomMember& member) {
        Broadcast([&](RoomBehaviour& b) { b.OnPlayerLeftRoom(member); });
    };
    callbacks.event = [this](uint8_t code, std::span<const uint8_t> payload, int senderId) {
        Broadcast([&](RoomBehaviour& b) { b.OnRoomEvent(code, payload, senderId); });
    };
    client_.SetCallbacks(std::move(callbacks));
}

bool RoomService::ConnectUsingSettings(std::string_view gameVersion)
{
    // Needed even when the address is overridden, because the application id comes from the
    // configuration.
    const OnlineConfig* config = OnlineConfig::Get();
    if (!config) return false;
    std::optional<RoomAddress> address = addressOverride_;
    // Parsed only without an override, so a malformed configured address does not matter when one
    // is set.
    if (!address) address = RoomAddress::Parse(config->room_service_address);
    if (!address) {
        Log::Error("rooms: the configured room service address '", config->room_service_address, "' is not HOST:PORT");
        return false;
    }
    client_.Connect(*address, config->app_id, gameVersion);
    return true;
}

void RoomService::Register(RoomBehaviour& behaviour)
{
    // A second registration changes nothing: the behaviour hears each callback once and keeps its
    // first place in the order.
    if (!Registered(behaviour)) behaviours_.emplace_back(&behaviour);
}

void RoomService::Unregister(RoomBehaviour& behaviour)
{
    // Entries whose behaviour is gone are swept out along the way.
    std::erase_if(behaviours_, [&](const Ref<RoomBehaviour>& each) { return each.Get() == &behaviour || !each; });
}

bool RoomService::Registered(const RoomBehaviour& behaviour) const
{
    return std::any_of(behaviours_.begin(), behaviours_.end(),
                       [&](const Ref<RoomBehaviour>& each) { return each.Get() == &behaviour; });
}

template <class Call> void RoomService::Broadcast(Call call)
{
    // Hooks may register or unregister, which would invalidate iterators into behaviours_. If A's
    // hook unregisters C, C is still in the copy but fails the Registered test; a behaviour added
    // by a hook waits for the next broadcast.
    const std::vector<Ref<RoomBehaviour>> snapshot = behaviours_;
    for (const Ref<RoomBehaviour>& each : snapshot) {
        RoomBehaviour* behaviour = each.Get();
        // One behaviour's answer may disable or destroy another.
        if (behaviour && Registered(*behaviour) && behaviour->IsActiveAndEnabled()) call(*behaviour);
    }
}
