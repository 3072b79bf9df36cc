#!/usr/bin/env python3
"""Writes the arena's interface: content/prefabs/ui/arena.json with the arena HUD, the end-of-run reward
list, the arena menu and the four wave panels (each placed in a slot of the hub by tools/content/ui_hub.py), the "sprite:arena_" icons of content/ui/sprites.json and the arena's
texts in content/localization/LocalizationTable.json, right after "RATING_TITLE" (with the rats chest's,
from ui_rats_chest.py). Run from anywhere after changing the tables; then run ui_hub.py."""

import uikit as ui
from uikit import (ACCENT, BLACK, GREEN, GREY, INK, PANEL, RED, ROW, WHITE, button, canvas, colour, component,
                   image, label, node, rect, stretch, vec2)

OUT = ui.CONTENT / "prefabs" / "ui" / "arena.json"
ANCHOR_KEY = "RATING_TITLE"
SPRITE_ANCHOR = "sprite:popup_ressources"
SPRITE_PREFIX = "sprite:arena_"

SLOTS = 4          # reward slots shown per wave
CELL = (96, 64)    # a reward cell: amount over icon
PURPLE = (0.62, 0.34, 0.85)

# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "ARENA__1": ("ARENA", "ARÈNE", "ARENA", "ARENA", "アリーナ", "아레나"),
    "ARENA__2": ("Tickets", "Tickets", "Tickets", "Entradas", "チケット", "티켓"),
    "ARENA__3": ("Win waves, earn one reward per wave!", "Gagnez des vagues, une récompense par vague !",
                 "Gewinne Wellen, eine Belohnung pro Welle!", "¡Gana oleadas, una recompensa por oleada!",
                 "ウェーブを勝ち抜き、ウェーブごとに報酬！", "웨이브를 이기고 웨이브마다 보상을!"),
    "ARENA__4": ("+1 TICKET", "+1 TICKET", "+1 TICKET", "+1 ENTRADA", "+1 チケット", "+1 티켓"),
    "ARENA__5": ("AD", "PUB", "WERBUNG", "ANUNCIO", "広告", "광고"),
    "ARENA__6": ("POWER-UPS", "BONUS", "BOOSTS", "POTENCIADORES", "パワーアップ", "파워업"),
    "ARENA__7": ("DAMAGE x2", "DÉGÂTS x2", "SCHADEN x2", "DAÑO x2", "ダメージ x2", "피해 x2"),
    "ARENA__8": ("FIRE RATE x1.5", "CADENCE x1.5", "FEUERRATE x1.5", "CADENCIA x1.5", "連射速度 x1.5", "연사 속도 x1.5"),
    "ARENA__9": ("FULL HEALTH", "SANTÉ PLEINE", "VOLLE GESUNDHEIT", "SALUD COMPLETA", "体力全回復", "체력 완전 회복"),
    "ARENA__10": ("CONTINUE", "CONTINUER", "WEITER", "CONTINUAR", "続ける", "계속"),
    "ARENA__11": ("ENTER", "ENTRER", "BETRETEN", "ENTRAR", "入場", "입장"),
    "ARENA__12": ("GET", "PRENDRE", "HOLEN", "OBTENER", "獲得", "받기"),
    "ARENA__13": ("FIGHT", "COMBATTRE", "KÄMPFEN", "LUCHAR", "戦う", "싸우기"),
    "ARENA__14": ("LEAVE", "PARTIR", "VERLASSEN", "SALIR", "退出", "나가기"),
    "ARENA__15": ("REWARDS", "RÉCOMPENSES", "BELOHNUNGEN", "RECOMPENSAS", "報酬", "보상"),
    "ARENA__16": ("CLAIM", "RÉCUPÉRER", "EINSAMMELN", "RECLAMAR", "受け取る", "받기"),
    "ARENA__17": ("NO THANKS", "NON MERCI", "NEIN DANKE", "NO, GRACIAS", "いらない", "괜찮아요"),
    "ARENA__18": ("REVIVE?", "REVIVRE ?", "WIEDERBELEBEN?", "¿REVIVIR?", "復活する？", "부활할까요?"),
    "ARENA__19": ("WAVE", "VAGUE", "WELLE", "OLEADA", "ウェーブ", "웨이브"),
    "ARENA__20": ("Wave 30: a new weapon!", "Vague 30 : une nouvelle arme !", "Welle 30: eine neue Waffe!",
                  "Oleada 30: ¡un arma nueva!", "ウェーブ30：新しい武器！", "웨이브 30: 새 무기!"),
    "ARENA__21": ("Before", "Avant", "Davor", "Anterior", "前", "이전"),
    "ARENA__22": ("Now", "Maintenant", "Jetzt", "Ahora", "今", "지금"),
    "ARENA__23": ("Next", "Ensuite", "Danach", "Siguiente", "次", "다음"),
}

# id, shape, colour, glyph
SPRITE_LIST = [
    ("sprite:arena_ticket", "square", (0.86, 0.28, 0.26), "T"),
    ("sprite:arena_damage", "circle", (0.86, 0.28, 0.26), "\u2694"),
    ("sprite:arena_firerate", "circle", (0.98, 0.74, 0.16), "\u00bb"),
    ("sprite:arena_life", "circle", (0.27, 0.74, 0.38), "+"),
    ("sprite:arena_done", "circle", (0.27, 0.74, 0.38), "\u2713"),
    ("sprite:arena_ad", "square", (0.26, 0.52, 0.90), "\u25b6"),
    ("sprite:arena_cell", "square", (0.24, 0.28, 0.36), ""),
    ("sprite:arena_cell_won", "square", (0.98, 0.74, 0.16), ""),
    ("sprite:arena_wheel", "circle", (0.30, 0.34, 0.42), "\u2738"),
    ("sprite:arena_ring", "circle", (1.0, 1.0, 1.0), ""),
]


def t(key):
    return TEXTS[key][0]


def cell(name, cid=None, rgb=WHITE):
    """A reward cell: the amount (child 0) over the icon (child 1), on a backing tinted by the panels."""
    return node(name, [rect(size=CELL), image(rgb, sprite="sprite:arena_cell")], [
        label("Amount", "0", 18, rect((0, 0), (1, 0), (0, 2), (0, 22), (0.5, 0)), wrap=False),
        node("Icon", [rect((0.5, 1), pos=(0, -4), size=(36, 36), pivot=(0.5, 1)), image(sprite="sprite:res_money")]),
    ], id=cid)


def cells_row(prefix, y=0, x=0):
    kids = [cell(f"Cell{j}", f"{prefix}Cell{j}") for j in range(SLOTS)]
    return node("Cells", [rect((0.5, 0.5), pos=(x, y), size=(SLOTS * CELL[0] + (SLOTS - 1) * 6, CELL[1])),
                          component("HorizontalLayoutGroup", spacing=6, childControlWidth=False,
                                    childControlHeight=False, childForceExpandWidth=False,
                                    childForceExpandHeight=False)], kids)


def wave_row(prefix, height=80, row_id=None, active=None, caption=None, name="Wave"):
    """A wave's row: its number or the done mark on the left, the reward cells on the right."""
    number = label("Number", "1", 30, rect((0, 0.5), pos=(12, 0), size=(64, 56), pivot=(0, 0.5)),
                   id=prefix + "Number", rgb=ACCENT, wrap=False)
    done = node("Done", [rect((0, 0.5), pos=(18, 0), size=(48, 48), pivot=(0, 0.5)),
                         image(sprite="sprite:arena_done")], id=prefix + "Done", active=False)
    kids = [number, done, cells_row(prefix, x=40)]
    if caption:
        kids.append(label("Caption", t(caption), 16, rect((0, 1), pos=(8, -2), size=(90, 18), pivot=(0, 1)),
                          key=caption, align=ui.LEFT, rgb=(0.78, 0.82, 0.9), wrap=False))
    r = ui.row(name, kids, height=height, id=row_id)
    if active is not None:
        r["active"] = active
    r["components"].append(component("WaveRewardPropertyPanel", rewards=[f"{prefix}Cell{j}" for j in range(SLOTS)],
                                      WaveNumber=prefix + "Number", WaveDone=prefix + "Done"))
    return r


def wide(name, key, cid, y, rgb=ACCENT, text_rgb=INK, width=300, x=0, children=(), pivot_x=0.5, anchor_x=0.5,
         caption=None):
    return button(name, caption if caption is not None else t(key) if key else "", key=key, id=cid, rgb=rgb,
                  text_rgb=text_rgb, size=26,
                  rect_=rect((anchor_x, 0), pos=(x, y), size=(width, ui.MIN_TOUCH), pivot=(pivot_x, 0)),
                  children=children)


# ---- the arena HUD and the end-of-run list

def arena_ui():
    bar = node("Bar", [rect((0.5, 1), pos=(0, -70), size=(300, 22), pivot=(0.5, 1)), image(INK, 0.8)], [
        node("Fill", [stretch(2), image(RED, type=3, fillMethod=0, fillOrigin=0, fillAmount=1)], id="arenaWaveFill")])
    icons = node("PowerUpIcons", [rect((0.5, 1), pos=(0, -100), size=(3 * 48 + 2 * 8, 48), pivot=(0.5, 1)),
                                  component("HorizontalLayoutGroup", spacing=8, childControlWidth=False,
                                            childControlHeight=False, childForceExpandWidth=False,
                                            childForceExpandHeight=False)],
                 [node(n, [rect(size=(48, 48)), image(sprite=s)], id=i, active=False)
                  for n, s, i in (("Damage", "sprite:arena_damage", "arenaIconDamage"),
                                  ("FireRate", "sprite:arena_firerate", "arenaIconFireRate"),
                                  ("Life", "sprite:arena_life", "arenaIconLife"))], id="arenaPowerUpIcons")
    return node("ArenaUI", [rect((0.5, 1), (0.5, 1), (0, -8), (360, 156), (0.5, 1))], [
        node("Back", [rect((0.5, 1), pos=(0, 0), size=(340, 96), pivot=(0.5, 1)), image(INK, 0.6)]),
        label("Wave", t("ARENA__19") + " 1", 30, rect((0.5, 1), pos=(0, -4), size=(320, 36), pivot=(0.5, 1)),
              id="arenaWaveText", rgb=ACCENT, wrap=False),
        label("Kills", "0/0", 24, rect((0.5, 1), pos=(0, -40), size=(200, 28), pivot=(0.5, 1)), id="arenaKillCount",
              wrap=False),
        bar, icons], id="arenaUI", active=False)


def wave_banner():
    return node("WaveUI", [rect(pos=(0, 120), size=(420, 110)), image(INK, 0.75),
                           component("Animator", controller="waveAnim")], [
        label("Text", t("ARENA__19"), 64, key="ARENA__19", rgb=ACCENT, wrap=False)], id="waveUI", active=False)


def reward_list():
    row = node("Row", [rect(size=(380, 56)), image(ROW),
                       component("LayoutElement", preferredHeight=56, minHeight=56)], [
        node("Icon", [rect((0, 0.5), pos=(14, 0), size=(44, 44), pivot=(0, 0.5)), image(sprite="sprite:res_money")]),
        label("Amount", "+0", 28, rect((0, 0), (1, 1), (36, 0), (-90, 0)), align=ui.LEFT, wrap=False),
    ], id="arenaRewardRow", active=False)
    holder = node("Rows", [rect((0, 1), (1, 1), (0, -90), (-40, 460), (0.5, 1)),
                           component("VerticalLayoutGroup", spacing=6, childControlWidth=True, childControlHeight=False,
                                     childForceExpandWidth=True, childForceExpandHeight=False)],
                  id="arenaRewardHolder")
    claim = wide("ClaimButton", "ARENA__16", "arenaClaimButton", 28, rgb=GREEN, text_rgb=WHITE)
    claim["active"] = False
    box = ui.panel("Box", "ARENA__15", t("ARENA__15"), [holder, claim], size=(440, 620))
    # Its slot's id, "arenaRewardPanel", names it: the arena shows it with its canvas.
    return node("RewardPanel", [stretch()], [ui.dimmer(0.7), box, row])


def hud():
    return node("ArenaHud", [stretch()], [arena_ui(), wave_banner()])


# ---- the arena menu

def stock(name, sprite, tid, x):
    return node(name, [rect((0.5, 1), pos=(x, -130), size=(140, 40), pivot=(0.5, 1)), image(INK, 0.7)], [
        node("Icon", [rect((0, 0.5), pos=(6, 0), size=(32, 32), pivot=(0, 0.5)), image(sprite=sprite)]),
        label("Amount", "0", 22, rect((0, 0), (1, 1), (18, 0), (-44, 0)), id=tid, wrap=False)])


def arena_menu():
    weapon = ui.row("WeaponReward", [
        node("Icon", [rect((0, 0.5), pos=(12, 0), size=(60, 60), pivot=(0, 0.5)), image(sprite="sprite:item_weapon3")]),
        label("Text", t("ARENA__20"), 22, rect((0, 0), (1, 1), (40, 0), (-100, 0)), key="ARENA__20", align=ui.LEFT),
    ], height=80, rgb=PURPLE, id="arenaMenuWeaponRow")
    weapon["active"] = False
    template = wave_row("arenaMenuRowT", row_id="arenaMenuWaveRow", active=False)
    viewport = ui.scroll_list("arenaMenu", 180, 170, 10)
    tickets = node("Tickets", [rect((0.5, 1), pos=(0, -76), size=(220, 46), pivot=(0.5, 1)), image(INK, 0.7)], [
        node("Icon", [rect((0, 0.5), pos=(8, 0), size=(36, 36), pivot=(0, 0.5)), image(sprite="sprite:arena_ticket")]),
        label("Count", "2/2", 28, rect((0, 0), (1, 1), (22, 0), (-52, 0)), id="arenaMenuTickets", wrap=False)])
    line = label("Line", t("ARENA__3"), 18, rect((0, 0), (1, 0), (0, 140), (-30, 26), (0.5, 0)), key="ARENA__3",
                 rgb=(0.78, 0.82, 0.9))
    enter = wide("EnterButton", None, "arenaMenuEnter", 20, rgb=GREEN, text_rgb=WHITE, width=240, caption="")
    enter["children"] = [label("Label", t("ARENA__11"), 28, id="arenaMenuEnterText", rgb=WHITE, wrap=False)]
    ad = wide("AdButton", "ARENA__5", "arenaMenuAd", 20, rgb=(0.26, 0.52, 0.90), text_rgb=WHITE, width=110, x=12,
              pivot_x=0, anchor_x=0)
    skip = wide("SkipItButton", None, "arenaMenuSkipIt", 20, rgb=ACCENT, width=110, x=-12, pivot_x=1, anchor_x=1,
                caption="", children=[
                    node("Icon", [rect((0, 0.5), pos=(8, 0), size=(34, 34), pivot=(0, 0.5)),
                                  image(sprite="sprite:res_skipit")]),
                    label("Label", "+1", 26, rect((0, 0), (1, 1), (18, 0), (-44, 0)), rgb=INK, wrap=False)])
    close = button("CloseButton", "X", id="arenaMenuClose", rgb=RED, text_rgb=WHITE, size=30,
                   rect_=rect((1, 1), pos=(-10, -10), size=(ui.MIN_TOUCH, ui.MIN_TOUCH), pivot=(1, 1)))
    body = [tickets, stock("Meat", "sprite:res_meat", "arenaMenuMeat", -150),
            stock("Crystal", "sprite:res_crystal", "arenaMenuCrystal", 0),
            stock("SkipIt", "sprite:res_skipit", "arenaMenuSkipItStock", 150), viewport, line, enter, ad, skip, close,
            template, weapon]
    panel = node("Panel", [rect((0.5, 0), (0.5, 1), (0, 0), (516, -20)), image(PANEL, raycast=True)],
                 [ui.title("ARENA__1", t("ARENA__1"))] + body, id="arenaMenuBox")
    return node("ArenaMenu", [stretch(), component("ArenaPanelManager", WaveReward="arenaMenuWaveRow",
                                                   WeaponReward="arenaMenuWeaponRow", stockMeat="arenaMenuMeat",
                                                   stockCrystal="arenaMenuCrystal", stockSkipIt="arenaMenuSkipItStock",
                                                   EnterArenaButton="arenaMenuEnter",
                                                   holder="arenaMenuRows", CloseButton="arenaMenuClose",
                                                   AdButton="arenaMenuAd", SkipItButton="arenaMenuSkipIt",
                                                   EnterArenaText="arenaMenuEnterText",
                                                   ArenaTicketsText="arenaMenuTickets"),
                                ui.bounce_in("arenaMenuBox", 1.05, 0.2, 0.1)],
                [ui.dimmer(0.55), panel])


# ---- between waves: the power-ups

def power_up(name, key, sprite, pid, x):
    """A power-up's card: icon and name over its skip-it and ad buttons (the three cards side by side)."""
    p = "wavePowerUp" + name
    get = node("Get", [stretch()], [label("Label", t("ARENA__12"), 18, key="ARENA__12", rgb=INK, wrap=False)],
               id=p + "Get")
    done = node("Done", [rect(size=(36, 36)), image(sprite="sprite:arena_done")], id=p + "Done", active=False)
    skip = button("SkipIt", "", id=p + "SkipIt", rgb=ACCENT, rect_=rect((0, 0), pos=(4, 4), size=(72, ui.MIN_TOUCH),
                                                                        pivot=(0, 0)),
                  children=[node("Icon", [rect((0.5, 1), pos=(0, -4), size=(26, 26), pivot=(0.5, 1)),
                                          image(sprite="sprite:res_skipit")]),
                            node("GetBox", [rect((0, 0), (1, 0), (0, 4), (0, 26), (0.5, 0))], [get, done])])
    ad = button("Ad", t("ARENA__5"), key="ARENA__5", id=p + "Ad", rgb=(0.26, 0.52, 0.90), text_rgb=WHITE, size=18,
                rect_=rect((1, 0), pos=(-4, 4), size=(72, ui.MIN_TOUCH), pivot=(1, 0)))
    entry = node(name, [rect((0.5, 1), pos=(x, -76), size=(152, 136), pivot=(0.5, 1)), image(ROW)], [
        node("Icon", [rect((0, 1), pos=(6, -6), size=(40, 40), pivot=(0, 1)), image(sprite=sprite)]),
        label("Name", t(key), 16, rect((0, 1), pos=(50, -4), size=(98, 48), pivot=(0, 1)), key=key, align=ui.LEFT),
        skip, ad], id=p)
    fields = {"PowerUp": p, "PictoIcon": pid, "SkipItButton": p + "SkipIt", "ADButton": p + "Ad", "Get": p + "Get",
              "Done": p + "Done"}
    return entry, fields


def power_up_panel():
    # 520 high: it fits a 16:9 landscape window as well as a phone.
    d, df = power_up("Damage", "ARENA__7", "sprite:arena_damage", "arenaIconDamage", -160)
    f, ff = power_up("FireRate", "ARENA__8", "sprite:arena_firerate", "arenaIconFireRate", 0)
    life, lf = power_up("Life", "ARENA__9", "sprite:arena_life", "arenaIconLife", 160)
    df["adsType"], ff["adsType"], lf["adsType"] = 12, 13, 14
    rows = []
    for i, (key, y, name) in enumerate((("ARENA__21", -220, "WaveBefore"), ("ARENA__22", -290, "WaveNow"),
                                         ("ARENA__23", -360, "WaveNext"))):
        r = wave_row(f"wavePowerUpRow{i}", height=66, row_id=f"wavePowerUpRow{i}", caption=key, name=name)
        r["components"][0] = rect((0, 1), (1, 1), (0, y), (-24, 66), (0.5, 1))
        rows.append(r)
    cont = wide("Continue", "ARENA__10", "wavePowerUpContinue", 14, rgb=GREEN, text_rgb=WHITE, width=280)
    box = ui.panel("Box", "ARENA__6", t("ARENA__6"), [d, f, life] + rows + [cont], size=(500, 520),
                   id="wavePowerUpBox")
    return node("WavePowerUp", [stretch(), component(
        "WavePowerUpPanel", PowerUpDamage=df, PowerUpFireRate=ff, PowerUpLife=lf, Continue="wavePowerUpContinue",
        wavesRewardPanels=[f"wavePowerUpRow{i}" for i in range(3)], unlockedSprite="sprite:arena_cell_won",
        lockedSprite="sprite:arena_cell", LockColor=colour(GREY, 0.8))], [box])


# ---- the wave information, the wave reward with its wheel, the revive offer (no code opens them)

def info_panel():
    cells = cells_row("waveInfo", y=40)
    wave = label("Wave", t("ARENA__19") + " 1", 44, rect((0.5, 1), pos=(0, -80), size=(400, 56), pivot=(0.5, 1)),
                 id="waveInfoText", rgb=ACCENT, wrap=False)
    fight = wide("Fight", "ARENA__13", "waveInfoFight", 100, rgb=GREEN, text_rgb=WHITE, width=260)
    leave = wide("Leave", "ARENA__14", "waveInfoLeave", 24, rgb=GREY, text_rgb=WHITE, width=260)
    box = ui.panel("Box", "ARENA__1", t("ARENA__1"), [wave, cells, fight, leave], size=(480, 460))
    return node("WaveInfo", [stretch(), component("WaveInfoPanel", rewards=[f"waveInfoCell{j}" for j in range(SLOTS)],
                                                  FightButton="waveInfoFight", LeaveButton="waveInfoLeave",
                                                  waveText="waveInfoText")], [box])


def reward_panel():
    focus = [node(f"Focus{i}", [rect(pos=(-120 + 60 * i, 150), size=(54, 54)), image(ACCENT, 0.6,
                                                                                     sprite="sprite:arena_ring")],
                  id=f"winWaveFocus{i}", active=False) for i in range(5)]
    wheel = node("Wheel", [rect(pos=(0, 60), size=(200, 200)), image(sprite="sprite:arena_wheel"),
                           component("Rotator", rotateVector={"x": 0, "y": 0, "z": 150}, duration=1e9)], id="winWaveWheel")
    mult = label("Mult", "x1", 40, rect(pos=(0, -70), size=(200, 50)), id="winWaveMult", rgb=ACCENT, wrap=False)
    holder = node("Reward", [rect(pos=(0, -130), size=(260, 60))], [
        node("Icon", [rect((0, 0.5), pos=(10, 0), size=(50, 50), pivot=(0, 0.5)), image(sprite="sprite:res_money")],
             id="winWaveIcon"),
        label("Amount", "+ 0", 34, rect((0, 0), (1, 1), (30, 0), (-70, 0)), id="winWaveAmount", wrap=False)],
        id="winWaveRessources")
    ad = wide("Ad", "ARENA__5", "winWaveAd", 100, rgb=(0.26, 0.52, 0.90), text_rgb=WHITE, width=200, x=-104)
    skip = wide("SkipIt", None, "winWaveSkipIt", 100, rgb=ACCENT, width=200, x=104, caption="", children=[
        node("Icon", [rect((0, 0.5), pos=(8, 0), size=(32, 32), pivot=(0, 0.5)), image(sprite="sprite:res_skipit")]),
        label("Count", "0", 20, rect((0, 0), (0.5, 1), (28, 0), (-40, 0)), id="winWaveSkipItCount", rgb=INK, wrap=False),
        label("Mult", "x1", 24, rect((0.5, 0), (1, 1), (0, 0), (0, 0)), id="winWaveSkipItMult", rgb=INK, wrap=False)])
    no = wide("NoThanks", "ARENA__17", "winWaveNoThanks", 24, rgb=GREY, text_rgb=WHITE, width=260)
    box = ui.panel("Box", "ARENA__15", t("ARENA__15"), [wheel] + focus + [mult, holder, ad, skip, no],
                   size=(480, 640))
    return node("WinWave", [stretch(), component(
        "WavePanel", m_RVButton="winWaveAd", m_NoThanksButton="winWaveNoThanks", ButtonSkipIt="winWaveSkipIt",
        amountSkipIt="winWaveSkipItCount", multSkipIt="winWaveSkipItMult", RessourcesHolder="winWaveRessources",
        amountText="winWaveAmount", multText="winWaveMult", ressourceIcon="winWaveIcon", SpinRotator="winWaveWheel",
        SpinFocus=[f"winWaveFocus{i}" for i in range(5)], yellowColor=colour((1, 0.85, 0.2)),
        redColor=colour((0.9, 0.3, 0.25)), purpleColor=colour(PURPLE))], [box])


def revive_panel():
    ring = node("Round", [rect(pos=(0, 60), size=(200, 200))], [
        node("Back", [stretch(), image(INK, 0.8, sprite="sprite:arena_ring")]),
        node("Fill", [stretch(), image(GREEN, sprite="sprite:arena_ring", type=3, fillMethod=4, fillOrigin=2,
                                       fillAmount=1, fillClockwise=False)], id="waveExtraLifeFill"),
        node("Icon", [rect(size=(90, 90)), image(sprite="sprite:arena_life")])], id="waveExtraLifeRound")
    ad = wide("Ad", "ARENA__5", "waveExtraLifeAd", 100, rgb=(0.26, 0.52, 0.90), text_rgb=WHITE, width=200, x=-104)
    skip = wide("SkipIt", None, "waveExtraLifeSkipIt", 100, rgb=ACCENT, width=200, x=104, caption="+1", children=[
        node("Icon", [rect((0, 0.5), pos=(8, 0), size=(32, 32), pivot=(0, 0.5)), image(sprite="sprite:res_skipit")])])
    box = ui.panel("Box", "ARENA__18", t("ARENA__18"), [ring, ad, skip], size=(480, 520))
    return node("WaveExtraLife", [stretch(), component(
        "WaveExtraLifePanel", roundFill="waveExtraLifeFill", SkipItButton="waveExtraLifeSkipIt",
        ADButton="waveExtraLifeAd", Round="waveExtraLifeRound", adsType=15)], [box])


# The prefab that fills each of the hub's slots (slot id -> prefab id).
SLOT_PREFABS = {
    "arenaHud": "arenaHudPanel",
    "arenaRewardPanel": "arenaRewardListPanel",
    "arenaMenu": "arenaMenuPanel",
    "wavePowerUp": "wavePowerUpPanel",
    "waveInfo": "waveInfoPanel",
    "winWave": "waveRewardPanel",
    "waveExtraLife": "waveExtraLifePanel",
}


def all_texts():
    import ui_rats_chest
    return {**TEXTS, **ui_rats_chest.TEXTS}


def main():
    ui.write(OUT, ui.prefab_file([
        (SLOT_PREFABS["arenaHud"], hud()),
        (SLOT_PREFABS["arenaRewardPanel"], reward_list()),
        (SLOT_PREFABS["arenaMenu"], arena_menu()),
        (SLOT_PREFABS["wavePowerUp"], power_up_panel()),
        (SLOT_PREFABS["waveInfo"], info_panel()),
        (SLOT_PREFABS["winWave"], reward_panel()),
        (SLOT_PREFABS["waveExtraLife"], revive_panel()),
    ]))
    ui.write_sprites(SPRITE_LIST, anchor=SPRITE_ANCHOR, prefixes=(SPRITE_PREFIX,))
    ui.write_texts(all_texts(), ANCHOR_KEY)


if __name__ == "__main__":
    main()
