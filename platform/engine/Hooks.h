#pragma once

#include <cstdint>
#include <type_traits>

class Component;

// The per-frame hooks a component type overrides. The engine dispatches each hook only to the
// components that override it, so the frame loop never calls empty functions.
enum Hook : uint8_t {
    HookPhysicsStep = 1 << 0,
    HookFrame = 1 << 1,
    HookLateFrame = 1 << 2,
    HookGui = 1 << 3,
};
using HookMask = uint8_t;

inline constexpr int DispatchedHookCount = 4;

// A hook counts as overridden when &T::Hook names a function declared below Component.
// Hooks must be public in the component class for this test to see them.
template <class T> constexpr HookMask HookMaskOf()
{
    using Plain = void (Component::*)();
    HookMask mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), Plain>) mask |= HookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), Plain>) mask |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), Plain>) mask |= HookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnGui), Plain>) mask |= HookGui;
    return mask;
}
