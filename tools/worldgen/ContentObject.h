#pragma once

#include "tools/worldgen/Geometry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// Written in insertion order, so generated files read like hand-written ones and diff cleanly.
using OrderedJson = nlohmann::ordered_json;

// One object of a scene or template file as the content loader reads it.
class ContentObject {
public:
    explicit ContentObject(std::string name);

    ContentObject& Tag(std::string tag);
    ContentObject& Layer(int layer);
    ContentObject& Inactive();
    ContentObject& At(Vec3 position);
    ContentObject& Rotated(Vec3 eulerDegrees);
    ContentObject& Yawed(double yawDegrees) { return Rotated({0, yawDegrees, 0}); }
    ContentObject& Scaled(Vec3 scale);
    ContentObject& With(OrderedJson component);
    // The first component of the type, added empty when there is none: pieces built apart can
    // fill in one component together.
    OrderedJson& Component(const std::string& type);

    // The new child stays valid while this object lives.
    ContentObject& Child(std::string name);

    const std::string& Name() const { return name_; }
    Vec3 Position() const { return position_; }
    Vec3 Rotation() const { return rotation_; }
    Vec3 Scale() const { return scale_; }
    const std::vector<std::unique_ptr<ContentObject>>& Children() const { return children_; }
    size_t CountObjects() const;
    OrderedJson ToJson() const;

private:
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool active_ = true;
    Vec3 position_;
    Vec3 rotation_;
    Vec3 scale_{1, 1, 1};
    std::vector<OrderedJson> components_;
    std::vector<std::unique_ptr<ContentObject>> children_;
};

// The components the generator writes, with their registered type and field names.
namespace Components {
OrderedJson Ref(const std::string& path);
OrderedJson Box(Rgb color, bool castShadows = true);
OrderedJson Mesh(const char* primitive, Rgb color, bool castShadows = true);
OrderedJson BoxCollider(bool isTrigger = false);
// The top face of the unit box as two triangles: scaled with its object like the box it covers.
OrderedJson TopFaceCollider();
OrderedJson Body(double mass, bool isKinematic = false);
// The settings of a traffic route, on the route's container.
OrderedJson Waypoint(bool closed, bool highway, bool allowTrucks);
} // namespace Components

// Rounds to a centimetre (or a hundredth of a degree): the files stay small and stable.
OrderedJson Triple(Vec3 v);
