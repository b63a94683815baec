#pragma once

#include "platform/engine/Field.h"
#include "platform/engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// Something loaded by resource path that is not a scene object: settings assets, text, and the
// textures and sounds that other platform parts load.
class Asset : public Object {
public:
    std::string name;
    std::string path; // the resource path it was loaded from
};

// The text of a ".txt" resource.
class TextAsset : public Asset {
public:
    std::string text;
};

// A settings asset type: made by name from a file {"type": "JobsData", "fields": {...}}.
struct AssetType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Asset>()> create;
    void* (*self)(Asset&);
    std::vector<FieldInfo> fields;
};

class AssetRegistry {
public:
    template <class T> static bool Register(std::string name, FieldList<T> fields)
    {
        static_assert(std::is_base_of_v<Asset, T>);
        Add(AssetType{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                      [](Asset& asset) -> void* { return static_cast<T*>(&asset); }, fields.TakeForRecord()});
        return true;
    }
    static const AssetType* Find(std::string_view name);
    static const AssetType* Find(std::type_index type);

private:
    static void Add(AssetType type);
};

// REGISTER_ASSET(JobsData, FIELD(ui_jobs)) beside the asset type's code.
#define REGISTER_ASSET(Type, ...)                                                                            \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_RECORD_CONCAT(assetRegistered_, __COUNTER__) =                         \
        ::AssetRegistry::Register<Type>(#Type, [] {                                                          \
            using Self = Type;                                                                               \
            return ::FieldList<Self>{__VA_ARGS__};                                                           \
        }());                                                                                                \
    }
