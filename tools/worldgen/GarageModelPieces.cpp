/*
 * Assembles, as objects and JSON, what a truck model needs to be shown and tuned in the garage.
 * The showroom component holds only path strings that start with the root's name, while the halo
 * places and buttons are real children added to the truck object by separate calls. The two sides
 * meet through names alone, so the child names made here must stay equal to the paths written into
 * the component. The calls keep no state between them and share just the constant halo and button
 * tables.
 */
#include "tools/worldgen/GarageModelPieces.h"

namespace {

// The order matters: AddHaloPlaces picks positions by index, front pair first and left before
// right. Showroom uses each string both as the JSON field and as the object's name under
// LightHalos.
constexpr const char* Halos[] = {"light_halo_fl", "light_halo_fr", "light_halo_rl", "light_halo_rr"};
constexpr Rgb ButtonColour{0.1, 0.65, 0.95};

} // namespace

// The ids skip 9, so a place in this list is not a group id: index 9 holds group 10. Code that
// needs the group must read the field.
const std::vector<GarageModelPieces::Button>& GarageModelPieces::Buttons()
{
    static const std::vector<Button> buttons{
        {0, "btn_bullbar"},     {1, "btn_grill_leds"},  {2, "btn_top_rollbar"}, {3, "btn_antenna"},   {4, "btn_nameplate"},
        {5, "btn_beacon"},      {6, "btn_exhaust"},     {7, "btn_wheels_f"},    {8, "btn_wheels_r"},  {10, "btn_framecovers"},
        {11, "btn_small_flags"}, {12, "btn_big_flags"}, {13, "btn_blowoff"}};
    return buttons;
}

OrderedJson GarageModelPieces::Showroom(const std::string& rootName, const TruckRow& truck, Rgb paint,
                                        const std::vector<std::string>& frontPivots, const std::vector<std::string>& rearPivots)
{
    const auto ref = [&rootName](const std::string& path) { return Components::Ref(rootName + "/" + path); };
    OrderedJson showroom;
    showroom["type"] = "ShowroomVehicle";
    showroom["id"] = truck.id;
    showroom["tuning_buttons"] = ref("3D_Buttons");
    showroom["main_material"] = {{"color", OrderedJson::array({paint.r, paint.g, paint.b})}};
    const char* spawnFields[] = {"antenna_spawn",     "beacon_spawn",     "bullbar_spawn",  "exhaust_spawn",   "grill_leds_spawn",
                                 "nameplate_spawn",   "top_rollbar_spawn", "framecover_spawn", "small_flag_spawn", "big_flag_spawn"};
    const std::vector<std::string>& spawns = TuningSpawnBuilder::Names();
    // Field and spawn are paired by index, so Names() must keep the order of spawnFields and hold
    // no more than its ten entries.
    for (size_t i = 0; i < spawns.size(); ++i) showroom[spawnFields[i]] = ref("TuningSpawns/" + spawns[i]);
    OrderedJson front = OrderedJson::array(), rear = OrderedJson::array();
    for (const std::string& pivot : frontPivots) front.push_back(ref(pivot));
    for (const std::string& pivot : rearPivots) rear.push_back(ref(pivot));
    showroom["wheel_pivots_f"] = std::move(front);
    showroom["wheel_pivots_r"] = std::move(rear);
    for (const char* halo : Halos) showroom[halo] = ref(std::string("LightHalos/") + halo);
    showroom["truck_price"] = truck.price;
    showroom["truck_hp"] = truck.power;
    showroom["truck_torque"] = truck.torque;
    showroom["truck_weight"] = truck.mass;
    showroom["truck_chassis"] = truck.chassis;
    showroom["truck_fueltank"] = truck.fuelTank;
    // The cab wears the paint; the chassis, bumper and tank keep their metal.
    showroom["paint_renderers"] = OrderedJson::array({ref("Body/Cab")});
    return showroom;
}

void GarageModelPieces::AddHaloPlaces(ContentObject& truck, double headlightZ, double rearLightZ)
{
    ContentObject& halos = truck.Child("LightHalos");
    // Forward is +z, so the front halos stand 0.1 ahead of the headlights and the rear ones 0.1
    // behind the rear lights.
    halos.Child(Halos[0]).At({-1.0, 0.9, headlightZ + 0.1});
    halos.Child(Halos[1]).At({1.0, 0.9, headlightZ + 0.1});
    halos.Child(Halos[2]).At({-1.1, 0.9, rearLightZ - 0.1});
    halos.Child(Halos[3]).At({1.1, 0.9, rearLightZ - 0.1});
}

// Each button floats a little outside the part it opens the list of. Its collider is on its own
// object, which the tap's ray hits; the disc that shows it is a child.
void GarageModelPieces::AddTuningButtons(ContentObject& truck, const TuningSpawnBuilder::Frame& frame)
{
    const double front = frame.cabZ + 1.15;
    const double roof = frame.cabY + 1.45;
    // One place per entry of Buttons(), matched by index, so both lists must grow and be reordered
    // together. Index 9, the frame covers, lies halfway between the cab and the chassis' rear end.
    const std::vector<Vec3> places{
        {0, 0.6, front + 1.0},        {0.9, 1.55, front + 0.6},  {0, roof + 0.8, frame.cabZ + 0.6}, {1.3, roof + 0.6, frame.cabZ - 0.7},
        {-0.9, 1.2, front + 0.6},     {0, roof + 0.9, frame.cabZ - 0.3}, {-1.7, 2.8, frame.cabZ - 1.4}, {-1.8, 0.6, frame.cabZ - 0.5},
        {-1.8, 0.6, frame.chassisRearZ + 1.2}, {1.6, 1.0, (frame.cabZ + frame.chassisRearZ) / 2}, {0, roof + 0.5, front + 0.2},
        {-1.6, roof + 1.0, frame.cabZ - 1.3}, {1.5, 1.2, frame.cabZ - 1.4}};
    ContentObject& buttons = truck.Child("3D_Buttons").Layer(ButtonLayer);
    for (size_t i = 0; i < Buttons().size(); ++i) {
        ContentObject& button = buttons.Child(Buttons()[i].name).Layer(ButtonLayer).At(places[i]).Scaled({0.35, 0.35, 0.35});
        button.With(Components::BoxCollider());
        OrderedJson disc = Components::Mesh("Sphere", ButtonColour, false);
        // The glow is added to the first material of the finished mesh, so this has to follow the
        // Mesh call and precede the move below.
        disc["materials"][0]["emission"] = OrderedJson::array({0.05, 0.3, 0.45});
        button.Child("Icon").Layer(ButtonLayer).With(std::move(disc));
    }
}
