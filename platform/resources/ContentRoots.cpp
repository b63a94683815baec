/*
 * Keeps one list of content folders for the whole process and looks files up in it, a file in an
 * earlier folder hiding its namesake in a later one; Find takes the path as given, so names from
 * content are checked with IsSafeRelativePath beforehand.
 */
#include "platform/resources/ContentRoots.h"

namespace {
std::vector<std::filesystem::path>& Roots()
{
    static std::vector<std::filesystem::path> roots;
    return roots;
}
} // namespace

void ContentRoots::Set(std::vector<std::filesystem::path> roots) { Roots() = std::move(roots); }

const std::vector<std::filesystem::path>& ContentRoots::Get() { return Roots(); }

std::optional<std::filesystem::path> ContentRoots::Find(const std::filesystem::path& relative)
{
    // A file system error on one root counts as no file there, and the search goes on instead of
    // throwing.
    std::error_code ignored;
    for (const auto& root : Roots()) {
        std::filesystem::path candidate = root / relative;
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
    }
    return std::nullopt;
}

bool ContentRoots::IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    // "a/b" passes part by part; "a//b" and "a/" fail on an empty part.
    for (size_t start = 0;;) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}
