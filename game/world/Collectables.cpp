/*
 * Drives a pickup from its spawn hop to its return to the pool. Spawn hop, jump onto a carrier and
 * drop all go through StartArc, Update then moves the arc on one step a frame, and EndArc picks
 * the landing by `arc.end`. Other kinds than money leave play at the end of the jump, while money
 * stays parented to its carrier until StartDrop. `collected` gates the taking, and `miniBot` tells
 * StartDrop whose stack the money is on. A reused copy needs ResetFromTemplate before OnEnable, or
 * it makes no new hop. The one-time item at the end shares none of this and relies on a key in
 * Prefs.
 */
#include "game/world/Collectables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/media/AudioSource.h"
#include "game/play/FloatingText.h"
#include "game/play/MiniBot.h"
#include "game/play/PlayerStates.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ProgressStats.h"
#include "game/world/QuestManager.h"

namespace {

std::string Describe(const engine::Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Vitals that are missing count as alive: nothing says the robot died.
bool PlayerAlive() {
    const PlayerStates* vitals = PlayerStates::Instance();
    return !vitals || !vitals->dead;
}

}  // namespace

// --- Collectables ---

void Collectables::Awake() {
    // Kept before any arc writes `scaleDown` into the local scale, so Spawn can put the original
    // size back on a reused copy.
    templateScale = transform()->localScale();
    trigger = GetComponent<engine::Collider>();
}

void Collectables::Start() {
    // Spawn may already have run through OnEnable or a direct call; a second hop would scatter the
    // pickup again from where it is.
    if (!spawned) Spawn();
}

void Collectables::OnEnable() {
    // Only a reused copy: a riding pickup switched off and on with the robot keeps its place.
    if (!spawnOnEnable) return;
    // Cleared before the hop, so that a later off and on does not start another one.
    spawnOnEnable = false;
    Spawn();
}

void Collectables::ResetFromTemplate(const engine::Component& /*templateComponent*/) {
    // Nothing changes a copy's design values; its run-time state is set afresh by the hop.
    minniBotTransform = nullptr;
    // Must be cleared: with an old collector still set, StartDrop would leave the robot's stock
    // untouched for money the robot carries.
    miniBot = nullptr;
    spawnOnEnable = true;
}

void Collectables::Spawn() {
    spawned = true;
    // A copy reused within half a second may still have the previous life's callback waiting,
    // which would make it takeable too early.
    CancelInvoke("enable");
    arc.running = false;
    hiddenOnStack = false;
    // Undoes what the last ride left behind: a token hidden above the full slots, a disabled
    // trigger and a changed scale.
    ShowToken(true);
    SetTakeable(true);
    transform()->SetLocalScale(templateScale);

    // Loaded again on each spawn, because TakeByCollector replaces the list with the collector's
    // own positions.
    if (const ResourcesManager* wallet = ResourcesManager::Instance()) targetPositions = wallet->targetPositions;
    isJumping = true;
    jumpTimer = 0;
    const engine::Vector3 from = transform()->position();
    const engine::Vector3 u = runtime().random().InsideUnitSphere();
    float groundY = from.y;
    if (const GameManager* hub = GameManager::Instance())
        if (const engine::GameObject* robot = hub->Player.Get()) groundY = robot->transform()->position().y - spawnDropBelowRobot;
    // Only the x and z of the random point count. With UnitSphere 7 and u = (0.5, 0.9, -0.2) the
    // landing lies 3.5 along x and -1.4 along z from the source. Without a robot the height stays
    // that of the source.
    const engine::Vector3 to{from.x + UnitSphere * u.x, groundY, from.z + UnitSphere * u.z};
    StartArc(nullptr, to, spawnJumpHeight, spawnduration, false, false, ArcEnd::Spawn);
    isRotating = true;
    // Blocks taking until the callback runs. The hop lasts `spawnduration`, 1 s by default, so a
    // pickup can be taken while still in the air; the jump then replaces the hop.
    collected = true;
    Invoke("enable", collectableDelay, [this] { collected = false; });
}

void Collectables::Update() {
    if (isRotating) transform()->Rotate(rotateVector * engine::Time::deltaTime());
    // An arc started this frame has already taken its first step.
    if (arc.running && arcFrame != engine::Time::frameCount()) StepArc();
}

// The new parent comes first, since the start position is read in its local space and `target`
// must be given in that same space. The whole `arc` is overwritten, including `showFloatingText`,
// and the first step is taken at once.
void Collectables::StartArc(engine::Transform* parent, const engine::Vector3& target, float height, float duration,
                            bool rotate, bool scale, ArcEnd end) {
    transform()->SetParent(parent, true);
    initialPosition = transform()->localPosition();
    jumpTimer = 0;
    isJumping = true;
    arc = Arc{true, target, height, duration, rotate, scale, end, false};
    arcFrame = engine::Time::frameCount();
    StepArc();
}

// The end is checked before the timer moves, so the pickup is placed exactly on the target for one
// frame before EndArc runs. With a duration of 0.5 and frames of 0.2 s the timer reads 0.2, 0.4,
// 0.6; the third step clamps t to 1 and the fourth call ends the arc.
void Collectables::StepArc() {
    if (jumpTimer >= arc.duration) {
        EndArc();
        return;
    }
    jumpTimer += engine::Time::deltaTime();
    const float t = arc.duration > 0 ? std::clamp(jumpTimer / arc.duration, 0.0f, 1.0f) : 1.0f;
    // A half sine on top of the straight line: nothing at both ends, the full height at t = 0.5,
    // so 5 units up for a height of 5.
    const float lift = std::sin(std::numbers::pi_v<float> * t) * arc.height;
    transform()->SetLocalPosition(initialPosition + (arc.target - initialPosition) * t + engine::Vector3{0, lift, 0});
    if (arc.rotate)
        transform()->SetLocalRotation(engine::Math::Euler(-90.0f, static_cast<float>(runtime().random().Range(-180, 181)), 0));
    if (arc.scale) transform()->SetLocalScale(engine::Vector3{scaleDown, scaleDown, scaleDown});
}

void Collectables::EndArc() {
    // Stopped before the landing handlers, so Update does not step a finished arc again.
    arc.running = false;
    if (arc.end == ArcEnd::Drop)
        OnDropEnd();
    else
        OnJumpEnd(arc.end == ArcEnd::Jump);
}

// Reached by the spawn hop (`taken` false) and by a jump (`taken` true); both give the haptic
// tick. Money falls through to the last line and stays on its holder.
void Collectables::OnJumpEnd(bool taken) {
    HapticManager::Haptic(HapticTypes::MediumImpact);
    isJumping = false;
    // Only a taken pickup credits: a spawn hop shorter than the half second must not.
    if (taken && collect != ResourceType::money && collected) {
        // One unit per pickup, whatever `amount` says.
        if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->AddRessources(collect, 1);
        Vanish();
        return;
    }
    if (hiddenOnStack) ShowToken(false);
}

// The landing itself credits nothing; `amount` is only shown in the text. The text is spawned
// before Vanish, while the position is still that of the landing.
void Collectables::OnDropEnd() {
    isJumping = false;
    if (arc.showFloatingText && !floatingText.empty())
        if (FloatingText* text = FloatingText::Spawn(floatingText, transform()->position()))
            text->SetDamage(std::to_string(amount), false);
    Vanish();
}

// Works on lasting contact, not on entry: a robot already touching the pickup when the half second
// ends still takes it, and money refused by a full stack is tried again while contact lasts.
void Collectables::OnTriggerStay(engine::Collider& other) {
    if (collected) return;
    if (other.CompareTag("Player") && PlayerAlive()) {
        TakeByPlayer();
        return;
    }
    // Collectors take money only, and the MiniBot must sit on the same object as the "Range"
    // collider.
    if (collect != ResourceType::money || !other.CompareTag("Range")) return;
    MiniBot* bot = other.gameObject()->GetComponent<MiniBot>();
    if (bot && bot->botType == MiniBot::Type::Collector && !bot->IsStockMax()) TakeByCollector(*bot);
}

// Other kinds fly to the second target position and are credited on landing; money goes onto the
// stock at once and only its flight follows.
void Collectables::TakeByPlayer() {
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (!wallet) return;
    if (collect != ResourceType::money) {
        isRotating = false;
        arc.running = false;
        if (targetPositions.size() > 1 && targetPositions[1]) {
            engine::Transform* holder = StackHolder();
            // StartArc wants the target in the holder's space, or in world space when there is no
            // holder.
            const engine::Vector3 target =
                holder ? holder->InverseTransformPoint(targetPositions[1]->position()) : targetPositions[1]->position();
            StartArc(holder, target, CollectjumpHeight, jumpDuration, false, true, ArcEnd::Jump);
        } else {
            engine::Log::Error("Not enough elements in targetPositions to access index 1.");
        }
        collected = true;
        SetTakeable(false);
        ProgressStats::Current().AddPickup();
        if (engine::AudioSource* source = wallet->audioS.Get(); source && ressourcesCollectClip)
            source->PlayOneShot(ressourcesCollectClip.Get());
        return;
    }
    // Leaves before anything is changed, so the money keeps lying there and can be taken later.
    if (wallet->IsStockMax()) return;
    // Read once before AddToStock, so that the slot and the hidden flag belong to the same index.
    // With 20 slots, index 19 is the last one shown and index 20 rides hidden.
    const int index = wallet->currentTargetIndex;
    const engine::Transform* slot = wallet->SlotFor(index);
    if (!slot) return;
    isRotating = false;
    arc.running = false;
    wallet->AddToStock(this);
    StartJump(StackHolder(), *slot, index >= wallet->SlotCount());
    ProgressStats::Current().AddPickup();
}

// Expects what OnTriggerStay has checked: money, a collector, and room in its stock. Without a
// slot it returns before the bot's stock changes, and the pickup stays takeable.
void Collectables::TakeByCollector(MiniBot& bot) {
    targetPositions = bot.GetTargetPositions();
    const int index = bot.GetPosIndex();
    const engine::Transform* slot = bot.SlotFor(index);
    if (!slot) {
        engine::Log::Error("BotPosIndex is out of range: " + std::to_string(index));
        return;
    }
    isRotating = false;
    arc.running = false;
    // Remembered for StartDrop, which then leaves the robot's wallet alone.
    miniBot = &bot;
    minniBotTransform = bot.transform();
    bot.AddToStock(this);
    StartJump(bot.StackHolder(), *slot, index >= bot.SlotCount());
}

// After landing no arc runs any more; being a child of `holder` is what carries the pickup along.
void Collectables::StartJump(engine::Transform* holder, const engine::Transform& slot, bool hidden) {
    hiddenOnStack = hidden;
    const engine::Vector3 at = slot.position();
    StartArc(holder, holder ? holder->InverseTransformPoint(at) : at, CollectjumpHeight, jumpDuration, true, true,
             ArcEnd::Jump);
    collected = true;
    SetTakeable(false);
}

// The stock is settled before the target is checked, so the count stays right even when the flight
// is skipped. `collected` stays true, so nobody can take the pickup on its way.
void Collectables::StartDrop(engine::Transform* target, bool showFloatingText) {
    isRotating = true;
    const engine::Vector2 u = runtime().random().InsideUnitCircle();
    const int k = runtime().random().Range(-3, 3);
    // A collector's unloading takes its items off its own stack; the robot's counter is not touched.
    if (!miniBot)
        if (ResourcesManager* wallet = ResourcesManager::Instance()) wallet->RemoveFromStock(this);
    engine::Log::Info("RemoveFromStock");
    isJumping = true;
    jumpTimer = 0;
    // With dropScatter 3, u = (0.5, -0.2) and k = 2 the offset is (1.5, -0.6, 2): the circle
    // spreads over x and y, and z gets the whole number.
    const engine::Vector3 offset{dropScatter * u.x, dropScatter * u.y, static_cast<float>(k)};
    if (!target || !gameObject()->activeInHierarchy()) {
        // Off the stack already; nothing is left to fly.
        engine::Log::Error("StartDrop: no target or an inactive pickup; the drop flight is skipped.");
        Vanish();
        return;
    }
    // Brings back a token that was hidden above the last slot.
    ShowToken(true);
    StartArc(nullptr, target->position() + offset, spawnJumpHeight, spawnduration, false, false, ArcEnd::Drop);
    // Has to follow StartArc, which sets the flag to false.
    arc.showFloatingText = showFloatingText;
    // Built only when someone reads it: a bank flies many of these in one frame.
    if (engine::Log::Wants(engine::LogLevel::Info))
        engine::Log::Info("targetPos + Offest" + Describe(target->position()) + Describe(offset));
}

// Tries the assigned transform, then the parent of the wallet's first slot, then the robot itself.
// Null is a possible result, and the callers then fly in world space.
engine::Transform* Collectables::StackHolder() const {
    if (playerTransform) return playerTransform.Get();
    if (const ResourcesManager* wallet = ResourcesManager::Instance())
        if (engine::Transform* slot = wallet->SlotFor(0))
            if (slot->parent()) return slot->parent();
    const GameManager* hub = GameManager::Instance();
    const engine::GameObject* robot = hub ? hub->Player.Get() : nullptr;
    return robot ? robot->transform() : nullptr;
}

void Collectables::SetTakeable(bool on) {
    // A taken pickup needs no contacts: riding stacks would otherwise touch the robot every step.
    if (trigger) trigger->SetEnabled(on);
}

// Switches the first child only; the pickup object itself stays active and keeps its place on the
// stack.
void Collectables::ShowToken(bool on) {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(on);
}

void Collectables::Vanish() {
    arc.running = false;
    Pool::Return(gameObject());
}

// --- CollectableItem ---

std::string CollectableItem::UnlockedKey(ItemsManager::CollectableItemType item) {
    // Start reads and OnItemCollected writes through this one key. The type name is thus part of
    // the saved data: renaming it would bring kept items back into the world.
    return ItemsManager::TypeName(item) + "unlocked";
}

// The collider is switched on only after the check, so an item already kept is not offered again.
void CollectableItem::Start() {
    if (Prefs().HasKey(UnlockedKey(item))) {
        engine::Destroy(gameObject());
        return;
    }
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void CollectableItem::Update() {
    if (isRotating) transform()->Rotate(rotateVector * engine::Time::deltaTime());
}

void CollectableItem::OnTriggerEnter(engine::Collider& other) {
    if (taken || !other.CompareTag("Player")) return;
    // Set first, so a second contact cannot open the pop-up twice.
    taken = true;
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    // The item is kept when its pop-up is collected; with no hub to show it, at once.
    const ItemsManager::CollectableItemType kept = item;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopUpItem(kept, [kept] { OnItemCollected(kept); }, true);
    else OnItemCollected(kept);
    engine::Destroy(gameObject());
}

void CollectableItem::OnItemCollected(ItemsManager::CollectableItemType item) {
    // Written before the UI check, so that the check can already find the item unlocked.
    Prefs().SetInt(UnlockedKey(item), 1);
    if (UIManager* ui = UIManager::Instance()) ui->CheckUnlockableUI(false);
    // Only the skill item sets quests going.
    if (item != ItemsManager::CollectableItemType::Skill) return;
    if (QuestManager* quests = QuestManager::Instance()) {
        quests->ActivateRandomQuest();
        quests->InvokeRepeatingQuest();
    }
}
