#pragma once

#include "tools/worldgen/ContentObject.h"
#include "truck/TuningCatalogue.h"

#include <string>

// The garage's upgrade panel in the final gameplay scene: the basket's total, the paint and buy
// buttons, and one list per tuning group whose option buttons come from the tuning catalogue in
// part-id order (button k at index k of the pause menu's array, part id k, the catalogue's price),
// with the flag lists' containers and the button template the pause menu clones for each flag.
class UpgradePanelBuilder {
public:
    static constexpr const char* PanelPath = "HUD/Panel_Pause/Panels/panel_upgradetruck";
    static constexpr const char* MenuName = "PauseMenu";

    explicit UpgradePanelBuilder(const TuningCatalogue& catalogue) : catalogue_(catalogue) {}

    // Adds the panel beside the other pause panels (so it shows only while paused) and links it
    // into the root "PauseMenu"'s component; false, with the reason, when the scene lacks either.
    bool AddTo(OrderedJson& scene, std::string& error) const;
    ContentObject Panel() const;

    // The pause menu's field names of a group's option array and list object.
    static const char* OptionField(int group);
    static const char* ListField(int group);

private:
    void AddList(ContentObject& lists, const TuningCatalogue::GroupRow& row) const;
    static void AddFlagTemplate(ContentObject& panel);

    const TuningCatalogue& catalogue_;
};
