#!/usr/bin/env python3
"""Writes content/prefabs/ui/control_panel.json: the prefab "controlPanelPanel", the control panel of the
world portals' terminals (one menu for all ten): a title with the repair count and its bar, the repair
steps as rows (picture, title, the one-gear price line, the reward, the claim button, a lock while the step is
out of reach and a check once claimed), and the repair button with the repaired picture. The panel follows the
screen's height and its rows scroll on a short landscape window. Run from the repository root."""
import uikit as ui
from uikit import component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "control_panel.json"
MENU = "controlPanelMenu"  # the hub's slot this prefab fills; the menu's manager sits on it

# Each step: the reward's resource (its name and ResourceType value), the step's picture, the reward per
# terminal 0 to 9: the Earth's ring 0 to 4, the Ocean's 5 to 9 (later terminals pay more, as their guardians
# are tougher).
STEPS = [
    ("xp", 12, "cp_step_wires", [800000, 1200000, 1600000, 2000000, 2400000,
                                 6000000, 7000000, 8000000, 9000000, 10000000]),
    ("crystal", 9, "cp_step_cells", [20, 25, 30, 35, 40, 60, 70, 80, 90, 100]),
    ("xp", 12, "cp_step_cooling", [1600000, 2400000, 3200000, 4000000, 4800000,
                                   12000000, 14000000, 16000000, 18000000, 20000000]),
    ("crystal", 9, "cp_step_core", [40, 50, 60, 70, 80, 120, 140, 160, 180, 200]),
    ("xp", 12, "cp_step_beam", [3200000, 4800000, 6400000, 8000000, 9600000,
                                24000000, 28000000, 32000000, 36000000, 40000000]),
]
# Sprites of the rows (id, shape, colour, glyph, glyph colour), next to the other generated ones.
SPRITES = [
    ("sprite:cp_step_wires", "square", (0.3, 0.55, 0.95), "\u2248", ui.WHITE),
    ("sprite:cp_step_cells", "square", (0.27, 0.74, 0.38), "\u25ae", ui.WHITE),
    ("sprite:cp_step_cooling", "square", (0.26, 0.72, 0.86), "\u2744", ui.WHITE),
    ("sprite:cp_step_core", "square", (0.95, 0.48, 0.2), "\u25ce", ui.WHITE),
    ("sprite:cp_step_beam", "square", (0.72, 0.3, 0.95), "\u2191", ui.WHITE),
    ("sprite:cp_check", "circle", (0.27, 0.74, 0.38), "\u2713", ui.WHITE),
    ("sprite:cp_lock", "circle", (0.45, 0.48, 0.54), "\u25a0", ui.WHITE),
]
SPRITE_ANCHOR = "sprite:res_gears"

WIDTH = 516
ROW_HEIGHT = 92
SPACING = 6
HEADER = 150
FOOTER = 96
MARGIN = 10
BUTTON = (140, 66)


def rid(q, part):
    return f"controlStep{q}{part}"


def step_row(q, reward, reward_type, picture, amounts):
    fields = {
        "controlPanelManager": MENU, "ressourcesType": reward_type, "ressourceGiven": amounts,
        "buttonClaim": rid(q, "Claim"), "icon": rid(q, "Icon"), "iconReward": rid(q, "RewardIcon"),
        "Title": rid(q, "Title"), "Desc": rid(q, "Desc"), "Reward": rid(q, "Reward"), "LockPanel": rid(q, "Lock"),
        "Check": rid(q, "Check"), "IconPanel": "sprite:" + picture,
    }
    text_width = WIDTH - 24 - 86 - BUTTON[0] - 18
    claim = ui.button("Claim", "Claim", key="CONTROL_PANEL_6", id=rid(q, "Claim"), rgb=ui.GREEN, text_rgb=ui.WHITE,
                      size=24, rect_=rect((1, 0.5), pos=(-8, 0), size=BUTTON, pivot=(1, 0.5)))
    reward_frame = node("RewardFrame", [rect((0, 0), pos=(86, 6), size=(text_width, 28), pivot=(0, 0)),
                                        image(ui.INK, 0.55)], [
        node("Icon", [rect((0, 0.5), pos=(4, 0), size=(24, 24), pivot=(0, 0.5)), image()], id=rid(q, "RewardIcon")),
        label("Amount", "0", 18, rect((0, 0), (1, 1), (16, 0), (-36, 0)), id=rid(q, "Reward"), align=ui.LEFT,
              wrap=False),
    ])
    lock = node("Lock", [stretch(), image(ui.BLACK, 0.55, raycast=True)], [
        node("Icon", [rect((1, 0.5), pos=(-50, 0), size=(52, 52)), image(sprite="sprite:cp_lock")]),
        label("Text", "Locked", 20, rect((1, 0.5), pos=(-130, 0), size=(100, 30)), key="CONTROL_PANEL_4",
              wrap=False),
    ], id=rid(q, "Lock"), active=False)
    check = node("Check", [rect((1, 0.5), pos=(-50, 0), size=(60, 60)), image(sprite="sprite:cp_check")],
                 id=rid(q, "Check"), active=False)
    row = ui.row(f"Step{q}", [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(66, 66), pivot=(0, 0.5)), image(sprite="sprite:" + picture)],
             id=rid(q, "Icon")),
        label("Title", "Repair", 21, rect((0, 1), pos=(86, -6), size=(text_width, 26), pivot=(0, 1)),
              id=rid(q, "Title"), align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        label("Desc", "", 16, rect((0, 1), pos=(86, -34), size=(text_width, 22), pivot=(0, 1)), id=rid(q, "Desc"),
              align=ui.LEFT, rgb=(0.78, 0.82, 0.9), wrap=False),
        reward_frame, claim, check, lock,
    ], height=ROW_HEIGHT, id=rid(q, ""))
    row["components"].append(component("ControlPanelPropertyPanel", **fields))
    return row


def header():
    bar = node("Bar", [rect((0.5, 1), pos=(0, -80), size=(300, 26), pivot=(0.5, 1)), image(ui.INK, 0.8)], [
        node("Fill", [stretch(2), image(ui.GREEN, type=3, fillMethod=0, fillAmount=0)], id="controlPanelFill"),
        label("Count", "0/5", 20, id="controlPanelCount", wrap=False),
    ])
    return [ui.title("CONTROL_PANEL_1", "TERMINAL"), bar,
            label("Hint", "Each step takes one gear and calls a guardian.", 16,
                  rect((0, 1), (1, 1), (0, -114), (-40, 26), (0.5, 1)), key="CONTROL_PANEL_2", rgb=(0.78, 0.82, 0.9))]


def rows():
    content = node("Rows", [
        rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
        component("VerticalLayoutGroup", spacing=SPACING, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False,
                  padding={"left": 12, "right": 12, "top": 0, "bottom": 12}),
        component("ContentSizeFitter", horizontalFit=0, verticalFit=2),
    ], [step_row(q, *s) for q, s in enumerate(STEPS)], id="controlPanelRows")
    viewport = node("Viewport", [rect((0, 0), (1, 1), (0, (FOOTER - HEADER) / 2), (0, -HEADER - FOOTER)),
                                 component("RectMask2D"), image(ui.PANEL, 0.01, raycast=True)], [content],
                    id="controlPanelViewport")
    viewport["components"].append(component("ScrollRect", content="controlPanelRows",
                                            viewport="controlPanelViewport", horizontal=False, vertical=True,
                                            movementType=2))
    return viewport


def footer():
    repair = ui.button("RepairButton", "Repair", key="CONTROL_PANEL_3", id="controlPanelRepair", rgb=ui.ACCENT,
                       size=28, rect_=rect((0.5, 0), pos=(0, 16), size=(260, ui.MIN_TOUCH + 8), pivot=(0.5, 0)))
    repaired = node("Repaired", [rect((0.5, 0), pos=(0, 16), size=(300, ui.MIN_TOUCH + 8), pivot=(0.5, 0)),
                                 image(ui.GREEN)], [label("Text", "Repaired!", 28, key="CONTROL_PANEL_9",
                                                          wrap=False)],
                    id="controlPanelRepaired", active=False)
    return [repair, repaired]


def menu():
    body = header() + [rows()] + footer() + [ui.close_button("uiHub", "ActivateControlPanelMenu", "false")]
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (WIDTH, -2 * MARGIN)), image(ui.PANEL, raycast=True)],
                 body, id="controlPanelBox")
    manager = component("ControlPanelManager", property=[rid(q, "") for q in range(len(STEPS))],
                        PanelCompleted="controlPanelCount", PanelCompletedFill="controlPanelFill",
                        RepairButton="controlPanelRepair", RepairImage="controlPanelRepaired")
    return node("ControlPanelMenu", [stretch(), manager, ui.bounce_in("controlPanelBox", 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), panel])


def write_sprites():
    import json
    path = ui.CONTENT / "ui" / "sprites.json"
    doc = json.loads(path.read_text())
    ours = {s[0] for s in SPRITES}
    sprites = [s for s in doc["sprites"] if s["id"] not in ours]
    at = next(i for i, s in enumerate(sprites) if s["id"] == SPRITE_ANCHOR) + 1
    sprites[at:at] = [{"id": i, "shape": shape, "color": ui.colour(rgb), "glyph": glyph, "glyphColor": ui.colour(g)}
                      for i, shape, rgb, glyph, g in SPRITES]
    doc["sprites"] = sprites
    path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")


def main():
    ui.write(OUT, ui.prefab_file([("controlPanelPanel", menu())]))
    write_sprites()


if __name__ == "__main__":
    main()
