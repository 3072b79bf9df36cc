#!/usr/bin/env python3
"""Writes content/prefabs/world/night_vision.json (the night-vision pad in area 1 with its ready and reloading
looks, the boost's timer and its green screen look), its material and sound in
content/assets/world/night_vision.json, wires the booster on the game's managers and places the prefab in the
main scene."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import uikit as ui  # noqa: E402
from earth_areas import box, text, vec, world_canvas  # noqa: E402
from uikit import ACCENT, INK, canvas, colour, component, image, label, node, rect, stretch  # noqa: E402

CONTENT = ui.CONTENT
OUT = CONTENT / "prefabs" / "world" / "night_vision.json"
ASSETS = CONTENT / "assets" / "world" / "night_vision.json"
MANAGERS = CONTENT / "prefabs" / "game" / "managers.json"
SCENE = CONTENT / "scenes" / "main.json"
PREFAB = "nightVision"
PAD_AT = (-12, 5, 30)  # area 1, west of the path from the start
GREEN = (0.25, 1.0, 0.45)
ANCHOR_KEY = "POP_UP_ADS_9"
SIGN_KEY = "NIGHT_VISION_PAD"
TEXTS = {SIGN_KEY: ("NIGHT VISION", "VISION NOCTURNE", "NACHTSICHT", "VISIÓN NOCTURNA", "暗視", "야간 투시")}


def sign():
    t = text("Label", (320, 80), TEXTS[SIGN_KEY][0], 40)
    t["components"].append(component("TranslationObject", key=SIGN_KEY))
    return t


def pad():
    ready = {"id": "nightPadReady", "name": "Ready", "children": [
        box("Plate", (0, 0.03, 0), (2.8, 0.05, 2.8), GREEN, collider=False, emission=(0.1, 0.6, 0.2)),
        box("Lamp", (0, 1.2, 0), (0.5, 2.4, 0.5), (0.2, 0.9, 0.4), collider=False, emission=(0.2, 1.0, 0.4)),
        world_canvas("Sign", (0, 3.2, 0), (320, 80), children=[sign()])]}
    reloading = {"id": "nightPadReloading", "name": "Reloading", "active": False, "children": [
        box("Plate", (0, 0.03, 0), (2.8, 0.05, 2.8), (0.35, 0.38, 0.42), collider=False),
        box("Lamp", (0, 1.2, 0), (0.5, 2.4, 0.5), (0.3, 0.32, 0.35), collider=False),
        world_canvas("Sign", (0, 3.2, 0), (240, 80), children=[
            dict(text("Time", (240, 80), "03:30", 44), id="nightPadTime")])]}
    return {"id": "nightPad", "name": "NightVisionPad", "position": vec(*PAD_AT), "layer": "Ignore Raycast",
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": vec(2.8, 3, 2.8), "center": vec(0, 1.5, 0)}},
                {"type": "NightTrigger", "fields": {"Active": "nightPadReady", "Unactive": "nightPadReloading",
                                                    "timeLeft": "nightPadTime"}}],
            "children": [ready, reloading]}


def interface():
    timer = node("NightVisionUI", [rect((0.5, 1), pos=(0, -150), size=(220, 56), pivot=(0.5, 1)), image(INK, 0.85)], [
        node("Eye", [rect((0, 0.5), pos=(30, 0), size=(40, 40)), image(GREEN, sprite="sprite:popup_booster")]),
        label("Seconds", "20.00", 30, rect_=rect((0, 0.5), pos=(130, 0), size=(130, 50)), id="nightTimerText",
              rgb=GREEN, wrap=False)], id="nightVisionUI", active=False)
    # A faint green wash over the world while the boost runs, under every menu.
    wash = node("NightVisionWash", [stretch(), image(GREEN, 0.12)], id="nightVisionWash", active=False)
    return [canvas("NightVisionCanvas", 5, [wash, timer], id="nightVisionCanvas")]


def assets():
    return {"assets": [
        {"type": "Material", "id": "mat:ratNight", "fields": {"color": colour((0.3, 1.0, 0.45)),
                                                               "emissionColor": colour((0.2, 0.9, 0.35))}},
        {"type": "AudioClip", "id": "sound:night", "fields": {"tone": {
            "waveform": 0, "frequency": 220, "endFrequency": 660, "duration": 0.5, "volume": 0.35,
            "attack": 0.01, "release": 0.3, "seed": 41}}}]}


def wire_managers():
    doc = json.loads(MANAGERS.read_text())
    root = next(p for p in doc["prefabs"] if p["id"] == "gameManagers")["root"]
    comps = [c for c in root["components"] if c["type"] != "NightModeManager"]
    comps.append({"type": "NightModeManager", "fields": {
        "nightModeTimer": 20, "CameraNightVision": "nightVisionWash", "ratNightMat": "mat:ratNight",
        "nighVisonUI": "nightVisionUI", "timerText": "nightTimerText", "fireRateMult": 2,
        "nightModeTimeToReload": 210, "audioS": "managers", "nightClip": "sound:night"}})
    root["components"] = comps
    MANAGERS.write_text(json.dumps(doc, indent=2) + "\n")


def place_in_scene():
    scene = json.loads(SCENE.read_text())
    if not any(o.get("prefab") == PREFAB for o in scene["objects"]):
        scene["objects"].append({"prefab": PREFAB, "id": "nightVisionObjects"})
        SCENE.write_text(json.dumps(scene, indent=2) + "\n")


def main():
    root = {"name": "NightVision", "children": [pad()] + interface()}
    ui.write(OUT, ui.prefab_file([(PREFAB, root)]))
    ui.write(ASSETS, assets())
    wire_managers()
    place_in_scene()
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
