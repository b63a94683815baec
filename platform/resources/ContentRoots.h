#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// The folders content is read from, searched in order: generated content in the build tree
// first, then the committed content folder.
class ContentRoots {
public:
    static void Set(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Get();
    // The first existing file "<root>/<relative>" over the roots.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& relative);
    // Names of resources and scenes come from content, the store and the network: only relative
    // paths without "." or ".." parts, empty parts or backslashes may reach the file system.
    static bool IsSafeRelativePath(std::string_view path);
};
