/*
 * Maps type names in content to records that can make, read, write and copy objects of that type.
 * Register fills a registry from a C++ type: reflected fields supply the record, and an asset type
 * with a Validate method also gets a validation hook. Lookups then go by name when content is
 * loaded and by dynamic type when an existing object is read or copied, so a type must be
 * registered before content that uses it is built.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Component.h"
#include "engine/serialization/Serialization.h"

namespace engine {

// The const T& means that a non-const Validate does not match, and Register then leaves the hook
// null.
template <class T>
concept SelfValidating = requires(const T& t, ValidationContext& ctx) { t.Validate(ctx); };

// Component types by name, with their reflected fields, for scenes and prefabs in content.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    struct Entry {
        RecordType<Component> record;
    };

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Register(const std::string& name) {
        // Assigns into the map node instead of replacing it, so registering a name again keeps
        // pointers from byType and Find valid.
        Entry& e = entries[name];
        e = Entry{MakeComponentRecord<T>(name)};
        byType[std::type_index(typeid(T))] = &e;  // map entries stay put
    }

    const Entry* Find(const std::string& name) const;
    const Entry* FindFor(const Component& c) const;  // by the component's dynamic type
    std::unique_ptr<Component> Make(const std::string& name) const;
    bool Has(const std::string& name) const { return entries.count(name) > 0; }

private:
    template <class T>
    static RecordType<Component> MakeComponentRecord(const std::string& name) {
        if constexpr (Reflected<T>) {
            return MakeRecordType<T, Component>(name);
        } else {
            // A component with no fields of its own.
            RecordType<Component> r;
            r.name = name;
            r.type = &typeid(T);
            // An abstract type, or one without a default constructor, keeps make empty; Make then
            // returns null for it.
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                r.make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            r.write = [](const Component&, Json& out) { out = Json::object(); };
            r.read = [](Component&, const Json&, ReadContext&) { return true; };
            r.copy = [](const Component&, Component&) {};
            r.forEachField = [](Component&, const RecordType<Component>::FieldCallback&) {};
            return r;
        }
    }

    std::map<std::string, Entry> entries;
    std::unordered_map<std::type_index, const Entry*> byType;  // looked up for every component built
};

// Data asset types by name.
class AssetRegistry {
public:
    static AssetRegistry& Instance();

    struct Entry {
        RecordType<Asset> record;
        std::function<void(const Asset&, ValidationContext&)> validate;
    };

    template <class T>
        requires std::is_base_of_v<Asset, T>
    void Register(const std::string& name) {
        Entry e{MakeRecordType<T, Asset>(name), nullptr};
        // validate stays null for a type without Validate, and AddDocuments checks for that before
        // calling. The cast holds because the entry's own make builds a T.
        if constexpr (SelfValidating<T>)
            e.validate = [](const Asset& a, ValidationContext& ctx) { static_cast<const T&>(a).Validate(ctx); };
        entries[name] = std::move(e);
        byType[std::type_index(typeid(T))] = name;
    }

    const Entry* Find(const std::string& name) const;
    const Entry* FindFor(const Asset& a) const;

private:
    std::map<std::string, Entry> entries;
    std::map<std::type_index, std::string> byType;
};

}  // namespace engine
