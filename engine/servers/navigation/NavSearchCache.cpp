/*
 * Answers path queries from routes found earlier by following stored links from polygon to
 * polygon. Remember splits a route into links in a hash table kept per target, and Corridor walks
 * them from any polygon on such a route. A target is the area mask, end polygon and exact end
 * point together. Invalidate must run whenever the surface changes, since the links are bare
 * polygon references.
 */
#include "engine/servers/navigation/NavSearchCache.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kMaxTargets = 8;
// Must be a power of two, because Slot and the probing loops wrap with size - 1.
constexpr size_t kFirstSlots = 256;

// Multiplying spreads neighbouring references, and the upper half of the product picks the slot.
// With 256 slots, ref 1 lands in slot 185 and ref 2 in slot 114.
size_t Slot(dtPolyRef ref, size_t size) {
    return static_cast<size_t>((static_cast<uint64_t>(ref) * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}
}  // namespace

void NavSearchCache::Invalidate() {
    targets.clear();
    lastNearest.known = false;
}

bool NavSearchCache::Nearest(const float* point, int areaMask, const float* extents, dtPolyRef* ref,
                             float* nearest) const {
    const NearestPoly& n = lastNearest;
    // Compared bit for bit: a target that moved by the smallest step misses.
    if (!n.known || n.areaMask != areaMask || std::memcmp(n.point, point, sizeof(n.point)) != 0 ||
        std::memcmp(n.extents, extents, sizeof(n.extents)) != 0)
        return false;
    *ref = n.ref;
    std::memcpy(nearest, n.nearest, sizeof(n.nearest));
    return true;
}

void NavSearchCache::RememberNearest(const float* point, int areaMask, const float* extents, dtPolyRef ref,
                                     const float* nearest) {
    NearestPoly& n = lastNearest;
    n.known = true;
    n.areaMask = areaMask;
    std::memcpy(n.point, point, sizeof(n.point));
    std::memcpy(n.extents, extents, sizeof(n.extents));
    n.ref = ref;
    std::memcpy(n.nearest, nearest, sizeof(n.nearest));
}

NavSearchCache::Routes* NavSearchCache::Find(int areaMask, dtPolyRef endRef, const float* endPoint, bool create) {
    ++clock;
    for (Routes& r : targets) {
        if (r.areaMask == areaMask && r.endRef == endRef &&
            std::memcmp(r.endPoint, endPoint, sizeof(r.endPoint)) == 0) {
            r.lastUse = clock;
            return &r;
        }
    }
    if (!create) return nullptr;
    if (targets.size() < kMaxTargets) targets.emplace_back();
    // A freshly added entry has lastUse 0, below any clock value given out, so it is the one
    // chosen; with eight targets held, the least recently used is overwritten.
    Routes& r = *std::min_element(targets.begin(), targets.end(),
                                  [](const Routes& a, const Routes& b) { return a.lastUse < b.lastUse; });
    r.areaMask = areaMask;
    r.endRef = endRef;
    std::memcpy(r.endPoint, endPoint, sizeof(r.endPoint));
    r.lastUse = clock;
    r.used = 0;
    r.next.assign(kFirstSlots, {0, 0});
    return &r;
}

dtPolyRef NavSearchCache::Next(const Routes& r, dtPolyRef ref) {
    const size_t mask = r.next.size() - 1;
    // Ends because Insert leaves at least half the slots empty, so probing meets either the key or
    // a 0.
    for (size_t i = Slot(ref, r.next.size());; i = (i + 1) & mask) {
        if (r.next[i].first == ref) return r.next[i].second;
        if (r.next[i].first == 0) return 0;
    }
}

void NavSearchCache::Insert(Routes& r, dtPolyRef ref, dtPolyRef next) {
    // Keeps the table at most half full: of 256 slots 128 are filled, and the 129th key doubles it
    // to 512. Links are inserted anew since their slots depend on the size.
    if (static_cast<size_t>(r.used + 1) * 2 > r.next.size()) {
        std::vector<std::pair<dtPolyRef, dtPolyRef>> old(r.next.size() * 2, {0, 0});
        old.swap(r.next);
        r.used = 0;
        for (const auto& [k, v] : old) {
            if (k) Insert(r, k, v);
        }
    }
    const size_t mask = r.next.size() - 1;
    for (size_t i = Slot(ref, r.next.size());; i = (i + 1) & mask) {
        if (r.next[i].first == ref) return;  // the first route through a polygon keeps it
        if (r.next[i].first == 0) {
            r.next[i] = {ref, next};
            ++r.used;
            return;
        }
    }
}

bool NavSearchCache::Corridor(int areaMask, dtPolyRef startRef, dtPolyRef endRef, const float* endPoint,
                              dtPolyRef* path, int* count, int maxPath) {
    *count = 0;
    const Routes* r = Find(areaMask, endRef, endPoint, false);
    if (!r) return false;
    dtPolyRef at = startRef;
    // The bound also stops links that form a circle. On false, path may hold a partial walk and
    // count is 0.
    for (int n = 0; n < maxPath; ++n) {
        path[n] = at;
        if (at == endRef) {
            *count = n + 1;
            return true;
        }
        at = Next(*r, at);
        if (at == 0) return false;
    }
    return false;  // longer than a corridor may be, or routes that loop
}

void NavSearchCache::Remember(int areaMask, const float* endPoint, const dtPolyRef* path, int count) {
    // A single polygon has no link to store.
    if (count < 2) return;
    Routes& r = *Find(areaMask, path[count - 1], endPoint, true);
    for (int i = 0; i + 1 < count; ++i) Insert(r, path[i], path[i + 1]);
}

}  // namespace engine
