#!/usr/bin/env python3
"""Writes content/prefabs/world/facilities.json: the prefab "earthFacilities" with the Earth world's three
farms, the black market, the mini-robot market and the robot upgrade pad, each building with its pad in
front and its progress display over it. Run from the repository root after changing the tables; the buildings
are solid, so rebuild the kept walkable surface after a move (cmake --build --preset ci --target bake-navmesh)."""
import json
from pathlib import Path

import pads

CONTENT = Path(__file__).resolve().parents[2] / "content"
OUT = CONTENT / "prefabs" / "world" / "facilities.json"
GROUND = 5.0

# The buildings are solid, so each stands clear of the boss portals and the other pads round it.
# Farms: (object id, FarmManager.FarmType, the farm's name key, building centre, side the pad lies on, colours).
FARMS = [
    ("farmBuildingSmallMeat", 1, "FARM_SMALL_MEAT", (-16.5, 57.5), (1, 0), (0.62, 0.36, 0.24)),
    ("farmBuildingMeat", 0, "FARM_MEAT", (-22, -17), (0, 1), (0.66, 0.3, 0.22)),
    ("farmBuildingPurple", 2, "FARM_PURPLE_FRAGMENT", (-55, -25), (1, 0), (0.46, 0.28, 0.62)),
]
BLACK_MARKET = ("blackMarket", (15, 30), (0, 1))
MINI_ROBOTS_MARKET = ("miniRobotsMarket", (-38.5, 26), (0, 1))
UPGRADE_PAD = ("upgradePad", (-6, 14))
UPGRADE_VIEW = "itemShops"  # the pad's view: the hub's item shops, where the tutorial sends the player

BUILDING = 4.0        # footprint of a facility's building, metres
PAD_GAP = 1.0         # between the building's wall and its pad


def r2(v):
    return round(v, 2)


def vec(x, y, z):
    return {"x": r2(x), "y": r2(y), "z": r2(z)}


def rgba(c, a=1.0):
    return {"r": c[0], "g": c[1], "b": c[2], "a": a}


def box(name, pos, scale, colour, collider=False):
    o = {"name": name, "position": vec(*pos), "scale": vec(*scale),
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": rgba(colour)}}]}
    if collider:
        o["components"].append({"type": "BoxCollider", "fields": {"size": vec(1, 1, 1)}})
    return o


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": {"x": anchor[0], "y": anchor[1]},
                                               "anchorMax": {"x": anchor[0], "y": anchor[1]},
                                               "sizeDelta": {"x": size[0], "y": size[1]},
                                               "anchoredPosition": {"x": pos[0], "y": pos[1]},
                                               "pivot": {"x": pivot[0], "y": pivot[1]}}}


def ui(name, size, comps=(), children=(), pos=(0, 0), oid=None, active=None):
    o = {"name": name, "components": [rect(size, pos)] + list(comps)}
    if children:
        o["children"] = list(children)
    if oid:
        o["id"] = oid
    if active is not None:
        o["active"] = active
    return o


def img(colour, a=1.0, **extra):
    return {"type": "Image", "fields": dict({"raycastTarget": False, "color": rgba(colour, a)}, **extra)}


def txt(value, size, colour=(1, 1, 1)):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": 4, "richText": False,
                                       "raycastTarget": False, "color": rgba(colour)}}


def board(oid, height, size, children):
    """A world-space display over a building that turns to the camera."""
    return {"id": oid, "name": "Board", "position": vec(0, height, 0),
            "components": [rect(size), {"type": "Canvas", "fields": {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.012,
                                                                     "billboard": True}}],
            "children": children}


def building(colour, roof, height=2.6):
    half = BUILDING / 2
    return [
        box("Body", (0, height / 2, 0), (BUILDING, height, BUILDING), colour, collider=True),
        box("Roof", (0, height + 0.2, 0), (BUILDING + 0.4, 0.4, BUILDING + 0.4), roof),
        box("Door", (0, 0.8, -half - 0.02), (1.2, 1.6, 0.05), (0.2, 0.14, 0.1)),
    ]


def pad_at(centre, side):
    d = BUILDING / 2 + PAD_GAP + pads.PAD_SIZE / 2
    return (centre[0] + side[0] * d, GROUND, centre[1] + side[1] * d)


def facing(side):
    """The building's yaw so that its door faces its pad."""
    return {(0, -1): 0, (0, 1): 180, (1, 0): -90, (-1, 0): 90}[side]


def farm(oid, farm_type, key, centre, side, colour):
    display = board(oid + "Board", 4.2, (360, 150), [
        ui("Icon", (70, 70), [img((1, 1, 1))], pos=(-130, 20), oid=oid + "Icon"),
        ui("Circle", (90, 90), [img((0, 0, 0), 0.45, sprite="sprite:popup_ring")], [
            ui("Fill", (90, 90), [img((0.44, 0.78, 0.3), sprite="sprite:popup_ring", type=3, fillMethod=4,
                                      fillOrigin=2, fillAmount=0)], oid=oid + "CircleFill")],
           pos=(-130, 20), oid=oid + "Circle", active=False),
        ui("Square", (220, 40), [img((0, 0, 0), 0.6)], [
            ui("Fill", (216, 36), [img((0.44, 0.78, 0.3), type=3, fillMethod=0, fillOrigin=0, fillAmount=0)],
               oid=oid + "SquareFill")], pos=(40, 20), oid=oid + "Square", active=False),
        ui("Stock", (240, 50), [txt("0/0", 36)], pos=(40, -36), oid=oid + "StockText"),
    ])
    root = {
        "id": oid, "name": "Farm" + oid[12:], "position": vec(centre[0], GROUND, centre[1]),
        "rotation": vec(0, facing(side), 0),
        "components": [{"type": "FarmManager", "fields": {
            "farmType": farm_type, "CircleProgress": oid + "Circle", "SquareProgress": oid + "Square",
            "CircleFillProgress": oid + "CircleFill", "SquareFillProgress": oid + "SquareFill",
            "currentMeatText": oid + "StockText", "FarmedResource": oid + "Icon"}}],
        "children": building(colour, (0.86, 0.8, 0.62)) + [
            box("Trough", (BUILDING / 2 + 0.5, 0.3, 0.8), (0.6, 0.6, 2.0), (0.5, 0.38, 0.24)),
            display],
    }
    return [root, pads.pad(oid + "Pad", pad_at(centre, side), "Farm", label_key=key, farmManager=oid)]


def market(oid, component, centre, side, colour, key, manager_key):
    display = board(oid + "Board", 4.2, (320, 120), [
        ui("Bar", (280, 40), [img((0, 0, 0), 0.6)], [
            ui("Fill", (276, 36), [img((0.98, 0.74, 0.16), type=3, fillMethod=0, fillOrigin=0, fillAmount=0)],
               oid=oid + "Fill"),
            ui("Percent", (276, 36), [txt("0%", 28)], oid=oid + "Percent")], pos=(0, 22)),
        ui("Progress", (280, 44), [txt("0/0", 32)], pos=(0, -30), oid=oid + "Progress"),
    ])
    root = {
        "id": oid, "name": oid[0].upper() + oid[1:], "position": vec(centre[0], GROUND, centre[1]),
        "rotation": vec(0, facing(side), 0),
        "components": [{"type": component, "fields": {
            "progressText": oid + "Progress", "progressFillText": oid + "Percent", "progressFill": oid + "Fill"}}],
        "children": building(colour, (0.16, 0.16, 0.2)) + [display],
    }
    return [root, pads.pad(oid + "Pad", pad_at(centre, side), "BlackMarket" if component == "BMManager"
                           else "MiniRobotsMarket", label_key=key, **{manager_key: oid})]


def facilities():
    children = []
    for f in FARMS:
        children += farm(*f)
    oid, centre, side = BLACK_MARKET
    children += market(oid, "BMManager", centre, side, (0.3, 0.18, 0.4), "BLACK_MARKET_2", "bmManager")
    oid, centre, side = MINI_ROBOTS_MARKET
    children += market(oid, "MRManager", centre, side, (0.78, 0.42, 0.16), "MINI_ROBOTS_MARKET_2", "mrManager")
    oid, (x, z) = UPGRADE_PAD
    children.append(pads.upgrade_pad(oid, (x, GROUND, z), UPGRADE_VIEW, label_key="PLAYER_UPGRADE_MENU_1",
                                     close_button=UPGRADE_VIEW + "Close"))
    return {"name": "EarthFacilities", "children": children}


def main():
    doc = {"prefabs": [{"id": "earthFacilities", "root": facilities()}]}
    OUT.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
    print("wrote", OUT.relative_to(CONTENT.parent))


if __name__ == "__main__":
    main()
