#pragma once

#include "platform/engine/Field.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class Asset;

// Reads a content file into detached object trees. Content mistakes fail loudly: every error
// names the file, the object path and the field.
class ContentReader {
public:
    // Parses JSON text; on failure returns nothing and sets error to "<file>: <what>".
    static std::optional<Json> ParseJson(std::string_view text, std::string_view fileLabel, std::string& error);
    static std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error);

    // {"objects": [...]} of a scene file: its roots, references resolved within the file.
    static std::vector<std::unique_ptr<SceneObject>> BuildScene(const Json& document, std::string_view fileLabel,
                                                                std::string& error);
    // A template file holds one object.
    static std::unique_ptr<SceneObject> BuildTemplate(const Json& document, std::string_view fileLabel,
                                                      std::string& error);
    // {"type": "JobsData", "fields": {...}} of a settings asset.
    static std::unique_ptr<Asset> BuildSettingsAsset(const Json& document, std::string_view fileLabel,
                                                     std::string& error);
    static bool IsSettingsAsset(const Json& document);
};
