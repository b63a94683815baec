#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainLoader;

// Marks a map's trees. It does nothing: the trees stand in the map as they are, and the forest's
// kinds that the MainLoader holds are not used to build them.
class Vegetation : public Component {
public:
    Ref<MainLoader> mainLoader;
    bool doneOnce = false;
};
