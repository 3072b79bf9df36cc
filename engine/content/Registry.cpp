/*
 * Holds the two process-wide registries and their lookups by name and by dynamic type; an unknown
 * name or type gives null.
 */
#include "engine/content/Registry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Created on first use, so registration may run from static initialisers in whatever order
    // they come.
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::FindFor(const Component& c) const {
    // Exact type match: a subclass that was not registered itself is not found through its base.
    auto it = byType.find(std::type_index(typeid(c)));
    return it == byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Make(const std::string& name) const {
    const Entry* e = Find(name);
    // A registered type without a factory, such as an abstract one, cannot be made.
    if (!e || !e->record.make) return nullptr;
    auto c = e->record.make();
    c->SetTypeName(name);
    return c;
}

AssetRegistry& AssetRegistry::Instance() {
    static AssetRegistry registry;
    return registry;
}

const AssetRegistry::Entry* AssetRegistry::Find(const std::string& name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

const AssetRegistry::Entry* AssetRegistry::FindFor(const Asset& a) const {
    auto it = byType.find(std::type_index(typeid(a)));
    return it == byType.end() ? nullptr : Find(it->second);
}

}  // namespace engine
