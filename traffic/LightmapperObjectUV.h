#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"

class SceneObject;

// Projects the terrain's lightmap onto an object standing on it: the matrix from the object's
// place, tilted a quarter turn, at the terrain's size. Kept up to date every frame it may be
// drawn, for the renderer to read.
class LightmapperObjectUV : public Component {
public:
    float fudgeScale = 1;
    Ref<SceneObject> theObject; // itself when unset
    Vector3 terrainSize{1450, 1450, -1450};

    void OnCreate() override;
    void OnLateFrame() override;

    const Matrix4& LightmapMatrix() const { return lightmapMatrix_; } // "_LightmapMatrix"

private:
    Matrix4 lightmapMatrix_ = Matrix4::Identity();
};
