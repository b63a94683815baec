#pragma once

#include <cstdint>
#include <random>

// The engine's uniform generator, seeded per engine so that headless runs repeat.
class Random {
public:
    // Half-open: a draw over [a, b) yields a to b - 1; an empty range yields a.
    static int Range(int a, int b);
    // Closed: a to b inclusive.
    static float Range(float a, float b);
    static float Value();
    static void Seed(uint32_t seed);
};

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed) : engine_(seed) {}
    int Range(int a, int b);
    float Range(float a, float b);
    float Value();
    void Seed(uint32_t seed) { engine_.seed(seed); }

private:
    std::mt19937 engine_;
};
