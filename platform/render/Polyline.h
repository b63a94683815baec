#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

// A flat ribbon through world points, lying in the ground plane and seen from above: the
// minimap's route. It draws through a mesh renderer on the same object, so it takes the
// object's layer like everything else; the texture repeats once per width along the line.
class Polyline final : public Component {
public:
    std::vector<Vector3> points;
    float width = 1.0f;
    // How far the ribbon runs on past its first and its last point, along the end segments.
    float capLength = 0.0f;
    Color color = Color::white;
    std::shared_ptr<Texture> texture;
    std::string shader = "Unlit";

    void OnCreate() override;

    // Rebuilds the ribbon from the points, width, colour and texture.
    void Apply();
    void SetTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Mesh>& RibbonMesh() const { return mesh_; }

private:
    MeshRenderer& Renderer();

    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    Ref<MeshRenderer> renderer_;
};
