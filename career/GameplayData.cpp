/*
 * Registers the settings asset's fields and the names of its quality levels. Both lists are
 * written by hand, so a field or level added to the class needs its own entry here.
 */
#include "career/GameplayData.h"

REGISTER_ENUM(GameplayData::ForceQuality, {"None", -1}, {"Low", 0}, {"Medium", 1}, {"High", 2}, {"Editor", 3})
REGISTER_ASSET(GameplayData, FIELD(testMode), FIELD(testCoin), FIELD(testModeVehicle), FIELD(testModeVehicleValue),
               FIELD(testModeLevel), FIELD(testModeLevelValue), FIELD(testModeKeys), FIELD(testModeMap),
               FIELD(testModeMapValue), FIELD(testModeFramerate), FIELD(testModeConsole), FIELD(debugNames),
               FIELD(debugLines), FIELD(debugGizmos), FIELD(noMainMenuMusic), FIELD(noPauseMenuMusic),
               FIELD(alwaysRains), FIELD(forceQuality))
