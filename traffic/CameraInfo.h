#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Matrix4.h"

// The camera's matrices of this frame and of the last, for effects that compare the two.
class CameraInfo : public Component {
public:
    Matrix4 viewMatrix = Matrix4::Identity();
    Matrix4 projectionMatrix = Matrix4::Identity();
    Matrix4 viewProjectionMatrix = Matrix4::Identity();
    Matrix4 previousViewMatrix = Matrix4::Identity();
    Matrix4 previousProjectionMatrix = Matrix4::Identity();
    Matrix4 previousViewProjectionMatrix = Matrix4::Identity();
    bool direct3D = false; // the renderer is OpenGL's

    void OnLateFrame() override;
};
