#pragma once

#include "platform/math/Vector3.h"

#include <optional>

class Drivetrain;
class SceneObject;

// What a crash costs truck and trailer alike: the layers with a fixed meaning, the damage bands
// by speed, the engine's derating by total damage and the spark effect at a contact point.
// Speeds are in the player's unit, as the HUD shows them.
struct CrashDamage {
    static constexpr int NeverDamagesLayer = 8;
    static constexpr int CrashFineLayer = 11;
    static constexpr int PoliceLayer = 23;
    static constexpr int CrashFine = 50;
    static constexpr int PoliceFine = 1000;
    static constexpr float PoliceFineSpeed = 12;
    // At most one counted crash in this many seconds; closer contacts only throw sparks.
    static constexpr float CountedCrashInterval = 1;

    struct Band {
        int points;
        float explosiveLoss; // health of explosive cargo
    };
    static Band BandAt(float speed);

    // Shares of the engine's initial maximum power and torque.
    struct Derating {
        float power;
        float torque;
    };
    // None while the truck is undamaged (0 or less): the engine is left as it is.
    static std::optional<Derating> DeratingFor(int damage);
    // Sets the drivetrain's maxima from its initial values, so that repeated crashes within one
    // range change nothing more.
    static void Derate(Drivetrain& drivetrain, int damage);
    static void Restore(Drivetrain& drivetrain);

    // A copy of the spark template at the point, unturned, gone once its effect has played.
    static void SpawnSparks(const SceneObject& sparks, Vector3 point);
    // Seconds until the copy's effects have played out: the longest emission plus particle life.
    static float SparkLifetime(const SceneObject& sparks);
};
