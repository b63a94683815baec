#pragma once

#include "career/GameplayData.h"
#include "platform/engine/Ref.h"

// The current switches for code that holds no reference to the gameplay controller; the
// controller publishes its own asset here when it is created.
class GameplayDataManager {
public:
    GameplayDataManager() = delete;
    static inline Ref<GameplayData> gameplayData;
};
