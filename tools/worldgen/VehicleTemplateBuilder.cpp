#include "tools/worldgen/VehicleTemplateBuilder.h"

#include "tools/worldgen/ExplosiveCargoPieces.h"
#include "tools/worldgen/GarageModelPieces.h"
#include "tools/worldgen/RemoteTemplateBuilder.h"
#include "tools/worldgen/TruckLampPieces.h"
#include "tools/worldgen/TruckSoundBuilder.h"
#include "tools/worldgen/TuningSpawnBuilder.h"
#include "tools/worldgen/WiperPieces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double KilowattsPerHorsepower = 0.7457;
constexpr double Track = 2.0; // between the wheel centres of an axle
constexpr Rgb Tyre{0.08, 0.08, 0.08};
constexpr Rgb Metal{0.35, 0.35, 0.38};
constexpr Rgb Glass{0.15, 0.2, 0.25};
constexpr const char* CrashSparks = "Effects/crash_sparks";
// The body boxes under "Body" that dent where the truck hits something.
constexpr const char* DentableParts[] = {"Cab", "Bumper"};

OrderedJson AssetRef(const std::string& path) { return {{"asset", path}}; }

Rgb PaintOf(const std::string& steeringWheel)
{
    static const std::map<std::string, Rgb> paints{
        {"daf", {0.85, 0.85, 0.88}}, {"iveco", {0.1, 0.3, 0.7}},   {"man", {0.75, 0.1, 0.1}},
        {"mercedes", {0.6, 0.6, 0.62}}, {"renault", {0.9, 0.7, 0.1}}, {"scania", {0.15, 0.15, 0.18}},
        {"volvo", {0.1, 0.45, 0.3}}};
    auto found = paints.find(steeringWheel);
    return found != paints.end() ? found->second : Rgb{0.8, 0.8, 0.8};
}

// Axle positions along the truck, front first; the hitch sits just ahead of the last axle.
std::vector<double> TruckAxles(int axles) { return axles >= 3 ? std::vector<double>{2.1, -1.4, -2.75} : std::vector<double>{1.9, -1.9}; }

// A box seen under "Body" and, where the template collides, felt under "Colliders".
ContentObject& AddSolid(ContentObject& visuals, ContentObject* colliders, std::string name, Vec3 at, Vec3 size, Rgb color)
{
    ContentObject& visual = visuals.Child(name).At(at).Scaled(size).With(Components::Box(color));
    // AI cars that hit the player's rig put their hazard lamps on.
    if (colliders) colliders->Child(name + "Collider").Tag("Car").At(at).Scaled(size).With(Components::BoxCollider());
    return visual;
}

// The player's truck: its hitch, its camera anchors, a full tank, and the parts its own state
// drives: fuel needle, driver, exhaust, air brakes, shadow, sparks and the body parts that dent.
// The wheel models of the tuning are mounted on one pivot per wheel, which the wheel poses.
std::string WheelPivot(size_t axle, double side)
{
    return "Wheels/Wheel" + std::to_string(axle) + (side < 0 ? "L" : "R") + "/Pivot";
}

// Where the tuning build mounts parts and wheels, and which renderers wear the paint.
void AddTuningFields(OrderedJson& vehicle, const std::string& rootName, size_t axleCount)
{
    const auto ref = [&rootName](const std::string& path) { return Components::Ref(rootName + "/" + path); };
    const char* spawnFields[] = {"antenna_spawn",     "beacon_spawn",     "bullbar_spawn",  "exhaust_spawn",   "grill_leds_spawn",
                                 "nameplate_spawn",   "top_rollbar_spawn", "framecover_spawn", "small_flag_spawn", "big_flag_spawn"};
    const std::vector<std::string>& spawns = TuningSpawnBuilder::Names();
    for (size_t i = 0; i < spawns.size(); ++i) vehicle[spawnFields[i]] = ref("TuningSpawns/" + spawns[i]);
    vehicle["int_small_flag_spawn"] = ref("TuningSpawns/int_small_flags");
    OrderedJson front = OrderedJson::array(), rear = OrderedJson::array();
    for (size_t a = 0; a < axleCount; ++a) {
        for (double side : {-1.0, 1.0}) (a == 0 ? front : rear).push_back(ref(WheelPivot(a, side)));
    }
    vehicle["wheel_pivots_f"] = std::move(front);
    vehicle["wheel_pivots_r"] = std::move(rear);
    vehicle["paint_renderers"] = OrderedJson::array({ref("Body/Cab")});
}

OrderedJson TruckComponent(const std::string& rootName, const TruckRow& truck, Rgb paint, size_t axleCount)
{
    const std::string sounds = rootName + "/Sounds/";
    OrderedJson vehicle;
    vehicle["type"] = "Vehicle";
    vehicle["trailer_attach"] = Components::Ref(rootName + "/trailer_attach");
    vehicle["veh_cameras"] = Components::Ref(rootName);
    vehicle["fuel_tank_capacity"] = truck.fuelTank;
    vehicle["current_fuel_left"] = truck.fuelTank;
    vehicle["id"] = truck.id;
    vehicle["vehicleController"] = Components::Ref(rootName);
    vehicle["main_material"] = {{"color", OrderedJson::array({paint.r, paint.g, paint.b})}};
    vehicle["shadow"] = Components::Ref(rootName + "/Shadow");
    vehicle["fuel_needle_gauge"] = Components::Ref(rootName + "/Interior/FuelGauge/Needle");
    vehicle["driver_anim"] = Components::Ref(rootName + "/Driver");
    vehicle["smoke_system"] = Components::Ref(rootName + "/Exhaust");
    vehicle["sounds_air"] = OrderedJson::array({Components::Ref(sounds + "AirBrake0"), Components::Ref(sounds + "AirBrake1")});
    vehicle["crash_particles"] = AssetRef(CrashSparks);
    OrderedJson dents = OrderedJson::array();
    for (const char* part : DentableParts) dents.push_back(Components::Ref(rootName + "/Body/" + part));
    vehicle["damage_scripts"] = std::move(dents);
    vehicle["flagMaterial"] = {{"shader", "Flag/Wave"}, {"floats", {{"_WaveSpeed", 0.7}, {"_WaveStrength", 0.5}}}};
    AddTuningFields(vehicle, rootName, axleCount);
    return vehicle;
}

// The cab view shows the interior and hides the driver and, by render layer, the exterior "Body":
// neither the interior, nor the driver, nor any collider lies below it.
OrderedJson CamerasComponent(const std::string& rootName)
{
    const std::string anchors = rootName + "/Cameras/";
    OrderedJson cameras;
    cameras["type"] = "VehicleCameras";
    cameras["needs_interior_change"] = true;
    cameras["needs_human_hide"] = true;
    cameras["interiorMesh"] = Components::Ref(rootName + "/Interior");
    cameras["exteriorMesh"] = Components::Ref(rootName + "/Body");
    cameras["human_mesh"] = Components::Ref(rootName + "/Driver");
    for (const char* anchor : {"interiorCamera", "topCamera", "frontCamera", "leftCamera", "rightCamera", "upCamera", "CameraLookAtPoint"}) {
        cameras[anchor] = Components::Ref(anchors + anchor);
    }
    return cameras;
}

OrderedJson ControllerComponent(const std::string& rootName)
{
    OrderedJson controller;
    controller["type"] = "VehicleController";
    controller["vehicle"] = Components::Ref(rootName);
    // Letting go of the steering arrows brings the wheel back in a second.
    controller["steeringReleaseTime"] = 1.0;
    return controller;
}

// The remote truck that the room's records pose and dress.
OrderedJson RemoteTruckComponent(const std::string& rootName)
{
    OrderedJson remote;
    remote["type"] = "VehicleMultiplayer";
    remote["hud_text_pos"] = Components::Ref(rootName + "/hud_text_pos");
    remote["trailer_attach"] = Components::Ref(rootName + "/trailer_attach");
    return remote;
}

OrderedJson DrivetrainComponent(const TruckRow& truck)
{
    OrderedJson drivetrain;
    drivetrain["type"] = "Drivetrain";
    drivetrain["gearRatios"] = truck.gearRatios;
    drivetrain["finalDriveRatio"] = truck.finalDrive;
    drivetrain["shiftTime"] = truck.shiftTime;
    drivetrain["minRpm"] = truck.minRpm;
    drivetrain["maxRpm"] = truck.maxRpm;
    // The table gives horsepower; the drivetrain takes kilowatts.
    drivetrain["maxPower"] = std::round(truck.power * KilowattsPerHorsepower * 10.0) / 10.0;
    drivetrain["maxTorque"] = truck.torque;
    return drivetrain;
}

OrderedJson DynamicsComponent(const std::vector<double>& axles)
{
    // About a metre up, a little ahead of the axles' middle under the cab's weight: the collider
    // boxes alone would put it in the cab's roof.
    OrderedJson dynamics;
    dynamics["type"] = "VehicleDynamics";
    dynamics["overrideCenterOfMass"] = true;
    dynamics["centerOfMass"] = Triple({0, 1.0, (axles.front() + axles.back()) / 2 + 0.4});
    return dynamics;
}

OrderedJson SurfacesComponent()
{
    OrderedJson surfaces;
    surfaces["type"] = "SurfaceTable";
    return surfaces;
}

// Steered front axle; the rear axles drive as the chassis says ("6x2": only the first of them).
OrderedJson WheelComponent(const TruckRow& truck, size_t axle, size_t axleCount)
{
    const bool front = axle == 0;
    const bool driven = !front && (truck.chassis != "6x2" || axle == 1);
    OrderedJson wheel;
    wheel["type"] = "VehicleWheel";
    wheel["radius"] = VehicleTemplateBuilder::WheelRadius;
    // The rear axles carry the fifth wheel and with it the trailer's nose.
    wheel["springRate"] = front ? 300000.0 : 600000.0 / static_cast<double>(axleCount - 1);
    wheel["steerFactor"] = front ? 1.0 : 0.0;
    wheel["driven"] = driven;
    wheel["handbrake"] = !front;
    return wheel;
}

// Dents of up to 20 cm, a centimetre and a bit for every m/s of impact, felt 1.2 m around.
OrderedJson DentComponent()
{
    OrderedJson part;
    part["type"] = "DeformablePart";
    part["radius"] = 1.2;
    part["depthPerStrength"] = 0.012;
    part["maxDeformation"] = 0.2;
    return part;
}

// The driver in his seat: torso, head and the arms on the wheel, which the "steer" clip turns
// from full left (its start) through straight (its middle) to full right (its end).
void AddDriver(ContentObject& truck, Vec3 seat)
{
    OrderedJson steer;
    steer["name"] = "steer";
    steer["length"] = 1.0;
    steer["tracks"] = OrderedJson::array({OrderedJson{{"path", "Arms"},
                                                      {"property", "LocalRotation"},
                                                      {"keys", OrderedJson::array({{{"time", 0}, {"value", Triple({0, 0, 35})}},
                                                                                   {{"time", 0.5}, {"value", Triple({0, 0, 0})}},
                                                                                   {{"time", 1}, {"value", Triple({0, 0, -35})}}})}}});
    OrderedJson animation;
    animation["type"] = "AnimationPlayer";
    animation["playAutomatically"] = false;
    animation["clips"] = OrderedJson::array({steer});
    ContentObject& driver = truck.Child("Driver").At(seat).With(animation);
    driver.Child("Torso").Scaled({0.45, 0.6, 0.28}).With(Components::Box({0.2, 0.3, 0.5}));
    driver.Child("Head").At({0, 0.45, 0}).Scaled({0.22, 0.25, 0.22}).With(Components::Mesh("Sphere", {0.85, 0.65, 0.5}));
    driver.Child("Arms").At({0, 0.15, 0.35}).Child("Forearms").Scaled({0.5, 0.08, 0.08}).With(Components::Box({0.2, 0.3, 0.5}));
}

// The number plate on the chassis' rear face, turned to the road behind: a light quad whose picture
// is the plate's text, drawn at run time. Unlit, as a plate lamp keeps it readable at night.
void AddNumberPlate(ContentObject& body, double chassisRearZ)
{
    OrderedJson plate = Components::Mesh("Quad", {1, 1, 1}, false);
    plate["materials"][0]["shader"] = "Unlit/Texture";
    body.Child("NumberPlate").At({0, 1.0, chassisRearZ - 0.01}).Scaled({0.9, 0.25, 1}).With(std::move(plate));
}

// A needle on the dashboard, pivoting at its foot: 0 degrees is empty.
void AddFuelGauge(ContentObject& interior)
{
    ContentObject& needle = interior.Child("FuelGauge").At({-0.3, 0.02, 0.59}).Child("Needle");
    needle.Child("Pointer").At({0, 0.03, 0}).Scaled({0.008, 0.06, 0.004}).With(Components::Box({0.9, 0.3, 0.1}, false));
}

OrderedJson SmokeComponent()
{
    OrderedJson smoke;
    smoke["type"] = "ParticleEmitter";
    smoke["playOnAwake"] = false;
    smoke["emissionRate"] = 0;
    smoke["startSize"] = 0.4;
    smoke["startSpeed"] = 1.5;
    smoke["startLifetime"] = 2.0;
    smoke["startColor"] = OrderedJson::array({0.25, 0.25, 0.25, 0.5});
    smoke["coneAngle"] = 10;
    smoke["gravity"] = 0.3;
    smoke["material"] = {{"color", OrderedJson::array({0.3, 0.3, 0.3})}};
    return smoke;
}

OrderedJson AirBrakeSound(int variant)
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    sound["clip"] = AssetRef("Sounds/air_brake_" + std::to_string(variant));
    sound["playOnAwake"] = false;
    sound["spatialBlend"] = 1.0;
    sound["minDistance"] = 5.0;
    return sound;
}

OrderedJson LoopSound(const std::string& clip)
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    sound["clip"] = AssetRef(clip);
    sound["loop"] = true;
    sound["playOnAwake"] = false;
    sound["spatialBlend"] = 1.0;
    sound["minDistance"] = 5.0;
    return sound;
}

// A rear-view mirror's camera at the mirror, looking back along the truck's side and a little
// out; off until the cab view wants the mirrors.
OrderedJson MirrorCamera()
{
    OrderedJson camera;
    camera["type"] = "Camera";
    camera["enabled"] = false;
    camera["fieldOfView"] = 35;
    camera["nearClip"] = 0.3;
    camera["farClip"] = 300;
    camera["depth"] = -1;
    return camera;
}

// What the road truck signals with: its lamps under "Lights", the headlights' pool of light, the
// indicator, reverse and horn loops under "Sounds", the mirrors with their cameras and the wipers.
void AddSignalPieces(ContentObject& root, ContentObject& lights, ContentObject& sounds, double front, double rear, double cabZ,
                     double cabY)
{
    const std::string rootName = root.Name();
    const auto ref = [&rootName](const std::string& path) { return Components::Ref(rootName + "/" + path); };
    OrderedJson& vehicle = root.Component("Vehicle");
    TruckLampPieces::AddLamps(lights, rootName + "/Lights", front, rear);
    TruckLampPieces::LinkLamps(vehicle, rootName + "/Lights");
    OrderedJson projector = TruckLampPieces::HeadlightProjector();
    projector["enabled"] = false;
    root.Child("projection_light").At({0, 1.2, front + 0.2}).Rotated({10, 0, 0}).With(std::move(projector));
    vehicle["projection_light"] = ref("projection_light");

    sounds.Child("Blink").With(LoopSound("Sounds/blink"));
    sounds.Child("Reverse").With(LoopSound("Sounds/reverse_beep"));
    sounds.Child("Horn").With(LoopSound(RemoteTemplateBuilder::HornClip));
    vehicle["sound_blink"] = ref("Sounds/Blink");
    vehicle["sound_reverse"] = ref("Sounds/Reverse");
    vehicle["sound_horn"] = ref("Sounds/Horn");

    OrderedJson mirrors = OrderedJson::array();
    for (double side : {-1.0, 1.0}) {
        const std::string s = side < 0 ? "L" : "R";
        root.Child("RearCam" + s).At({side * 1.45, cabY + 0.3, cabZ + 0.9}).Yawed(180 - side * 10).With(MirrorCamera());
        vehicle["RearCam" + s] = ref("RearCam" + s);
        for (const auto& child : lights.Children()) {
            if (child->Name() == "Mirror" + s) child->With({{"type", "Mirror"}});
        }
        mirrors.push_back(ref("Lights/Mirror" + s));
    }
    vehicle["mirrors"] = std::move(mirrors);
    root.With({{"type", "Wipers"}});
    vehicle["wipers"] = Components::Ref(rootName);
}

OrderedJson TrailerComponent()
{
    OrderedJson trailer;
    trailer["type"] = "Trailer";
    trailer["crash_particles"] = AssetRef(CrashSparks);
    return trailer;
}

} // namespace

ContentObject& VehicleTemplateBuilder::AddWheel(ContentObject& wheels, std::string name, Vec3 at)
{
    ContentObject& wheel = wheels.Child(std::move(name)).At(at);
    // The cylinder stands 2 m tall along y; turned onto x it becomes a tyre 0.4 m wide.
    wheel.Child("Tyre").Rotated({0, 0, 90}).Scaled({WheelRadius * 2, 0.2, WheelRadius * 2}).With(Components::Mesh("Cylinder", Tyre));
    return wheel;
}

ContentObject VehicleTemplateBuilder::Truck(const TruckRow& truck, TruckUse use)
{
    const std::string rootName = "truck" + std::to_string(truck.id);
    ContentObject root(rootName);
    const std::vector<double> axles = TruckAxles(truck.axles);
    const bool drives = use == TruckUse::Road;
    const Rgb paint = PaintOf(truck.steeringWheel);
    if (drives) {
        root.With(Components::Body(truck.mass))
            .With(TruckComponent(rootName, truck, paint, axles.size()))
            .With(ControllerComponent(rootName))
            .With(DrivetrainComponent(truck))
            .With(DynamicsComponent(axles))
            .With(SurfacesComponent());
    }
    if (use == TruckUse::Multiplayer) root.With(Components::Body(truck.mass, true)).With(RemoteTruckComponent(rootName));

    const double front = axles.front();
    const double rear = axles.back();
    const double cabZ = front + 0.5;
    const double cabY = CabHeight;

    ContentObject& body = root.Child("Body");
    // The garage copy only stands on show.
    ContentObject* colliders = use == TruckUse::Garage ? nullptr : &root.Child("Colliders");
    ContentObject& cab = AddSolid(body, colliders, "Cab", {0, cabY, cabZ}, {2.5, 2.9, 2.3}, paint);
    const double chassisLength = front - rear + 2.4;
    const double chassisZ = (front + rear) / 2 - 0.4;
    AddSolid(body, colliders, "Chassis", {0, 1.0, chassisZ}, {1.0, 0.35, chassisLength}, Metal);
    AddNumberPlate(body, chassisZ - chassisLength / 2);
    body.Child("Windscreen").At({0, cabY + 0.4, cabZ + 1.16}).Scaled({2.3, 1.2, 0.04}).With(Components::Box(Glass));
    ContentObject& bumper = body.Child("Bumper").At({0, 0.65, cabZ + 1.2}).Scaled({2.5, 0.4, 0.2}).With(Components::Box(Metal));
    // The cab's inside, shown and hidden as one by the garage's interior view and by the cab view,
    // which sees the world through the open frame of the windscreen and the side windows.
    // Nobody looks into another player's cab.
    ContentObject* interior = nullptr;
    if (use != TruckUse::Multiplayer) {
        interior = &root.Child("Interior").At({0, cabY, cabZ});
        AddCabInside(*interior);
    }
    if (drives) {
        cab.With(DentComponent());
        bumper.With(DentComponent());
        AddDriver(root, {-0.55, cabY + 0.05, cabZ - 0.15});
        AddFuelGauge(*interior);
    }
    body.Child("FuelTank").At({1.05, 0.75, front - 1.4}).Rotated({90, 0, 0}).Scaled({0.6, 0.6, 0.6}).With(Components::Mesh("Cylinder", Metal));

    ContentObject& wheels = root.Child("Wheels");
    std::vector<std::string> frontPivots, rearPivots;
    for (size_t a = 0; a < axles.size(); ++a) {
        for (double side : {-1.0, 1.0}) {
            const std::string name = "Wheel" + std::to_string(a) + (side < 0 ? "L" : "R");
            const Vec3 at{side * Track / 2, WheelRadius, axles[a]};
            // The garage model's wheels are pivots only: it fits the wheel models the player picks.
            if (use == TruckUse::Garage) wheels.Child(name).At(at);
            // The road truck's wheels are mounted by its tuning build on the pivot its wheel poses.
            else if (drives) {
                ContentObject& wheel = wheels.Child(name).At(at);
                wheel.Child("Pivot");
                OrderedJson physics = WheelComponent(truck, a, axles.size());
                physics["visual"] = Components::Ref(rootName + "/" + WheelPivot(a, side));
                wheel.With(std::move(physics));
            } else AddWheel(wheels, name, at);
            (a == 0 ? frontPivots : rearPivots).push_back("Wheels/" + name);
        }
    }
    root.Child("trailer_attach").At({0, HitchHeight, rear + 0.3});
    // Another player's name floats above the cab.
    if (use == TruckUse::Multiplayer) root.Child("hud_text_pos").At({0, cabY + 3.0, cabZ});
    ContentObject& lights = root.Child("Lights");
    for (double side : {-1.0, 1.0}) {
        const char* s = side < 0 ? "L" : "R";
        lights.Child(std::string("Headlight") + s).At({side * 1.0, 0.9, cabZ + 1.25});
        lights.Child(std::string("RearLight") + s).At({side * 1.1, 0.9, rear - 1.2});
        lights.Child(std::string("Mirror") + s).At({side * 1.45, cabY + 0.3, cabZ + 0.9});
    }
    // Pointing up: the smoke leaves along the object's forward axis.
    ContentObject& exhaust = root.Child("Exhaust").At({-1.1, cabY + 1.6, cabZ - 1.2});
    if (drives) {
        exhaust.Rotated({-90, 0, 0}).With(SmokeComponent());
        ContentObject& sounds = root.Child("Sounds").At({0, 0.8, (front + rear) / 2});
        for (int variant = 0; variant < 2; ++variant) sounds.Child("AirBrake" + std::to_string(variant)).With(AirBrakeSound(variant));
        TruckSoundBuilder::AddEngineSwitchSounds(sounds, rootName + "/Sounds/", root.Component("Vehicle"));
        // Under the cab, between the front wheels.
        root.Child("EnginePosition").At({0, 1.0, front});
        root.With(TruckSoundBuilder::TruckSounds(rootName, "EnginePosition"));
        root.Child("Shadow").At({0, 0.02, (front + rear) / 2}).Scaled({2.6, 0.01, front - rear + 3.5}).With(Components::Box({0, 0, 0}, false));
        AddSignalPieces(root, lights, sounds, cabZ + 1.17, chassisZ - chassisLength / 2 - 0.02, cabZ, cabY);
        // After the signal pieces: the wipers and mirrors they put on fill in here.
        WiperPieces::AddWipers(root, rootName, cabY, cabZ);
        WiperPieces::AddMirrorSurfaces(lights);
    }
    // Where the parts of the tuning go; the road truck flies a copy of the small flag in its cab.
    const TuningSpawnBuilder::Frame frame{cabZ, cabY, chassisZ - chassisLength / 2};
    ContentObject& tuning = TuningSpawnBuilder::Add(root, frame);
    if (drives) tuning.Child("int_small_flags").At({0, 3.5, 2.5}).Rotated({0, 90, 90});
    if (use == TruckUse::Multiplayer) RemoteTemplateBuilder::AddTruckPieces(root, frame, axles.size());
    if (use == TruckUse::Garage) {
        root.With(GarageModelPieces::Showroom(rootName, truck, paint, frontPivots, rearPivots));
        GarageModelPieces::AddHaloPlaces(root, cabZ + 1.25, rear - 1.2);
        GarageModelPieces::AddTuningButtons(root, frame);
    }
    if (drives) {
        root.With(CamerasComponent(rootName));
        AddCameraAnchors(root, front, rear);
        AddZonePieces(root, rootName);
    }
    return root;
}

// The camera modes' anchors, in the truck's frame (forward is +z).
void VehicleTemplateBuilder::AddCameraAnchors(ContentObject& truck, double frontAxle, double rearAxle)
{
    const double cabZ = frontAxle + 0.5;
    const double cabY = CabHeight;
    const double middle = (frontAxle + rearAxle) / 2;
    ContentObject& cameras = truck.Child("Cameras");
    // The cab rig keeps the eye a quarter metre behind its anchor: at the driver's head, a little
    // down toward the road.
    cameras.Child("interiorCamera").At({-0.55, cabY + 0.5, cabZ + 0.1}).Rotated({5, 0, 0});
    // Above and behind, clear of a coupled trailer's roof, looking down at the cab.
    cameras.Child("topCamera").At({0, 9, rearAxle - 12}).Rotated({22, 0, 0});
    // Facing back at the cab from its front: the front orbit looks back along it, and the roadside
    // viewpoint is put ahead of the truck from it.
    cameras.Child("frontCamera").At({0, cabY, cabZ + 1.2}).Yawed(180);
    // Out ahead of the cab's corners, looking back along the truck's sides.
    cameras.Child("leftCamera").At({-4.5, cabY + 1.0, cabZ + 4.5}).Rotated({8, 160, 0});
    cameras.Child("rightCamera").At({4.5, cabY + 1.0, cabZ + 4.5}).Rotated({8, 200, 0});
    // High over the truck, a little ahead of it, so the map view shows a little more of the road
    // ahead and the truck stays clear of the dashboard.
    cameras.Child("upCamera").At({0, 50, middle + 2});
    // What the exterior orbit circles: above the truck's middle, so the view clears the cab roof.
    cameras.Child("CameraLookAtPoint").At({0, cabY + 1.0, middle});
}

namespace {

// The cab's walls keep the sun off its inside: a glow of their own stands for the daylight
// through the windows.
OrderedJson CabPanel(const char* primitive, Rgb color, double glow)
{
    OrderedJson renderer = Components::Mesh(primitive, color, false);
    renderer["materials"][0]["emission"] = OrderedJson::array({glow, glow, glow});
    return renderer;
}

} // namespace

// Dashboard, seat and steering wheel, and the cab's shell seen from inside: roof, back wall,
// doors below the side windows and the pillars and header around the windscreen.
void VehicleTemplateBuilder::AddCabInside(ContentObject& interior)
{
    constexpr Rgb Dark{0.25, 0.25, 0.27};
    constexpr Rgb Trim{0.55, 0.53, 0.5};
    constexpr double DarkGlow = 0.1;
    constexpr double TrimGlow = 0.22;
    interior.Child("Dashboard").At({0, -0.15, 0.8}).Scaled({2.2, 0.5, 0.4}).With(CabPanel("Box", Dark, DarkGlow));
    interior.Child("Seat").At({-0.55, -0.5, -0.2}).Scaled({0.6, 0.9, 0.6}).With(CabPanel("Box", {0.2, 0.2, 0.22}, DarkGlow));
    interior.Child("SteeringWheel").At({-0.55, 0.15, 0.45}).Rotated({-45, 0, 0}).Scaled({0.45, 0.015, 0.45})
        .With(CabPanel("Cylinder", Dark, DarkGlow));
    interior.Child("Roof").At({0, 1.38, 0}).Scaled({2.4, 0.08, 2.2}).With(CabPanel("Box", Trim, TrimGlow));
    interior.Child("BackWall").At({0, 0.25, -1.08}).Scaled({2.4, 2.3, 0.06}).With(CabPanel("Box", Trim, TrimGlow));
    interior.Child("Header").At({0, 1.2, 1.1}).Scaled({2.4, 0.3, 0.08}).With(CabPanel("Box", Trim, TrimGlow));
    for (double side : {-1.0, 1.0}) {
        const char* s = side < 0 ? "L" : "R";
        interior.Child(std::string("Door") + s).At({side * 1.18, -0.45, 0}).Scaled({0.06, 1.0, 2.2}).With(CabPanel("Box", Trim, TrimGlow));
        interior.Child(std::string("Pillar") + s).At({side * 1.13, 0.4, 1.1}).Scaled({0.14, 1.3, 0.1}).With(CabPanel("Box", Dark, DarkGlow));
    }
}

ContentObject VehicleTemplateBuilder::Trailer(const TrailerRow& trailer)
{
    // The origin is the kingpin, which the truck's hitch holds at HitchHeight above the road.
    ContentObject root("trailer" + std::to_string(trailer.id));
    root.With(Components::Body(trailer.mass)).With(TrailerComponent()).With(TruckSoundBuilder::TrailerSounds());
    const double frontZ = 1.0;
    const double rearZ = frontZ - trailer.length;
    const double deckY = 0.05;
    const double bodyHeight = trailer.height - HitchHeight - deckY;
    const double midZ = (frontZ + rearZ) / 2;

    ContentObject& body = root.Child("Body");
    ContentObject& colliders = root.Child("Colliders");
    const bool enclosed = trailer.body == "box" || trailer.body == "container";
    const bool round = trailer.body == "tank" || trailer.body == "silo";
    if (enclosed) {
        AddSolid(body, &colliders, "Box", {0, deckY + bodyHeight / 2, midZ}, {trailer.width, bodyHeight, trailer.length},
                 trailer.body == "box" ? Rgb{0.9, 0.9, 0.9} : Rgb{0.7, 0.3, 0.15});
    } else if (round) {
        const double diameter = std::min(trailer.width, bodyHeight);
        body.Child("Tank")
            .At({0, deckY + diameter / 2, midZ})
            .Rotated({90, 0, 0})
            .Scaled({diameter, trailer.length / 2, diameter})
            .With(Components::Mesh("Cylinder", {0.8, 0.8, 0.82}));
        colliders.Child("TankCollider").Tag("Car").At({0, deckY + diameter / 2, midZ}).Scaled({diameter, diameter, trailer.length}).With(Components::BoxCollider());
    } else {
        AddSolid(body, &colliders, "Deck", {0, deckY + 0.15, midZ}, {trailer.width, 0.3, trailer.length}, Metal);
        const double cargoHeight = std::max(0.5, bodyHeight - 0.3);
        AddSolid(body, &colliders, "Cargo", {0, deckY + 0.3 + cargoHeight / 2, midZ}, {trailer.width * 0.9, cargoHeight, trailer.length * 0.8},
                 {0.45, 0.35, 0.25});
    }
    colliders.Child("SupportLegs").Tag("Car").At({0, -0.6, frontZ - 2.0}).Scaled({2.2, 1.2, 0.3}).With(Components::BoxCollider());

    ContentObject& wheels = root.Child("Wheels");
    for (int a = 0; a < trailer.axles; ++a) {
        double z = rearZ + 1.3 + a * 1.31;
        for (double side : {-1.0, 1.0}) {
            AddWheel(wheels, "Wheel" + std::to_string(a) + (side < 0 ? "L" : "R"), {side * Track / 2, WheelRadius - HitchHeight, z});
        }
    }
    // The hitch trigger lies two levels below the root.
    root.Child("Hitch").Child("trailer_attach").Tag("Trailer_Attach").Scaled({1.5, 1, 1.5}).With(Components::BoxCollider(true));
    ContentObject& corners = root.Child("CheckPoints");
    const double halfWidth = trailer.width / 2;
    corners.Child("CornerFL").At({-halfWidth, -1.0, frontZ});
    corners.Child("CornerFR").At({halfWidth, -1.0, frontZ});
    corners.Child("CornerRL").At({-halfWidth, -1.0, rearZ});
    corners.Child("CornerRR").At({halfWidth, -1.0, rearZ});
    ContentObject& lights = root.Child("Lights");
    lights.Child("RearLightL").At({-halfWidth + 0.2, 0.9 - HitchHeight, rearZ});
    lights.Child("RearLightR").At({halfWidth - 0.2, 0.9 - HitchHeight, rearZ});
    AddCouplingPieces(root, trailer);
    if (trailer.explosive) ExplosiveCargoPieces::Add(root);
    return root;
}

namespace {

ContentObject* ChildNamed(ContentObject& parent, const std::string& name)
{
    for (const auto& child : parent.Children()) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

} // namespace

// The officer of a police check walks up to the driver's door.
void VehicleTemplateBuilder::AddZonePieces(ContentObject& truck, const std::string& rootName)
{
    truck.Child("police_check_point").At({-1.8, 0, 1.5});
    truck.Component("Vehicle")["police_check_point"] = Components::Ref(rootName + "/police_check_point");
}

void VehicleTemplateBuilder::AddCouplingPieces(ContentObject& trailer, const TrailerRow& row)
{
    const std::string name = trailer.Name();
    OrderedJson& script = trailer.Component("Trailer");
    script["trailer_attach"] = Components::Ref(name + "/Hitch/trailer_attach");
    script["foot_collider"] = Components::Ref(name + "/Colliders/SupportLegs");
    const char* corners[] = {"CornerFL", "CornerFR", "CornerRL", "CornerRR"};
    for (int c = 0; c < 4; ++c) script["collider_check" + std::to_string(c)] = Components::Ref(name + "/CheckPoints/" + corners[c]);

    // The lamps sit across the rear, where the corners say the trailer ends.
    ContentObject* lights = ChildNamed(trailer, "Lights");
    ContentObject* checkPoints = ChildNamed(trailer, "CheckPoints");
    ContentObject* rearCorner = checkPoints ? ChildNamed(*checkPoints, "CornerRR") : nullptr;
    const double rearZ = rearCorner ? rearCorner->Position().z : 1.0 - row.length;
    const double halfWidth = row.width / 2;
    const double lampY = 0.9 - HitchHeight;
    if (lights) {
        const Rgb red{1, 0.1, 0.05}, amber{1, 0.6, 0.05}, white{1, 1, 0.95};
        const auto addLamp = [&](const char* lamp, Vec3 at, Rgb glow) {
            TruckLampPieces::AddLamp(*lights, name + "/Lights", lamp, at, glow, {0.25, 0.12, 0.05});
        };
        addLamp("Stops", {0, lampY + 0.2, rearZ}, red);
        addLamp("BlinkerL", {-halfWidth + 0.1, lampY, rearZ}, amber);
        addLamp("BlinkerR", {halfWidth - 0.1, lampY, rearZ}, amber);
        addLamp("Reverse", {0, lampY - 0.2, rearZ}, white);
        addLamp("Markers", {0, lampY + 0.4, rearZ}, amber);
        script["stops"] = Components::Ref(name + "/Lights/Stops");
        script["blinkers_left"] = Components::Ref(name + "/Lights/BlinkerL");
        script["blinkers_right"] = Components::Ref(name + "/Lights/BlinkerR");
        script["rear_lights"] = Components::Ref(name + "/Lights/Reverse");
        script["pozitii_spate"] = Components::Ref(name + "/Lights/Markers");
    }

    // Once its legs are up it rolls: raycast wheels under a low centre of mass, sprung to sag
    // about 5 cm under the share of the load that the kingpin leaves them.
    constexpr double WheelShare = 0.6;
    constexpr double StaticSag = 0.05;
    OrderedJson& dynamics = trailer.Component("VehicleDynamics");
    dynamics["dragArea"] = 2.0;
    dynamics["overrideCenterOfMass"] = true;
    dynamics["centerOfMass"] = Triple({0, 0.3, (1.0 + rearZ) / 2});
    const double wheelCount = std::max(1, row.axles) * 2.0;
    const double springRate = std::round(row.mass * 9.81 * WheelShare / wheelCount / StaticSag / 1000.0) * 1000.0;
    if (ContentObject* wheels = ChildNamed(trailer, "Wheels")) {
        for (const auto& wheel : wheels->Children()) {
            OrderedJson& rolling = wheel->Component("VehicleWheel");
            rolling["radius"] = WheelRadius;
            rolling["springRate"] = springRate;
            rolling["handbrake"] = true;
        }
    }
}
