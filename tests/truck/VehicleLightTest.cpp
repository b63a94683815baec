// One lamp switched on and off, by the kind of lamp it is.
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(VehicleLightTest, EachKindOfLampChangesOnlyWhatIsItsOwn)
{
    Engine engine;
    // The first three flags are set on the lamp; the last four say what TurnLight must then do.
    struct Case {
        const char* what;
        bool interior, doubleMat, halo;
        bool swapsSlot0, swapsSlot1, showsFlare, tints;
    };
    // The rows also fix which flag wins: doubleMat with halo still swaps both slots, halo alone
    // swaps neither and only lights the flare, and interior with doubleMat swaps nothing.
    const Case cases[] = {
        {"plain lamp", false, false, false, true, false, true, false},
        {"double-material lamp", false, true, false, true, true, true, false},
        {"double-material halo", false, true, true, true, true, true, false},
        {"halo", false, false, true, false, false, true, false},
        // A cab lamp is tinted, whatever else it is set to be.
        {"interior lamp", true, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& object = SceneObject::Create(c.what);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        // Both slots start with a material that is neither matOn nor matOff, so a slot the lamp
        // leaves alone fails both comparisons below.
        const MaterialPtr original = std::make_shared<Material>();
        renderer.SetSharedMaterial(0, original);
        renderer.SetSharedMaterial(1, original);
        SceneObject& flare = SceneObject::Create(std::string(c.what) + " flare");
        // Dark beforehand, so a lit flare can only come from TurnLight.
        flare.SetActive(false);
        VehicleLight& lamp = object.AddComponent<VehicleLight>();
        lamp.matOn = std::make_shared<Material>();
        lamp.matOff = std::make_shared<Material>();
        lamp.interior_light = c.interior;
        lamp.doubleMat = c.doubleMat;
        lamp.halo = c.halo;
        lamp.has_flares = true;
        lamp.flares = {&flare};
        lamp.interior_color_on = Color{1, 0.9f, 0.6f, 1};

        lamp.TurnLight(true);
        // The comparison is itself compared with the flag, so a swap that should not happen fails
        // just like one that is missing.
        EXPECT_EQ(renderer.SharedMaterial(0) == lamp.matOn, c.swapsSlot0);
        EXPECT_EQ(renderer.SharedMaterial(1) == lamp.matOn, c.swapsSlot1);
        EXPECT_EQ(flare.ActiveSelf(), c.showsFlare);
        EXPECT_EQ(renderer.SharedMaterial(0)->color == lamp.interior_color_on, c.tints);

        lamp.TurnLight(false);
        EXPECT_EQ(renderer.SharedMaterial(0) == lamp.matOff, c.swapsSlot0);
        EXPECT_EQ(renderer.SharedMaterial(1) == lamp.matOff, c.swapsSlot1);
        EXPECT_FALSE(flare.ActiveSelf());
        if (c.tints) {
            EXPECT_EQ(renderer.SharedMaterial(0)->color, lamp.interior_color_normal);
        }
        // Of the five rows only the one named halo gets here; it must still hold the very same
        // material object, since pointers are compared.
        if (!c.swapsSlot0 && !c.tints) {
            EXPECT_EQ(renderer.SharedMaterial(0), original) << "untouched";
        }
    }
}

} // namespace
