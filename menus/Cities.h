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

    static constexpr int NamedPlaces = 24; // map ids 0 to 23 have a place name

    void OnStart() override;

    // Any id is chosen; only the named places change the label.
    void SetCity(int id);
    void RefreshCities();
};
