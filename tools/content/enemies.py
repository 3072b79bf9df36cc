#!/usr/bin/env python3
"""Writes the bestiary: one template per species ("enemy_" + species name), the enemy shots, the shared
animation and sounds, and the species icons. Run from anywhere; it rewrites the files it owns:

    content/prefabs/play/enemies_<family>.json (also enemies_shots.json and enemies_ui.json),
    content/assets/play/enemies.json, and the "sprite:rat_" entries of content/ui/sprites.json.

Numbers follow the content plan: experience x4 per area tier (a family's tier is the Earth area that
brings it; tools/content/earth_enemies.py reads them), strength steps x1.5 / x2.5 / x4 for health and
rewards, sizes and tints growing with the step. References to other content (coins, floating numbers,
hit effects) are written once their templates exist."""

import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

# ---- names and enumerations used by the game code (numbers as in the code's enumerations)

SPECIES = (
    [f"Base_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"BasicAttack_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"MeeleeZ1_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"MeeleeZ2_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"Shooter_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"Bomber_{s}" for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + ["Boss", "Flying_Normal", "BossZone2", "BossZone3", "BossZone4", "BossZone5", "BossZone6", "Satellite"]
    + [f"Rat_{c}Fragment" for c in ("Purple", "Green", "Blue", "Red")]
    + [f"Crab_{f}_{s}" for f in ("Base", "AttackType1", "AttackType2", "AttackType3", "Chest", "Bomber", "Shooter", "Laser")
       for s in ("Normal", "Improve", "Rare", "SuperRare")]
    + [f"Crab_{c}Fragment" for c in ("Purple", "Green", "Blue", "Red")]
    + ["Crab_Crystal", "Shark_Type1"]
)
assert len(SPECIES) == 74

RUNNING, MELEE, BOMBER, SHOOTER, FLYING = range(5)  # eRatType
RAT, OCEAN = range(2)  # eCreature
RES = {name: i for i, name in enumerate(
    "money screws wheels bones skeletons amos keys gems meat crystal claws gears xp skipit whiteFragment "
    "blueFragment greenFragment purpleFragment redFragment brokenClaws shell1 shell2 shell3 shell4 pearl1 "
    "pearl2 key2".split())}
PLAYER_LAYER_MASK = 1 << 2  # the robot's body sits on "Ignore Raycast"
SHOTS_LAYER = "Shots"  # shots never meet shots (content/settings/physics.json)

# ---- strength steps: health and reward multiplier, size, tint towards a step colour

STEPS = {
    "Normal": dict(mult=1.0, size=1.0, tint=None, mix=0.0, glow=0.0),
    "Improve": dict(mult=1.5, size=1.15, tint=(0.36, 0.82, 0.34), mix=0.3, glow=0.0),
    "Rare": dict(mult=2.5, size=1.3, tint=(0.32, 0.56, 0.98), mix=0.38, glow=0.12),
    "SuperRare": dict(mult=4.0, size=1.5, tint=(1.0, 0.8, 0.18), mix=0.48, glow=0.25),
}
FRAGMENT_COLOURS = {"Purple": (0.62, 0.3, 0.92), "Green": (0.3, 0.85, 0.35), "Blue": (0.25, 0.55, 1.0),
                    "Red": (0.95, 0.22, 0.2)}


def half_even(x):
    return int(round(x))  # Python rounds halves to even


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t, 3) for i in range(3))


def rgba(c, a=1.0):
    return {"r": c[0], "g": c[1], "b": c[2], "a": a}


def vec(x, y, z):
    return {"x": round(x, 4), "y": round(y, 4), "z": round(z, 4)}


def v2(x, y):
    return {"x": x, "y": y}


# ---- object nodes

def node(name, position=(0, 0, 0), rotation=None, scale=None, components=None, children=None, oid=None,
         active=None, tag=None, layer=None):
    n = {"name": name}
    if oid:
        n["id"] = oid
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    n["position"] = vec(*position)
    if rotation:
        n["rotation"] = vec(*rotation)
    if scale:
        n["scale"] = vec(*scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def comp(ctype, fields, cid=None):
    c = {"type": ctype}
    if cid:
        c["id"] = cid
    c["fields"] = fields
    return c


def part(name, mesh, position, scale, colour, rotation=None, glow=None):
    fields = {"mesh": mesh, "color": rgba(colour)}
    if glow:
        fields["emissionColor"] = rgba(glow)
    return node(name, position, rotation, scale, [comp("MeshRenderer", fields)])


def rect(size, position=(0, 0), anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5)):
    return comp("RectTransform", {"anchorMin": v2(*anchor_min), "anchorMax": v2(*anchor_max),
                                  "anchoredPosition": v2(*position), "sizeDelta": v2(*size)})


def image(colour, alpha=1.0, sprite=None):
    fields = {"color": rgba(colour, alpha), "raycastTarget": False}
    if sprite:
        fields["sprite"] = sprite
    return comp("Image", fields)


# ---- model builders: each returns the parts of one family's silhouette (forward is +z, feet at y 0)

def glow_of(colour, strength):
    return tuple(round(c * strength, 3) for c in colour) if strength > 0 else None


def rat_parts(f, body, step):
    """A rat: long round body, round head with a snout, two round ears and a thin tail."""
    g = glow_of(body, step["glow"])
    length = f.get("length", 1.0)
    dark = mix(body, (0.08, 0.07, 0.07), 0.55)
    pink = (0.93, 0.62, 0.66)
    eyes = f.get("eyes", (0.05, 0.05, 0.05))
    parts = [
        part("Body", "sphere", (0, 0.42, 0), (0.72, 0.56, 1.1 * length), body, glow=g),
        part("Head", "sphere", (0, 0.58, 0.58 * length + 0.05), (0.5, 0.46, 0.56), body, glow=g),
        part("Snout", "sphere", (0, 0.52, 0.58 * length + 0.36), (0.22, 0.2, 0.3), pink),
        part("Eyes", "box", (0, 0.68, 0.58 * length + 0.28), (0.34, 0.07, 0.06), eyes,
             glow=eyes if f.get("glowEyes") else None),
        part("EarL", "cylinder", (-0.21, 0.86, 0.58 * length - 0.02), (0.26, 0.02, 0.26), dark, rotation=(80, 0, -20)),
        part("EarR", "cylinder", (0.21, 0.86, 0.58 * length - 0.02), (0.26, 0.02, 0.26), dark, rotation=(80, 0, 20)),
        part("Tail", "capsule", (0, 0.34, -0.55 * length - 0.36), (0.08, 0.45, 0.08), pink, rotation=(-62, 0, 0)),
    ]
    return parts, 0.58 * length + 0.5, 0.95


def crab_parts(f, body, step):
    """A crab: wide flat shell on three leg bars (six feet), two pincers and two eye stalks."""
    g = glow_of(body, step["glow"])
    claw = f.get("clawSize", 1.0)
    legs = mix(body, (0.2, 0.1, 0.08), 0.45)
    parts = [
        part("Shell", "sphere", (0, 0.5, 0), (1.15, 0.46, 0.82), body, glow=g),
        part("LegsFront", "box", (0, 0.28, 0.22), (1.75, 0.07, 0.08), legs, rotation=(0, -22, 0)),
        part("LegsMid", "box", (0, 0.26, 0), (1.85, 0.07, 0.08), legs),
        part("LegsBack", "box", (0, 0.28, -0.22), (1.75, 0.07, 0.08), legs, rotation=(0, 22, 0)),
        part("ClawL", "sphere", (-0.62, 0.5, 0.62), (0.36 * claw, 0.28 * claw, 0.46 * claw), body, glow=g),
        part("ClawR", "sphere", (0.62, 0.5, 0.62), (0.36 * claw, 0.28 * claw, 0.46 * claw), body, glow=g),
        part("EyeL", "sphere", (-0.16, 0.86, 0.36), (0.11, 0.16, 0.11), (0.05, 0.05, 0.05)),
        part("EyeR", "sphere", (0.16, 0.86, 0.36), (0.11, 0.16, 0.11), (0.05, 0.05, 0.05)),
    ]
    return parts, 0.95, 1.2


def shark_parts(f, body, step):
    """A shark: long torpedo body, pale belly, tall dorsal fin, tail fin and two side fins."""
    g = glow_of(body, step["glow"])
    parts = [
        part("Body", "capsule", (0, 0.7, 0), (0.9, 1.35, 0.8), body, rotation=(90, 0, 0), glow=g),
        part("Belly", "sphere", (0, 0.5, 0.15), (0.7, 0.4, 2.0), (0.9, 0.9, 0.88)),
        part("Dorsal", "box", (0, 1.32, -0.1), (0.08, 0.7, 0.55), body, rotation=(-32, 0, 0)),
        part("TailFin", "box", (0, 0.85, -1.45), (0.08, 0.9, 0.32), body, rotation=(20, 0, 0)),
        part("FinL", "box", (-0.55, 0.45, 0.3), (0.6, 0.05, 0.35), body, rotation=(0, -30, 15)),
        part("FinR", "box", (0.55, 0.45, 0.3), (0.6, 0.05, 0.35), body, rotation=(0, 30, -15)),
        part("Eyes", "box", (0, 0.85, 1.05), (0.62, 0.08, 0.08), (0.05, 0.05, 0.05)),
    ]
    return parts, 1.5, 1.7


def bat_parts(f, body, step):
    """A flyer: round body hovering above the ground with two wide wings and pointed ears."""
    g = glow_of(body, step["glow"])
    wing = mix(body, (0.1, 0.05, 0.12), 0.4)
    h = f["hover"]
    parts = [
        part("Body", "sphere", (0, h, 0), (0.62, 0.55, 0.72), body, glow=g),
        part("WingL", "box", (-0.75, h + 0.12, -0.05), (0.95, 0.05, 0.55), wing, rotation=(0, 0, 18)),
        part("WingR", "box", (0.75, h + 0.12, -0.05), (0.95, 0.05, 0.55), wing, rotation=(0, 0, -18)),
        part("EarL", "box", (-0.16, h + 0.36, 0.1), (0.1, 0.24, 0.06), wing, rotation=(0, 0, -15)),
        part("EarR", "box", (0.16, h + 0.36, 0.1), (0.1, 0.24, 0.06), wing, rotation=(0, 0, 15)),
        part("Eyes", "box", (0, h + 0.08, 0.34), (0.32, 0.07, 0.06), (1.0, 0.85, 0.2), glow=(0.8, 0.6, 0.1)),
    ]
    return parts, 0.5, h + 0.55


def satellite_parts(f, body, step):
    """A satellite: drum body with two solar panels, a dish on top and a red beacon."""
    h = f["hover"]
    panel = (0.2, 0.32, 0.72)
    parts = [
        part("Drum", "cylinder", (0, h, 0), (0.55, 0.28, 0.55), body),
        part("PanelL", "box", (-0.9, h, 0), (1.05, 0.04, 0.48), panel, glow=(0.03, 0.06, 0.15)),
        part("PanelR", "box", (0.9, h, 0), (1.05, 0.04, 0.48), panel, glow=(0.03, 0.06, 0.15)),
        part("Dish", "cylinder", (0, h + 0.38, 0.05), (0.42, 0.03, 0.42), (0.85, 0.85, 0.88), rotation=(-25, 0, 0)),
        part("Beacon", "sphere", (0, h + 0.55, 0.05), (0.12, 0.12, 0.12), (1.0, 0.15, 0.1), glow=(0.9, 0.1, 0.05)),
        part("Lens", "cylinder", (0, h - 0.05, 0.32), (0.18, 0.08, 0.18), (0.1, 0.1, 0.12), rotation=(90, 0, 0)),
    ]
    return parts, 0.5, h + 0.6


MODELS = {"rat": rat_parts, "crab": crab_parts, "shark": shark_parts, "bat": bat_parts, "satellite": satellite_parts}


# ---- family accessories (parts added on top of the silhouette); each returns parts and the muzzles

def crystal(name, at, colour, size=0.28):
    return part(name, "box", at, (size, size * 1.6, size), colour, rotation=(35, 45, 20), glow=mix(colour, (0, 0, 0), 0.35))


def acc_teeth(f, body):
    return [part("Teeth", "box", (0, 0.41, f.get("length", 1.0) * 0.58 + 0.44), (0.14, 0.09, 0.05), (0.97, 0.96, 0.9))], []


def acc_spikes(f, body):
    bone = (0.93, 0.9, 0.8)
    return [part(f"Spike{i}", "box", (0, 0.74, z), (0.15, 0.15, 0.15), bone, rotation=(45, 0, 45))
            for i, z in enumerate((-0.32, 0.0, 0.3))], []


def acc_helmet(f, body):
    metal = (0.55, 0.58, 0.62)
    z = 0.58 * f.get("length", 1.0) + 0.05
    return [part("Helmet", "box", (0, 0.84, z), (0.46, 0.14, 0.46), metal),
            part("Horn", "box", (0, 0.98, z + 0.12), (0.08, 0.22, 0.08), (0.9, 0.88, 0.8), rotation=(30, 0, 0))], []


def acc_gun(f, body):
    metal = (0.18, 0.19, 0.22)
    return [part("Gun", "cylinder", (0.3, 0.78, 0.45), (0.13, 0.36, 0.13), metal, rotation=(90, 0, 0)),
            part("Strap", "box", (0, 0.76, -0.05), (0.74, 0.06, 0.16), (0.35, 0.24, 0.14))], [(0.3, 0.78, 0.88)]


def acc_backpack(f, body):
    return [part("Pack", "box", (0, 0.84, -0.22), (0.46, 0.34, 0.42), (0.5, 0.44, 0.28)),
            part("Bomb", "sphere", (0.32, 0.62, 0.55), (0.22, 0.22, 0.22), (0.12, 0.12, 0.12)),
            part("Fuse", "box", (0.32, 0.76, 0.55), (0.04, 0.08, 0.04), (1.0, 0.6, 0.1), glow=(1.0, 0.5, 0.05))], \
        [(0.32, 0.9, 0.55)]


def acc_fragment(f, body):
    return [crystal("Crystal", (0, 0.98, -0.12), f["fragment"])], []


def acc_crab_spikes(f, body):
    bone = (0.95, 0.92, 0.86)
    return [part(f"Spike{i}", "box", (x, 0.92, -0.05), (0.14, 0.2, 0.14), bone, rotation=(0, 45, 0))
            for i, x in enumerate((-0.3, 0.0, 0.3))], []


def acc_crab_armour(f, body):
    return [part("Plate", "box", (0, 0.82, -0.05), (0.86, 0.14, 0.6), (0.5, 0.54, 0.58))], []


def acc_crab_chest(f, body):
    return [part("Chest", "box", (0, 0.98, -0.08), (0.62, 0.38, 0.44), (0.48, 0.3, 0.14)),
            part("Lid", "box", (0, 1.19, -0.08), (0.66, 0.06, 0.48), (0.95, 0.78, 0.2), glow=(0.2, 0.15, 0))], []


def acc_crab_barrel(f, body):
    return [part("Barrel", "cylinder", (0, 1.02, -0.12), (0.42, 0.26, 0.42), (0.62, 0.14, 0.1)),
            part("Band", "cylinder", (0, 1.02, -0.12), (0.45, 0.05, 0.45), (0.2, 0.2, 0.2))], [(0, 1.35, 0.2)]


def acc_crab_cannon(f, body):
    return [part("Turret", "sphere", (0, 0.9, 0), (0.42, 0.32, 0.42), (0.3, 0.32, 0.36)),
            part("Cannon", "cylinder", (0, 0.95, 0.6), (0.16, 0.4, 0.16), (0.16, 0.17, 0.2), rotation=(90, 0, 0))], \
        [(0, 0.95, 1.05)]


def acc_crab_laser(f, body):
    return [part("Emitter", "cylinder", (0, 0.92, 0.3), (0.08, 0.5, 0.08), (0.7, 0.72, 0.76), rotation=(90, 0, 0)),
            part("Lens", "sphere", (0, 0.92, 0.82), (0.14, 0.14, 0.14), (1.0, 0.2, 0.2), glow=(1.0, 0.1, 0.1))], \
        [(0, 0.92, 0.95)]


def acc_crystal_cluster(f, body):
    ice = (0.55, 0.92, 1.0)
    return [crystal("Crystal0", (0, 1.05, -0.05), ice, 0.34), crystal("Crystal1", (-0.28, 0.92, -0.15), ice, 0.24),
            crystal("Crystal2", (0.28, 0.92, -0.15), ice, 0.24)], []


def acc_none(f, body):
    return [], []


def acc_muzzle_front(f, body):
    return [], [(0, f["hover"], 0.8)]


# ---- families: kind, look, numbers

FAMILIES = {
    "Base": dict(kind=RUNNING, creature=RAT, model="rat", colour=(0.56, 0.48, 0.41), accessory=acc_none,
                 tier=0, speed=3.2, sight=8, attack=0, patrol=7, damage=0, canAttack=False, chase=False,
                 extra=["screws"], file="rats"),
    "BasicAttack": dict(kind=MELEE, creature=RAT, model="rat", colour=(0.62, 0.34, 0.22), accessory=acc_teeth,
                        tier=1, speed=3.0, sight=9, attack=1.8, patrol=6, damage=2, push=3, eyes=(0.9, 0.1, 0.1),
                        glowEyes=True, extra=["screws", "claws"], file="rats"),
    "MeeleeZ1": dict(kind=MELEE, creature=RAT, model="rat", colour=(0.3, 0.3, 0.34), accessory=acc_spikes,
                     tier=3, speed=3.4, sight=10, attack=1.9, patrol=6, damage=4, push=4, eyes=(0.95, 0.5, 0.1),
                     glowEyes=True, extra=["claws", "screws"], file="rats"),
    "MeeleeZ2": dict(kind=MELEE, creature=RAT, model="rat", colour=(0.76, 0.6, 0.3), accessory=acc_helmet,
                     tier=4, speed=3.0, sight=11, attack=2.0, patrol=7, damage=6, push=6, length=1.3,
                     extra=["claws", "screws"], file="rats"),
    "Shooter": dict(kind=SHOOTER, creature=RAT, model="rat", colour=(0.4, 0.48, 0.63), accessory=acc_gun,
                    tier=5, speed=2.6, sight=12, attack=9, patrol=6, damage=8, push=2, cadence=1.6,
                    shot="enemyShot", shotSpeed=14, extra=["screws", "claws"], file="rats"),
    "Bomber": dict(kind=BOMBER, creature=RAT, model="rat", colour=(0.46, 0.56, 0.28), accessory=acc_backpack,
                   tier=6, speed=2.5, sight=13, attack=10, patrol=6, damage=12, push=4, cadence=3.0, throw=9,
                   extra=["screws", "claws"], length=1.1, file="rats"),
    "Flying": dict(kind=FLYING, creature=RAT, model="bat", colour=(0.36, 0.25, 0.46), accessory=acc_none,
                   tier=7, speed=4.2, sight=12, attack=2.5, patrol=9, damage=0, hover=1.4, extra=["screws"],
                   file="flyers"),
    "Satellite": dict(kind=SHOOTER, creature=RAT, model="satellite", colour=(0.78, 0.78, 0.82),
                      accessory=acc_muzzle_front, tier=7, speed=2.2, sight=16, attack=12, patrol=8, damage=10,
                      push=2, cadence=1.2, shot="enemyShot", shotSpeed=16, hover=1.6, extra=["screws"],
                      respawn=20, file="flyers"),
    "RatFragment": dict(kind=MELEE, creature=RAT, model="rat", colour=(0.26, 0.24, 0.3), accessory=acc_fragment,
                        tier=6, speed=3.2, sight=10, attack=2.0, patrol=5, damage=9, push=5, glowEyes=True,
                        reward="fragment", respawn=30, file="rats"),
    "Crab_Base": dict(kind=RUNNING, creature=OCEAN, model="crab", colour=(0.92, 0.46, 0.2), accessory=acc_none,
                      tier=8, speed=2.6, sight=8, attack=0, patrol=7, damage=0, canAttack=False, chase=False,
                      extra=["shell1"], file="crabs"),
    "Crab_AttackType1": dict(kind=MELEE, creature=OCEAN, model="crab", colour=(0.84, 0.16, 0.15),
                             accessory=acc_none, clawSize=1.55, tier=8, speed=2.7, sight=9, attack=2.0,
                             patrol=6, damage=14, push=5, extra=["brokenClaws"], file="crabs"),
    "Crab_AttackType2": dict(kind=MELEE, creature=OCEAN, model="crab", colour=(0.56, 0.3, 0.72),
                             accessory=acc_crab_spikes, tier=9, speed=3.4, sight=10, attack=2.0, patrol=7,
                             damage=18, push=5, extra=["shell2"], file="crabs"),
    "Crab_AttackType3": dict(kind=MELEE, creature=OCEAN, model="crab", colour=(0.14, 0.46, 0.46),
                             accessory=acc_crab_armour, clawSize=1.2, tier=9, speed=2.2, sight=10, attack=2.2,
                             patrol=5, damage=26, push=8, resist=2.0, extra=["shell3"], file="crabs"),
    "Crab_Chest": dict(kind=RUNNING, creature=OCEAN, model="crab", colour=(0.86, 0.72, 0.46),
                       accessory=acc_crab_chest, tier=9, speed=3.0, sight=8, attack=0, patrol=8, damage=0,
                       canAttack=False, chase=False, extra=["pearl1", "shell4"], respawn=30, file="crabs"),
    "Crab_Bomber": dict(kind=BOMBER, creature=OCEAN, model="crab", colour=(0.3, 0.6, 0.35),
                        accessory=acc_crab_barrel, tier=10, speed=2.3, sight=13, attack=10, patrol=6, damage=30,
                        push=4, cadence=3.2, throw=9, extra=["shell2", "brokenClaws"], file="crabs"),
    "Crab_Shooter": dict(kind=SHOOTER, creature=OCEAN, model="crab", colour=(0.24, 0.44, 0.8),
                         accessory=acc_crab_cannon, tier=10, speed=2.3, sight=13, attack=10, patrol=6, damage=22,
                         push=2, cadence=1.5, shot="enemyShot", shotSpeed=15, extra=["shell3"], file="crabs"),
    "Crab_Laser": dict(kind=SHOOTER, creature=OCEAN, model="crab", colour=(0.72, 0.86, 0.9),
                       accessory=acc_crab_laser, tier=10, speed=2.2, sight=15, attack=12, patrol=6, damage=16,
                       push=1, cadence=0.9, shot="enemyLaser", shotSpeed=28, extra=["pearl2"], file="crabs"),
    "CrabFragment": dict(kind=MELEE, creature=OCEAN, model="crab", colour=(0.22, 0.22, 0.28),
                         accessory=acc_fragment, tier=10, speed=2.6, sight=10, attack=2.2, patrol=5, damage=24,
                         push=6, reward="fragment", respawn=30, file="crabs"),
    "Crab_Crystal": dict(kind=MELEE, creature=OCEAN, model="crab", colour=(0.82, 0.9, 0.96),
                         accessory=acc_crystal_cluster, tier=10, speed=2.4, sight=10, attack=2.2, patrol=5,
                         damage=28, push=6, resist=2.0, extra=["crystal"], respawn=40, file="crabs"),
    "Shark": dict(kind=MELEE, creature=OCEAN, model="shark", colour=(0.42, 0.52, 0.62), accessory=acc_none,
                  tier=10, elite=2.5, speed=4.6, sight=14, attack=2.6, patrol=10, damage=40, push=10, resist=3.0,
                  extra=["pearl2", "key2"], respawn=60, file="shark"),
}

# Bosses: a rat of its own size and colour with its own gear. BossZone2, 4, 5, 6 stand and wait to be hit.
# BossZone2 is the one the tutorial sends a new robot to: 25 health and no shield, about 10 damage a second
# from a few metres (its spread misses from further off). Its own health, light shots that do not push and a
# slow cadence make a fight of under a minute that such a robot wins standing close.
BOSSES = {
    "Boss": dict(kind=MELEE, tier=1, colour=(0.36, 0.24, 0.18), size=2.5, gear="crown", damage=6, push=8,
                 attack=3.2),
    "BossZone2": dict(kind=SHOOTER, tier=2, colour=(0.58, 0.6, 0.64), size=2.6, gear="twin", damage=1,
                      cadence=6.0, push=0, health=360.0),
    "BossZone3": dict(kind=BOMBER, tier=3, colour=(0.44, 0.5, 0.22), size=2.8, gear="bombs", damage=14,
                      cadence=2.2),
    "BossZone4": dict(kind=SHOOTER, tier=4, colour=(0.42, 0.78, 0.22), size=2.9, gear="tanks", damage=12,
                      cadence=1.0),
    "BossZone5": dict(kind=SHOOTER, tier=5, colour=(0.58, 0.8, 0.95), size=3.0, gear="ice", damage=18,
                      cadence=0.9),
    "BossZone6": dict(kind=SHOOTER, tier=6, colour=(0.72, 0.12, 0.1), size=3.2, gear="inferno", damage=26,
                      cadence=0.8),
}


def boss_gear(gear, body):
    gold = (0.98, 0.78, 0.18)
    steel = (0.22, 0.23, 0.27)
    if gear == "crown":
        return [part("Crown", "cylinder", (0, 0.95, 0.62), (0.34, 0.1, 0.34), gold, glow=(0.3, 0.22, 0)),
                part("Cape", "box", (0, 0.6, -0.35), (0.8, 0.5, 0.05), (0.7, 0.08, 0.1), rotation=(-20, 0, 0))], []
    if gear == "twin":
        return [part("CannonL", "cylinder", (-0.36, 0.82, 0.25), (0.14, 0.38, 0.14), steel, rotation=(90, 0, 0)),
                part("CannonR", "cylinder", (0.36, 0.82, 0.25), (0.14, 0.38, 0.14), steel, rotation=(90, 0, 0)),
                part("Visor", "box", (0, 0.7, 0.86), (0.4, 0.08, 0.06), (1, 0.2, 0.1), glow=(0.9, 0.1, 0.05))], \
            [(0, 0.75, 0.95), (-0.36, 0.82, 0.66), (0.36, 0.82, 0.66)]
    if gear == "bombs":
        return [part("Rack", "box", (0, 0.86, -0.25), (0.62, 0.3, 0.42), (0.42, 0.36, 0.22))] + \
            [part(f"Bomb{i}", "sphere", (x, 1.1, -0.25), (0.2, 0.2, 0.2), (0.1, 0.1, 0.1))
             for i, x in enumerate((-0.2, 0.0, 0.2))], [(0.3, 0.9, 0.6)]
    if gear == "tanks":
        acid = (0.5, 1.0, 0.2)
        return [part("TankL", "cylinder", (-0.2, 0.9, -0.25), (0.18, 0.24, 0.18), acid, glow=(0.2, 0.5, 0.05)),
                part("TankR", "cylinder", (0.2, 0.9, -0.25), (0.18, 0.24, 0.18), acid, glow=(0.2, 0.5, 0.05)),
                part("Nozzle", "cylinder", (0, 0.62, 0.95), (0.1, 0.16, 0.1), steel, rotation=(90, 0, 0))], \
            [(0, 0.62, 1.1)]
    if gear == "ice":
        ice = (0.7, 0.95, 1.0)
        return [crystal(f"Ice{i}", (0, 0.82, z), ice, 0.2) for i, z in enumerate((-0.3, 0.0, 0.3))], \
            [(0, 0.6, 0.98), (-0.2, 0.6, 0.9)]
    assert gear == "inferno"
    fire = (1.0, 0.5, 0.08)
    return [part(f"Flame{i}", "box", (0, 0.8, z), (0.16, 0.24, 0.16), fire, rotation=(45, 0, 45), glow=(0.9, 0.35, 0))
            for i, z in enumerate((-0.3, 0.0, 0.3))] + \
        [part("Cannon", "cylinder", (0, 0.9, 0.3), (0.18, 0.4, 0.18), steel, rotation=(90, 0, 0))], \
        [(0, 0.9, 0.75), (-0.3, 0.6, 0.9), (0.3, 0.6, 0.9)]


# ---- numbers per species

def family_of(species):
    if species.startswith("Rat_"):
        return "RatFragment", "Normal", species[4:-len("Fragment")]
    if species.startswith("Crab_") and species.endswith("Fragment"):
        return "CrabFragment", "Normal", species[5:-len("Fragment")]
    if species == "Flying_Normal":
        return "Flying", "Normal", None
    if species == "Shark_Type1":
        return "Shark", "Normal", None
    if species in ("Satellite", "Crab_Crystal"):
        return species, "Normal", None
    family, step = species.rsplit("_", 1)
    return family, step, None


def rewards(f, tier, mult, fragment):
    """Direct rewards (resource, amount): meat and money always, the family's extras growing with the step."""
    lines = [("meat", half_even(2 ** tier * mult)), ("money", half_even(3 * 2.5 ** tier * mult))]
    if f.get("reward") == "fragment":
        lines.append((fragment.lower() + "Fragment", 1 + tier // 4))
        lines.append(("gems", 1))
        return lines
    for i, extra in enumerate(f.get("extra", [])):
        # The first extra comes from the Improve step on, the second from the Rare step on.
        amount = half_even((0.5 if i == 0 else 0.3) * 1.8 ** (tier - 1 if tier else 0) * mult)
        if extra in ("pearl1", "pearl2", "key2", "crystal"):
            amount = max(1, half_even(mult / 2)) if mult >= 2.5 or f.get("elite") else 0
        if amount > 0:
            lines.append((extra, amount))
    return lines


def existing_prefabs():
    """Template ids of the other content: references to them are written once they exist."""
    ids = set()
    for path in (CONTENT / "prefabs").rglob("*.json"):
        if not path.name.startswith("enemies_"):
            ids.update(p["id"] for p in json.loads(path.read_text()).get("prefabs", []))
    return ids


EXISTING_PREFABS = existing_prefabs()


def existing(prefab_id):
    return prefab_id if prefab_id in EXISTING_PREFABS else None


def species_data(species):
    if species in BOSSES:
        b = BOSSES[species]
        f = dict(kind=b["kind"], creature=RAT, model="rat", colour=b["colour"], accessory=None, tier=b["tier"],
                 speed=2.2, sight=22, attack=b.get("attack", 15), patrol=4, damage=b["damage"], push=b.get("push", 4),
                 cadence=b.get("cadence", 1.2), shot="enemyShotHeavy", shotSpeed=b.get("shotSpeed", 18), throw=12, glowEyes=True,
                 eyes=(1.0, 0.2, 0.1), resist=6.0, respawn=60, file="bosses")
        step = dict(STEPS["Normal"], size=b["size"])
        return f, step, None, b
    family, step_name, fragment = family_of(species)
    f = dict(FAMILIES[family])
    if fragment:
        f["fragment"] = FRAGMENT_COLOURS[fragment]
        f["eyes"] = FRAGMENT_COLOURS[fragment]
    return f, dict(STEPS[step_name]), fragment, None


BOSS_XP, BOSS_HEALTH, BOSS_REWARDS = 25.0, 20.0, 10.0  # times their area's Normal
START_FAMILY, START_MONEY = "Base", 1  # the start area's rats and the money they credit besides their coins
RESPAWN_BY_STEP = {1.0: 10.0, 1.5: 12.0, 2.5: 20.0, 4.0: 30.0}
FLOATING_NUMBERS = {"floatingTextPrefab": "floatingDamage", "floatingTextXPPrefab": "floatingXP",
                    "floatingTextMeatPrefab": "floatingReward"}


def money_pickups(tier, mult):
    """Money drops as coins that join the carried stack, one money each: a handful per kill."""
    return math.ceil(min(3, 1 + tier // 3) * mult)


class Species:
    """One species' numbers and look, from its family, strength step and (for bosses) its own rules."""

    def __init__(self, name):
        self.name = name
        self.f, self.step, self.fragment, self.boss = species_data(name)
        self.family = None if self.boss else family_of(name)[0]
        f, step = self.f, self.step
        self.kind, self.tier, self.size = f["kind"], f["tier"], step["size"]
        self.mult = step["mult"] * f.get("elite", 1.0)
        self.body = mix(f["colour"], step["tint"], step["mix"]) if step["tint"] else f["colour"]
        self.health = round(40 * 2 ** self.tier * (BOSS_HEALTH if self.boss else self.mult), 1)
        if self.boss and "health" in self.boss:
            self.health = self.boss["health"]
        self.xp = half_even(2 * 4 ** self.tier * (BOSS_XP if self.boss else self.mult))
        self.lines = rewards(f, self.tier, BOSS_REWARDS if self.boss else self.mult, self.fragment)
        self.damage = half_even(f["damage"] * (1 + 0.5 * (step["mult"] - 1))) if self.kind != RUNNING else 0
        self.hover = f.get("hover", 0)
        self.radius = (0.45 if f["model"] in ("rat", "bat", "satellite") else 0.6) * self.size
        self.id = f"enemy_{name}"

    def model(self):
        """The silhouette's parts, the family's gear, a mark for the rarer steps; and the muzzles."""
        f, step = self.f, self.step
        parts, front, top = MODELS[f["model"]](f, self.body, step)
        gear, muzzles = boss_gear(self.boss["gear"], self.body) if self.boss else f["accessory"](f, self.body)
        parts += gear
        if step["mix"] >= 0.38:  # Rare and SuperRare wear a mark on the head or shell
            at = (0, top + 0.02, front - 0.35) if f["model"] == "rat" else (0, top - 0.05, 0)
            if step["glow"] >= 0.25:
                parts.append(part("Crown", "cylinder", at, (0.26, 0.07, 0.26), (1.0, 0.82, 0.2), glow=(0.35, 0.25, 0)))
            else:
                parts.append(part("Gem", "sphere", at, (0.14, 0.14, 0.14), (0.3, 0.6, 1.0), glow=(0.1, 0.25, 0.6)))
        self.height = (top + 0.2) * self.size
        return parts, muzzles

    def children(self, parts, muzzles):
        p, size = self.id, self.size
        children = [node("Model", children=[node("Shape", scale=(size, size, size), children=parts, oid=f"{p}.mesh")])]
        for i, m in enumerate(muzzles):
            # A shot born inside its shooter's body would end on it at once.
            clearance = math.hypot(m[0], m[2]) * size - self.radius - SHOT_RADIUS.get(self.f.get("shot"), 0)
            assert self.kind != SHOOTER or clearance > 0.05, f"{self.name}: muzzle {i} inside the body"
            children.append(node("Muzzle" if i == 0 else f"Muzzle{i}", tuple(c * size for c in m), oid=f"{p}.muzzle{i}"))
        if self.kind == SHOOTER:
            children.append(node("MuzzleFlash", tuple(c * size for c in muzzles[0]), oid=f"{p}.flash", components=[
                comp("ParticleSystem", {
                    "duration": 0.12, "looping": False, "playOnAwake": False, "startLifetime": 0.12, "startSpeed": 3,
                    "startSize": round(0.35 * size, 3), "startColor": rgba((1.0, 0.75, 0.3)), "maxParticles": 12,
                    "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}], "shapeAngle": 20, "worldSpace": False})]))
        if self.kind == MELEE:
            # The bite: a trigger just in front of the body; contacts reach the enemy through its body. Tagged
            # as a volume, so shots and the robot's targeting pass through it.
            children.append(node("Bite", (0, 0.5 * size + self.hover, 0.35 * size), tag="Range", components=[
                comp("SphereCollider", {"isTrigger": True, "radius": round(self.radius * 1.4, 3)})]))
        ring = (2.2 if self.f["model"] == "shark" else 1.35) * size
        children.append(node("AttackWarning", (0, 0.03, 0), oid=f"{p}.warning", active=False, scale=(ring, 0.02, ring),
                             components=[comp("MeshRenderer", {"mesh": "cylinder", "color": rgba((0.95, 0.15, 0.1)),
                                                              "emissionColor": rgba((0.6, 0.05, 0.02))})]))
        children.append(health_bar(p, self.height + 0.35, round(170 * max(1.0, size * 0.7))))
        children.append(reward_display(p, self.height + 0.85, self.direct_lines()))
        children.append(death_effect(p, self.body, size, self.hover, self.f["creature"]))
        return children

    def direct_lines(self):
        """Rewards credited at death; money goes as coins once the coin template exists. The start area's base
        rats also credit a little money at once: a new robot carries only four coins, and its first pay point is
        to be paid from a few minutes of fighting there."""
        if "pickup_money" not in EXISTING_PREFABS:
            return self.lines
        lines = [(k, a) for k, a in self.lines if k != "money"]
        if self.family == START_FAMILY:
            lines.insert(1, ("money", START_MONEY))
        return lines

    def coins(self):
        return money_pickups(self.tier, BOSS_REWARDS if self.boss else self.mult)

    def drops(self):
        if "pickup_money" not in EXISTING_PREFABS:
            return []
        return [{"category": RES["money"], "amount": self.coins(), "prefab": "pickup_money"}]

    def drop_items(self):
        # The first boss also carries a rats pass, for a player who has not found the one in the world.
        if self.name == "Boss" and "pickupItem_RatPass" in EXISTING_PREFABS:
            return [{"item": 0, "prefab": "pickupItem_RatPass"}]
        return []

    def rat_fields(self, muzzles):
        f, step, kind, p = self.f, self.step, self.kind, self.id
        fields = {
            "mainType": kind,
            "type": SPECIES.index(self.name),
            "creatureType": f["creature"],
            "ratAnim": f"{p}.anim",
            "dropResources": self.drops(),
            "dropItems": self.drop_items(),
            "givenResources": [{"category": RES[k], "amount": a} for k, a in self.direct_lines()],
            "xpGiven": self.xp,
            "floatingTextXPPrefab": existing(FLOATING_NUMBERS["floatingTextXPPrefab"]),
            "floatingTextMeatPrefab": existing(FLOATING_NUMBERS["floatingTextMeatPrefab"]),
            "ressourcesGivenObject": f"{p}.rewards",
            "respawnTime": float(f.get("respawn", RESPAWN_BY_STEP[step["mult"]])),
            "deathEffect": f"{p}.death",
            "ratMesh": f"{p}.mesh",
            "maxHealth": self.health,
            "healthSlider": f"{p}.health",
            "currentHealth": self.health,
            "projectileSpeed": float(f.get("shotSpeed", 0)),
            "pushForce": round(f.get("push", 0) * (1 + 0.25 * (step["mult"] - 1)), 3) if kind != RUNNING else 0.0,
            "damage": self.damage,
            "PlayerLayer": PLAYER_LAYER_MASK,
            "walkPointRange": float(f["patrol"]),
            "floatingTextPrefab": existing(FLOATING_NUMBERS["floatingTextPrefab"]),
            "canAttack": f.get("canAttack", True),
            "chasePlayer": f.get("chase", True),
            "timeBetweenAttacks": float(f.get("cadence", 1.0)),
            "sightRange": float(f["sight"]) + (2 * self.size - 2 if self.boss else 0),
            "attackRange": float(f["attack"]) * (self.size if kind == MELEE and self.boss else 1),
            "maxSpawnDistance": 30.0,
            "pushResistance": round(f.get("resist", 1.0) * (1 + 0.4 * (step["mult"] - 1)), 3),
            "DeathSound": "sound:crab_death" if f["creature"] == OCEAN else "sound:rat_death",
            "attackFeedBackSprite": f"{p}.warning",
            "firstAttack": True,
        }
        if kind == SHOOTER:
            fields.update(muszzle=f"{p}.flash", projectile=f["shot"], weaponSound="sound:enemy_shot")
        if kind == BOMBER:
            fields.update(grenadePrefab="grenade", grenadeThrowForce=float(f["throw"]), weaponSound="sound:enemy_throw")
        if muzzles:
            fields.update(SpawnPoint=f"{p}.muzzle0", SpawnPointsAdditionals=[f"{p}.muzzle{i}" for i in range(1, len(muzzles))])
        return {k: v for k, v in fields.items() if v is not None}

    def components(self, muzzles):
        height = max(self.height, 2 * self.radius)
        agent = {"speed": self.f["speed"], "angularSpeed": 360, "acceleration": 14 if self.kind == FLYING else 10,
                 "stoppingDistance": 0.8 if self.kind in (MELEE, FLYING) else 0.3, "radius": round(self.radius, 3),
                 "height": round(self.height, 3)}
        return [
            comp("Rigidbody", {"mass": round(self.size ** 3, 3), "drag": 3, "angularDrag": 0.05, "useGravity": False,
                               "constraints": 112}),
            comp("CapsuleCollider", {"radius": round(self.radius, 3), "height": round(height, 3),
                                     "center": vec(0, height / 2, 0)}),
            comp("NavMeshAgent", agent),
            comp("AudioSource", {"playOnAwake": False, "volume": 0.5}),
            comp("Animator", {"controller": "enemyAnims"}, cid=f"{self.id}.anim"),
            comp("RatAi", self.rat_fields(muzzles)),
            # Asleep while off screen and away from the robot; it hides the first child, the model.
            comp("OffScreenOptimizer", {}),
        ]

    def prefab(self):
        parts, muzzles = self.model()
        root = node(self.name, components=self.components(muzzles), children=self.children(parts, muzzles), tag="Rat")
        return {"id": self.id, "root": root}


def health_bar(p, y, width):
    return node("HealthBar", (0, y, 0), oid=f"{p}.health", active=False, components=[
        rect((width, 24)),
        comp("Canvas", {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.01, "billboard": True}),
        image((0.07, 0.08, 0.1), 0.8),
        comp("Slider", {"fillRect": f"{p}.healthFill", "minValue": 0, "maxValue": 100, "value": 100,
                        "interactable": False}),
    ], children=[
        node("FillArea", components=[rect((-6, -6), anchor_min=(0, 0), anchor_max=(1, 1))], children=[
            node("Fill", oid=f"{p}.healthFill", components=[
                rect((0, 0), anchor_min=(0, 0), anchor_max=(1, 1)), image((0.9, 0.2, 0.16))])])])


SLOT_WIDTH = 140


def reward_slot():
    """One reward line: its first child the resource icon, its second the amount."""
    return node("Slot", active=False, components=[rect((SLOT_WIDTH - 6, 56))], children=[
        node("Icon", components=[rect((52, 52), (-40, 0)), image((1, 1, 1), sprite="sprite:res_money")]),
        node("Amount", components=[rect((84, 56), (28, 0)), comp("Text", {
            "text": "0", "fontSize": 40, "alignment": 3, "richText": False, "wrap": False,
            "raycastTarget": False, "color": rgba((1, 1, 1))})]),
    ])


def reward_display(p, y, lines):
    """Child i shows reward line i; the lines sit side by side, centred."""
    slots = [{"prefab": "enemyRewardSlot", "name": f"Slot{i}",
              "components": [{"type": "RectTransform", "fields": {"anchoredPosition": v2((i - (len(lines) - 1) / 2) * SLOT_WIDTH, 0)}}]}
             for i in range(len(lines))]
    return node("Rewards", (0, y, 0), oid=f"{p}.rewards", active=False, components=[
        rect((SLOT_WIDTH * len(lines), 60)),
        comp("Canvas", {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.01, "billboard": True}),
    ], children=slots)


def death_effect(p, body, size, hover, creature):
    splash = mix((0.55, 0.08, 0.06) if creature == RAT else (0.3, 0.75, 0.9), body, 0.3)
    return node("DeathEffect", (0, 0.5 * size + hover, 0), oid=f"{p}.death", active=False, components=[
        comp("ParticleSystem", {
            "duration": 0.6, "looping": False, "playOnAwake": True, "startLifetime": 0.7,
            "startSpeed": round(5 * size ** 0.5, 2), "startSize": round(0.35 * size, 3), "startColor": rgba(splash),
            "gravityModifier": 1.5, "maxParticles": 60, "rateOverTime": 0,
            "bursts": [{"time": 0, "count": 24}, {"time": 0.08, "count": 12}], "shapeAngle": 80,
            "worldSpace": True, "stopAction": 2})])


# ---- enemy shots: a glowing body on a trigger, flown by the physics step

SHOT_RADIUS = {"enemyShot": 0.22, "enemyShotHeavy": 0.4, "enemyLaser": 0.18}
SHOT_LIFETIME = {"enemyShot": 2.5, "enemyShotHeavy": 3.0, "enemyLaser": 1.2}


def shot_effects():
    """The hit effects of the weapons' shots: sparks on the robot, dust on scenery, blood on a rat in the way."""
    effects = {"impactParticle": "fxImpact", "bloodParticle": "fxBlood", "metalparticle": "fxMetal"}
    return {k: v for k, v in effects.items() if v in EXISTING_PREFABS}


def shot(sid, parts):
    components = [
        comp("Rigidbody", {"mass": 1, "drag": 0, "angularDrag": 0, "useGravity": False}),
        comp("SphereCollider", {"isTrigger": True, "radius": SHOT_RADIUS[sid]}),
        comp("Projectile", dict({"IsPlayerprojectile": False, "push": True}, **shot_effects())),
        comp("PoolLifetime", {"lifetime": SHOT_LIFETIME[sid]}),
    ]
    return {"id": sid, "root": node(sid, components=components, children=parts, tag="Bullet", layer=SHOTS_LAYER)}


def shots():
    return [
        shot("enemyShot", [part("Core", "sphere", (0, 0, 0), (0.34, 0.34, 0.34), (1.0, 0.55, 0.15),
                                      glow=(0.9, 0.4, 0.05))]),
        shot("enemyShotHeavy", [
            part("Core", "sphere", (0, 0, 0), (0.5, 0.5, 0.5), (1.0, 0.9, 0.6), glow=(1.0, 0.6, 0.2)),
            part("Shell", "sphere", (0, 0, -0.08), (0.78, 0.78, 0.95), (0.85, 0.12, 0.35), glow=(0.5, 0.05, 0.2))]),
        shot("enemyLaser", [part("Beam", "box", (0, 0, -0.4), (0.09, 0.09, 1.1), (1.0, 0.25, 0.25),
                                       glow=(1.0, 0.1, 0.1))]),
    ]


# ---- shared animation: every template animates its "Model" child, so one controller serves all

def key(t, x, y, z):
    return {"time": t, "value": vec(x, y, z)}


def clip(name, length, loop, pos, rot, scale):
    curves = []
    for prop, keys in ((0, pos), (1, rot), (2, scale)):
        curves.append({"path": "Model", "property": prop, "keys": [key(*k) for k in keys]})
    return {"name": name, "length": length, "loop": loop, "curves": curves}


def controller():
    still = [(0, 0, 0, 0)]
    one = [(0, 1, 1, 1)]
    clips = [
        clip("Idle", 1.6, True, still, still, [(0, 1, 1, 1), (0.8, 1.03, 0.96, 1.03), (1.6, 1, 1, 1)]),
        clip("Run", 0.36, True, [(0, 0, 0, 0), (0.09, 0, 0.1, 0), (0.18, 0, 0, 0), (0.27, 0, 0.1, 0), (0.36, 0, 0, 0)],
             [(0, 0, 0, 4), (0.18, 0, 0, -4), (0.36, 0, 0, 4)], one),
        clip("Aim", 0.5, True, [(0, 0, 0.05, 0)], [(0, -6, 0, 0)], one),
        clip("Attack", 0.35, False, [(0, 0, 0, 0), (0.1, 0, 0.05, 0.45), (0.35, 0, 0, 0)],
             [(0, 0, 0, 0), (0.1, 14, 0, 0), (0.35, 0, 0, 0)], one),
        clip("Shoot", 0.25, False, [(0, 0, 0.05, 0), (0.05, 0, 0.05, -0.18), (0.25, 0, 0.05, 0)],
             [(0, -6, 0, 0), (0.05, -12, 0, 0), (0.25, -6, 0, 0)], one),
        clip("Grenade", 0.6, False, [(0, 0, 0, 0), (0.25, 0, 0.1, -0.1), (0.4, 0, 0, 0.2), (0.6, 0, 0, 0)],
             [(0, 0, 0, 0), (0.25, -28, 0, 0), (0.4, 12, 0, 0), (0.6, 0, 0, 0)], one),
    ]
    running = {"parameter": "Running", "mode": 0}
    idle = {"parameter": "Running", "mode": 1}
    shooting = {"parameter": "shoot", "mode": 0}
    aimless = {"parameter": "shoot", "mode": 1}
    transitions = [
        {"from": "Idle", "to": "Run", "conditions": [running], "duration": 0.1},
        {"from": "Run", "to": "Idle", "conditions": [idle], "duration": 0.15},
        {"from": "Idle", "to": "Aim", "conditions": [shooting], "duration": 0.1},
        {"from": "Run", "to": "Aim", "conditions": [shooting], "duration": 0.1},
        {"from": "Aim", "to": "Idle", "conditions": [aimless], "duration": 0.1},
    ]
    for one_shot in ("Attack", "Shoot", "Grenade"):
        transitions += [
            {"from": one_shot, "to": "Aim", "conditions": [shooting], "hasExitTime": True, "exitTime": 1, "duration": 0.05},
            {"from": one_shot, "to": "Run", "conditions": [running], "hasExitTime": True, "exitTime": 1, "duration": 0.1},
            {"from": one_shot, "to": "Idle", "conditions": [], "hasExitTime": True, "exitTime": 1, "duration": 0.1},
        ]
    return {"type": "AnimatorController", "id": "enemyAnims", "fields": {
        "parameters": [{"name": "Running", "type": 2}, {"name": "shoot", "type": 2}],
        "animationClips": clips,
        "layers": [{"defaultState": "Idle", "states": [{"name": n, "clip": n} for n in
                                                       ("Idle", "Run", "Aim", "Attack", "Shoot", "Grenade")],
                    "transitions": transitions}]}}


def sounds():
    def tone(cid, waveform, frequency, end, duration, volume, seed):
        return {"type": "AudioClip", "id": cid, "fields": {"tone": {
            "waveform": waveform, "frequency": frequency, "endFrequency": end, "duration": duration, "volume": volume,
            "attack": 0.003, "release": duration * 0.6, "seed": seed}}}
    return [tone("sound:enemy_shot", 3, 520, 260, 0.1, 0.3, 11), tone("sound:enemy_throw", 4, 300, 150, 0.18, 0.3, 12),
            tone("sound:rat_death", 1, 700, 180, 0.22, 0.3, 13), tone("sound:crab_death", 4, 240, 90, 0.25, 0.35, 14)]


# ---- species icons: a badge of the family's colour, the family's letter, rarer steps in their tint

ICON_SHAPES = {"rat": "circle", "crab": "hexagon", "shark": "diamond", "bat": "square", "satellite": "square"}


def icon(species):
    f, step, _, boss = species_data(species)
    colour = mix(f["colour"], step["tint"], step["mix"]) if step["tint"] else f["colour"]
    letter = "B" if boss else {"rat": "R", "crab": "C", "shark": "S", "bat": "F", "satellite": "S"}[f["model"]]
    return {"id": f"sprite:rat_{species}", "shape": "diamond" if boss else ICON_SHAPES[f["model"]],
            "color": rgba(colour), "glyph": letter, "glyphColor": rgba((1, 1, 1))}


def write(path, doc, indent=1):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=indent, ensure_ascii=False) + "\n")


def main():
    files = {}
    for name in SPECIES:
        species = Species(name)
        files.setdefault(species.f["file"], []).append(species.prefab())
    files["ui"] = [{"id": "enemyRewardSlot", "root": reward_slot()}]
    files["shots"] = shots()
    for family_file, prefabs in files.items():
        write(CONTENT / "prefabs" / "play" / f"enemies_{family_file}.json", {"prefabs": prefabs})
    write(CONTENT / "assets" / "play" / "enemies.json", {"assets": [controller()] + sounds()}, indent=2)

    sprites_path = CONTENT / "ui" / "sprites.json"
    sheet = json.loads(sprites_path.read_text())
    kept = [s for s in sheet["sprites"] if not s["id"].startswith("sprite:rat_")]
    sheet["sprites"] = kept + [icon(s) for s in SPECIES]
    write(sprites_path, sheet)


if __name__ == "__main__":
    main()
