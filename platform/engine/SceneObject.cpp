/*
 * Builds, activates, searches, copies and destroys trees of scene objects. Ownership sits in
 * unique_ptr lists, while parent_ and scene_ are plain back pointers that have to be kept in step
 * with those lists by hand. Activity is derived: RefreshActiveInHierarchy combines an object's own
 * flag with its parent's state and tells the Engine when the result flips. Copies are built
 * outside a scene in two passes, cloning and then remapping references, and join a parent or a
 * scene only when complete.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

#include <algorithm>
#include <unordered_map>

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// A root has no parent to hold it back, so it counts as having an active one.
bool SceneObject::ParentActive() const { return parent_ ? parent_->activeInHierarchy_ : true; }

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(ParentActive());
}

// Acts only when the derived state flips. An unchanged object ends the walk, because its children
// would get the same input as before. A template has no scene_ and therefore stays inactive
// whatever its own flag says.
void SceneObject::RefreshActiveInHierarchy(bool parentActive)
{
    bool active = activeSelf_ && parentActive && scene_ && !scene_->unloading_ && !destroyPending_;
    if (active == activeInHierarchy_) return;
    // Stored before the engine call, so hooks that query this object, or call SetActive on it
    // again, see the new state.
    activeInHierarchy_ = active;
    Engine* engine = Engine::TryCurrent();
    if (active) {
        if (engine) engine->BringAlive(*this);
        // Hooks may add or remove children while we walk, so index and re-check.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy(activeInHierarchy_);
    } else {
        // Going down runs in the opposite order to going up: children sleep before their parent,
        // so their hooks still run ahead of the parent's.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy(false);
        if (engine) engine->PutToSleep(*this);
    }
}

// Needs a parent or a scene, since one of their lists is searched. It leaves parent_ and scene_
// untouched; the caller must set them for the new holder. Returns null if the list doesn't contain
// this object.
std::unique_ptr<SceneObject> SceneObject::DetachFromHolder()
{
    auto& holder = parent_ ? parent_->children_ : scene_->roots_;
    auto found = std::find_if(holder.begin(), holder.end(), [this](const auto& o) { return o.get() == this; });
    if (found == holder.end()) return nullptr;
    std::unique_ptr<SceneObject> held = std::move(*found);
    holder.erase(found);
    return held;
}

// Takes ownership of a non-null component. The returned reference survives growth of components_,
// because the vector moves pointers and not the components themselves.
Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const ComponentType* type, HookMask hooks)
{
    Component& added = *component;
    // Owner, type and hooks are filled in before BringAlive, which may run code that depends on
    // them. On an inactive object nothing more happens until it is activated.
    added.owner_ = this;
    added.type_ = type;
    added.hooks_ = hooks;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        if (Engine* engine = Engine::TryCurrent()) engine->BringAlive(*this);
    }
    return added;
}

SceneObject& SceneObject::Create(std::string objectName)
{
    return Engine::Current().ActiveScene().Adopt(std::make_unique<SceneObject>(std::move(objectName)));
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string objectName)
{
    return std::make_unique<SceneObject>(std::move(objectName));
}

namespace {

// Depth-first over live, active objects whose destruction is not pending; stops when visit says so.
template <class F> bool VisitActive(SceneObject& object, F& visit)
{
    // An inactive object has no active descendants, so the whole subtree can be skipped. False
    // means "keep searching", not "nothing matched".
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return false;
    if (visit(object)) return true;
    for (const auto& child : object.Children()) {
        if (VisitActive(*child, visit)) return true;
    }
    return false;
}

template <class F> void VisitAllActive(F visit)
{
    for (SceneObject* root : Scene::AllLiveRoots()) {
        if (VisitActive(*root, visit)) return;
    }
}

// Splits off the first part as a root name and leaves the rest to Transform::Find.
// "/World/Player/Hand" gives root "World" and rest "Player/Hand"; "World/" gives an empty rest and
// so the root itself.
SceneObject* FindByPath(std::string_view path)
{
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Several roots may share a name, so a root whose path leads nowhere, or to an inactive
    // object, doesn't end the search.
    for (SceneObject* root : Scene::AllLiveRoots()) {
        if (root->name != rootName || !root->ActiveInHierarchy()) continue;
        if (rest.empty()) return root;
        if (Transform* found = root->transform().Find(rest)) {
            if (found->Owner().ActiveInHierarchy()) return &found->Owner();
        }
    }
    return nullptr;
}

} // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath)
{
    if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath);
    SceneObject* found = nullptr;
    // The comma expression records the match and yields true, which stops the walk at the first
    // hit in depth-first order.
    VisitAllActive([&](SceneObject& object) { return object.name == nameOrPath ? (found = &object, true) : false; });
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view wanted)
{
    SceneObject* found = nullptr;
    VisitAllActive([&](SceneObject& object) { return object.tag == wanted ? (found = &object, true) : false; });
    return found;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view wanted)
{
    std::vector<SceneObject*> found;
    VisitAllActive([&](SceneObject& object) {
        if (object.tag == wanted) found.push_back(&object);
        // Returning false keeps the walk going, so every match is collected.
        return false;
    });
    return found;
}

// ---- Copies ----

namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// First pass of a copy. It records each original object and component with its counterpart in
// 'copies'. Fields are copied as they are, so references still point at the originals until
// RemapReferences runs.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& source, CopyMap& copies)
{
    auto copy = std::make_unique<SceneObject>(source.name);
    copy->tag = source.tag;
    copy->layer = source.layer;
    // The copy has no scene yet, so this sets just its own flag and runs no hooks.
    copy->SetActive(source.ActiveSelf());
    copy->transform().SetLocalPosition(source.transform().LocalPosition());
    copy->transform().SetLocalRotation(source.transform().LocalRotation());
    copy->transform().SetLocalScale(source.transform().LocalScale());
    copies[&source] = copy.get();

    for (const auto& component : source.Components()) {
        const ComponentType* type = component->Type();
        std::unique_ptr<Component> made = type->create();
        for (const FieldInfo& field : type->fields) {
            // Only fields listed in the ComponentType are carried over; other members keep what
            // create() gave them. The const_cast is needed because fromComponent takes a mutable
            // component, though the original is the side being read.
            field.copy(field.fromComponent(*made), field.fromComponent(const_cast<Component&>(*component)));
        }
        made->SetEnabled(component->Enabled());
        // Must come before the next line, which moves 'made' away.
        copies[component.get()] = made.get();
        copy->AddComponent(std::move(made), type, type->hooks);
    }
    for (const auto& child : source.Children()) {
        copy->AdoptChild(CloneTree(*child, copies));
    }
    return copy;
}

// Second pass, run once the whole tree exists, because a field may refer to an object that is
// cloned later than its holder. Targets missing from the map, such as objects outside the tree,
// are kept.
void RemapReferences(SceneObject& root, const CopyMap& copies)
{
    ObjectVisitor remap = [&copies](Object* target) -> Object* {
        auto found = copies.find(target);
        return found == copies.end() ? target : found->second;
    };
    root.VisitTree([&](SceneObject& object) {
        for (const auto& component : object.Components()) {
            for (const FieldInfo& field : component->Type()->fields) {
                field.visitReferences(field.fromComponent(*component), remap);
            }
        }
    });
}

} // namespace

std::unique_ptr<SceneObject> SceneObject::CloneDetached() const
{
    CopyMap copies;
    std::unique_ptr<SceneObject> copy = CloneTree(*this, copies);
    RemapReferences(*copy, copies);
    return copy;
}

// Takes a non-null object that no other list holds. The scene is set on the whole subtree, so a
// child adopted by a template becomes part of that template.
void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child)
{
    child->parent_ = this;
    child->VisitTree([this](SceneObject& object) { object.scene_ = scene_; });
    SceneObject& adopted = *child;
    children_.push_back(std::move(child));
    // Clearing the flag makes Changed() walk the subtree; MarkWorldDirty would stop at once on a
    // child that is already dirty.
    adopted.transform_.worldDirty_ = false;
    adopted.transform_.Changed();
    // Comes last because hooks may run here and should find parent, scene and pose in place.
    adopted.RefreshActiveInHierarchy(activeInHierarchy_);
}

// Keeps the original's world position and rotation but its local scale: a child of scale 1 under a
// parent of scale 2 gives a root copy of scale 1.
SceneObject* Instantiate(const SceneObject& original)
{
    return Instantiate(original, original.transform().Position(), original.transform().Rotation());
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    std::unique_ptr<SceneObject> copy = original.CloneDetached();
    Transform& t = copy->transform();
    // The given pose is in world space, so it is converted to the parent's space before adoption,
    // which may run hooks. With an unrotated parent at x = 10 and scale 2, a position of x = 14
    // becomes local x = 2.
    if (parent) {
        t.SetLocalPosition(parent->InverseTransformPoint(position));
        t.SetLocalRotation(parent->Rotation().Inverse() * rotation);
        // Saved now, since 'copy' is empty after the move.
        SceneObject* placed = copy.get();
        parent->Owner().AdoptChild(std::move(copy));
        return placed;
    }
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return &Engine::Current().ActiveScene().Adopt(std::move(copy));
}

// A null target is ignored. Otherwise the request is only queued here, so the object still exists
// when this returns.
void Destroy(Object* target, float delaySeconds)
{
    if (!target) return;
    Engine::Current().QueueDestroy(*target, delaySeconds);
}

void DestroyNow(Object* target)
{
    if (!target) return;
    Engine& engine = Engine::Current();
    if (auto* object = dynamic_cast<SceneObject*>(target)) engine.DestroyObjectNow(*object);
    else if (auto* component = dynamic_cast<Component*>(target)) engine.DestroyComponentNow(*component);
    else Log::Warning("DestroyNow: only scene objects and components are destroyed this way");
}
