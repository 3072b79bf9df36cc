#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Sizes of the walkable surface build; loaded from content settings, the defaults suit a man-sized walker.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentSlope = 45.0f;  // degrees
    float agentClimb = 0.4f;
    float voxelSize = 0.25f;   // horizontal cell
    float voxelHeight = 0.2f;  // vertical cell
    int tileSize = 128;        // cells per tile side
    int maxObstacles = 1024;
    int maxAgents = 1024;
    float maxAgentRadius = 2.0f;
    // Half extents of the box searched when a query point must be mapped onto the surface.
    float queryExtentHorizontal = 2.0f;
    float queryExtentVertical = 4.0f;

    template <class V>
    void Reflect(V& v) {
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("agentSlope", agentSlope);
        v("agentClimb", agentClimb);
        v("voxelSize", voxelSize);
        v("voxelHeight", voxelHeight);
        v("tileSize", tileSize);
        v("maxObstacles", maxObstacles);
        v("maxAgents", maxAgents);
        v("maxAgentRadius", maxAgentRadius);
        v("queryExtentHorizontal", queryExtentHorizontal);
        v("queryExtentVertical", queryExtentVertical);
    }
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// Corners of a path over the surface, start and end included.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    float Length() const;
};

struct NavMeshHit {
    Vector3 position{0, 0, 0};
    float distance = 0;
    int mask = 0;  // area bits of the polygon found
    bool hit = false;
};

namespace NavMeshAreas {
inline constexpr int Walkable = 0;
inline constexpr int AllAreas = -1;
}  // namespace NavMeshAreas

// Local avoidance quality, cheapest first.
enum class ObstacleAvoidanceType { NoObstacleAvoidance = 0, LowQuality, MedQuality, GoodQuality, HighQuality };

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::MedQuality;
    int areaMask = NavMeshAreas::AllAreas;
    friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

// Generational handles into the server's tables; 0 is never valid.
struct NavAgentId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

struct NavObstacleId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(NavObstacleId, NavObstacleId) = default;
};

}  // namespace engine
