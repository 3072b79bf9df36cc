#!/usr/bin/env python3
"""Writes the explosive templates (content/prefabs/play/explosives.json) and the mines and barrels
placed in the Earth world (content/prefabs/world/earth_explosives.json).

Placed explosives are written out whole, each with ids of its own, because their event lists name
their own parts and ids are scene-wide. Run from the repository root: tools/content/explosives.py
"""
import copy
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
GROUND_Y = 5.0


def v(x, y, z):
    return {"x": x, "y": y, "z": z}


def rgba(r, g, b, a=1):
    return {"r": r, "g": g, "b": b, "a": a}


def mesh(name, kind, pos, scale, color, **extra):
    node = {"name": name, "position": v(*pos), "scale": v(*scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "color": color}}]}
    node.update(extra)
    return node


def call(target, method, argument=""):
    return {"target": target, "method": method, "argument": argument}


def land_mine(prefix):
    """A flat charge with a blinking light (its second child) and a warning ring shown once stepped on."""
    model, light, warning = prefix + "Model", prefix + "Light", prefix + "Warning"
    return {
        "name": "LandMine",
        "tag": "Explosive",
        "components": [
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.9,
                                                 "center": v(0, 0.3, 0)}},
            {"type": "Explosive", "fields": {
                "damage": 12, "pushForce": 12, "damageArea": "damageArea", "delay": 0.6,
                "isLandMine": True, "respawnDelay": 30,
                "OnLaunch": {"persistentCalls": [call(warning, "SetActive", "true")]},
                "OnExplode": {"persistentCalls": [call(model, "SetActive", "false"),
                                                  call(light, "SetActive", "false"),
                                                  call(warning, "SetActive", "false")]},
                "OnRespawn": {"persistentCalls": [call(model, "SetActive", "true"),
                                                  call(light, "SetActive", "true")]}}},
        ],
        "children": [
            {"id": model, "name": "Model", "children": [
                mesh("Case", "cylinder", (0, 0.06, 0), (0.9, 0.06, 0.9), rgba(0.22, 0.24, 0.2)),
                mesh("Plate", "cylinder", (0, 0.13, 0), (0.6, 0.02, 0.6), rgba(0.38, 0.4, 0.34)),
            ]},
            {"id": light, "name": "Light", "position": v(0, 0.18, 0), "components": [
                {"type": "Animator", "fields": {"controller": "mineBlink"}}],
             "children": [mesh("Bulb", "sphere", (0, 0, 0), (0.16, 0.16, 0.16), rgba(1, 0.12, 0.08))]},
            mesh("Warning", "cylinder", (0, 0.02, 0), (1.8, 0.01, 1.8), rgba(1, 0.2, 0.1, 0.8),
                 id=warning, active=False),
        ],
    }


def barrel(prefix):
    """A red drum with yellow bands that blocks paths while it stands; its obstacle is the first child."""
    model = prefix + "Model"
    return {
        "name": "ExplosiveBarrel",
        "tag": "Explosive",
        "components": [
            # No body: a drum nothing moves rests in the physics world and pairs only with what moves.
            {"type": "CapsuleCollider", "fields": {"isTrigger": True, "radius": 0.6, "height": 1.6,
                                                  "center": v(0, 0.7, 0)}},
            {"type": "Explosive", "fields": {
                "damage": 20, "pushForce": 14, "damageArea": "damageArea", "delay": 0.15,
                "isBarrel": True, "respawnDelay": 30,
                "OnExplode": {"persistentCalls": [call(model, "SetActive", "false")]},
                "OnRespawn": {"persistentCalls": [call(model, "SetActive", "true")]}}},
        ],
        "children": [
            {"name": "Obstacle", "components": [
                {"type": "NavMeshObstacle", "fields": {"shape": 0, "radius": 0.55, "height": 1.4,
                                                      "center": v(0, 0.7, 0)}}]},
            # On the obstacles' layer, which the walkable surface leaves out: its obstacle cuts it out.
            {"id": model, "name": "Model", "layer": "Obstacles",
             "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.45, "height": 1.3,
                                                                   "center": v(0, 0.65, 0)}}],
             "children": [
                 mesh("Drum", "cylinder", (0, 0.65, 0), (0.9, 0.65, 0.9), rgba(0.85, 0.12, 0.08)),
                 mesh("BandLow", "cylinder", (0, 0.35, 0), (0.93, 0.07, 0.93), rgba(1, 0.82, 0.1)),
                 mesh("BandHigh", "cylinder", (0, 0.95, 0), (0.93, 0.07, 0.93), rgba(1, 0.82, 0.1)),
                 mesh("Lid", "cylinder", (0, 1.31, 0), (0.7, 0.02, 0.7), rgba(0.25, 0.25, 0.25)),
             ]},
        ],
    }


def grenade():
    return {
        "name": "Grenade",
        "tag": "Explosive",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 0.4, "drag": 0.1, "angularDrag": 0.5}},
            {"type": "SphereCollider", "fields": {"radius": 0.22}},
            {"type": "Explosive", "fields": {"damage": 5, "pushForce": 8, "damageArea": "damageArea",
                                             "delay": 2.0, "isGrenade": True}},
        ],
        "children": [
            mesh("Shell", "sphere", (0, 0, 0), (0.44, 0.44, 0.44), rgba(0.2, 0.32, 0.16)),
            mesh("Cap", "cylinder", (0, 0.22, 0), (0.14, 0.05, 0.14), rgba(0.55, 0.55, 0.5)),
            mesh("Spark", "sphere", (0, 0.3, 0), (0.09, 0.09, 0.09), rgba(1, 0.75, 0.2)),
        ],
    }


def damage_area():
    """The blast: a trigger sphere with a fire burst; it goes a second after its first contact."""
    return {
        "name": "DamageArea",
        "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 3}},
            {"type": "DamageArea", "fields": {}},
            {"type": "ParticleSystem", "fields": {
                "duration": 0.8, "looping": False, "playOnAwake": True, "startLifetime": 0.7,
                "startSpeed": 9, "startSize": 0.9, "startColor": rgba(1, 0.5, 0.1),
                "gravityModifier": -0.2, "maxParticles": 90, "rateOverTime": 0,
                "bursts": [{"time": 0, "count": 60}, {"time": 0.1, "count": 25}]}},
        ],
    }


# Where the mines and barrels stand, per main area (its centre from the Earth world), as offsets:
# barrels in small groups at the edges between the packs that wait in the corners (the east and west
# edges hold the fenced sub-areas), where shots meant for a pack meet them, and mines on the ways out.
AREAS = [(0, 0), (0, 40), (-40, 40), (-40, 0), (-40, -40), (0, -40), (40, -40), (40, 0), (40, 40), (0, 80)]
BARREL_GROUPS = [
    [(7.0, -17.5), (8.0, -18.4), (9.0, -17.4)],
    [(-7.0, 17.5), (-7.8, 18.4)],
]
MINES = [(0.6, 17.0), (-2.5, -18.0)]


def scenery(earth):
    """Positions of everything with a mesh or a collider in the Earth world, to keep clear of."""
    points = []

    def walk(node, off):
        p = node.get("position", {})
        pos = (off[0] + p.get("x", 0), off[1] + p.get("y", 0), off[2] + p.get("z", 0))
        scale = node.get("scale", {})
        small = max(scale.get("x", 1), scale.get("z", 1)) < 3
        if ("prefab" in node or node.get("components")) and small and pos[1] > 4.9 and \
                node.get("name") not in ("Tuft", "Flower", "Pebble", "GroundPatch", "Path"):
            points.append((pos[0], pos[2]))
        for child in node.get("children", []):
            walk(child, pos)

    for prefab in earth["prefabs"]:
        walk(prefab["root"], (0, 0, 0))
    return points


def pockets(earth):
    """The sub-areas' fenced pockets (x, z, half-x, half-z) with room for their fences and pads round them."""
    out = []
    areas = next(c for c in earth["prefabs"][0]["root"]["children"] if c.get("id") == "earthAreas")
    for a in areas["children"]:
        for c in a.get("children", []):
            if c.get("name", "").startswith("SubArea"):
                floor = next(g for g in c["children"] if g.get("name") == "Ground")
                out.append((a["position"]["x"] + c["position"]["x"], a["position"]["z"] + c["position"]["z"],
                            floor["scale"]["x"] / 2 + 3.5, floor["scale"]["z"] / 2 + 3.5))
    return out


def clear_spot(x, z, points, area, radius=2.2, reach=19.0, fenced=()):
    """The nearest free spot to (x, z) within `reach` of the area's centre, on rings of half a metre, outside
    the fenced pockets."""
    for ring in range(0, 40):
        for k in range(max(1, ring * 6)):
            a = 2 * math.pi * k / max(1, ring * 6)
            cx, cz = x + 0.5 * ring * math.cos(a), z + 0.5 * ring * math.sin(a)
            if abs(cx - area[0]) > reach or abs(cz - area[1]) > reach:
                continue
            if any(abs(cx - px) < hx and abs(cz - pz) < hz for px, pz, hx, hz in fenced):
                continue
            if all((cx - px) ** 2 + (cz - pz) ** 2 >= radius ** 2 for px, pz in points):
                return round(cx, 2), round(cz, 2)
    raise SystemExit(f"no free spot near ({x}, {z})")


def placed(earth):
    points = scenery(earth)
    fenced = pockets(earth)
    children = []
    for k, (ax, az) in enumerate(AREAS):
        for g, group in enumerate(BARREL_GROUPS):
            # A group moves as one, so its barrels stay close enough to set each other off.
            gx, gz = group[0]
            # Every barrel of the group keeps out of the pockets, so the group's first is kept further off.
            fx, fz = clear_spot(ax + gx, az + gz, points, (ax, az), radius=3.5, reach=17.0,
                                fenced=[(px, pz, hx + 1.5, hz + 1.5) for px, pz, hx, hz in fenced])
            for b, (bx, bz) in enumerate(group):
                prefix = f"earthBarrel{k}_{g}_{b}"
                node = barrel(prefix)
                node["id"] = prefix
                node["position"] = v(round(fx + bx - gx, 2), GROUND_Y, round(fz + bz - gz, 2))
                children.append(node)
        for m, (mx, mz) in enumerate(MINES):
            prefix = f"earthMine{k}_{m}"
            x, z = clear_spot(ax + mx, az + mz, points, (ax, az), fenced=fenced)
            node = land_mine(prefix)
            node["id"] = prefix
            node["position"] = v(x, GROUND_Y, z)
            children.append(node)
    return {"prefabs": [{"id": "earthExplosives", "root": {"name": "EarthExplosives", "children": children}}]}


def main():
    templates = {"prefabs": [
        {"id": "landMine", "root": land_mine("landMine")},
        {"id": "barrel", "root": barrel("barrel")},
        {"id": "grenade", "root": grenade()},
        {"id": "damageArea", "root": damage_area()},
    ]}
    earth = json.loads((ROOT / "content/prefabs/world/earth.json").read_text())
    for path, doc in ((ROOT / "content/prefabs/play/explosives.json", templates),
                      (ROOT / "content/prefabs/world/earth_explosives.json", placed(earth))):
        path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
