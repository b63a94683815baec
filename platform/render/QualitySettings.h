#pragma once

#include <array>
#include <string>

// One entry of the project's list of quality levels.
struct QualityLevel {
    std::string name;
    int antialiasingSamples = 0;
    bool shadows = false;
    // Point lights lighting each mesh; the rest are left out.
    int pointLights = 0;
    // How far from the camera hard shadows reach, in metres.
    float shadowDistance = 150.0f;
};

// The platform's quality levels, 0 (cheapest) to 4, and the antialiasing sample count in force.
// Choosing a level applies its settings; setting the antialiasing afterwards overrides the level's.
class QualitySettings {
public:
    static constexpr int LevelCount = 5;

    static int Level();
    static void SetLevel(int level, bool applyExpensiveChanges = true);
    static const QualityLevel& LevelInfo(int level);
    static int AntialiasingSamples();
    // 0, 2, 4 or 8; anything else rounds down to one of those.
    static void SetAntialiasingSamples(int samples);
    static bool ShadowsEnabled();
};

// The per-engine state behind the facade.
struct QualityState {
    std::array<QualityLevel, QualitySettings::LevelCount> levels{{
        {"Lowest", 0, false, 0, 0.0f},
        {"Low", 0, false, 1, 0.0f},
        {"Medium", 0, true, 2, 100.0f},
        {"High", 2, true, 4, 150.0f},
        {"Highest", 4, true, 4, 200.0f},
    }};
    int level = 3;
    int antialiasingSamples = 2;
    // Multisampling on a software renderer (llvmpipe) costs more than the rest of the frame,
    // so there the samples are kept as state and frames drawn without them unless this is set.
    bool antialiasOnSoftwareRenderer = false;
};
