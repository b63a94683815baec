#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGameplay;

// The truck model in the garage. Its tuning build comes with its own work.
class ShowroomVehicle : public Component {
public:
    Ref<MainGameplay> main; // set when the model is spawned
};
