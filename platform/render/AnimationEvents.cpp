/*
 * Keeps a table of handlers by component type and operation name, and calls the matching ones when
 * an event is sent to an object.
 */
#include "platform/render/AnimationEvents.h"

#include "platform/engine/SceneObject.h"

#include <map>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<std::type_index, std::string>;

// Built on first use, so registrations that run during static initialisation find it ready.
std::map<Key, AnimationEvents::Handler>& Handlers()
{
    static std::map<Key, AnimationEvents::Handler> handlers;
    return handlers;
}

}  // namespace

bool AnimationEvents::Register(std::type_index type, std::string operation, Handler handler)
{
    Handlers().insert_or_assign(Key{type, std::move(operation)}, std::move(handler));
    // The result lets a registration initialise a constant.
    return true;
}

int AnimationEvents::Send(SceneObject& object, const AnimationEvent& event)
{
    // A handler may add or remove components; call the ones there when the event fired.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object.Components()) receivers.emplace_back(component.get());
    int called = 0;
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.Get();
        if (!component || !component->Enabled()) continue;
        // Looks up the component's actual class, so a handler registered for its base class is not
        // found.
        auto found = Handlers().find(Key{std::type_index(typeid(*component)), event.operation});
        if (found == Handlers().end()) continue;
        found->second(*component, event);
        ++called;
    }
    return called;
}
