#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Registry.h"

namespace engine {

// Every data asset of a content folder. State assets have a Default copy (design) and a Current copy
// (play); references between assets always lead to the Current copy.
class AssetDatabase : public ReferenceResolver {
public:
    // Loads content/assets/**/*.json. Returns false when any file is broken; Errors() names file and field.
    bool Load(const std::filesystem::path& contentRoot);
    // Adds the assets of one JSON document (tests, tools). `where` names it in errors.
    bool LoadDocument(const Json& doc, const std::string& where);
    const std::vector<std::string>& Errors() const { return errors; }

    template <class T>
    T* Get(const std::string& id) const {
        auto it = assets.find(id);
        return it == assets.end() ? nullptr : dynamic_cast<T*>(it->second.current.get());
    }
    template <class T>
    T* GetDefault(const std::string& id) const {
        auto it = assets.find(id);
        if (it == assets.end()) return nullptr;
        Asset* a = it->second.defaults ? it->second.defaults.get() : it->second.current.get();
        return dynamic_cast<T*>(a);
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (const auto& id : order)
            if (T* t = dynamic_cast<T*>(assets.at(id).current.get())) out.push_back(t);
        return out;
    }
    bool IsState(const std::string& id) const;
    // Puts a state asset's Current copy back to its design values.
    bool ResetToDefault(const std::string& id);

    Object* Resolve(std::string_view id, const std::type_info& wanted) override;

    // The process's database, used by scene loading and game code.
    static AssetDatabase* Main();
    static void SetMain(AssetDatabase* db);

private:
    bool AddDocuments(const std::vector<std::pair<Json, std::string>>& docs);
    struct Entry {
        std::unique_ptr<Asset> current;
        std::unique_ptr<Asset> defaults;
        const AssetRegistry::Entry* type = nullptr;
        Json fields;
        std::string where;
    };
    std::map<std::string, Entry, std::less<>> assets;
    std::vector<std::string> order;
    std::vector<std::string> errors;
};

}  // namespace engine
