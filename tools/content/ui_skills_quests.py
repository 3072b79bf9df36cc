#!/usr/bin/env python3
"""Writes content/prefabs/ui/skills_quests.json: the prefab "skillsQuestsPanel", the skills menu (skill
level and points, the quest cards, the track of level rewards that fills upwards with the points, the
skip-it ticket button and the gate that locks the menu until crystals are paid), placed in the hub's
slot by tools/content/ui_hub.py; and the prefab "skillsHud", the HUD button that opens it with its
alert dot. The panel follows the screen's height, so it fits portrait phones and landscape windows;
both lists scroll by drag, touch or wheel. Its icons and texts are written by quests.py. Run from
anywhere after changing the tables."""
import uikit as ui
from uikit import call, component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "skills_quests.json"

MENU = "skillsQuestMenu"  # the hub's slot this prefab fills
WIDTH = 516
MARGIN = 10
HEADER = 168       # title, level line and points bar
FOOTER = 86        # the ticket button
TRACK_WIDTH = 196  # the reward column
CARD_HEIGHT = 112
CARD_SPACING = 9   # with the card, the pitch the list grows by for each extra row of cards
CELL_WIDTH = 176
CELL_HEIGHT = {"regular": 300, "big": 380}
SP_REQUIRED = 100

# The gates: (skill level at which the menu locks, crystals that open it).
GATES = [(10, 10), (16, 30), (22, 60), (28, 100)]

LOCKED_RGB = (0.24, 0.27, 0.34)
UNLOCKED_RGB = (0.2, 0.42, 0.3)
BIG_LOCKED_RGB = (0.3, 0.3, 0.42)
BIG_UNLOCKED_RGB = (0.55, 0.42, 0.14)



def sid(part):
    return "skills" + part


def level_header():
    bar = node("PointsBar", [rect((0, 1), (1, 1), (0, -124), (-48, 34), (0.5, 1)), image(ui.INK, 0.8)], [
        node("Fill", [stretch(3), image(ui.GREEN, type=3, fillMethod=0, fillOrigin=0, fillAmount=0)],
             id=sid("PointsFill")),
        label("Points", "0", 22, rect((0, 0), (1, 1), (-40, 0), (-80, 0)), id=sid("PointsText"), align=ui.RIGHT,
              wrap=False),
        label("Required", "/" + str(SP_REQUIRED), 22, rect((1, 0), (1, 1), (-8, 0), (80, 0), (1, 0.5)),
              align=ui.LEFT, wrap=False, rgb=(0.78, 0.82, 0.9)),
    ])
    return [
        ui.title("SKILLS_MENU_1", "SKILLS"),
        label("Level", "SKILL LEVEL 1", 24, rect((0, 1), (1, 1), (0, -80), (-48, 36), (0.5, 1)), id=sid("LevelText"),
              rgb=ui.WHITE, wrap=False),
        bar,
    ]


def reward_cell(look, size):
    """A track cell; the locked look is grey, the unlocked look lit. Anchored at the track's bottom."""
    big = size == "big"
    rgb = {("locked", False): LOCKED_RGB, ("unlocked", False): UNLOCKED_RGB,
           ("locked", True): BIG_LOCKED_RGB, ("unlocked", True): BIG_UNLOCKED_RGB}[(look, big)]
    cid = sid("Cell_" + look + "_" + size)
    height = CELL_HEIGHT[size]
    icon_size = 120 if big else 96
    fields = {"descText": cid + "Desc", "levelText": cid + "Level", "icon": cid + "Icon",
              "WeaponBG": "sprite:skill_weapon_bg"}
    return node("Cell", [rect((0.5, 0), pos=(0, 0), size=(CELL_WIDTH, height), pivot=(0.5, 0)),
                         component("SkillRewardPropertyPanel", **fields)], [
        node("Backing", [rect((0, 0), (1, 1), (0, 0), (-8, -10)), image(rgb, 0.95)]),
        label("Level", "Lvl 1", 22, rect((0, 1), (1, 1), (0, -14), (-16, 30), (0.5, 1)), id=cid + "Level",
              rgb=ui.ACCENT, wrap=False),
        node("IconBacking", [rect((0.5, 0.5), pos=(0, 8), size=(icon_size + 16, icon_size + 16)),
                             image(ui.INK, 0.5)], [
            node("Icon", [rect(size=(icon_size, icon_size)), image(preserveAspect=True)], id=cid + "Icon"),
        ]),
        label("Desc", "", 19, rect((0, 0), (1, 0), (0, 16), (-16, 56), (0.5, 0)), id=cid + "Desc", rich=True),
    ], id=cid, active=False)


def track():
    """The reward column: locked cells, and over them the unlocked cells inside the slider's fill, which
    masks them down to the points earned. Level 1 sits at the bottom."""
    unlocked = node("UnlockRewardHolder", [rect((0.5, 0), pos=(0, 0), size=(CELL_WIDTH, 20000), pivot=(0.5, 0))],
                    id=sid("UnlockHolder"))
    fill = node("Fill", [stretch(), component("RectMask2D")], [unlocked], id=sid("TrackFill"))
    slider = node("ProgressSlider", [rect((0, 0), (1, 0), (0, 0), (0, 0), (0.5, 0)),
                                     component("Slider", fillRect=sid("TrackFill"), direction=2, minValue=0,
                                               maxValue=1, interactable=False)], [
        node("FillArea", [stretch()], [fill]),
    ], id=sid("TrackSlider"))
    locked = node("LockRewardHolder", [rect((0.5, 0), pos=(0, 0), size=(CELL_WIDTH, 20000), pivot=(0.5, 0))],
                  id=sid("LockHolder"))
    content = node("Track", [rect((0, 0), (1, 0), (0, 0), (0, 0), (0.5, 0))], [locked, slider], id=sid("Track"))
    viewport = node("TrackView", [rect((0, 0), (0, 1), (TRACK_WIDTH / 2 + MARGIN, (FOOTER - HEADER) / 2),
                                       (TRACK_WIDTH, -(HEADER + FOOTER))),
                                  component("RectMask2D"), image(ui.INK, 0.35, raycast=True)],
                    [content], id=sid("TrackView"))
    viewport["components"].append(component("ScrollRect", content=sid("Track"), viewport=sid("TrackView"),
                                            horizontal=False, vertical=True, movementType=2))
    return viewport


def quest_card():
    cid = sid("QuestCard")
    fields = {"desc": cid + "Desc", "targetAmountText": cid + "Amount", "rewardAmountText": cid + "Reward",
              "icon": cid + "Icon", "QuestButton": cid + "Button", "skillQuestPanel": MENU}
    claim = ui.button("Button", id=cid + "Button", rgb=ui.GREEN,
                      rect_=rect((1, 0), pos=(-8, 8), size=(128, 50), pivot=(1, 0)), children=[
                          label("Amount", "0/0", 21, id=cid + "Amount", wrap=False),
                      ])
    for c in claim["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["colors"] = {"normalColor": ui.colour(ui.WHITE),
                                                    "highlightedColor": ui.colour((0.96, 0.96, 0.96)),
                                                    "pressedColor": ui.colour((0.8, 0.8, 0.8)),
                                                    "disabledColor": ui.colour((0.35, 0.38, 0.45), 1)}
    text_width = WIDTH - TRACK_WIDTH - 3 * MARGIN - 100
    card = ui.row("QuestCard", [
        node("IconBacking", [rect((0, 0.5), pos=(8, 0), size=(84, 84), pivot=(0, 0.5)), image(ui.INK, 0.5)], [
            node("Icon", [rect(size=(72, 72)), image(preserveAspect=True)], id=cid + "Icon"),
        ]),
        label("Desc", "", 18, rect((0, 1), pos=(100, -8), size=(text_width, 48), pivot=(0, 1)), id=cid + "Desc",
              align=ui.TOP_LEFT),
        node("Reward", [rect((0, 0), pos=(100, 10), size=(92, 44), pivot=(0, 0)), image(ui.INK, 0.6)], [
            node("Icon", [rect((0, 0.5), pos=(4, 0), size=(34, 34), pivot=(0, 0.5)),
                          image(sprite="sprite:item_skill")]),
            label("Amount", "0", 22, rect((0, 0), (1, 1), (18, 0), (-40, 0)), id=cid + "Reward", wrap=False),
        ]),
        claim,
    ], height=CARD_HEIGHT, id=cid)
    card["components"].append(component("QuestPropertyCard", **fields))
    card["active"] = False
    return card


def quests_column():
    holder = node("QuestHolder", [stretch(), component("VerticalLayoutGroup", spacing=CARD_SPACING,
                                                       childControlWidth=True, childControlHeight=False,
                                                       childForceExpandWidth=True, childForceExpandHeight=False,
                                                       padding={"left": 0, "right": 0, "top": 0, "bottom": 0})],
                  id=sid("QuestHolder"))
    viewport = node("QuestView", [rect((0, 0), (1, 1), (0, -44 / 2), (0, -44)), component("RectMask2D"),
                                  image(ui.PANEL, 0.01, raycast=True)], [holder], id=sid("QuestView"))
    viewport["components"].append(component("ScrollRect", content=sid("QuestHolder"), viewport=sid("QuestView"),
                                            horizontal=False, vertical=True, movementType=2))
    left = TRACK_WIDTH + 2 * MARGIN
    return node("Quests", [rect((0, 0), (1, 1), ((left - MARGIN) / 2, (FOOTER - HEADER) / 2),
                                (-(left + MARGIN), -(HEADER + FOOTER)))], [
        label("Header", "QUESTS", 22, rect((0, 1), (1, 1), (0, 0), (0, 24), (0.5, 1)), key="SKILLS_MENU_2",
              rgb=ui.ACCENT, align=ui.LEFT, wrap=False),
        label("Hint", "New quests arrive over time.", 15, rect((0, 1), (1, 1), (0, -24), (0, 20), (0.5, 1)),
              key="SKILLS_MENU_4", rgb=(0.7, 0.74, 0.82), align=ui.LEFT, wrap=False),
        viewport,
    ])


def footer():
    ticket = ui.button("SkipItButton", id=sid("SkipIt"), rgb=ui.ACCENT,
                       rect_=rect((0.5, 0), pos=(0, 14), size=(260, 60), pivot=(0.5, 0)), children=[
                           node("Icon", [rect((0, 0.5), pos=(10, 0), size=(40, 40), pivot=(0, 0.5)),
                                         image(sprite="sprite:res_skipit")]),
                           label("Label", "+50 TICKET", 22, rect((0, 0), (1, 1), (24, 0), (-60, 0)),
                                 key="SKILLS_MENU_7", rgb=ui.INK, wrap=False),
                       ])
    # Rewarded ads are not in the game yet: the ad button waits hidden.
    ad = ui.button("AdButton", "+50 AD", key="SKILLS_MENU_6", id=sid("Ad"), rgb=ui.GREEN, size=22,
                   rect_=rect((1, 0), pos=(-14, 14), size=(150, 60), pivot=(1, 0)), active=False)
    return [ticket, ad]


def lock_overlay():
    unlock = ui.button("UnlockButton", id=sid("UnlockButton"), rgb=ui.ACCENT,
                       rect_=rect((0.5, 0.5), pos=(0, -40), size=(220, 72)), children=[
                           node("Icon", [rect((0, 0.5), pos=(14, 0), size=(44, 44), pivot=(0, 0.5)),
                                         image(sprite="sprite:res_crystal")]),
                           label("Price", "0", 28, rect((0, 0), (1, 1), (24, 0), (-70, 0)), id=sid("UnlockPrice"),
                                 rgb=ui.INK, wrap=False),
                       ])
    for c in unlock["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["colors"] = {"normalColor": ui.colour(ui.WHITE),
                                                    "highlightedColor": ui.colour((0.96, 0.96, 0.96)),
                                                    "pressedColor": ui.colour((0.8, 0.8, 0.8)),
                                                    "disabledColor": ui.colour((0.42, 0.42, 0.42), 0.9)}
    return node("LockPanel", [rect((0, 0), (1, 1), (0, (FOOTER - HEADER) / 2 + 0), (0, -(HEADER))),
                              image(ui.BLACK, 0.72, raycast=True)], [
        node("Lock", [rect((0.5, 0.5), pos=(0, 80), size=(96, 96)), image(sprite="sprite:skill_lock")]),
        label("Text", "Unlock the next skill levels", 24, rect((0.5, 0.5), pos=(0, 10), size=(440, 40)),
              key="SKILLS_MENU_5", wrap=False),
        unlock,
    ], id=sid("Lock"), active=False)


def templates():
    return node("Templates", [stretch()], [
        quest_card(),
        reward_cell("locked", "regular"), reward_cell("locked", "big"),
        reward_cell("unlocked", "regular"), reward_cell("unlocked", "big"),
    ], active=True)


def menu():
    fields = {
        "spRequired": SP_REQUIRED, "questCardTemplate": sid("QuestCard"),
        "TextLevel": sid("LevelText"), "TextCurrentSP": sid("PointsText"), "SPfillAmount": sid("PointsFill"),
        "AdButton": sid("Ad"), "SkipItButton": sid("SkipIt"), "QuestHolder": sid("QuestHolder"),
        "LockRewardHolder": sid("LockHolder"), "UnlockRewardHolder": sid("UnlockHolder"),
        "regularLockReward": sid("Cell_locked_regular"), "biglockReward": sid("Cell_locked_big"),
        "regularUnlockReward": sid("Cell_unlocked_regular"), "bigUnlockReward": sid("Cell_unlocked_big"),
        "progressSlider": sid("TrackSlider"), "RewardPanel": sid("Track"), "scrollRect": sid("TrackView"),
        "lockLevels": [{"levelRequiered": lv, "priceToUnlock": price} for lv, price in GATES],
        "LockPanel": sid("Lock"), "UnlockButton": sid("UnlockButton"), "priceToUnlockText": sid("UnlockPrice"),
    }
    body = level_header() + [track(), quests_column()] + footer() + [
        lock_overlay(), ui.close_button("uiHub", "ActivateSkillsQuestMenu", "false")]
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (WIDTH, -2 * MARGIN)), image(ui.PANEL, raycast=True)],
                 body + [templates()], id=sid("Panel"))
    return node("SkillsQuestMenu", [stretch(), component("SkillsQuestsPanel", **fields),
                                    ui.bounce_in(sid("Panel"), 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), panel])


def hud():
    """The skills button, bottom left above the screen's edge; shown once the Skill item is owned."""
    alert = node("Alert", [rect((1, 1), pos=(8, 8), size=(36, 36), pivot=(1, 1)), image(sprite="sprite:hud_alert")],
                 id="notifSkillsAlert", active=False)
    button = ui.button("SkillsButton", on_click=[call("uiHub", "ActivateSkillsQuestMenu", "true")],
                       id="skillQuestButton", rgb=(0.22, 0.62, 0.95), active=False,
                       rect_=rect((0, 0), pos=(22, 24), size=(104, 104), pivot=(0, 0)), children=[
                           node("Icon", [rect((0.5, 1), pos=(0, -8), size=(58, 58), pivot=(0.5, 1)),
                                         image(sprite="sprite:skill_hud")]),
                           label("Label", "SKILLS", 19, rect((0, 0), (1, 0), (0, 6), (-8, 30), (0.5, 0)),
                                 key="SKILLS_MENU_1", rgb=ui.WHITE, wrap=False),
                           alert,
                       ])
    return node("SkillsHud", [stretch(), component("Canvas", renderMode=0, sortingOrder=11, uiScaleMode=1,
                                                   referenceResolution=ui.vec2(*ui.REFERENCE),
                                                   matchWidthOrHeight=0.5)], [
        node("SafeArea", [stretch(), component("SafeArea")], [button]),
    ])


def main():
    ui.write(OUT, ui.prefab_file([("skillsQuestsPanel", menu()), ("skillsHud", hud())]))


if __name__ == "__main__":
    main()
