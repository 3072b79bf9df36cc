#!/usr/bin/env python3
"""Generates the Earth world's enemy spawners and timed gates (content/prefabs/world/earth_enemies.json, placed by
the main scene as "earthEnemies") and the registry blocks of content/prefabs/game/managers.json: the enemy registry
with its creature catalogue and the props manager.

Each main area has its own species mix in the content plan's order (base rats, basic attackers, the two melee
families, shooters, bombers, flyers), its spawners in clusters of spawn points kept clear of the scenery, the safe
zone and the sub-area markers, and a few timed gates with their countdown displays. Areas past a species' own tier
raise its health (x2) and experience (x4) per tier, so difficulty keeps rising where the families run out. Run from
anywhere after the enemy templates exist (their health and experience are read from content/prefabs/play/)."""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import enemies as bestiary  # noqa: E402  (the species, their families and tiers)

CONTENT = Path(__file__).resolve().parents[2] / "content"
OUT = CONTENT / "prefabs" / "world" / "earth_enemies.json"
MANAGERS = CONTENT / "prefabs" / "game" / "managers.json"
MAIN_SCENE = CONTENT / "scenes" / "main.json"

# Main area k plays at tier k: a species brought to an area past its own tier grows to it.
def tier_of(species):
    family, _, _ = bestiary.family_of(species)
    return bestiary.FAMILIES[family]["tier"]


# Per area: spawners, each a list of groups (species, amount). Their RatSpawner components ride on the area
# objects (earth_areas.py), whose Area spawns them when the area is or becomes open; this file keeps their
# spawn points.
AREAS = [
    [[("Base_Normal", 6)], [("Base_Normal", 6)], [("Base_Improve", 4)]],
    [[("BasicAttack_Normal", 6)], [("BasicAttack_Normal", 6), ("Base_Improve", 4)],
     [("Base_Rare", 6)], [("Base_SuperRare", 2)]],
    [[("BasicAttack_Normal", 8)], [("BasicAttack_Improve", 10)], [("BasicAttack_Rare", 6)],
     [("BasicAttack_SuperRare", 2), ("MeeleeZ1_Normal", 2)]],
    [[("MeeleeZ1_Normal", 10)], [("MeeleeZ1_Improve", 8)], [("MeeleeZ1_Rare", 6)],
     [("MeeleeZ1_SuperRare", 2), ("BasicAttack_SuperRare", 2)]],
    [[("MeeleeZ2_Normal", 12)], [("MeeleeZ2_Improve", 8)], [("MeeleeZ2_Rare", 6)],
     [("MeeleeZ2_SuperRare", 2), ("MeeleeZ1_SuperRare", 2)]],
    [[("Shooter_Normal", 12)], [("Shooter_Improve", 8)], [("Shooter_Rare", 4), ("MeeleeZ2_Rare", 4)],
     [("Shooter_SuperRare", 2)]],
    [[("Bomber_Normal", 12)], [("Bomber_Improve", 8)], [("Bomber_Rare", 4), ("Shooter_Rare", 4)],
     [("Bomber_SuperRare", 2)]],
    [[("Flying_Normal", 12)], [("Bomber_Rare", 6)], [("Shooter_SuperRare", 6)], [("Bomber_SuperRare", 6)]],
    [[("Flying_Normal", 12)], [("Shooter_SuperRare", 6)], [("MeeleeZ2_SuperRare", 6)],
     [("Bomber_SuperRare", 6)]],
    [[("Flying_Normal", 8)], [("Flying_Normal", 8)], [("Bomber_SuperRare", 8)], [("Shooter_SuperRare", 8)],
     [("BasicAttack_SuperRare", 8)]],
]

# The start area keeps its enemies in its four corners with a short patrol, beyond the weapon's first reach of the
# start and of its barrels' line of fire: a new robot steps out of the safe zone before its first fight.
CORNERS = [(15, 15), (15, -15), (-15, -15), (-15, 15)]  # the last for the gate
START_PATROL = 3
START_CLEARANCE = 18

# Timed gates: area, species, enemies per round, countdown seconds.
GATES = [
    (0, "Base_Rare", 3, 120),
    (3, "Rat_PurpleFragment", 3, 600),
    (6, "Rat_GreenFragment", 3, 900),
    (9, "Rat_RedFragment", 3, 1800),
]

GROUND_Y = 0.05  # a little over the ground, in the area's frame
CLEAR_OF_PROPS = 1.6
CLEAR_OF_MARKERS = 6.5
CLEAR_OF_EXPLOSIVES = 3.0
GATE_PLATE = 1.5  # the gate's plate and posts reach a little past its spawn points


def r2(v):
    return round(v, 2)


def vec(x, y, z):
    return {"x": r2(x), "y": r2(y), "z": r2(z)}


def load(path):
    return json.loads(path.read_text())


def templates():
    """RatAi fields of every enemy template, by prefab id."""
    out = {}
    for f in sorted((CONTENT / "prefabs" / "play").glob("enemies_*.json")):
        for p in load(f)["prefabs"]:
            for c in p["root"].get("components", []):
                if c["type"] == "RatAi":
                    out[p["id"]] = c.get("fields", {})
    return out


def footprints():
    """Radii round each prop's origin that its collider and its visible parts cover, by prefab id."""
    out = {}
    for p in load(CONTENT / "prefabs" / "world" / "props.json")["prefabs"]:
        r, seen = 0.0, 0.0
        for c in p["root"].get("components", []):
            f = c.get("fields", {})
            centre = f.get("center", {"x": 0, "z": 0})
            off = math.hypot(centre.get("x", 0), centre.get("z", 0))
            if c["type"] == "BoxCollider":
                s = f.get("size", {"x": 1, "z": 1})
                r = max(r, off + math.hypot(s["x"], s["z"]) / 2)
            elif c["type"] in ("CapsuleCollider", "SphereCollider"):
                r = max(r, off + f.get("radius", 0.5))
        for part in p["root"].get("children", []):
            at = part.get("position", {"x": 0, "z": 0})
            size = part.get("scale", {"x": 1, "z": 1})
            seen = max(seen, math.hypot(at["x"], at["z"]) + max(size["x"], size["z"]) / 2)
        out[p["id"]] = (r, max(r, seen))
    return out


def areas():
    """Each main area's centre, ground half-size and what spawn points keep clear of: circles (x, z, r) round the
    props' bodies and the safe zone, the sub-areas' pockets (x, z, half-x, half-z), which open later with their
    own, and circles round everything the props show, which a gate's plate keeps clear of."""
    earth = load(CONTENT / "prefabs" / "world" / "earth.json")["prefabs"][0]["root"]
    group = next(c for c in earth["children"] if c.get("id") == "earthAreas")
    feet = footprints()
    out = []
    for a in group["children"]:
        centre = a["position"]
        half = (20.0, 20.0)
        circles, pockets, shown = [], [], []
        for c in a.get("children", []):
            p = c.get("position", {"x": 0, "y": 0, "z": 0})
            name = c.get("name", "")
            if name == "Ground":
                half = (c["scale"]["x"] / 2, c["scale"]["z"] / 2)
            elif name.startswith("SafeZone"):
                circles.append((p["x"], p["z"], CLEAR_OF_MARKERS))
            elif name.startswith("SubArea"):
                floor = next(g for g in c["children"] if g.get("name") == "Ground")
                pockets.append((p["x"], p["z"], floor["scale"]["x"] / 2 + 1.5, floor["scale"]["z"] / 2 + 1.5))
            elif c.get("prefab") in feet:
                sc = c.get("scale", {"x": 1, "z": 1})
                body, seen = (r * max(sc["x"], sc["z"]) for r in feet[c["prefab"]])
                if body > 0:
                    circles.append((p["x"], p["z"], body + CLEAR_OF_PROPS))
                shown.append((p["x"], p["z"], seen + GATE_PLATE))
        circles += [(x - centre["x"], z - centre["z"], CLEAR_OF_EXPLOSIVES) for x, z in explosives()]
        out.append((centre, half, (circles, pockets), (circles + shown, pockets)))
    return out


def explosives():
    """Where the world's mines and barrels stand (x, z): no enemy is born on one."""
    path = CONTENT / "prefabs" / "world" / "earth_explosives.json"
    if not path.exists():
        return []
    root = load(path)["prefabs"][0]["root"]
    return [(c["position"]["x"], c["position"]["z"]) for c in root.get("children", []) if "position" in c]


def clear(x, z, half, blocked, taken, spacing):
    circles, pockets = blocked
    if abs(x) > half[0] - 3 or abs(z) > half[1] - 3:
        return False
    if any(math.hypot(x - bx, z - bz) < br for bx, bz, br in circles):
        return False
    if any(abs(x - px) < hx and abs(z - pz) < hz for px, pz, hx, hz in pockets):
        return False
    return all(math.hypot(x - tx, z - tz) >= spacing for tx, tz in taken)


def cluster(seed_angle, ring, half, blocked, taken, count, at=None):
    """`count` spawn points round the first clear centre on a ring, searched by angle then by radius, or near `at`."""
    if at:
        centres = [(at[0] + d * math.cos(a), at[1] + d * math.sin(a))
                   for d in range(9) for a in (step * math.tau / 12 for step in range(12 if d else 1))]
        # Still beyond the weapon's first reach of the start.
        centres = [c for c in centres if math.hypot(*c) >= START_CLEARANCE]
    else:
        centres = [(radius * math.cos(a) * half[0] / 20, radius * math.sin(a) * half[1] / 20)
                   for radius in sorted(range(5, 19), key=lambda r: (abs(r - ring), r))
                   for a in (seed_angle + step * math.tau / 36 for step in range(36))]
    for cx, cz in centres:
        if not clear(cx, cz, half, blocked, taken, 5.5):
            continue
        points = [(cx, cz)]
        for k in range(24):
            if len(points) == count:
                break
            b = k * math.tau / 8 + (k // 8) * 0.4
            d = 2.5 + (k // 8) * 1.2
            px, pz = cx + d * math.cos(b), cz + d * math.sin(b)
            if clear(px, pz, half, blocked, points, 2):
                points.append((px, pz))
        if len(points) == count:
            return points
    raise SystemExit(f"no room for a cluster of {count} near angle {seed_angle:.2f}")


def group(species, amount, area, fields):
    prefab = f"enemy_{species}"
    if prefab not in fields:
        raise SystemExit(f"no template {prefab}")
    g = {"type": bestiary.SPECIES.index(species), "ratPrefab": prefab, "amount": amount}
    if area == 0:
        g["range"] = START_PATROL
    rise = area - tier_of(species)
    if rise > 0:
        f = fields[prefab]
        g["health"] = round(f.get("maxHealth", 100) * 2 ** rise, 1)
        g["xpGiven"] = int(f.get("xpGiven", 0) * 4 ** rise)
    return g


def spawner_component(oid, count, groups, on_start=False, respawn=True):
    return {"type": "RatSpawner", "fields": {
        "spawnOnStart": on_start, "rats": groups, "respawn": respawn,
        "spawnPositions": [f"{oid}_point{i}" for i in range(count)]}}


def spawner(oid, name, centre, points, groups, on_start, respawn=True, extra_components=(), extra_children=(),
            component=True):
    children = [{"id": f"{oid}_point{i}", "name": f"SpawnPoint{i}", "position": vec(x, GROUND_Y, z)}
                for i, (x, z) in enumerate(points)]
    own = [spawner_component(oid, len(points), groups, on_start, respawn)] if component else []
    return {
        "id": oid, "name": name, "position": vec(0, 0, 0),
        "components": own + list(extra_components),
        "children": children + list(extra_children),
    }


def rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0.5}, "anchorMax": {"x": 0.5, "y": 0.5},
                                               "sizeDelta": {"x": size[0], "y": size[1]},
                                               "anchoredPosition": {"x": pos[0], "y": pos[1]}}}


def gate_marker(k, x, z):
    """A ring of four posts round a dark plate where the gate's enemies come back, and the countdown above it."""
    posts = [{"name": "Post", "position": vec(x + dx, 0.6, z + dz), "scale": vec(0.25, 1.2, 0.25),
              "components": [{"type": "MeshRenderer",
                              "fields": {"mesh": "cylinder", "color": {"r": 0.85, "g": 0.62, "b": 0.12, "a": 1}}}]}
             for dx, dz in ((2.6, 0), (-2.6, 0), (0, 2.6), (0, -2.6))]
    plate = {"name": "Plate", "position": vec(x, 0.02, z), "scale": vec(5.6, 0.04, 5.6),
             "components": [{"type": "MeshRenderer",
                             "fields": {"mesh": "cylinder", "color": {"r": 0.2, "g": 0.18, "b": 0.22, "a": 1}}}]}
    display = {
        "id": f"timeGate{k}Display", "name": "Countdown", "position": vec(x, 3.2, z), "active": False,
        "components": [rect((260, 80)),
                       {"type": "Canvas", "fields": {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.012,
                                                     "billboard": True}}],
        "children": [
            {"name": "Back", "components": [rect((250, 70)), {"type": "Image", "fields": {
                "color": {"r": 0, "g": 0, "b": 0, "a": 0.6}, "raycastTarget": False}}]},
            {"id": f"timeGate{k}Text", "name": "Time", "components": [rect((250, 70)), {"type": "Text", "fields": {
                "text": "00:00:00", "fontSize": 44, "alignment": 4, "richText": False, "raycastTarget": False,
                "color": {"r": 1, "g": 0.78, "b": 0.2, "a": 1}}}]},
        ],
    }
    return [plate] + posts + [display]


def catalogue(ocean):
    """A world's species with their icons; the rats chest counts the families' four strength steps, while
    bosses, flyers, guards and the shark have only their icons."""
    def in_chest(name):
        return name.endswith(("_Normal", "_Improve", "_Rare", "_SuperRare")) and not name.startswith(("Flying", "Shark"))
    def entry(i, name):
        e = {"rat": i, "ratSprite": f"sprite:rat_{name}", "isInRatChest": in_chest(name)}
        if in_chest(name):
            e["rewardData"] = f"ratReward_{name}"  # the stage tables of ui_rats_chest.py
        return e
    return [entry(i, name) for i, name in enumerate(bestiary.SPECIES) if name.startswith(("Crab_", "Shark_")) == ocean]


def registries():
    # Culling keeps distant enemies cheap, so the registry's own activation by distance stays off; its distance
    # is how near the robot an off-screen enemy keeps running. Props show well beyond what the camera and the
    # minimap see.
    return [
        {"id": "ratsManager", "name": "RatsManager", "components": [{"type": "RatsManager", "fields": {
            "player": "player", "activationDistance": 14, "offset": vec(0, 0, 0), "isActive": False,
            "Creatures_World1": catalogue(ocean=False),
            "Creatures_World2": catalogue(ocean=True)}}]},
        {"id": "propsManager", "name": "PropsManager", "components": [{"type": "PropsManager", "fields": {
            "player": "player", "activationDistance": 55, "offset": vec(0, 0, 0)}}]},
    ]


def write_managers():
    doc = load(MANAGERS)
    root = next(p for p in doc["prefabs"] if p["id"] == "gameManagers")["root"]
    ours = registries()
    ids = {n["id"] for n in ours}
    root["children"] = [c for c in root.get("children", []) if c.get("id") not in ids] + ours
    MANAGERS.write_text(json.dumps(doc, indent=2) + "\n")
    scene = load(MAIN_SCENE)
    if not any(o.get("id") == "earthEnemies" for o in scene["objects"]):
        at = next(i for i, o in enumerate(scene["objects"]) if o.get("id") == "earth") + 1
        scene["objects"].insert(at, {"prefab": "earthEnemies", "id": "earthEnemies"})
        MAIN_SCENE.write_text(json.dumps(scene, indent=2) + "\n")


def build():
    """The prefab document and, per main area, the RatSpawner components its area object carries."""
    fields = templates()
    world = areas()
    roots = []
    area_spawners = []
    for k, spawners in enumerate(AREAS):
        centre, half, blocked, gate_blocked = world[k]
        taken = []
        children = []
        own = []
        for n, groups in enumerate(spawners):
            amount = sum(a for _, a in groups)
            count = 3 if amount <= 6 else 4
            angle = math.tau * n / len(spawners) + 0.4 * k
            points = cluster(angle, 11 if half[0] <= 20 else 14, half, blocked, taken, count,
                             CORNERS[n] if k == 0 else None)
            taken += points
            oid = f"spawnerArea{k}_{n}"
            made = [group(s, a, k, fields) for s, a in groups]
            children.append(spawner(oid, f"SpawnerArea{k}_{n}", centre, points, made, False, component=False))
            own.append(spawner_component(oid, len(points), made))
        for gate in (g for g in GATES if g[0] == k):
            _, species, kills, seconds = gate
            points = cluster(math.tau * 0.6 + k, 12, half, gate_blocked, taken, 3,
                             CORNERS[len(spawners)] if k == 0 else None)
            taken += points
            gx, gz = (sum(p[0] for p in points) / 3, sum(p[1] for p in points) / 3)
            waiter = {"type": "TimeWaiter", "fields": {
                "keyToSave": f"timeGate{k}", "timeToWait": seconds, "timeLeft": seconds,
                "TimeObject": f"timeGate{k}Display", "timeText": f"timeGate{k}Text", "nbrToKill": kills}}
            children.append(spawner(f"timeGate{k}", f"TimeGate{k}", centre, points, [group(species, kills, k, fields)],
                                    on_start=False, respawn=False, extra_components=[waiter],
                                    extra_children=gate_marker(k, gx, gz)))
        roots.append({"id": f"earthEnemiesArea{k}", "name": f"EnemiesArea{k}",
                      "position": vec(centre["x"], centre["y"], centre["z"]), "children": children})
        area_spawners.append(own)
    doc = {"prefabs": [{"id": "earthEnemies", "root": {"name": "EarthEnemies", "children": roots}}]}
    return doc, area_spawners


def main():
    doc, area_spawners = build()
    OUT.write_text(json.dumps(doc, indent=1) + "\n")
    gates = sum(g["amount"] for r in doc["prefabs"][0]["root"]["children"] for s in r["children"]
                for c in s["components"] if c["type"] == "RatSpawner" for g in c["fields"]["rats"])
    spread = sum(g["amount"] for own in area_spawners for c in own for g in c["fields"]["rats"])
    print(f"{OUT.relative_to(CONTENT.parent)}: {spread} enemies on the areas' spawners, {gates} at timed gates")
    write_managers()


if __name__ == "__main__":
    main()
