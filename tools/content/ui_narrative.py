#!/usr/bin/env python3
"""Writes content/prefabs/ui/narrative.json (the dialogue box that fills the hub's "narrativeBox" slot:
portrait, text, Next button; and the first-death gift box that shares its canvas),
content/prefabs/world/narrative_director.json (the narrative director, prefab "narrative", with its
camera targets in the world and the HUD list) and content/assets/ui/narrative.json (the box's sound).
Run from the repository root after changing the tables."""
import ui_hub
import uikit as ui
from uikit import button, component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "narrative.json"
DIRECTOR_OUT = ui.CONTENT / "prefabs" / "world" / "narrative_director.json"
ASSETS = ui.CONTENT / "assets" / "ui" / "narrative.json"

DIRECTOR = "narrative"
BOX = "narrativeDialogBox"      # instanced by the hub as "narrativeBox"
GIFT = "narrativeGiftBox"       # instanced by the hub beside it, same id
CLIP = "narrativeBoxClip"
GIFT_GEMS = 100                 # what NarrativeManager.CloseGift adds

# Camera targets of the story steps: field -> object id in the main scene (None: not in the world yet,
# the camera stays on the robot).
TARGETS = {
    "SafeZone0": "safeZone0",
    "SafeZoneLock2": None,
    "Area0View": "area0",
    "Area1View": "area1",
    "Gate1": "area1",
    "WeaponShop": None,
    "Area1Unlock": "subAreaPayPoint0",
    "Portal": "earthWorldPortal",
    "Mission": "missionGiver0",
    "BossPos": "bossSpawn1",  # story step 14 shows the first boss as the robot arrives in its zone
}
AREAS = 10  # one gate and one boss portal view per area index: the area itself where it has no portal
BOSS_PORTALS = {i: "bossPortal%d" % i for i in range(1, 7)}  # the areas with a boss (tools/content/worlds.py)

# What a pause with its hide flag takes off the screen: the HUD the hub hides for its views.
HUD = ui_hub.HUD


def bounce(scale, first, second):
    """A BounceIn on the object that carries it."""
    return component("BounceIn", scale=scale, duration1=first, duration2=second)


def director():
    fields = {
        "NarrativeBox": "narrativeBox",
        "NarrativeGiftBox": GIFT,
        "NextButton": "narrativeNext",
        "cam": "mainCamera",
        "Player": "player",
        "textBox": "narrativeText",
        "audioS": DIRECTOR,
        "menuClip": CLIP,
        "Gates": ["area%d" % i for i in range(AREAS)],
        "BossPortals": [BOSS_PORTALS.get(i, "area%d" % i) for i in range(AREAS)],
        "ToHide": list(HUD),
        "TutoHand": "tutoHand",
    }
    fields.update({k: v for k, v in TARGETS.items() if v})
    return node("Narrative", [component("NarrativeManager", **fields), component("AudioSource")])


def dialog_box():
    portrait = node("Portrait", [rect((0, 1), pos=(16, -16), size=(88, 88), pivot=(0, 1)), image(ui.ROW)], [
        node("Face", [stretch(8), image(sprite="sprite:robot_walker")]),
    ])
    body = label("Text", "", 24, rect_=rect((0, 0), (1, 1), (48, 34), (-128, -100)), id="narrativeText",
                 align=ui.TOP_LEFT)
    nxt = button("NextButton", "Next", key="DIALOGBOX_NEXT", id="narrativeNext",
                 rect_=rect((1, 0), pos=(-16, 16), size=(180, ui.MIN_TOUCH), pivot=(1, 0)))
    # Low on the screen, so the camera's target stays in view above it, in landscape too.
    panel = node("Panel", [rect((0.5, 0), pos=(0, 24), size=(508, 220), pivot=(0.5, 0)), image(ui.PANEL, raycast=True),
                           bounce(1.05, 0.2, 0.15)], [portrait, body, nxt])
    return node("NarrativeBox", [stretch()], [panel])


def gift_box():
    reward = node("Reward", [rect((0.5, 0.5), pos=(0, 40), size=(240, 120))], [
        node("Icon", [rect((0, 0.5), size=(104, 104), pivot=(0, 0.5)), image(sprite="sprite:res_gems")]),
        label("Amount", str(GIFT_GEMS), 48, rect_=rect((1, 0.5), size=(130, 104), pivot=(1, 0.5)), rgb=ui.ACCENT),
    ])
    text = label("Text", "", 24, rect_=rect((0, 0), (1, 0), (0, 112), (-48, 96), (0.5, 0)), key="DIALOGBOX_GIFT_TEXT")
    # The director binds its CloseGift to this, the gift box's one button.
    claim = button("ClaimButton", "Claim", key="DIALOGBOX_GIFT_CLAIM",
                   rgb=ui.GREEN, text_rgb=ui.WHITE, rect_=rect((0.5, 0), pos=(0, 28), size=(240, 72), pivot=(0.5, 0)))
    panel = ui.panel("Panel", "DIALOGBOX_GIFT_TITLE", "A gift for you!", [reward, text, claim], size=(460, 480))
    panel["components"].append(bounce(1.1, 0.5, 0.3))
    return node("NarrativeGiftBox", [stretch()], [ui.dimmer(), panel])


def assets():
    tone = {"waveform": 2, "frequency": 660, "endFrequency": 990, "duration": 0.12, "volume": 0.35,
            "attack": 0.004, "release": 0.06, "seed": 1}
    return {"assets": [{"type": "AudioClip", "id": CLIP, "fields": {"tone": tone}}]}


def main():
    ui.write(OUT, ui.prefab_file([(BOX, dialog_box()), (GIFT, gift_box())]))
    ui.write(DIRECTOR_OUT, ui.prefab_file([(DIRECTOR, director())]))
    ui.write(ASSETS, assets())


if __name__ == "__main__":
    main()
