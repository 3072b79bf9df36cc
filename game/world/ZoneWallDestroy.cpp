/*
 * Replaces the wall's pieces one after another with fragment sets thrown along a shared direction,
 * in a coroutine that ends by destroying its own object.
 */
#include "game/world/ZoneWallDestroy.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/Math.h"
#include "game/play/ObjectDistraction.h"

void ZoneWallDestroy::DestroyWall() { StartCoroutine(BreakPieces()); }

engine::Routine ZoneWallDestroy::BreakPieces() {
    // The list is copied: a scene event may start the break while content still edits the wall.
    const std::vector<engine::Handle<engine::GameObject>> pieces = wallObjects;
    for (const auto& handle : pieces) {
        if (engine::GameObject* piece = handle.Get()) {
            // Read before the piece is destroyed, because the fragments must appear where it
            // stood.
            const engine::Vector3 at = piece->transform()->position();
            engine::Destroy(piece);
            if (!fractionPrefab.empty())
                if (engine::GameObject* pieces = engine::Instantiate(fractionPrefab, at, engine::Math::Identity()))
                    if (auto* fragments = pieces->GetComponent<ObjectDistraction>())
                        fragments->Fract(direction.Get(), forwardForce, lateralForce);
        }
        // The wait follows every entry, including those whose piece is already gone, so the rhythm
        // depends on the list's length.
        co_await engine::WaitForSeconds(interval);
    }
    engine::Destroy(gameObject());
}
