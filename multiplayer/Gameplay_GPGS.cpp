/*
 * Runs room play: it announces the own truck, sends its pose at intervals and turns the other
 * members' events into trucks, trailers, chat lines and jobs. SetupPlayers starts it, and events
 * that arrive earlier are dropped. A received spawn puts the sender's truck into the players list;
 * later poses, states, tunings and trailer changes look it up there by sender id and are ignored
 * when it is missing. When a member leaves, its truck, trailer, label and map icon go too. A next
 * job drawn by one player is sent to the others, whose own NextJob then uses it instead of
 * drawing.
 */
#include "multiplayer/Gameplay_GPGS.h"

#include "career/City.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "multiplayer/ReceivedPose.h"
#include "multiplayer/RemoteNameLabel.h"
#include "multiplayer/RoomEvents.h"
#include "multiplayer/RoomSpeed.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/rooms/RoomService.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

REGISTER_COMPONENT(Gameplay_GPGS, FIELD(main), FIELD(mp_info_list), FIELD(hud_parent), FIELD(hud_template),
                   FIELD(mp_icon_minimap), FIELD(textList), FIELD(mInput))

namespace {

// The value of Level::multiplayer at which OnLateFrame sends poses.
constexpr int RoomPlay = 1;

// A truck's or trailer's place and Euler angles into its pose record.
template <class Pose> void PutPose(Pose& pose, const Transform& body)
{
    const Vector3 position = body.Position();
    const Vector3 euler = body.EulerAngles();
    pose.positionX = position.x;
    pose.positionY = position.y;
    pose.positionZ = position.z;
    pose.rotationX = euler.x;
    pose.rotationY = euler.y;
    pose.rotationZ = euler.z;
}
// These two bounds limit ids that come from other members, before a truck template is loaded or a
// trailer is spawned for them.
constexpr int HighestTruckId = 40;
constexpr int HighestCargoId = 20;
constexpr int RandomCargoes = 15; // a drawn next job carries cargo 0 to 14
// Company and reward do not travel with a next job, so each player takes them from here. The
// distance is not sent either; each player draws it separately.
constexpr int NextJobCompany = 0;
constexpr int NextJobReward = 10000;
constexpr int NextJobShortestKm = 490;
constexpr int NextJobLongestKm = 719;
constexpr int NameFontSize = 45;

RoomClient& Client() { return RoomService::Current().Client(); }

using ReceivedPose::Finite;
using ReceivedPose::Placeable;

// A map id that is a city's number; none for road, highway and other maps.
std::optional<int> CityIdOf(const std::string& mapId)
{
    int id = 0;
    // The whole text has to be a number: "12" gives 12, while "12a" and an empty text give none. A
    // minus sign is accepted, so the caller still checks the range.
    const auto [end, error] = std::from_chars(mapId.data(), mapId.data() + mapId.size(), id);
    if (error != std::errc() || end != mapId.data() + mapId.size()) return std::nullopt;
    return id;
}

// "(x, y, z)" to the decimetre.
std::string PlaceText(Vector3 p)
{
    char text[96];
    // Text beyond 95 characters is cut off, so extreme coordinates shorten the result but do not
    // overrun the buffer.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// The copy gets no parent. Null means the template is missing, which has then been logged.
SceneObject* SpawnTemplate(const std::string& path, Vector3 position, Quaternion rotation)
{
    const SceneObject* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Error("no template '", path, "'");
        return nullptr;
    }
    return Instantiate(*original, position, rotation);
}

} // namespace

// Null when the sender has no truck here, which the event handlers take as the sign to drop the
// event. References that have become empty are passed over.
VehicleMultiplayer* Gameplay_GPGS::PlayerOf(int participantId) const
{
    for (const Ref<VehicleMultiplayer>& player : players) {
        if (player && player->participant_id == participantId) return player.Get();
    }
    return nullptr;
}

// --- the drive's start and the truck's announcement

void Gameplay_GPGS::SetupPlayers(SceneObject* /*mpPlayers*/)
{
    // Emptied before setUp_ lets events in, so the drive begins with no remote truck listed.
    players.clear();
    setUp_ = true;
    // The lobby made the room closed: it takes others only once its host drives.
    if (Level::host == 1) Client().SetRoomOpen(true);
    // Members already driving learn of this truck, and the request then makes them announce
    // theirs. A second announcement of the same member changes nothing, because onSpawnPlayer
    // ignores senders it already knows.
    SendSpawn();
    RoomEvents::SendRequestSpawn();
}

void Gameplay_GPGS::SendSpawn()
{
    SpawnGPGS spawn;
    spawn.veh_id = Level::GetVehicle();
    spawn.cargo_id = Level::cargo_id;
    spawn.username = Client().NickName();
    RoomEvents::Send<msg_spawn>(spawn);
}

// --- what this player sends

void Gameplay_GPGS::OnLateFrame()
{
    if (Level::multiplayer != RoomPlay || !main || !main->go) return;
    const float now = Clock::Time();
    // A pose goes out only once more than PoseInterval has passed. Because the present time is
    // stored afterwards, a long frame leads to one pose and not to a burst catching up.
    if (now - last_time_sent <= PoseInterval) return;
    SendPose();
    last_time_sent = now;
}

void Gameplay_GPGS::SendPose()
{
    // Uses main without a check, relying on OnLateFrame having made it.
    Vehicle* truck = main->vehicle.Get();
    if (!truck) return;
    const Transform& body = truck->Owner().transform();
    const RigidBody* rigidBody = truck->Owner().GetComponent<RigidBody>();
    const VehicleController* controller = main->vController.Get();
    // Without a controller the speed counts as 0. The same value goes into the trailer's record
    // below.
    const int32_t speed = RoomSpeed(controller ? controller->vehicleSpeed : 0.0f);
    const Vector3 velocity = rigidBody ? rigidBody->Velocity() : Vector3{};
    VehicleHandlerGPGS pose;
    PutPose(pose, body);
    pose.velocityX = velocity.x;
    pose.velocityY = velocity.y;
    pose.velocityZ = velocity.z;
    pose.speed = speed;
    RoomEvents::Send<msg_vehicle>(pose);

    // The job's trailer is the truck's from its spawn on: only a coupled one travels with it.
    const Trailer* trailer = main->CoupledTrailer();
    if (!trailer) return;
    TrailerHandlerGPGS trailerPose;
    PutPose(trailerPose, trailer->Owner().transform());
    trailerPose.speed = speed;
    RoomEvents::Send<msg_trailer>(trailerPose);
}

void Gameplay_GPGS::SendVehicleStats(int horn, int blinkers, int headlights, int stoplights, int rearlights)
{
    VehicleStatsGPGS stats;
    stats.horn = horn;
    stats.blinkers = blinkers;
    stats.headlights = headlights;
    stats.stoplights = stoplights;
    stats.rearlights = rearlights;
    RoomEvents::Send<msg_stats>(stats);
}

void Gameplay_GPGS::SendVehicleTuning(int antenna, int beacon, int bullbar, int exhaust, int grillleds,
                                      int toprollbar, int framecover, int wheelsF, int wheelsR, int paint,
                                      const std::string& nameplate)
{
    VehicleTuningGPGS tuning;
    tuning.antenna_id = antenna;
    tuning.beacon_id = beacon;
    tuning.bullbar_id = bullbar;
    tuning.exhaust_id = exhaust;
    tuning.grillleds_id = grillleds;
    tuning.toprollbar_id = toprollbar;
    tuning.framecover_id = framecover;
    tuning.wheelsf_id = wheelsF;
    tuning.wheelsr_id = wheelsR;
    tuning.paint_id = paint;
    tuning.nameplate_id = nameplate;
    // Flags travel too: sending nothing would dress every remote truck in flag 0. The material
    // is the big flag's when one is fitted.
    const int truck = Level::GetVehicle();
    tuning.small_flag_id = Level::GetVehicleSmallFlags(truck);
    tuning.big_flag_id = Level::GetVehicleBigFlags(truck);
    // Big flag 4 with small flag 2 gives material 4; big flag -1 with small flag 2 gives 2.
    tuning.flag_material_id = tuning.big_flag_id != -1 ? tuning.big_flag_id : tuning.small_flag_id;
    RoomEvents::Send<msg_tuning>(tuning);
}

// --- the room's next job

int Gameplay_GPGS::DrawDestination() const
{
    // The city number also serves as the index into main->cities, so it is checked at both ends
    // before use.
    const std::optional<int> cityId = CityIdOf(Level::GetMap());
    if (cityId && *cityId >= 0 && *cityId < static_cast<int>(main->cities.size())) {
        const City* city = main->cities[static_cast<size_t>(*cityId)].Get();
        if (city && !city->near_cities_dist_1.empty()) {
            // The upper bound is not drawn itself, so with three cities the pick is 0, 1 or 2.
            const int pick = Random::Range(0, static_cast<int>(city->near_cities_dist_1.size()));
            return city->near_cities_dist_1[static_cast<size_t>(pick)];
        }
    }
    // A road, a highway or a city without a ring: any city where the job can be delivered.
    std::vector<int> withCompany;
    for (const Ref<City>& city : main->cities) {
        if (city && !city->companies.empty()) withCompany.push_back(city->id);
    }
    // Keeps the draw below from running on an empty list; NextJob reads -1 as no destination.
    if (withCompany.empty()) return -1;
    return withCompany[static_cast<size_t>(Random::Range(0, static_cast<int>(withCompany.size())))];
}

void Gameplay_GPGS::NextJob()
{
    if (!main) return;
    // A cargo of -1 means no job from another member is waiting, so this player draws one.
    // Otherwise the received cargo and city are taken together.
    const bool drawn = nextjob_cargo == -1;
    const int cargo = drawn ? Random::Range(0, RandomCargoes) : nextjob_cargo;
    const int destination = drawn ? DrawDestination() : nextjob_city;
    // Checked before the job object is made, so without a destination the current job and trailer
    // stay as they were.
    if (destination == -1) {
        Log::Warning("room play: no city to send the next job to; driving on without one");
        return;
    }
    SceneObject& object = SceneObject::Create("Job");
    // The job is a component and needs a scene object to live on; main only refers to it.
    Job& job = object.AddComponent<Job>();
    job.job_cargo = cargo;
    job.dest_city_id = destination;
    job.dest_company_id = NextJobCompany;
    // The 1 is added because the upper bound is not drawn: the distance runs from 490 to 719.
    job.distance = static_cast<float>(Random::Range(NextJobShortestKm, NextJobLongestKm + 1));
    job.reward = NextJobReward;
    main->current_job = &job;
    // The new trailer is lined up with the truck's heading; without a truck the yaw is 0.
    const float truckYaw = main->vehicle ? main->vehicle->Owner().transform().EulerAngles().y : 0.0f;
    main->spawned_trailer = main->SpawnTrailerAtHitch(cargo, truckYaw);

    // Only the player who drew the job announces it. A received job is used up by setting both
    // fields back to -1, so the next call draws afresh; sending it on would fill the others'
    // fields again.
    if (drawn) {
        NextJobGPGS next;
        next.cargo = cargo;
        next.dest_city = destination;
        RoomEvents::Send<msg_nextjob>(next);
    } else {
        nextjob_cargo = nextjob_city = -1;
    }
    // Sent in both cases, because the others have to put the new cargo's trailer behind their copy
    // of this truck.
    ChangeTrailerGPGS change;
    change.trailer = cargo;
    RoomEvents::Send<msg_changetrailer>(change);
}

// --- chat and console

void Gameplay_GPGS::SendChatMsg()
{
    if (!textList) return;
    const std::string text = mInput ? mInput->StrippedValue() : std::string();
    // A missing input also yields an empty text, so past this line mInput is known to exist and is
    // used without a check.
    if (text.empty()) return;
    textList->Add("ME: " + text);
    mInput->SetValue("");
    mInput->RemoveFocus();
    ChatGPGS chat;
    chat.msg_text = text;
    RoomEvents::Send<msg_chat>(chat);
}

void Gameplay_GPGS::onChatReceived(const ChatGPGS& chat, int sender)
{
    if (!textList) return;
    Log::Info("Chat Message is: ", chat.msg_text);
    // A peer's colour codes would restyle the console.
    const std::string text = ui::Markup::Strip(chat.msg_text);
    if (text.empty()) return;
    // A line from a member without a truck here is still shown, with an empty name: ": hello".
    const VehicleMultiplayer* player = PlayerOf(sender);
    const std::string line = (player ? player->username : std::string()) + ": " + text;
    textList->Add(line);
    AddConsoleMessage(line, 0);
}

void Gameplay_GPGS::AddConsoleMessage(const std::string& msg, int color)
{
    if (!mp_info_list) return;
    // A colour other than the two named ones falls back to white.
    const char* code = color == ConsoleRed ? "[F63A3A]" : color == ConsoleGreen ? "[85F857]" : "[ffffff]";
    // The closing code ends the colour, so it does not run on into the text that follows.
    mp_info_list->Add(code + msg + "[-]");
}

void Gameplay_GPGS::Disconnect()
{
    // The room is left first, while the connection is still there to do it over.
    Client().LeaveRoom();
    Client().Disconnect();
}

void Gameplay_GPGS::OnApplicationQuit() { LogPlaces("the game ends"); }

void Gameplay_GPGS::LogPlaces(const std::string& moment) const
{
    // Nothing is logged for a drive that SetupPlayers has not started.
    if (!setUp_) return;
    if (main && main->vehicle)
        Log::Info("room play: as ", moment, ", own truck at ", PlaceText(main->vehicle->Owner().transform().Position()));
    for (const Ref<VehicleMultiplayer>& player : players) {
        if (player)
            Log::Info("room play: as ", moment, ", truck of ", player->username, " at ", PlaceText(player->Owner().transform().Position()));
    }
}

// --- the room's callbacks

void Gameplay_GPGS::OnJoinedLobby() { Log::Info("Joined Lobby"); }

void Gameplay_GPGS::OnLeftLobby() { Log::Info("Left Lobby"); }

void Gameplay_GPGS::OnPlayerEnteredRoom(const RoomMember& member)
{
    Log::Info(member.nickName, " has joined the Room");
    // The joiner is still in the menu: it starts its drive with the room's job.
    SpawnPointMessage job;
    // There is no check for the host, so each member that gets this callback sends the job it has
    // in Level.
    job.cargo = Level::cargo_id;
    job.from_city = Level::from_city;
    job.dest_city = Level::dest_city;
    job.reward = Level::reward;
    RoomEvents::Send<msg_init>(job);
}

void Gameplay_GPGS::OnPlayerLeftRoom(const RoomMember& member)
{
    Log::Info(member.nickName, " has disconnected");
    VehicleMultiplayer* player = PlayerOf(member.id);
    // A member that never announced a truck leaves nothing to clear away.
    if (!player) return;
    // Logged while the truck is still listed, so its last place appears among the others.
    LogPlaces(player->username + " leaves");
    AddConsoleMessage(player->username + " disconnected", ConsoleRed);
    // The label, trailer and map icon are reached through the truck's own references, so they are
    // dealt with before the truck itself.
    if (SceneObject* label = LabelRoot(*player)) Destroy(label);
    if (player->trailer) Destroy(&player->trailer->Owner());
    if (player->my_minimap_icon) Destroy(player->my_minimap_icon);
    Destroy(&player->Owner());
    // Afterwards PlayerOf no longer finds the member, so late poses are dropped. Empty references
    // are swept out in the same pass.
    std::erase_if(players, [player](const Ref<VehicleMultiplayer>& each) { return each.Get() == player || !each; });
}

void Gameplay_GPGS::OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int senderId)
{
    // A truck created before SetupPlayers would vanish from the list when that method clears it,
    // and nothing here could then move or remove it.
    if (!setUp_) return;
    switch (code) {
    case msg_spawn: onSpawnPlayer(payload, senderId); break;
    case msg_vehicle: onVehicleReceived(payload, senderId); break;
    case msg_stats: onVehStatsReceived(payload, senderId); break;
    case msg_trailer: onTrailerReceived(payload, senderId); break;
    case msg_tuning: onVehTuningReceived(payload, senderId); break;
    case msg_nextjob: onNextJobReceived(payload); break;
    case msg_changetrailer: onChangeTrailerReceived(payload, senderId); break;
    // Answers the request that another player sends from SetupPlayers when its drive starts.
    case msg_requestspawn: SendSpawn(); break;
    case msg_chat:
        Log::Info("Received Chat Message");
        if (const auto chat = RoomEvents::Read<msg_chat>(payload)) onChatReceived(*chat, senderId);
        break;
    default: break; // 50 is the lobby's; the rest is no room play
    }
}

// --- what the others send

void Gameplay_GPGS::onSpawnPlayer(std::span<const uint8_t> payload, int sender)
{
    // One truck per member: a spawn can come twice, once unasked and once in answer to the
    // request.
    if (PlayerOf(sender)) return;
    const auto spawn = RoomEvents::Read<msg_spawn>(payload);
    if (!spawn) return;
    int truckId = spawn->veh_id;
    // Ids 0 to 40 pass. For 41 or -1 truck 0 is shown instead, so the member stays visible and its
    // poses still have a truck to move.
    if (truckId < 0 || truckId > HighestTruckId) {
        Log::Warning("room play: member ", sender, " drives truck ", truckId, ", which does not exist; showing truck 0");
        truckId = 0;
    }
    SceneObject* object = SpawnTemplate("Trucks_Multiplayer/truck" + std::to_string(truckId), {}, Quaternion::Identity());
    if (!object) return;
    VehicleMultiplayer* truck = object->GetComponent<VehicleMultiplayer>();
    if (!truck) {
        Log::Error("room play: 'Trucks_Multiplayer/truck", truckId, "' is no remote truck");
        // Nothing refers to the object yet, so it would stay in the scene if it were not destroyed
        // here.
        Destroy(object);
        return;
    }
    players.emplace_back(truck);
    // PlayerOf matches on this id, so from here on the member's other events find the truck.
    truck->participant_id = sender;
    // Stripped once here, so the label, the chat lines and the console can use the name as it is.
    truck->username = ui::Markup::Strip(spawn->username);
    Log::Info("room play: truck ", truckId, " of ", truck->username, " (member ", sender, ") created");
    // Cargo 0 to 20 gets a trailer. With other values the truck is shown alone, and
    // onTrailerReceived ignores trailer poses for as long as it has none.
    if (spawn->cargo_id >= 0 && spawn->cargo_id <= HighestCargoId) truck->SpawnTrailer(spawn->cargo_id);
    else Log::Warning("room play: member ", sender, " pulls cargo ", spawn->cargo_id, ", which is no trailer; none shown");
    // Comes after the name is set, because the label shows it.
    MakeNameLabel(*truck);
}

void Gameplay_GPGS::MakeNameLabel(VehicleMultiplayer& truck)
{
    if (hud_template) MakeRemoteNameLabel(*hud_template, hud_parent.Get(), truck, truck.username, NameFontSize);
}

SceneObject* Gameplay_GPGS::LabelRoot(VehicleMultiplayer& truck) const
{
    if (!truck.hud_text) return nullptr;
    // Climbs from the text to the topmost object below hud_parent, since the text may sit deeper
    // in the copied template and destroying it alone would leave the rest. If hud_parent is not
    // among the parents, the climb ends at the root.
    SceneObject* object = &truck.hud_text->Owner();
    while (object->Parent() && object->Parent() != hud_parent.Get()) object = object->Parent();
    return object;
}

void Gameplay_GPGS::onVehicleReceived(std::span<const uint8_t> payload, int sender)
{
    const auto pose = RoomEvents::Read<msg_vehicle>(payload);
    if (!pose) return;
    VehicleMultiplayer* truck = PlayerOf(sender);
    if (!truck) return;
    const Vector3 position{pose->positionX, pose->positionY, pose->positionZ};
    const Vector3 euler{pose->rotationX, pose->rotationY, pose->rotationZ};
    const Vector3 velocity{pose->velocityX, pose->velocityY, pose->velocityZ};
    // A pose is taken whole or not at all: one bad number, even in the velocity, which is not
    // passed on to the truck, drops it.
    if (!Placeable(position, euler) || !Finite(velocity)) {
        Log::Warning("room play: a pose of member ", sender, " that is no place; dropped");
        return;
    }
    truck->TakePose(position, euler, pose->speed);
}

void Gameplay_GPGS::onVehStatsReceived(std::span<const uint8_t> payload, int sender)
{
    const auto stats = RoomEvents::Read<msg_stats>(payload);
    if (!stats) return;
    VehicleMultiplayer* truck = PlayerOf(sender);
    if (!truck) return;
    truck->TakeStats(stats->horn, stats->blinkers, stats->headlights, stats->stoplights, stats->rearlights);
}

void Gameplay_GPGS::onTrailerReceived(std::span<const uint8_t> payload, int sender)
{
    const auto pose = RoomEvents::Read<msg_trailer>(payload);
    if (!pose) return;
    VehicleMultiplayer* truck = PlayerOf(sender);
    // A trailer pose can arrive for a truck that shows no trailer; it is then ignored.
    if (!truck || !truck->trailer) return;
    const Vector3 position{pose->positionX, pose->positionY, pose->positionZ};
    const Vector3 euler{pose->rotationX, pose->rotationY, pose->rotationZ};
    if (!Placeable(position, euler)) {
        Log::Warning("room play: a trailer pose of member ", sender, " that is no place; dropped");
        return;
    }
    // Only the rotation is kept. The position serves just for the check above, and the speed is
    // not used.
    truck->trailer->syncRotation = Quaternion::FromEuler(euler);
}

void Gameplay_GPGS::onVehTuningReceived(std::span<const uint8_t> payload, int sender)
{
    const auto tuning = RoomEvents::Read<msg_tuning>(payload);
    if (!tuning) return;
    VehicleMultiplayer* truck = PlayerOf(sender);
    if (!truck) return;
    // Mind the order of these ids: the nameplate follows the frame cover here, but comes last in
    // SendVehicleTuning.
    truck->SetTuning(tuning->antenna_id, tuning->beacon_id, tuning->bullbar_id, tuning->exhaust_id,
                     tuning->grillleds_id, tuning->toprollbar_id, tuning->framecover_id, tuning->nameplate_id,
                     tuning->wheelsf_id, tuning->wheelsr_id, tuning->paint_id, tuning->small_flag_id,
                     tuning->big_flag_id, tuning->flag_material_id);
}

void Gameplay_GPGS::onNextJobReceived(std::span<const uint8_t> payload)
{
    Log::Info("Received Next Job");
    const auto next = RoomEvents::Read<msg_nextjob>(payload);
    if (!next) return;
    // Only stored, not started: the job waits until this player's NextJob runs. A second message
    // before that replaces the first.
    nextjob_cargo = next->cargo;
    nextjob_city = next->dest_city;
}

void Gameplay_GPGS::onChangeTrailerReceived(std::span<const uint8_t> payload, int sender)
{
    Log::Info("Received Change Trailer");
    const auto change = RoomEvents::Read<msg_changetrailer>(payload);
    if (!change) return;
    // Changes the trailer of the sender's truck only; the own trailer and job stay as they are.
    if (VehicleMultiplayer* truck = PlayerOf(sender)) truck->ChangeTrailer(change->trailer);
}
