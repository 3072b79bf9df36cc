#!/usr/bin/env python3
"""Generates the Earth world's progression: the area manager and the fog wall round the start area, the main
areas with their gates, labels, paths and enemy spawners, the sub-areas fenced round their pockets with the pay
points that open them, and the fenced safe zones with theirs.

Writes content/prefabs/world/earth_areas.json ("earthAreaObjects"), earth_paypoints.json (the safe zones' pay
points, their fences and the flying tokens), earth_safezones.json (the safe-zone volumes), the unlock sounds in
content/assets/world/areas.json, and in content/prefabs/game/managers.json the wallet's token list and the scenery
the remote configuration moves (optional props, the standing rats pass); places the prefab
in the main scene. Prices come from the rewards of the area a pay point stands in: each cost line asks what a
player earns there in a few minutes (KILLS_PER_SUB_AREA kills of the area's mix). Run after earth_enemies.py;
re-bake the walkable surface afterwards (cmake --build --preset ci --target bake-navmesh)."""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import earth_enemies  # noqa: E402  (the areas' spawners, their templates and the ground plan)

CONTENT = Path(__file__).resolve().parents[2] / "content"
WORLD = CONTENT / "prefabs" / "world"
MANAGERS = CONTENT / "prefabs" / "game" / "managers.json"
MAIN_SCENE = CONTENT / "scenes" / "main.json"
SOUNDS = CONTENT / "assets" / "world" / "areas.json"

GROUND = 5.0
RES = {"money": 0, "screws": 1, "meat": 8, "claws": 10}
NAMES = {v: k for k, v in RES.items()}

# Each main area but the start opens through one gate where its path meets the area before it:
# (area, the border's fixed axis, its coordinate, the gate's coordinate along it, the side the way in comes from).
GATES = [
    (1, "z", 20, 0, -1), (2, "x", -20, 40, +1), (3, "z", 20, -40, +1), (4, "z", -20, -40, +1),
    (5, "x", -20, -40, -1), (6, "x", 20, -40, -1), (7, "z", -20, 40, -1), (8, "z", 20, 40, -1),
    (9, "z", 60, 40, -1),
]
# Every border between two main areas: (fixed axis, coordinate, from, to). Walls close them but for the gates.
BORDERS = [
    ("z", 20, -60, 60), ("z", -20, -60, 60), ("z", 60, -60, 60),
    ("x", -20, -60, 60), ("x", 20, -60, 60),
]
GATE_WIDTH, GATE_HEIGHT, GATE_DEPTH = 5.0, 2.4, 0.5
WALL_HEIGHT, WALL_DEPTH = 2.2, 0.5
SUB_GATE_WIDTH, SUB_GATE_HEIGHT = 4.0, 2.0
FENCE_HEIGHT, FENCE_DEPTH, FENCE_MARGIN = 1.6, 0.3, 0.35
PAD_OUT = 1.7  # a pad's centre outside its fence
# Pockets whose way in is not the side facing their area's centre: the first sub-area opens towards the start
# area's south-west pack, whose rats bring the screws it asks for, its pad on the corner's side of the gate.
ENTRANCES = {0: ("z", -1, -1)}  # pocket: (side's axis, its sign, the pad's side along it)

# The first sub-area's costs are the remote configuration's defaults; the others ask what KILLS_PER_SUB_AREA kills
# of their area's mix give, more for each further sub-area of an area, so prices rise along the world.
FIRST_SUB_AREA = [("money", 50), ("screws", 8)]
KILLS_PER_SUB_AREA = 30
KILLS_STEP = 6
MAX_KILLS = 50  # no line asks more than this many kills of its area's mix
SAFE_ZONE_KILLS = 20
FENCED_SAFE_ZONES = (3, 5, 7, 9)
BOSS_AREAS = range(1, 7)

WALL_COLOUR = (0.42, 0.36, 0.3)
GATE_COLOUR = (0.5, 0.16, 0.14)
BAR_COLOUR = (0.95, 0.72, 0.12)
FENCE_COLOUR = (0.55, 0.45, 0.3)
PATH_COLOUR = (1.0, 0.82, 0.25)
FOG_COLOUR = (0.62, 0.74, 0.86)
FOG_HEIGHT = 2.6  # over the enemies and props of the areas it hides, under the gates' labels

# What the remote configuration moves and switches: a group of optional scenery, hidden unless its switch is
# on (no colliders, so the walkable surface is the same either way), and the standing rats pass, which starts
# on its default spot in area 3 (the other is in area 5).
OPTIONAL_PROPS = [("propBush", (-17.5, 6)), ("propMushroom", (-16.5, 7.2)), ("propStump", (17.5, -6)),
                  ("propBushDry", (6, -17.5)), ("propMushroom", (7.2, -16.8)), ("propReeds", (-6, 17.5)),
                  ("propBush", (17.5, 6.5)), ("propStump", (-6.5, -17.5))]
RAT_PASS_SPOT = (-50.5, 5.04, 3.3)


def r2(v):
    return round(v, 2)


def vec(x, y, z):
    return {"x": r2(x), "y": r2(y), "z": r2(z)}


def rgba(c, a=1):
    return {"r": c[0], "g": c[1], "b": c[2], "a": a}


def load(path):
    return json.loads(path.read_text())


def write(path, doc, indent=1):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=indent, ensure_ascii=False) + "\n")


def box(name, pos, scale, colour, collider=True, rot_y=0, oid=None, emission=None):
    fields = {"mesh": "box", "color": rgba(colour)}
    if emission:
        fields["emissionColor"] = rgba(emission)
    o = {"name": name, "position": vec(*pos), "scale": vec(*scale),
         "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rot_y:
        o["rotation"] = vec(0, rot_y, 0)
    if collider:
        o["components"].append({"type": "BoxCollider", "fields": {"size": vec(1, 1, 1)}})
    if oid:
        o["id"] = oid
    return o


def rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0.5}, "anchorMax": {"x": 0.5, "y": 0.5},
                                               "sizeDelta": {"x": size[0], "y": size[1]},
                                               "anchoredPosition": {"x": pos[0], "y": pos[1]}}}


def world_canvas(name, pos, size, scale=(1, 1, 1), children=(), oid=None):
    o = {"name": name, "position": vec(*pos), "scale": vec(*scale),
         "components": [rect(size), {"type": "Canvas", "fields": {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.012,
                                                                   "billboard": True}}],
         "children": list(children)}
    if oid:
        o["id"] = oid
    return o


def text(name, size, value, font, colour=(1, 1, 1), pos=(0, 0), oid=None):
    o = {"name": name, "components": [rect(size, pos), {"type": "Text", "fields": {
        "text": value, "fontSize": font, "alignment": 4, "richText": False, "raycastTarget": False,
        "color": rgba(colour)}}]}
    if oid:
        o["id"] = oid
    return o


def image(name, size, colour, pos=(0, 0), oid=None, active=True):
    o = {"name": name, "components": [rect(size, pos), {"type": "Image", "fields": {
        "raycastTarget": False, "color": rgba(colour[:3], colour[3] if len(colour) > 3 else 1)}}]}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    return o


# ---- rewards and prices

def area_rewards():
    """Per main area: what one kill gives on average over its spawners' enemies, by resource name."""
    fields = earth_enemies.templates()
    out = []
    for spawners in earth_enemies.AREAS:
        total, kills = {}, 0
        for groups in spawners:
            for species, amount in groups:
                f = fields[f"enemy_{species}"]
                kills += amount
                for d in f.get("dropResources", []):
                    name = NAMES.get(d["category"])
                    if name:
                        total[name] = total.get(name, 0) + amount * d["amount"]
                for g in f.get("givenResources", []):
                    name = NAMES.get(g["category"])
                    if name:
                        total[name] = total.get(name, 0) + amount * g["amount"]
        out.append({k: v / kills for k, v in total.items()})
    return out


def nice(v):
    """A price a player reads at a glance: two significant digits."""
    if v < 10:
        return max(1, round(v))
    scale = 10 ** (int(math.log10(v)) - 1)
    return int(round(v / scale) * scale)


def costs(rewards, kills, floor=None):
    """Money and the area's commonest material other than meat, each worth `kills` kills. With `floor` (the last
    price of each kind) a line never asks less than before, as long as MAX_KILLS kills still pay for it."""
    material = max((k for k in rewards if k not in ("money", "meat")), key=lambda k: rewards[k])
    lines = []
    for kind in ("money", material):
        price = nice(rewards[kind] * kills)
        if floor is not None:
            price = min(max(price, floor.get(kind, 0)), int(rewards[kind] * MAX_KILLS))
            floor[kind] = price
        lines.append((kind, price))
    return lines


# ---- gates, walls, paths

def along(axis, fixed, t, y=0.0):
    """A point of a border: `t` runs along it, `fixed` is the border's coordinate on `axis`."""
    return (t, y, fixed) if axis == "z" else (fixed, y, t)


def border_walls():
    """The walls along every border, open where a gate stands."""
    gaps = {}
    for _, axis, fixed, at, _ in GATES:
        gaps.setdefault((axis, fixed), []).append(at)
    walls = []
    for axis, fixed, start, end in BORDERS:
        cuts = sorted(gaps.get((axis, fixed), []))
        pieces, t = [], start
        for g in cuts:
            pieces.append((t, g - GATE_WIDTH / 2))
            t = g + GATE_WIDTH / 2
        pieces.append((t, end))
        for a, b in pieces:
            if b - a < 0.1:
                continue
            mid = (a + b) / 2
            x, _, z = along(axis, fixed, mid)
            walls.append(box("Wall", (x, GROUND + WALL_HEIGHT / 2, z), (b - a, WALL_HEIGHT, WALL_DEPTH), WALL_COLOUR,
                             rot_y=0 if axis == "z" else 90))
    return walls


def gate(oid, pos, width, height, rot_y, label):
    """The gate's body (renderer and collider, scaled to the opening), its first child the bar that rises and sinks
    at the opening, and the label showing the level it opens at (written by the area)."""
    sx, sy, sz = width, height, GATE_DEPTH
    children = [box("SubGate", (0, 0.1, 0), (1.02, 0.3, 1.6), BAR_COLOUR, collider=False, emission=(0.35, 0.25, 0))]
    if label:
        children.append(world_canvas("Label", (0, 0.5 + 0.9 / sy, 0), (300, 90), (1 / sx, 1 / sy, 1 / sz), [
            image("Back", (300, 90), (0, 0, 0, 0.6)),
            text("Level", (290, 80), "", 52, (1, 0.86, 0.3))]))
    g = box("Gate", pos, (sx, sy, sz), GATE_COLOUR, rot_y=rot_y, oid=oid)
    g["children"] = children
    return g


# A paid pad and its path arrows swell and shrink away when their area opens; the animator waits
# disabled until then (the area hides them for good once the clip has run).
VANISH = {"type": "Animator", "enabled": False, "fields": {"controller": "anim:area_vanish"}}
VANISH_CLIP = {"type": "AnimatorController", "id": "anim:area_vanish", "fields": {
    "animationClips": [{"name": "Vanish", "length": 0.6, "curves": [{"path": "", "property": 2, "keys": [
        {"time": 0.0, "value": vec(1, 1, 1)}, {"time": 0.15, "value": vec(1.15, 1.15, 1.15)},
        {"time": 0.6, "value": vec(0.02, 0.02, 0.02)}]}]}],
    "layers": [{"defaultState": "Vanish", "states": [{"name": "Vanish", "clip": "Vanish"}]}]}}


def path_marks(oid, start, direction, count=3, spacing=2.2):
    """Arrows on the ground leading to a locked gate."""
    dx, dz = direction
    yaw = math.degrees(math.atan2(dx, dz))
    marks = []
    for i in range(count):
        x, z = start[0] - dx * spacing * (count - i), start[1] - dz * spacing * (count - i)
        marks.append(box("Arrow", (x, 0.02, z), (0.9, 0.03, 0.9), PATH_COLOUR, collider=False,
                         rot_y=yaw + 45, emission=(0.3, 0.22, 0)))
    return {"id": oid, "name": "Path", "components": [VANISH], "children": marks}


# ---- the ground plan of earth.json

def earth_areas():
    root = load(WORLD / "earth.json")["prefabs"][0]["root"]
    group = next(c for c in root["children"] if c.get("id") == "earthAreas")
    out = []
    for a in group["children"]:
        centre = a["position"]
        subs, zone = [], None
        for c in a.get("children", []):
            if c.get("name", "").startswith("SubArea"):
                floor = next(g for g in c["children"] if g.get("name") == "Ground")
                subs.append((int(c["id"][len("subArea"):]), c["position"], floor["scale"]))
            elif c.get("id", "").startswith("safeZonePos"):
                zone = c["position"]
        out.append((centre, subs, zone))
    return out


def clear_of(blocked, x, z, r):
    circles, _ = blocked
    return all(math.hypot(x - bx, z - bz) >= br + r for bx, bz, br in circles)


# ---- pay points

def pay_point(oid, pos, kind_type, fields, lines, target_id, check_clip="sound:paypoint_check"):
    """A pad with its cost lines over it: amount, the kind's icon and the check shown once the line is full."""
    y0 = 38 * (len(lines) - 1)
    line_nodes, required = [], []
    for i, (kind, cost) in enumerate(lines):
        cap = kind.capitalize()
        line_nodes.append({"name": "Line", "components": [rect((300, 70), (0, y0 - 76 * i))], "children": [
            image("Icon", (60, 60), (1, 1, 1), (-100, 0), oid=f"{oid}{cap}Icon"),
            text("Amount", (160, 70), "0/0", 42, pos=(10, 0), oid=f"{oid}{cap}Text"),
            image("Check", (40, 40), (0.25, 0.9, 0.3), (120, 0), oid=f"{oid}{cap}Check", active=False)]})
        required.append({"amountText": f"{oid}{cap}Text", "imageComponent": f"{oid}{cap}Icon",
                         "CheckIcon": f"{oid}{cap}Check", "requiredAmout": cost, "pos": target_id,
                         "type": RES[kind]})
    height = 76 * len(lines) + 18
    costs_canvas = world_canvas("Costs", (0, 3.0, 0), (320, height), children=[
        image("Back", (320, height), (0, 0, 0, 0.6))] + line_nodes)
    return {
        "id": oid, "name": "PayPoint", "position": vec(*pos), "layer": "Ignore Raycast",
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(2.8, 3, 2.8), "center": vec(0, 1.5, 0)}},
            {"type": kind_type, "fields": dict(fields, requiredResources=required, checkClip=check_clip)},
            VANISH],
        "children": [
            box("Plate", (0, 0.03, 0), (2.6, 0.05, 2.6), (0.95, 0.75, 0.15), collider=False),
            box("Inset", (0, 0.06, 0), (2.0, 0.02, 2.0), (0.25, 0.22, 0.2), collider=False),
            {"id": target_id, "name": "Target", "position": vec(0, 0.3, 0)},
            costs_canvas],
    }


def sub_area(n, k, centre, local, ground, blocked, lines):
    """Sub-area n of main area k: a fence round its pocket, open only at its gate, which faces the area's centre;
    the pay point beside the gate. The area object stands at the pocket's centre and is the pad's parent."""
    px, pz = local["x"], local["z"]
    hx, hz = ground["x"] / 2 + FENCE_MARGIN, ground["z"] / 2 + FENCE_MARGIN
    # The way in faces the area's centre along the pocket's longer offset; a corner pocket takes the side whose
    # pad spot is clear of the area's props.
    sides = []
    if abs(px) >= abs(pz) and px:
        sides.append(("x", -math.copysign(1, px)))
    if pz:
        sides.append(("z", -math.copysign(1, pz)))
    if abs(px) < abs(pz) and px:
        sides.append(("x", -math.copysign(1, px)))

    def pad_spot(axis, sign):
        other = pz if axis == "x" else px
        # Towards the area's centre, or north on the centre line.
        side = -math.copysign(1, other) if other else 1
        if n in ENTRANCES:
            side = ENTRANCES[n][2]
        # Beside the gate and clear of the fence.
        if axis == "x":
            return (sign * (hx + PAD_OUT), side * 3.5)
        return (side * 3.5, sign * (hz + PAD_OUT))

    if n in ENTRANCES:
        sides = [ENTRANCES[n][:2]]
    axis, sign = next(((a, s) for a, s in sides
                       if clear_of(blocked, px + pad_spot(a, s)[0], pz + pad_spot(a, s)[1], 1.4)), sides[0])
    pad = pad_spot(axis, sign)

    fence = []

    def wall(x, z, length, along_x):
        fence.append(box("Fence", (x, FENCE_HEIGHT / 2, z), (length, FENCE_HEIGHT, FENCE_DEPTH), FENCE_COLOUR,
                         rot_y=0 if along_x else 90))

    for ax, sg in (("x", -1), ("x", 1), ("z", -1), ("z", 1)):
        half_len = hz if ax == "x" else hx
        fixed = sg * (hx if ax == "x" else hz)
        pieces = [(-half_len, half_len)]
        if (ax, sg) == (axis, sign):
            pieces = [(-half_len, -SUB_GATE_WIDTH / 2), (SUB_GATE_WIDTH / 2, half_len)]
        for a, b in pieces:
            mid = (a + b) / 2
            if ax == "x":
                wall(fixed, mid, b - a, False)
            else:
                wall(mid, fixed, b - a, True)
    gx, gz = (sign * hx, 0) if axis == "x" else (0, sign * hz)
    gate_obj = gate(f"subAreaGate{n}", (gx, SUB_GATE_HEIGHT / 2, gz), SUB_GATE_WIDTH, SUB_GATE_HEIGHT,
                    90 if axis == "x" else 0, label=False)
    inward = (-sign, 0) if axis == "x" else (0, -sign)
    path = path_marks(f"subAreaPath{n}", (gx, gz), inward, count=2, spacing=1.6)
    pay = pay_point(f"subAreaPayPoint{n}", (pad[0], 0, pad[1]), "AreaUnlock",
                    {"areaIndex": n, "areaSubIndex": 0}, lines, f"subAreaPayPoint{n}Target")
    area = {"type": "Area", "fields": {
        "AreaNumber": n, "unlockType": 1, "AreaManager": "areaManager", "Gates": [f"subAreaGate{n}"],
        "SafeZone": [], "Path": [f"subAreaPath{n}"], "AreaUnlock": [f"subAreaPayPoint{n}"],
        "unlockClip": "sound:area_unlock"}}
    return {"id": f"subAreaLock{n}", "name": f"SubAreaLock{n}",
            "position": vec(centre["x"] + px, GROUND, centre["z"] + pz), "components": [area],
            "children": [gate_obj, pay, path] + fence}


def main_area(k, centre, spawners):
    children, gates, paths = [], [], []
    for area, axis, fixed, at, side in GATES:
        if area != k:
            continue
        x, _, z = along(axis, fixed, at)
        lx, lz = x - centre["x"], z - centre["z"]
        gid = f"areaGate{k}"
        children.append(gate(gid, (lx, GATE_HEIGHT / 2, lz), GATE_WIDTH, GATE_HEIGHT, 0 if axis == "z" else 90,
                             label=True))
        gates.append(gid)
        # The way in comes from the area before: arrows on that side lead to the gate.
        direction = (0, -side) if axis == "z" else (-side, 0)
        pid = f"areaPath{k}"
        children.append(path_marks(pid, (lx, lz), direction))
        paths.append(pid)
    area = {"type": "Area", "fields": {
        "AreaNumber": k, "unlockType": 0, "AreaManager": "areaManager", "Gates": gates,
        "SafeZone": [f"safeZonePos{k}", f"safeZone{k}"], "Path": paths, "AreaUnlock": [],
        "unlockClip": "sound:area_unlock"}}
    if k in BOSS_AREAS:  # the portal itself comes from tools/content/worlds.py
        area["fields"]["BossPortal"] = f"bossPortal{k}"
    return {"id": f"mainArea{k}", "name": f"MainArea{k}", "position": vec(centre["x"], GROUND, centre["z"]),
            "components": [area] + spawners, "children": children}


def fog_wall(world):
    """A low bank of fog over every main area but the start, up while main area 1 is locked: the camera looks
    over it at the start area, and what lies beyond shows only once the way opens."""
    layers = []
    for k, (centre, _, _) in enumerate(world):
        if k == 0:
            continue
        wide = 120 if k == 9 else 40
        layers.append(box("FogBank", (centre["x"], GROUND + FOG_HEIGHT, centre["z"]), (wide - 1.5, 0.4, 38.5),
                          FOG_COLOUR, collider=False))
    return {"id": "earthFog", "name": "Fog", "children": layers}


# ---- what the remote configuration moves

def remote_scenery():
    props = [{"prefab": prefab, "position": vec(x, GROUND, z), "rotation": vec(0, 47 * i % 360, 0)}
             for i, (prefab, (x, z)) in enumerate(OPTIONAL_PROPS)]
    return [{"id": "propsToReduce", "name": "PropsToReduce", "active": False, "children": props},
            {"prefab": "pickupItem_RatPass", "id": "ratPassPickup", "position": vec(*RAT_PASS_SPOT)}]


# ---- safe zones

def safe_zone_pay_points(world, rewards, blocked_by_area):
    """The fenced safe zones: a fence round the zone that sinks when its pay point, on the side towards the area's
    centre, is full. The fence rides a kinematic body, so the walkable surface never counts it."""
    holders, unlocks = [], {}
    for k in FENCED_SAFE_ZONES:
        centre, _, zone = world[k]
        zx, zz = centre["x"] + zone["x"], centre["z"] + zone["z"]
        half = 3.8
        # The pad stands outside the fence on the side nearer the area's centre.
        if abs(zone["x"]) >= abs(zone["z"]):
            off = (-math.copysign(half + 2.0, zone["x"]), 0)
        else:
            off = (0, -math.copysign(half + 2.0, zone["z"]))
        fence_walls = [box("Fence", (0, FENCE_HEIGHT / 2, s * half), (2 * half, FENCE_HEIGHT, FENCE_DEPTH),
                           FENCE_COLOUR) for s in (-1, 1)]
        fence_walls += [box("Fence", (s * half, FENCE_HEIGHT / 2, 0), (2 * half, FENCE_HEIGHT, FENCE_DEPTH),
                            FENCE_COLOUR, rot_y=90) for s in (-1, 1)]
        fence = {"id": f"safeZoneFence{k}", "name": "Fence", "position": vec(zx, GROUND, zz),
                 "components": [{"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}],
                 "children": fence_walls}
        lines = costs(rewards[k], SAFE_ZONE_KILLS)
        pad = pay_point(f"safeZonePayPoint{k}", (0, 0, 0), "SafeZoneUnlock",
                        {"safezoneIndex": k, "Fence": f"safeZoneFence{k}"}, lines, f"safeZonePayPoint{k}Target")
        holders.append({"id": f"safeZonePayPoint{k}Holder", "name": f"SafeZonePayPoint{k}",
                        "position": vec(zx + off[0], GROUND, zz + off[1]), "children": [pad]})
        holders.append(fence)
        unlocks[k] = f"safeZonePayPoint{k}"
    return holders, unlocks


def safe_zones(world, unlocks):
    zones = []
    for k, (centre, _, zone) in enumerate(world):
        fields = {"respawnPos": f"safeZonePos{k}"}
        if k in unlocks:
            fields["safeZoneUnlock"] = unlocks[k]
        zones.append({"id": f"safeZone{k}", "name": f"SafeZoneTrigger{k}",
                      "position": vec(centre["x"] + zone["x"], GROUND, centre["z"] + zone["z"]),
                      "layer": "Ignore Raycast", "components": [
                          {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(6.4, 4, 6.4),
                                                             "center": vec(0, 2, 0)}},
                          {"type": "SafeZone", "fields": fields}]})
    return {"prefabs": [{"id": "earthSafeZones", "root": {"name": "EarthSafeZones", "children": zones}}]}


def token(oid, colour, scale):
    return {"id": oid, "root": {"name": oid[0].upper() + oid[1:], "components": [{"type": "DroppableResource", "fields": {
        "CollectjumpHeight": 3, "jumpDuration": 0.5, "scaleDown": 0.7, "rotateVector": {"x": 0, "y": 360, "z": 0}}}],
        "children": [{"name": "Token", "scale": vec(*scale), "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "cylinder", "color": rgba(colour)}}]}]}}


TOKENS = [("tokenScrews", "screws", (0.62, 0.66, 0.72), (0.35, 0.12, 0.35)),
          ("tokenClaws", "claws", (0.9, 0.88, 0.8), (0.22, 0.3, 0.22))]


def sounds():
    def tone(cid, waveform, frequency, end, duration, volume, seed):
        return {"type": "AudioClip", "id": cid, "fields": {"tone": {
            "waveform": waveform, "frequency": frequency, "endFrequency": end, "duration": duration, "volume": volume,
            "attack": 0.005, "release": duration * 0.6, "seed": seed}}}
    return {"assets": [tone("sound:area_unlock", 0, 330, 880, 0.6, 0.4, 31),
                       tone("sound:paypoint_check", 0, 880, 1320, 0.15, 0.3, 32), VANISH_CLIP]}


def write_managers():
    doc = load(MANAGERS)
    root = next(p for p in doc["prefabs"] if p["id"] == "gameManagers")["root"]

    def walk(o):
        for c in o.get("components", []):
            if c["type"] == "ResourcesManager":
                c["fields"]["resourcesTodropPrefabs"] = [{"prefab": t, "type": RES[kind]} for t, kind, _, _ in TOKENS]
            elif c["type"] == "RemoteConfigManager":
                c["fields"].update(PropsToReduce="propsToReduce", RatPass="ratPassPickup")
        for ch in o.get("children", []):
            walk(ch)
    walk(root)
    MANAGERS.write_text(json.dumps(doc, indent=2) + "\n")
    scene = load(MAIN_SCENE)
    if not any(o.get("id") == "earthAreaObjects" for o in scene["objects"]):
        at = next(i for i, o in enumerate(scene["objects"]) if o.get("id") == "earthPayPoints") + 1
        scene["objects"].insert(at, {"prefab": "earthAreaObjects", "id": "earthAreaObjects"})
        MAIN_SCENE.write_text(json.dumps(scene, indent=2) + "\n")


def main():
    world = earth_areas()
    rewards = area_rewards()
    _, spawners = earth_enemies.build()
    plans = earth_enemies.areas()
    children = [{"id": "areaManager", "name": "AreaManager", "components": [
        {"type": "AreaManager", "fields": {
            "mainAreas": [f"mainArea{k}" for k in range(len(world))],
            "subAreas": [f"subAreaLock{n}" for n in range(sum(len(s) for _, s, _ in world))],
            "Fog": "earthFog"}},
        {"type": "AudioSource", "fields": {}}]}, fog_wall(world), {"name": "Borders", "children": border_walls()}]
    children += remote_scenery()
    priced, floor = [], {}
    for k, (centre, subs, _) in enumerate(world):
        children.append(main_area(k, centre, spawners[k]))
        for j, (n, local, ground) in enumerate(sorted(subs)):
            lines = FIRST_SUB_AREA if n == 0 else costs(rewards[k], KILLS_PER_SUB_AREA + KILLS_STEP * j, floor)
            if n == 0:
                floor.update(dict(lines))
            priced.append((n, k, lines))
            children.append(sub_area(n, k, centre, local, ground, plans[k][2], lines))
    write(WORLD / "earth_areas.json", {"prefabs": [{"id": "earthAreaObjects", "root": {
        "name": "EarthAreaObjects", "children": children}}]})
    holders, unlocks = safe_zone_pay_points(world, rewards, plans)
    write(WORLD / "earth_paypoints.json", {"prefabs": [
        {"id": "earthPayPoints", "root": {"name": "EarthPayPoints", "children": holders}}] +
        [token(t, colour, scale) for t, _, colour, scale in TOKENS]})
    write(WORLD / "earth_safezones.json", safe_zones(world, unlocks))
    write(SOUNDS, sounds(), indent=2)
    write_managers()
    for n, k, lines in priced:
        print(f"sub-area {n} (area {k}): " + ", ".join(f"{c} {kind}" for kind, c in lines))


if __name__ == "__main__":
    main()
