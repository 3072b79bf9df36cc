/*
 * Moves resources between what the robot carries and the player's balances. A credit through
 * AddRessources writes the balance, then refreshes the counters and reports to quests and
 * missions. Carried money is a stack of pickup handles whose size drives the counter and the full
 * mark: BankStack turns it into balance over several steps, while DropToUnlock spends it one item
 * at a time before it touches the balance. Carried meat is a plain number, credited in one delayed
 * call. The stock limit comes from LoadMaxStockData, which Start runs first.
 */
#include "game/state/ResourcesManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "game/state/GameManager.h"
#include "game/state/LevelManager.h"
#include "game/state/Prefs.h"
#include "game/state/SceneInstance.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/UIManager.h"
#include "game/world/Collectables.h"
#include "game/world/DroppableResource.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/PayPoint.h"
#include "game/world/ProgressStats.h"
#include "game/world/QuestManager.h"
#include "game/play/Pool.h"
#include "game/state/services/HapticManager.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr std::string_view unlockedKeyPrefix = "resourceUnlocked";
constexpr const char* stockFullKey = "NOTIF_UI_1";

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.Get()) go->SetActive(on);
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetColor(const engine::Handle<engine::Text>& label, const engine::Color& color) {
    if (engine::Text* t = label.Get()) t->color = color;
}

// Built once per kind (and never destroyed): every credit tests its kind's mark.
const std::string& UnlockedKey(ResourceType type) {
    static const auto* keys = [] {
        auto* k = new std::array<std::string, ResourceTypeCount>();
        for (int i = 0; i < ResourceTypeCount; ++i)
            (*k)[static_cast<size_t>(i)] = PrefKey(unlockedKeyPrefix, ToString(static_cast<ResourceType>(i)));
        return k;
    }();
    if (IsValid(type)) return (*keys)[static_cast<size_t>(type)];
    // Kinds outside the enumeration all have an empty name, so they share this one key.
    static auto* other = new std::string();
    *other = PrefKey(unlockedKeyPrefix, ToString(type));
    return *other;
}

std::string Counter(float value) { return UIManager::ConvertValue(value, "F2", "F0"); }

// The scene's clip, or the audio manager's generated one when the scene gives none.
engine::AudioClip* DropClip(const engine::Handle<engine::AudioClip>& clip) {
    if (clip) return clip.Get();
    const AudioManager* audio = AudioManager::Instance();
    return audio ? audio->moneyDropSound.Get() : nullptr;
}

void NotifyStockFull(const engine::Color& color) {
    if (NotificationManager* n = NotificationManager::Instance())
        n->ShowNotification(Localization::GetText(stockFullKey, Localization::defaultTable), color);
}

// The wallet's quest reports, by kind.
void ReportQuestProgress(ResourceType type, float amount) {
    QuestManager* quests = QuestManager::Instance();
    if (!quests) return;
    using QT = Quest::QuestType;
    switch (type) {
        case ResourceType::money: quests->UpdateQuestProgress(QT::CollectDollar, eRat::Base_Normal, amount); break;
        case ResourceType::screws: quests->UpdateQuestProgress(QT::CollectScrew, eRat::Base_Normal, amount); break;
        case ResourceType::gems: quests->OnGemsCollected(amount); break;
        case ResourceType::meat: quests->UpdateQuestProgress(QT::CollectMeat, eRat::Base_Normal, amount); break;
        case ResourceType::crystal: quests->UpdateQuestProgress(QT::CollectCrystals, eRat::Base_Normal, amount); break;
        case ResourceType::claws: quests->UpdateQuestProgress(QT::CollectClaws, eRat::Base_Normal, amount); break;
        // The other kinds have no quest report, though they are credited like the rest.
        default: break;
    }
}

}  // namespace

void ResourcesManager::Awake() {
    ClaimInstance(instance, this);
}

void ResourcesManager::Start() {
    LoadMaxStockData();
    audioS = GetComponent<engine::AudioSource>();
    // The kind only reaches the listeners: this one call fills the gem, meat, crystal and claw
    // counters alike.
    UpdateText(ResourceType::meat);
}

RessourcesData* ResourcesManager::Data() const { return data.Get(); }

// --- balances ---

void ResourcesManager::AddRessources(ResourceType type, float amount) {
    // The balance changes first, since the counters and the upgrade check further down are meant
    // to show the new amount.
    if (RessourcesData* d = Data()) d->AddRessources(type, amount);
    const std::string& unlockedKey = UnlockedKey(type);
    // Set at the first credit of a kind, whatever its amount; later credits find the key and write
    // nothing.
    if (!Prefs().HasKey(unlockedKey)) Prefs().SetInt(unlockedKey, 1);
    UpdateText(type);
    ReportQuestProgress(type, amount);
    MissionManager* missions = MissionManager::Instance();
    // Missions count whole units while the balance and the quests take the fraction: a credit of
    // 2.7 meat advances a mission by 2.
    const int whole = engine::Math::TruncToInt(amount);
    if (type == ResourceType::gems && missions) missions->MissionStep(MissionIds::collect50gems, whole);
    if (type == ResourceType::meat) {
        if (missions) {
            missions->MissionStep(MissionIds::meat500, whole);
            missions->MissionStep(MissionIds::meat10k, whole);
        }
        if (UIManager* hub = UIManager::Instance()) hub->CheckIfUpgradesAvailable();
    }
    if (type == ResourceType::claws && missions) {
        missions->MissionStep(MissionIds::claws5, whole);
        missions->MissionStep(MissionIds::claws50, whole);
    }
    // Experience has no balance in the data, which ignores its credit, so the level manager is the
    // one that receives the amount.
    if (type == ResourceType::xp) {
        if (LevelManager* level = LevelManager::Instance()) level->IncreaseXP(engine::Math::TruncToInt(amount));
    }
}

void ResourcesManager::RemoveRessources(ResourceType type, int amount) {
    engine::Log::Info("Remove Ressources" + std::string(ToString(type)) + std::to_string(amount));
    // The data takes the whole amount or nothing: with 5 left, removing 8 leaves 5. No result
    // comes back, so a caller that hands something over in exchange must test the balance
    // beforehand.
    if (RessourcesData* d = Data()) d->RemoveRessources(type, static_cast<float>(amount));
    UpdateText(type);
}

bool ResourcesManager::SpendRessources(std::span<const ResourceCost> costs) {
    RessourcesData* d = Data();
    if (!d) return false;
    // Summed in 64 bits: two costs of 2,000,000,000 of one kind would overflow an int before the
    // range test below.
    std::map<ResourceType, int64_t> totals;
    for (const ResourceCost& cost : costs) {
        // A negative cost would lower its kind's total: 10 and -8 would pass as a price of 2.
        // Experience is refused because it has no balance to take from.
        if (cost.amount < 0 || !IsValid(cost.type) || cost.type == ResourceType::xp) {
            engine::Log::Warning("SpendRessources: refused a cost of " + std::to_string(cost.amount) + " " +
                                 std::string(ToString(cost.type)));
            return false;
        }
        totals[cost.type] += cost.amount;
    }
    // Every total is tested before the first one is taken, which is what makes the spend all or
    // nothing. The upper bound keeps the later cast to int exact.
    for (const auto& [type, total] : totals) {
        if (total > INT32_MAX || !d->AreRessourcesAvailable(type, static_cast<float>(total))) return false;
    }
    for (const auto& [type, total] : totals) {
        // A total of zero is skipped, so it neither logs a removal nor wakes the currency
        // listeners. An empty price list therefore succeeds without effect.
        if (total > 0) RemoveRessources(type, static_cast<int>(total));
    }
    return true;
}

void ResourcesManager::UpdateText(ResourceType type) {
    // Listeners are told first, and also when there is no data to show.
    CurrencyChange(type);
    const RessourcesData* d = Data();
    if (!d) return;
    const std::pair<ResourceType, const engine::Handle<engine::Text>*> counters[] = {
        {ResourceType::gems, &curentGemsText},
        {ResourceType::meat, &curentMeatText},
        {ResourceType::crystal, &curentCrystalText},
        {ResourceType::claws, &curentClawsText},
    };
    for (const auto& [kind, label] : counters) {
        const float balance = d->AvailableAmount(kind);
        // Written as a negated test so that a NaN balance is skipped along with a negative one;
        // the label then keeps its last text.
        if (!(balance >= 0)) continue;
        engine::Text* text = label->Get();
        if (!text) continue;
        // The counter's parent object may be inactive, so it is switched on with the first balance
        // shown.
        if (engine::Transform* parent = text->transform()->parent()) parent->gameObject()->SetActive(true);
        text->SetText(Counter(balance));
    }
}

void ResourcesManager::CurrencyChange(ResourceType type) { OnCurrencyChange.Invoke(type); }

// --- carried money ---

void ResourcesManager::LoadMaxStockData() {
    // Without a hub both parts are 0, and a limit of 0 makes even an empty stack count as full.
    // Rounding each part alone matters: 10.4 and 5.4 give 10 + 5 = 15, where their sum would round
    // to 16.
    const GameManager* hub = GameManager::Instance();
    const PlayerData* player = hub ? hub->GetPlayerData() : nullptr;
    const Robot* robot = hub ? hub->LoadEquipedRobot() : nullptr;
    const int capacity = player ? engine::Math::RoundToInt(player->playerData.capacity.currentValue()) : 0;
    const int carried = robot ? engine::Math::RoundToInt(robot->robotData.stock.CurrentValue()) : 0;
    // Both rounded alone; a non-finite value already reads as the most negative int.
    maxStock = static_cast<int>(std::clamp<int64_t>(int64_t{capacity} + carried, INT32_MIN, INT32_MAX));
}

void ResourcesManager::RefreshStockCounter() {
    const int count = static_cast<int>(stock.size());
    // IsStockMax and GetPosIndex read this copy of the size, not the stack, so a change to the
    // stack takes effect for them only once this method has run.
    currentTargetIndex = count;
    // Not an equality, because the limit can fall below the load: 6 carried with a limit of 5
    // shows "6/5" in red.
    const bool full = count >= maxStock;
    SetText(currentStockText, std::to_string(count) + "/" + std::to_string(maxStock));
    SetColor(currentStockText, full ? red : green);
    Show(StockFull, full);
    Show(stockCanvas, count > 0);
    if (full) NotifyStockFull(red);
}

void ResourcesManager::RemoveTargetPosition(engine::Transform* slot) {
    // Slots above the removed one move down by one, so SlotFor answers a different transform for
    // their indices afterwards.
    std::erase_if(targetPositions, [slot](const engine::Handle<engine::Transform>& t) { return t.Get() == slot; });
}

const DropableResources* ResourcesManager::GetDropableType(ResourceType type) const {
    for (const DropableResources& d : resourcesTodropPrefabs)
        if (d.type == type) return &d;
    return nullptr;
}

void ResourcesManager::Die(engine::Transform* target) {
    PruneStock();
    // The flights take themselves off the stack, so walk a copy.
    const std::vector<engine::Handle<Collectables>> carried = stock;
    for (const engine::Handle<Collectables>& item : carried)
        if (Collectables* c = item.Get()) c->StartDrop(target, false);
    // Takes off whatever the flights have left on the stack. A BankStack still waiting then finds
    // none of its remaining items and credits nothing more.
    stock.clear();
    RefreshStockCounter();
    ResetMeat();
}

bool ResourcesManager::PruneStock() {
    return std::erase_if(stock, [](const engine::Handle<Collectables>& item) { return !item; }) > 0;
}

engine::Transform* ResourcesManager::SlotFor(int index) const {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge index
    // and answer the top slot. With 3 slots, index 7 answers slot 2.
    if (targetPositions.empty() || index < 0) return nullptr;
    const size_t i = std::min(static_cast<size_t>(index), targetPositions.size() - 1);
    return targetPositions[i].Get();
}

void ResourcesManager::AddToStock(Collectables* item) {
    if (!item || !item->gameObject() || item->gameObject()->IsDestroyPending()) {
        engine::Log::Error("Attempted to add a null or destroyed Collectable to the stock.");
        return;
    }
    if (engine::AudioSource* source = audioS.Get(); source && collectRessourcesClip)
        source->PlayOneShot(collectRessourcesClip.Get());
    // Neither the limit nor a duplicate is tested here: a caller that wants the limit kept asks
    // IsStockMax first, and an item added twice counts twice. The refresh has to follow, as it
    // counts the stack.
    stock.emplace_back(item);
    RefreshStockCounter();
}

void ResourcesManager::RemoveFromStock(Collectables* item) {
    if (!item || !item->gameObject() || item->gameObject()->IsDestroyPending()) {
        engine::Log::Error("Attempted to remove a null or destroyed Collectable from the stock.");
        return;
    }
    // The newest is the usual one to leave: search from the top.
    const auto found = std::find(stock.rbegin(), stock.rend(), engine::Handle<Collectables>(item));
    // A reverse iterator's base lies one past its element, so the step forward is needed to erase
    // the element itself: in a stack of 3 with the newest found, found.base() is the end and
    // next(found).base() is index 2.
    if (found != stock.rend()) stock.erase(std::next(found).base());
    RefreshStockCounter();
}

void ResourcesManager::DropToCollectInstant(engine::Transform* target, bool collect) {
    PruneStock();
    // Counted after the pruning, so pickups that are gone make no sound. The sounds and the
    // flights run as two separate routines on the same interval.
    PlayDropSound(static_cast<int>(stock.size()));
    StartCoroutine(BankStack(stock, engine::Handle<engine::Transform>(target), collect));
}

// The list and the target are held by value because the routine outlives its caller: the live
// stack shrinks as items fly off, and the target is looked up again through its handle at each
// flight.
engine::Routine ResourcesManager::BankStack(std::vector<engine::Handle<Collectables>> carried,
                                            engine::Handle<engine::Transform> target, bool collect) {
    // Newest first, in step with the drop sound: a tall stack leaves a batch per sound, never all in one frame.
    const size_t batch = std::max<size_t>(1, (carried.size() + maxDropSounds - 1) / maxDropSounds);
    // For example, 120 carried give batches of (120 + 49) / 50 = 3, gone in 40 steps, and 51 give
    // batches of 2.
    size_t left = carried.size();
    while (left > 0) {
        for (size_t k = 0; k < batch && left > 0; ++k) {
            const engine::Handle<Collectables>& item = carried[--left];
            // Gone meanwhile (lost at death, paid away): neither flown nor credited.
            if (!item || std::find(stock.rbegin(), stock.rend(), item) == stock.rend()) continue;
            HapticManager::Haptic(HapticTypes::LightImpact);
            item->StartDrop(target.Get(), collect);
            if (collect) {
                AddRessources(ResourceType::money, 1);
                ProgressStats::Current().AddBanked(1);
            }
        }
        // Waits between batches only, so the routine ends with its last flight.
        if (left > 0) co_await engine::WaitForSeconds(dropSoundInterval);
    }
}

void ResourcesManager::DropToUnlock(ResourceType type, int amount, engine::Transform* target, PayPoint* payPoint) {
    DropToUnlock(type, amount, target, payPoint, transform()->position());
}

void ResourcesManager::DropToUnlock(ResourceType type, int amount, engine::Transform* target, PayPoint* payPoint,
                                    const engine::Vector3& tokenOrigin) {
    engine::Log::Info("isDropping");
    PruneStock();
    // One item pays exactly 1, whatever `amount` says, and the balance stays untouched: a step of
    // 5 while carrying takes one pickup and credits 1.
    if (type == ResourceType::money && !stock.empty()) {
        engine::Log::Info("isDroppingFromStock");
        if (engine::AudioSource* source = audioS.Get()) source->PlayOneShot(DropClip(dropResourcesclip));
        if (Collectables* newest = stock.back().Get()) newest->StartDrop(target, false);
        if (payPoint) {
            payPoint->UpdateText(ResourceType::money, 1);
            payPoint->checkff(ResourceType::money);
        }
        return;
    }
    const RessourcesData* d = Data();
    // Tested here because RemoveRessources refuses silently: without this, a debit that never
    // happened would still be credited to the pay point.
    if (!d || d->AvailableAmount(type) < static_cast<float>(amount)) return;
    engine::Log::Info("isDroppingFromRessources");
    if (engine::AudioSource* source = audioS.Get()) source->PlayOneShot(DropClip(dropResourcesclip));
    // Taken at launch, while the pay point is credited on landing; in between, the amount exists
    // only in the token's flight.
    RemoveRessources(type, amount);
    if (!payPoint) return;
    if (const DropableResources* token = GetDropableType(type)) {
        if (engine::GameObject* go = Pool::Current().Spawn(token->prefab, tokenOrigin, engine::Math::Identity())) {
            if (auto* flight = go->GetComponent<DroppableResource>()) {
                flight->StartAnim(target, type, amount, payPoint);
                return;
            }
            engine::Log::Error("DropToUnlock: the token " + token->prefab + " has no DroppableResource; credited at once.");
            // The token goes back to the pool and control falls through to the direct credit,
            // since the balance has already been charged.
            Pool::Return(go);
        }
    }
    // Reached when the kind has no token, when none could be spawned, or when the spawned one
    // cannot fly.
    payPoint->UpdateText(type, DroppableResource::Credit(type, amount));
    payPoint->checkff(type);
}

// --- carried meat ---

void ResourcesManager::ShowMeatCounter() {
    std::string text = std::to_string(stockMeat);
    // A limit of 0 shows the bare count: "12" instead of "12/50".
    if (maxStockMeat != 0) text += "/" + std::to_string(maxStockMeat);
    SetText(currentStockMeatText, text);
}

void ResourcesManager::AddMeatStock(int n) {
    // Saturating: a long run of kills must not wrap the counter negative.
    stockMeat = static_cast<int>(std::clamp<int64_t>(int64_t{stockMeat} + n, INT32_MIN, INT32_MAX));
    if (stockMeat > 0) {
        Show(stockMeatCanvas, true);
        SetColor(currentStockMeatText, green);
    }
    // Written before the limit test, whose "MAX" then replaces the number.
    ShowMeatCounter();
    if (stockMeat == maxStockMeat) {
        SetText(currentStockMeatText, "MAX");
        SetColor(currentStockMeatText, red);
        NotifyStockFull(red);
        Show(StockFull, true);
    }
}

void ResourcesManager::DropMeatToCollect() {
    if (stockMeat > 0) {
        // Stays 0 without the floating text or its animator, so the credit below is then scheduled
        // with no delay.
        float clipLength = 0;
        if (engine::GameObject* floating = floatingTextMeatPrefab.Get()) {
            floating->SetActive(true);
            if (auto* animator = floating->GetComponent<engine::Animator>()) {
                clipLength = std::max(0.0f, animator->GetClipLength("MeatAnim"));
                animator->Play("MeatAnim");
            }
        }
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(DropClip(dropResourcesclip));
        BehaviourExtensions::Invoke(
            this,
            [this] {
                if (engine::Text* label = curentMeatText.Get()) {
                    engine::Transform* t = label->transform();
                    TolvaneTools::Bounce(t, t->localScale() * 1.2f, 0.15f, 0.15f);
                }
                // The amount is read when the call fires, not when it was scheduled: meat gathered
                // during the clip is banked too, a ResetMeat in between leaves 0 to credit, and a
                // second pending call finds the counter already emptied.
                AddRessources(ResourceType::meat, static_cast<float>(stockMeat));
                stockMeat = 0;
            },
            clipLength);
    }
    // Hidden at once, while the credit still waits for the clip.
    Show(stockMeatCanvas, false);
}

void ResourcesManager::ResetMeat() {
    stockMeat = 0;
    SetText(currentStockMeatText, "0");
    Show(stockMeatCanvas, false);
}

engine::RoutineHandle ResourcesManager::PlayDropSound(int n) { return StartCoroutine(DropSounds(n)); }

engine::Routine ResourcesManager::DropSounds(int n) {
    // A stack of 120 plays 50 sounds, about 1.5 seconds in all; zero or a negative count plays
    // none.
    const int plays = std::min(n, maxDropSounds);
    for (int i = 0; i < plays; ++i) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(DropClip(dropResourcesclip));
        co_await engine::WaitForSeconds(dropSoundInterval);
    }
}
