#!/usr/bin/env python3
"""Generates the worlds beyond the Earth's areas and the ways between them:

- content/prefabs/world/ocean.json and alien.json: each island's ground (always there: static scenery that
  costs nothing per frame and stays in the walkable surface) and its world objects (spawners, safe zone,
  arrival point, portal pads; the Ocean's world portal to the Alien world with its five terminals), which the
  worlds manager shows only while the robot is on that island;
- content/prefabs/world/boss_zones.json: the boss zones' grounds and the zone object the hub shows during a
  fight, with one arrival point, return portal and boss spawner per boss;
- content/prefabs/world/portals.json: the worlds manager and the boss manager, the Earth's boss portals in the
  areas that have a boss, and the world portal with its five terminals, their guardians and pads;
- content/prefabs/world/guardians.json: the terminals' guardians, their species' templates with a gear to drop;
- content/assets/world/portals.json: the terminals' repaired looks.
It also hooks the portals into the areas (earth_areas.json) and the hub (managers.json) and places the prefabs in
the main scene; the director's camera targets name them in ui_narrative.py. Re-bake the walkable surface
afterwards (cmake --build --preset ci --target bake-navmesh)."""
import copy
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pads  # noqa: E402

CONTENT = Path(__file__).resolve().parents[2] / "content"
WORLD = CONTENT / "prefabs" / "world"
MAIN_SCENE = CONTENT / "scenes" / "main.json"
MANAGERS = CONTENT / "prefabs" / "game" / "managers.json"
EARTH_AREAS = WORLD / "earth_areas.json"
MATERIALS = CONTENT / "assets" / "world" / "portals.json"

GROUND = 5.0
EARTH, OCEAN, ALIEN = 0, 1, 2
EARTH_FOG = (True, (0.62, 0.74, 0.86), 40, 140)  # as the scene's render settings start

# ---- the Earth's boss portals: area -> (portal position, the side the robot comes back to)
# Areas 2 to 6 are opened by beating their boss, so their portal stands before their gate in the area the
# way comes from; area 1 opens by experience and keeps its portal inside, clear of its chest's and black
# market's pads (a pad under the robot as the portal takes it would open its menu over the fight).
BOSS_PORTALS = {
    1: ((14, 40), (-4, 0)), 2: ((-14, 46), (4, 0)), 3: ((-34, 28), (0, 4)), 4: ((-35, -13), (0, 4)),
    5: ((-26, -34), (-4, 0)), 6: ((14, -34), (-4, 0)),
}
BOSSES = {1: "Boss", 2: "BossZone2", 3: "BossZone3", 4: "BossZone4", 5: "BossZone5", 6: "BossZone6"}
BOSS_STANDING_TIME = 1.5
BOSS_COOLDOWN = {1: 600, 2: 900, 3: 1200, 4: 1800, 5: 2400, 6: 3600}  # seconds after a victory
PORTAL_COLOUR = (0.72, 0.3, 0.95)
RETURN_COLOUR = (0.3, 0.85, 0.95)

# ---- the boss zones, far north of the Earth: one fenced platform per boss
ZONE_Z = 1000
ZONE_SIZE = 30
# On the positive side of the Earth, like the islands: the walkable surface's tile grid starts at the scenery's
# lowest corner, so the Earth's tiles stay as they are.
ZONE_X = {k: 100 + 60 * (k - 1) for k in BOSSES}

# ---- the world portals and their rings of terminals: the Earth's in its last area opens the Ocean, the
# Ocean's in the island's middle opens the Alien world. A ring: the portal's centre (in its parent's frame), the
# first terminal index (the control panel's keys stay single digits: ten terminals in all), the guardians of
# its terminals and their health, speed and patrol half-width per repair step, and the world it opens.
TERMINALS = 5
TERMINAL_RADIUS = 10
RINGS = {
    "earth": {"at": (0, 92), "first": 0, "opens": 1, "pad_key": "PORTAL__1", "pad": "earthPortalPad",
              "guardians": ["enemy_MeeleeZ2_SuperRare", "enemy_Shooter_SuperRare", "enemy_Bomber_SuperRare",
                            "enemy_MeeleeZ1_SuperRare", "enemy_BasicAttack_SuperRare"],
              "steps": [(60000, 3.0, 5), (90000, 3.2, 5), (130000, 3.4, 6), (180000, 3.6, 6), (250000, 3.8, 7)]},
    "ocean": {"at": (0, 10), "first": 5, "opens": 2, "pad_key": "PORTAL__9", "pad": "oceanPortalAlien",
              "guardians": ["enemy_Shooter_SuperRare", "enemy_MeeleeZ2_SuperRare", "enemy_BasicAttack_SuperRare",
                            "enemy_Bomber_SuperRare", "enemy_MeeleeZ1_SuperRare"],
              "steps": [(400000, 3.4, 6), (560000, 3.6, 6), (760000, 3.8, 7), (1000000, 4.0, 7),
                        (1300000, 4.2, 8)]},
}
# A guardian is its species' template that also drops one gear: the gear that claims the next repair step.
GEAR = 11  # ResourceType gears
GUARDIAN_PREFABS = WORLD / "guardians.json"

# ---- the islands: centre x, ground colour, water colour, fog, species packs
# A pack: (id suffix, centre offset, [(template, amount, meatGiven, xpGiven)]). Ocean creatures take their
# health from the meat they give (2.5 times it), so meatGiven sets how tough they are.
ISLANDS = {
    "ocean": {
        "world": OCEAN, "x": 1000, "ground": (0.8, 0.7, 0.48), "water": (0.12, 0.42, 0.62),
        "fog": (True, (0.32, 0.6, 0.72), 30, 120),
        "packs": [
            ("beach", (-16, -14), [("enemy_Crab_Base_Normal", 6, 24000, 2000000),
                                   ("enemy_Crab_Base_Improve", 3, 36000, 3000000)]),
            ("rocks", (16, -14), [("enemy_Crab_AttackType1_Normal", 5, 30000, 2600000),
                                  ("enemy_Crab_AttackType2_Normal", 3, 34000, 2800000)]),
            ("reef", (-16, 14), [("enemy_Crab_Shooter_Normal", 4, 40000, 3400000),
                                 ("enemy_Crab_Bomber_Normal", 3, 40000, 3400000),
                                 ("enemy_Crab_Crystal", 1, 60000, 5000000)]),
            ("lagoon", (16, 14), [("enemy_Crab_Laser_Normal", 3, 48000, 4000000),
                                  ("enemy_Crab_AttackType3_Rare", 3, 52000, 4400000),
                                  ("enemy_Crab_PurpleFragment", 1, 60000, 5000000)]),
            ("deep", (0, 34), [("enemy_Shark_Type1", 1, 120000, 12000000),
                               ("enemy_Crab_Chest_Rare", 2, 60000, 5000000)]),
        ],
    },
    "alien": {
        "world": ALIEN, "x": 2000, "ground": (0.42, 0.34, 0.5), "water": (0.2, 0.1, 0.28),
        "fog": (True, (0.46, 0.32, 0.58), 25, 110),
        "packs": [
            ("crater", (-16, -14), [("enemy_MeeleeZ2_SuperRare", 4, 0, 8000000),
                                    ("enemy_Crab_AttackType1_SuperRare", 3, 90000, 8000000)]),
            ("spires", (16, -14), [("enemy_Shooter_SuperRare", 4, 0, 8000000),
                                   ("enemy_Crab_Shooter_SuperRare", 3, 90000, 8000000)]),
            ("pits", (-16, 14), [("enemy_Bomber_SuperRare", 4, 0, 9000000),
                                 ("enemy_Crab_Bomber_SuperRare", 3, 100000, 9000000)]),
            ("ridge", (16, 14), [("enemy_Flying_Normal", 4, 0, 9000000),
                                 ("enemy_Crab_Laser_SuperRare", 3, 110000, 10000000)]),
            ("core", (0, 34), [("enemy_Satellite", 2, 0, 12000000),
                               ("enemy_Crab_Chest_SuperRare", 2, 120000, 12000000)]),
        ],
    },
}
ALIEN_HEALTH = 320000  # the rats of the third world, whose health the group sets
ISLAND_SIZE = (80, 100)


def _r(v):
    return round(v, 3)


def vec(x, y, z):
    return {"x": _r(x), "y": _r(y), "z": _r(z)}


def rgba(c, a=1.0):
    return {"r": c[0], "g": c[1], "b": c[2], "a": a}


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def obj(name, pos=(0, 0, 0), comps=(), children=(), oid=None, scale=None, rotation=None, active=None, layer=None):
    o = {}
    if oid:
        o["id"] = oid
    o["name"] = name
    if active is not None:
        o["active"] = active
    if layer:
        o["layer"] = layer
    o["position"] = vec(*pos)
    if rotation:
        o["rotation"] = vec(*rotation)
    if scale:
        o["scale"] = vec(*scale)
    o["components"] = list(comps)
    if children:
        o["children"] = [c for c in children if c]
    return o


def mesh(name, mesh_name, pos, scale, colour, rotation=None, solid=False, oid=None):
    comps = [comp("MeshRenderer", mesh=mesh_name, color=rgba(colour))]
    if solid:
        comps.append(comp("BoxCollider", size=vec(1, 1, 1)))
    return obj(name, pos, comps, scale=scale, rotation=rotation, oid=oid)


def world_canvas(oid, name, pos, size, children, active=None):
    c = pads._canvas(oid, name, pos, size, children)
    if active is not None:
        c["active"] = active
    return c


def world_text(oid, caption, size=(420, 90), font=48, key=None):
    comps = [pads._rect(size), comp("Text", text=caption, fontSize=font, alignment=4, richText=False,
                                      raycastTarget=False, color=rgba((1, 1, 1)))]
    if key:
        comps.append(comp("TranslationObject", key=key))
    return {"id": oid, "name": "Text", "components": comps}


def backed(oid, name, pos, caption, key=None, active=None):
    back = {"name": "Back", "components": [pads._rect((420, 90)), comp("Image", raycastTarget=False,
                                                                         color=rgba((0, 0, 0), 0.55))]}
    return world_canvas(oid, name, pos, (420, 90), [back, world_text(oid + "Text", caption, key=key)], active)


def portal_visual(oid, colour):
    """A ring standing on a plate: the look of an open portal."""
    dark = tuple(c * 0.45 for c in colour)
    return obj("Visual", oid=oid, children=[
        mesh("Plate", "cylinder", (0, 0.05, 0), (3.2, 0.05, 3.2), dark),
        mesh("Ring", "cylinder", (0, 1.7, 0), (2.8, 0.12, 2.8), colour, rotation=(90, 0, 0)),
        mesh("Core", "cylinder", (0, 1.7, 0.02), (2.3, 0.1, 2.3), tuple(min(1, c * 1.3) for c in colour),
             rotation=(90, 0, 0)),
    ])


def boss_trigger(oid, portal_type, key, fields):
    f = {"portalType": portal_type, "keyToSave": key, "timeToActivate": BOSS_STANDING_TIME,
         "ProgressFill": oid + "Fill", "ProgressImage": oid + "Gauge", "Portal": oid + "Visual"}
    f.update(fields)
    colour = PORTAL_COLOUR if portal_type == 0 else RETURN_COLOUR
    return obj("Trigger", oid=oid, layer="Ignore Raycast", comps=[
        comp("BoxCollider", isTrigger=True, size=vec(3, 3, 3), center=vec(0, 1.5, 0)),
        comp("BossPortalTrigger", **f)], children=[portal_visual(oid + "Visual", colour), pads._gauge(oid, colour)])


# ---- boss portals and zones

def earth_boss_portal(k):
    (x, z), (bx, bz) = BOSS_PORTALS[k]
    oid = f"bossPortal{k}"
    fields = {"PortalParent": oid + "Parent", "teleportationPos": f"bossArrival{k}", "returnPos": oid + "ReturnPos",
              "_ratSpawner": f"bossSpawner{k}", "portalBack": f"bossReturn{k}", "timeToWait": BOSS_COOLDOWN[k],
              "TimeObject": oid + "Time", "timeText": oid + "TimeText", "nbrToKill": 1, "portalIndex": k}
    trigger = boss_trigger(oid, 0, f"BossPortal{k}", fields)
    trigger["children"].append(backed(oid + "Time", "Cooldown", (0, 3.6, 0), "00:00", active=False))
    return obj(f"BossPortal{k}", (x, GROUND, z), oid=oid + "Parent", children=[
        trigger,
        backed(oid + "Label", "Label", (0, 4.5, 0), "Boss", key="BOSS_PORTAL_1"),
        obj("ReturnPos", (bx, 0.05, bz), oid=oid + "ReturnPos"),
    ])


def boss_zone_ground(k):
    x = ZONE_X[k]
    half = ZONE_SIZE / 2
    walls = []
    for i, (dx, dz, sx, sz) in enumerate([(0, half, ZONE_SIZE + 1, 1), (0, -half, ZONE_SIZE + 1, 1),
                                          (half, 0, 1, ZONE_SIZE + 1), (-half, 0, 1, ZONE_SIZE + 1)]):
        walls.append(mesh(f"Wall{i}", "box", (dx, 1.0, dz), (sx, 2, sz), (0.3, 0.12, 0.34), solid=True))
    return obj(f"BossGround{k}", (x, GROUND, ZONE_Z), children=[
        obj("Collider", (0, -0.5, 0), [comp("BoxCollider", size=vec(ZONE_SIZE, 1, ZONE_SIZE))]),
        mesh("Floor", "box", (0, -0.5, 0), (ZONE_SIZE, 1, ZONE_SIZE), (0.22, 0.16, 0.26)),
        mesh("Centre", "cylinder", (0, 0.02, 6), (12, 0.02, 12), (0.36, 0.14, 0.3)),
    ] + walls)


def boss_zone(k):
    x = ZONE_X[k]
    spawner = comp("RatSpawner", spawnOnStart=False, respawn=False, bossPortal=f"bossPortal{k}",
                   rats=[{"type": BOSS_TYPES[BOSSES[k]], "ratPrefab": "enemy_" + BOSSES[k], "amount": 1}],
                   spawnPositions=[f"bossSpawn{k}"])
    back = boss_trigger(f"bossReturn{k}", 1, f"BossReturn{k}", {})
    back["position"] = vec(8, 0, -8)
    return obj(f"BossZone{k}", (x, GROUND, ZONE_Z), children=[
        obj("Arrival", (0, 0.05, -8), oid=f"bossArrival{k}"),
        obj("Spawner", (0, 0, 0), [spawner], oid=f"bossSpawner{k}",
            children=[obj("SpawnPoint", (0, 0.05, 4), oid=f"bossSpawn{k}")]),
        back,
        backed(f"bossReturn{k}Label", "Label", (8, 4.5, -8), "Back", key="BOSS_PORTAL_2"),
    ])


# eRat values of the bosses (the species' order in the bestiary)
BOSS_TYPES = {"Boss": 24, "BossZone2": 26, "BossZone3": 27, "BossZone4": 28, "BossZone5": 29, "BossZone6": 30}


# ---- the world portal and its terminals

def terminal_positions(ring):
    cx, cz = ring["at"]
    out = []
    for i in range(TERMINALS):
        a = math.radians(150 - 30 * i)
        out.append((cx + TERMINAL_RADIUS * math.cos(a), cz - TERMINAL_RADIUS * math.sin(a)))
    return out


def guardian(template):
    return template.replace("enemy_", "guardian_", 1)


def terminal(ring, k, pos, origin, y):
    """Terminal k of a ring at `pos` in the ring's frame, which stands at x = `origin` in the world (the line
    is drawn in world space) with the ground at height `y` in it."""
    i = ring["first"] + k
    x, z = pos
    cx, cz = ring["at"]
    out = (x - cx, z - cz)
    n = math.hypot(*out)
    ox, oz = out[0] / n, out[1] / n
    oid = f"terminal{i}"
    template = ring["guardians"][k]
    # A guardian type is read from its template; the group's species matters only for the death handler.
    spawner = comp("RatSpawner", spawnOnStart=False, respawn=False,
                   rats=[{"type": TEMPLATE_TYPES[template], "ratPrefab": guardian(template), "amount": 1}],
                   spawnPositions=[oid + "Spawn"])
    activator = comp("PortalActivator", line=oid + "Line", activatorIndex=i,
                     ennemiSpawnDatas=[{"health": h, "speed": s, "range": r} for h, s, r in ring["steps"]],
                     Dome=oid + "Dome", Button=oid + "Button", unlockDomeMat="terminalDomeRepaired",
                     unlockButtonMat="terminalButtonRepaired", Trigger=oid)
    line = comp("LineRenderer", positions=[vec(origin + x, GROUND + 1.2, z), vec(origin + cx, GROUND + 1.2, cz)],
                startWidth=0.25, endWidth=0.25, useWorldSpace=True,
                colorGradient={"colorKeys": [{"color": rgba((0.55, 0.12, 0.12)), "time": 0},
                                             {"color": rgba((0.3, 0.08, 0.08)), "time": 1}],
                               "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]})
    return obj(f"Terminal{i}", (x, y, z), oid=oid, comps=[
        comp("BoxCollider", size=vec(1.6, 2.2, 1.6), center=vec(0, 1.1, 0)), spawner, activator], children=[
        obj("Line", oid=oid + "Line", comps=[line]),
        mesh("Base", "cylinder", (0, 0.3, 0), (1.8, 0.3, 1.8), (0.3, 0.32, 0.36)),
        mesh("Dome", "sphere", (0, 1.3, 0), (1.4, 1.4, 1.4), (0.55, 0.2, 0.2), oid=oid + "Dome"),
        mesh("Button", "box", (0, 2.2, 0), (0.5, 0.25, 0.5), (0.7, 0.2, 0.2), oid=oid + "Button"),
        obj("Spawn", (ox * 5, 0.05, oz * 5), oid=oid + "Spawn"),
        # Inside the ring, facing the portal: beside the terminal it would touch the next one, and outside it
        # the guardian's way in.
        pads.pad(f"terminalPad{i}", (-ox * 3, 0, -oz * 3), "ControlPanel", label_key="CONTROL_PANEL_1",
                 missionSystemIndex=i),
    ])


PORTAL_FRAME = (0.36, 0.38, 0.44)


def portal_frame(name, pos, y=0):
    """The pillars and beam of a world portal: solid scenery, baked into the walkable surface."""
    x, z = pos
    return obj(name, (x, y, z), children=[
        mesh("PillarLeft", "box", (-3.2, 2.5, 2), (0.8, 5, 0.8), PORTAL_FRAME, solid=True),
        mesh("PillarRight", "box", (3.2, 2.5, 2), (0.8, 5, 0.8), PORTAL_FRAME, solid=True),
        mesh("Beam", "box", (0, 5.2, 2), (7.2, 0.8, 0.8), PORTAL_FRAME),
    ])


def world_portal(name, y, frame):
    """A ring's portal: the manager, the barrier and plasma, the count and the pad, with its frame when that
    is not left to the island's ground."""
    ring = RINGS[name]
    cx, cz = ring["at"]
    first = ring["first"]
    manager = comp("PortalManager", portalActivators=[f"terminal{first + k}" for k in range(TERMINALS)],
                   portalToActivated=TERMINALS, Canva=name + "PortalCanvas", Barrier=name + "PortalBarrier",
                   Plasma=name + "PortalPlasma", uiText=name + "PortalCanvasText",
                   activatedLineColor={"colorKeys": [{"color": rgba((0.3, 1, 0.45)), "time": 0},
                                                     {"color": rgba((0.2, 0.8, 1)), "time": 1}],
                                       "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]},
                   worldToUnlock=ring["opens"])
    return obj("WorldPortal", (cx, y, cz), oid=name + "WorldPortal", comps=[manager], children=(
        portal_frame("Frame", (0, 0))["children"] if frame else []) + [
        mesh("Barrier", "box", (0, 2.5, 2), (5.6, 4.8, 0.2), (0.5, 0.12, 0.14), oid=name + "PortalBarrier"),
        dict(mesh("Plasma", "cylinder", (0, 2.5, 2), (5.2, 0.1, 4.6), (0.3, 0.9, 0.85), rotation=(90, 0, 0),
                  oid=name + "PortalPlasma"), active=False),
        backed(name + "PortalCanvas", "Count", (0, 6.4, 2), "0/%d" % TERMINALS),
        pads.pad(ring["pad"], (0, 0, -1.5), "Portal", label_key=ring["pad_key"], label_height=4.2,
                 _worldToGo=ring["opens"]),
        # Outside the ring of terminals, so a trip back lands on none of their pads.
        obj("Arrival", (0, 0.05, -14), oid=name + "Arrival") if name == "earth" else None,
    ])


def ring_objects(name, origin, y):
    ring = RINGS[name]
    return [world_portal(name, y, frame=name == "earth")] + [
        terminal(ring, k, p, origin, y) for k, p in enumerate(terminal_positions(ring))]


def guardian_prefabs():
    """The guardians' templates: their species' own, each under its own ids, dropping one gear more."""
    wanted = {t for ring in RINGS.values() for t in ring["guardians"]}
    out = []
    for f in sorted((CONTENT / "prefabs" / "play").glob("enemies_*.json")):
        for p in json.loads(f.read_text())["prefabs"]:
            if p["id"] not in wanted:
                continue
            old = p["id"]
            text = json.dumps(p).replace('"%s"' % old, '"%s"' % guardian(old)).replace('"%s.' % old,
                                                                                     '"%s.' % guardian(old))
            g = json.loads(text)
            for c in g["root"]["components"]:
                if c["type"] == "RatAi":
                    c["fields"]["dropResources"] = c["fields"].get("dropResources", []) + [
                        {"category": GEAR, "amount": 1, "prefab": "pickup_gears"}]
            out.append(g)
    assert len(out) == len(wanted), "a guardian's species has no template"
    return {"prefabs": sorted(out, key=lambda g: g["id"])}


# ---- islands

def island_ground(name, spec):
    x0 = spec["x"]
    w, d = ISLAND_SIZE
    rocks = []
    for i, (dx, dz, s) in enumerate([(-30, -36, 3), (28, -30, 2.5), (-34, 6, 3.5), (33, 20, 3), (-22, 44, 2.5),
                                     (24, 46, 3), (6, -8, 1.8), (-6, 22, 2)]):
        rocks.append(mesh(f"Rock{i}", "sphere", (dx, s * 0.3, dz), (s, s * 0.8, s),
                          tuple(c * 0.7 for c in spec["ground"]), solid=True))
    edges = []
    for i, (dx, dz, sx, sz) in enumerate([(0, d / 2, w + 2, 2), (0, -d / 2, w + 2, 2),
                                          (w / 2, 0, 2, d + 2), (-w / 2, 0, 2, d + 2)]):
        edges.append(mesh(f"Edge{i}", "box", (dx, 1.2, dz), (sx, 2.4, sz), tuple(c * 0.6 for c in spec["ground"]),
                          solid=True))
    return obj(name.capitalize() + "Ground", (x0, GROUND, 0), children=[
        obj("Collider", (0, -0.5, 0), [comp("BoxCollider", size=vec(w, 1, d))]),
        mesh("Sand", "box", (0, -0.5, 0), (w, 1, d), spec["ground"]),
        mesh("Water", "plane", (0, -0.2, 0), (40, 1, 40), spec["water"]),
    ] + rocks + edges + ([portal_frame("WorldPortalFrame", RINGS[name]["at"])] if name in RINGS else []))


def pack_spawner(name, spec, key, offset, groups):
    rats = []
    for template, amount, meat, xp in groups:
        g = {"type": TEMPLATE_TYPES[template], "ratPrefab": template, "amount": amount, "xpGiven": xp}
        if meat:
            g["meatGiven"] = meat
        else:
            g["health"] = ALIEN_HEALTH
        rats.append(g)
    sid = f"{name}Spawner_{key}"
    points = [obj(f"SpawnPoint{i}", (offset[0] + dx, 0.05, offset[1] + dz), oid=f"{sid}_point{i}")
              for i, (dx, dz) in enumerate([(0, 0), (3, 2), (-3, 2), (2, -3), (-2, -3)])]
    return obj(f"Spawner_{key}", (0, 0, 0), [comp("RatSpawner", spawnOnStart=True, respawn=True, rats=rats,
                                                   spawnPositions=[p["id"] for p in points])],
               oid=sid, children=points)


def island_world(name, spec):
    x0 = spec["x"]
    spawners = [pack_spawner(name, spec, key, off, groups) for key, off, groups in spec["packs"]]
    safe = obj("SafeZone", (0, 0, -38), oid=name + "SafeZone", layer="Ignore Raycast", comps=[
        comp("BoxCollider", isTrigger=True, size=vec(6.4, 4, 6.4), center=vec(0, 2, 0)),
        comp("SafeZone", respawnPos=name + "SafeZonePos")], children=[
        mesh("Pad", "cylinder", (0, 0.03, 0), (6.4, 0.03, 6.4), (0.35, 0.75, 0.45)),
        obj("RespawnPos", (0, 0.05, 0), oid=name + "SafeZonePos"),
    ])
    home = pads.pad(name + "PortalEarth", (-8, 0, -44), "Portal", label_key="PORTAL__8", _worldToGo=EARTH)
    children = [obj("Arrival", (0, 0.05, -40), oid=name + "Arrival"), safe, home] + spawners
    if name in RINGS:
        children += ring_objects(name, x0, 0)
    return obj(name.capitalize() + "World", (x0, GROUND, 0), active=False, children=children)


def template_types():
    """eRat value of every enemy template, read from the templates themselves."""
    out = {}
    for f in (CONTENT / "prefabs" / "play").glob("enemies_*.json"):
        for p in json.loads(f.read_text())["prefabs"]:
            for c in p["root"].get("components", []):
                if c["type"] == "RatAi":
                    out[p["id"]] = c["fields"]["type"]
    return out


TEMPLATE_TYPES = {}


# ---- managers and hooks

def worlds_record(world, arrival, fog, objects):
    on, colour, start, end = fog
    return {"worldType": world, "teleportPos": arrival, "fogActivated": on, "fogStartDistance": start,
            "fogEndDistance": end, "fogColor": rgba(colour), "objectsToActivate": objects}


EARTH_OBJECTS = ["earthAreaObjects", "earthExplosives", "earthPayPoints", "earthSafeZones", "earthPortals"]


def managers():
    # The rats chest in the hub's slot, set up afresh after a trip for the new world's creatures.
    worlds = comp("WorldsManager", Player="player", ratChestPanel="ratsChest", Worlds=[
        worlds_record(EARTH, "earthArrival", EARTH_FOG, EARTH_OBJECTS),
        worlds_record(OCEAN, "oceanArrival", ISLANDS["ocean"]["fog"], ["oceanWorld"]),
        worlds_record(ALIEN, "alienArrival", ISLANDS["alien"]["fog"], ["alienWorld"]),
    ])
    bosses = comp("BossManager", bossSpawner=[f"bossSpawner{k}" for k in BOSSES], ArrowTuto="arrowManager")
    return obj("WorldsManagers", comps=[worlds, bosses])


def write(path, doc, indent=2):
    if path.exists():  # a file of another generator keeps its own indentation
        second = path.read_text().split("\n")[1]
        indent = len(second) - len(second.lstrip(" ")) or indent
    path.write_text(json.dumps(doc, indent=indent, ensure_ascii=False) + "\n")
    print("wrote", path.relative_to(CONTENT.parent))


def prefab_file(prefabs):
    return {"prefabs": [{"id": pid, "root": root} for pid, root in prefabs]}


def place_in_scene(instances):
    scene = json.loads(MAIN_SCENE.read_text())
    objects = [o for o in scene["objects"] if o.get("id") not in {i for _, i in instances}]
    # After the areas: the boss portals' own check must run after the areas open them at start.
    objects += [{"prefab": p, "id": i} for p, i in instances]
    scene["objects"] = objects
    write(MAIN_SCENE, scene)


def hook_areas():
    doc = json.loads(EARTH_AREAS.read_text())

    def walk(n):
        for c in n.get("components", []):
            if c["type"] == "Area" and c["fields"].get("unlockType") == 0 and c["fields"]["AreaNumber"] in BOSSES:
                c["fields"]["BossPortal"] = f"bossPortal{c['fields']['AreaNumber']}"
        for ch in n.get("children", []):
            walk(ch)
    for p in doc["prefabs"]:
        walk(p["root"])
    write(EARTH_AREAS, doc)


def hook_hub():
    doc = json.loads(MANAGERS.read_text())
    for c in doc["prefabs"][0]["root"]["components"]:
        if c["type"] == "GameManager":
            c["fields"]["BossZone"] = "bossZone"
    write(MANAGERS, doc)


def materials():
    def mat(oid, colour):
        return {"type": "Material", "id": oid, "fields": {"color": rgba(colour), "emissionColor": rgba(colour)}}
    return {"assets": [mat("terminalDomeRepaired", (0.25, 0.85, 0.45)), mat("terminalButtonRepaired", (0.3, 1, 0.6))]}


def main():
    TEMPLATE_TYPES.update(template_types())
    for k, name in BOSSES.items():
        assert TEMPLATE_TYPES["enemy_" + name] == BOSS_TYPES[name], name
    for name, spec in ISLANDS.items():
        write(WORLD / f"{name}.json", prefab_file([
            (name + "Ground", island_ground(name, spec)), (name + "World", island_world(name, spec))]))
    write(WORLD / "boss_zones.json", prefab_file([
        ("bossZoneGrounds", obj("BossZoneGrounds", children=[boss_zone_ground(k) for k in BOSSES])),
        ("bossZone", obj("BossZone", active=False, children=[boss_zone(k) for k in BOSSES])),
    ]))
    earth_portals = obj("EarthPortals", children=[earth_boss_portal(k) for k in BOSSES] +
                        ring_objects("earth", 0, GROUND))
    write(WORLD / "portals.json", prefab_file([("worldsManagers", managers()), ("earthPortals", earth_portals)]))
    write(MATERIALS, materials())
    write(GUARDIAN_PREFABS, guardian_prefabs())
    hook_areas()
    hook_hub()
    place_in_scene([("oceanGround", "oceanGround"), ("oceanWorld", "oceanWorld"), ("alienGround", "alienGround"),
                    ("alienWorld", "alienWorld"), ("bossZoneGrounds", "bossZoneGrounds"), ("bossZone", "bossZone"),
                    ("earthPortals", "earthPortals"), ("worldsManagers", "worldsManagers")])


if __name__ == "__main__":
    main()
