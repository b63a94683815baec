/*
 * Switches a mirror on, off and on again, and reads which of two textures ends up on the renderer
 * that sits on the same scene object.
 */
#include "truck/Mirror.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

namespace {

TEST(MirrorTest, TheSurfaceShowsTheCabPictureWhenOnAndTheOutsidePictureWhenOff)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("MirrorL");
    MeshRenderer& surface = object.AddComponent<MeshRenderer>();
    const MaterialPtr shared = std::make_shared<Material>();
    surface.SetSharedMaterial(0, shared);
    Mirror& mirror = object.AddComponent<Mirror>();
    // The pictures are separate texture objects, so the equality checks below can tell one from
    // the other.
    mirror.exterior = Texture::Create(4, 4);
    mirror.interior = Texture::Create(8, 4);

    mirror.SwitchMirrors(true);
    EXPECT_EQ(surface.GetMaterial()->mainTexture, mirror.interior);
    mirror.SwitchMirrors(false);
    EXPECT_EQ(surface.GetMaterial()->mainTexture, mirror.exterior);
    // Going back on shows that switching off has not lost the inner picture.
    mirror.SwitchMirrors(true);
    EXPECT_EQ(surface.GetMaterial()->mainTexture, mirror.interior);
    // The surface's own material changes, never one it shares with other trucks.
    EXPECT_EQ(shared->mainTexture, nullptr);
}

} // namespace
