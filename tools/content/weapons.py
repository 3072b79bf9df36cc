#!/usr/bin/env python3
"""Writes the weapons' content: the ten weapon models with their muzzle flashes on the robot's tail,
the targeting volume, the projectile templates, the hit effects, the aim icon, the floating numbers,
the shot sounds and the animator controllers they play.

    tools/content/weapons.py            # rewrites the files below from the tables in this script

Files: content/prefabs/play/weapons.json, content/assets/play/weapons.json, and the weapon blocks of
content/prefabs/play/robot.json (the "weaponManager" node under the tail tip, the tail's animator and
the "playerAttackRange" prefab); everything else in robot.json is left as it is.
"""
import json
import math
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PREFABS = ROOT / "content/prefabs/play/weapons.json"
ASSETS = ROOT / "content/assets/play/weapons.json"
ROBOT = ROOT / "content/prefabs/play/robot.json"


def v3(x, y, z):
    return {"x": x, "y": y, "z": z}


def rgba(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def part(name, mesh, pos, scale, color, rot=None):
    node = {"name": name, "position": v3(*pos), "scale": v3(*scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": rgba(*color)}}]}
    if rot:
        node["rotation"] = v3(*rot)
    return node


ALONG_Z = (90, 0, 0)  # a cylinder's axis turned from y to the barrel's z

# One row per weapon index: the model's parts (name, mesh, position, scale, colour, rotation), the
# muzzle's distance ahead of the mount, the flash colour.
GREY = (0.22, 0.23, 0.26)
DARK = (0.12, 0.12, 0.14)


def blaster():
    c = (0.2, 0.8, 1.0)
    return [part("Body", "box", (0, 0, 0.05), (0.22, 0.2, 0.4), GREY),
            part("Barrel", "cylinder", (0, 0.02, 0.35), (0.09, 0.2, 0.09), c, ALONG_Z),
            part("Grip", "box", (0, -0.14, -0.05), (0.1, 0.18, 0.12), DARK)], 0.58, c


def scattergun():
    c = (1.0, 0.6, 0.15)
    parts = [part("Body", "box", (0, 0, 0), (0.46, 0.2, 0.34), GREY)]
    for i, x in enumerate((-0.14, 0, 0.14)):
        parts.append(part("Barrel%d" % i, "cylinder", (x, 0.02, 0.27), (0.1, 0.12, 0.1), c, ALONG_Z))
    return parts, 0.42, c


def railer():
    c = (0.75, 0.9, 1.0)
    parts = [part("Core", "box", (0, 0, 0.2), (0.08, 0.08, 0.95), (0.3, 0.5, 1.0))]
    for i, x in enumerate((-0.1, 0.1)):
        parts.append(part("Rail%d" % i, "box", (x, 0, 0.25), (0.05, 0.16, 1.05), GREY))
    for i, z in enumerate((-0.1, 0.2, 0.5)):
        parts.append(part("Ring%d" % i, "cylinder", (0, 0, z), (0.3, 0.03, 0.3), c, ALONG_Z))
    return parts, 0.8, c


def flamer():
    c = (1.0, 0.35, 0.1)
    return [part("Tank", "cylinder", (0, 0.02, -0.05), (0.26, 0.22, 0.26), (0.75, 0.15, 0.1)),
            part("Cap", "sphere", (0, 0.24, -0.05), (0.2, 0.1, 0.2), DARK),
            part("Nozzle", "cylinder", (0, 0, 0.3), (0.12, 0.2, 0.12), GREY, ALONG_Z),
            part("Flare", "cylinder", (0, 0, 0.5), (0.2, 0.03, 0.2), c, ALONG_Z)], 0.56, c


def tesla():
    c = (0.75, 0.35, 1.0)
    parts = [part("Coil", "sphere", (0, 0.05, 0), (0.3, 0.3, 0.3), c),
             part("Stem", "cylinder", (0, 0, 0.22), (0.07, 0.14, 0.07), GREY, ALONG_Z)]
    for i, z in enumerate((-0.05, 0.08)):
        parts.append(part("Winding%d" % i, "cylinder", (0, 0.05, z), (0.38, 0.02, 0.38), DARK, ALONG_Z))
    for i, x in enumerate((-0.07, 0.07)):
        parts.append(part("Prong%d" % i, "box", (x, 0, 0.4), (0.03, 0.03, 0.16), c))
    return parts, 0.5, c


def rocketeer():
    c = (1.0, 0.8, 0.3)
    return [part("Tube", "cylinder", (0, 0.03, 0.1), (0.3, 0.42, 0.3), (0.38, 0.45, 0.2), ALONG_Z),
            part("Mouth", "cylinder", (0, 0.03, 0.52), (0.34, 0.04, 0.34), DARK, ALONG_Z),
            part("Sight", "box", (0.16, 0.16, 0.15), (0.06, 0.1, 0.16), GREY),
            part("Warhead", "sphere", (0, 0.03, 0.45), (0.18, 0.18, 0.18), (0.85, 0.2, 0.15))], 0.6, c


def cryo():
    c = (0.65, 0.95, 1.0)
    parts = [part("Body", "box", (0, 0, 0.05), (0.24, 0.24, 0.42), (0.85, 0.93, 1.0)),
             part("Barrel", "cylinder", (0, 0, 0.38), (0.12, 0.14, 0.12), c, ALONG_Z)]
    for i, x in enumerate((-0.17, 0.17)):
        parts.append(part("Canister%d" % i, "sphere", (x, 0.02, -0.05), (0.16, 0.16, 0.16), c))
    return parts, 0.56, c


def plasma():
    c = (0.3, 1.0, 0.4)
    return [part("Body", "sphere", (0, 0, 0), (0.34, 0.28, 0.42), GREY),
            part("Barrel", "cylinder", (0, 0, 0.38), (0.1, 0.3, 0.1), DARK, ALONG_Z),
            part("Cell", "sphere", (0, 0.16, -0.02), (0.16, 0.16, 0.16), c),
            part("Tip", "sphere", (0, 0, 0.68), (0.12, 0.12, 0.12), c)], 0.76, c


def vortex():
    c = (1.0, 0.3, 0.85)
    parts = [part("Barrel", "cylinder", (0, 0, 0.2), (0.12, 0.32, 0.12), GREY, ALONG_Z)]
    for i in range(6):  # a ring of blades round the barrel
        a = i * math.pi / 3
        parts.append(part("Blade%d" % i, "box", (round(0.2 * math.cos(a), 4), round(0.2 * math.sin(a), 4), 0.3),
                          (0.06, 0.06, 0.22), c, (0, 0, round(math.degrees(a), 2))))
    parts.append(part("Hub", "sphere", (0, 0, -0.05), (0.24, 0.24, 0.24), DARK))
    return parts, 0.58, c


def nova():
    c = (1.0, 0.85, 0.25)
    parts = [part("Core", "sphere", (0, 0, 0.05), (0.3, 0.3, 0.3), c),
             part("Barrel", "cylinder", (0, 0, 0.35), (0.14, 0.2, 0.14), GREY, ALONG_Z)]
    for i in range(8):  # a star of spikes
        a = i * math.pi / 4
        parts.append(part("Spike%d" % i, "box", (round(0.2 * math.cos(a), 4), round(0.2 * math.sin(a), 4), 0.05),
                          (0.05, 0.26, 0.05), (1.0, 0.6, 0.1), (0, 0, round(math.degrees(a) - 90, 2))))
    return parts, 0.56, c


MODELS = [blaster, scattergun, railer, flamer, tesla, rocketeer, cryo, plasma, vortex, nova]

# Projectile templates in weapon order: mesh, scale, colour, trigger radius (in the scaled object),
# lifetime.
PROJECTILES = [
    ("projectile_blaster", "sphere", (0.25, 0.25, 0.25), (0.2, 0.85, 1.0), 0.5, 0.8),
    ("projectile_scattergun", "sphere", (0.18, 0.18, 0.18), (1.0, 0.6, 0.15), 0.5, 0.6),
    ("projectile_railer", "box", (0.08, 0.08, 0.9), (0.75, 0.9, 1.0), 0.5, 0.7),
    ("projectile_flamer", "sphere", (0.45, 0.45, 0.45), (1.0, 0.35, 0.1), 0.5, 0.45),
    ("projectile_tesla", "sphere", (0.3, 0.3, 0.3), (0.75, 0.35, 1.0), 0.5, 0.7),
    ("projectile_rocketeer", "capsule", (0.22, 0.22, 0.5), (0.85, 0.2, 0.15), 0.5, 1.0),
    ("projectile_cryo", "box", (0.28, 0.28, 0.28), (0.65, 0.95, 1.0), 0.5, 0.7),
    ("projectile_plasma", "sphere", (0.35, 0.35, 0.35), (0.3, 1.0, 0.4), 0.5, 0.7),
    ("projectile_vortex", "cylinder", (0.5, 0.06, 0.5), (1.0, 0.3, 0.85), 0.6, 0.8),
    ("projectile_nova", "sphere", (0.45, 0.45, 0.45), (1.0, 0.85, 0.25), 0.5, 0.8),
]

# Shot sounds in weapon order: waveform, frequency, duration.
SOUNDS = [
    ("shot_blaster", 1, 880, 0.08), ("shot_scattergun", 4, 300, 0.12), ("shot_railer", 2, 1400, 0.14),
    ("shot_flamer", 4, 160, 0.09), ("shot_tesla", 3, 1200, 0.1), ("shot_rocketeer", 4, 110, 0.2),
    ("shot_cryo", 0, 1000, 0.1), ("shot_plasma", 2, 620, 0.12), ("shot_vortex", 3, 420, 0.16),
    ("shot_nova", 1, 520, 0.18),
]


def burst_particles(color, count, speed, size, lifetime, gravity=0.0):
    return {"type": "ParticleSystem", "fields": {
        "duration": 0.2, "looping": False, "playOnAwake": True, "startLifetime": lifetime,
        "startSpeed": speed, "startSize": size, "startColor": rgba(*color), "gravityModifier": gravity,
        "maxParticles": count, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
        "shapeAngle": 60, "worldSpace": True}}


def projectile(pid, mesh, scale, color, radius, lifetime):
    return {"id": pid, "root": {
        "name": pid, "tag": "Bullet", "layer": "Shots",  # shots never meet shots
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1, "drag": 0, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"radius": radius, "isTrigger": True}},
            {"type": "Projectile", "fields": {"impactParticle": "fxImpact", "bloodParticle": "fxBlood",
                                              "metalparticle": "fxMetal"}},
            {"type": "PoolLifetime", "fields": {"lifetime": lifetime}}],
        "children": [part("Mesh", mesh, (0, 0, 0), scale, color, ALONG_Z if mesh in ("capsule",) else None)]}}


def effect(fid, color, count, speed, size, gravity):
    return {"id": fid, "root": {"name": fid, "components": [
        burst_particles(color, count, speed, size, 0.45, gravity),
        {"type": "PoolLifetime", "fields": {"lifetime": 0.6}}]}}


def aim_icon():
    red = (1.0, 0.2, 0.15)
    parts = []
    for i in range(4):  # four ticks round the enemy's feet
        a = i * math.pi / 2
        parts.append(part("Tick%d" % i, "box", (round(0.9 * math.cos(a), 4), 0, round(0.9 * math.sin(a), 4)),
                          (0.12, 0.04, 0.45), red, (0, round(90 - math.degrees(a), 2), 0)))
    return {"id": "aimIcon", "root": {
        "name": "AimIcon", "layer": "Ignore Raycast", "position": v3(0, 0.08, 0), "scale": v3(0, 0, 0),
        "components": [{"type": "Animator", "fields": {"controller": "aimIconAnims"}}],
        "children": [{"name": "Ticks", "children": parts}]}}


def rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0.5}, "anchorMax": {"x": 0.5, "y": 0.5},
                                                 "sizeDelta": {"x": size[0], "y": size[1]},
                                                 "anchoredPosition": {"x": pos[0], "y": pos[1]}}}


def floating(fid, sign, color, font, with_icons):
    label_id = fid + "Label"
    children = [{"name": "Label", "id": label_id, "components": [
        rect((260, 70), (24 if with_icons else 0, 0)),
        {"type": "Text", "fields": {"text": "", "fontSize": font, "alignment": 4, "richText": False,
                                    "raycastTarget": False, "color": rgba(*color)}}]}]
    fields = {"damageText": label_id, "sign": sign,
              "critColor": {"topLeft": rgba(1, 0.95, 0.3), "topRight": rgba(1, 0.95, 0.3),
                            "bottomLeft": rgba(1, 0.25, 0.1), "bottomRight": rgba(1, 0.25, 0.1)},
              "riseSpeed": 1.6}
    if with_icons:
        for name, sprite in (("IconMeat", "sprite:res_meat"), ("IconOther", "sprite:res_money")):
            node_id = fid + name
            children.append({"name": name, "id": node_id, "active": False, "components": [
                rect((48, 48), (-70, 0)), {"type": "Image", "fields": {"sprite": sprite, "raycastTarget": False}}]})
        fields["iconMeat"] = fid + "IconMeat"
        fields["iconOther"] = fid + "IconOther"
    return {"id": fid, "root": {
        "name": fid, "components": [
            rect((300, 80)),
            {"type": "Canvas", "fields": {"renderMode": 2, "worldUnitsPerCanvasUnit": 0.01, "billboard": True}},
            {"type": "FloatingText", "fields": fields},
            {"type": "PoolLifetime", "fields": {"lifetime": 0.9}}],
        "children": children}}


def prefabs():
    out = [projectile(*p) for p in PROJECTILES]
    out += [effect("fxBlood", (0.6, 0.05, 0.05), 10, 3.0, 0.22, 1.0),
            effect("fxMetal", (1.0, 0.85, 0.4), 8, 5.0, 0.12, 0.6),
            effect("fxImpact", (0.55, 0.45, 0.32), 8, 2.0, 0.28, 0.3)]
    out.append(aim_icon())
    out += [floating("floatingDamage", "", (1, 1, 1), 44, False),
            floating("floatingXP", "+", (0.45, 0.8, 1.0), 38, False),
            floating("floatingReward", "+", (0.4, 1.0, 0.45), 40, True)]
    return {"prefabs": out}


def key(t, value):
    return {"time": t, "value": v3(*value)}


def assets():
    out = []
    for sid, wave, freq, duration in SOUNDS:
        out.append({"type": "AudioClip", "id": "sound:" + sid, "fields": {"tone": {
            "waveform": wave, "frequency": freq, "duration": duration, "volume": 0.3, "attack": 0.002,
            "release": round(duration * 0.6, 3), "seed": 11}}})
    # The aim icon grows in and spins while aimed at, shrinks away when released.
    out.append({"type": "AnimatorController", "id": "aimIconAnims", "fields": {
        "parameters": [{"name": "Aim", "type": 2}],
        "animationClips": [
            {"name": "AimIn", "length": 0.15, "curves": [
                {"path": "", "property": 2, "keys": [key(0, (0, 0, 0)), key(0.15, (1, 1, 1))]}]},
            {"name": "Aiming", "length": 1.2, "loop": True, "curves": [
                {"path": "", "property": 2, "keys": [key(0, (1, 1, 1))]},
                {"path": "Ticks", "property": 1, "keys": [key(0, (0, 0, 0)), key(0.6, (0, 180, 0)),
                                                          key(1.2, (0, 360, 0))]}]},
            {"name": "AimOut", "length": 0.2, "curves": [
                {"path": "", "property": 2, "keys": [key(0, (1, 1, 1)), key(0.2, (0, 0, 0))]}]}],
        "layers": [{"defaultState": "Hidden", "states": [
            {"name": "Hidden"}, {"name": "AimIn", "clip": "AimIn"}, {"name": "Aiming", "clip": "Aiming"},
            {"name": "AimOut", "clip": "AimOut"}],
            "transitions": [
                {"from": "Hidden", "to": "AimIn", "conditions": [{"parameter": "Aim", "mode": 0}]},
                {"from": "AimIn", "to": "Aiming", "hasExitTime": True, "exitTime": 1},
                {"from": "AimIn", "to": "AimOut", "conditions": [{"parameter": "Aim", "mode": 1}]},
                {"from": "Aiming", "to": "AimOut", "conditions": [{"parameter": "Aim", "mode": 1}]},
                {"from": "AimOut", "to": "AimIn", "conditions": [{"parameter": "Aim", "mode": 0}]}]}]}})
    # The weapon on the tail kicks back while it shoots.
    mount = "TailBase/Tail1/Tail2/TailTip/Weapon"
    out.append({"type": "AnimatorController", "id": "tailShootAnims", "fields": {
        "parameters": [{"name": "Shoot", "type": 2}],
        "animationClips": [
            {"name": "Rest", "length": 0.2, "curves": [
                {"path": mount, "property": 0, "keys": [key(0, (0, 0.18, 0.1))]}]},
            {"name": "Recoil", "length": 0.25, "loop": True, "curves": [
                {"path": mount, "property": 0, "keys": [key(0, (0, 0.18, 0.1)), key(0.06, (0, 0.2, -0.02)),
                                                        key(0.25, (0, 0.18, 0.1))]}]}],
        "layers": [{"defaultState": "Rest", "states": [{"name": "Rest", "clip": "Rest"},
                                                       {"name": "Recoil", "clip": "Recoil"}],
                    "transitions": [
                        {"from": "Rest", "to": "Recoil", "conditions": [{"parameter": "Shoot", "mode": 0}]},
                        {"from": "Recoil", "to": "Rest", "conditions": [{"parameter": "Shoot", "mode": 1}]}]}]}})
    return {"assets": out}


def weapon_mount():
    models = []
    for index, build in enumerate(MODELS):
        parts, muzzle_z, flash = build()
        flash_node = {"name": "MuzzleFlash", "id": "muzzleFlash%d" % index, "position": v3(0, 0, muzzle_z),
                      "components": [burst_particles(flash, 8, 2.5, 0.22, 0.12)]}
        flash_node["components"][0]["fields"]["playOnAwake"] = False
        flash_node["components"][0]["fields"]["shapeAngle"] = 20
        models.append({"name": "Model%d" % index, "id": "weaponModel%d" % index, "active": index == 0,
                       "children": parts + [flash_node]})
    return {
        "name": "Weapon", "id": "weaponManager", "layer": "Ignore Raycast", "position": v3(0, 0.18, 0.1),
        "components": [
            {"type": "AudioSource", "id": "weaponAudio", "fields": {"playOnAwake": False, "volume": 0.35}},
            {"type": "WeaponManager", "fields": {
                "WeaponModels": ["weaponModel%d" % i for i in range(10)],
                "WeaponsMuzzleFlash": ["muzzleFlash%d" % i for i in range(10)],
                "spawnPosition": "weaponMuzzle", "currentWeaponIndex": 0, "tailIk": "tailShootAnimator",
                "audioS": "weaponAudio", "canAttack": True,
                "Gun": "weapon_blaster", "Shotgun": "weapon_scattergun", "Rifle": "weapon_railer",
                "Flamethrower": "weapon_flamer", "Laser": "weapon_tesla", "MachineGun": "weapon_rocketeer",
                "PlasmaGun": "weapon_cryo", "CycloneLauncher": "weapon_plasma", "NeonStinger": "weapon_vortex",
                "CrystalBlaster": "weapon_nova"}}],
        "children": [{"name": "Models", "children": models},
                     {"name": "Muzzle", "id": "weaponMuzzle", "position": v3(0, 0, 0.6)}]}


def attack_range():
    return {"id": "playerAttackRange", "root": {
        "name": "AttackRange", "tag": "Range", "layer": "Ignore Raycast",
        "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": True}},
            {"type": "AttackRange", "fields": {"targetIcon": "aimIcon", "weaponManager": "weaponManager",
                                               "maxTargets": 1}}]}}


def find(node, node_id):
    if node.get("id") == node_id:
        return node
    for child in node.get("children", []):
        found = find(child, node_id)
        if found:
            return found
    return None


def patch_robot():
    doc = json.loads(ROBOT.read_text())
    robot = next(p for p in doc["prefabs"] if p["id"] == "playerRobot")["root"]
    tip = find(robot, "tailTip")
    tip["children"] = [c for c in tip.get("children", []) if c.get("id") != "weaponManager"] + [weapon_mount()]
    tail = find(robot, "robotTailObject")
    tail["components"] = [c for c in tail["components"] if c.get("id") != "tailShootAnimator"] + [
        {"type": "Animator", "id": "tailShootAnimator", "fields": {"controller": "tailShootAnims"}}]
    doc["prefabs"] = [p for p in doc["prefabs"] if p["id"] != "playerAttackRange"] + [attack_range()]
    ROBOT.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def write(path, doc):
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    write(PREFABS, prefabs())
    write(ASSETS, assets())
    patch_robot()
