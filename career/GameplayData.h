/*
 * Holds plain settings that gameplay code reads from one shared asset; with testMode on, for
 * instance, Space blows up an explosive cargo. Each switch starts off, so a fresh asset changes
 * nothing until edited.
 */
#pragma once

#include "career/SingletonScriptableObject.h"

#include <string>

// The project's test and debug switches for the gameplay scene, a settings asset.
class GameplayData : public SingletonScriptableObject<GameplayData> {
public:
    // None is -1 to stay clear of the levels, which count from 0.
    enum class ForceQuality { None = -1, Low = 0, Medium = 1, High = 2, Editor = 3 };

    bool testMode = false;
    bool testCoin = false;
    bool testModeVehicle = false;
    int testModeVehicleValue = 0;
    bool testModeLevel = false;
    int testModeLevelValue = 0;
    bool testModeKeys = false;
    bool testModeMap = false;
    std::string testModeMapValue;
    bool testModeFramerate = false;
    bool testModeConsole = false;
    bool debugNames = false;
    bool debugLines = false;
    bool debugGizmos = false;
    bool noMainMenuMusic = false;
    bool noPauseMenuMusic = false;
    bool alwaysRains = false;
    ForceQuality forceQuality = ForceQuality::None;
};
