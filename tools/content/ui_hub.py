#!/usr/bin/env python3
"""Writes content/prefabs/ui/hub.json: the prefab "uiHub" with the interface hub (UIManager), a canvas
per menu and pop-up (a menu shows only while its canvas is active, and the hub switches the canvas
with the menu), the settings corner, the notification banner, the name keyboard, the rating pop-up and
the full-screen fade. Run from the repository root after changing the tables."""
import ui_popups
import uikit as ui
from uikit import button, call, canvas, component, image, label, node, rect, stretch

HUB = "uiHub"
OUT = ui.CONTENT / "prefabs" / "ui" / "hub.json"

# Menus and pop-ups that sit on a canvas of their own:
# (UIManager field or None, object id, object name, canvas sorting order, prefab that fills the slot).
# A slot without a prefab is an empty, hidden object until the code that fills it lands: give it your
# prefab's id here (the instance keeps the slot's id, so references to it stay valid).
SLOTS = [
    ("UpgradeShop", "upgradeShop", "UpgradeShop", 30, "upgradeMenu"),
    ("GiftChest", "giftChest", "GiftChest", 12, "giftChestPanel"),
    (None, "giftPowerUps", "GiftPowerUps", 12, "giftPowerUpsPanel"),
    ("RatNotif", "ratNotif", "RatNotif", 41, "ratNotifPanel"),
    ("QuestSkillNotif", "questSkillNotif", "QuestSkillNotif", 41, "questSkillNotifPanel"),
    ("PopUpReward", "popUpReward", "PopUpReward", 44, "popUpRewardPanel"),
    ("PopUpItem", "popUpItem", "PopUpItem", 44, "popUpItemPanel"),
    ("PopUpAds", "popUpAds", "PopUpAds", 46, None),
    ("PopUpIAP", "popUpIAP", "PopUpIAP", 47, None),
    ("PopUpIAP_Pack", "popUpIAP_Pack", "PopUpIAP_Pack", 46, None),
    (None, "narrativeBox", "NarrativeBox", 50, None),
    (None, "dialogBox", "DialogBox", 52, None),
]

# UIManager fields that point at objects of other prefabs of the main scene: field -> object id
# (an array field takes a list). Add yours when your objects land.
EXTERNAL = {
    **ui_popups.HUB_FIELDS,
    "AlertButton": "alertButton",
}

# Slots the code shows on the HUD by themselves, without the canvas switch: their canvas stays on
# (the value: whether the slot's object starts shown).
ON_HUD = {"giftChest": False, "giftPowerUps": True, "ratNotif": False, "questSkillNotif": False}

# The HUD that HideObjects shows and hides (the upgrade pad's view, the narrative's cut-scenes).
HUD = ["levelPanel", "hudCounters", "upgradeButton", "healthBar", "shieldBar", "miniMap"]


def slot(field, oid, name, order, prefab):
    if prefab:
        menu = {"prefab": prefab, "id": oid, "active": ON_HUD.get(oid, False)}
    else:
        menu = node(name, [stretch()], id=oid, active=False)
    return canvas(name + "Canvas", order, [menu], id=oid + "Canvas", active=oid in ON_HUD)


def hub_fields():
    f = {field: oid for field, oid, _, _, _ in SLOTS if field}
    f["ObjectToHide"] = list(HUD)
    f.update(EXTERNAL)
    return f


def hub():
    children = [slot(*s) for s in SLOTS]
    return node("UIHub", [component("UIManager", **hub_fields())], children)


def main():
    ui.write(OUT, ui.prefab_file([(HUB, hub())]))


if __name__ == "__main__":
    main()
