/*
 * Waits until the main loader reports its templates ready, then swaps the placeholders in a single
 * pass. The pass first lists the active objects of this subtree, then replaces those whose name
 * matches a template, parents before children. Without a main loader the scene keeps its
 * placeholders and only a warning is logged.
 */
#include "career/FastLoader.h"

#include "career/MainLoader.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include <vector>

REGISTER_COMPONENT(FastLoader, FIELD(mainLoader), FIELD(doneOnce))

namespace {

// This object and its active descendants, parents before their children.
void GatherActive(SceneObject& object, std::vector<Ref<SceneObject>>& into)
{
    into.emplace_back(object);
    for (const auto& child : object.Children()) {
        // An inactive child is left out with everything below it, even descendants that are active
        // themselves.
        if (child->ActiveSelf()) GatherActive(*child, into);
    }
}

// The scene's name after its last "/": "Amsterdam" for "Maps/Cities/Amsterdam".
std::string SceneLabel(const SceneObject& object)
{
    const Scene* scene = object.GetScene();
    if (!scene) return object.name;
    const std::string& name = scene->Name();
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole name is kept.
    return name.substr(name.rfind('/') + 1);
}

} // namespace

void FastLoader::OnCreate()
{
    mainLoader = MainLoader::Find();
    if (!mainLoader) Log::Warning(SceneLabel(Owner()), ": no MainLoader; the placeholders under '", Owner().name, "' stay");
}

void FastLoader::OnLateFrame()
{
    if (doneOnce || !mainLoader || !mainLoader->done) return;
    // Set before the task starts, so later frames cannot start a second one.
    doneOnce = true;
    StartTask(ReplacePlaceholders());
}

bool FastLoader::IsATemplate(const std::string& name) const
{
    if (!mainLoader) return false;
    for (const Ref<SceneObject>& original : mainLoader->templates) {
        if (original && original->name == name) return true;
    }
    return false;
}

int FastLoader::GetIndexByName(const std::string& name) const
{
    int index = 0;
    if (!mainLoader) return index;
    const auto& templates = mainLoader->templates;
    for (size_t i = 0; i < templates.size(); ++i) {
        // No early exit, so a later namesake wins: for templates A, B, A the name A gives 2.
        if (templates[i] && templates[i]->name == name) index = static_cast<int>(i);
    }
    return index;
}

Task FastLoader::ReplacePlaceholders()
{
    std::vector<Ref<SceneObject>> gathered;
    // Listed before the first swap, so the copies added below are not themselves searched for
    // placeholders.
    GatherActive(Owner(), gathered);
    int replaced = 0;
    for (const Ref<SceneObject>& each : gathered) {
        // Gone with a placeholder above it; or this loader's own object, whose task this is.
        if (!each || each->IsDestroyPending() || each.Get() == &Owner()) continue;
        SceneObject& placeholder = *each;
        // This test must come first, as index 0 can also mean that no template has the name.
        if (!IsATemplate(placeholder.name)) continue;
        const SceneObject& original = *mainLoader->templates[static_cast<size_t>(GetIndexByName(placeholder.name))];
        const Transform& pose = placeholder.transform();
        SceneObject* copy = Instantiate(original, pose.Position(), pose.Rotation(), pose.Parent());
        copy->transform().SetLocalScale(pose.LocalScale());
        copy->name = placeholder.name;
        // At once, so that the placeholders below it are seen gone.
        DestroyNow(&placeholder);
        ++replaced;
    }
    Log::Info(SceneLabel(Owner()), ": ", replaced, " placeholders replaced");
    co_await NextFrame{};
}
