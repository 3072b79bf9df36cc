#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/ItemAssets.h"

class MiniBot;

// Shows the companions the player has unlocked, reloads their stats after upgrades and takes them
// along when the robot teleports. Each kind has its companions' objects and, in the same order,
// their mini-robot assets.
class MiniRobotsManager : public engine::MonoBehaviour {
public:
    static MiniRobotsManager* Instance() { return instance.Get(); }

    std::vector<engine::Handle<engine::GameObject>> miniRobotsAttack, miniRobotsCollect;
    std::vector<engine::Handle<MiniRobot>> miniRobotsAttackScriptable, miniRobotsCollectScriptable;

    template <class V>
    void Reflect(V& v) {
        v("miniRobotsAttack", miniRobotsAttack);
        v("miniRobotsCollect", miniRobotsCollect);
        v("miniRobotsAttackScriptable", miniRobotsAttackScriptable);
        v("miniRobotsCollectScriptable", miniRobotsCollectScriptable);
    }

    void Awake() override;
    void Start() override;

    // Each companion is shown exactly when its asset is unlocked.
    void SetUpMiniRobots();
    void DesactivateMiniRobots();
    void SetUpMiniRobotsData();
    void ChangeAndSetUpRobot(MiniRobot* robot);
    // Shows the asset's companion and loads its stats.
    void UnlockMiniRobot(MiniRobot* robot);
    // Warps every unlocked companion onto the walkable surface at `position`.
    void TeleportMiniBots(const engine::Vector3& position);
    // Companions following the robot now.
    int FollowingCount() const;

private:
    // The companion object of the asset in its kind's list; none (with a log line) for an asset of
    // another kind or one the lists do not hold.
    engine::GameObject* CompanionOf(const MiniRobot* robot) const;
    template <class Fn>
    void ForEachCompanion(Fn&& fn) const;

    static inline engine::Handle<MiniRobotsManager> instance;
};
