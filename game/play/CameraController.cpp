/*
 * Moves the play camera on each LateUpdate: the root eases toward the player, then the camera
 * object shakes or settles, then the lens zooms. Shake only stores a request, which the next
 * LateUpdate starts to play out. RefreshZoomData builds on the zoom values that Start saves, so
 * Start has to come first. UpgradeView and PlayView switch the animator and the upgradeView flag,
 * which keeps Settle away from the camera object while that view is up.
 */
#include "game/play/CameraController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/media/Animator.h"
#include "engine/servers/input/Joystick.h"
#include "game/play/MovementController.h"
#include "game/state/GameManager.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::TolvaneTools;

namespace {
// The rest pose counts as reached this close, in metres.
constexpr float kSettledDistance = 1e-3f;
// Zone views closer than this in yaw count as the same view, in degrees.
constexpr float kSameYawDegrees = 0.01f;
}  // namespace

void CameraController::Awake() {
    // The rig that is already registered wins; a later one leaves before it can claim the handle.
    if (CameraController* other = instance.Get(); other && other != this) {
        engine::Log::Warning("CameraController: a second rig \"" + name() + "\" removes itself");
        runtime().Destroy(gameObject());
        return;
    }
    instance = engine::Handle<CameraController>(this);
}

void CameraController::OnDestroy() {
    // A rejected second rig ends up here too and must not clear the handle of the first.
    if (instance.Get() == this) instance = nullptr;
}

void CameraController::Start() {
    rootNode = transform();
    if (const engine::GameObject* camera = cam.Get()) originalPos = camera->transform()->localPosition();
    anim = GetComponent<engine::Animator>();
    // These bases stay untouched afterwards, so repeated refreshes do not pile one level bonus on
    // another.
    initMaxZoom = maxZoomDistance;
    initZoomSpeed = zoomSpeed;
    RefreshZoomData();
}

// With a fixed step of 0.02 s, a rate of 10 gives 0.2, so each call closes a fifth of the
// remaining gap; a rate of 50 or more lands on the target at once.
float CameraController::BlendFactor(float rate) { return engine::Math::Clamp01(rate * engine::Time::fixedDeltaTime()); }

bool CameraController::RobotIsMoving(float threshold) {
    const engine::Joystick* stick = engine::Joystick::Instance();
    const engine::Vector2 d = stick ? stick->Direction() : engine::Vector2(0);
    const float magnitude = std::sqrt(d.x * d.x + d.y * d.y);
    const MovementController* movement = MovementController::Instance();
    return magnitude >= threshold && movement && movement->canMove;
}

void CameraController::RefreshZoomData() {
    int level = 1;
    if (const GameManager* hub = GameManager::Instance())
        if (const PlayerData* player = hub->GetPlayerData()) level = player->playerData.speed.CurrentLevel();
    // Integer division makes the bonus rise in steps: levels 1 to 5 add 0 and level 6 adds 1,
    // while level 26 adds 5 here and 1 to the speed.
    maxZoomDistance = initMaxZoom + static_cast<float>((level - 1) / 5);
    zoomSpeed = initZoomSpeed + static_cast<float>((level - 1) / 25);
}

// A request in a later frame replaces the duration and strength of a shake that is still running.
void CameraController::Shake(float duration, float amount) {
    if (isShaking) return;  // one request per frame
    isShaking = true;
    shakeDuration = duration;
    shakeAmount = amount;
}

void CameraController::LateUpdate() {
    engine::Transform* root = rootNode.Get();
    if (follow && root)
        if (const engine::Transform* target = player.Get())
            root->SetPosition(engine::Math::Lerp(root->position(), target->position(), BlendFactor(cameraStickiness)));

    engine::Transform* camera = cam.Get() ? cam->transform() : nullptr;
    if (shakeDuration > 0) {
        isShaking = false;
        // The offset starts from the rest pose, not from the current position, so the shake cannot
        // wander off.
        if (camera) camera->SetLocalPosition(originalPos + runtime().random().InsideUnitSphere() * shakeAmount);
        // With a step of 0.02 s and a decreaseFactor of 1, a shake of 0.5 lasts about 25 calls.
        shakeDuration -= engine::Time::fixedDeltaTime() * decreaseFactor;
        settling = true;
    } else if (!upgradeView && !isShaking) {
        shakeDuration = 0;
        shakeAmount = 0;
        if (camera) Settle(*camera);
    }
    // A request lasts one frame: a shake of no length must not refuse every later one.
    isShaking = false;
    Zoom();
}

void CameraController::Settle(engine::Transform& camera) {
    if (!settling) {
        // The rest pose is wherever the view animations left the camera object.
        originalPos = camera.localPosition();
        return;
    }
    const engine::Vector3 p = engine::Math::Lerp(camera.localPosition(), originalPos, BlendFactor(cameraStickiness));
    // Easing only ever closes part of the gap, so the last millimetre is snapped. Until then
    // settling stays true, which keeps a half-eased position from being taken as the rest pose.
    if (engine::Math::Distance(p, originalPos) <= kSettledDistance) {
        camera.SetLocalPosition(originalPos);
        settling = false;
    } else {
        camera.SetLocalPosition(p);
    }
}

void CameraController::Zoom() {
    engine::GameObject* camera = cam.Get();
    if (!camera || camera->transform()->childCount() == 0) return;
    engine::Transform* lens = camera->transform()->GetChild(0);
    engine::Vector3 p = lens->localPosition();
    const float z = p.z;
    // With zoomSpeed 5 and limits 1 and 10, a lens at -5 heads for -10 while the robot moves,
    // since 5 + 5 is 10. At rest, -5 - 5 clamps to 1, so the lens eases back toward 1.
    const float target = RobotIsMoving(moveMagnetude)
                             ? -engine::Math::Clamp(zoomSpeed - z, minZoomDistance, maxZoomDistance)
                             : engine::Math::Clamp(z - zoomSpeed, minZoomDistance, maxZoomDistance);
    p.z = engine::Math::LerpUnclamped(z, target, BlendFactor(zoomSpeed));
    lens->SetLocalPosition(p);
}

void CameraController::SetCamView(int zone) {
    if (!changeViewByZone) return;
    if (zone < 0 || static_cast<size_t>(zone) >= camRotPerZone.size()) {
        engine::Log::Warning("CameraController: no view for zone " + std::to_string(zone));
        return;
    }
    // Before Start has filled rootNode, the rig's own transform stands in, which is the one Start
    // stores.
    engine::Transform* root = rootNode.Get() ? rootNode.Get() : transform();
    const engine::Vector3& view = camRotPerZone[static_cast<size_t>(zone)];
    // The yaw gap is taken the short way round, so 359.995 and 0 degrees count as the same view
    // and no new turn begins.
    if (std::fabs(engine::Math::DeltaAngle(root->eulerAngles().y, view.y)) <= kSameYawDegrees) return;
    TolvaneTools::LocalEuler(root, view, zoneTurnSeconds);
}

void CameraController::UpgradeView() {
    if (engine::Animator* a = anim.Get()) a->Play("Upgrade");
    BehaviourExtensions::Invoke(this, [this] {
        if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
        upgradeView = true;
    });
}

void CameraController::PlayView() {
    if (engine::Animator* a = anim.Get()) a->Play("Play");
    // The animator stays enabled and upgradeView keeps its value until the delay is over. After
    // that Settle may read the rest pose again from where the animation left the camera object.
    BehaviourExtensions::Invoke(
        this,
        [this] {
            if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
            upgradeView = false;
        },
        playViewSeconds);
}

void CameraController::StartFollow() {
    // The rig leaves its parent first, so the parent's motion is not added to the follow.
    if (engine::Transform* root = rootNode.Get() ? rootNode.Get() : transform()) root->SetParent(nullptr, true);
    follow = true;
}
