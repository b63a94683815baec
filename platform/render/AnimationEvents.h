#pragma once

#include "platform/engine/Component.h"
#include "platform/render/AnimationClip.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

class SceneObject;

// The named operations animation events may call, registered per component type beside the
// component: REGISTER_ANIMATION_EVENT(Wipers, StopWiping).
class AnimationEvents {
public:
    using Handler = std::function<void(Component&, const AnimationEvent&)>;

    static bool Register(std::type_index type, std::string operation, Handler handler);
    template <class T> static bool Register(std::string operation, void (T::*method)())
    {
        return Register(typeid(T), std::move(operation), [method](Component& c, const AnimationEvent&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T> static bool Register(std::string operation, void (T::*method)(const AnimationEvent&))
    {
        return Register(typeid(T), std::move(operation),
                        [method](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e); });
    }

    // Calls the operation on every enabled component of the object that has it; returns how many did.
    static int Send(SceneObject& object, const AnimationEvent& event);
};

#define REGISTER_ANIMATION_EVENT(Type, Method)                                                               \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_ANIMATION_CONCAT(animationEventRegistered_, __COUNTER__) =             \
        ::AnimationEvents::Register<Type>(#Method, &Type::Method);                                           \
    }

#define GAME_ANIMATION_CONCAT_INNER(a, b) a##b
#define GAME_ANIMATION_CONCAT(a, b) GAME_ANIMATION_CONCAT_INNER(a, b)
