#pragma once

#include <cstdint>

// A fixed white-noise source in -1..1 for the generated sounds, so the files never change between
// builds: a seed gives the same samples on every run.
class SoundNoise {
public:
    explicit SoundNoise(uint32_t seed) : state_(seed) {}
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t state_;
};
