/*
 * Turns comma-separated list files into loaded templates, one list for a map and one for the
 * vegetation. OnCreate picks the starting map's id and passes it to LoadLists, which can run again
 * for another map and replaces what it held. The id becomes a list name through MapNames, and the
 * text is split and loaded entry by entry. A missing list or a bad entry is logged and costs only
 * itself, so loading still ends with `done` set.
 */
#include "career/MainLoader.h"

#include "career/Level.h"
#include "career/MapNames.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Asset.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"

#include <optional>

REGISTER_COMPONENT(MainLoader, FIELD(pf), FIELD(templates), FIELD(vegTemplates), FIELD(done))

namespace {

constexpr int OnlinePlay = 1;
constexpr int ConvoyPlay = 2;

// The text of a list file; none (with a line saying so) when there is no such text resource.
std::optional<std::string> ReadList(const std::string& path)
{
    std::string error;
    // An unsafe path is never handed to the loader; `error` then stays empty and the warning
    // leaves out its reason.
    const auto* text = ContentRoots::IsSafeRelativePath(path) ? dynamic_cast<TextAsset*>(Resources::Load(path, error)) : nullptr;
    if (text) return text->text;
    Log::Warning("list '", path, "' is missing", error.empty() ? "" : ": ", error, "; it lists nothing");
    return std::nullopt;
}

// Loads every entry but the last from under `folder`. The entries come from a file: one that is no
// plain resource name, or names no template, is skipped with a line, and its placeholders stay.
void LoadEntries(const std::vector<std::string>& entries, const std::string& folder, const std::string& list,
                 std::vector<Ref<SceneObject>>& into)
{
    // Written as i + 1 because size() - 1 would wrap round on an empty list. "a,b," splits into
    // "a", "b" and "", so a and b load; "a,b" would load only a.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        const std::string path = folder + "/" + entries[i];
        if (entries[i].empty() || !ContentRoots::IsSafeRelativePath(path)) {
            Log::Warning(list, ": entry ", i, " '", entries[i], "' is not a resource name; skipped");
            continue;
        }
        std::string error;
        auto* loaded = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        if (!loaded) {
            Log::Warning(list, ": entry ", i, " names no template '", path, "'", error.empty() ? "" : ": ", error, "; skipped");
            continue;
        }
        // A skipped entry leaves no gap: from "a", "bad", "c" and a last empty entry, c lands at
        // index 1, not 2. Don't pair the two lists by index.
        into.emplace_back(loaded);
    }
}

} // namespace

void MainLoader::OnCreate() { LoadLists(StartMapId()); }

void MainLoader::LoadLists(const std::string& mapId)
{
    // Lowered before the lists are emptied and raised at the end even if both lists are missing,
    // since the FastLoaders wait for it.
    done = false;
    listedMap_ = mapId;
    pf.clear();
    templates.clear();
    vegTemplates.clear();

    // Id "2" gives "Cities/Berlin", then "Berlin", and so the list "MapsTXT/Berlin". An id that
    // names no map, such as "07", gives an empty path and no list.
    const std::string shortPath = ShortPath(MapNames::GetMapName(mapId));
    if (shortPath.empty()) {
        Log::Warning("map '", mapId, "' has no map list; its placeholders stay");
    } else {
        const std::string list = "MapsTXT/" + shortPath;
        if (std::optional<std::string> text = ReadList(list)) pf = SplitList(*text);
        LoadEntries(pf, "Prefabs", list, templates);
        Log::Info(list, ": ", templates.size(), " templates loaded");
    }

    if (std::optional<std::string> forest = ReadList("forest")) {
        LoadEntries(SplitList(*forest), "Vegetation", "forest", vegTemplates);
        Log::Info("forest: ", vegTemplates.size(), " vegetation templates loaded");
    }
    done = true;
}

std::string MainLoader::StartMapId()
{
    if (Level::multiplayer == OnlinePlay) return Level::GetMultiplayerMap();
    // The city's number serves as a map id: 14 becomes "14", which is Paris.
    if (Level::multiplayer == ConvoyPlay) return std::to_string(Level::from_city);
    return Level::GetMap();
}

std::vector<std::string> MainLoader::SplitList(std::string_view text)
{
    std::vector<std::string> entries;
    // Ends at the last piece, so there is at least one entry: empty text gives one empty entry,
    // which LoadEntries then passes over as the last.
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            entries.emplace_back(text.substr(start));
            return entries;
        }
        entries.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string MainLoader::ShortPath(std::string_view mapPath)
{
    const size_t slash = mapPath.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(mapPath.substr(slash + 1));
}

MainLoader* MainLoader::Find()
{
    SceneObject* holder = SceneObject::Find("MainLoader");
    return holder ? holder->GetComponent<MainLoader>() : nullptr;
}
