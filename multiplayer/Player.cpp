/*
 * Registers the component with its saved fields and lets the code that spawns a remote truck fill
 * in who drives it.
 */
#include "multiplayer/Player.h"

#include "multiplayer/UIPlayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(Player, FIELD(conn_id), FIELD(truck_id), FIELD(username), FIELD(position), FIELD(xp), FIELD(money),
                   FIELD(fb_id), FIELD(veh_mp), FIELD(ui_player))

void Player::Initiate(uint32_t m_conn_id, uint32_t m_truck_id, const std::string& m_username, Vector3 m_position)
{
    // Xp, money, fb_id and the references are not touched here.
    conn_id = m_conn_id;
    truck_id = m_truck_id;
    username = m_username;
    position = m_position;
}
