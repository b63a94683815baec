#include "platform/ui/Event.h"

namespace ui {

void Event::Add(std::function<void()> call, const Object* owner)
{
    listeners_.push_back({std::move(call), owner ? owner->Id() : ObjectId{}, owner != nullptr});
}

void Event::Invoke()
{
    std::erase_if(listeners_, [](const Listener& listener) { return listener.owned && !ObjectTable::Resolve(listener.owner); });
    // A listener may add others; they hear the next announcement.
    const std::vector<Listener> current = listeners_;
    for (const Listener& listener : current) {
        if (!listener.owned || ObjectTable::Resolve(listener.owner)) listener.call();
    }
}

}  // namespace ui
