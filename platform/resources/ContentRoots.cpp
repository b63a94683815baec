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
    std::error_code ignored;
    for (const auto& root : Roots()) {
        std::filesystem::path candidate = root / relative;
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
    }
    return std::nullopt;
}
