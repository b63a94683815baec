#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string>

class SceneObject;
class UIPlayer;
class VehicleMultiplayer;

// Another player on the game server, on that player's remote truck: who drives it and what the
// player list shows of him.
class Player : public Component {
public:
    uint32_t conn_id = 0; // the player's network id
    uint32_t truck_id = 0;
    std::string username;
    Vector3 position;     // where the truck was spawned
    int32_t xp = 0;
    int32_t money = 0;
    std::string fb_id;
    Ref<VehicleMultiplayer> veh_mp;
    Ref<UIPlayer> ui_player;
    // The floating name label made for this truck; it goes with the truck.
    Ref<SceneObject> name_label;

    void Initiate(uint32_t m_conn_id, uint32_t m_truck_id, const std::string& m_username, Vector3 m_position);
};
