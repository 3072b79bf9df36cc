#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "game/state/RessourcesData.h"

class Collectables;
class PayPoint;

// The token flown into a pay point when a resource other than carried money is paid.
struct DropableResources {
    PrefabRef prefab;
    ResourceType type = ResourceType::money;
    template <class V> void Reflect(V& v) {
        v("prefab", prefab);
        v("type", type);
    }
};

// One line of a price: a kind and a whole amount of it.
struct ResourceCost {
    ResourceType type = ResourceType::money;
    int amount = 0;
};

// The one place that changes the player's balances; it also owns what the robot carries: the stack of
// money pickups and the meat gathered from kills, both banked in safe zones.
class ResourcesManager : public engine::MonoBehaviour {
public:
    static ResourcesManager* Instance() { return instance.Get(); }

    std::vector<DropableResources> resourcesTodropPrefabs;
    engine::Handle<engine::Text> curentgoldText, curentGemsText, curentMeatText, curentCrystalText, curentClawsText,
        curentGearsText, curentSkipitText, curentScrewsText, curentWheelsText, curentBonesText, curentSkeletonsText,
        curentAmosText, curentKeysText;
    engine::Handle<engine::Text> currentStockText, currentStockMeatText;
    std::vector<engine::Handle<engine::Transform>> targetPositions;
    std::vector<engine::Handle<Collectables>> stock;  // carried money pickups, oldest first
    int stockMeat = 0;
    int maxStock = 0;
    int maxStockMeat = 0;
    engine::Handle<engine::GameObject> stockCanvas, stockMeatCanvas, floatingTextMeatPrefab, StockFull;
    engine::Color green{0.2f, 0.85f, 0.3f, 1}, red{0.95f, 0.2f, 0.2f, 1};
    engine::Handle<engine::AudioClip> dropResourcesclip, collectRessourcesClip;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<RessourcesData> data;
    int currentTargetIndex = 0;
    engine::Event<ResourceType> OnCurrencyChange;

    template <class V>
    void Reflect(V& v) {
        v("resourcesTodropPrefabs", resourcesTodropPrefabs);
        v("curentgoldText", curentgoldText);
        v("curentGemsText", curentGemsText);
        v("curentMeatText", curentMeatText);
        v("curentCrystalText", curentCrystalText);
        v("curentClawsText", curentClawsText);
        v("curentGearsText", curentGearsText);
        v("curentSkipitText", curentSkipitText);
        v("curentScrewsText", curentScrewsText);
        v("curentWheelsText", curentWheelsText);
        v("curentBonesText", curentBonesText);
        v("curentSkeletonsText", curentSkeletonsText);
        v("curentAmosText", curentAmosText);
        v("curentKeysText", curentKeysText);
        v("currentStockText", currentStockText);
        v("currentStockMeatText", currentStockMeatText);
        v("targetPositions", targetPositions);
        v("stockMeat", stockMeat);
        v("maxStock", maxStock);
        v("maxStockMeat", maxStockMeat);
        v("stockCanvas", stockCanvas);
        v("stockMeatCanvas", stockMeatCanvas);
        v("floatingTextMeatPrefab", floatingTextMeatPrefab);
        v("StockFull", StockFull);
        v("green", green);
        v("red", red);
        v("dropResourcesclip", dropResourcesclip);
        v("collectRessourcesClip", collectRessourcesClip);
        v("data", data);
    }

    static constexpr int maxDropSounds = 50;
    static constexpr float dropSoundInterval = 0.03f;

    void Awake() override;
    void Start() override;

    void AddRessources(ResourceType type, float amount);
    void RemoveRessources(ResourceType type, int amount);
    // All or nothing: every cost is taken and true, or nothing is taken and false. Costs of one kind
    // are summed before the test; a negative amount or a kind without a balance refuses the whole spend.
    bool SpendRessources(std::span<const ResourceCost> costs);
    bool SpendRessources(std::initializer_list<ResourceCost> costs) {
        return SpendRessources(std::span<const ResourceCost>(costs.begin(), costs.size()));
    }
    void UpdateText(ResourceType type);
    void CurrencyChange(ResourceType type);

    void LoadMaxStockData();
    // Full once the count reaches the capacity, also when the capacity later drops below it.
    bool IsStockMax() const { return currentTargetIndex >= maxStock; }
    int GetPosIndex() const { return currentTargetIndex; }
    std::vector<engine::Handle<engine::Transform>>& GetTargetPositions() { return targetPositions; }
    void RemoveTargetPosition(engine::Transform* slot);
    // The first drop token of that kind, or nullptr.
    const DropableResources* GetDropableType(ResourceType type) const;
    // The robot died: everything carried flies to the ground at `target` and is lost.
    void Die(engine::Transform* target);

    // The pickup side of the carried stack. A null or destroyed pickup is refused with an error line.
    void AddToStock(Collectables* item);
    void RemoveFromStock(Collectables* item);
    // Banks (collect: 1 money per item, with its drop text) or throws away the whole stack towards `target`,
    // newest first, one batch with each drop sound (0.03 s apart; a batch is one item up to 50 carried).
    void DropToCollectInstant(engine::Transform* target, bool collect);
    // One paid step towards `target`: the newest carried item when paying money while carrying (it
    // credits 1 at once), else `amount` from the balance when it covers it, flown as the kind's token
    // from `tokenOrigin` (this component by default) that credits on landing, or credited at once
    // without a token; nothing otherwise.
    void DropToUnlock(ResourceType type, int amount, engine::Transform* target, PayPoint* payPoint = nullptr);
    void DropToUnlock(ResourceType type, int amount, engine::Transform* target, PayPoint* payPoint,
                      const engine::Vector3& tokenOrigin);
    // Where the pickup of stack index `index` rides: its slot, or the top slot for a stack taller than
    // the slots (those ride hidden inside the top of the pile). None without slots.
    engine::Transform* SlotFor(int index) const;
    int SlotCount() const { return static_cast<int>(targetPositions.size()); }

    void AddMeatStock(int n);
    void DropMeatToCollect();
    void ResetMeat();
    engine::RoutineHandle PlayDropSound(int n);

    // The carried-money counter, after every change of the stack.
    void RefreshStockCounter();

private:
    RessourcesData* Data() const;
    // Drops the entries whose pickup is gone; true when any was dropped.
    bool PruneStock();
    void ShowMeatCounter();
    engine::Routine DropSounds(int n);
    engine::Routine BankStack(std::vector<engine::Handle<Collectables>> carried,
                              engine::Handle<engine::Transform> target, bool collect);
    static inline engine::Handle<ResourcesManager> instance;
};
