#!/usr/bin/env python3
"""Writes content/prefabs/ui/hud_resources.json: the prefab "hudResources" with a HUD counter for every
resource kind the player holds (experience shows in the level panel instead) and the upgrade button with
its alert badge. Run from the repository root after changing the tables."""
import json

import uikit as ui
from uikit import call, component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "hud_resources.json"

# kind, value in ResourceType, shown while 0 (the everyday currencies) or hidden until gained
KINDS = [
    ("money", 0, True), ("meat", 8, True), ("gems", 7, True), ("screws", 1, False), ("crystal", 9, False),
    ("claws", 10, False), ("gears", 11, False), ("wheels", 2, False), ("bones", 3, False),
    ("skeletons", 4, False), ("amos", 5, False), ("keys", 6, False), ("key2", 26, False),
    ("skipit", 13, False), ("shell1", 20, False), ("shell2", 21, False), ("shell3", 22, False),
    ("shell4", 23, False), ("pearl1", 24, False), ("pearl2", 25, False),
    # special resources: hidden until obtained or asked for by an upgrade row
    ("whiteFragment", 14, False), ("blueFragment", 15, False), ("greenFragment", 16, False),
    ("purpleFragment", 17, False), ("redFragment", 18, False), ("brokenClaws", 19, False),
]
SPECIAL = range(14, 20)

CELL = (120, 36)
GAP = 5
TOP = 146     # below the level panel and the vitals bars
RIGHT = 156   # the minimap and the upgrade button's column
BOTTOM = 200  # the thumb's room

ALERT_SPRITE = {"id": "sprite:hud_alert", "shape": "circle", "color": ui.colour(ui.RED), "glyph": "!",
                "glyphColor": ui.colour(ui.WHITE)}
UPGRADE_SPRITE = {"id": "sprite:hud_upgrade", "shape": "hexagon", "color": ui.colour(ui.GREEN), "glyph": "+",
                  "glyphColor": ui.colour(ui.WHITE)}
SPRITES = [ALERT_SPRITE, UPGRADE_SPRITE]


def counter(kind, value, always):
    cid = kind + "Counter"
    special = value in SPECIAL
    fields = {"resourceType": value, "resourceText": cid + "Text", "resourceIcon": cid + "Icon",
              "hideObject": special, "hideIfNull": not always and not special}
    # Counters that wait for their resource start hidden, so a fresh HUD does not flash them.
    alpha = 1 if always else 0
    return node(kind[0].upper() + kind[1:] + "Counter", [
        rect(size=CELL),
        component("CanvasGroup", alpha=alpha, interactable=False, blocksRaycasts=False),
        component("LayoutElement", ignoreLayout=not always),
        component("ResourceObjectUI", **fields),
    ], [
        node("Backing", [stretch(), image(ui.INK, 0.62)]),
        node("Icon", [rect((0, 0.5), pos=(-4, 0), size=(40, 40), pivot=(0, 0.5)),
                      image(sprite="sprite:res_" + kind)], id=cid + "Icon"),
        label("Amount", "0", 20, rect((0, 0), (1, 1), (-8, 0), (-48, 0), (1, 0.5)), id=cid + "Text",
              align=ui.RIGHT, wrap=False),
    ], id=cid)


def counters():
    """As many columns and rows as the space between the vitals, the minimap column and the bottom allows."""
    grid = component("GridLayoutGroup", cellSize=ui.vec2(*CELL), spacing=ui.vec2(GAP, GAP), startCorner=0,
                     startAxis=0, constraint=0)
    area = rect((0, 0), (1, 1), ((12 - RIGHT) / 2, (BOTTOM - TOP) / 2), (-(12 + RIGHT), -(TOP + BOTTOM)))
    return node("Counters", [area, grid], [counter(*k) for k in KINDS], id="hudCounters")


def upgrade_button():
    """Opens the player upgrade menu; the badge lights while an upgrade is affordable."""
    badge = node("Alert", [rect((1, 1), pos=(8, 8), size=(38, 38), pivot=(1, 1)), image(sprite=ALERT_SPRITE["id"])],
                 id="alertButton", active=False)
    return ui.button("UpgradeButton", on_click=[call("uiHub", "ActivatePlayerUpgrade", "true")], id="upgradeButton",
                     rgb=ui.ACCENT, rect_=rect((1, 1), pos=(-22, -346), size=(112, 112), pivot=(1, 1)),
                     children=[
                         node("Icon", [rect((0.5, 1), pos=(0, -8), size=(62, 62), pivot=(0.5, 1)),
                                       image(sprite=UPGRADE_SPRITE["id"])]),
                         label("Label", "UPGRADE", 20, rect((0, 0), (1, 0), (0, 6), (-8, 32), (0.5, 0)),
                               key="PLAYER_UPGRADE_MENU_1", rgb=ui.INK, wrap=False),
                         badge,
                     ])


def hud_resources():
    return node("HudResources", [stretch(), component("Canvas", renderMode=0, sortingOrder=11, uiScaleMode=1,
                                                      referenceResolution=ui.vec2(*ui.REFERENCE),
                                                      matchWidthOrHeight=0.5)], [
        node("SafeArea", [stretch(), component("SafeArea")], [counters(), upgrade_button()]),
    ])


def main():
    ui.write(OUT, ui.prefab_file([("hudResources", hud_resources())]))
    # The button's and badge's icons join the shared sprite sheet; the other scripts' entries stay as they are.
    sprites_path = ui.CONTENT / "ui" / "sprites.json"
    sheet = json.loads(sprites_path.read_text())
    ours = {s["id"] for s in SPRITES}
    sheet["sprites"] = [s for s in sheet["sprites"] if s["id"] not in ours] + SPRITES
    sprites_path.write_text(json.dumps(sheet, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
