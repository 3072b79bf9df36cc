#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "library/core/MonoSingleton.h"

// The one-line banner: shown with a text and colour, hidden 3 s later.
class NotificationManager : public engine::MonoBehaviour {
public:
    static constexpr float shownSeconds = 3;
    engine::Handle<engine::Text> notificationText;

    template <class V>
    void Reflect(V& v) {
        v("notificationText", notificationText);
    }

    static NotificationManager* Instance() { return instance.Get(); }
    void Awake() override;
    void ShowNotification(const std::string& Text, const engine::Color& textcolor);

private:
    void Hide();
    static inline engine::Handle<NotificationManager> instance;
};

// The five special collectable items: icon, localized name, owned or not.
class ItemsManager : public TolvaneLibrary::Core::MonoSingleton<ItemsManager> {
public:
    enum class CollectableItemType { RatPass = 0, Skill = 1, Weapon1 = 2, Weapon2 = 3, Weapon3 = 4 };

    struct CollectableItem {
        CollectableItemType item = CollectableItemType::RatPass;
        std::string itemSprite;
        std::string itemName;
        std::string key;

        template <class V>
        void Reflect(V& v) {
            v("item", item);
            v("itemSprite", itemSprite);
            v("itemName", itemName);
            v("key", key);
        }
    };

    CollectableItem RatPass{CollectableItemType::RatPass, "", "", ""};
    CollectableItem SkillQuest{CollectableItemType::Skill, "", "", ""};
    CollectableItem Weapon1{CollectableItemType::Weapon1, "", "", ""};
    CollectableItem Weapon2{CollectableItemType::Weapon2, "", "", ""};
    CollectableItem Weapon3{CollectableItemType::Weapon3, "", "", ""};

    template <class V>
    void Reflect(V& v) {
        v("RatPass", RatPass);
        v("SkillQuest", SkillQuest);
        v("Weapon1", Weapon1);
        v("Weapon2", Weapon2);
        v("Weapon3", Weapon3);
    }

    // The icon's sprite id; empty (and logged) for a value outside the five.
    std::string GetItemIcon(CollectableItemType item) const;
    std::string GetItemName(CollectableItemType item) const;
    static bool isItemUnlocked(CollectableItemType item);
    static std::string TypeName(CollectableItemType item);

private:
    const CollectableItem* Entry(CollectableItemType item) const;
};

// The on-screen keyboard that edits the player's name; the physical keyboard types into it too, as
// the keyboard takes the interface's text focus while it is shown.
class KeyBoardManager : public engine::MonoBehaviour, public engine::ITextInputHandler {
public:
    engine::Handle<engine::Text> textBox;
    engine::Handle<engine::Text> printBox;
    int maxLetter = 10;

    template <class V>
    void Reflect(V& v) {
        v("textBox", textBox);
        v("printBox", printBox);
        v("maxLetter", maxLetter);
    }

    static KeyBoardManager* Instance() { return instance.Get(); }
    void Awake() override;
    void Start() override;
    void AddLetter(const std::string& letter);
    void DeleteLetter();
    void SubmitWord();
    const std::string& typed() const { return name; }

    void OnEnable() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(engine::UiKey key) override;

private:
    void Show();
    void SaveName();
    std::string name;
    static inline engine::Handle<KeyBoardManager> instance;
};

// Hides its own object on request (for example at the end of an animation).
class ObjectDesactivation : public engine::MonoBehaviour {
public:
    void Awake() override;
    void Desactivate();
};
