#include "tools/worldgen/TrafficTemplateBuilder.h"

#include <algorithm>
#include <array>

namespace {

// A car at the speed it aims for loses as much to drag and to the slide on the road as its push
// (0.8 m/s^2 per m/s of target, and the pull toward the target) gives it: 8 m/s in town, a
// little over 12 on a highway, a little under 7 for a truck there.
constexpr double Drag = 0.43;
// A towing truck drags its trailer's slide along as well; with less drag of its own it keeps the
// same speeds, and the trailer's own drag is left out.
constexpr double TowingDrag = 0.34;
constexpr double AngularDrag = 5;
// Turning is the AI's own work on the transform; it never tips or rolls.
constexpr int FreezeTipping = 16 | 64; // rotation about x and z
// The rays see the player's rig (layer 0) and other traffic.
constexpr int RayMask = (1 << 0) | (1 << TrafficTemplateBuilder::TrafficLayer);
// The rays start at the height of a truck's chassis rails, which is all a lone truck shows
// behind. The corner rays look level, either side of the middle, so a truck standing a little
// off the car's line is still seen; ray_F climbs, to the underside of a trailer's body (1.3 m)
// 4 m out and the top of the lowest car at its end.
constexpr double RayHeight = 1.0;
constexpr double CornerRayOffset = 0.45; // m either side of the middle
constexpr double CentreRayPitch = -4.3;  // degrees, up
constexpr double RayAhead = 0.3;        // m ahead of the bumper, clear of the car's own colliders

constexpr Rgb Tyre{0.08, 0.08, 0.08};
constexpr Rgb Hub{0.6, 0.6, 0.62};
constexpr Rgb Glass{0.15, 0.2, 0.25};
constexpr Rgb Metal{0.35, 0.35, 0.38};
constexpr Rgb HeadLamp{1, 0.95, 0.8};
constexpr Rgb RearLamp{0.6, 0.04, 0.03};
constexpr Rgb StopLamp{1, 0.08, 0.05};
constexpr Rgb Indicator{1, 0.55, 0.05};
constexpr Rgb ShadowColor{0.05, 0.05, 0.05};

// The ten body colours of the traffic, one per car model.
constexpr std::array<Rgb, 10> BodyColors{{{0.98, 0.075, 0.075},
                                          {0.275, 0.486, 0.98},
                                          {0.961, 0.898, 0.722},
                                          {0.851, 0.961, 0.722},
                                          {0.722, 0.961, 0.918},
                                          {0.541, 0.486, 0.431},
                                          {0.941, 0.941, 0.941},
                                          {0.09, 0.09, 0.09},
                                          {0.859, 0.059, 0.029},
                                          {0.549, 0.549, 0.549}}};

struct CarModel {
    double length, width, height; // m, over the body
    double cabin;                 // share of the length under the roof (1: a van's box)
    double mass;                  // kg
};

constexpr std::array<CarModel, 10> CarModels{{
    {3.9, 1.70, 1.50, 0.50, 1100}, // hatchback
    {4.6, 1.80, 1.50, 0.45, 1400}, // saloon
    {4.7, 1.80, 1.55, 0.60, 1500}, // estate
    {4.2, 1.75, 1.50, 0.50, 1250}, // compact
    {4.7, 1.90, 1.75, 0.55, 1900}, // off-roader
    {3.5, 1.60, 1.55, 0.55, 950},  // city car
    {4.9, 1.85, 1.50, 0.45, 1650}, // large saloon
    {5.0, 2.00, 2.10, 1.00, 2200}, // van
    {5.2, 1.90, 1.80, 0.35, 2000}, // pick-up
    {4.5, 1.80, 1.50, 0.45, 1400}, // taxi
}};

struct TruckModel {
    Rgb cab;
    double mass;
    bool rigidBody; // carries its own box instead of towing
};

constexpr std::array<TruckModel, 4> TruckModels{{
    {{0.85, 0.85, 0.88}, 7500, false},
    {{0.1, 0.3, 0.7}, 7800, false},
    {{0.75, 0.1, 0.1}, 8000, false},
    {{0.1, 0.45, 0.3}, 9000, true},
}};

struct TrailerModel {
    const char* kind; // "box", "tank" or "flatbed"
    Rgb color;
    double length;
    double mass; // light: a heavier one would slide its truck down to walking pace
};

constexpr std::array<TrailerModel, 3> TrailerModels{{
    {"box", {0.9, 0.9, 0.9}, 12.5, 2000},
    {"tank", {0.8, 0.8, 0.82}, 11.5, 2000},
    {"flatbed", {0.7, 0.3, 0.15}, 12.5, 2000},
}};

constexpr double CarWheelRadius = 0.33;
constexpr double SkidRadius = 0.3;
constexpr double TruckSkidRadius = 0.4;
constexpr double TruckWheelRadius = 0.52;
constexpr double TruckWidth = 2.5;
constexpr double TrailerWidth = 2.5;
constexpr double TrailerHeight = 4.0; // over the road

void OnLayer(ContentObject& object, int layer)
{
    object.Layer(layer);
    for (const auto& child : object.Children()) OnLayer(*child, layer);
}

OrderedJson Lit(Rgb color)
{
    OrderedJson renderer = Components::Box(color, false);
    renderer["materials"][0]["emission"] = OrderedJson::array({color.r, color.g, color.b});
    return renderer;
}

ContentObject& AddBox(ContentObject& parent, std::string name, Vec3 at, Vec3 size, Rgb color)
{
    return parent.Child(std::move(name)).At(at).Scaled(size).With(Components::Box(color));
}

// A box that slides: the road's grip would turn the push into a tumble, and the AI steers by
// turning the body itself.
void AddCollider(ContentObject& colliders, std::string name, Vec3 at, Vec3 size)
{
    OrderedJson collider = Components::BoxCollider();
    collider["friction"] = 0;
    colliders.Child(std::move(name)).Tag("Traffic").At(at).Scaled(size).With(std::move(collider));
}

// What rests on the road: a capsule along the body, whose round underside slides over the seams
// between road tiles where a box's edges would catch.
void AddSkid(ContentObject& colliders, Vec3 at, double radius, double length)
{
    OrderedJson skid;
    skid["type"] = "CapsuleCollider";
    skid["friction"] = 0;
    skid["radius"] = radius;
    skid["height"] = length;
    skid["direction"] = "Z";
    colliders.Child("Skid").Tag("Traffic").At(at).With(std::move(skid));
}

// A lamp is a glowing box, switched by showing its object.
void AddLamp(ContentObject& lights, std::string name, Vec3 at, Vec3 size, Rgb color)
{
    lights.Child(std::move(name)).Inactive().At(at).Scaled(size).With(Lit(color));
}

// Right-hand wheels face outward the other way, as a mirrored mesh would; a bar across the hub
// shows the wheel turning.
void AddWheel(ContentObject& wheels, const std::string& name, Vec3 at, double radius, bool right)
{
    ContentObject& wheel = wheels.Child(name).At(at);
    if (right) wheel.Yawed(180);
    wheel.Child("Tyre").Rotated({0, 0, 90}).Scaled({radius * 2, 0.14, radius * 2}).With(Components::Mesh("Cylinder", Tyre));
    wheel.Child("Hub").At({0.15, 0, 0}).Scaled({0.02, radius * 1.4, 0.12}).With(Components::Box(Hub, false));
}

// The three rays' origins, just ahead of the bumper, each pointing along its own forward axis.
void AddRays(ContentObject& root, double frontZ)
{
    ContentObject& rays = root.Child("Rays");
    const double z = frontZ + RayAhead;
    rays.Child("ray_F").At({0, RayHeight, z}).Rotated({CentreRayPitch, 0, 0});
    rays.Child("ray_FL").At({-CornerRayOffset, RayHeight, z});
    rays.Child("ray_FR").At({CornerRayOffset, RayHeight, z});
}

// Head, rear, stop and indicator lamps at the body's corners.
void AddLights(ContentObject& root, double frontZ, double rearZ, double halfWidth, double height)
{
    ContentObject& lights = root.Child("Lights");
    const Vec3 head{0.3, 0.15, 0.05};
    const Vec3 rear{0.3, 0.12, 0.05};
    const Vec3 blink{0.12, 0.1, 0.05};
    for (double side : {-1.0, 1.0}) {
        const std::string s = side < 0 ? "L" : "R";
        const double x = side * (halfWidth - 0.3);
        AddLamp(lights, "far" + s, {x, height, frontZ + 0.03}, head, HeadLamp);
        AddLamp(lights, std::string("poz_spate") + (side < 0 ? "0" : "1"), {x, height, rearZ - 0.03}, rear, RearLamp);
        AddLamp(lights, std::string("stop") + (side < 0 ? "0" : "1"), {x, height + 0.15, rearZ - 0.04}, rear, StopLamp);
        AddLamp(lights, "blinkF" + s, {side * (halfWidth - 0.08), height, frontZ + 0.03}, blink, Indicator);
        AddLamp(lights, "blinkR" + s, {side * (halfWidth - 0.08), height, rearZ - 0.03}, blink, Indicator);
    }
}

void AddShadow(ContentObject& root, double length, double width, double centreZ, double road = 0)
{
    root.Child("shadow").At({0, road + 0.02, centreZ}).Scaled({width + 0.3, 0.01, length + 0.3}).With(Components::Box(ShadowColor, false));
}

OrderedJson BodyComponent(double mass, double drag = Drag)
{
    OrderedJson body = Components::Body(mass);
    body["drag"] = drag;
    body["angularDrag"] = AngularDrag;
    body["constraints"] = FreezeTipping;
    return body;
}

// The AI's links into its template; the second rear axle only on trucks.
OrderedJson CarComponent(const std::string& root, bool secondRearAxle, bool hitch)
{
    const std::string lights = root + "/Lights/";
    const std::string wheels = root + "/Wheels/";
    OrderedJson car;
    car["type"] = "AI_Car";
    car["myLayerMask"] = RayMask;
    for (const char* ray : {"ray_F", "ray_FL", "ray_FR"}) car[ray] = Components::Ref(root + "/Rays/" + ray);
    std::vector<std::string> wheelNames{"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    if (secondRearAxle) {
        wheelNames.push_back("wheel_rl2");
        wheelNames.push_back("wheel_rr2");
    }
    for (const std::string& wheel : wheelNames) car[wheel] = Components::Ref(wheels + wheel);
    for (const char* lamp : {"farL", "farR", "poz_spate0", "poz_spate1", "stop0", "stop1"}) car[lamp] = Components::Ref(lights + lamp);
    car["blinkers_left"] = OrderedJson::array({Components::Ref(lights + "blinkFL"), Components::Ref(lights + "blinkRL")});
    car["blinkers_right"] = OrderedJson::array({Components::Ref(lights + "blinkFR"), Components::Ref(lights + "blinkRR")});
    car["shadow"] = Components::Ref(root + "/shadow");
    if (hitch) car["trailer_spawn"] = Components::Ref(root + "/trailer_spawn");
    return car;
}

} // namespace

ContentObject TrafficTemplateBuilder::Car(int model)
{
    const CarModel& m = CarModels[static_cast<size_t>(model)];
    const Rgb paint = BodyColors[static_cast<size_t>(model)];
    const std::string name = "traffic" + std::to_string(model);
    ContentObject root(name);
    root.Tag("Traffic").With(BodyComponent(m.mass)).With(CarComponent(name, false, false));
    const double front = m.length / 2;
    const double rear = -m.length / 2;
    const double halfWidth = m.width / 2;
    const double sill = 0.3;                         // under the body, between the wheels
    const double waist = m.cabin >= 1 ? m.height : 0.95; // where the windows start

    ContentObject& body = root.Child("Body");
    AddBox(body, "Lower", {0, (sill + waist) / 2, 0}, {m.width, waist - sill, m.length}, paint);
    if (m.cabin < 1) {
        const double cabinLength = m.length * m.cabin;
        const double roofHeight = m.height - waist;
        AddBox(body, "Cabin", {0, waist + roofHeight / 2 - 0.03, -m.length * 0.05}, {m.width * 0.88, roofHeight - 0.06, cabinLength}, Glass);
        AddBox(body, "Roof", {0, m.height - 0.03, -m.length * 0.05}, {m.width * 0.9, 0.06, cabinLength * 0.9}, paint);
    } else {
        AddBox(body, "Windscreen", {0, m.height - 0.45, front + 0.01}, {m.width * 0.85, 0.6, 0.02}, Glass);
    }
    if (model == 9) AddBox(body, "TaxiSign", {0, m.height + 0.1, -m.length * 0.05}, {0.5, 0.15, 0.2}, {1, 0.85, 0.1});

    ContentObject& colliders = root.Child("Colliders");
    AddSkid(colliders, {0, SkidRadius, 0}, SkidRadius, m.length - 0.2);
    AddCollider(colliders, "BodyCollider", {0, (SkidRadius + m.height) / 2, 0}, {m.width, m.height - SkidRadius, m.length});
    AddRays(root, front);
    AddLights(root, front, rear, halfWidth, 0.75);

    ContentObject& wheels = root.Child("Wheels");
    const double axle = m.length / 2 - 0.8;
    const double track = halfWidth - 0.12;
    AddWheel(wheels, "wheel_fl", {-track, CarWheelRadius, axle}, CarWheelRadius, false);
    AddWheel(wheels, "wheel_fr", {track, CarWheelRadius, axle}, CarWheelRadius, true);
    AddWheel(wheels, "wheel_rl", {-track, CarWheelRadius, -axle}, CarWheelRadius, false);
    AddWheel(wheels, "wheel_rr", {track, CarWheelRadius, -axle}, CarWheelRadius, true);
    AddShadow(root, m.length, m.width, 0);
    OnLayer(root, TrafficLayer);
    return root;
}

// A cab-over tractor on three axles. Its base collider stops below the trailer's overhang; the
// cab stands above it at the front.
ContentObject TrafficTemplateBuilder::Truck(int model)
{
    const TruckModel& m = TruckModels[static_cast<size_t>(model - CarCount)];
    const std::string name = "traffic" + std::to_string(model);
    const bool tows = !m.rigidBody;
    ContentObject root(name);
    root.Tag("Traffic").With(BodyComponent(m.mass, tows ? TowingDrag : Drag)).With(CarComponent(name, true, tows));
    const double frontAxle = 2.0;
    const double rearAxle = tows ? -1.4 : -4.2;
    const double front = frontAxle + 1.5;
    const double rear = rearAxle - (tows ? 1.0 : 1.6);
    const double length = front - rear;
    const double middle = (front + rear) / 2;
    const double halfWidth = TruckWidth / 2;
    const double cabLength = 2.3;
    const double cabZ = front - cabLength / 2;

    ContentObject& body = root.Child("Body");
    AddBox(body, "Cab", {0, 2.25, cabZ}, {TruckWidth, 2.7, cabLength}, m.cab);
    AddBox(body, "Windscreen", {0, 2.8, front + 0.01}, {TruckWidth * 0.9, 1.0, 0.04}, Glass);
    AddBox(body, "Bumper", {0, 0.6, front}, {TruckWidth, 0.4, 0.2}, Metal);
    AddBox(body, "Chassis", {0, 0.95, (rear + cabZ) / 2}, {1.0, 0.35, cabZ - rear}, Metal);
    if (m.rigidBody) AddBox(body, "Cargo", {0, 2.5, (rear + front - cabLength) / 2 - 0.1}, {TruckWidth, 2.8, front - cabLength - rear - 0.3}, {0.9, 0.9, 0.85});

    ContentObject& colliders = root.Child("Colliders");
    AddSkid(colliders, {0, TruckSkidRadius, middle}, TruckSkidRadius, length - 0.2);
    AddCollider(colliders, "BaseCollider", {0, (TruckSkidRadius + 1.2) / 2, middle}, {TruckWidth - 0.1, 1.2 - TruckSkidRadius, length});
    AddCollider(colliders, "CabCollider", {0, 2.4, cabZ}, {TruckWidth, 2.4, cabLength});
    if (m.rigidBody) AddCollider(colliders, "CargoCollider", {0, 2.6, (rear + front - cabLength) / 2 - 0.1}, {TruckWidth, 2.8, front - cabLength - rear - 0.3});
    AddRays(root, front + 0.1);
    AddLights(root, front + 0.1, rear, halfWidth, 0.7);

    ContentObject& wheels = root.Child("Wheels");
    const double track = halfWidth - 0.25;
    const double secondRear = rearAxle - 1.35;
    AddWheel(wheels, "wheel_fl", {-track, TruckWheelRadius, frontAxle}, TruckWheelRadius, false);
    AddWheel(wheels, "wheel_fr", {track, TruckWheelRadius, frontAxle}, TruckWheelRadius, true);
    AddWheel(wheels, "wheel_rl", {-track, TruckWheelRadius, rearAxle + 0.65}, TruckWheelRadius, false);
    AddWheel(wheels, "wheel_rr", {track, TruckWheelRadius, rearAxle + 0.65}, TruckWheelRadius, true);
    AddWheel(wheels, "wheel_rl2", {-track, TruckWheelRadius, secondRear + 0.65}, TruckWheelRadius, false);
    AddWheel(wheels, "wheel_rr2", {track, TruckWheelRadius, secondRear + 0.65}, TruckWheelRadius, true);
    if (tows) root.Child("trailer_spawn").At({0, HitchHeight, rearAxle + 0.3});
    AddShadow(root, length, TruckWidth, middle);
    OnLayer(root, TrafficLayer);
    return root;
}

// The origin is the kingpin, held at HitchHeight by the truck's hitch; the rear rests on a skid
// under its axles, so the trailer stands level at the height the hitch holds it.
ContentObject TrafficTemplateBuilder::Trailer(int model)
{
    const TrailerModel& m = TrailerModels[static_cast<size_t>(model)];
    const std::string name = "traffic_trailer" + std::to_string(model);
    ContentObject root(name);
    root.Tag("Traffic").With(BodyComponent(m.mass, 0));
    const double front = 1.0;
    const double rear = front - m.length;
    const double middle = (front + rear) / 2;
    const double ground = -HitchHeight;
    const double deck = 0.05;
    const std::string kind = m.kind;

    ContentObject& body = root.Child("Body");
    if (kind == "box") {
        AddBox(body, "Box", {0, deck + (TrailerHeight - HitchHeight - deck) / 2, middle}, {TrailerWidth, TrailerHeight - HitchHeight - deck, m.length}, m.color);
    } else if (kind == "tank") {
        const double diameter = 2.2;
        body.Child("Tank").At({0, deck + diameter / 2, middle}).Rotated({90, 0, 0}).Scaled({diameter, m.length / 2, diameter})
            .With(Components::Mesh("Cylinder", m.color));
        AddBox(body, "Frame", {0, deck, middle}, {1.0, 0.2, m.length}, Metal);
    } else {
        AddBox(body, "Deck", {0, deck + 0.15, middle}, {TrailerWidth, 0.3, m.length}, Metal);
        AddBox(body, "Container", {0, deck + 0.3 + 1.3, middle}, {TrailerWidth * 0.96, 2.6, m.length * 0.95}, m.color);
    }
    // Under-run guards along the sides and across the rear, down to where a car's rays look.
    AddBox(body, "RearGuard", {0, ground + 0.75, rear + 0.1}, {TrailerWidth - 0.2, 0.25, 0.1}, Metal);

    ContentObject& colliders = root.Child("Colliders");
    const double bodyBottom = ground + 0.5;
    const double top = kind == "box" ? TrailerHeight - HitchHeight : deck + 2.9;
    AddCollider(colliders, "BodyCollider", {0, (bodyBottom + top) / 2, middle}, {TrailerWidth, top - bodyBottom, m.length});
    const double rearAxle = rear + 1.3;
    AddSkid(colliders, {0, ground + 0.25, rearAxle - 0.3}, 0.25, 3.2);

    ContentObject& wheels = root.Child("Wheels");
    const double track = TrailerWidth / 2 - 0.25;
    for (int axle = 0; axle < 3; ++axle) {
        const double z = rearAxle + axle * 1.31 - 1.31;
        for (bool right : {false, true}) {
            AddWheel(wheels, "Wheel" + std::to_string(axle) + (right ? "R" : "L"), {right ? track : -track, ground + TruckWheelRadius, z},
                     TruckWheelRadius, right);
        }
    }
    AddShadow(root, m.length, TrailerWidth, middle, ground);
    OnLayer(root, TrafficLayer);
    return root;
}

std::vector<std::pair<std::string, ContentObject>> TrafficTemplateBuilder::All()
{
    std::vector<std::pair<std::string, ContentObject>> all;
    for (int n = 0; n < CarCount; ++n) all.emplace_back("Traffic/traffic" + std::to_string(n), Car(n));
    for (int n = CarCount; n < CarCount + TruckCount; ++n) all.emplace_back("Traffic/traffic" + std::to_string(n), Truck(n));
    for (int k = 0; k < TrailerCount; ++k) all.emplace_back("Traffic/traffic_trailer" + std::to_string(k), Trailer(k));
    return all;
}
