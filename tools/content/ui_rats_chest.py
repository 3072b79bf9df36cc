#!/usr/bin/env python3
"""Writes the rats chest: content/prefabs/ui/rats_chest.json (the prefab "ratsChestPanel" that fills the
hub's RatsChest slot: its list of species rows with their stage tracks, the pass offer and claim-all; and
"ratsChestHudPanel", the HUD's button with its alert dot, in a slot of its own) and
content/assets/world/rats_chest.json (every chest species' stage table, "ratReward_" + species, which the
enemy registry's catalogue names). Its texts are written by ui_arena.py. Run from anywhere, then run
ui_hub.py."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import enemies as bestiary  # noqa: E402
import uikit as ui  # noqa: E402
from uikit import ACCENT, GREEN, GREY, INK, PANEL, RED, ROW, WHITE, button, component, image, label, node, rect, stretch  # noqa: E402

OUT = ui.CONTENT / "prefabs" / "ui" / "rats_chest.json"
STAGES_OUT = ui.CONTENT / "assets" / "world" / "rats_chest.json"
STAGES = 5
ROW_HEIGHT = 176
STAGE_W = 78
PURPLE = (0.62, 0.34, 0.85)

TEXTS = {
    "RATS_CHEST__1": ("RATS CHEST", "COFFRE À RATS", "RATTENTRUHE", "COFRE DE RATAS", "ネズミの宝箱", "쥐 상자"),
    "RATS_CHEST__2": ("CLAIM ALL", "TOUT RÉCUPÉRER", "ALLES EINSAMMELN", "RECLAMAR TODO", "すべて受け取る", "모두 받기"),
    "RATS_CHEST__3": ("Rats pass: twice the rewards on every stage", "Passe rats : le double de récompenses à chaque palier",
                      "Rattenpass: doppelte Belohnung auf jeder Stufe", "Pase de ratas: el doble de recompensas en cada nivel",
                      "ラットパス：全段階で報酬2倍", "쥐 패스: 모든 단계에서 보상 2배"),
    "RATS_CHEST__4": ("FREE", "GRATUIT", "GRATIS", "GRATIS", "無料", "무료"),
    "RATS_CHEST__5": ("PASS", "PASSE", "PASS", "PASE", "パス", "패스"),
    "RATS_CHEST__6": ("Kill creatures to reach their stages", "Tuez des créatures pour atteindre leurs paliers",
                      "Besiege Kreaturen, um ihre Stufen zu erreichen", "Mata criaturas para alcanzar sus niveles",
                      "生き物を倒して段階に到達しよう", "생물을 처치해 단계에 도달하세요"),
}

# Kills to reach each stage, by strength step; the first stage is the first kill (the discovery).
KILLS = {"Normal": [1, 10, 30, 60, 120], "Improve": [1, 8, 24, 50, 100], "Rare": [1, 5, 15, 30, 60],
         "SuperRare": [1, 3, 8, 16, 32]}
STEP_MULT = {"Normal": 1, "Improve": 1.5, "Rare": 2.5, "SuperRare": 4}


def in_chest(name):
    # As the registry's catalogue: the families' four strength steps, not flyers, bosses or the shark.
    return name.endswith(("_Normal", "_Improve", "_Rare", "_SuperRare")) and not name.startswith(("Flying", "Shark"))


def stages(name):
    step = name.rsplit("_", 1)[1]
    family, _, _ = bestiary.family_of(name)
    tier = bestiary.FAMILIES[family]["tier"]
    m = STEP_MULT[step] * (1 + tier / 2)
    out = []
    for i, kills in enumerate(KILLS[step]):
        # Normal lane: money, then gems on the last stages; the pass lane doubles it in gems and tickets.
        if i < 3:
            normal = {"ressourceType": 0, "amount": round(50 * m * (i + 1))}
            passed = {"ressourceType": 7, "amount": round(3 * m * (i + 1))}
        else:
            normal = {"ressourceType": 7, "amount": round(2 * m * i)}
            passed = {"ressourceType": 13 if i == 4 else 7, "amount": 1 + tier // 3 if i == 4 else round(5 * m * i)}
        out.append({"killRequired": kills, "normalReward": normal, "passReward": passed})
    return out


def stage_assets():
    return {"assets": [{"type": "RatRewardData", "id": f"ratReward_{n}", "fields": {"stages": stages(n)}}
                       for n in bestiary.SPECIES if in_chest(n)]}


def lane(prefix, y, rgb):
    return button(prefix.split("_")[-1], "", id=prefix + "Button", rgb=rgb,
                  rect_=rect((0.5, 1), pos=(0, y), size=(STAGE_W - 6, 44), pivot=(0.5, 1)), children=[
        node("Icon", [rect((0, 0.5), pos=(2, 0), size=(26, 26), pivot=(0, 0.5)), image(sprite="sprite:res_money")],
             id=prefix + "Icon"),
        label("Amount", "0", 15, rect((0, 0), (1, 1), (13, 0), (-28, 0)), id=prefix + "Amount", rgb=INK, wrap=False),
        node("Lock", [stretch(), image(INK, 0.55)], id=prefix + "Lock"),
    ])


def stage(i):
    p = f"ratsChestRowT_stage{i}"
    circle = node("Circle", [rect((0.5, 1), pos=(0, -4), size=(40, 40), pivot=(0.5, 1)),
                             image(sprite="sprite:rats_bubble_open")], id=p + "Circle")
    count = label("Count", "0/1", 14, rect((0.5, 1), pos=(0, -46), size=(STAGE_W, 18), pivot=(0.5, 1)),
                  id=p + "Count", wrap=False)
    lock = node("Lock", [rect((0.5, 1), pos=(0, -10), size=(28, 28), pivot=(0.5, 1)),
                         image(sprite="sprite:rats_lock")], id=p + "Lock", active=False)
    done = node("Done", [rect((0.5, 1), pos=(0, -10), size=(28, 28), pivot=(0.5, 1)),
                         image(sprite="sprite:arena_done")], id=p + "Done", active=False)
    normal = lane(p + "_normal", -66, WHITE)
    passed = lane(p + "_pass", -114, PURPLE)
    fields = {"RoundCircle": p + "Circle", "amountToKillText": p + "Count", "Lock": p + "Lock", "Done": p + "Done",
              "ratsChestProperty": "ratsChestRowT"}
    for name, pre in (("normalReward", p + "_normal"), ("passReward", p + "_pass")):
        fields[name] = {"collectButton": pre + "Button", "ressourceIcon": pre + "Icon", "amountText": pre + "Amount",
                        "Lock": pre + "Lock"}
    return node(f"Stage{i}", [rect(size=(STAGE_W, ROW_HEIGHT - 16)),
                              component("RatsChestSubPropertyPanel", **fields)],
                [circle, count, lock, done, normal, passed], id=p)


def row_template():
    track = node("Stages", [rect((0, 0), (1, 1), (50, 0), (-100, -8)),
                            component("HorizontalLayoutGroup", spacing=2, childControlWidth=False,
                                      childControlHeight=False, childForceExpandWidth=False,
                                      childForceExpandHeight=False)], [stage(i) for i in range(STAGES)])
    picture = node("Picture", [rect((0, 0.5), pos=(8, 10), size=(80, 80), pivot=(0, 0.5))], [
        node("Rat", [stretch(), image(sprite="sprite:rat_Base_Normal", preserveAspect=True)], id="ratsChestRowTImage"),
        node("Unknown", [stretch(), image(INK, 0.9)], [label("Mark", "?", 48, rgb=GREY, wrap=False)],
             id="ratsChestRowTUnknown", active=False),
    ])
    number = label("Number", "1", 22, rect((0, 0), pos=(8, 8), size=(80, 28), pivot=(0, 0)), id="ratsChestRowTNumber",
                   rgb=ACCENT, wrap=False)
    r = ui.row("RatRow", [picture, number, track], height=ROW_HEIGHT, id="ratsChestRowT")
    r["active"] = False
    r["components"].append(component(
        "RatsChestPropertyPanel", ratsChestSubPropertyPanel=[f"ratsChestRowT_stage{i}" for i in range(STAGES)],
        finishedBubble="sprite:rats_bubble_done", notFinishedBubble="sprite:rats_bubble_open",
        ratImage="ratsChestRowTImage", notDiscover="ratsChestRowTUnknown", ratNumber="ratsChestRowTNumber"))
    return r


def panel():
    viewport = ui.scroll_list("ratsChest", 150, 96, 8)
    lanes = node("Lanes", [rect((0, 1), (1, 1), (0, -118), (-20, 28), (0.5, 1))], [
        label("Free", TEXTS["RATS_CHEST__4"][0], 16, rect((0, 0.5), pos=(14, 0), size=(90, 26), pivot=(0, 0.5)),
              key="RATS_CHEST__4", align=ui.LEFT, wrap=False),
        label("Pass", TEXTS["RATS_CHEST__5"][0], 16, rect((0, 0.5), pos=(110, 0), size=(90, 26), pivot=(0, 0.5)),
              key="RATS_CHEST__5", align=ui.LEFT, rgb=PURPLE, wrap=False),
        label("Hint", TEXTS["RATS_CHEST__6"][0], 15, rect((0, 0), (1, 1), (100, 0), (-210, 0)), key="RATS_CHEST__6",
              align=ui.RIGHT, rgb=(0.78, 0.82, 0.9)),
    ])
    pass_offer = node("RatsPass", [rect((0, 1), (1, 1), (0, -76), (-20, 40), (0.5, 1)), image(PURPLE, 0.85)], [
        label("Text", TEXTS["RATS_CHEST__3"][0], 17, key="RATS_CHEST__3", rgb=WHITE)], id="ratsChestPass")
    claim = button("ClaimAll", TEXTS["RATS_CHEST__2"][0], key="RATS_CHEST__2", id="ratsChestClaimAll", rgb=GREEN,
                   text_rgb=WHITE, rect_=rect((0.5, 0), pos=(0, 16), size=(280, ui.MIN_TOUCH), pivot=(0.5, 0)))
    body = [pass_offer, lanes, viewport, claim, ui.close_button("uiHub", "ActivateRatsChestMenu", "false"),
            row_template()]
    box = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (516, -20)), image(PANEL, raycast=True)],
               [ui.title("RATS_CHEST__1", TEXTS["RATS_CHEST__1"][0])] + body, id="ratsChestBox")
    return node("RatsChest", [stretch(), component("RatsChestPanel", ratsPass="ratsChestPass", holder="ratsChestRows",
                                                   rowTemplate="ratsChestRowT", ClaimAllBtn="ratsChestClaimAll"),
                              ui.bounce_in("ratsChestBox", 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), box])


def hud_button():
    """The HUD's way in, under the upgrade button; shown once the rats pass item is owned, with its alert dot."""
    badge = node("Alert", [rect((1, 1), pos=(8, 8), size=(38, 38), pivot=(1, 1)), image(sprite="sprite:hud_alert")],
                 id="ratsChestAlert", active=False)
    press = button("RatsChestButton", on_click=[ui.call("uiHub", "ActivateRatsChestMenu", "true")],
                   id="ratsChestButton", rgb=PURPLE, active=False,
                   rect_=rect((1, 1), pos=(-22, -470), size=(112, 112), pivot=(1, 1)), children=[
                       node("Icon", [rect((0.5, 1), pos=(0, -8), size=(62, 62), pivot=(0.5, 1)),
                                     image(sprite="sprite:item_ratpass")]),
                       label("Label", TEXTS["RATS_CHEST__5"][0], 20, rect((0, 0), (1, 0), (0, 6), (-8, 32), (0.5, 0)),
                             key="RATS_CHEST__5", rgb=WHITE, wrap=False),
                       badge])
    return node("RatsChestHud", [stretch()], [node("SafeArea", [stretch(), component("SafeArea")], [press])])


# The hub's fields that point here.
HUB_FIELDS = {"ratQuestButton": "ratsChestButton", "NotifRatAlert": "ratsChestAlert"}

SPRITE_LIST = [
    ("sprite:rats_bubble_open", "circle", (0.45, 0.48, 0.54), ""),
    ("sprite:rats_bubble_done", "circle", (0.98, 0.74, 0.16), "\u2605"),
    ("sprite:rats_lock", "square", (0.30, 0.34, 0.42), "\u25a0"),
]


def main():
    ui.write(OUT, ui.prefab_file([("ratsChestPanel", panel()), ("ratsChestHudPanel", hud_button())]))
    ui.write(STAGES_OUT, stage_assets())
    ui.write_sprites(SPRITE_LIST, anchor="sprite:popup_ressources", prefixes=("sprite:rats_",))


if __name__ == "__main__":
    main()
