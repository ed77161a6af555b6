/*
 * Maps names to byte spans; the map holds views, not copies, and a name registered twice keeps the
 * later span.
 */
#include "platform/embedded_resources.h"

#include <map>
#include <string>

namespace {

// Filled only during static initialisation, read-only afterwards.
std::map<std::string, std::span<const std::byte>, std::less<>>& Registry() {
    // Built on first use, so static initialisers elsewhere can register in whatever order they
    // run.
    static std::map<std::string, std::span<const std::byte>, std::less<>> registry;
    return registry;
}

} // namespace

std::span<const std::byte> FindEmbeddedResource(std::string_view name) {
    const auto& registry = Registry();
    const auto it = registry.find(name);
    return it == registry.end() ? std::span<const std::byte>{} : it->second;
}

void RegisterEmbeddedResource(std::string_view name, std::span<const std::byte> bytes) {
    Registry()[std::string(name)] = bytes;
}
