#!/usr/bin/env python3
"""Writes content/prefabs/world/pickups.json: one small token per resource kind ("pickup_<kind>") and one
pickup per unique item ("pickupItem_<item>"). Run from the repository root after changing the tables."""
import json
import pathlib

# kind, mesh, token scale, colour (r, g, b)
KINDS = [
    ("money", "cylinder", (0.42, 0.06, 0.42), (1.00, 0.80, 0.12)),
    ("screws", "cylinder", (0.16, 0.34, 0.16), (0.62, 0.66, 0.72)),
    ("wheels", "cylinder", (0.42, 0.14, 0.42), (0.18, 0.18, 0.20)),
    ("bones", "capsule", (0.16, 0.26, 0.16), (0.94, 0.92, 0.84)),
    ("skeletons", "box", (0.30, 0.30, 0.18), (0.86, 0.84, 0.74)),
    ("amos", "capsule", (0.14, 0.24, 0.14), (0.80, 0.58, 0.22)),
    ("keys", "box", (0.34, 0.10, 0.16), (0.95, 0.55, 0.10)),
    ("gems", "sphere", (0.30, 0.30, 0.30), (0.20, 0.90, 0.95)),
    ("meat", "sphere", (0.34, 0.26, 0.26), (0.78, 0.22, 0.20)),
    ("crystal", "box", (0.20, 0.36, 0.20), (0.66, 0.35, 0.95)),
    ("claws", "capsule", (0.12, 0.30, 0.12), (0.92, 0.86, 0.70)),
    ("gears", "cylinder", (0.38, 0.08, 0.38), (0.48, 0.52, 0.58)),
    ("xp", "sphere", (0.26, 0.26, 0.26), (0.35, 0.95, 0.35)),
    ("skipit", "box", (0.34, 0.06, 0.22), (0.98, 0.45, 0.75)),
    ("whiteFragment", "box", (0.20, 0.20, 0.20), (0.96, 0.96, 0.96)),
    ("blueFragment", "box", (0.20, 0.20, 0.20), (0.25, 0.45, 0.98)),
    ("greenFragment", "box", (0.20, 0.20, 0.20), (0.25, 0.85, 0.35)),
    ("purpleFragment", "box", (0.20, 0.20, 0.20), (0.62, 0.28, 0.90)),
    ("redFragment", "box", (0.20, 0.20, 0.20), (0.95, 0.22, 0.22)),
    ("brokenClaws", "capsule", (0.12, 0.20, 0.12), (0.70, 0.62, 0.50)),
    ("shell1", "sphere", (0.34, 0.16, 0.30), (0.98, 0.78, 0.62)),
    ("shell2", "sphere", (0.34, 0.16, 0.30), (0.95, 0.58, 0.50)),
    ("shell3", "sphere", (0.34, 0.16, 0.30), (0.70, 0.82, 0.95)),
    ("shell4", "sphere", (0.34, 0.16, 0.30), (0.85, 0.70, 0.95)),
    ("pearl1", "sphere", (0.22, 0.22, 0.22), (0.97, 0.97, 0.92)),
    ("pearl2", "sphere", (0.22, 0.22, 0.22), (0.98, 0.80, 0.88)),
    ("key2", "box", (0.34, 0.10, 0.16), (0.20, 0.78, 0.74)),
]

# item, mesh, scale, colour
ITEMS = [
    ("RatPass", "box", (0.7, 0.45, 0.08), (0.98, 0.82, 0.20)),
    ("Skill", "sphere", (0.6, 0.6, 0.6), (0.40, 0.75, 1.00)),
    ("Weapon1", "box", (0.9, 0.25, 0.25), (0.90, 0.35, 0.25)),
    ("Weapon2", "box", (0.9, 0.25, 0.25), (0.35, 0.85, 0.40)),
    ("Weapon3", "box", (0.9, 0.25, 0.25), (0.60, 0.40, 0.95)),
]


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def colour(rgb, a=1.0):
    return {"r": rgb[0], "g": rgb[1], "b": rgb[2], "a": a}


def token(mesh, scale, rgb, y, upright):
    glow = tuple(round(c * 0.25, 3) for c in rgb)
    node = {
        "name": "Token",
        "position": vec(0, y, 0),
        "scale": vec(*scale),
        "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colour(rgb),
                                                           "emissionColor": colour(glow)}}],
    }
    # Stood on edge: it spins upright on the ground and lies flat once the stack jump tilts it by -90 degrees.
    if upright:
        node["rotation"] = vec(90, 0, 0)
    return node


PICKUP_REACH = 1.5


def pickup(index, kind, mesh, scale, rgb):
    return {
        "id": "pickup_" + kind,
        "root": {
            "name": "Pickup_" + kind,
            "tag": "Collectables",
            "layer": "Ignore Raycast",
            "components": [
                # Wider than the token: a robot walking past at full speed gathers what lies beside its way.
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": PICKUP_REACH}},
                {"type": "Collectables", "fields": {
                    "collect": index, "amount": 1, "CollectjumpHeight": 5, "spawnJumpHeight": 10,
                    "spawnduration": 1, "jumpDuration": 0.5, "UnitSphere": 7, "scaleDown": 0.7,
                    "rotateVector": vec(0, 180, 0), "isRotating": True, "floatingText": "floatingReward"}},
            ],
            "children": [token(mesh, scale, rgb, 0, True)],
        },
    }


def item(index, name, mesh, scale, rgb):
    return {
        "id": "pickupItem_" + name,
        "root": {
            "name": "PickupItem_" + name,
            "layer": "Ignore Raycast",
            "components": [
                {"type": "SphereCollider", "enabled": False, "fields": {"isTrigger": True, "radius": 0.9}},
                {"type": "CollectableItem", "fields": {"item": index, "isRotating": True,
                                                       "rotateVector": vec(0, 90, 0)}},
            ],
            "children": [token(mesh, scale, rgb, 0.6, False)],
        },
    }


def main():
    prefabs = [pickup(i, *k) for i, k in enumerate(KINDS)] + [item(i, *it) for i, it in enumerate(ITEMS)]
    out = pathlib.Path("content/prefabs/world/pickups.json")
    out.write_text(json.dumps({"prefabs": prefabs}, indent=2) + "\n")


if __name__ == "__main__":
    main()
