#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldTables.h"

#include <filesystem>
#include <string>
#include <vector>

// The final scene "MainMenu": the hand-written menu with the truck on show standing where the
// root "TruckOnShow" marks, and the new-game panel's place buttons, one per named map in id order,
// which the panel's Cities names, so the buttons and the maps always agree.
class MainMenuSceneBuilder {
public:
    explicit MainMenuSceneBuilder(const WorldTables& tables) : tables_(tables) {}

    // False, with the reason, when the hand-written scene lacks what the builder fills in.
    bool Build(const OrderedJson& handWritten, OrderedJson& scene, std::string& error) const;

    static constexpr int PlaceCount = 24;     // map ids 0 to 23 are the places a career starts at
    static constexpr int PlaceColumns = 6;
    static constexpr int ShowTruckId = 0;     // the truck every new career owns
    static constexpr const char* PlacesPath = "Canvas/Panel_NewGame/Places";
    static constexpr const char* CitiesPath = "Canvas/Panel_NewGame";

    static OrderedJson PlaceButton(int id, const std::string& name, int column, int row);

private:
    const WorldTables& tables_;
};

// The menu's music: a short calm loop, made here like the truck's sounds.
class MenuMusic {
public:
    static std::vector<float> Theme();
    // Writes "Audio/MainMenuTheme.wav" into the resources folder.
    static bool Write(const std::filesystem::path& resources, std::string& error);
};
