/*
 * Finds content files by resource path, builds objects from them and keeps those in a cache that
 * owns them. Resources is a static front that passes calls to the ResourceCache of the current
 * engine, while the loaders and registered asset types are shared by the whole process. Load
 * answers from the cache or picks a reader by the extension of the file it finds. ReleaseUnused
 * later follows references from the live scenes through cached content and drops what it didn't
 * reach, so pointers from Load last only as long as their entry.
 */
#include "platform/resources/Resources.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace {

std::vector<std::pair<std::string, AssetLoader>>& Loaders()
{
    static std::vector<std::pair<std::string, AssetLoader>> loaders;
    return loaders;
}

// The extension is appended, not swapped in, so a dot in the name survives: "Trucks/truck7" with
// ".json" becomes "resources/Trucks/truck7.json" under each root.
std::optional<std::filesystem::path> FindResourceFile(std::string_view path, std::string_view extension)
{
    return ContentRoots::Find(std::filesystem::path("resources") / (std::string(path) + std::string(extension)));
}

std::unique_ptr<TextAsset> ReadText(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": can't be read";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto asset = std::make_unique<TextAsset>();
    asset->text = text.str();
    return asset;
}

ResourceCache& Cache() { return Engine::Current().Module<ResourceCache>(); }

} // namespace

// ---- AssetRegistry ----

namespace {
// REGISTER_ASSET adds types while static objects are being initialised, in no fixed order between
// source files. A static inside a function is sure to exist by the first Add.
std::vector<AssetType>& AssetTypes()
{
    static std::vector<AssetType> types;
    return types;
}
} // namespace

void AssetRegistry::Add(AssetType type) { AssetTypes().push_back(std::move(type)); }

// The result points into the vector, so it holds only until another type is added.
const AssetType* AssetRegistry::Find(std::string_view name)
{
    for (const AssetType& type : AssetTypes()) {
        if (type.name == name) return &type;
    }
    return nullptr;
}

const AssetType* AssetRegistry::Find(std::type_index type)
{
    for (const AssetType& candidate : AssetTypes()) {
        if (candidate.type == type) return &candidate;
    }
    return nullptr;
}

// ---- Resources ----

Object* Resources::Load(std::string_view path)
{
    std::string error;
    Object* loaded = Load(path, error);
    // An empty error means that nothing lies at the path, which isn't logged.
    if (!loaded && !error.empty()) Log::Error(error);
    return loaded;
}

Object* Resources::Load(std::string_view path, std::string& error) { return Cache().Load(path, error); }

Asset* Resources::FirstLoadedMatching(const std::function<bool(Asset&)>& matches) { return Cache().FirstLoaded(matches); }

size_t Resources::ReleaseUnused() { return Cache().ReleaseUnused(); }
size_t Resources::CachedCount() { return Cache().Count(); }

void Resources::RegisterLoader(std::string extension, AssetLoader loader)
{
    Loaders().emplace_back(std::move(extension), std::move(loader));
}

// ---- ResourceCache ----

Object* ResourceCache::Entry::Get() const { return root ? static_cast<Object*>(root.get()) : asset.get(); }

ResourceCache::ResourceCache() = default;
// Defined here, where SceneObject is a complete type, as the unique_ptr in Entry needs for
// deleting it; the header only declares the class.
ResourceCache::~ResourceCache() = default;

Object* ResourceCache::Load(std::string_view path, std::string& error)
{
    // Only paths that passed the check below get into the cache, so a hit can skip it. Failures
    // aren't stored, and the next Load tries the files again.
    if (auto cached = entries_.find(path); cached != entries_.end()) return cached->second.Get();
    if (!ContentRoots::IsSafeRelativePath(path)) {
        error = "resource path '" + std::string(path) + "' is not a relative path inside the content";
        return nullptr;
    }

    Entry entry;
    // The first kind of file found decides: ".json", then ".txt", then the registered loaders in
    // order. If that file is broken, the others aren't tried.
    if (auto file = FindResourceFile(path, ".json")) {
        std::optional<Json> document = ContentReader::ReadJsonFile(*file, error);
        if (!document) return nullptr;
        if (ContentReader::IsSettingsAsset(*document)) entry.asset = ContentReader::BuildSettingsAsset(*document, file->string(), error);
        else entry.root = ContentReader::BuildTemplate(*document, file->string(), error);
    } else if (auto text = FindResourceFile(path, ".txt")) {
        entry.asset = ReadText(*text, error);
    } else {
        for (const auto& [extension, loader] : Loaders()) {
            if (auto other = FindResourceFile(path, extension)) {
                entry.asset = loader(*other, error);
                // Without a text here, a loader that fails silently would look like a missing
                // resource and go unlogged.
                if (!entry.asset && error.empty()) error = other->string() + ": can't be loaded";
                break;
            }
        }
    }
    if (!entry.Get()) return nullptr; // a missing resource is none, quietly

    if (entry.asset) {
        entry.asset->path = std::string(path);
        // "Flags/flag_3" gets the name "flag_3", unless the loader or the file's fields have set
        // one.
        if (entry.asset->name.empty()) entry.asset->name = std::filesystem::path(path).filename().string();
    }
    // Taken before the move, which leaves entry empty. The object itself stays where it is.
    Object* loaded = entry.Get();
    entries_.emplace(std::string(path), std::move(entry));
    loadOrder_.emplace_back(path);
    return loaded;
}

Asset* ResourceCache::FirstLoaded(const std::function<bool(Asset&)>& matches) const
{
    // The map is sorted by path, so the order of loading is kept in a list of its own. Templates
    // have no asset and are passed over.
    for (const std::string& path : loadOrder_) {
        auto found = entries_.find(path);
        if (found != entries_.end() && found->second.asset && matches(*found->second.asset)) return found->second.asset.get();
    }
    return nullptr;
}

namespace {

// The cached root a reference leads to: a template's root for any part of it, or the asset itself.
const Object* CacheRootOf(Object* target)
{
    // A component leads to its owner, and the owner up to the topmost parent, since only that root
    // is listed in the cache. Null stays null and matches no entry.
    if (auto* component = dynamic_cast<Component*>(target)) target = &component->Owner();
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        while (object->Parent()) object = object->Parent();
        return object;
    }
    return target;
}

void VisitFieldsOf(SceneObject& tree, const ObjectVisitor& visitor)
{
    tree.VisitTree([&](SceneObject& object) {
        for (const auto& component : object.Components()) {
            for (const FieldInfo& field : component->Type()->fields) field.visitReferences(field.fromComponent(*component), visitor);
        }
    });
}

void VisitFieldsOf(Asset& asset, const ObjectVisitor& visitor)
{
    // typeid gives the asset's concrete type. One that isn't registered has no known fields to
    // follow.
    const AssetType* type = AssetRegistry::Find(std::type_index(typeid(asset)));
    if (!type) return;
    for (const FieldInfo& field : type->fields) field.visitReferences(type->self(asset), visitor);
}

} // namespace

// Marks from the live scenes, then sweeps. Only references in component and asset fields count; a
// pointer kept elsewhere, in a local variable say, doesn't hold its entry.
size_t ResourceCache::ReleaseUnused()
{
    std::unordered_map<const Object*, Entry*> byRoot;
    // Pointers to map values stay good while other entries are erased, and nothing is added during
    // the run.
    for (auto& [path, entry] : entries_) byRoot[entry.Get()] = &entry;

    std::unordered_set<const Entry*> used;
    std::vector<Entry*> toVisit;
    ObjectVisitor mark = [&](Object* target) -> Object* {
        auto found = byRoot.find(CacheRootOf(target));
        // insert reports true only the first time, so each entry is visited once and content that
        // refers in a circle still ends.
        if (found != byRoot.end() && used.insert(found->second).second) toVisit.push_back(found->second);
        return target;
    };
    for (SceneObject* root : Scene::AllLiveRoots()) VisitFieldsOf(*root, mark);
    // If a live object refers to a template and that template to a settings asset, the asset is
    // found here and both are kept.
    while (!toVisit.empty()) {
        Entry* entry = toVisit.back();
        toVisit.pop_back();
        if (entry->root) VisitFieldsOf(*entry->root, mark);
        else VisitFieldsOf(*entry->asset, mark);
    }

    size_t released = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (used.count(&it->second)) {
            ++it;
            continue;
        }
        // Must come before the erase, which destroys the key that it->first refers to.
        std::erase(loadOrder_, it->first);
        it = entries_.erase(it);
        ++released;
    }
    return released;
}
