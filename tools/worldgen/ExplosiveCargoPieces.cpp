#include "tools/worldgen/ExplosiveCargoPieces.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr Rgb Shell{0.8, 0.8, 0.82};
constexpr Rgb Frame{0.2, 0.2, 0.22};
constexpr Rgb Tyre{0.08, 0.08, 0.08};
constexpr double PlateThickness = 0.06;
constexpr double Gap = 0.05; // between neighbouring pieces, so none starts inside another

ContentObject* ChildNamed(ContentObject& parent, const std::string& name)
{
    for (const auto& child : parent.Children()) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

// A loose piece: its own light body and collider on its object, the mesh below it.
ContentObject& AddPiece(ContentObject& parent, std::string name, Vec3 at, Vec3 rotation, double mass)
{
    return parent.Child(std::move(name))
        .Tag("ExplosiveDebris")
        .Layer(ExplosiveCargoPieces::DebrisLayer)
        .At(at)
        .Rotated(rotation)
        .With(Components::Body(mass, true));
}

OrderedJson SizedBox(Vec3 size)
{
    OrderedJson collider = Components::BoxCollider();
    collider["size"] = Triple(size);
    return collider;
}

// Shell plates round the inside of the tank: a hexagonal prism whose corners stay inside the
// cylinder, in segments along it, and a square at each end.
void AddShell(ContentObject& pieces, Vec3 centre, double radius, double length)
{
    const double corner = radius - 0.1;
    const double apothem = corner * std::cos(Pi / 6);
    const double width = corner - Gap;
    const double segment = (length - 0.4) / ExplosiveCargoPieces::PlatesAlong;
    int index = 0;
    for (int along = 0; along < ExplosiveCargoPieces::PlatesAlong; ++along) {
        const double z = centre.z - (length - 0.4) / 2 + segment * (along + 0.5);
        for (int around = 0; around < ExplosiveCargoPieces::PlatesAround; ++around) {
            const double angle = 90.0 + 360.0 / ExplosiveCargoPieces::PlatesAround * around;
            const double radians = angle * Pi / 180.0;
            const Vec3 at{apothem * std::cos(radians), centre.y + apothem * std::sin(radians), z};
            const Vec3 size{width, PlateThickness, segment - Gap};
            ContentObject& plate = AddPiece(pieces, "Plate" + std::to_string(index++), at, {0, 0, angle - 90.0},
                                            ExplosiveCargoPieces::PlateMass);
            plate.With(SizedBox(size));
            plate.Child("Mesh").Scaled(size).With(Components::Box(Shell));
        }
    }
    const double cap = apothem * 1.2; // its corners clear the plates
    for (double end : {-1.0, 1.0}) {
        const Vec3 at{0, centre.y, centre.z + end * (length / 2 - 0.25)};
        const Vec3 size{cap, cap, PlateThickness};
        ContentObject& plate = AddPiece(pieces, end < 0 ? "CapRear" : "CapFront", at, {}, ExplosiveCargoPieces::PlateMass);
        plate.With(SizedBox(size));
        plate.Child("Mesh").Scaled(size).With(Components::Box(Shell));
    }
}

} // namespace

void ExplosiveCargoPieces::Add(ContentObject& trailer)
{
    const std::string name = trailer.Name();
    ContentObject* visuals = ChildNamed(trailer, "Body");
    ContentObject* colliders = ChildNamed(trailer, "Colliders");
    ContentObject* tank = visuals ? ChildNamed(*visuals, "Tank") : nullptr;
    ContentObject* wheels = ChildNamed(trailer, "Wheels");
    if (!tank || !colliders || !wheels) return;
    // The cylinder stands 2 m tall along y, turned along the trailer.
    const Vec3 centre = tank->Position();
    const double radius = tank->Scale().x / 2;
    const double length = tank->Scale().y * 2;
    const double bottom = centre.y - radius;

    OrderedJson cargo;
    cargo["type"] = "ExplosiveCargo";
    cargo["explosion_point"] = Components::Ref(name + "/ExplosionPoint");
    cargo["fire_point"] = Components::Ref(name + "/FirePoint");
    cargo["max_health"] = 100; // the health bar's scale
    OrderedJson gone = OrderedJson::array({Components::Ref(name + "/Body/Tank"), Components::Ref(name + "/Colliders/TankCollider")});

    // What is left of the trailer: a frame under the tank, felt by the world like the tank was. It
    // starts behind the kingpin (the origin) by more than the truck reaches under the trailer,
    // even turning, so a coupled truck never touches it.
    const double frameRear = centre.z - length / 2 + 0.25;
    const double frameFront = std::min(centre.z + length / 2 - 0.25, -TruckReach);
    const Vec3 frameAt{0, bottom - 0.13, (frameRear + frameFront) / 2};
    const Vec3 frameSize{1.1, 0.25, frameFront - frameRear};
    visuals->Child("Frame").At(frameAt).Scaled(frameSize).With(Components::Box(Frame));
    colliders->Child("FrameCollider").Tag("Car").At(frameAt).Scaled(frameSize).With(Components::BoxCollider());

    trailer.Child("ExplosionPoint").At(centre);
    trailer.Child("FirePoint").At({0, bottom, centre.z});

    ContentObject& debris = trailer.Child("Debris");
    AddShell(debris.Child("Body"), centre, radius, length);
    ContentObject& looseWheels = debris.Child("Wheels");
    for (const auto& wheel : wheels->Children()) {
        ContentObject* tyre = ChildNamed(*wheel, "Tyre");
        if (!tyre) continue;
        gone.push_back(Components::Ref(name + "/Wheels/" + wheel->Name() + "/Tyre"));
        // A little smaller than the tyre it stands in for, so it does not show through.
        const Vec3 size{tyre->Scale().x * 0.96, tyre->Scale().y * 0.95, tyre->Scale().z * 0.96};
        ContentObject& loose = AddPiece(looseWheels, "Loose" + wheel->Name(), wheel->Position(), {}, TyreMass);
        loose.With(SizedBox({size.y * 2, size.x, size.z}));
        loose.Child("Mesh").Rotated(tyre->Rotation()).Scaled(size).With(Components::Mesh("Cylinder", Tyre));
    }
    cargo["destroy_objects"] = std::move(gone);
    cargo["body"] = Components::Ref(name + "/Debris/Body");
    cargo["wheels"] = Components::Ref(name + "/Debris/Wheels");
    cargo["explosion_sound"] = {{"asset", "Sounds/explosion"}};
    trailer.With(std::move(cargo));
}
