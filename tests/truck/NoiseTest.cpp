/*
 * Checks a noise generator for repeatable starts, bounded values and smooth movement. The fixture
 * runs one engine frame first, because the step size comes from the frame delta. Two of the tests
 * reseed the shared random source before they build a generator, since its start point is drawn
 * there.
 */
#include "truck/Noise.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class NoiseTest : public ::testing::Test {
protected:
    NoiseTest() { engine.RunFrame(); } // a frame's delta time to step by

    Engine engine;
};

TEST_F(NoiseTest, ASeededGeneratorStartsAtTheSamePointInsideTheUnitSquare)
{
    Random::Seed(7);
    const Noise first(2);
    // Winding the source back to the same seed makes the second generator draw the same two
    // numbers.
    Random::Seed(7);
    const Noise again(2);
    EXPECT_EQ(first.seed, again.seed);
    EXPECT_EQ(first.speed, 2);
    for (float coordinate : {first.seed.x, first.seed.y}) {
        EXPECT_GE(coordinate, 0);
        EXPECT_LE(coordinate, 1);
    }
    EXPECT_NE(first.seed.x, first.seed.y) << "two draws, not one";
}

TEST_F(NoiseTest, TenThousandStepsStayWithinMinusOneToOneAndMoveSmoothly)
{
    for (uint32_t generatorSeed : {1u, 2u, 3u}) {
        for (float speed : {0.5f, 2.0f, 20.0f}) {
            Random::Seed(generatorSeed);
            Noise noise(speed);
            // Taken as a move of speed times delta on both axes, so the distance is the diagonal:
            // 0.04 on both would be about 0.057. It divides below, so the delta must not be zero.
            const float stepLength = speed * Clock::Delta() * std::sqrt(2.0f);
            float previous = noise.Next();
            float lowest = previous, highest = previous, steepest = 0;
            for (int step = 1; step < 10000; ++step) {
                const float value = noise.Next();
                ASSERT_GE(value, -1) << speed;
                ASSERT_LE(value, 1) << speed;
                steepest = std::max(steepest, std::abs(value - previous) / stepLength);
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
                previous = value;
            }
            // Perlin noise changes by a bounded slope, so small steps make small changes...
            EXPECT_LT(steepest, 4) << speed;
            // ...and over many units it wanders well across its range.
            EXPECT_GT(highest - lowest, 0.5f) << speed;
        }
    }
}

TEST_F(NoiseTest, ValuesAtAnyPointLieWithinMinusOneToOne)
{
    // The uneven stride and slope sample between the whole-number points, where Perlin noise is
    // zero, on both sides of the origin.
    for (float x = -300; x < 300; x += 0.37f) {
        const float value = Noise::ValueAt({x, x * 0.61f + 0.5f});
        ASSERT_GE(value, -1) << x;
        ASSERT_LE(value, 1) << x;
    }
}

} // namespace
