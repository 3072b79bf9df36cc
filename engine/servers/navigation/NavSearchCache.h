#pragma once
#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

namespace engine {

// Routes found toward one target, shared by the queries that follow: agents chasing one point start
// mostly on or beside a route an earlier search found, and from any polygon of a found route the rest
// of it is the way on. Each polygon a route passed points to the next one toward the target; a query
// that starts on such a polygon walks the pointers instead of searching. Kept until the surface changes.
class NavSearchCache {
public:
    // The surface changed: every route is dropped.
    void Invalidate();

    // The corridor from startRef to endRef (start first) along routes found before; false when no
    // route toward this target passed startRef, or the walk would pass maxPath polygons.
    bool Corridor(int areaMask, dtPolyRef startRef, dtPolyRef endRef, const float* endPoint, dtPolyRef* path,
                  int* count, int maxPath);
    // A complete route a search found toward the target, start first.
    void Remember(int areaMask, const float* endPoint, const dtPolyRef* path, int count);

    // The polygon and point nearest the last target asked about with these settings; false when the
    // target, mask or extents differ. Chasers of one target ask for its nearest polygon every frame.
    bool Nearest(const float* point, int areaMask, const float* extents, dtPolyRef* ref, float* nearest) const;
    void RememberNearest(const float* point, int areaMask, const float* extents, dtPolyRef ref, const float* nearest);

private:
    struct Routes {
        int areaMask = 0;
        dtPolyRef endRef = 0;
        float endPoint[3] = {0, 0, 0};
        uint64_t lastUse = 0;
        int used = 0;
        std::vector<std::pair<dtPolyRef, dtPolyRef>> next;  // open addressing, 0: empty slot
    };

    Routes* Find(int areaMask, dtPolyRef endRef, const float* endPoint, bool create);
    static dtPolyRef Next(const Routes& routes, dtPolyRef ref);
    static void Insert(Routes& routes, dtPolyRef ref, dtPolyRef next);

    std::vector<Routes> targets;
    uint64_t clock = 0;
    struct NearestPoly {
        bool known = false;
        int areaMask = 0;
        float point[3] = {0, 0, 0};
        float extents[3] = {0, 0, 0};
        dtPolyRef ref = 0;
        float nearest[3] = {0, 0, 0};
    } lastNearest;
};

}  // namespace engine
