#pragma once

#include "career/SingletonScriptableObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Ref.h"

#include <vector>

// The truck's sound settings asset ("ScriptableObjects/Vehicle Resources").
class VehicleResourcesData : public SingletonScriptableObject<VehicleResourcesData> {
public:
    std::vector<Ref<AudioClip>> sound_blowoff;   // blow-off valve hisses, by blow-off setting
    std::vector<Ref<AudioClip>> sound_explosive; // explosion sounds; nothing plays them
};
