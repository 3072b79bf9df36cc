/*
 * Draws a track of kill milestones for each species in the chest and pays their rewards. The
 * screen builds one row per species from a template, a row copies its reward table into its
 * stages, and a stage compares the saved kills with its goal to set its look, its buttons and its
 * entries in the screen's claimable list. A claim runs the other way: the stage credits the
 * wallet, saves, and takes the reward off that list. Setup has to start at the screen, which
 * empties the list before the stages refill it.
 */
#include "game/ui/RatsChestPanel.h"

#include <algorithm>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/state/DataManager.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ArenaStats.h"

namespace {

void Show(engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

SpriteRef IconOf(ResourceType type) {
    const DataManager* data = DataManager::Instance();
    const RessourcesData* icons = data ? data->RessourcesDataCurrent.Get() : nullptr;
    return icons ? icons->GetIcon(type) : SpriteRef{};
}

std::string KillKey(eRat rat) { return "ratKilled" + std::string(ToString(rat)); }

std::vector<RatsManager::ratDefinition> ChestSpecies() {
    const RatsManager* registry = RatsManager::Instance();
    return registry ? registry->GetRatDefinitionsInRatChest() : std::vector<RatsManager::ratDefinition>{};
}

// Two rows cost about half a millisecond: a frame barely feels them.
constexpr size_t kRowsAheadAFrame = 2;
constexpr float kBuildAheadDelay = 1.0f;  // past the scene's first busy frames
constexpr const char* kBuildAhead = "BuildRowsAhead";

}  // namespace

// --- one stage ---

std::string RatsChestSubPropertyPanel::SpeciesName() const {
    const RatsChestPropertyPanel* row = ratsChestProperty.Get();
    return row ? std::string(ToString(row->ratType)) : std::string();
}

// Joins lane, species and stage index, so the third stage's free lane gives NormalRewardCollected,
// the species' name and 2. Reordering the stages in the template would attach recorded claims to
// other stages.
std::string RatsChestSubPropertyPanel::Key(bool normal) const {
    return (normal ? "NormalRewardCollected" : "PassRewardCollected") + SpeciesName() + std::to_string(index);
}

void RatsChestSubPropertyPanel::SetUp() {
    // Must come before the Key calls below, which build the saved names from it. It also picks the
    // previous stage, so the order of the siblings has to match the row's list.
    index = transform()->GetSiblingIndex();
    // SetUp runs again on a refresh; without this, the claim handlers added below would pile up.
    for (RewardChest* lane : {&normalReward, &passReward})
        if (engine::Button* b = lane->collectButton.Get()) b->onClick.RemoveAllListeners();
    const RatsChestPropertyPanel* row = ratsChestProperty.Get();
    // The presence of a key is what counts, for the pass as for the claims; its stored value is
    // not read here.
    hasRatPass = Prefs().HasKey("RatsPass");
    amountKilled = row ? Prefs().GetInt(KillKey(row->ratType), 0) : 0;
    isNormalRewardCollected = Prefs().HasKey(Key(true));
    isPassRewardCollected = Prefs().HasKey(Key(false));
    engine::Text* count = amountToKillText.Get();
    if (count) count->SetText(std::to_string(amountKilled) + "/" + std::to_string(amountToKill));
    engine::Image* circle = RoundCircle.Get();
    const SpriteRef finished = row ? row->finishedBubble : SpriteRef{};
    const SpriteRef open = row ? row->notFinishedBubble : SpriteRef{};
    if (amountKilled < amountToKill) {
        Show(Done.Get(), false);
        isFinished = false;
        // The index may equal the list's size because only index - 1 is read: with 5 stages
        // listed, index 5 reads entry 4.
        const RatsChestSubPropertyPanel* previous =
            index > 0 && row && static_cast<size_t>(index) <= row->ratsChestSubPropertyPanel.size()
                ? row->ratsChestSubPropertyPanel[static_cast<size_t>(index - 1)].Get()
                : nullptr;
        // With goals of 10, 50 and 100 and 20 kills, the second stage is the one in progress: its
        // circle looks finished and its count reads 20/50. The third is locked with its count
        // hidden, since 20 is short of the second's goal.
        if (index == 0) {
            if (circle) circle->sprite = open;
        } else if (previous && amountKilled >= previous->amountToKill) {
            if (circle) circle->sprite = finished;
            if (count) count->gameObject()->SetActive(true);
            Show(Lock.Get(), false);
        } else {
            if (circle) circle->sprite = open;
            if (count) count->gameObject()->SetActive(false);
            Show(Lock.Get(), true);
        }
    } else {
        if (count) count->gameObject()->SetActive(false);
        Show(Lock.Get(), false);
        Show(Done.Get(), true);
        isFinished = true;
        if (circle) circle->sprite = finished;
        if (engine::Button* b = normalReward.collectButton.Get())
            b->onClick.AddListener(*this, [this] { CollectReward(normalReward, false); });
        if (engine::Button* b = passReward.collectButton.Get())
            b->onClick.AddListener(*this, [this] { CollectReward(passReward, false); });
    }
    RatsChestPanel* screen = row ? row->ratChestPanel.Get() : nullptr;
    SetUpLane(normalReward, isNormalRewardCollected, true);
    // AddClaimable does not look for duplicates, so this relies on the screen having emptied its
    // list before the rows are set up.
    if (isFinished && !isNormalRewardCollected && screen) screen->AddClaimable(this, &normalReward);
    SetUpLane(passReward, isPassRewardCollected, hasRatPass);
    if (isFinished && !isPassRewardCollected && hasRatPass && screen) screen->AddClaimable(this, &passReward);
}

// Reads isFinished, so SetUp must have settled it first. A collected lane is tested before usable:
// its button is off but its lock stays hidden, even for a pass reward whose pass is no longer
// recorded. A usable lane opens with the stage, and a lane without its pass stays locked whatever
// the kills.
void RatsChestSubPropertyPanel::SetUpLane(RewardChest& lane, bool collected, bool usable) {
    engine::Button* button = lane.collectButton.Get();
    engine::Image* lock = lane.Lock.Get();
    if (collected) {
        if (button) button->interactable = false;
        if (lock) lock->gameObject()->SetActive(false);
    } else if (usable) {
        if (button) button->interactable = isFinished;
        if (lock) lock->gameObject()->SetActive(!isFinished);
    } else {
        if (button) button->interactable = false;
        if (lock) lock->gameObject()->SetActive(true);
    }
    if (engine::Text* t = lane.amountText.Get()) t->SetText(UIManager::ConvertValue(lane.amount, "F2", "F0"));
    if (engine::Image* icon = lane.ressourceIcon.Get()) icon->sprite = IconOf(lane.ressourceType);
}

void RatsChestSubPropertyPanel::CollectReward(RewardChest& reward, bool claimAll) {
    (void)claimAll;  // one road for both: the hub's queue shows claim-all's pop-ups one at a time
    if (engine::Button* b = reward.collectButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->interactable = false;
    }
    // The lane is told apart by its address, so callers must pass this stage's own member; a copy
    // would be taken for the pass lane.
    const bool normal = &reward == &normalReward;
    bool& collected = normal ? isNormalRewardCollected : isPassRewardCollected;
    if (collected) return;  // already paid: a second press on a lagging button pays nothing
    const std::string prefix = normal ? "NormalRewardCollected" : "PassRewardCollected";
    engine::Log::Info(prefix + " for " + SpeciesName() + " " + std::to_string(index));
    // Credit and record in one step, then save: the pop-up below only shows what was paid.
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        wallet->AddRessources(reward.ressourceType, static_cast<float>(engine::Math::RoundToInt(reward.amount)));
    Prefs().SetInt(Key(normal), 1);
    collected = true;
    Prefs().Save();
    ArenaStats::Current().AddChestClaim();
    if (UIManager* hub = UIManager::Instance())
        hub->ShowPopUpReward(reward.ressourceType, reward.amount, [] {
            HapticManager::Haptic(HapticTypes::MediumImpact);
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->buySound);
        }, false);
    const RatsChestPropertyPanel* row = ratsChestProperty.Get();
    if (RatsChestPanel* screen = row ? row->ratChestPanel.Get() : nullptr) {
        // Needed for a single claim as much as for claim-all: the claim-all button goes off with
        // the last reward.
        screen->RemoveClaimable(this, &reward);
        screen->CheckCollectButton();
    }
}

// --- one species ---

void RatsChestPropertyPanel::SetUp() {
    amountKilled = Prefs().GetInt(KillKey(ratType), 0);
    if (engine::Text* number = ratNumber.Get()) number->SetText(std::to_string(transform()->GetSiblingIndex() + 1));
    const RatRewardData* data = ratRewardData.Get();
    // Discovery takes the whole first goal, not one kill: with a goal of 10, 9 kills still give
    // the undiscovered look. A missing or empty table does too.
    const bool discovered = data && !data->stages.empty() && amountKilled >= data->stages.front().killRequired;
    if (engine::Image* picture = ratImage.Get()) {
        picture->gameObject()->SetActive(discovered);
        if (discovered) picture->sprite = ratSprite;
    }
    Show(notDiscover.Get(), !discovered);
    for (size_t i = 0; i < ratsChestSubPropertyPanel.size(); ++i) {
        RatsChestSubPropertyPanel* stage = ratsChestSubPropertyPanel[i].Get();
        if (!stage) continue;
        if (!data || i >= data->stages.size()) {
            // A template with more stages than the species' table: the extra ones stay out of sight.
            stage->gameObject()->SetActive(false);
            continue;
        }
        stage->gameObject()->SetActive(true);
        const StageRatsPass& s = data->stages[i];
        stage->normalReward.ressourceType = s.normalReward.ressourceType;
        stage->normalReward.amount = s.normalReward.amount;
        stage->passReward.ressourceType = s.passReward.ressourceType;
        stage->passReward.amount = s.passReward.amount;
        stage->amountToKill = s.killRequired;
        // Runs last because it reads the goal and amounts just copied. Going up the list matters
        // as well: a stage compares the kills with the goal of the one before it, which is already
        // filled in by then.
        stage->SetUp();
    }
}

// --- the screen ---

void RatsChestPanel::SetUp() {
    rewardsNotClaimed.clear();
    if (engine::Button* all = ClaimAllBtn.Get()) {
        // CollectAllRewards strips this listener, so every setup has to put it back.
        all->onClick.RemoveAllListeners();
        all->onClick.AddListener(*this, [this] { CollectAllRewards(); });
    }
    ratsInChestList = ChestSpecies();
    Show(ratsPass.Get(), !Prefs().HasKey("RatsPass"));
    if (!isSetUp) {
        // The screen may open while rows are still being built ahead: the timer stops, the rows
        // already made are kept, and the rest are built in this call.
        CancelInvoke(kBuildAhead);
        BuildRows(ratsInChestList.size());
        isSetUp = true;
    }
    for (const auto& row : ratsChestPropertyPanel)
        if (RatsChestPropertyPanel* r = row.Get()) r->SetUp();
    CheckCollectButton();
}

// Continues from the rows that exist until there are upTo of them or the species run out, so the
// work can be split: 5 species in steps of 2 give 2, 4, then 5 rows. False means that the
// template, its row component or the holder is missing; having nothing left to build is still
// true.
bool RatsChestPanel::BuildRows(size_t upTo) {
    engine::GameObject* model = rowTemplate.Get();
    engine::Transform* parent = holder.Get();
    if (!model || !parent) return false;
    while (ratsChestPropertyPanel.size() < std::min(upTo, ratsInChestList.size())) {
        // The row count doubles as the index of the next species, so rows and species pair up only
        // while the list keeps its order between steps.
        const RatsManager::ratDefinition& d = ratsInChestList[ratsChestPropertyPanel.size()];
        engine::GameObject* go = engine::Instantiate(model, parent);
        go->SetActive(true);
        auto* row = go->GetComponent<RatsChestPropertyPanel>();
        if (!row) {
            engine::Log::Error("RatsChestPanel: the row template has no RatsChestPropertyPanel");
            engine::Destroy(go);
            return false;
        }
        // These links must be set before the row's SetUp: a stage finds its species, its bubble
        // sprites and the screen through its row.
        row->ratType = d.rat;
        row->ratSprite = d.ratSprite;
        row->ratRewardData = d.rewardData;
        row->ratChestPanel = this;
        for (const auto& stage : row->ratsChestSubPropertyPanel)
            if (RatsChestSubPropertyPanel* s = stage.Get()) s->ratsChestProperty = row;
        ratsChestPropertyPanel.emplace_back(row);
    }
    return true;
}

void RatsChestPanel::BuildRowsAhead() {
    // A repeated call replaces the waiting timer instead of adding another.
    CancelInvoke(kBuildAhead);
    if (isSetUp) return;
    // An interval under a frame's: one step a frame.
    InvokeRepeating(kBuildAhead, kBuildAheadDelay, 0.001f, [this] {
        // The list is read while no row exists and then kept, so that later steps go on through
        // the same species.
        if (ratsChestPropertyPanel.empty()) ratsInChestList = ChestSpecies();
        const bool built = BuildRows(ratsChestPropertyPanel.size() + kRowsAheadAFrame);
        if (built && ratsChestPropertyPanel.size() < ratsInChestList.size()) return;
        // A missing or broken template is the opening's to report.
        if (built) isSetUp = true;
        CancelInvoke(kBuildAhead);
    });
}

void RatsChestPanel::ResetPanel() {
    for (const auto& row : ratsChestPropertyPanel)
        if (RatsChestPropertyPanel* r = row.Get()) engine::Destroy(r->gameObject());
    ratsChestPropertyPanel.clear();
    // The entries hold bare pointers into the stages being destroyed, so they must go with the
    // rows.
    rewardsNotClaimed.clear();
    // Has to precede BuildRowsAhead, which returns at once while this is true.
    isSetUp = false;
    BuildRowsAhead();
}

void RatsChestPanel::AddClaimable(RatsChestSubPropertyPanel* stage, RatsChestSubPropertyPanel::RewardChest* reward) {
    // Both lanes of a stage share one entry, so a single handle tells whether their pointers may
    // still be used.
    for (Claimable& c : rewardsNotClaimed)
        if (c.first.Get() == stage) {
            c.second.push_back(reward);
            return;
        }
    rewardsNotClaimed.emplace_back(engine::Handle<RatsChestSubPropertyPanel>(stage),
                                   std::vector<RatsChestSubPropertyPanel::RewardChest*>{reward});
}

void RatsChestPanel::RemoveClaimable(const RatsChestSubPropertyPanel* stage,
                                     const RatsChestSubPropertyPanel::RewardChest* reward) {
    for (auto it = rewardsNotClaimed.begin(); it != rewardsNotClaimed.end(); ++it) {
        if (it->first.Get() != stage) continue;
        std::erase(it->second, reward);
        // An entry leaves with its last reward, because CheckCollectButton takes any entry as
        // something to claim. The erase invalidates the iterator, hence the return right after.
        if (it->second.empty()) rewardsNotClaimed.erase(it);
        return;
    }
}

// Counts rewards, not entries: one stage with both lanes open and another with one give 3.
int RatsChestPanel::ClaimableCount() const {
    int n = 0;
    for (const Claimable& c : rewardsNotClaimed) n += static_cast<int>(c.second.size());
    return n;
}

void RatsChestPanel::CheckCollectButton() {
    if (engine::Button* all = ClaimAllBtn.Get()) all->interactable = !rewardsNotClaimed.empty();
}

void RatsChestPanel::CollectAllRewards() {
    // Walked on a copy: each claim takes itself out of the list.
    const std::vector<Claimable> pending = rewardsNotClaimed;
    // The handle is resolved before the reward pointers are touched, since those point inside the
    // stage.
    for (const Claimable& c : pending)
        if (RatsChestSubPropertyPanel* stage = c.first.Get())
            for (RatsChestSubPropertyPanel::RewardChest* reward : c.second) stage->CollectReward(*reward, true);
    // Entries whose stage is gone were skipped above and would otherwise remain in the list.
    rewardsNotClaimed.clear();
    if (engine::Button* all = ClaimAllBtn.Get()) {
        all->interactable = false;
        all->onClick.RemoveAllListeners();
    }
}
