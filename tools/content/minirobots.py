#!/usr/bin/env python3
"""Writes content/prefabs/play/minirobots.json and content/assets/play/minirobots.json: one companion prefab
per mini-robot asset ("miniRobot_<name>"), their shots ("miniShot_<name>"), and the scene group "miniRobots"
with the manager and every companion (switched off until its asset is unlocked); the leg animator and the
shot sounds. Run from the repository root after changing the tables."""
import json
import pathlib

ASSETS = pathlib.Path("content/assets/state/items_minirobots.json")

# Shooters: name, body colour, accent colour, body size, leg count, barrels, volume radius, follow distance,
# base shot interval (s), shot impulse, shot colour, shot tone (frequency, end frequency)
SHOOTERS = {
    "Buzzer": dict(colour=(0.98, 0.66, 0.16), accent=(0.22, 0.22, 0.26), body=0.62, legs=4, barrels=1,
                   volume=9.0, distance=3.5, interval=0.9, impulse=30.0, shot=(1.0, 0.78, 0.25),
                   tone=(1200, 700)),
    "Stinger": dict(colour=(0.82, 0.22, 0.36), accent=(0.18, 0.16, 0.22), body=0.8, legs=6, barrels=2,
                    volume=11.0, distance=4.5, interval=1.4, impulse=26.0, shot=(0.95, 0.3, 0.85),
                    tone=(640, 320)),
}

# Collectors: name, body colour, accent colour, body size (x, y, z), wheels per side, slot grid (columns, rows)
# and levels, pickup reach, follow distance
COLLECTORS = {
    "Picker": dict(colour=(0.30, 0.78, 0.42), accent=(0.16, 0.18, 0.2), body=(0.7, 0.34, 0.9), wheels=2,
                   grid=(2, 2), levels=3, reach=1.6, distance=1.8),
    "Hauler": dict(colour=(0.26, 0.5, 0.92), accent=(0.16, 0.18, 0.2), body=(1.0, 0.36, 1.5), wheels=3,
                   grid=(2, 3), levels=4, reach=2.0, distance=2.2),
}

GROUND_CLEARANCE = 0.32  # the body's underside above the feet or wheels' ground


def vec(x, y, z):
    return {"x": round(x, 4), "y": round(y, 4), "z": round(z, 4)}


def colour(rgb, a=1.0):
    return {"r": rgb[0], "g": rgb[1], "b": rgb[2], "a": a}


def mesh(name, shape, pos, scale, rgb, rot=None, glow=0.0):
    fields = {"mesh": shape, "color": colour(rgb)}
    if glow:
        fields["emissionColor"] = colour(tuple(round(c * glow, 3) for c in rgb))
    node = {"name": name, "position": vec(*pos), "scale": vec(*scale),
            "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rot:
        node["rotation"] = vec(*rot)
    return node


def comp(kind, fields, enabled=True):
    c = {"type": kind, "fields": fields}
    if not enabled:
        c["enabled"] = False
    return c


def companion_root(name, mini_fields, reach, agent, children):
    return {
        "name": "MiniRobot_" + name,
        "tag": "Range",
        "layer": "Ignore Raycast",
        "components": [
            comp("Rigidbody", {"isKinematic": True, "useGravity": False}),
            # The pickups' and enemies' contacts: what a collector takes, what a shooter fires at.
            comp("SphereCollider", {"isTrigger": True, "radius": reach, "center": vec(0, 0.5, 0)}),
            comp("NavMeshAgent", agent, enabled=False),
            comp("AudioSource", {"playOnAwake": False, "volume": 0.4}),
            comp("MiniBot", mini_fields),
        ],
        "children": children,
    }


def asset_id(name):
    return "minirobot_" + name.lower()


def shooter(name, s):
    p = "miniRobot_" + name
    body = s["body"]
    hip_y = GROUND_CLEARANCE + body * 0.35
    legs, leg_ids = [], []
    for i in range(s["legs"]):
        # Legs spread round the body; each swings about its hip on its own animator.
        side = -1 if i % 2 == 0 else 1
        row = i // 2
        rows = s["legs"] // 2
        z = (row - (rows - 1) / 2) * body * 0.55
        yaw = side * (90 + (row - (rows - 1) / 2) * -35)
        leg_id = f"{p}.leg{i}"
        leg_ids.append(leg_id)
        legs.append({
            "name": f"LegMount{i}", "position": vec(side * body * 0.38, hip_y, z), "rotation": vec(0, yaw, 0),
            "children": [{
                "name": f"Leg{i}", "id": leg_id,
                "components": [comp("Animator", {"controller": "miniLegAnim"}, enabled=False)],
                "children": [
                    mesh("Thigh", "capsule", (0, 0.02, body * 0.28), (0.09, body * 0.26, 0.09), s["accent"],
                         rot=(70, 0, 0)),
                    mesh("Shin", "capsule", (0, -hip_y * 0.5, body * 0.52), (0.08, hip_y * 0.5, 0.08), s["accent"],
                         rot=(15, 0, 0)),
                    mesh("Foot", "sphere", (0, -hip_y + 0.05, body * 0.58), (0.12, 0.1, 0.12), s["colour"]),
                ],
            }],
        })
    top = GROUND_CLEARANCE + body
    barrels = []
    for b in range(s["barrels"]):
        x = 0 if s["barrels"] == 1 else (b - 0.5) * 0.22
        barrels.append(mesh(f"Barrel{b}", "cylinder", (x, 0, body * 0.32), (0.1, body * 0.3, 0.1), s["accent"],
                            rot=(90, 0, 0)))
    turret = {
        "name": "Turret", "position": vec(0, top - body * 0.08, body * 0.1),
        "children": [mesh("Dome", "sphere", (0, 0, 0), (body * 0.5, body * 0.36, body * 0.5), s["colour"])] + barrels + [
            {"name": "Muzzle", "id": f"{p}.muzzle", "position": vec(0, 0, body * 0.64)},
            {"name": "MuzzleFlash", "id": f"{p}.flash", "position": vec(0, 0, body * 0.64),
             "components": [comp("ParticleSystem", {
                 "duration": 0.2, "looping": False, "playOnAwake": False, "startLifetime": 0.1, "startSpeed": 2.0,
                 "startSize": 0.16, "startColor": colour(s["shot"]), "gravityModifier": 0.0, "maxParticles": 6,
                 "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}], "shapeAngle": 20, "worldSpace": True})]},
        ],
    }
    model = {
        "name": "Model",
        "children": [
            mesh("Body", "sphere", (0, GROUND_CLEARANCE + body * 0.45, 0), (body, body * 0.7, body * 1.1), s["colour"]),
            mesh("Belly", "sphere", (0, GROUND_CLEARANCE + body * 0.25, 0), (body * 0.8, body * 0.3, body * 0.9),
                 s["accent"]),
            mesh("Eye", "sphere", (0, GROUND_CLEARANCE + body * 0.55, body * 0.52), (0.14, 0.14, 0.08),
                 (0.3, 0.95, 1.0), glow=0.9),
            turret,
        ] + legs,
    }
    if name == "Stinger":
        # A raised tail with its sting tells the heavier shooter apart at a glance.
        model["children"] += [
            mesh("Tail", "capsule", (0, top, -body * 0.55), (0.12, body * 0.4, 0.12), s["colour"], rot=(-35, 0, 0)),
            mesh("Sting", "sphere", (0, top + body * 0.3, -body * 0.8), (0.16, 0.16, 0.22), s["accent"], glow=0.3),
        ]
    fields = {
        "miniRobot": asset_id(name), "desiredDistance": s["distance"], "offsetDistance": 1.2, "botType": 1,
        "projectileSpeed": s["impulse"], "timeBetweenAttacks": s["interval"], "muszzle": f"{p}.flash",
        "projectile": "miniShot_" + name.lower(), "SpawnPoint": f"{p}.muzzle",
        "weaponSound": "sound:minibot_shot_" + name.lower(), "mrData": "mrData", "legs": leg_ids,
    }
    agent = {"angularSpeed": 360, "acceleration": 16, "stoppingDistance": 0.2, "radius": round(body * 0.55, 3),
             "height": round(top, 3), "updateRotation": False}
    return {"id": p, "root": companion_root(name, fields, s["volume"], agent, [model])}


def collector(name, c):
    p = "miniRobot_" + name
    bx, by, bz = c["body"]
    deck = GROUND_CLEARANCE + by
    cols, rows = c["grid"]
    slots, slot_ids = [], []
    # Coins stack column by column and level by level over the deck, as on the robot's back.
    for i in range(cols * rows * c["levels"]):
        col = i % cols
        row = (i // cols) % rows
        level = i // (cols * rows)
        slot_id = f"{p}.slot{i}"
        slot_ids.append(slot_id)
        slots.append({"name": f"Slot{i}", "id": slot_id,
                      "position": vec((col - (cols - 1) / 2) * 0.3, 0.08 + level * 0.12,
                                      (row - (rows - 1) / 2) * 0.32 - bz * 0.08)})
    wheels = []
    for side in (-1, 1):
        for w in range(c["wheels"]):
            z = (w - (c["wheels"] - 1) / 2) * bz * 0.62
            wheels.append(mesh(f"Wheel{'L' if side < 0 else 'R'}{w}", "cylinder",
                               (side * (bx * 0.5 + 0.06), GROUND_CLEARANCE * 0.6, z),
                               (GROUND_CLEARANCE * 1.2, 0.07, GROUND_CLEARANCE * 1.2), c["accent"], rot=(0, 0, 90)))
    model = {
        "name": "Model",
        "children": [
            mesh("Chassis", "box", (0, GROUND_CLEARANCE + by / 2, 0), (bx, by, bz), c["colour"]),
            # The tray's rim: the coins ride inside it.
            mesh("TrayBack", "box", (0, deck + 0.08, -bz * 0.46), (bx, 0.16, 0.06), c["accent"]),
            mesh("TrayLeft", "box", (-bx * 0.47, deck + 0.08, -bz * 0.1), (0.06, 0.16, bz * 0.72), c["accent"]),
            mesh("TrayRight", "box", (bx * 0.47, deck + 0.08, -bz * 0.1), (0.06, 0.16, bz * 0.72), c["accent"]),
            mesh("Cab", "box", (0, deck + 0.14, bz * 0.38), (bx * 0.8, 0.28, bz * 0.22), c["colour"]),
            mesh("Lamp", "sphere", (0, deck + 0.18, bz * 0.5), (0.16, 0.1, 0.06), (1.0, 0.9, 0.5), glow=0.9),
            mesh("Antenna", "cylinder", (bx * 0.3, deck + 0.45, bz * 0.38), (0.03, 0.2, 0.03), c["accent"]),
        ] + wheels,
    }
    # The carried coins ride on the first child.
    stack = {"name": "StackSlots", "position": vec(0, deck, 0), "children": slots}
    fields = {
        "miniRobot": asset_id(name), "desiredDistance": c["distance"], "offsetDistance": 1.0, "botType": 0,
        "targetPositions": slot_ids, "mrData": "mrData",
    }
    agent = {"angularSpeed": 540, "acceleration": 20, "stoppingDistance": 0.2, "radius": round(bx * 0.6, 3),
             "height": round(deck + 0.3, 3), "updateRotation": True}
    return {"id": p, "root": companion_root(name, fields, c["reach"], agent, [stack, model])}


def shot(name, s):
    return {
        "id": "miniShot_" + name.lower(),
        "root": {
            "name": "miniShot_" + name.lower(),
            "tag": "Bullet",
            "layer": "Shots",  # shots never meet shots
            "components": [
                comp("Rigidbody", {"mass": 1, "drag": 0, "useGravity": False}),
                comp("SphereCollider", {"radius": 0.25, "isTrigger": True}),
                # The companion sets damage and push; its shots never hurt the robot.
                comp("Projectile", {"impactParticle": "fxImpact", "bloodParticle": "fxBlood", "metalparticle": "fxMetal",
                                    "IsPlayerprojectile": True, "push": True}),
                comp("PoolLifetime", {"lifetime": 1.0}),
            ],
            "children": [mesh("Mesh", "sphere", (0, 0, 0), (0.16, 0.16, 0.16), s["shot"], glow=0.8)],
        },
    }


def group(records):
    attack = [r for r in records if r["miniRobotType"] == 0]
    collect = [r for r in records if r["miniRobotType"] == 1]

    def instance(r):
        node = {"prefab": "miniRobot_" + r["miniRobotName"], "id": "mini" + r["miniRobotName"], "active": False}
        if r["miniRobotType"] == 0:
            # Shooters keep to the robot; collectors switch between pickups and the robot themselves.
            node["components"] = [{"type": "MiniBot", "fields": {"followTarget": "player"}}]
        return node

    return {
        "id": "miniRobots",
        "root": {
            "name": "MiniRobots",
            "components": [comp("MiniRobotsManager", {
                "miniRobotsAttack": ["mini" + r["miniRobotName"] for r in attack],
                "miniRobotsCollect": ["mini" + r["miniRobotName"] for r in collect],
                "miniRobotsAttackScriptable": [asset_id(r["miniRobotName"]) for r in attack],
                "miniRobotsCollectScriptable": [asset_id(r["miniRobotName"]) for r in collect],
            })],
            "children": [instance(r) for r in attack + collect],
        },
    }


def leg_controller():
    def swing(angle):
        return [{"path": "", "property": 1, "keys": [{"time": t, "value": vec(0, a, 0)} for t, a in angle]}]

    return {
        "type": "AnimatorController", "id": "miniLegAnim",
        "fields": {
            "parameters": [{"name": "speed", "type": 0}],
            "animationClips": [
                {"name": "LegIdle", "length": 1.0, "loop": True, "curves": swing([(0, 0)])},
                {"name": "LegWalk", "length": 0.6, "loop": True,
                 "curves": swing([(0, -28), (0.3, 28), (0.6, -28)])},
            ],
            "layers": [{
                "defaultState": "Idle",
                "states": [{"name": "Idle", "clip": "LegIdle"}, {"name": "Walk", "clip": "LegWalk"}],
                "transitions": [
                    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "speed", "mode": 2, "threshold": 0.1}],
                     "duration": 0.1},
                    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "speed", "mode": 3, "threshold": 0.1}],
                     "duration": 0.15},
                ],
            }],
        },
    }


def sound(name, tone):
    return {"type": "AudioClip", "id": "sound:minibot_shot_" + name.lower(),
            "fields": {"tone": {"waveform": 1, "frequency": tone[0], "endFrequency": tone[1], "duration": 0.07,
                                "volume": 0.22, "attack": 0.002, "release": 0.04, "seed": 31 + len(name)}}}


def main():
    records = sorted((a["fields"]["miniRobotData"] for a in json.loads(ASSETS.read_text())["assets"]),
                     key=lambda r: r["miniRobotIndex"])
    prefabs = []
    for r in records:
        name = r["miniRobotName"]
        if r["miniRobotType"] == 0:
            prefabs.append(shooter(name, SHOOTERS[name]))
        else:
            prefabs.append(collector(name, COLLECTORS[name]))
    prefabs += [shot(name, s) for name, s in SHOOTERS.items()]
    prefabs.append(group(records))
    pathlib.Path("content/prefabs/play/minirobots.json").write_text(json.dumps({"prefabs": prefabs}, indent=2) + "\n")
    assets = [leg_controller()] + [sound(name, s["tone"]) for name, s in SHOOTERS.items()]
    pathlib.Path("content/assets/play/minirobots.json").write_text(json.dumps({"assets": assets}, indent=2) + "\n")


if __name__ == "__main__":
    main()
