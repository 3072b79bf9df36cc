#!/usr/bin/env python3
"""Writes content/prefabs/world/earth_breakables.json: wooden boxes (one pickup each) and fences that break
when the robot walks into them or a shot hits them, and reward chests opened by an ad, with the shattered
models they leave; places the prefab in the main scene."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from earth_areas import box, image, vec, world_canvas  # noqa: E402

CONTENT = Path(__file__).resolve().parents[2] / "content"
OUT = CONTENT / "prefabs" / "world" / "earth_breakables.json"
SCENE = CONTENT / "scenes" / "main.json"
PREFAB = "earthBreakables"
WOOD = (0.62, 0.42, 0.22)
FENCE = (0.72, 0.58, 0.38)
PICKUPS = ["pickup_money", "pickup_screws"]

# (x, z) on the ground (y 5): boxes and fences along the paths of areas 1 and 2, chests off them.
BOXES = [(-4, 31), (4.5, 33), (-3.5, 37), (-7, 44), (8, 36), (6, 47), (-36, 30), (-44, 44), (-33, 47)]
FENCES = [((-2, 27), 0), ((2.5, 27), 0), ((-24, 36), 90), ((-24, 44), 90)]
# (id, x, z, ad type, rewards of a chest of various rewards)
CHESTS = [("chestArea1West", -12, 36, 1, []),
          ("chestArea1", 12, 50, 3, [(0, 120), (7, 10), (1, 30)]),
          ("chestArea2", -46, 32, 0, [])]


def pieces(pid, colour, size):
    """The shattered model: six pieces that fly apart, then sink away."""
    sx, sy, sz = size
    parts = []
    for i in range(6):
        px, py, pz = ((i % 2) - 0.5) * sx / 2, ((i // 2) % 3 - 1) * sy / 3, ((i % 3) - 1) * sz / 3
        part = box(f"Piece{i}", (px, py + sy / 2, pz), (sx / 2, sy / 3, sz / 2), colour, oid=f"{pid}Piece{i}")
        part["components"].append({"type": "Rigidbody", "fields": {"mass": 0.5}})
        parts.append(part)
    return {"id": pid, "root": {"name": pid, "components": [
        {"type": "ObjectDistraction", "fields": {"fractions": [f"{pid}Piece{i}" for i in range(6)]}}],
        "children": parts}}


def breakable(oid, pos, yaw, kind, colour, size, drop):
    look = box("Look", (0, size[1] / 2, 0), size, colour, collider=False)
    return {"id": oid, "name": kind, "position": vec(pos[0], 5, pos[1]), "rotation": vec(0, yaw, 0),
            "layer": "Ignore Raycast", "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(*size), "center": vec(0, size[1] / 2, 0)}},
                {"type": "NavMeshObstacle", "fields": {"shape": 1, "size": vec(*size), "center": vec(0, size[1] / 2, 0),
                                                        "carving": False}},
                {"type": "Box", "fields": {"destroyedPrefab": "boxPieces" if drop else "fencePieces",
                                           "ressourcesPrefab": PICKUPS, "force": 4, "lateralForce": 2,
                                           "dropResources": drop}}],
            "children": [look]}


def chest(oid, x, z, ad, rewards):
    ring = image("Ring", (160, 160), (0.98, 0.74, 0.16, 0.95), oid=oid + "Ring")
    ring["components"][1]["fields"].update({"sprite": "sprite:popup_ring", "type": 3, "fillMethod": 4,
                                            "fillOrigin": 2, "fillAmount": 0})
    return {"id": oid, "name": "Chest", "position": vec(x, 5, z), "layer": "Ignore Raycast", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(3, 2, 3), "center": vec(0, 1, 0)}},
        {"type": "Chest", "fields": {"type": ad, "destroyedPrefab": "chestPieces", "ressourcesPrefab": PICKUPS,
                                     "force": 5, "lateralForce": 3, "dropResources": True, "dropAmount": 6,
                                     "respawnDelay": 120, "ProgressFill": oid + "Ring",
                                     "ProgressImage": oid + "RingCanvas", "timeToActivate": 1.5,
                                     "chestRewards": [{"ressourceType": t, "amount": a} for t, a in rewards]}}],
        "children": [
            {"name": "Body", "children": [
                box("Base", (0, 0.45, 0), (1.4, 0.9, 1.0), (0.55, 0.33, 0.16), collider=False),
                box("Lid", (0, 1.05, 0), (1.5, 0.3, 1.1), (0.98, 0.74, 0.16), collider=False,
                    emission=(0.3, 0.2, 0.02)),
                box("Lock", (0, 0.75, 0.52), (0.25, 0.3, 0.06), (0.9, 0.9, 0.95), collider=False)]},
            world_canvas("RingCanvas", (0, 2.8, 0), (170, 170), children=[ring], oid=oid + "RingCanvas")]}


def main():
    root = {"name": "EarthBreakables", "children":
            [breakable(f"box{i}", p, 0, "Box", WOOD, (1.0, 1.0, 1.0), True) for i, p in enumerate(BOXES)] +
            [breakable(f"fence{i}", p, yaw, "Fence", FENCE, (2.4, 1.1, 0.2), False)
             for i, (p, yaw) in enumerate(FENCES)] +
            [chest(*c) for c in CHESTS]}
    doc = {"prefabs": [{"id": PREFAB, "root": root}, pieces("boxPieces", WOOD, (1, 1, 1)),
                       pieces("fencePieces", FENCE, (2.4, 1.1, 0.2)), pieces("chestPieces", (0.55, 0.33, 0.16), (1.4, 1.2, 1))]}
    OUT.write_text(json.dumps(doc, indent=2) + "\n")
    scene = json.loads(SCENE.read_text())
    if not any(o.get("prefab") == PREFAB for o in scene["objects"]):
        scene["objects"].append({"prefab": PREFAB, "id": "earthBreakableObjects"})
        SCENE.write_text(json.dumps(scene, indent=2) + "\n")
    print("wrote", OUT.relative_to(CONTENT.parent))


if __name__ == "__main__":
    main()
