#!/usr/bin/env python3
"""Writes the tutorial and the first-launch intro:
- content/prefabs/world/tutorial.json: the prefab "tutorial" (TutorialManager) with the guide arrow's
  targets in the start area, the gems of the first collect goal and the Skill item;
- content/prefabs/ui/tutorial_hud.json: the prefab "tutorialHud", the two collect goals, the idle hand
  and the hand on the upgrade button;
- content/prefabs/ui/intro.json: the prefab "intro" (IntroManager): the name step with its keyboard and
  the paint step with its colour swatches;
- the hands' sprites in content/ui/sprites.json and the texts right after "ENTER_NAME" in
  content/localization/LocalizationTable.json.
Run from the repository root after changing the tables."""
import json

import uikit as ui
from uikit import button, call, canvas, component, image, label, node, rect, stretch

WORLD_OUT = ui.CONTENT / "prefabs" / "world" / "tutorial.json"
HUD_OUT = ui.CONTENT / "prefabs" / "ui" / "tutorial_hud.json"
INTRO_OUT = ui.CONTENT / "prefabs" / "ui" / "intro.json"
PROGRESSION = ui.CONTENT / "assets" / "state" / "progression.json"

TUTORIAL = "tutorial"
HUD = "tutorialHud"
INTRO = "intro"
GROUND = 5.0

# The start area (centre at the origin, safe zone 0 in the middle): the first fight at the north-east
# pack, the gems north-west, the first sub-area's pay point south-west beside the screw pack.
MARKERS = {
    "tutoAreaFTUE": ("TutoAreaFTUE", (10.0, 10.0)),
    "tutoSafeZone0Entry": ("TutoSafeZone0Entry", (2.5, 2.5)),
    "tutoArea0": ("TutoArea0", (-9.0, 9.0)),
    "tutoUnlockArea": ("TutoUnlockArea", (-17.0, -9.05)),
}
# The Skill item lies on the way to the first fight: quests come in from the first minutes on.
SKILL_ITEM = ("skillItem", (6.5, 6.5))
GEMS = 15                 # the remote default of "gemsTuto": one token each
GEM_GRID = (5, 3)         # columns, rows
GEM_PITCH = 0.7
GEM_CENTRE = (-11.5, 11.5)

# Scene objects of other prefabs the tutorial points at.
FIELDS = {
    "arrow": "arrowManager",
    "safeZone": "safeZone0",
    "unlockArea": "subAreaPayPoint0",
    "Gate1": "areaGate2",            # the way into area 2, once its boss has fallen
    "WeaponsShop": "upgradePad",     # the workshop pad that opens the weapon shop
    "BossPortalZone2": "bossPortal2",
    # the weapon shop of the item shops, which the upgrade pad opens
    "weaponScroll": "shopW_carousel",
    "ShotGunButton": "shopW_slot1",
    "closeWeaponButton": "itemShopsClose",
    "HandUpgrade": "tutoHandUpgrade",
    "HandClose": "tutoHandClose",
    # the first sub-area's pay point first: the step that re-hides the others keeps it
    "elementsToHide": ["subAreaPayPoint0", "subAreaPayPoint1"],
}
# Objects that may not be in the scene yet: field -> id; a missing one is left out.
OPTIONAL = {"WeaponsShop", "BossPortalZone2"}

ANCHOR_KEY = "ENTER_NAME"
TEXTS = {
    "INTRO_TITLE": ("Welcome, pilot!", "Bienvenue, pilote !", "Willkommen, Pilot!", "¡Bienvenido, piloto!",
                    "ようこそ、パイロット！", "환영합니다, 파일럿!"),
    "INTRO_NAME": ("What should we call you?", "Comment doit-on t'appeler ?", "Wie sollen wir dich nennen?",
                   "¿Cómo te llamamos?", "あなたの名前は？", "이름을 알려 주세요"),
    "INTRO_CHANGE_NAME": ("Change name", "Changer le nom", "Name ändern", "Cambiar nombre", "名前を変更",
                          "이름 변경"),
    "INTRO_COLOR": ("Pick your robot's paint", "Choisis la peinture de ton robot", "Wähle die Farbe deines Roboters",
                    "Elige la pintura de tu robot", "ロボットの色を選ぼう", "로봇 색상을 고르세요"),
    "INTRO_NEXT": ("Next", "Suivant", "Weiter", "Siguiente", "次へ", "다음"),
    "INTRO_START": ("Let's go!", "C'est parti !", "Los geht's!", "¡Vamos!", "出発！", "출발!"),
    "TUTO_DRAG": ("Drag to move", "Glisse pour avancer", "Ziehen zum Laufen", "Arrastra para moverte",
                  "ドラッグで移動", "드래그해서 이동"),
    "TUTO_COLLECT": ("Collect", "Récupère", "Sammle", "Recoge", "集めよう", "모으기"),
    "TUTO_TAP": ("Tap!", "Touche !", "Tippen!", "¡Toca!", "タップ！", "탭!"),
}

# Sprites: (id, shape, colour, glyph, glyph colour); ours follow this entry of the sheet.
HAND_SPRITES = [
    ("sprite:tuto_hand", "circle", (0.98, 0.74, 0.16), "\u261d", ui.INK),
    ("sprite:tuto_hand_down", "circle", (0.98, 0.74, 0.16), "\u261f", ui.INK),
]
SPRITE_ANCHOR = "sprite:hud_upgrade"


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def scene_ids():
    """Every object id in the content's prefabs, to leave out references to what is not there yet."""
    ids = set()

    def walk(o):
        if isinstance(o, dict):
            if isinstance(o.get("id"), str):
                ids.add(o["id"])
            for v in o.values():
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
    for path in (ui.CONTENT / "prefabs").rglob("*.json"):
        if path not in (WORLD_OUT, HUD_OUT, INTRO_OUT):
            walk(json.loads(path.read_text()))
    return ids


# ---- the world side

def marker(oid, name, xz, active=None):
    n = {"id": oid, "name": name, "position": vec(xz[0], GROUND, xz[1])}
    if active is not None:
        n["active"] = active
    n["components"] = []
    return n


def gems():
    """The gem tokens, placed relative to the goal's marker."""
    cols, rows = GEM_GRID
    assert cols * rows == GEMS
    tokens = []
    for r in range(rows):
        for c in range(cols):
            x = GEM_CENTRE[0] + (c - (cols - 1) / 2) * GEM_PITCH
            z = GEM_CENTRE[1] + (r - (rows - 1) / 2) * GEM_PITCH
            spot = MARKERS["tutoArea0"][1]
            # Laid out, not dropped: they stay where they lie instead of scattering like a kill's drops.
            tokens.append({"prefab": "pickup_gems", "id": "tutoGem%d" % len(tokens),
                           "position": vec(round(x - spot[0], 2), 0.3, round(z - spot[1], 2)),
                           "components": [component("Collectables", UnitSphere=0, spawnJumpHeight=0.6,
                                                    spawnduration=0.4)]})
    return {"id": "tutoGems", "name": "TutoGems", "components": [], "children": tokens}


def tutorial(existing):
    fields = {"AreaFTUETransform": "tutoAreaFTUE", "SafeZone0EntryTransform": "tutoSafeZone0Entry",
              "Area0Transform": "tutoArea0", "UnlockAreaTransform": "tutoUnlockArea",
              "tutoCollectable": "tutoGoal1", "tutoCollectable2": "tutoGoal2",
              "TutoUpgradeButton": "tutoUpgradeHand", "TutoUpgradeButtonMenu": "tutoUpgradeMenuHand"}
    for field, oid in FIELDS.items():
        if field in OPTIONAL and oid not in existing:
            continue
        fields[field] = oid
    children = [marker(oid, name, xz, active=False if oid == "tutoUnlockArea" else None)
                for oid, (name, xz) in MARKERS.items()]
    # The gems lie at the goal's spot, under its marker: once their goal is met they stay away.
    goal_spot = next(c for c in children if c["id"] == "tutoArea0")
    goal_spot["children"] = [gems()]
    oid, (x, z) = SKILL_ITEM
    children.append({"prefab": "pickupItem_Skill", "id": oid, "position": vec(x, GROUND, z)})
    return {"name": "Tutorial", "components": [component("TutorialManager", **fields)], "children": children}


# ---- the HUD side

def goal(i):
    oid = "tutoGoal%d" % i
    fields = {"collectableImage": oid + "Icon", "amountText": oid + "Text", "gem": "sprite:res_gems",
              "money": "sprite:res_money", "screw": "sprite:res_screws"}
    return node("Goal%d" % i, [rect(size=(220, 64)), image(ui.INK, 0.7), component("TutoCollectable", **fields),
                               component("LayoutElement", preferredHeight=64, minHeight=64)], [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(48, 48), pivot=(0, 0.5)), image(sprite="sprite:res_gems")],
             id=oid + "Icon"),
        label("Caption", "Collect", 16, rect((0, 1), (1, 1), (34, -4), (-80, 22), (0.5, 1)), key="TUTO_COLLECT",
              rgb=ui.ACCENT, wrap=False),
        label("Amount", "0/0", 26, rect((0, 0), (1, 1), (34, -8), (-80, -20)), id=oid + "Text", wrap=False),
    ], id=oid, active=False)


def hand(name, oid, sprite, caption, key, rect_, active=True, threshold=None):
    """A pointing hand: its first child bobs in view; with `threshold` it hides while the screen is pressed."""
    visual = node("Hand", [stretch(), image(sprite=sprite), component("BounceIn", scale=1.15, duration1=0.3,
                                                                      duration2=0.2)], [
        label("Label", caption, 20, rect((0.5, 0), pos=(0, -26), size=(220, 28), pivot=(0.5, 1)), key=key,
              rgb=ui.WHITE, wrap=False),
    ])
    comps = [rect_]
    if threshold is not None:
        comps.append(component("TutoHand", inactiveTimeThreshold=threshold))
    return node(name, comps, [visual], id=oid, active=active)


def tutorial_hud():
    goals = node("Goals", [rect((0.5, 1), pos=(0, -206), size=(220, 134), pivot=(0.5, 1)),
                           component("VerticalLayoutGroup", spacing=6, childControlWidth=True,
                                     childControlHeight=False, childForceExpandWidth=True,
                                     childForceExpandHeight=False)], [goal(1), goal(2)])
    # Over the joystick's usual place; the story shows and hides it.
    idle = hand("TutoHand", "tutoHand", "sprite:tuto_hand", "Drag to move", "TUTO_DRAG",
                rect((0.5, 0), pos=(0, 250), size=(84, 84)), active=False, threshold=5)
    # Left of the HUD's upgrade button (112 px at 22 px from the right, 346 px from the top).
    upgrade = hand("TutoUpgradeHand", "tutoUpgradeHand", "sprite:tuto_hand_down", "Tap!", "TUTO_TAP",
                   rect((1, 1), pos=(-156, -322), size=(72, 72), pivot=(1, 1)), active=False)
    area = node("SafeArea", [stretch(), component("SafeArea")], [goals, idle, upgrade])
    return canvas("TutorialCanvas", 13, [area], id="tutorialCanvas")


# ---- the intro

def colours():
    doc = json.loads(PROGRESSION.read_text())
    data = next(a for a in doc["assets"] if a["id"] == "gameData")
    return [c["color"] for c in data["fields"]["colors"]]


def swatches(palette):
    size, gap = 84, 14
    per_row = 4
    kids = []
    for i, c in enumerate(palette):
        # The picked swatch wears a tick in its corner.
        mark = node("Selected", [rect((1, 1), pos=(6, 6), size=(34, 34), pivot=(1, 1)), image(ui.ACCENT)],
                    [label("Tick", "\u2713", 24, rgb=ui.INK, wrap=False)], id="introColorMark%d" % i, active=False)
        kids.append(node("Color%d" % i, [rect(size=(size, size)), image((c["r"], c["g"], c["b"]), raycast=True),
                                         component("Button")], [mark], id="introColor%d" % i))
    rows = (len(palette) + per_row - 1) // per_row
    width = per_row * size + (per_row - 1) * gap
    height = rows * size + (rows - 1) * gap
    return node("Swatches", [rect((0.5, 1), pos=(0, -150), size=(width, height), pivot=(0.5, 1)),
                             component("GridLayoutGroup", cellSize=ui.vec2(size, size), spacing=ui.vec2(gap, gap),
                                       constraint=1, constraintCount=per_row)], kids)


def name_step():
    keys = [button("Key" + c, c, on_click=[call("introKeyboard", "AddLetter", c)], rgb=ui.ROW, text_rgb=ui.WHITE,
                   size=26, rect_=rect(size=(52, 52))) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
    grid = node("Keys", [rect((0.5, 1), pos=(0, 0), size=(7 * 52 + 6 * 6, 4 * 52 + 3 * 6), pivot=(0.5, 1)),
                         component("GridLayoutGroup", cellSize=ui.vec2(52, 52), spacing=ui.vec2(6, 6),
                                   constraint=1, constraintCount=7)], keys)
    keyboard = node("Keyboard", [rect((0.5, 1), pos=(0, -240), size=(420, 290), pivot=(0.5, 1)),
                                 component("KeyBoardManager", textBox="introNameText", maxLetter=10)], [
        grid,
        button("DeleteButton", "Delete", key="DELETE", on_click=[call("introKeyboard", "DeleteLetter")], rgb=ui.RED,
               text_rgb=ui.WHITE, size=22, rect_=rect((0, 0), pos=(20, 0), size=(150, 52), pivot=(0, 0))),
        button("OkButton", "OK", key="OK", on_click=[call("introKeyboard", "SubmitWord"),
                                                   call(INTRO, "ActivateKeyBoard", "false")],
               rgb=ui.GREEN, text_rgb=ui.WHITE, size=22, rect_=rect((1, 0), pos=(-20, 0), size=(150, 52),
                                                                     pivot=(1, 0))),
    ], id="introKeyboard", active=False)
    name_box = node("NameBox", [rect((0.5, 1), pos=(0, -150), size=(360, 64), pivot=(0.5, 1)), image(ui.INK)],
                    [label("Name", "Loby", 32, id="introNameText", wrap=False)])
    change = button("ChangeNameButton", "Change name", key="INTRO_CHANGE_NAME",
                    on_click=[call(INTRO, "ActivateKeyBoard", "true")], rgb=ui.ROW, text_rgb=ui.WHITE, size=22,
                    rect_=rect((0.5, 1), pos=(0, -226), size=(240, ui.MIN_TOUCH), pivot=(0.5, 1)))
    nxt = button("IntroNameNext", "Next", key="INTRO_NEXT", on_click=[call(INTRO, "ActivateKeyBoard", "false"),
                                                                    call(INTRO, "CheckStep")],
                 rgb=ui.GREEN, text_rgb=ui.WHITE, rect_=rect((0.5, 0), pos=(0, 24), size=(260, 72), pivot=(0.5, 0)))
    prompt = label("Prompt", "What should we call you?", 26, rect((0, 1), (1, 1), (0, -84), (-48, 56), (0.5, 1)),
                   key="INTRO_NAME")
    return node("NameStep", [stretch()], [prompt, name_box, change, keyboard, nxt], id="introNameStep")


def color_step(palette):
    fields = {"gameData": "gameData", "robotMaterial": "robotPaint",
              "colorButtons": ["introColor%d" % i for i in range(len(palette))],
              "selectSprites": ["introColorMark%d" % i for i in range(len(palette))]}
    prompt = label("Prompt", "Pick your robot's paint", 26, rect((0, 1), (1, 1), (0, -84), (-48, 56), (0.5, 1)),
                   key="INTRO_COLOR")
    start = button("IntroStart", "Let's go!", key="INTRO_START", on_click=[call(INTRO, "CheckStep")],
                   rgb=ui.GREEN, text_rgb=ui.WHITE, rect_=rect((0.5, 0), pos=(0, 24), size=(260, 72), pivot=(0.5, 0)))
    return node("ColorStep", [stretch(), component("ColorEditorIntro", **fields)], [prompt, swatches(palette), start],
                id="introColorStep", active=False)


def intro():
    palette = colours()
    box = ui.panel("IntroBox", "INTRO_TITLE", "Welcome, pilot!", [name_step(), color_step(palette)],
                   size=(480, 640), id="introBox", active=False)
    box["components"].append(component("BounceIn", scale=1.05, duration1=0.25, duration2=0.15))
    # A light shade over the world: presses on it never reach the joystick, the painted robot stays in view.
    shade = node("IntroShade", [stretch(), image(ui.BLACK, 0.25, raycast=True)], id="introShade", active=False)
    # The canvas stays on for the intro's manager; what it shows starts hidden.
    root = canvas("IntroCanvas", 56, [shade, box], id="introCanvas")
    root["components"].append(component("IntroManager", IntroBox="introBox", KeyBoard="introKeyboard",
                                        NameStep="introNameStep", ColorStep="introColorStep",
                                        NarrativeBox="narrativeBox", camera="introShade"))
    return root


# ---- shared files

def write_sprites():
    ui.write_sprites(HAND_SPRITES, anchor=SPRITE_ANCHOR)


def main():
    existing = scene_ids()
    ui.write(WORLD_OUT, ui.prefab_file([(TUTORIAL, tutorial(existing))]))
    ui.write(HUD_OUT, ui.prefab_file([(HUD, tutorial_hud())]))
    ui.write(INTRO_OUT, ui.prefab_file([(INTRO, intro())]))
    write_sprites()
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
