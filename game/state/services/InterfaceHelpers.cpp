/*
 * Small helpers behind the menus: a timed banner, lookups for the special items, the name keyboard
 * and an object that hides itself. Keyboard input from both the exposed methods and OnTextInput
 * ends in AddLetter or DeleteLetter, which change the name, redraw it and save it to Prefs at
 * once. Callbacks handed out for later capture a Handle and test it first, since the component may
 * be gone by then.
 */
#include "game/state/services/InterfaceHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "game/state/Prefs.h"
#include "game/state/services/LocalizationService.h"

// The first manager to wake keeps the place; a later one destroys itself.
void NotificationManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = engine::Handle<NotificationManager>(this);
}

void NotificationManager::ShowNotification(const std::string& Text, const engine::Color& textcolor) {
    if (!notificationText) return;
    notificationText->gameObject()->SetActive(true);
    notificationText->SetText(Text);
    notificationText->color = textcolor;
    // Earlier hides are kept: a newer banner goes when the oldest pending hide runs.
    const engine::Handle<NotificationManager> self(this);
    // With banners at 0 s and 2 s, the hide due at 3 s takes the second one down after 1 s.
    Invoke("Hide", shownSeconds, [self] {
        if (self) self->Hide();
    });
}

void NotificationManager::Hide() {
    if (notificationText) notificationText->gameObject()->SetActive(false);
}

std::string ItemsManager::TypeName(CollectableItemType item) {
    switch (item) {
        case CollectableItemType::RatPass: return "RatPass";
        case CollectableItemType::Skill: return "Skill";
        case CollectableItemType::Weapon1: return "Weapon1";
        case CollectableItemType::Weapon2: return "Weapon2";
        case CollectableItemType::Weapon3: return "Weapon3";
    }
    return std::to_string(static_cast<int>(item));
}

const ItemsManager::CollectableItem* ItemsManager::Entry(CollectableItemType item) const {
    switch (item) {
        case CollectableItemType::RatPass: return &RatPass;
        case CollectableItemType::Skill: return &SkillQuest;
        case CollectableItemType::Weapon1: return &Weapon1;
        case CollectableItemType::Weapon2: return &Weapon2;
        case CollectableItemType::Weapon3: return &Weapon3;
    }
    return nullptr;
}

std::string ItemsManager::GetItemIcon(CollectableItemType item) const {
    const CollectableItem* e = Entry(item);
    if (!e) {
        engine::Log::Error("GetItemIcon: Unknown item type.");
        return {};
    }
    return e->itemSprite;
}

std::string ItemsManager::GetItemName(CollectableItemType item) const {
    const CollectableItem* e = Entry(item);
    if (!e) {
        engine::Log::Error("GetItemName: Unknown item type.");
        return "Unknown";
    }
    // The name comes from the key's translation; itemName is not consulted.
    return Localization::GetText(e->key, "LocalizationTable");
}

// Only the key's presence counts, whatever value it holds. The text from TypeName is part of the
// stored key, as in "RatPassunlocked", so changing it would lose existing unlocks.
bool ItemsManager::isItemUnlocked(CollectableItemType item) { return Prefs().HasKey(TypeName(item) + "unlocked"); }

void KeyBoardManager::Awake() {
    const engine::Handle<KeyBoardManager> self(this);
    ExposeMethod("AddLetter", [self](const std::string& letter) {
        if (self) self->AddLetter(letter);
    });
    ExposeMethod("DeleteLetter", [self] {
        if (self) self->DeleteLetter();
    });
    ExposeMethod("SubmitWord", [self] {
        if (self) self->SubmitWord();
    });
}

void KeyBoardManager::Start() {
    instance = engine::Handle<KeyBoardManager>(this);
    // Each start begins with an empty name; the stored PlayerName is neither read nor overwritten
    // until an edit.
    name.clear();
    if (printBox) printBox->SetText("");
    Show();
}

namespace {
// Characters, not bytes: a name in Korean counts its letters like one in English.
std::size_t Utf8Length(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted: "é" is two
    // bytes and counts 1.
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void KeyBoardManager::AddLetter(const std::string& letter) {
    // With maxLetter 10, a tenth character is accepted at length 9 and an eleventh is dropped. The
    // check is made before the append, so callers pass one character at a time.
    if (static_cast<int>(Utf8Length(name)) >= maxLetter) return;
    name += letter;
    Show();
    SaveName();
}

void KeyBoardManager::DeleteLetter() {
    if (name.empty()) return;
    // Drops the whole last character, never half of one.
    std::size_t cut = name.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    // For "aé", three bytes, cut moves from 2 to 1 and only "a" is left.
    name.erase(cut);
    Show();
    SaveName();
}

// Each edit has already been saved, so submitting only redraws.
void KeyBoardManager::SubmitWord() { Show(); }

void KeyBoardManager::OnEnable() {
    if (engine::UiSystem* ui = engine::UiSystem::Of(runtime())) ui->SetSelectedGameObject(gameObject());
}

void KeyBoardManager::OnTextInput(const std::string& utf8) {
    // One letter key per character, so the limit counts what the player typed.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        const std::string letter = utf8.substr(i, n);
        i += n;
        // Control characters and DEL are skipped; Backspace and Enter act through OnKey.
        if (static_cast<unsigned char>(letter[0]) < 0x20 || letter[0] == 0x7f) continue;
        AddLetter(letter);
    }
}

void KeyBoardManager::OnKey(engine::UiKey key) {
    if (key == engine::UiKey::Backspace) DeleteLetter();
    if (key == engine::UiKey::Enter) SubmitWord();
}

void KeyBoardManager::Show() {
    if (!textBox) return;
    // The name is the player's text: shown as typed, never read as colour tags.
    textBox->SetRichText(false);
    textBox->SetText(name);
}

void KeyBoardManager::SaveName() {
    if (!name.empty()) {
        Prefs().SetString("PlayerName", name);
        engine::Log::Info("playerName" + name);
    } else {
        // An emptied name is stored as "Loby" while the field itself stays empty, so the next
        // letter starts a new name.
        Prefs().SetString("PlayerName", "Loby");
        engine::Log::Info("playerNameLoby");
    }
    engine::Log::Info("playerName" + name);
    Prefs().Save();
}

void ObjectDesactivation::Awake() {
    const engine::Handle<ObjectDesactivation> self(this);
    ExposeMethod("Desactivate", [self] {
        if (self) self->Desactivate();
    });
}

void ObjectDesactivation::Desactivate() { gameObject()->SetActive(false); }
