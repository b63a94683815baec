#pragma once

#include "platform/engine/Object.h"

#include <functional>
#include <vector>

namespace ui {

// Something a widget announces (a submit, a value change). A listener tied to an engine object
// is dropped once that object is destroyed, so a dead component is never called.
class Event {
public:
    void Add(std::function<void()> call, const Object* owner = nullptr);
    void Clear() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }
    void Invoke();

private:
    struct Listener {
        std::function<void()> call;
        ObjectId owner;
        bool owned = false;
    };
    std::vector<Listener> listeners_;
};

}  // namespace ui
