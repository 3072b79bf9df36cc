/*
 * Hands out reusable copies of prefab templates and takes them back. A prefab name resolves to an
 * index into the entry list; Spawn pops a waiting copy of that entry and resets it from the
 * template, or clones a new one. Returned copies rest in a cooling list until the end of the frame
 * and then become free. Delayed returns sit in a heap ordered by due time that OnUpdate drains.
 * The marker on each copy ties this together: it names the entry, says whether the copy is inside,
 * and counts its uses.
 */
#include "game/play/Pool.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/physics/Rigidbody.h"

Pool& Pool::Current() { return Of(engine::Runtime::Get()); }

Pool& Pool::Of(engine::Runtime& runtime) {
    if (Pool* pool = runtime.GetSystem<Pool>()) return *pool;
    Pool* pool = runtime.AddSystem(std::make_unique<Pool>());
    // Building the container, templates and copies goes through this pointer, so it is set before
    // the pool is handed out.
    pool->runtime = &runtime;
    return *pool;
}

// Ids are indexes into `entries`, which only grows, so a stored id stays valid. The first name
// gets 0, the next 1; an empty name gives -1, which the range checks elsewhere turn into null or
// no work.
Pool::Id Pool::Resolve(std::string_view prefabId) {
    if (prefabId.empty()) return none;
    if (const auto it = ids.find(prefabId); it != ids.end()) return it->second;
    const Id id = static_cast<Id>(entries.size());
    entries.emplace_back().prefabId = std::string(prefabId);
    ids.emplace(std::string(prefabId), id);
    return id;
}

engine::Transform* Pool::Container() {
    if (engine::GameObject* c = container.Get()) return c->transform();
    engine::GameObject* c = runtime->CreateGameObject("Pool");
    c->hideInHierarchy = true;
    c->SetActive(false);  // templates under it never wake
    container = c;
    return c->transform();
}

engine::Transform* Pool::Holder(Entry& entry) {
    if (engine::GameObject* h = entry.holder.Get()) return h->transform();
    engine::GameObject* h = runtime->CreateGameObject(entry.prefabId, Container());
    h->hideInHierarchy = true;
    entry.holder = h;
    return h->transform();
}

engine::GameObject* Pool::Template(Id id) {
    if (id < 0 || static_cast<size_t>(id) >= entries.size()) return nullptr;
    Entry& entry = entries[static_cast<size_t>(id)];
    if (engine::GameObject* t = entry.prototype.Get()) return t;
    if (entry.missing) return nullptr;
    // Makes the pool's own world current while the prefab is built, as the pool may be used while
    // another one is current.
    engine::Runtime::CurrentScope scope(*runtime);
    engine::GameObject* t = engine::Instantiate(entry.prefabId, Holder(entry));
    if (!t) {
        // Remembered so that later requests give up at once without another load attempt or log
        // line.
        entry.missing = true;
        engine::Log::Error("Pool: no prefab \"" + entry.prefabId + "\"; nothing is spawned for it");
        return nullptr;
    }
    entry.prototype = t;
    return t;
}

engine::GameObject* Pool::BuildCopy(Entry& entry, Id id) {
    engine::GameObject* prototype = Template(id);
    if (!prototype) return nullptr;
    engine::Runtime::CurrentScope scope(*runtime);
    // Built asleep under the container, so its first activation already finds the marker.
    engine::GameObject* copy = engine::Instantiate(prototype, Holder(entry));
    if (!copy) return nullptr;
    // Added after the cloned components, so their indexes still match the template's, which Reuse
    // depends on.
    auto* marker = copy->AddComponent<PooledObject>();
    marker->poolId = id;
    marker->inPool = true;
    ++entry.created;
    return copy;
}

void Pool::Reuse(engine::GameObject& copy, Entry& entry) {
    const engine::GameObject* prototype = entry.prototype.Get();
    if (!prototype) return;
    copy.transform()->SetLocalScale(prototype->transform()->localScale());
    const auto& mine = copy.Components();
    const auto& theirs = prototype->Components();
    // The template is scanned once per entry; later reuses visit just the stored indexes. If only
    // its third component is a PoolReset, `resets` holds 2.
    if (!entry.resetsFound) {
        entry.resetsFound = true;
        for (size_t i = 0; i < theirs.size(); ++i)
            if (dynamic_cast<const PoolReset*>(theirs[i].get())) entry.resets.push_back(i);
    }
    // A copy keeps its template's component order; the marker comes last.
    for (const size_t i : entry.resets) {
        if (i >= mine.size()) break;
        if (auto* reset = dynamic_cast<PoolReset*>(mine[i].get())) reset->ResetFromTemplate(*theirs[i]);
    }
    // Speed left from the previous use would otherwise add to the next launch.
    if (auto* body = copy.GetComponent<engine::Rigidbody>()) {
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
    }
}

engine::GameObject* Pool::Spawn(Id id, const engine::Vector3& position, const engine::Quaternion& rotation,
                                engine::Transform* parent) {
    if (id < 0 || static_cast<size_t>(id) >= entries.size()) return nullptr;
    Entry& entry = entries[static_cast<size_t>(id)];
    engine::GameObject* copy = nullptr;
    // Takes the most recently freed copy first. Handles whose object was destroyed, or lost its
    // marker, are dropped on the way, and the loop tries the next one.
    while (!copy && !entry.free.empty()) {
        copy = entry.free.back().Get();
        entry.free.pop_back();
        if (copy && (copy->IsDestroyPending() || !copy->GetComponent<PooledObject>())) copy = nullptr;
        if (copy) Reuse(*copy, entry);
    }
    if (!copy) copy = BuildCopy(entry, id);
    if (!copy) return nullptr;
    auto* marker = copy->GetComponent<PooledObject>();
    marker->inPool = false;
    // Counted before the copy wakes: PoolLifetime::OnEnable books a timed return with this number
    // during activation, and an older number would make that return do nothing.
    ++marker->life;
    // Placed while still asleep, so its colliders wake where it belongs.
    copy->transform()->SetPositionAndRotation(position, rotation);
    // This sets only the copy's own flag; the inactive container still keeps it asleep until the
    // reparenting below takes it out.
    if (!copy->activeSelf()) copy->SetActive(true);
    copy->transform()->SetParent(parent, true);
    return copy;
}

void Pool::Prewarm(Id id, int count) {
    if (id < 0 || static_cast<size_t>(id) >= entries.size()) return;
    Entry& entry = entries[static_cast<size_t>(id)];
    // A negative count is clamped to 0 first, because converted to size_t it would ask for an
    // enormous capacity.
    entry.free.reserve(entry.free.size() + static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = BuildCopy(entry, id);
        if (!copy) return;
        // New copies skip the cooling list, since no contact can name them yet, and can be spawned
        // at once.
        entry.free.emplace_back(copy);
    }
}

void Pool::Put(engine::GameObject& object, PooledObject& marker) {
    // Set before the reparenting puts the object to sleep, so a Return called from a callback
    // meanwhile stops at its inPool check.
    marker.inPool = true;
    Entry& entry = entries[static_cast<size_t>(marker.poolId)];
    object.transform()->SetParent(Holder(entry), true);  // asleep until its next spawn
    // Reusable from the next frame on: contacts of this frame may still name it.
    entry.cooling.emplace_back(&object);
}

void Pool::Return(engine::GameObject* object) {
    if (!object || object->IsDestroyPending()) return;
    auto* marker = object->GetComponent<PooledObject>();
    if (!marker) {
        engine::Destroy(object);
        return;
    }
    // A second return in the same use is ignored; otherwise the copy would be listed twice and
    // handed to two callers.
    if (marker->inPool) return;
    Of(object->runtime()).Put(*object, *marker);
}

void Pool::ReturnAfter(engine::GameObject* object, float seconds) {
    if (!object) return;
    auto* marker = object->GetComponent<PooledObject>();
    if (!marker) {
        engine::Destroy(object, seconds);
        return;
    }
    Pool& pool = Of(object->runtime());
    // The life number ties the return to the present use. Booked at life 3, then returned early
    // and spawned again as life 4, the copy no longer matches when the time comes and stays out.
    pool.timed.push_back(TimedReturn{engine::Handle<engine::GameObject>(object), marker->life,
                                     engine::Time::time() + seconds});
    std::push_heap(pool.timed.begin(), pool.timed.end(), DueLater);
}

int Pool::Created(Id id) const {
    return id >= 0 && static_cast<size_t>(id) < entries.size() ? entries[static_cast<size_t>(id)].created : 0;
}

// Counts cooling copies too, so a copy returned this frame is included although Spawn cannot take
// it yet.
int Pool::Waiting(Id id) const {
    if (id < 0 || static_cast<size_t>(id) >= entries.size()) return 0;
    const Entry& e = entries[static_cast<size_t>(id)];
    return static_cast<int>(e.free.size() + e.cooling.size());
}

// Only the returns that fell due are looked at; one whose copy came back or went out again meanwhile
// does nothing.
void Pool::OnUpdate(float) {
    const float now = engine::Time::time();
    while (!timed.empty() && timed.front().at <= now) {
        std::pop_heap(timed.begin(), timed.end(), DueLater);
        // The entry leaves the heap before Return runs, so callbacks set off by the return may
        // book new ones.
        const TimedReturn t = std::move(timed.back());
        timed.pop_back();
        engine::GameObject* object = t.object.Get();
        const auto* marker = object ? object->GetComponent<PooledObject>() : nullptr;
        if (marker && marker->life == t.life && !marker->inPool) Return(object);
    }
}

void Pool::OnEndOfFrame() {
    for (Entry& entry : entries) {
        for (auto& h : entry.cooling) entry.free.push_back(std::move(h));
        entry.cooling.clear();
    }
}

void PoolLifetime::OnEnable() { Pool::ReturnAfter(gameObject(), lifetime); }
