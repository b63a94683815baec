/*
 * Checks that a barrier's skin value decides which material its listed objects end up with. Every
 * row builds a fresh holder with two arms that start on the same original material, fills the
 * barrier's fields and then activates the holder. The renderers are read straight after that with
 * no frame run, so the switch has to happen during activation.
 */
#include "tests/traffic/TrafficTestScene.h"

#include "platform/render/MeshRenderer.h"
#include "traffic/SDBarrier.h"

#include <memory>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

using Skin = SDBarrier::BarrierSkin;

TEST_F(TrafficTest, SDBarrierGivesEveryObjectTheMaterialOfItsLook)
{
    auto material = [](float grey) {
        auto made = std::make_shared<Material>();
        made->color = {grey, grey, grey, 1};
        return made;
    };
    const MaterialPtr original = material(0.5f), normal = material(0.1f), stripes = material(0.2f), blue = material(0.3f);
    struct Row {
        const char* look;
        Skin skin;
        MaterialPtr expected;
    };
    // The last row casts 7 to a skin to pick none of the three looks, and then the arms must keep
    // the material they started with.
    const Row rows[] = {
        {"Normal", Skin::Normal, normal},
        {"Stripes", Skin::Stripes, stripes},
        {"Blue", Skin::Blue, blue},
        {"another value", static_cast<Skin>(7), original},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.look);
        SceneObject& holder = SceneObject::Create(row.look);
        // Keeps the barrier from acting before its objects, skin and materials are filled in
        // below.
        holder.SetActive(false);
        std::vector<MeshRenderer*> renderers;
        SDBarrier& barrier = holder.AddComponent<SDBarrier>();
        for (int n = 0; n < 2; ++n) {
            SceneObject& arm = AddChild(holder, "Arm" + std::to_string(n));
            MeshRenderer& renderer = arm.AddComponent<MeshRenderer>();
            renderer.materials = {original};
            renderers.push_back(&renderer);
            barrier.objects.emplace_back(&arm);
        }
        barrier.objects.emplace_back(nullptr); // a lost object is passed over
        barrier.skin = row.skin;
        barrier.skin1 = normal;
        barrier.skin2 = stripes;
        barrier.skin3 = blue;
        holder.SetActive(true);
        for (MeshRenderer* renderer : renderers) EXPECT_EQ(renderer->SharedMaterial(0), row.expected);
    }
}

} // namespace
