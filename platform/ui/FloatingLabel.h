#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"

#include <optional>

namespace ui {

// A label that follows a 3D object on screen (a name over a remote truck): its pivot sits where
// the camera (the main camera when none is set) sees the target's position plus the offset. It
// hides while the point is behind the camera or the target is gone.
class FloatingLabel : public Label {
public:
    Ref<SceneObject> target;
    Vector3 worldOffset;
    Ref<Camera> camera;

    bool PrepareForLayout() override;
    std::optional<Vector2> PinnedPivot() const override { return pinned_; }

private:
    std::optional<Vector2> pinned_;
};

}  // namespace ui
