/*
 * Builds GameObjects from JSON nodes and copies existing ones. SceneBuilder works in two phases:
 * Create makes the object tree, with Expand laying a node over its prefab chain, and queues the
 * component fields; ReadPending then reads those fields, when the ids of the whole build are
 * known. PrefabLibrary keeps prefab JSON and caches a template per id, which Instantiate clones;
 * without a template the JSON is built directly. Scenes go through the builder when their pending
 * scene is activated. Instantiate and scene activation call EndBuild on the roots last, once
 * fields, references and positions are set.
 */
#include "engine/content/SceneBuilder.h"

#include <algorithm>
#include <optional>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Not owned; the library's destructor clears it when it is the one set here, so Main() does not
// return a library that is gone.
PrefabLibrary* mainPrefabs = nullptr;
// Ends prefabs that contain themselves. The count grows along one branch of the tree and is tested
// with > before each step, so 17 steps pass (counts 0 to 16) and the next is an error.
constexpr int kMaxPrefabDepth = 16;

// Takes {"x":1,"y":2,"z":3} or [1,2,3]; on false, out is left as it was.
bool ReadVector(const Json& j, Vector3& out) {
    if (j.is_object() && j.contains("x") && j.contains("y") && j.contains("z") && j["x"].is_number() &&
        j["y"].is_number() && j["z"].is_number()) {
        out = {j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>()};
        return true;
    }
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    return false;
}

// A member of an object node, or null when absent (or when the node is no object).
const Json* Member(const Json& node, std::string_view name) {
    if (!node.is_object()) return nullptr;
    const auto it = node.find(name);
    return it == node.end() ? nullptr : &*it;
}

// The component type named by a component node; empty when it names none.
std::string_view ComponentType(const Json& component) {
    const Json* type = Member(component, "type");
    return type && type->is_string() ? std::string_view(type->get_ref<const std::string&>()) : std::string_view();
}

int ReadLayer(const Json& j) {
    if (j.is_number_integer()) {
        const int l = j.get<int>();
        // Layers run from 0 to 31; a number outside that, like 32, becomes -1, which Create
        // reports as unknown.
        return l >= 0 && l < 32 ? l : -1;
    }
    if (j.is_string()) return LayerMask::NameToLayer(j.get<std::string>());
    return -1;
}

// Originals and their copies, sorted by original once the copy is built.
using Remap = std::vector<std::pair<const Object*, Object*>>;

// Redirects references held in a copied component from originals to their copies, going down
// through records, lists and arrays. The remap must be sorted by original, since the lookup is a
// binary search.
void RemapReferences(const FieldRef& f, const Remap& remap) {
    switch (f.Kind()) {
        case FieldKind::Reference:
            if (Object* t = f.Target()) {
                const auto it = std::lower_bound(remap.begin(), remap.end(), t,
                                                 [](const auto& e, const Object* o) { return e.first < o; });
                // A target outside the copied tree is not in the list, so the copy keeps pointing
                // at the same object as the original.
                if (it != remap.end() && it->first == t) f.SetTarget(it->second);
            }
            break;
        case FieldKind::Record: f.ForEachField([&](std::string_view, FieldRef sub) { RemapReferences(sub, remap); }); break;
        case FieldKind::List:
        case FieldKind::Array:
            for (size_t i = 0; i < f.Size(); ++i) RemapReferences(f.Element(i), remap);
            break;
        default: break;
    }
}

}  // namespace

// ---- prefabs

PrefabLibrary::PrefabLibrary() = default;

PrefabLibrary::~PrefabLibrary() {
    if (mainPrefabs == this) mainPrefabs = nullptr;
}

GameObject* PrefabLibrary::TemplateOf(const std::string& id, AssetDatabase* assets) const {
    // Templates hold references into one asset database: another one starts them afresh.
    if (templateAssets != assets) {
        templates.clear();
        templateAssets = assets;
    }
    if (auto it = templates.find(id); it != templates.end()) return it->second.root;
    const Json* root = Find(id);
    if (!root) return nullptr;
    // Entered before the build: if that fails, root stays null and the lookup above returns null
    // from then on, until the templates are cleared, instead of building again.
    Template& t = templates[id];
    t.world = std::make_unique<Runtime>(Runtime::Detached{});
    Runtime::CurrentScope scope(*t.world);
    SceneBuilder b(*t.world, assets, this);
    b.SetLogErrors(false);  // a prefab that needs the scene it joins is built from its text instead
    // No EndBuild follows: the template stays in its build state and is there to be cloned, while
    // Clone ends the build of the copy.
    GameObject* built = b.BuildInstance(*root, nullptr, "prefab " + id);
    if (built && b.Ok())
        t.root = built;
    else
        t.world.reset();
    return t.root;
}

PrefabLibrary* PrefabLibrary::Main() { return mainPrefabs; }
void PrefabLibrary::SetMain(PrefabLibrary* p) { mainPrefabs = p; }

bool PrefabLibrary::Load(const std::filesystem::path& contentRoot) {
    bool ok = true;
    for (const auto& f : JsonFilesUnder(contentRoot / "prefabs")) {
        Json doc;
        std::string err;
        if (!ReadJsonFile(f, doc, err)) {
            errors.push_back(err);
            ok = false;
            continue;
        }
        // LoadDocument comes first in the && so that it runs even after an earlier file failed.
        ok = LoadDocument(std::move(doc), f.string()) && ok;
    }
    return ok;
}

// Taken by value so the roots can be moved out of it below. A root is checked here for being an
// object and no further; faults inside it show when it is built.
bool PrefabLibrary::LoadDocument(Json doc, const std::string& where) {
    if (!doc.is_object() || !doc.contains("prefabs") || !doc["prefabs"].is_array()) {
        errors.push_back(where + ": expected an object with a \"prefabs\" array");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < doc["prefabs"].size(); ++i) {
        Json& p = doc["prefabs"][i];
        const std::string at = where + ": prefabs[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || !p.contains("root") || !p["root"].is_object()) {
            errors.push_back(at + ": needs a string \"id\" and an object \"root\"");
            ok = false;
            continue;
        }
        const std::string id = p["id"].get<std::string>();
        if (prefabs.count(id)) {
            errors.push_back(at + ": duplicate prefab id \"" + id + "\"");
            ok = false;
            continue;
        }
        prefabs[id] = std::move(p["root"]);
    }
    return ok;
}

const Json* PrefabLibrary::Find(const std::string& id) const {
    auto it = prefabs.find(id);
    return it == prefabs.end() ? nullptr : &it->second;
}

// ---- builder

SceneBuilder::SceneBuilder(Runtime& runtime, AssetDatabase* a, const PrefabLibrary* p)
    : rt(runtime), assets(a), prefabs(p) {}

// A node as its prefab chain makes it, read in place: the instance's members over its prefab's, over
// that one's prefab's...; components merged by type and children appended. Only merged components
// are copied, so a big prefab costs no copy of its tree.
struct SceneBuilder::Node {
    // A list as written (`array`, or `other` when it is no array), or as merged along the chain.
    struct List {
        // Tells an absent list from an empty one.
        bool present = false;
        const Json* array = nullptr;
        const Json* other = nullptr;
        std::vector<const Json*> items;
        // Empty until MergeComponents sizes it; children lists leave it unused.
        std::vector<Json*> copies;  // per item: the builder's own merged copy, or null

        size_t size() const { return array ? array->size() : items.size(); }
        const Json& operator[](size_t i) const { return array ? (*array)[i] : *items[i]; }
        // From here on the list is edited item by item.
        void Unfold() {
            if (!array) return;
            for (const Json& item : *array) items.push_back(&item);
            array = nullptr;
        }
    };

    std::vector<const Json*> layers;  // the node first, then each prefab below it
    const Json* withoutId = nullptr;  // the root of a prefab built as its instance: its id is left out
    List components, children;

    const Json* Get(std::string_view name) const {
        // Nearest layer first: an instance with "name":"B" hides its prefab's "name":"A", and a
        // member the instance lacks is taken from the prefab.
        for (const Json* layer : layers) {
            if (layer == withoutId && name == "id") continue;
            if (const Json* m = Member(*layer, name)) return m;
        }
        return nullptr;
    }
};

// Records a position as a small link to its parent, so that text is made in Where only when an
// error needs it. The name is a view: its string must live until ReadPending clears the places.
size_t SceneBuilder::AddPlace(size_t parent, Place::Kind kind, size_t index, std::string_view name) {
    places.push_back({parent, kind, index, name});
    return places.size() - 1;
}

// Climbs to the Root place, then writes the chain from the top: Root "s.json", Object 2, Component
// 1, Typed "Light" gives "s.json: objects[2]: components[1] (Light)".
std::string SceneBuilder::Where(size_t place) const {
    std::vector<const Place*> chain;
    for (size_t at = place;; at = places[at].parent) {
        chain.push_back(&places[at]);
        if (places[at].kind == Place::Root) break;
    }
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Place& p = **it;
        switch (p.kind) {
            case Place::Root: out += p.name; break;
            case Place::Object: out += ": objects[" + std::to_string(p.index) + "]"; break;
            case Place::Child: out += ": children[" + std::to_string(p.index) + "]"; break;
            case Place::Component: out += ": components[" + std::to_string(p.index) + "]"; break;
            case Place::Typed: out += " (" + std::string(p.name) + ")"; break;
            case Place::Prefab: out += " (prefab " + std::string(p.name) + ")"; break;
        }
    }
    return out;
}

// Collects the node and its prefabs as layers, then merges the component and child lists from the
// deepest layer up. Other members are left in place for Node::Get. depth is raised by one per
// prefab step, and the caller passes the raised value on to the children.
SceneBuilder::Node SceneBuilder::Expand(const Json& raw, size_t where, int& depth) {
    Node n;
    n.withoutId = &raw == instanceRoot ? &raw : nullptr;
    // The chain down to a plain node; a prefab that cannot be found (or nests too deep) adds nothing.
    std::vector<size_t> at;  // per instance layer: where its own errors are reported
    for (const Json* cur = &raw;;) {
        const Json* prefab = Member(*cur, "prefab");
        if (!prefab) {
            n.layers.push_back(cur);
            break;
        }
        const size_t here = at.empty() ? where : at.back();
        if (depth > kMaxPrefabDepth) {
            errors.push_back(Where(here) + ": prefabs nest too deep");
            // cur has not been added as a layer here, nor for an unknown prefab below, so its own
            // members are left out along with the prefab's.
            break;
        }
        const std::string_view id =
            prefab->is_string() ? std::string_view(prefab->get_ref<const std::string&>()) : std::string_view();
        const Json* base = prefabs ? prefabs->Find(std::string(id)) : nullptr;
        if (!base) {
            errors.push_back(Where(here) + ": unknown prefab \"" + std::string(id) + "\"");
            break;
        }
        n.layers.push_back(cur);
        at.push_back(AddPlace(here, Place::Prefab, 0, id));
        cur = base;
        ++depth;
    }
    for (size_t k = n.layers.size(); k-- > 0;) {
        // at has one entry per layer that names a prefab, and the plain node at the bottom has
        // none. For an instance over one prefab, k = 1 is the prefab and k = 0 the instance.
        const bool instance = k < at.size();
        for (const bool isComponents : {false, true}) {
            const char* key = isComponents ? "components" : "children";
            const Json* m = Member(*n.layers[k], key);
            if (!m) continue;
            Node::List& list = isComponents ? n.components : n.children;
            // The bottom layer's list is used as written; an instance's array adds to it. A value
            // that is no array replaces the list so that Create can report it.
            if (!instance || !m->is_array()) {
                list = Node::List{};  // as written, in place of what lies below
                (m->is_array() ? list.array : list.other) = m;
                list.present = true;
                continue;
            }
            if (list.other) {
                errors.push_back(Where(at[k]) + ": " + key + ": expected an array");
                continue;
            }
            list.present = true;
            list.Unfold();
            if (isComponents) {
                MergeComponents(*m, n);
            } else {
                // With children [a] in the prefab and [b] in the instance the result is a, b.
                for (const Json& c : *m) list.items.push_back(&c);
            }
        }
    }
    return n;
}

// Lays an instance's components over the inherited ones. A component goes to the first entry of
// the same type; without one it is appended. Prefab [A, B] with instance [B, C] gives A, the
// merged B, and C. Because appended entries are searched too, a second C in the instance merges
// into the first.
void SceneBuilder::MergeComponents(const Json& added, Node& into) {
    Node::List& list = into.components;
    // Unfold fills items but not copies, so the two are brought to the same length first.
    list.copies.resize(list.items.size(), nullptr);
    for (const Json& c : added) {
        size_t i = 0;
        while (i < list.items.size() &&
               !(c.is_object() && list.items[i]->is_object() && ComponentType(*list.items[i]) == ComponentType(c)))
            ++i;
        if (i == list.items.size()) {
            list.items.push_back(&c);
            list.copies.push_back(nullptr);
            continue;
        }
        // Copied on the first change, since the item still points into JSON that the builder does
        // not own. Pointers into expanded are kept in the list and later in pending, so it must be
        // a container whose elements stay put as it grows.
        if (!list.copies[i]) list.items[i] = list.copies[i] = &expanded.emplace_back(*list.items[i]);
        Json& existing = *list.copies[i];
        if (c.contains("fields")) {
            if (!existing.contains("fields")) existing["fields"] = Json::object();
            // Merge patch: fields {"a":1,"b":2} with {"b":null,"c":3} become {"a":1,"c":3}. A null
            // removes the inherited field, and arrays are replaced whole.
            existing["fields"].merge_patch(c["fields"]);
        }
        if (c.contains("enabled")) existing["enabled"] = c["enabled"];
        if (c.contains("id")) existing["id"] = c["id"];
    }
}

// Makes one object with its components and children, depth first. Faults are collected in errors
// and the build goes on without the bad part; null comes back only when the node is no JSON
// object.
GameObject* SceneBuilder::Create(const Json& raw, Transform* parent, size_t where, int depth) {
    if (!raw.is_object()) {
        errors.push_back(Where(where) + ": an object node must be a JSON object");
        return nullptr;
    }
    const Node node = Expand(raw, where, depth);
    // Optional members: absent keeps the default, the wrong JSON type is an error naming the field.
    const auto text = [&](std::string_view name, std::string fallback) {
        const Json* m = node.Get(name);
        if (!m) return fallback;
        if (m->is_string()) return m->get<std::string>();
        errors.push_back(Where(where) + ": " + std::string(name) + ": expected a string, got " + m->type_name());
        return fallback;
    };
    // Empty both for an absent member and for one of the wrong type, so the caller's default
    // applies in either case.
    const auto flag = [&](std::string_view name) -> std::optional<bool> {
        const Json* m = node.Get(name);
        if (!m) return std::nullopt;
        if (m->is_boolean()) return m->get<bool>();
        errors.push_back(Where(where) + ": " + std::string(name) + ": expected true or false, got " + m->type_name());
        return std::nullopt;
    };
    const auto list = [&](const Node::List& l, std::string_view name) -> const Node::List* {
        if (!l.present) return nullptr;
        if (!l.other) return &l;
        errors.push_back(Where(where) + ": " + std::string(name) + ": expected an array, got " + l.other->type_name());
        return nullptr;
    };
    GameObject* go = rt.CreateGameObjectForBuild(text("name", "GameObject"), parent);
    // Objects and components share one id table; the first holder keeps an id, and a later one is
    // built without it.
    if (const Json* idMember = node.Get("id")) {
        const std::string id = idMember->is_string() ? idMember->get<std::string>() : std::string();
        if (id.empty() || ids.count(id))
            errors.push_back(Where(where) + ": id: missing or duplicate object id \"" + id + "\"");
        else {
            ids[id] = go;
            go->SetContentId(id);
        }
    }
    if (node.Get("tag")) go->SetTag(text("tag", "Untagged"));
    if (const Json* layer = node.Get("layer")) {
        const int l = ReadLayer(*layer);
        if (l < 0)
            errors.push_back(Where(where) + ": layer: unknown layer " + layer->dump());
        else
            go->SetLayer(l);
    }
    Vector3 v;
    if (const Json* position = node.Get("position")) {
        if (ReadVector(*position, v))
            go->transform()->SetLocalPosition(v);
        else
            errors.push_back(Where(where) + ": position: expected {x,y,z}");
    }
    if (const Json* rotation = node.Get("rotation")) {
        if (ReadVector(*rotation, v))
            go->transform()->SetLocalRotation(Math::Euler(v));
        else
            errors.push_back(Where(where) + ": rotation: expected Euler degrees {x,y,z}");
    }
    if (const Json* scale = node.Get("scale")) {
        if (ReadVector(*scale, v))
            go->transform()->SetLocalScale(v);
        else
            errors.push_back(Where(where) + ": scale: expected {x,y,z}");
    }
    // Counts on a root only; for a child the flag is type-checked and then ignored.
    if (flag("dontDestroyOnLoad").value_or(false) && !parent) go->dontDestroyOnLoad = true;
    if (flag("hidden").value_or(false)) go->hideInHierarchy = true;

    if (const Node::List* comps = list(node.components, "components")) {
        for (size_t i = 0; i < comps->size(); ++i) {
            const Json& c = (*comps)[i];
            const size_t at = AddPlace(where, Place::Component, i);
            if (!c.is_object()) {
                errors.push_back(Where(at) + ": expected a component object, got " + std::string(c.type_name()));
                continue;
            }
            if (c.contains("type") && !c["type"].is_string()) {
                errors.push_back(Where(at) + ": type: expected a string, got " + std::string(c["type"].type_name()));
                continue;
            }
            const std::string_view typeName = ComponentType(c);
            const std::string type(typeName);
            std::unique_ptr<Component> made = ComponentRegistry::Instance().Make(type);
            if (!made) {
                errors.push_back(Where(at) + ": unknown component type \"" + type + "\"");
                continue;
            }
            // Attached before the rest is checked, so a bad id or enabled value is reported but
            // the component stays.
            Component* comp = go->Attach(std::move(made));
            if (c.contains("id") && !c["id"].is_string())
                errors.push_back(Where(at) + ": id: expected a string, got " + std::string(c["id"].type_name()));
            if (c.contains("enabled") && !c["enabled"].is_boolean())
                errors.push_back(Where(at) + ": enabled: expected true or false, got " + std::string(c["enabled"].type_name()));
            if (c.contains("id") && c["id"].is_string()) {
                const std::string id = c["id"].get<std::string>();
                if (ids.count(id))
                    errors.push_back(Where(at) + ": id: duplicate id \"" + id + "\"");
                else {
                    ids[id] = comp;
                    comp->SetContentId(id);
                }
            }
            if (c.contains("enabled") && c["enabled"].is_boolean())
                if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(c["enabled"].get<bool>());
            // Fields wait for ReadPending. The pointer leads into the caller's JSON, a prefab's or
            // a merged copy in expanded, so these must not change or go away before then.
            pending.push_back({comp, c.contains("fields") ? &c["fields"] : nullptr, AddPlace(at, Place::Typed, 0, typeName)});
        }
    }
    if (const Node::List* kids = list(node.children, "children")) {
        // depth now includes this node's prefab steps; being passed by value, it does not carry
        // over from one child to the next.
        for (size_t i = 0; i < kids->size(); ++i)
            Create((*kids)[i], go->transform(), AddPlace(where, Place::Child, i), depth);
    }
    if (const auto active = flag("active")) go->SetActive(*active);
    return go;
}

// Finds what a reference id in content means: ids of this build first, then assets, then objects
// already in the world. "lamp/Light" is split into object "lamp" and component type "Light"; a
// plain "lamp" leaves the choice to the wanted type.
Object* SceneBuilder::Resolve(std::string_view id, const std::type_info& wanted) {
    std::string_view objectId = id;
    std::string_view typeName;
    if (const size_t slash = id.find('/'); slash != std::string_view::npos) {
        objectId = id.substr(0, slash);
        typeName = id.substr(slash + 1);
    }
    auto it = ids.find(objectId);
    Object* found = it != ids.end() ? it->second : nullptr;
    // Assets are asked with the whole id, slash included.
    if (!found && assets)
        if (Object* asset = assets->Resolve(id, wanted)) return asset;
    if (!found) {
        // Objects already in the world, e.g. the scene a prefab instance joins.
        for (const auto& o : rt.Objects())
            if (o->ContentId() == objectId && !o->IsDestroyPending()) {
                found = o.get();
                break;
            }
    }
    if (!found) return nullptr;
    auto* go = dynamic_cast<GameObject*>(found);
    // A hit that is no GameObject, such as a component with its own id, is returned as it is.
    if (!go || wanted == typeid(GameObject)) return found;
    if (wanted == typeid(Transform)) return go->transform();
    for (const auto& c : go->Components()) {
        // typeid compares exact types, so a reference to a base class needs the type name after
        // the slash, or the component's own id.
        if (!typeName.empty() ? c->TypeName() == typeName : typeid(*c) == wanted) return c.get();
    }
    return found;  // the reader reports the wrong type
}

// The roots come back still in their build state: the caller ends it with EndBuild, or discards
// the world as Validate does. A node that is no object is reported and missing from the result, so
// indices may differ from those of nodes.
std::vector<GameObject*> SceneBuilder::Build(const Json& nodes, Transform* parent, const std::string& where) {
    std::vector<GameObject*> roots;
    if (!nodes.is_array()) {
        errors.push_back(where + ": expected an array of objects");
        return roots;
    }
    const size_t root = AddPlace(0, Place::Root, 0, where);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (GameObject* g = Create(nodes[i], parent, AddPlace(root, Place::Object, i), 0)) roots.push_back(g);
    ReadPending();
    return roots;
}

// Fields are read once every object of the build exists, so references can reach any of them.
void SceneBuilder::ReadPending() {
    // Lets a component written without fields go through the same read as the others.
    static const Json noFields = Json::object();
    for (auto& p : pending) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Instance().FindFor(*p.component);
        if (!entry) continue;
        ReadContext ctx(this);
        ctx.checkOnly = checkOnly;
        if (!entry->record.read(*p.component, p.fields ? *p.fields : noFields, ctx))
            errors.push_back(Where(p.where) + ": " + ctx.Error());
    }
    // The error texts are finished by now. pending and places can both refer to strings and values
    // inside expanded, so the three are dropped together.
    pending.clear();
    expanded.clear();
    places.clear();
    if (logErrors)
        for (const auto& e : errors) Log::Error("Content: " + e);
}

GameObject* SceneBuilder::BuildOne(const Json& node, Transform* parent, const std::string& where) {
    GameObject* go = Create(node, parent, AddPlace(AddPlace(0, Place::Root, 0, where), Place::Object, 0), 0);
    ReadPending();
    return go;
}

GameObject* SceneBuilder::BuildInstance(const Json& root, Transform* parent, const std::string& where) {
    // Marks the root by address, so Expand leaves out the id of this one node; children keep
    // theirs.
    instanceRoot = &root;
    GameObject* go = BuildOne(root, parent, where);
    instanceRoot = nullptr;
    return go;
}

std::vector<std::string> SceneBuilder::Validate(const Json& nodes, const std::string& where, AssetDatabase* assets,
                                                const PrefabLibrary* prefabs) {
    // Built in a scratch world and never activated: constructors and field reads only.
    Runtime scratch;
    SceneBuilder b(scratch, assets, prefabs);
    b.checkOnly = true;  // the fields' values are never used
    b.Build(nodes, nullptr, where);
    return b.errors;
}

// ---- instantiation

namespace {

void ActivateRoots(const std::vector<GameObject*>& roots) {
    for (GameObject* g : roots) g->EndBuild();
}

// Live copies are named "<name>(Clone)"; prefab instances keep their template's names and content ids.
struct CloneOptions {
    bool fromTemplate = false;
};

// Copies one object and, by recursion, its children. Originals and their copies go into remap and
// the copied components into made, which Clone needs afterwards: until then the copied fields
// still refer to the originals.
GameObject* CloneTree(Runtime& rt, GameObject* src, Transform* parent, bool root, const CloneOptions& options,
                      Remap& remap, std::vector<Component*>& made) {
    GameObject* go =
        rt.CreateGameObjectForBuild(root && !options.fromTemplate ? src->name() + "(Clone)" : src->name(), parent);
    if (options.fromTemplate) {
        go->SetContentId(src->ContentId());
        go->hideInHierarchy = src->hideInHierarchy;
        if (root && !parent) go->dontDestroyOnLoad = src->dontDestroyOnLoad;
    }
    go->SetTag(src->tag());
    go->SetLayer(src->layer());
    const Transform* st = src->transform();
    go->transform()->SetLocalPosition(st->localPosition());
    go->transform()->SetLocalRotation(st->localRotation());
    go->transform()->SetLocalScale(st->localScale());
    remap.emplace_back(src, go);
    remap.emplace_back(src->transform(), go->transform());
    for (const auto& c : src->Components()) {
        // The new object already has a Transform, whose values were set above.
        if (dynamic_cast<Transform*>(c.get())) continue;
        const ComponentRegistry::Entry* entry = ComponentRegistry::Instance().FindFor(*c);
        if (!entry || !entry->record.make) {
            Log::Error("Instantiate: component " + c->TypeName() + " on '" + src->name() +
                       "' is not registered and was not copied");
            continue;
        }
        auto copy = entry->record.make();
        copy->SetTypeName(entry->record.name);
        entry->record.copy(*c, *copy);
        // enabled is carried over here by itself, apart from the record's copy. FindFor matched
        // the exact type, so the copy is a Behaviour whenever the original is.
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) static_cast<Behaviour*>(copy.get())->SetEnabled(b->enabled());
        Component* raw = go->Attach(std::move(copy));
        if (options.fromTemplate) raw->SetContentId(c->ContentId());
        remap.emplace_back(c.get(), raw);
        made.push_back(raw);
    }
    for (Transform* child : st->Children())
        CloneTree(rt, child->gameObject(), go->transform(), false, options, remap, made);
    if (!src->activeSelf()) go->SetActive(false);
    return go;
}

// Copies the tree first and then fixes references, since a component may point at an object that
// is copied later. position and rotation may be null, which keeps the original's local values
// under the new parent.
GameObject* Clone(GameObject* original, Transform* parent, const Vector3* position, const Quaternion* rotation,
                  const CloneOptions& options = {}) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    Runtime& rt = Runtime::Get();
    Remap remap;
    std::vector<Component*> made;
    GameObject* go = CloneTree(rt, original, parent, true, options, remap, made);
    std::sort(remap.begin(), remap.end());
    for (Component* c : made) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Instance().FindFor(*c);
        // The entry is not null: CloneTree adds a component to made only after finding its type
        // registered.
        entry->record.forEachField(*c, [&](std::string_view, FieldRef f) { RemapReferences(f, remap); });
    }
    // Set after parenting and before EndBuild, so the object is in place when its build ends.
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
    go->EndBuild();
    return go;
}

// Spawns clone the prefab's parsed template; only a prefab that cannot have one is built from its text.
GameObject* BuildPrefab(const std::string& prefabId, Transform* parent, const Vector3* position,
                        const Quaternion* rotation) {
    Runtime& rt = Runtime::Get();
    const PrefabLibrary* lib = PrefabLibrary::Main();
    const Json* root = lib ? lib->Find(prefabId) : nullptr;
    if (!root) {
        Log::Error("Instantiate: unknown prefab \"" + prefabId + "\"");
        return nullptr;
    }
    if (GameObject* model = lib->TemplateOf(prefabId, AssetDatabase::Main()))
        return Clone(model, parent, position, rotation, CloneOptions{true});
    SceneBuilder b(rt, AssetDatabase::Main(), lib);
    // Errors in fields do not stop the spawn; only a missing object does.
    GameObject* go = b.BuildInstance(*root, parent, "prefab " + prefabId);
    if (!go) return nullptr;
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
    ActivateRoots({go});
    return go;
}

}  // namespace

GameObject* Instantiate(const std::string& prefabId, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return BuildPrefab(prefabId, parent, &position, &rotation);
}
GameObject* Instantiate(const std::string& prefabId, Transform* parent) {
    return BuildPrefab(prefabId, parent, nullptr, nullptr);
}
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}
GameObject* Instantiate(GameObject* original, Transform* parent) { return Clone(original, parent, nullptr, nullptr); }

// ---- scenes

namespace {
// Reads a scene file in one step and builds it in another. The first Advance reads the file and
// returns 0.5, the next returns 1; Activate builds the objects in one go and reads the file itself
// if Advance was not called. The asset database and prefab library are not owned and must outlive
// it.
class ContentPendingScene : public PendingScene {
public:
    ContentPendingScene(std::filesystem::path p, AssetDatabase* a, const PrefabLibrary* pf)
        : path(std::move(p)), assets(a), prefabs(pf) {}
    float Advance() override {
        if (stage == 0) {
            std::string err;
            if (!ReadJsonFile(path, doc, err)) {
                Log::Error("Content: " + err);
                // An unreadable file is logged and then counts as a scene without objects.
                doc = Json::object();
            }
            stage = 1;
            return 0.5f;
        }
        return 1.0f;
    }
    void Activate(Runtime& rt) override {
        if (stage == 0) Advance();
        SceneBuilder b(rt, assets, prefabs);
        static const Json none = Json::array();
        auto roots = b.Build(doc.contains("objects") ? doc["objects"] : none, nullptr, path.string());
        ActivateRoots(roots);
    }

private:
    std::filesystem::path path;
    AssetDatabase* assets;
    const PrefabLibrary* prefabs;
    Json doc;
    int stage = 0;
};
}  // namespace

ContentSceneSource::ContentSceneSource(std::filesystem::path contentRoot, AssetDatabase* a, const PrefabLibrary* p)
    : root(std::move(contentRoot)), assets(a), prefabs(p) {}

// Fills names, where a name's position is its scene index. Entries that are no strings take up no
// index: ["a",5,"b"] gives a = 0, b = 1.
bool ContentSceneSource::LoadBuildList() {
    Json doc;
    std::string err;
    if (!ReadJsonFile(root / "scenes" / "build.json", doc, err)) {
        errors.push_back(err);
        return false;
    }
    if (!doc.contains("scenes") || !doc["scenes"].is_array()) {
        errors.push_back((root / "scenes" / "build.json").string() + ": scenes: expected an array of scene names");
        return false;
    }
    for (const Json& n : doc["scenes"])
        if (n.is_string()) names.push_back(n.get<std::string>());
    return true;
}

// Builds each listed scene in a scratch world and goes on after a failure, so one run gathers the
// errors of the whole list.
bool ContentSceneSource::ValidateAll() {
    bool ok = true;
    for (const auto& n : names) {
        const auto path = root / "scenes" / (n + ".json");
        Json doc;
        std::string err;
        if (!ReadJsonFile(path, doc, err)) {
            errors.push_back(err);
            ok = false;
            continue;
        }
        static const Json none = Json::array();
        auto errs = SceneBuilder::Validate(doc.contains("objects") ? doc["objects"] : none, path.string(),
                                           assets, prefabs);
        for (auto& e : errs) errors.push_back(e);
        ok = ok && errs.empty();
    }
    return ok;
}

std::string ContentSceneSource::SceneName(int index) const {
    return index >= 0 && index < SceneCount() ? names[static_cast<size_t>(index)] : std::string();
}

// Reads nothing yet: the file is opened on the first Advance. An index outside the list gives
// null.
std::unique_ptr<PendingScene> ContentSceneSource::Prepare(int index) {
    if (index < 0 || index >= SceneCount()) return nullptr;
    return std::make_unique<ContentPendingScene>(root / "scenes" / (names[static_cast<size_t>(index)] + ".json"), assets,
                                                 prefabs);
}

}  // namespace engine
