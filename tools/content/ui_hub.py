#!/usr/bin/env python3
"""Writes content/prefabs/ui/hub.json: the prefab "uiHub" with the interface hub (UIManager), a canvas
per menu and pop-up (a menu shows only while its canvas is active, and the hub switches the canvas
with the menu), the settings corner, the notification banner, the name keyboard, the rating pop-up and
the full-screen fade. Run from the repository root after changing the tables."""

import ui_offers
import ui_popups
import ui_rats_chest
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
    ("PopUpAds", "popUpAds", "PopUpAds", 46, "popUpAdsPanel"),
    ("PopUpIAP", "popUpIAP", "PopUpIAP", 47, "popUpIAPPanel"),
    ("PopUpIAP_Pack", "popUpIAP_Pack", "PopUpIAP_Pack", 46, "popUpIAP_PackPanel"),
    (None, "narrativeBox", "NarrativeBox", 50, "narrativeDialogBox"),
    (None, "dialogBox", "DialogBox", 52, None),
    (None, "itemShops", "ItemShops", 28, "itemShops"),
    ("FarmMenu", "farmMenu", "FarmMenu", 30, "farmMenuPanel"),
    ("BMMenu", "bmMenu", "BMMenu", 30, "bmMenuPanel"),
    ("MRMenu", "mrMenu", "MRMenu", 30, "mrMenuPanel"),
    ("SkillsQuestMenu", "skillsQuestMenu", "SkillsQuestMenu", 31, "skillsQuestsPanel"),
    ("ExchangerMenu", "exchangerMenu", "ExchangerMenu", 30, "exchangerMenuPanel"),
    ("ControlPanelMenu", "controlPanelMenu", "ControlPanelMenu", 30, "controlPanelPanel"),
    ("IAPMenu", "iapMenu", "IAPMenu", 30, "shopMenuPanel"),
    ("ArenaMenu", "arenaMenu", "ArenaMenu", 30, "arenaMenuPanel"),
    ("RatsChest", "ratsChest", "RatsChest", 30, "ratsChestPanel"),
    ("WavePowerUp", "wavePowerUp", "WavePowerUp", 36, "wavePowerUpPanel"),
    ("WaveInfo", "waveInfo", "WaveInfo", 36, "waveInfoPanel"),
    ("WinWave", "winWave", "WinWave", 36, "waveRewardPanel"),
    ("WaveExtraLife", "waveExtraLife", "WaveExtraLife", 36, "waveExtraLifePanel"),
    (None, "arenaHud", "ArenaHud", 20, "arenaHudPanel"),
    (None, "arenaRewardPanel", "ArenaRewardPanel", 43, "arenaRewardListPanel"),
    (None, "ratsChestHud", "RatsChestHud", 11, "ratsChestHudPanel"),
]

# Objects that share a slot's canvas: slot id -> [(object id, prefab)], each hidden until shown.
# The first-death gift shares the dialogue box's canvas (closing it keeps the canvas while the box is up).
SHARED = {
    "narrativeBox": [("narrativeGiftBox", "narrativeGiftBox")],
}

# UIManager fields that point at objects of other prefabs of the main scene: field -> object id
# (an array field takes a list). Add yours when your objects land.
EXTERNAL = {
    **ui_popups.HUB_FIELDS,
    **ui_offers.HUB_FIELDS,
    **ui_rats_chest.HUB_FIELDS,
    "AlertButton": "alertButton",
    "SkillQuestButton": "skillQuestButton",
    "NotifSkillsAlert": "notifSkillsAlert",
    "controlPanelManager": "controlPanelMenu",
}

# Slots the code shows on the HUD by themselves, without the canvas switch: their canvas stays on
# (the value: whether the slot's object starts shown).
ON_HUD = {"giftChest": False, "giftPowerUps": True, "ratNotif": False, "questSkillNotif": False,
          # the arena's panels: the hub shows and hides them without touching their canvas
          "wavePowerUp": False, "waveInfo": False, "winWave": False, "waveExtraLife": False,
          "arenaHud": True, "ratsChestHud": True}

# The HUD that HideObjects shows and hides (the upgrade pad's view, the narrative's cut-scenes).
HUD = ["levelPanel", "hudCounters", "upgradeButton", "healthBar", "shieldBar", "miniMap", "settingsCorner", "shopButton"]

PRIVACY_URL = "https://scrapbot.example/privacy"

# Sprites of the settings corner and the rating pop-up: (id, shape, colour, glyph, glyph colour).
SPRITES = [
    ("sprite:set_gear", "circle", (0.30, 0.34, 0.42), "\u2699", ui.WHITE),
    ("sprite:set_arrow", "circle", (0.98, 0.74, 0.16), "\u25b6", ui.INK),
    ("sprite:set_sound_on", "circle", (0.27, 0.74, 0.38), "\u266a", ui.WHITE),
    ("sprite:set_sound_off", "circle", (0.45, 0.48, 0.54), "\u266a", (0.75, 0.75, 0.75)),
    ("sprite:set_vib_on", "circle", (0.27, 0.74, 0.38), "\u2248", ui.WHITE),
    ("sprite:set_vib_off", "circle", (0.45, 0.48, 0.54), "\u2248", (0.75, 0.75, 0.75)),
    ("sprite:set_name", "circle", (0.26, 0.52, 0.90), "\u270e", ui.WHITE),
    ("sprite:set_link", "circle", (0.26, 0.52, 0.90), "i", ui.WHITE),
    ("sprite:rate_star", "circle", (0.98, 0.74, 0.16), "\u2605", ui.WHITE),
]
SPRITE_ANCHOR = "sprite:mr_level"  # ours follow this entry, so other generators' additions do not collide


def slot(field, oid, name, order, prefab):
    if prefab:
        menu = {"prefab": prefab, "id": oid, "active": ON_HUD.get(oid, False)}
    else:
        menu = node(name, [stretch()], id=oid, active=False)
    shared = [{"prefab": p, "id": i, "active": False} for i, p in SHARED.get(oid, [])]
    return canvas(name + "Canvas", order, [menu] + shared, id=oid + "Canvas", active=oid in ON_HUD)


# ---- settings corner: a gear in the top right corner that unfolds a column of toggles downwards, over
# the minimap while it is open (the rest of the HUD leaves no room for the open column)

CELL, GAP = 64, 10
ITEMS = 4  # sound, vibration, name, privacy


def corner_item(i, name, sprite, comps=(), on_click=(), id=None):
    y = -(GAP + (i + 1) * (CELL + GAP))
    return node(name, [rect((0.5, 1), pos=(0, y), size=(CELL, CELL), pivot=(0.5, 1)),
                       image(sprite=sprite, raycast=True),
                       component("Button", onClick={"persistentCalls": list(on_click)})] + list(comps), id=id)


def arrow():
    # The toggle turns it to 270 degrees folded (pointing down, the way the column unfolds), 90 open.
    a = node("Arrow", [rect((0, 0), pos=(8, 8), size=(24, 24), pivot=(0.5, 0.5)), image(sprite="sprite:set_arrow")],
             id="settingsArrow")
    a["rotation"] = ui.vec3(0, 0, 270)
    return a


def settings_corner():
    folded = (CELL + 2 * GAP, CELL + 2 * GAP)
    unfolded = (folded[0], folded[1] + ITEMS * (CELL + GAP))
    gear = node("SettingsButton", [
        rect((0.5, 1), pos=(0, -GAP), size=(CELL, CELL), pivot=(0.5, 1)),
        image(sprite="sprite:set_gear", raycast=True),
        component("Button"),
        component("TogSettings", duration=0.4, targetSizePanel=ui.vec2(*unfolded), Button="settingsButton",
                  Panel="settingsCorner", Icone="settingsArrow"),
    ], [arrow()], id="settingsButton")
    items = [
        corner_item(0, "SoundButton", "sprite:set_sound_on",
                    [component("TogVol", VolOn="sprite:set_sound_on", VolOff="sprite:set_sound_off",
                               Volume="settingsSound")],
                    [call("settingsSound", "VolumeActive")], id="settingsSound"),
        corner_item(1, "VibrationButton", "sprite:set_vib_on",
                    [component("TogVib", m_ButtonSprite="settingsVibration", m_Button="settingsVibration",
                               m_OnSprite="sprite:set_vib_on", m_OffSprite="sprite:set_vib_off")],
                    id="settingsVibration"),
        corner_item(2, "NameButton", "sprite:set_name",
                    on_click=[call("nameKeyboardCanvas", "SetActive", "true"),
                              call("nameKeyboard", "SetActive", "true"), call(HUB, "OpenCloseMenu", "true")],
                    id="settingsName"),
        corner_item(3, "PrivacyButton", "sprite:set_link", on_click=[call("uiHub", "OpenLink", PRIVACY_URL)],
                    id="settingsPrivacy"),
    ]
    corner = node("SettingsCorner", [rect((1, 1), pos=(-12, -12), size=folded, pivot=(1, 1)),
                                      image(ui.INK, 0.55, raycast=True), component("RectMask2D")], items + [gear],
                  id="settingsCorner")
    return canvas("SettingsCanvas", 15, [corner], id="settingsCanvas")


# ---- notification banner

def notification():
    banner = node("NotificationText", [
        rect((0.5, 1), pos=(0, -350), size=(480, 60), pivot=(0.5, 1)),
        image(ui.INK, 0.78),
    ] + text_fields("", 26), id="notificationText", active=False)
    return node("NotificationCanvas", [stretch(), component("Canvas", renderMode=0, sortingOrder=70, uiScaleMode=1,
                                                            referenceResolution=ui.vec2(*ui.REFERENCE),
                                                            matchWidthOrHeight=0.5),
                                       component("NotificationManager", notificationText="notificationText")],
                [banner], id="notificationCanvas")


def text_fields(content, size, **kw):
    return ui.text(content, size, **kw)


# ---- name keyboard

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


KEY, KEY_GAP = 56, 6


def keyboard():
    keys = [button("Key" + c, c, on_click=[call("nameKeyboard", "AddLetter", c)], rgb=ui.ROW, text_rgb=ui.WHITE,
                   size=28, rect_=rect(size=(KEY, KEY))) for c in LETTERS]
    grid = node("Keys", [rect((0.5, 1), pos=(0, -166), size=(7 * KEY + 6 * KEY_GAP, 4 * KEY + 3 * KEY_GAP),
                              pivot=(0.5, 1)),
                         component("GridLayoutGroup", cellSize=ui.vec2(KEY, KEY), spacing=ui.vec2(KEY_GAP, KEY_GAP),
                                   constraint=1, constraintCount=7)], keys)
    name_box = node("NameBox", [rect((0.5, 1), pos=(0, -88), size=(400, 64), pivot=(0.5, 1)), image(ui.INK)],
                    [label("Name", "", 32, id="nameTextBox", wrap=False),
                     label("Print", "", 18, id="namePrintBox", rect_=rect((0.5, 0), pos=(0, -22), size=(420, 20)),
                           wrap=False)])
    # Typing pauses play, so the letters typed on a keyboard do not steer the robot.
    close = [call("nameKeyboard", "SubmitWord"), call("nameKeyboard", "SetActive", "false"),
             call("nameKeyboardCanvas", "SetActive", "false"), call(HUB, "OpenCloseMenu", "false")]
    actions = [
        button("DeleteButton", "Delete", key="DELETE", on_click=[call("nameKeyboard", "DeleteLetter")], rgb=ui.RED,
               text_rgb=ui.WHITE, rect_=rect((0.5, 0), pos=(-112, 20), size=(200, ui.MIN_TOUCH), pivot=(0.5, 0))),
        button("OkButton", "OK", key="OK", on_click=close, rgb=ui.GREEN, text_rgb=ui.WHITE,
               rect_=rect((0.5, 0), pos=(112, 20), size=(200, ui.MIN_TOUCH), pivot=(0.5, 0))),
    ]
    # At most 460 x 500: it fits a 16:9 landscape window and a 9:20 phone at the canvas scale.
    box = ui.panel("KeyboardBox", "ENTER_NAME", "Enter your name", [name_box, grid] + actions, size=(460, 500),
                   close=None)
    board = node("NameKeyboard", [stretch(), component("KeyBoardManager", textBox="nameTextBox",
                                                       printBox="namePrintBox", maxLetter=10)],
                 [ui.dimmer(), box], id="nameKeyboard", active=False)
    return canvas("NameKeyboardCanvas", 48, [board], id="nameKeyboardCanvas", active=False)


# ---- rating: our pop-up first, then the stand-in for the platform's prompt

def body(key, caption, y, size=26, height=90):
    return label("Body", caption, size, key=key,
                 rect_=rect((0, 1), (1, 1), (0, y), (-48, height), (0.5, 1)))


def wide_button(name, caption, key, calls, y, rgb=ui.ACCENT, text_rgb=ui.INK, width=300):
    return button(name, caption, key=key, on_click=calls, rgb=rgb, text_rgb=text_rgb,
                  rect_=rect((0.5, 0), pos=(0, y), size=(width, ui.MIN_TOUCH + 8), pivot=(0.5, 0)))


def rating_popup():
    stars = node("Stars", [rect((0.5, 1), pos=(0, -92), size=(5 * 56 + 4 * 8, 56), pivot=(0.5, 1)),
                           component("HorizontalLayoutGroup", spacing=8, childControlWidth=False,
                                     childControlHeight=False, childForceExpandWidth=False,
                                     childForceExpandHeight=False)],
                 [node("Star", [rect(size=(56, 56)), image(sprite="sprite:rate_star")]) for _ in range(5)])
    box = ui.panel("RatingBox", "RATING_TITLE", "Enjoying Scrapbot?", [
        stars,
        body("RATING_BODY", "Tell us what you think of the game!", -160),
        wide_button("RateButton", "Rate", "RATING_RATE", [call(HUB, "ShowNativeRatePopup")], 28),
    ], size=(460, 400), close=(HUB, "ShowPopUpRating"), id="ratingBox")
    popup = node("RatingPopup", [stretch()], [ui.dimmer(), box], id="ratingPopup", active=False)
    return canvas("RatingPopupCanvas", 60, [popup], id="ratingPopupCanvas", active=False)


def rating_prompt():
    answers = [("YesButton", "Yes", "RATE_YES", "yes", ui.GREEN, ui.WHITE, 196),
               ("LaterButton", "Later", "RATE_LATER", "later", ui.ACCENT, ui.INK, 112),
               ("NeverButton", "Never", "RATE_NEVER", "never", ui.GREY, ui.WHITE, 28)]
    box = ui.panel("PromptBox", "RATE_PROMPT_TITLE", "Rate Scrapbot", [
        body("RATE_PROMPT_BODY", "If you enjoy playing, would you take a moment to rate it?", -90, height=100),
    ] + [wide_button(n, c, k, [call(HUB, "Answer", a)], y, rgb, t) for n, c, k, a, rgb, t, y in answers],
        size=(460, 480), id="ratingPromptBox")
    prompt = node("RatingPrompt", [stretch()], [ui.dimmer(0.4), box], id="ratingPrompt", active=False)
    return canvas("RatingPromptCanvas", 62, [prompt], id="ratingPromptCanvas", active=False)


# ---- fades and the arena's shade

def fades():
    hub_fade = canvas("TransitionCanvas", 90, [
        node("Transition", [stretch(), image(ui.BLACK, 1, raycast=True)], id="hubTransition", active=False)],
        id="hubTransitionCanvas", active=False)
    # The teleport's overlay plays its own clip; it sits alone under a parent the canvas check switches.
    teleport = node("TeleportFade", [], [node("Transition", [
        stretch(),
        component("Canvas", sortingOrder=100),
        component("CanvasGroup", alpha=0, blocksRaycasts=True),
        image((0.04, 0.05, 0.07), raycast=True),
        component("Animator", controller="transitionAnim"),
    ], id="transition", active=False)], id="teleportFade", active=False)
    arena = canvas("ArenaCanvas", 35, [node("WaveBG", [stretch(), image(ui.BLACK, 0.8, raycast=True)], id="waveBG",
                                            active=False)], id="arenaCanvas")
    return [hub_fade, teleport, arena]


def hub_fields():
    f = {field: oid for field, oid, _, _, _ in SLOTS if field}
    f["ObjectToHide"] = list(HUD)
    f["BG"] = "waveBG"
    f["RatingPopup"] = "ratingPopup"
    f["RatingBox"] = "ratingBox"
    f["Transition"] = "hubTransition"
    f["giftDuration"] = 60
    f.update(EXTERNAL)
    return f


def hub():
    children = [slot(*s) for s in SLOTS]
    children += [settings_corner(), notification(), keyboard(), rating_popup(), rating_prompt()] + fades()
    return node("UIHub", [component("UIManager", **hub_fields()),
                          component("RatingPrompt", Popup="ratingPrompt", Box="ratingPromptBox")], children)


def write_sprites():
    ui.write_sprites(SPRITES, anchor=SPRITE_ANCHOR)


def main():
    ui.write(OUT, ui.prefab_file([(HUB, hub())]))
    write_sprites()


if __name__ == "__main__":
    main()
