#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/JsonFiles.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Object trees of content/prefabs/, by id.
class PrefabLibrary {
public:
    bool Load(const std::filesystem::path& contentRoot);
    bool LoadDocument(Json doc, const std::string& where);  // by value: a loaded file moves its prefabs in
    const Json* Find(const std::string& id) const;
    const std::vector<std::string>& Errors() const { return errors; }

    static PrefabLibrary* Main();
    static void SetMain(PrefabLibrary* p);

    // The prefab built once, in a world of its own, for spawns to clone; null when it cannot be (it
    // refers to objects of the scene it joins), and spawns build it from its text.
    GameObject* TemplateOf(const std::string& id, AssetDatabase* assets) const;

    PrefabLibrary();
    ~PrefabLibrary();

private:
    std::map<std::string, Json> prefabs;
    std::vector<std::string> errors;
    // Each template in a world of its own, so its references can only resolve into itself.
    struct Template {
        std::unique_ptr<Runtime> world;
        GameObject* root = nullptr;  // null: not clonable
    };
    mutable const AssetDatabase* templateAssets = nullptr;
    mutable std::map<std::string, Template, std::less<>> templates;
};

// Builds objects from content nodes:
//   {"id", "name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//    "dontDestroyOnLoad", "components": [{"type", "id", "enabled", "fields"}], "children": [...]}
// or {"prefab": "<id>", ...overrides of the same keys; component fields merge by type}.
// Creation callbacks run only after every object exists and every field is read.
class SceneBuilder : public ReferenceResolver {
public:
    SceneBuilder(Runtime& runtime, AssetDatabase* assets, const PrefabLibrary* prefabs);

    // Returns the roots built; false from Ok() when something was wrong (Errors() say where).
    std::vector<GameObject*> Build(const Json& nodes, Transform* parent, const std::string& where);
    GameObject* BuildOne(const Json& node, Transform* parent, const std::string& where);
    // A prefab's root as an instance of it: the instance shares no id with its template.
    GameObject* BuildInstance(const Json& root, Transform* parent, const std::string& where);
    bool Ok() const { return errors.empty(); }
    void SetLogErrors(bool on) { logErrors = on; }
    const std::vector<std::string>& Errors() const { return errors; }

    // Checks a node list without building: component types, ids, field types, references.
    static std::vector<std::string> Validate(const Json& nodes, const std::string& where, AssetDatabase* assets,
                                             const PrefabLibrary* prefabs);

    Object* Resolve(std::string_view id, const std::type_info& wanted) override;

private:
    // Where a node or component sits in the text, kept as a chain of parts: the text of a place is
    // only put together for an error.
    struct Place {
        enum Kind { Root, Object, Child, Component, Typed, Prefab };
        size_t parent;
        Kind kind;
        size_t index;
        std::string_view name;  // the root's where, a component type or a prefab id; alive while building
    };
    struct PendingFields {
        Component* component;
        const Json* fields;  // into the caller's nodes or `expanded`, both alive until Build ends
        size_t where;
    };
    struct Node;
    size_t AddPlace(size_t parent, Place::Kind kind, size_t index, std::string_view name = {});
    std::string Where(size_t place) const;
    GameObject* Create(const Json& node, Transform* parent, size_t where, int depth);
    Node Expand(const Json& node, size_t where, int& depth);
    void MergeComponents(const Json& added, Node& into);
    void ReadPending();

    Runtime& rt;
    AssetDatabase* assets;
    const PrefabLibrary* prefabs;
    std::map<std::string, Object*, std::less<>> ids;
    std::vector<PendingFields> pending;
    std::vector<Place> places;
    std::deque<Json> expanded;  // components merged with an instance's overrides, kept in place while building
    const Json* instanceRoot = nullptr;  // its own id is left out
    bool checkOnly = false;               // fields are checked, not applied
    std::vector<std::string> errors;
    bool logErrors = true;
};

// Prefab instances and clones of live objects, with callbacks run at once.
GameObject* Instantiate(const std::string& prefabId, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const std::string& prefabId, Transform* parent = nullptr);
// Copies the object with its children and every registered component's fields; references into the
// copied tree lead to the copies, references outside keep their targets.
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// The build list of content/scenes/build.json and the scenes beside it.
class ContentSceneSource : public SceneSource {
public:
    ContentSceneSource(std::filesystem::path contentRoot, AssetDatabase* assets, const PrefabLibrary* prefabs);
    bool LoadBuildList();
    const std::vector<std::string>& Errors() const { return errors; }
    // Validates every scene of the build list.
    bool ValidateAll();

    int SceneCount() const override { return static_cast<int>(names.size()); }
    std::string SceneName(int index) const override;
    std::unique_ptr<PendingScene> Prepare(int index) override;

private:
    std::filesystem::path root;
    AssetDatabase* assets;
    const PrefabLibrary* prefabs;
    std::vector<std::string> names;
    std::vector<std::string> errors;
};

}  // namespace engine
