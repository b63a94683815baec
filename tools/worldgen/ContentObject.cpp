/*
 * Collects a tree of scene objects in memory and turns it into ordered JSON. Setters return the
 * object they change while Child returns the new child, so a chain written after Child goes on to
 * fill the child. ToJson walks the tree downwards and leaves out settings still at their defaults.
 * The Components functions make the JSON blocks that With stores.
 */
#include "tools/worldgen/ContentObject.h"

#include <cmath>

namespace {
double Rounded(double value)
{
    double rounded = std::round(value * 100.0) / 100.0;
    // -0.004 rounds to -0.0, which compares equal to 0 and is therefore replaced by a plain 0.0.
    return rounded == 0 ? 0.0 : rounded; // no "-0.0" in the files
}
} // namespace

OrderedJson Triple(Vec3 v) { return OrderedJson::array({Rounded(v.x), Rounded(v.y), Rounded(v.z)}); }

ContentObject::ContentObject(std::string name) : name_(std::move(name)) {}

ContentObject& ContentObject::Tag(std::string tag)
{
    tag_ = std::move(tag);
    return *this;
}

ContentObject& ContentObject::Layer(int layer)
{
    layer_ = layer;
    return *this;
}

ContentObject& ContentObject::Inactive()
{
    active_ = false;
    return *this;
}

ContentObject& ContentObject::At(Vec3 position)
{
    position_ = position;
    return *this;
}

// Replaces all three angles, so Yawed after Rotated drops the earlier x and z angles.
ContentObject& ContentObject::Rotated(Vec3 eulerDegrees)
{
    rotation_ = eulerDegrees;
    return *this;
}

ContentObject& ContentObject::Scaled(Vec3 scale)
{
    scale_ = scale;
    return *this;
}

// Appends without looking for the same type, so two calls can leave two components of one type;
// Component reuses the first instead.
ContentObject& ContentObject::With(OrderedJson component)
{
    components_.push_back(std::move(component));
    return *this;
}

// The reference points into the component vector, so a later With or Component that adds an entry
// can invalidate it: finish filling it in first.
OrderedJson& ContentObject::Component(const std::string& type)
{
    for (OrderedJson& component : components_) {
        // value() throws on JSON that is not an object, hence the is_object test before it.
        if (component.is_object() && component.value("type", "") == type) return component;
    }
    components_.push_back(OrderedJson{{"type", type}});
    return components_.back();
}

ContentObject& ContentObject::Child(std::string name)
{
    // Each child has its own heap allocation, so growing the vector moves the pointers and not the
    // objects that callers hold references to.
    children_.push_back(std::make_unique<ContentObject>(std::move(name)));
    return *children_.back();
}

size_t ContentObject::CountObjects() const
{
    size_t count = 1;
    for (const auto& child : children_) count += child->CountObjects();
    return count;
}

OrderedJson ContentObject::ToJson() const
{
    OrderedJson json;
    json["name"] = name_;
    if (!tag_.empty()) json["tag"] = tag_;
    if (layer_ != 0) json["layer"] = layer_;
    if (!active_) json["active"] = false;
    // The test sees the unrounded values, so a position of (0.001, 0, 0) is still written, as
    // three zeros.
    if (position_.x != 0 || position_.y != 0 || position_.z != 0) json["position"] = Triple(position_);
    if (rotation_.x != 0 || rotation_.y != 0 || rotation_.z != 0) json["rotation"] = Triple(rotation_);
    if (scale_.x != 1 || scale_.y != 1 || scale_.z != 1) json["scale"] = Triple(scale_);
    if (!components_.empty()) json["components"] = components_;
    if (!children_.empty()) {
        OrderedJson children = OrderedJson::array();
        for (const auto& child : children_) children.push_back(child->ToJson());
        json["children"] = std::move(children);
    }
    return json;
}

namespace Components {

OrderedJson Ref(const std::string& path) { return {{"ref", path}}; }

OrderedJson Mesh(const char* primitive, Rgb color, bool castShadows)
{
    OrderedJson material;
    material["color"] = OrderedJson::array({Rounded(color.r), Rounded(color.g), Rounded(color.b)});
    OrderedJson renderer;
    renderer["type"] = "MeshRenderer";
    renderer["primitive"] = primitive;
    renderer["materials"] = OrderedJson::array({material});
    if (!castShadows) renderer["castShadows"] = false;
    return renderer;
}

OrderedJson Box(Rgb color, bool castShadows) { return Mesh("Box", color, castShadows); }

OrderedJson BoxCollider(bool isTrigger)
{
    OrderedJson collider;
    collider["type"] = "BoxCollider";
    if (isTrigger) collider["isTrigger"] = true;
    return collider;
}

OrderedJson TopFaceCollider()
{
    OrderedJson collider;
    collider["type"] = "MeshCollider";
    collider["vertices"] = OrderedJson::array({OrderedJson::array({-0.5, 0.5, -0.5}), OrderedJson::array({-0.5, 0.5, 0.5}),
                                               OrderedJson::array({0.5, 0.5, 0.5}), OrderedJson::array({0.5, 0.5, -0.5})});
    // Both triangles share the diagonal from corner 0 to corner 2 and are wound so that the
    // right-handed cross product of their edges points up, along +y.
    collider["triangles"] = OrderedJson::array({0, 1, 2, 0, 2, 3});
    return collider;
}

OrderedJson Body(double mass, bool isKinematic)
{
    OrderedJson body;
    body["type"] = "RigidBody";
    body["mass"] = mass;
    if (isKinematic) body["isKinematic"] = true;
    return body;
}

OrderedJson Waypoint(bool closed, bool highway, bool allowTrucks)
{
    OrderedJson route;
    route["type"] = "Waypoint";
    route["closed"] = closed;
    route["Highway"] = highway;
    route["AllowTrucks"] = allowTrucks;
    return route;
}

} // namespace Components
