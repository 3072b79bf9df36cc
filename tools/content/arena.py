#!/usr/bin/env python3
"""Writes the arena: its fighting ground far north of Earth with the spawn points and the arena manager
(content/prefabs/world/arena.json, placed by the main scene as "arenaWorld"), the waves as design data
(content/assets/world/arena.json) and the wave banner's clip (content/assets/ui/arena.json).

Thirty waves of rising strength from the Earth species: each wave brings two more enemies than the one
before (4 up to 60) and steps through the families in the content plan's order, with health raised past a
family's own strength. The first five waves' reward slots are the design; the game raises them for the
later waves. Run from the repository root, then re-bake the walkable surface
(cmake --build --preset ci --target bake-navmesh)."""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import enemies as bestiary  # noqa: E402
import pads  # noqa: E402

CONTENT = Path(__file__).resolve().parents[2] / "content"
WORLD = CONTENT / "prefabs" / "world" / "arena.json"
WAVES = CONTENT / "assets" / "world" / "arena.json"
CLIPS = CONTENT / "assets" / "ui" / "arena.json"
MAIN_SCENE = CONTENT / "scenes" / "main.json"
# The main scene's instances of this slice's prefabs: (instance id, prefab id, the id it follows).
INSTANCES = [("arenaWorld", "arenaWorld", "earthFacilities")]

# The pad on Earth: free ground in the south-west corner of main area 1, clear of its enemies, props and
# pads; it is also a small safe zone, so the robot waits for the menu in peace.
PAD = (-16.0, 5.0, 24.0)

CENTRE = (0.0, 5.0, 1000.0)  # the ground's top, as Earth's; north of every world, so the walkable
# surface's tiles of the worlds keep their grid
HALF = 18.0                    # the ground spans 36 m; its fence keeps the fight in the robot's reach
SPAWN_RING = 8.0               # well inside the weapon's first reach of 15 m and on screen
SPAWN_POINTS = 10
WEAPON_WAVE = 30

# Per wave: the species and a health factor over its template; from wave 5 a quarter of the enemies are the
# wave before's. The first waves suit a robot that has just opened main area 1.
LADDER = [
    ("Base_Normal", 1), ("Base_Normal", 1), ("Base_Improve", 1), ("Base_Improve", 1), ("Base_Rare", 1),
    ("Base_Rare", 1), ("Base_SuperRare", 1),
    ("BasicAttack_Normal", 1), ("BasicAttack_Improve", 1), ("BasicAttack_Rare", 1), ("BasicAttack_SuperRare", 1),
    ("MeeleeZ1_Normal", 1), ("MeeleeZ1_Improve", 1), ("MeeleeZ1_Rare", 1), ("MeeleeZ1_SuperRare", 1),
    ("MeeleeZ2_Normal", 1), ("MeeleeZ2_Improve", 1), ("MeeleeZ2_Rare", 1), ("MeeleeZ2_SuperRare", 1),
    ("Shooter_Normal", 1), ("Shooter_Improve", 1), ("Shooter_Rare", 1), ("Shooter_SuperRare", 1),
    ("Bomber_Normal", 1), ("Bomber_Improve", 1), ("Bomber_Rare", 1), ("Bomber_SuperRare", 1),
    ("Bomber_SuperRare", 1.5), ("Shooter_SuperRare", 2), ("Bomber_SuperRare", 2),
]

# Reward slots of waves 1-5 (chances 45, 35, 15, 6 in 101): money, meat, screws, then gems or a skip-it ticket.
FIRST_REWARDS = [
    [(0, 40), (8, 30), (1, 5), (7, 5)],
    [(0, 60), (8, 45), (1, 8), (13, 1)],
    [(0, 80), (8, 60), (1, 10), (7, 8)],
    [(0, 100), (8, 80), (1, 14), (13, 1)],
    [(0, 150), (8, 120), (1, 20), (7, 12)],
]


def r2(v):
    return round(v, 2)


def vec(x, y, z):
    return {"x": r2(x), "y": r2(y), "z": r2(z)}


def rgba(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def templates():
    out = {}
    for path in (CONTENT / "prefabs" / "play").glob("enemies_*.json"):
        for p in json.loads(path.read_text())["prefabs"]:
            def find(n):
                for c in n.get("components", []):
                    if c["type"] == "RatAi":
                        return c.get("fields", {})
                for ch in n.get("children", []):
                    f = find(ch)
                    if f is not None:
                        return f
                return None
            f = find(p["root"])
            if f is not None:
                out[p["id"]] = f
    return out


def group(species, amount, factor, fields):
    prefab = f"enemy_{species}"
    if prefab not in fields:
        raise SystemExit(f"no template {prefab}")
    g = {"type": bestiary.SPECIES.index(species), "ratPrefab": prefab, "amount": amount, "range": 4}
    if factor != 1:
        g["health"] = round(fields[prefab].get("maxHealth", 100) * factor, 1)
    return g


def waves():
    fields = templates()
    out = []
    for i, (species, factor) in enumerate(LADDER):
        total = min(60, 4 + 2 * i)
        groups = [group(species, total, factor, fields)] if i < 4 else [
            group(species, total - total // 4, factor, fields),
            group(LADDER[i - 1][0], total // 4, LADDER[i - 1][1], fields)]
        rewards = FIRST_REWARDS[i] if i < 5 else FIRST_REWARDS[i % 5]  # raised by the game from wave 6 on
        out.append({"ratType": groups,
                    "waveRewards": [{"ressourceType": t, "amount": a} for t, a in rewards]})
    return out


def waves_asset():
    return {"assets": [{"type": "ArenaWaves", "id": "arenaWaves",
                        "fields": {"waveGunReward": WEAPON_WAVE, "Waves": waves()}}]}


def banner_clip():
    def key(t, s):
        return {"time": t, "value": vec(s, s, s)}
    return {"assets": [{"type": "AnimatorController", "id": "waveAnim", "fields": {
        "animationClips": [{"name": "WaveAnim", "length": 1.6, "curves": [
            {"path": "", "property": 2, "keys": [key(0, 0), key(0.3, 1.2), key(0.5, 1), key(1.3, 1), key(1.6, 0)]}]}],
        "layers": [{"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "WaveAnim", "clip": "WaveAnim"}]}]}}]}


def box(name, at, size, colour, collider=True, oid=None):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "cube", "color": colour}}]
    if collider:
        comps.append({"type": "BoxCollider", "fields": {"size": vec(1, 1, 1)}})
    n = {"name": name, "position": vec(*at), "scale": vec(*size), "components": comps}
    if oid:
        n["id"] = oid
    return n


def ground():
    x, y, z = CENTRE
    floor = {"id": "arenaGround", "name": "Ground", "position": vec(x, y - 0.5, z),
             "components": [{"type": "BoxCollider", "fields": {"size": vec(2 * HALF + 6, 1, 2 * HALF + 6)}}]}
    plate = {"name": "Floor", "position": vec(x, y - 0.04, z), "scale": vec((2 * HALF + 6) / 10, 1, (2 * HALF + 6) / 10),
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "color": rgba(0.36, 0.32, 0.3)}}]}
    ring = {"name": "Ring", "position": vec(x, y + 0.01, z), "scale": vec(2 * SPAWN_RING, 0.02, 2 * SPAWN_RING),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder", "color": rgba(0.48, 0.2, 0.18)}}]}
    wall = rgba(0.55, 0.5, 0.45)
    walls = [box("WallN", (x, y + 1, z + HALF + 1), (2 * HALF + 4, 2, 1), wall),
             box("WallS", (x, y + 1, z - HALF - 1), (2 * HALF + 4, 2, 1), wall),
             box("WallE", (x + HALF + 1, y + 1, z), (1, 2, 2 * HALF + 4), wall),
             box("WallW", (x - HALF - 1, y + 1, z), (1, 2, 2 * HALF + 4), wall)]
    posts = [box(f"Torch{i}", (x + sx * HALF, y + 1.6, z + sz * HALF), (0.6, 3.2, 0.6), rgba(0.95, 0.6, 0.15), False)
             for i, (sx, sz) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1)))]
    return [floor, plate, ring] + walls + posts


def spawn_points():
    x, y, z = CENTRE
    pts = []
    for i in range(SPAWN_POINTS):
        a = 2 * math.pi * i / SPAWN_POINTS
        pts.append({"id": f"arenaSpawn{i}", "name": f"SpawnPoint{i}",
                    "position": vec(x + SPAWN_RING * math.sin(a), y + 0.05, z + SPAWN_RING * math.cos(a))})
    return pts


def manager():
    x, y, z = CENTRE
    return {"id": "arenaManager", "name": "ArenaManager", "components": [{"type": "ArenaManager", "fields": {
        "Player": "player",
        "ArrowTuto": "arrowManager",
        "ArrowSafeZone": "arrowSafeZone",
        "Arena": "arenaGroundRoot",
        "ArenaTrigger": "arenaPad",
        "ArenaSpawnTranform": "arenaRobotSpawn",
        "ArenaReturnPos": "arenaReturn",
        "UIToHide": ["levelPanel", "hudCounters", "upgradeButton", "miniMap", "settingsCorner"],
        "Transition": "transition",
        "ArenaUI": "arenaUI",
        "WaveUI": "waveUI",
        "WaveText": "arenaWaveText",
        "KillCountText": "arenaKillCount",
        "waveFill": "arenaWaveFill",
        "PowerUpIcons": "arenaPowerUpIcons",
        "SpawnPos": [f"arenaSpawn{i}" for i in range(SPAWN_POINTS)],
        "wavesData": "arenaWaves",
        "timeToWait": 1800,
        "RewardPanel": "arenaRewardPanel",
        "RewardRow": "arenaRewardRow",
        "RewardPanelHolder": "arenaRewardHolder",
        "CalimRewardButton": "arenaClaimButton",
        "spawnsPerFrame": 6,
    }}], "children": [
        {"id": "arenaRobotSpawn", "name": "RobotSpawn", "position": vec(x, y, z)},
        {"id": "arenaReturn", "name": "ReturnPoint", "position": vec(0, 5, 0)},
    ]}


def arena_pad():
    p = pads.pad("arenaPad", PAD, "Arena", label_key="ARENA__1")
    p["components"].append({"type": "SafeZone", "fields": {}})
    return p


def walkable():
    """The navigation surface's share of the arena: its floor and fence as build sources, always there, while
    the colliders come only with a run (outside one they would stir the Earth world's physics for nothing)."""
    x, y, z = CENTRE
    w = 2 * HALF + 6
    boxes = [((x, y - 0.5, z), (w, 1, w))]
    boxes += [((x, y + 1, z + sz * (HALF + 1)), (2 * HALF + 4, 2, 1)) for sz in (1, -1)]
    boxes += [((x + sx * (HALF + 1), y + 1, z), (1, 2, 2 * HALF + 4)) for sx in (1, -1)]
    return {"name": "ArenaWalkable", "children": [
        {"name": "Source", "position": vec(*at), "components": [
            {"type": "NavMeshBuildSource", "fields": {"shape": 0, "size": vec(*size)}}]} for at, size in boxes]}


def world():
    root = {"name": "ArenaWorld", "components": [], "children": [
        manager(), arena_pad(), walkable(),
        {"id": "arenaGroundRoot", "name": "Arena", "active": False, "children": spawn_points() + ground()},
    ]}
    return {"prefabs": [{"id": "arenaWorld", "root": root}]}


def write(path, doc):
    path.write_text(json.dumps(doc, indent=2) + "\n")
    print("wrote", path.relative_to(CONTENT.parent))


def place_instances():
    scene = json.loads(MAIN_SCENE.read_text())
    objects = [o for o in scene["objects"] if o.get("id") not in {i for i, _, _ in INSTANCES}]
    for oid, prefab, after in INSTANCES:
        at = next((k + 1 for k, o in enumerate(objects) if o.get("id") == after), len(objects))
        objects.insert(at, {"prefab": prefab, "id": oid})
    scene["objects"] = objects
    MAIN_SCENE.write_text(json.dumps(scene, indent=2) + "\n")


def main():
    place_instances()
    write(WAVES, waves_asset())
    write(CLIPS, banner_clip())
    write(WORLD, world())


if __name__ == "__main__":
    main()
