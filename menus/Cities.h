#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class Btn_City;
namespace ui {
class Label;
}

// The new-game panel's place picker: the chosen map id, which a new career starts on.
class Cities : public Component {
public:
    std::vector<Ref<Btn_City>> cities;
    Ref<ui::Label> val_city;
    int curr_city = 0;

    void SetCity(int id);
    void RefreshCities();
};
