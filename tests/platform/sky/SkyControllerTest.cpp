#include "platform/sky/SkyController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

TEST(SkyController, HourWrapsIntoOneDay)
{
    Engine engine;
    auto& sky = SceneObject::Create("Sky").AddComponent<SkyController>();
    const std::pair<float, float> cases[] = {{12, 12}, {0, 0}, {26, 2}, {24, 0}, {-1, 23}};
    for (auto [given, expected] : cases) {
        sky.SetHour(given);
        EXPECT_FLOAT_EQ(sky.hour, expected) << "hour " << given;
    }
}
