#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <string_view>
#include <vector>

class SceneObject;

// Loads, when the gameplay scene comes up, the templates that stand behind the light placeholders
// of the drive's map, and the vegetation kinds. The maps' FastLoaders wait for `done`.
class MainLoader : public Component {
public:
    std::vector<std::string> pf;                // the map list's entries, in file order
    std::vector<Ref<SceneObject>> templates;    // loaded from `pf`, in the same order
    std::vector<Ref<SceneObject>> vegTemplates; // the forest's kinds; nothing reads them yet
    bool done = false;                          // both lists are loaded

    void OnCreate() override;

    // Loads both lists for a map, in place of the ones held. A map switch asks for the new map's
    // before its scenes load, so its placeholders find their templates.
    void LoadLists(const std::string& mapId);
    // The map the lists were last loaded for.
    const std::string& ListedMap() const { return listedMap_; }

    // The map whose content a drive starts with: the online map in online play, the room job's
    // start city in convoy play, else the stored map.
    static std::string StartMapId();
    // A list file's entries: its text split at every comma. Every entry but the last names a resource.
    static std::vector<std::string> SplitList(std::string_view text);
    // The part of a map's scene path after its first "/" ("Amsterdam" for "Cities/Amsterdam").
    static std::string ShortPath(std::string_view mapPath);
    // The loader of the running gameplay scene (the object "MainLoader"), or none.
    static MainLoader* Find();

private:
    std::string listedMap_;
};
