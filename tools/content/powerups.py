#!/usr/bin/env python3
"""Writes content/prefabs/play/powerups.json (the ad power-up pickup an enemy leaves: a glowing orb with its
countdown ring and seconds over it) and wires the ads manager on the game's managers."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from earth_areas import box, image, text, vec, world_canvas  # noqa: E402

CONTENT = Path(__file__).resolve().parents[2] / "content"
OUT = CONTENT / "prefabs" / "play" / "powerups.json"
MANAGERS = CONTENT / "prefabs" / "game" / "managers.json"
PICKUP = "powerUpPickup"
BURST = "powerUpBurst"


def ring():
    r = image("Ring", (180, 180), (1, 0.85, 0.2, 0.95))
    r["components"][1]["fields"].update({"sprite": "sprite:popup_ring", "type": 3, "fillMethod": 4, "fillOrigin": 2,
                                         "fillAmount": 1, "fillClockwise": False})
    return r


def pickup():
    orb = box("Orb", (0, 1.0, 0), (0.9, 0.9, 0.9), (1.0, 0.78, 0.2), collider=False, emission=(0.9, 0.6, 0.1))
    orb["components"][0]["fields"]["mesh"] = "sphere"
    label = world_canvas("Countdown", (0, 2.4, 0), (200, 220), children=[
        dict(ring(), id="powerUpRing"),
        dict(text("Seconds", (180, 60), "7.0s", 40, pos=(0, 0)), id="powerUpSeconds")])
    return {"id": PICKUP, "root": {
        "name": "PowerUpPickup", "layer": "Ignore Raycast",
        "components": [
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.4, "center": vec(0, 1, 0)}},
            {"type": "PowerUpObject", "fields": {"timeDuration": 7, "fillAmount": "powerUpRing",
                                                 "timeLeft": "powerUpSeconds", "burstEffect": BURST}}],
        "children": [orb, label]}}


def burst():
    bits = [box(f"Bit{i}", (0.6 * ((i % 3) - 1), 1 + 0.3 * (i // 3), 0.6 * (((i + 1) % 3) - 1)), (0.25, 0.25, 0.25),
                (1.0, 0.85, 0.3), collider=False, emission=(0.8, 0.5, 0.1)) for i in range(6)]
    return {"id": BURST, "root": {"name": "PowerUpBurst", "components": [
        {"type": "Destroy", "fields": {"delay": 0.6}}], "children": bits}}


def wire_managers():
    doc = json.loads(MANAGERS.read_text())
    root = next(p for p in doc["prefabs"] if p["id"] == "gameManagers")["root"]
    comps = [c for c in root["components"] if c["type"] != "AdsManager"]
    comps.append({"type": "AdsManager", "fields": {"timerGift": 30, "powerUpPrefab": PICKUP,
                                                   "PowerUpTimer": "powerUpTimer", "powerUpTimerText": "powerUpTimerText",
                                                   "powerUpFirstTimeToReload": 20, "powerUpTimeToReload": 160}})
    root["components"] = comps
    MANAGERS.write_text(json.dumps(doc, indent=2) + "\n")


def main():
    OUT.write_text(json.dumps({"prefabs": [pickup(), burst()]}, indent=2) + "\n")
    wire_managers()
    print("wrote", OUT.relative_to(CONTENT.parent))


if __name__ == "__main__":
    main()
