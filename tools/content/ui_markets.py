#!/usr/bin/env python3
"""Writes content/prefabs/ui/markets.json: the black-market menu "bmMenuPanel", the mini-robot market
menu "mrMenuPanel" and the farm menu "farmMenuPanel", each filling its slot on the hub (ui_hub.py), and
the stars of their level rows in content/ui/sprites.json. Every panel follows the screen's height and
its rows scroll when a landscape window is too short for them. Run from the repository root after
changing the tables, then ui_hub.py."""
import json

import uikit as ui
from uikit import button, component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "markets.json"

BM_ROWS = [("speed", "bmspeed"), ("damage", "bmdamage"), ("health", "bmhealth"), ("shield", "bmshield"),
           ("criticDamageRate", "bmcriticdamagerate"), ("criticDamage", "bmcriticdamage"), ("xp", "bmxp"),
           ("ennemiesDamage", "bmennemiesdamage"), ("ennemiesHealth", "bmennemieshealth"),
           ("minePower", "bmminepower")]
MR_ROWS = [("speed", "mrspeed"), ("damage", "mrdamage"), ("firerate", "mrfirerate"), ("push", "mrpush"),
           ("capacity", "mrcapacity"), ("speedboost", "mrspeedboost"), ("damageboost", "mrdamageboost"),
           ("firerateboost", "mrfirerateboost")]
FARM_ROWS = [("income", "farm_income"), ("capacity", "farm_capacity")]

STARS = 5           # a market or farm has at most this many levels in the design data
WIDTH = 516
MARGIN = 10
ROW_HEIGHT = 96
BUTTON = (150, 72)
STAR_LIT, STAR_DIM = "sprite:market_star_lit", "sprite:market_star_dim"
SPRITES = [
    (STAR_LIT, "circle", (0.98, 0.74, 0.16), "\u2605", ui.WHITE),
    (STAR_DIM, "circle", (0.25, 0.28, 0.34), "\u2605", (0.5, 0.52, 0.58)),
]
SPRITE_ANCHOR = "sprite:farm_level"
BUTTON_COLOURS = {"normalColor": ui.colour(ui.WHITE), "highlightedColor": ui.colour((0.96, 0.96, 0.96)),
                  "pressedColor": ui.colour((0.8, 0.8, 0.8)), "disabledColor": ui.colour((0.42, 0.42, 0.42), 0.9)}


def grey_when_locked(btn):
    for c in btn["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["colors"] = BUTTON_COLOURS
    return btn


def star_row(oid, pos, size=26):
    """A row of hidden, unlit stars; the menus show as many as there are levels and light the reached ones."""
    stars = [node("Star" + str(i), [rect((0, 0.5), pos=(i * (size + 4), 0), size=(size, size), pivot=(0, 0.5)),
                                    image(sprite=STAR_DIM)], active=False) for i in range(STARS)]
    return node("Stars", [rect((0, 0.5), pos=pos, size=(STARS * (size + 4), size), pivot=(0, 0.5))], stars, id=oid)


def bar(oid, pos, size, rgb=ui.GREEN):
    return node("Bar", [rect((0.5, 1), pos=pos, size=size, pivot=(0.5, 1)), image(ui.INK, 0.8)], [
        node("Fill", [stretch(2), image(rgb, type=3, fillMethod=0, fillOrigin=0, fillAmount=0)], id=oid)])


def counter(oid, kind, pos):
    return node("Stock" + kind.capitalize(), [rect((0, 0.5), pos=pos, size=(150, 36), pivot=(0, 0.5)),
                                               image(ui.INK, 0.7)], [
        node("Icon", [rect((0, 0.5), pos=(4, 0), size=(30, 30), pivot=(0, 0.5)), image(sprite="sprite:res_" + kind)]),
        label("Amount", "0", 22, rect((0, 0), (1, 1), (18, 0), (-44, 0)), id=oid, wrap=False)])


def cost_button(name, oid, cost_id, icon_id, caption_key=None, caption="", size=BUTTON, anchor=(1, 0.5),
                pos=(-8, 0), pivot=(1, 0.5), detector=None, active=None):
    kids = [node("CostIcon", [rect((0, 0.5), pos=(10, 0), size=(32, 32), pivot=(0, 0.5)), image()], id=icon_id),
            label("Cost", "0", 22, rect((0, 0), (1, 1), (20, -10 if caption_key else 0), (-56, -20 if caption_key else 0)),
                  id=cost_id, wrap=False)]
    if caption_key:
        kids.append(label("Caption", caption, 15, rect((0, 1), (1, 1), (20, -4), (-56, 20), (0.5, 1)),
                          key=caption_key, rgb=ui.INK, wrap=False))
    btn = button(name, id=oid, rgb=ui.GREEN, rect_=rect(anchor, pos=pos, size=size, pivot=pivot), children=kids,
                 active=active)
    if detector is not None:
        btn["components"].append(component("ClickDetector", ressourceNeeded=detector))
    return grey_when_locked(btn)


def boost_row(prefix, panel_type, manager_field, manager_id, data_field, name, value, icon, locked):
    def rid(part):
        return prefix + "Row_" + name + part
    text_width = WIDTH - 24 - 86 - BUTTON[0] - 18
    kids = [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(66, 66), pivot=(0, 0.5)), image(sprite="sprite:bm_" + icon)],
             id=rid("Icon")),
        label("Title", "", 21, rect((0, 1), pos=(86, -6), size=(text_width, 26), pivot=(0, 1)), id=rid("Title"),
              align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        label("Level", "", 15, rect((0, 1), pos=(86, -30), size=(text_width, 20), pivot=(0, 1)), id=rid("Level"),
              align=ui.LEFT, rgb=(0.78, 0.82, 0.9), wrap=False),
        label("Desc", "", 15, rect((0, 1), pos=(86, -50), size=(text_width, 42), pivot=(0, 1)), id=rid("Desc"),
              align=ui.TOP_LEFT, rich=True),
        cost_button("Button", rid("Button"), rid("Cost"), rid("CostIcon"), detector=0),
    ]
    if locked:
        # Over the button's place while the boost is not on sale: the market level it opens at, in stars.
        kids.append(node("LockPanel", [rect((1, 0.5), pos=(-8, 0), size=BUTTON, pivot=(1, 0.5)), image(ui.INK, 0.85)], [
            label("Caption", "", 13, rect((0, 1), (1, 1), (0, -4), (-8, 30), (0.5, 1)), key="BLACK_MARKET_5",
                  rgb=(0.78, 0.82, 0.9)),
            star_row(rid("LockStars"), (6, -14), 22)], id=rid("Lock"), active=False))
    fields = {"type": value, manager_field: manager_id, "buttonUpgrade": rid("Button"), "icon": rid("Icon"),
              "iconResourceNeeded": rid("CostIcon"), "lockColor": ui.colour(ui.RED), "Title": rid("Title"),
              "Desc": rid("Desc"), "CostText": rid("Cost"), "Level": rid("Level"), "unlockStar": STAR_LIT}
    if locked:
        fields.update(LockPanel=rid("Lock"), StarsLockPanel=rid("LockStars"))
    row = ui.row(name[0].upper() + name[1:], kids, height=ROW_HEIGHT, id=rid(""))
    row["components"].append(component(panel_type, **fields))
    return row


def scroll_rows(prefix, rows, top):
    content = node("Rows", [
        rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
        component("VerticalLayoutGroup", spacing=6, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False,
                  padding={"left": 12, "right": 12, "top": 0, "bottom": 12}),
        component("ContentSizeFitter", horizontalFit=0, verticalFit=2),
    ], rows, id=prefix + "Rows")
    viewport = node("Viewport", [rect((0, 0), (1, 1), (0, -top / 2), (0, -top)), component("RectMask2D"),
                                 image(ui.PANEL, 0.01, raycast=True)], [content], id=prefix + "Viewport")
    viewport["components"].append(component("ScrollRect", content=prefix + "Rows", viewport=prefix + "Viewport",
                                            horizontal=False, vertical=True, movementType=2))
    return viewport


def level_box(prefix, caption_key, sub_id, fill_id, button_node, y, left_id, right_id):
    """The level line: current and next level as stars, the sub-levels done and required, the level-up."""
    return node("LevelBox", [rect((0.5, 1), pos=(0, y), size=(WIDTH - 24, 118), pivot=(0.5, 1)), image(ui.ROW)], [
        label("Caption", "", 17, rect((0, 1), pos=(12, -6), size=(220, 24), pivot=(0, 1)), key=caption_key,
              align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        star_row(left_id, (12, 14)),
        label("Arrow", "\u25b6", 20, rect((0, 0.5), pos=(170, 14), size=(24, 24), pivot=(0, 0.5)), rgb=ui.WHITE),
        star_row(right_id, (198, 14)),
        node("SubLevel", [rect((0, 0), pos=(12, 8), size=(330, 30), pivot=(0, 0)), image(ui.INK, 0.8)], [
            node("Fill", [stretch(2), image(ui.ACCENT, type=3, fillMethod=0, fillOrigin=0, fillAmount=0)], id=fill_id),
            label("Text", "0/0", 18, stretch(), id=sub_id, wrap=False)]),
        button_node,
    ], id=prefix + "LevelBox")


def market_menu(prefix, menu_id, menu_name, manager_type, panel_type, manager_field, data_field, row_manager_field, rows,
                sale_levels):
    header = 72 + 50 + 118 + 54
    body = [
        label("Title", "", 32, rect((0, 1), (1, 1), (0, -12), (-2 * 84, 60), (0.5, 1)), id=prefix + "Title",
              rgb=ui.ACCENT, wrap=False),
        label("Desc", "", 17, rect((0, 1), (1, 1), (0, -72), (-40, 44), (0.5, 1)), id=prefix + "Desc"),
        level_box(prefix, "BLACK_MARKET_3", prefix + "SubLvl", prefix + "SubLvlFill",
                  cost_button("UpgradeButton", prefix + "LevelUp", prefix + "LevelCost", prefix + "LevelCostIcon",
                              caption_key="BLACK_MARKET_4", caption="LEVEL UP", size=(140, 72), anchor=(1, 0.5),
                              pos=(-8, 0), active=False),
                  -122, prefix + "StarsLeft", prefix + "StarsRight"),
        node("Stocks", [rect((0.5, 1), pos=(0, -246), size=(WIDTH - 24, 40), pivot=(0.5, 1))], [
            counter(prefix + "StockMeat", "meat", (0, 0)), counter(prefix + "StockCrystal", "crystal", (162, 0)),
            counter(prefix + "StockClaws", "claws", (324, 0))]),
        scroll_rows(prefix, [boost_row(prefix, panel_type, row_manager_field, menu_id, data_field, n, v, icon,
                                       sale_levels.get(n, 1) > 1)
                             for v, (n, icon) in enumerate(rows)], header),
        grey_when_locked(button("CloseButton", "X", id=prefix + "Close", rgb=ui.RED, text_rgb=ui.WHITE, size=30,
                                rect_=rect((1, 1), pos=(-10, -10), size=(ui.MIN_TOUCH, ui.MIN_TOUCH), pivot=(1, 1)))),
    ]
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (WIDTH, -2 * MARGIN)), image(ui.PANEL, raycast=True)],
                 body, id=prefix + "Panel")
    fields = {"property": [prefix + "Row_" + n for n, _ in rows], "Title": prefix + "Title", "Desc": prefix + "Desc",
              "SubLvl": prefix + "SubLvl", "SubLvlFill": prefix + "SubLvlFill", "iconLeftStart": prefix + "StarsLeft",
              "iconRightStart": prefix + "StarsRight", "unlockStar": STAR_LIT, "stockMeat": prefix + "StockMeat",
              "stockCrystal": prefix + "StockCrystal", "stockClaws": prefix + "StockClaws",
              "upgradeBMCost": prefix + "LevelCost", "UpgradeBMButton": prefix + "LevelUp",
              "CloseButton": prefix + "Close", "iconResourceNeeded": prefix + "LevelCostIcon"}
    return node(menu_name, [stretch(), component(manager_type, **fields), ui.bounce_in(prefix + "Panel", 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), panel])


def farm_row(name, value, icon):
    def rid(part):
        return "farmRow_" + name + part
    text_width = WIDTH - 24 - 86 - BUTTON[0] - 18
    row = ui.row(name.capitalize(), [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(66, 66), pivot=(0, 0.5)), image(sprite="sprite:" + icon)],
             id=rid("Icon")),
        label("Title", "", 21, rect((0, 1), pos=(86, -6), size=(text_width, 26), pivot=(0, 1)), id=rid("Title"),
              align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        label("Level", "", 15, rect((0, 1), pos=(86, -30), size=(text_width, 20), pivot=(0, 1)), id=rid("Level"),
              align=ui.LEFT, rgb=(0.78, 0.82, 0.9), wrap=False),
        label("Desc", "", 15, rect((0, 1), pos=(86, -50), size=(text_width, 42), pivot=(0, 1)), id=rid("Desc"),
              align=ui.TOP_LEFT, rich=True),
        cost_button("Button", rid("Button"), rid("Cost"), rid("CostIcon"), detector=0),
    ], height=ROW_HEIGHT, id=rid(""))
    row["components"].append(component("FarmUpgradePropertyPanel", type=value, farmUpgradeManager="farmMenu",
                                       buttonUpgrade=rid("Button"), icon=rid("Icon"),
                                       iconResourceNeeded=rid("CostIcon"), lockColor=ui.colour(ui.RED),
                                       Title=rid("Title"), Desc=rid("Desc"), CostText=rid("Cost"), Level=rid("Level")))
    return row


def farm_menu():
    p = "farm"
    stock = node("Stock", [rect((0.5, 1), pos=(0, -118), size=(WIDTH - 24, 96), pivot=(0.5, 1)), image(ui.ROW)], [
        node("Icon", [rect((0, 0.5), pos=(12, 0), size=(64, 64), pivot=(0, 0.5)), image()], id=p + "ResourceIcon"),
        node("Bar", [rect((0, 0.5), pos=(88, 10), size=(200, 34), pivot=(0, 0.5)), image(ui.INK, 0.8)], [
            node("Fill", [stretch(2), image(ui.GREEN, type=3, fillMethod=0, fillOrigin=0, fillAmount=0)],
                 id=p + "MeatFill"),
            label("Text", "0/0", 20, stretch(), id=p + "FarmedMeat", wrap=False)]),
        grey_when_locked(button("ClaimButton", "CLAIM", key="FARM_MARKET_4", id=p + "Claim", rgb=ui.ACCENT, size=24,
                                rect_=rect((1, 0.5), pos=(-8, 0), size=(150, 72), pivot=(1, 0.5)))),
    ])
    level = level_box(p, "FARM_MARKET_5", p + "SubLvl", p + "SubLvlFill",
                      cost_button("UpgradeButton", p + "LevelUp", p + "LevelCost", p + "LevelCostIcon",
                                  caption_key="BLACK_MARKET_4", caption="LEVEL UP", size=(140, 72), active=False),
                      -222, p + "StarsLeft", p + "StarsRight")
    header = 72 + 50 + 96 + 10 + 118 + 54
    body = [
        label("Title", "", 22, rect((0, 1), (1, 1), (0, -8), (-2 * 84, 30), (0.5, 1)), id=p + "Title",
              rgb=(0.78, 0.82, 0.9), wrap=False),
        label("MainTitle", "", 32, rect((0, 1), (1, 1), (0, -36), (-2 * 84, 44), (0.5, 1)), id=p + "MainTitle",
              rgb=ui.ACCENT, wrap=False),
        label("Desc", "", 17, rect((0, 1), (1, 1), (0, -80), (-40, 30), (0.5, 1)), id=p + "Desc"),
        stock, level,
        node("Stocks", [rect((0.5, 1), pos=(0, -346), size=(WIDTH - 24, 40), pivot=(0.5, 1))], [
            counter(p + "StockMeat", "meat", (0, 0)), counter(p + "StockCrystal", "crystal", (162, 0))]),
        scroll_rows(p, [farm_row(n, v, icon) for v, (n, icon) in enumerate(FARM_ROWS)], header + 100),
        grey_when_locked(button("CloseButton", "X", id=p + "Close", rgb=ui.RED, text_rgb=ui.WHITE, size=30,
                                rect_=rect((1, 1), pos=(-10, -10), size=(ui.MIN_TOUCH, ui.MIN_TOUCH), pivot=(1, 1)))),
    ]
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (WIDTH, -2 * MARGIN)), image(ui.PANEL, raycast=True)],
                 body, id=p + "Panel")
    # The level box is the farm level panel: a farm with one level has nothing to raise.
    level["id"] = p + "LevelPanel"
    fields = {"property": ["farmRow_" + n for n, _ in FARM_ROWS], "ClaimButton": p + "Claim",
              "CloseButton": p + "Close", "farmTitle": p + "Title", "farmMainTitle": p + "MainTitle",
              "farmDesc": p + "Desc", "farmSubLvl": p + "SubLvl", "farmedMeat": p + "FarmedMeat",
              "farmMeatFill": p + "MeatFill", "farmSubLvlFill": p + "SubLvlFill", "iconLeftStart": p + "StarsLeft",
              "iconRightStart": p + "StarsRight", "unlockStar": STAR_LIT, "stockMeat": p + "StockMeat",
              "stockCrystal": p + "StockCrystal", "upgradeFarmCost": p + "LevelCost",
              "UpgradeFarmButton": p + "LevelUp", "iconResourceNeeded": p + "LevelCostIcon",
              "FarmLevelPanel": p + "LevelPanel", "farmedResourceIcon": p + "ResourceIcon"}
    return node("FarmMenu", [stretch(), component("FarmUpgradeManager", **fields),
                             ui.bounce_in(p + "Panel", 1.05, 0.2, 0.1)], [ui.dimmer(0.55), panel])


def sale_levels(kind):
    doc = json.loads((ui.CONTENT / "assets" / "state" / "markets.json").read_text())
    asset = next(a for a in doc["assets"] if a["type"] == kind)
    data = asset["fields"]["bmUpgradeData" if kind == "BMData" else "mrUpgradeData"]
    return {n: b["marquetLvlRequiere"] for n, b in data.items()}


def write_sprites():
    ui.write_sprites(SPRITES, anchor=SPRITE_ANCHOR)


def main():
    bm = market_menu("bm", "bmMenu", "BMMenu", "BMUpgradeManager", "BMUpgradePropertyPanel", "bmManager", "_bmData",
                     "bmUpgradeManager", BM_ROWS, sale_levels("BMData"))
    mr = market_menu("mr", "mrMenu", "MRMenu", "MRUpgradeManager", "MRUpgradePropertyPanel", "mrManager", "_mrData",
                     "mrUpgradeManager", MR_ROWS, sale_levels("MRData"))
    ui.write(OUT, ui.prefab_file([("bmMenuPanel", bm), ("mrMenuPanel", mr), ("farmMenuPanel", farm_menu())]))
    write_sprites()


if __name__ == "__main__":
    main()
