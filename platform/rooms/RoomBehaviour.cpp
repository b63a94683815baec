#include "platform/rooms/RoomBehaviour.h"

#include "platform/engine/Engine.h"
#include "platform/rooms/RoomService.h"

void RoomBehaviour::OnEnable() { RoomService::Current().Register(*this); }

void RoomBehaviour::OnDisable()
{
    // Never makes the service while the engine is going.
    if (Engine* engine = Engine::TryCurrent()) {
        if (RoomService* service = engine->FindModule<RoomService>()) service->Unregister(*this);
    }
}
