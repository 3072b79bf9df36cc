#!/usr/bin/env python3
"""Writes content/prefabs/ui/upgrade_menu.json: the prefab "upgradeMenu", the player upgrade menu with
its nine rows (icon, name, level, current and next value, price on the upgrade button, the extra
resources of special levels) under a title with the stored meat and a close button. The panel follows
the screen's height and its rows scroll when a landscape window is too short for all nine. Run from
the repository root after changing the tables."""
import uikit as ui
from uikit import component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "upgrade_menu.json"

# row name, UpgradeType value, icon
ROWS = [
    ("damage", 0, "upgrade_damage"), ("speed", 1, "upgrade_speed"),
    ("multipleTarget", 2, "upgrade_multipletarget"), ("attackRadius", 3, "upgrade_attackradius"),
    ("capacity", 4, "upgrade_capacity"), ("maxHealth", 5, "upgrade_maxhealth"),
    ("healthRegeneration", 6, "upgrade_healthregeneration"), ("shield", 7, "upgrade_shield"),
    ("shieldRegeneration", 8, "upgrade_shieldregeneration"),
]
EXTRA_COSTS = 2  # the most extra resources a special level asks for

WIDTH = 516
ROW_HEIGHT = 84
SPACING = 6
HEADER = 124  # title and stock line
MARGIN = 10
BUTTON = (150, 72)
MENU = "upgradeShop"  # the hub's slot this prefab fills
STOCK_TEXT = "upgradeStockMeatText"


def rid(name, part):
    return "upgradeRow_" + name + part


def extra_cost(name, i):
    holder = rid(name, "Special" + str(i))
    return node("SpecialCost" + str(i), [rect((0, 0), pos=(86 + i * 84, 8), size=(78, 26), pivot=(0, 0)),
                                         image(ui.INK, 0.55)], [
        node("Icon", [rect((0, 0.5), pos=(2, 0), size=(24, 24), pivot=(0, 0.5)), image()], id=holder + "Icon"),
        label("Amount", "0", 17, rect((0, 0), (1, 1), (14, 0), (-30, 0)), id=holder + "Text", align=ui.LEFT,
              wrap=False),
    ], id=holder, active=False)


def tutorial_hand(name):
    """The tutorial's hand beside the damage row's button, shown until the first damage upgrade."""
    if name != "damage":
        return []
    return [node("TutoHand", [rect((1, 0.5), pos=(-12 - BUTTON[0], 0), size=(52, 52), pivot=(1, 0.5)),
                              image(sprite="sprite:tuto_hand_down")], id="tutoUpgradeMenuHand", active=False)]


def upgrade_row(name, value, icon):
    fields = {
        "type": value, "playerUpgradeManager": MENU, "buttonUpgrade": rid(name, "Button"),
        "icon": rid(name, "Icon"), "iconResourceNeeded": rid(name, "CostIcon"),
        "lockColor": ui.colour(ui.RED), "Title": rid(name, "Title"), "Desc": rid(name, "Desc"),
        "CostText": rid(name, "Cost"), "Level": rid(name, "Level"), "StockMeat": STOCK_TEXT,
        "SpecialCost": [rid(name, "Special" + str(i)) for i in range(EXTRA_COSTS)],
        "SpecialCostText": [rid(name, "Special" + str(i) + "Text") for i in range(EXTRA_COSTS)],
        "specialCostIcon": [rid(name, "Special" + str(i) + "Icon") for i in range(EXTRA_COSTS)],
    }
    button = ui.button("Button", id=rid(name, "Button"), rgb=ui.GREEN,
                       rect_=rect((1, 0.5), pos=(-8, 0), size=BUTTON, pivot=(1, 0.5)), children=[
                           node("CostIcon", [rect((0, 0.5), pos=(10, 0), size=(34, 34), pivot=(0, 0.5)),
                                             image(sprite="sprite:res_meat")], id=rid(name, "CostIcon")),
                           label("Cost", "0", 24, rect((0, 0), (1, 1), (20, 0), (-56, 0)), id=rid(name, "Cost"),
                                 wrap=False),
                       ])
    # Pressed while locked, it offers the missing resource (meat unless a special level says otherwise).
    button["components"].append(component("ClickDetector", ressourceNeeded=8))
    # A locked button reads grey, not a dimmer green.
    for c in button["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["colors"] = {"normalColor": ui.colour(ui.WHITE),
                                                    "highlightedColor": ui.colour((0.96, 0.96, 0.96)),
                                                    "pressedColor": ui.colour((0.8, 0.8, 0.8)),
                                                    "disabledColor": ui.colour((0.42, 0.42, 0.42), 0.9)}
    text_width = WIDTH - 24 - 86 - BUTTON[0] - 18
    row = ui.row(name[0].upper() + name[1:], [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(66, 66), pivot=(0, 0.5)),
                      image(sprite="sprite:" + icon)], id=rid(name, "Icon")),
        label("Title", "", 21, rect((0, 1), pos=(86, -6), size=(text_width, 26), pivot=(0, 1)), id=rid(name, "Title"),
              align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        label("Level", "", 15, rect((0, 1), pos=(86, -30), size=(text_width, 20), pivot=(0, 1)), id=rid(name, "Level"),
              align=ui.LEFT, rgb=(0.78, 0.82, 0.9), wrap=False),
        label("Desc", "", 15, rect((0, 1), pos=(86, -50), size=(text_width, 36), pivot=(0, 1)), id=rid(name, "Desc"),
              align=ui.TOP_LEFT, rich=True),
        button,
    ] + [extra_cost(name, i) for i in range(EXTRA_COSTS)] + tutorial_hand(name), height=ROW_HEIGHT, id=rid(name, ""))
    row["components"].append(component("PlayerUpgradePropertyPanel", **fields))
    return row


def header():
    stock = node("Stock", [rect((0.5, 1), pos=(0, -78), size=(220, 40), pivot=(0.5, 1)), image(ui.INK, 0.7)], [
        node("Icon", [rect((0, 0.5), pos=(6, 0), size=(34, 34), pivot=(0, 0.5)), image(sprite="sprite:res_meat")]),
        label("Amount", "0", 24, rect((0, 0), (1, 1), (20, 0), (-52, 0)), id=STOCK_TEXT, wrap=False),
    ])
    return [ui.title("PLAYER_UPGRADE_MENU_1", "UPGRADES"), stock]


def rows():
    content = node("Rows", [
        rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
        component("VerticalLayoutGroup", spacing=SPACING, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False,
                  padding={"left": 12, "right": 12, "top": 0, "bottom": 12}),
        component("ContentSizeFitter", horizontalFit=0, verticalFit=2),
    ], [upgrade_row(*r) for r in ROWS], id="upgradeRows")
    viewport = node("Viewport", [rect((0, 0), (1, 1), (0, -HEADER / 2), (0, -HEADER)), component("RectMask2D"),
                                 image(ui.PANEL, 0.01, raycast=True)], [content], id="upgradeViewport")
    viewport["components"].append(component("ScrollRect", content="upgradeRows", viewport="upgradeViewport",
                                            horizontal=False, vertical=True, movementType=2))
    return viewport


def menu():
    body = header() + [rows(), ui.close_button("uiHub", "ActivatePlayerUpgrade", "false")]
    # As tall as the screen allows: all nine rows show on a portrait phone, a short window scrolls them.
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (WIDTH, -2 * MARGIN)), image(ui.PANEL, raycast=True)],
                 body, id="upgradePanel")
    return node("UpgradeShop", [stretch(), component("PlayerUpgradeManager",
                                                     property=[rid(r[0], "") for r in ROWS]),
                                ui.bounce_in("upgradePanel", 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), panel])


def main():
    ui.write(OUT, ui.prefab_file([("upgradeMenu", menu())]))


if __name__ == "__main__":
    main()
