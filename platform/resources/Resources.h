#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/resources/Asset.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;

// Makes an asset from a file of a kind another platform part knows (a texture, a sound).
using AssetLoader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

// The resource store: content loaded by resource path ("Trucks/truck7"), cached per engine.
// Templates are scene objects that belong to no scene; Instantiate makes live copies of them.
class Resources {
public:
    // A template's root object or an asset; none when nothing lies at the path or the file is broken
    // (a broken file is logged).
    static Object* Load(std::string_view path);
    template <class T> static T* Load(std::string_view path);
    // As Load, with the reason for a failure.
    static Object* Load(std::string_view path, std::string& error);

    // The first loaded asset of a type, or none.
    template <class T> static T* FirstLoaded();

    // Drops every cached template and asset that no live scene object refers to, directly or
    // through other cached content.
    static size_t ReleaseUnused();
    static size_t CachedCount();

    // File kinds beyond ".json" (templates, settings assets) and ".txt" (text), by extension.
    static void RegisterLoader(std::string extension, AssetLoader loader);

private:
    static Asset* FirstLoadedMatching(const std::function<bool(Asset&)>& matches);
};

// The cache behind Resources, one per engine.
class ResourceCache : public EngineModule {
public:
    struct Entry {
        std::unique_ptr<SceneObject> root;
        std::unique_ptr<Asset> asset;
        Object* Get() const;
    };

    ResourceCache();
    ~ResourceCache() override;

    Object* Load(std::string_view path, std::string& error);
    Asset* FirstLoaded(const std::function<bool(Asset&)>& matches) const;
    size_t ReleaseUnused();
    size_t Count() const { return entries_.size(); }

private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> loadOrder_;
};

template <class T> T* Resources::Load(std::string_view path) { return dynamic_cast<T*>(Load(path)); }

template <class T> T* Resources::FirstLoaded()
{
    return dynamic_cast<T*>(FirstLoadedMatching([](Asset& asset) { return dynamic_cast<T*>(&asset) != nullptr; }));
}
