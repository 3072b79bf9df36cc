#!/usr/bin/env python3
"""Writes the mission chains and the exchangers:
- content/assets/world/missions.json: the chains ("missionChains"), every mission waiting for an id the
  game sends (game/world/MissionIds.h; the content check refuses any other);
- content/prefabs/world/missions.json: "missionGivers", the mission manager with a giver pad per chain
  and the exchanger pads with their offers;
- content/prefabs/ui/missions.json: "missionHud" (the HUD button with one line per chain and the
  completion banner), "missionMenu" (the giver's box on its own canvas) and "exchangerMenu" (the
  hub's exchanger slot);
- the "sprite:mission_" icons of content/ui/sprites.json and the texts of content/localization/
  LocalizationTable.json right after "GATE__1".
Run from anywhere after changing the tables."""
import sys

import pads
import uikit as ui
from uikit import (ACCENT, CENTER, GREEN, INK, LEFT, PANEL, RIGHT, ROW, WHITE, button, call, canvas, colour,
                   component, image, label, node, rect, stretch, vec2)

ASSET = ui.CONTENT / "assets" / "world" / "missions.json"
WORLD = ui.CONTENT / "prefabs" / "world" / "missions.json"
UI = ui.CONTENT / "prefabs" / "ui" / "missions.json"
ANCHOR_KEY = "GATE__1"
SPRITE_PREFIX = "sprite:mission_"

# ---- what the goals name, per locale

SPECIES = {
    "Base_Normal": ("rats", "rats", "Ratten", "ratas", "ネズミ", "쥐"),
    "Base_Rare": ("rare rats", "rats rares", "seltene Ratten", "ratas raras", "レアネズミ", "희귀 쥐"),
    "BasicAttack_Normal": ("attack rats", "rats d'attaque", "Angriffsratten", "ratas de ataque", "アタックネズミ",
                           "공격 쥐"),
    "BasicAttack_Improve": ("tough attack rats", "rats d'attaque costauds", "starke Angriffsratten",
                            "ratas de ataque fuertes", "強化アタックネズミ", "강화 공격 쥐"),
    "BasicAttack_Rare": ("rare attack rats", "rats d'attaque rares", "seltene Angriffsratten",
                         "ratas de ataque raras", "レアアタックネズミ", "희귀 공격 쥐"),
    "MeeleeZ1_Normal": ("brawler rats", "rats bagarreurs", "Raufbold-Ratten", "ratas peleonas", "格闘ネズミ",
                        "격투 쥐"),
    "MeeleeZ1_Improve": ("tough brawler rats", "rats bagarreurs costauds", "starke Raufbold-Ratten",
                         "ratas peleonas fuertes", "強化格闘ネズミ", "강화 격투 쥐"),
    "MeeleeZ1_Rare": ("rare brawler rats", "rats bagarreurs rares", "seltene Raufbold-Ratten",
                      "ratas peleonas raras", "レア格闘ネズミ", "희귀 격투 쥐"),
    "MeeleeZ2_Normal": ("bruiser rats", "rats cogneurs", "Schläger-Ratten", "ratas matonas", "怪力ネズミ", "괴력 쥐"),
    "MeeleeZ2_Improve": ("tough bruiser rats", "rats cogneurs costauds", "starke Schläger-Ratten",
                         "ratas matonas fuertes", "強化怪力ネズミ", "강화 괴력 쥐"),
    "MeeleeZ2_Rare": ("rare bruiser rats", "rats cogneurs rares", "seltene Schläger-Ratten", "ratas matonas raras",
                      "レア怪力ネズミ", "희귀 괴력 쥐"),
    "Shooter_Normal": ("shooter rats", "rats tireurs", "Schützenratten", "ratas tiradoras", "シューターネズミ",
                       "사수 쥐"),
    "Bomber_Normal": ("bomber rats", "rats bombardiers", "Bomberratten", "ratas bombarderas", "ボマーネズミ", "폭탄 쥐"),
}
RESOURCES = {
    "gems": ("gems", "gemmes", "Edelsteine", "gemas", "ジェム", "젬"),
    "meat": ("meat", "viande", "Fleisch", "carne", "肉", "고기"),
    "claws": ("claws", "griffes", "Krallen", "garras", "爪", "발톱"),
}
STATS = {
    "damage": ("damage", "les dégâts", "den Schaden", "el daño", "ダメージ", "공격력"),
    "speed": ("speed", "la vitesse", "das Tempo", "la velocidad", "スピード", "속도"),
    "health": ("max health", "la santé max", "die maximale Gesundheit", "la salud máxima", "最大HP", "최대 체력"),
    "shield": ("the shield", "le bouclier", "den Schild", "el escudo", "シールド", "보호막"),
    "targets": ("multi-target", "le multi-cible", "die Mehrfachziele", "el multiobjetivo", "マルチターゲット",
                "다중 타깃"),
}

# Goal sentences per locale: {n} the amount, {x} what it names.
TEMPLATES = {
    "kill": ("Defeat {n} {x}", "Élimine {n} {x}", "Besiege {n} {x}", "Derrota a {n} {x}", "{x}を{n}体倒そう",
             "{x} {n}마리 처치하기"),
    "collect": ("Collect {n} {x}", "Récolte {n} {x}", "Sammle {n} {x}", "Consigue {n} {x}", "{x}を{n}個集めよう",
                "{x} {n}개 모으기"),
    "upgrade1": ("Upgrade {x} once", "Améliore {x} une fois", "Verbessere {x} einmal", "Mejora {x} una vez",
                 "{x}を1回強化しよう", "{x} 1회 강화하기"),
    "upgrade": ("Upgrade {x} {n} times", "Améliore {x} {n} fois", "Verbessere {x} {n}-mal", "Mejora {x} {n} veces",
                "{x}を{n}回強化しよう", "{x} {n}회 강화하기"),
    "weapon": ("Equip the {x} weapon", "Équipe l'arme {x}", "Rüste die Waffe {x} aus", "Equipa el arma {x}",
               "武器「{x}」を装備しよう", "무기 {x} 장착하기"),
    "robot": ("Equip the {x} robot", "Équipe le robot {x}", "Steig in den Roboter {x}", "Equipa el robot {x}",
              "ロボット「{x}」を装備しよう", "로봇 {x} 장착하기"),
    "minirobot": ("Get the {x} mini robot", "Obtiens le mini-robot {x}", "Hol dir den Mini-Roboter {x}",
                  "Consigue el minirobot {x}", "ミニロボット「{x}」を手に入れよう", "미니 로봇 {x} 얻기"),
    "zone": ("Open a new zone", "Ouvre une nouvelle zone", "Öffne eine neue Zone", "Abre una zona nueva",
             "新しいエリアを開こう", "새 구역 열기"),
    "zones": ("Open {n} new zones", "Ouvre {n} nouvelles zones", "Öffne {n} neue Zonen", "Abre {n} zonas nuevas",
              "新しいエリアを{n}つ開こう", "새 구역 {n}개 열기"),
    "mines": ("Set off {n} mines", "Fais exploser {n} mines", "Löse {n} Minen aus", "Haz estallar {n} minas",
              "地雷を{n}個爆発させよう", "지뢰 {n}개 터뜨리기"),
    "barrels": ("Blow up {n} barrels", "Fais sauter {n} barils", "Sprenge {n} Fässer", "Revienta {n} barriles",
                "樽を{n}個爆破しよう", "통 {n}개 폭파하기"),
    "level": ("Reach level {n}", "Atteins le niveau {n}", "Erreiche Stufe {n}", "Alcanza el nivel {n}",
              "レベル{n}に到達しよう", "레벨 {n} 달성하기"),
}

# Thousands as each locale writes them.
SEPARATORS = (",", "\u202f", ".", ".", ",", ",")


def number(n, i):
    return f"{n:,}".replace(",", SEPARATORS[i])


# ---- the chains: (id, goal kind, what, amount to reach, reward kind, reward amount, goal icon)
# Positions the first chain catches up on (owned items) and the second one (levels) are fixed by the game:
# chain 0 moves past its mission 2 once sub-area 2 is open and checks items at 5, 6, 10, 13, 14, 17 and 18;
# chain 1 checks the level at 4, 10 and 17.
RES = {"money": 0, "gems": 7, "meat": 8, "crystal": 9, "claws": 10, "skipit": 13}

CHAIN0 = [
    ("upgradehealth5", "upgrade1", "health", 1, "gems", 10, "sprite:upgrade_maxhealth"),
    ("ratattack20", "kill", "BasicAttack_Normal", 5, "money", 60, "sprite:rat_BasicAttack_Normal"),
    ("nextzone1", "zone", None, 1, "gems", 15, "sprite:mission_zone"),
    ("ratbase15", "kill", "Base_Normal", 15, "meat", 150, "sprite:rat_Base_Normal"),
    ("upgrade10", "upgrade", "damage", 3, "gems", 20, "sprite:upgrade_damage"),
    ("shotgun", "weapon", "Scattergun", 1, "gems", 25, "sprite:weapon_scattergun"),
    ("buyrobot2", "robot", "Walker", 1, "gems", 30, "sprite:robot_walker"),
    ("meat500", "collect", "meat", 500, "money", 150, "sprite:res_meat"),
    ("15mines", "mines", None, 5, "gems", 20, "sprite:mission_mine"),
    ("collect50gems", "collect", "gems", 50, "crystal", 3, "sprite:res_gems"),
    ("minirobotattack1", "minirobot", "Buzzer", 1, "gems", 30, "sprite:minirobot_buzzer"),
    ("20barrils", "barrels", None, 10, "meat", 400, "sprite:mission_barrel"),
    ("upgradespeed10", "upgrade", "speed", 5, "gems", 35, "sprite:upgrade_speed"),
    ("riffle", "weapon", "Railer", 1, "gems", 40, "sprite:weapon_railer"),
    ("buyrobot3", "robot", "Strider", 1, "gems", 45, "sprite:robot_strider"),
    ("ratZ1base15", "kill", "MeeleeZ1_Normal", 15, "crystal", 5, "sprite:rat_MeeleeZ1_Normal"),
    ("meat10k", "collect", "meat", 10000, "gems", 60, "sprite:res_meat"),
    ("flamethrower", "weapon", "Flamer", 1, "gems", 60, "sprite:weapon_flamer"),
    ("buyrobot4", "robot", "Titan", 1, "gems", 80, "sprite:robot_titan"),
    ("shield10", "upgrade", "shield", 10, "skipit", 2, "sprite:upgrade_shield"),
]

CHAIN1 = [
    ("ratbaserare2", "kill", "Base_Rare", 2, "gems", 20, "sprite:rat_Base_Rare"),
    ("claws5", "collect", "claws", 5, "meat", 300, "sprite:res_claws"),
    ("ratattackimprove15", "kill", "BasicAttack_Improve", 15, "gems", 25, "sprite:rat_BasicAttack_Improve"),
    ("upgradegroupattack", "upgrade1", "targets", 1, "money", 200, "sprite:upgrade_multipletarget"),
    ("level3", "level", None, 3, "gems", 30, "sprite:hud_level"),
    ("ratattckrare", "kill", "BasicAttack_Rare", 5, "crystal", 4, "sprite:rat_BasicAttack_Rare"),
    ("ratZ1improve15", "kill", "MeeleeZ1_Improve", 15, "gems", 30, "sprite:rat_MeeleeZ1_Improve"),
    ("upgrade15", "upgrade", "damage", 8, "meat", 800, "sprite:upgrade_damage"),
    ("nextzone2", "zones", None, 2, "gems", 35, "sprite:mission_zone"),
    ("claws50", "collect", "claws", 50, "crystal", 6, "sprite:res_claws"),
    ("level4", "level", None, 4, "gems", 40, "sprite:hud_level"),
    ("ratZ1rare5", "kill", "MeeleeZ1_Rare", 5, "gems", 40, "sprite:rat_MeeleeZ1_Rare"),
    ("ratZ2base15", "kill", "MeeleeZ2_Normal", 15, "meat", 1500, "sprite:rat_MeeleeZ2_Normal"),
    ("upgradehealth5", "upgrade", "health", 5, "gems", 45, "sprite:upgrade_maxhealth"),
    ("20barrils", "barrels", None, 20, "crystal", 8, "sprite:mission_barrel"),
    ("ratshooter15", "kill", "Shooter_Normal", 15, "gems", 50, "sprite:rat_Shooter_Normal"),
    ("ratbomber15", "kill", "Bomber_Normal", 15, "gems", 55, "sprite:rat_Bomber_Normal"),
    ("level5", "level", None, 5, "skipit", 2, "sprite:hud_level"),
    ("rat20melee2", "kill", "MeeleeZ1_Improve", 20, "crystal", 10, "sprite:rat_MeeleeZ1_Improve"),
    ("ratZ2rare15", "kill", "MeeleeZ2_Rare", 15, "gems", 80, "sprite:rat_MeeleeZ2_Rare"),
]
CHAINS = [CHAIN0, CHAIN1]

# A level goal is met by one report of its level id.
def goal_amount(kind, amount):
    return 1 if kind == "level" else amount


def sentence(kind, what, amount):
    names = SPECIES.get(what) or RESOURCES.get(what) or STATS.get(what) or (what,) * 6
    return tuple(TEMPLATES[kind][i].format(n=number(amount, i), x=names[i]) for i in range(6))


def mission_key(chain, index):
    return f"MISSION_{chain}_{index}"


def chains_asset():
    chains = []
    for c, chain in enumerate(CHAINS):
        missions = []
        for i, (mid, kind, what, amount, reward, reward_amount, sprite) in enumerate(chain):
            missions.append({"id": mid, "missionText": sentence(kind, what, amount)[0], "key": mission_key(c, i),
                             "rewardType": RES[reward], "amountReward": reward_amount,
                             "amountMissionRequired": goal_amount(kind, amount), "goalSprite": sprite})
        chains.append({"missions": missions})
    return {"assets": [{"type": "MissionsData", "id": "missionChains", "fields": {"Missions": chains}}]}


# ---- the world: givers and exchangers (positions on free ground of opened areas)

# Chain 0's giver stands north of the start safe zone, off the first walks; chain 1's in area 2. The
# figure stands on the side given, away from where the robot comes from.
GIVERS = [("missionGiver0", (-3, 5, 18), (0, 1.9)), ("missionGiver1", (-42, 5, 36), (0, 1.9))]

# Offers: (give kind, amount, get kind, amount); the menu has EXCHANGE_ROWS rows.
EXCHANGERS = [
    ("exchanger0", (-6, 5, 25), [("meat", 200, "gems", 5), ("gems", 20, "meat", 600), ("claws", 5, "gems", 15)]),
    ("exchanger1", (-28, 5, -12), [("meat", 1000, "crystal", 2), ("gems", 60, "crystal", 3),
                                   ("crystal", 2, "skipit", 1)]),
]
EXCHANGE_ROWS = 3


def giver_figure(oid, side):
    """A small robot beside the pad with a "!" sign over its head."""
    body = (0.3, 0.5, 0.86)

    def part(name, mesh, pos, scale, rgb, rot=None):
        pos = (pos[0] + side[0], pos[1], pos[2] - 1.9 + side[1])
        n = {"name": name, "position": pads._vec(*pos), "scale": pads._vec(*scale),
             "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": pads._rgba(rgb)}}]}
        if rot:
            n["rotation"] = pads._vec(*rot)
        return n

    sign = {"id": oid + "Sign", "name": "Sign", "position": pads._vec(side[0], 3.1, side[1]),
            "components": [pads._rect((120, 120)), {"type": "Canvas", "fields": {
                "renderMode": 2, "worldUnitsPerCanvasUnit": 0.012, "billboard": True}},
                {"type": "Image", "fields": {"raycastTarget": False, "color": pads._rgba(WHITE),
                                             "sprite": "sprite:mission_giver"}}]}
    return {"name": "Giver", "children": [
        part("Legs", "cylinder", (0, 0.45, 1.9), (0.5, 0.45, 0.5), (0.2, 0.22, 0.26)),
        part("Body", "box", (0, 1.25, 1.9), (0.9, 0.9, 0.6), body),
        part("Head", "sphere", (0, 2.0, 1.9), (0.62, 0.62, 0.62), (0.85, 0.87, 0.9)),
        part("Eye", "box", (0, 2.05, 1.9), (0.36, 0.1, 0.66), ACCENT),
        part("ArmL", "capsule", (-0.6, 1.3, 1.9), (0.2, 0.4, 0.2), body, (0, 0, 20)),
        part("ArmR", "capsule", (0.6, 1.3, 1.9), (0.2, 0.4, 0.2), body, (0, 0, -20)),
        sign,
    ]}


def exchanger_figure(oid):
    """A booth with the first offer's two icons over its counter."""
    def icon(suffix, x):
        return {"id": oid + suffix, "name": suffix, "position": pads._vec(x, 0, 0),
                "components": [pads._rect((110, 110)), {"type": "Image", "fields": {
                    "raycastTarget": False, "color": pads._rgba(WHITE)}}]}

    board = {"id": oid + "Board", "name": "Board", "position": pads._vec(0, 2.6, 1.8),
             "components": [pads._rect((300, 120)), {"type": "Canvas", "fields": {
                 "renderMode": 2, "worldUnitsPerCanvasUnit": 0.012, "billboard": True}},
                 {"type": "Image", "fields": {"raycastTarget": False, "color": pads._rgba(INK, 0.7)}}],
             "children": [icon("GiveIcon", -85), {"name": "Arrow", "components": [
                 pads._rect((60, 60)), {"type": "Image", "fields": {"raycastTarget": False, "color": pads._rgba(WHITE),
                                                                      "sprite": "sprite:mission_swap"}}]},
                 icon("GetIcon", 85)]}

    def part(name, pos, scale, rgb):
        return {"name": name, "position": pads._vec(*pos), "scale": pads._vec(*scale),
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": pads._rgba(rgb)}}]}

    return {"name": "Booth", "children": [
        part("Counter", (0, 0.55, 1.9), (2.4, 1.1, 0.8), (0.2, 0.55, 0.66)),
        part("Top", (0, 1.14, 1.9), (2.6, 0.08, 1.0), (0.85, 0.87, 0.9)),
        part("PostL", (-1.15, 1.6, 2.2), (0.12, 1.0, 0.12), (0.2, 0.22, 0.26)),
        part("PostR", (1.15, 1.6, 2.2), (0.12, 1.0, 0.12), (0.2, 0.22, 0.26)),
        part("Roof", (0, 2.15, 2.0), (2.7, 0.12, 1.2), (0.26, 0.72, 0.86)),
        board,
    ]}


def offer(give, give_n, get, get_n):
    return {"ressourceToExchange": RES[give], "_ressourceToExchange": give_n,
            "ressourceToRecieve": RES[get], "_ressourceToReceive": get_n}


def world_prefab():
    children = []
    for chain, (oid, pos, side) in enumerate(GIVERS):
        p = pads.pad(oid, pos, "Quest", label_key="MISSION_GIVER", using_time=False, missionSystemIndex=chain)
        p["children"].append(giver_figure(oid, side))
        children.append(p)
    for oid, pos, offers in EXCHANGERS:
        if len(offers) > EXCHANGE_ROWS:
            sys.exit(f"{oid}: {len(offers)} offers for {EXCHANGE_ROWS} rows")
        p = pads.pad(oid, pos, "Exchanger", label_key="EXCHANGER_TITLE",
                     exchangerToActivate=[offer(*o) for o in offers],
                     ResourceToExchangeIcon=oid + "GiveIcon", ResourceToReceiveIcon=oid + "GetIcon")
        p["children"].append(exchanger_figure(oid))
        children.append(p)
    manager = {"id": "missionManager", "name": "MissionManager", "components": [
        {"type": "MissionManager", "fields": {
            "MissionButton": "missionHudButton", "Missions": "missionChains",
            "MissionTrigger": [{"worldType": 0, "MissionTrigger": [g[0] for g in GIVERS]}],
            "MissionObject": [f"missionLine{c}" for c in range(len(CHAINS))],
            "MissionCompleted": "missionCompletedBanner", "MissionClaim": "missionClaim", "MissionNext": "missionNext",
            "BoxMissionCompleted": "missionBox", "missionCompletedBoxText": "missionBoxText",
            "missionCompletedRewardImage": "missionBoxRewardIcon", "missionCompletedText": "missionCompletedText",
            "MissionCompletedReward": "missionBoxReward", "missionCompletedRewardText": "missionBoxRewardText",
            "MissionCanvas": "missionPanel", "MissionFinish": "missionBoxFinish",
            "missionNumberText": "missionBoxNumber", "missionText": "missionBoxGoalText",
            "missionGoal": "missionBoxProgress", "rewardText": "missionBoxRewardAmount",
            "rewardImage": "missionBoxRewardAmountIcon", "goalImage": "missionBoxGoalIcon",
            "SkipMissionButton": "missionSkip", "cam": "mainCamera", "Player": "player",
            "HudArrow": "missionHudArrow",
            "weapons": ["weapon_blaster", "weapon_scattergun", "weapon_railer", "weapon_flamer"],
            "robots": ["robot_scout", "robot_walker", "robot_strider", "robot_titan"],
            "firstAttackMiniRobot": "minirobot_buzzer",
        }}]}
    root = {"name": "MissionGivers", "children": [manager] + children}
    return ui.prefab_file([("missionGivers", root)])


# ---- the HUD: a button at the bottom left that unfolds one line per open chain upwards

LINE = (320, 84)
HUD_POS = (12, 150)     # low on the left, clear of the counters above
BUTTON_FOLDED, BUTTON_OPEN = (180, 56), (210, 62)


def pulse(name, scale=1.25, length=0.3):
    half = length / 2
    return component("UiAnimation", defaultClip=name, clips=[{"name": name, "length": length, "curves": [
        {"path": "", "property": 6, "keys": [{"time": 0, "value": 1}, {"time": half, "value": scale},
                                             {"time": length, "value": 1}]}]}])


def stamp_animation(name):
    return component("UiAnimation", defaultClip=name, clips=[{"name": name, "length": 0.4, "curves": [
        {"path": "", "property": 6, "keys": [{"time": 0, "value": 2.2}, {"time": 0.25, "value": 0.9},
                                             {"time": 0.4, "value": 1}]},
        {"path": "", "property": 8, "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]}]}])


def hud_line(c):
    lid = f"missionLine{c}"
    goal = node("NotDone", [stretch()], [
        label("Progress", "0/0", 22, rect((1, 1), pos=(-10, -8), size=(90, 28), pivot=(1, 1)), id=lid + "Progress",
              align=RIGHT, rgb=ACCENT, wrap=False),
        node("Reward", [rect((1, 0), pos=(-10, 8), size=(110, 30), pivot=(1, 0))], [
            node("Icon", [rect((1, 0.5), pos=(0, 0), size=(28, 28), pivot=(1, 0.5)), image()], id=lid + "RewardIcon"),
            label("Amount", "0", 20, rect((0, 0), (1, 1), (-16, 0), (-32, 0)), id=lid + "Reward", align=RIGHT,
                  wrap=False),
        ]),
    ], id=lid + "NotDone")
    done = node("Done", [rect((1, 0.5), pos=(-10, 0), size=(96, 64), pivot=(1, 0.5)), image(GREEN, 0.9)], [
        label("Check", "", 18, stretch(4), key="MISSION_HUD_CLAIM", rgb=WHITE),
    ], id=lid + "Done", active=False)
    finish = node("Finish", [rect((0, 0.5), pos=(10, 0), size=(64, 64), pivot=(0, 0.5)),
                             image(sprite="sprite:mission_done")], id=lid + "Finish", active=False)
    fields = {"missionIndex": c, "MissionDone": lid + "Done", "MissionNotDone": lid + "NotDone",
              "MissionFinish": lid + "Finish", "missionNumberText": lid + "Number", "missionText": lid + "Text",
              "missionGoal": lid + "Progress", "rewardText": lid + "Reward", "rewardImage": lid + "RewardIcon",
              "goalImage": lid + "GoalIcon"}
    line = node(f"Line{c}", [rect(size=LINE), image(INK, 0.78),
                             component("LayoutElement", preferredHeight=LINE[1], minHeight=LINE[1]),
                             component("MissionObject", **fields)], [
        node("GoalIcon", [rect((0, 0.5), pos=(10, 0), size=(60, 60), pivot=(0, 0.5)), image()], id=lid + "GoalIcon"),
        finish,
        label("Number", "", 14, rect((0, 1), pos=(80, -6), size=(130, 18), pivot=(0, 1)), id=lid + "Number",
              align=LEFT, rgb=(0.7, 0.75, 0.85), wrap=False),
        label("Text", "", 17, rect((0, 0), (1, 1), (80 + 50 - 60, -10), (-80 - 110 - 10, -32)), id=lid + "Text",
              align=ui.TOP_LEFT),
        goal, done,
    ], id=lid, active=False)
    return line


def hud():
    folded_panel = (LINE[0], LINE[1])
    sizes = [vec2(LINE[0], LINE[1] * n + 6 * (n - 1)) for n in range(1, len(CHAINS) + 1)]
    arrow = node("Arrow", [rect((1, 0.5), pos=(-12, 0), size=(26, 26), pivot=(0.5, 0.5)),
                           image(sprite="sprite:mission_arrow")], id="missionHudArrow")
    arrow["rotation"] = ui.vec3(0, 0, 270)
    text = node("QuestText", [rect((0, 0.5), pos=(56, 0), size=(100, 30), pivot=(0, 0.5))] +
                ui.text("MISSIONS", 16, align=LEFT, key="MISSION_HUD_TITLE", wrap=False), id="missionHudText")
    btn = node("MissionButton", [
        rect((0, 0), pos=HUD_POS, size=BUTTON_FOLDED, pivot=(0, 0)), image(PANEL, 0.92, raycast=True),
        component("Button"),
        component("QuestButton", targetSizeButton=vec2(*BUTTON_OPEN), targetSizePanel=sizes, duration=0.35,
                  ButtonQuest="missionHudButton", Panel="missionHudPanel", Arrow="missionHudArrow",
                  QuestText="missionHudText"),
    ], [node("Icon", [rect((0, 0.5), pos=(6, 0), size=(44, 44), pivot=(0, 0.5)),
                      image(sprite="sprite:mission_giver")]), text, arrow], id="missionHudButton", active=False)
    panel = node("Panel", [
        rect((0, 0), pos=(HUD_POS[0], HUD_POS[1] + BUTTON_OPEN[1] + 6), size=folded_panel, pivot=(0, 0)),
        component("RectMask2D"),
        component("VerticalLayoutGroup", spacing=6, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False, childAlignment=6,
                  padding={"left": 0, "right": 0, "top": 0, "bottom": 0}),
    ], [hud_line(c) for c in range(len(CHAINS))], id="missionHudPanel")
    banner = node("MissionCompleted", [rect((0.5, 0), pos=(0, 300), size=(460, 64), pivot=(0.5, 0)),
                                       image(GREEN, 0.92)], [
        label("Text", "", 22, stretch(8), id="missionCompletedText", rgb=WHITE),
        node("Claimed", [stretch(), image(ACCENT, 0.95)], [
            label("Text", "", 24, stretch(8), key="MISSION_CLAIMED", rgb=INK)], active=False),
    ], id="missionCompletedBanner", active=False)
    banner["components"].append(pulse("Show", 1.08, 0.4))
    root = canvas("MissionHud", 11, [node("SafeArea", [stretch(), component("SafeArea")], [panel, btn, banner])])
    return root


# ---- the giver's box: low on the screen, it rises to show the reward of a completed mission

BOX = (440, 330)


def menu():
    def part(pid, name, comps, kids=(), active=None):
        return node(name, comps, kids, id=pid, active=active)

    portrait = node("Portrait", [rect((0.5, 1), pos=(0, 44), size=(96, 96), pivot=(0.5, 1)), image(ACCENT)], [
        node("Icon", [stretch(8), image(sprite="sprite:mission_giver")])])
    goal = node("Goal", [rect((0, 1), (1, 1), (0, -150), (-32, 96), (0.5, 1)), image(ROW)], [
        part("missionBoxGoalIcon", "GoalIcon", [rect((0, 0.5), pos=(10, 0), size=(72, 72), pivot=(0, 0.5)), image()]),
        label("Number", "", 15, rect((0, 1), pos=(94, -8), size=(160, 20), pivot=(0, 1)), id="missionBoxNumber",
              align=LEFT, rgb=(0.7, 0.75, 0.85), wrap=False),
        label("Text", "", 21, rect((0, 0.5), pos=(94, -10), size=(BOX[0] - 32 - 94 - 136, 56), pivot=(0, 0.5)),
              id="missionBoxGoalText", align=LEFT),
        label("Progress", "0/0", 24, rect((1, 1), pos=(-12, -10), size=(110, 30), pivot=(1, 1)),
              id="missionBoxProgress", align=RIGHT, rgb=ACCENT, wrap=False),
        node("Reward", [rect((1, 0), pos=(-12, 10), size=(120, 34), pivot=(1, 0))], [
            part("missionBoxRewardAmountIcon", "Icon", [rect((1, 0.5), size=(32, 32), pivot=(1, 0.5)), image()]),
            label("Amount", "0", 22, rect((0, 0), (1, 1), (-20, 0), (-40, 0)), id="missionBoxRewardAmount",
                  align=RIGHT, wrap=False),
        ]),
    ])
    reward = node("Reward", [rect((0, 1), (1, 1), (0, -150), (-32, 96), (0.5, 1)), image(ROW)], [
        label("Caption", "", 18, rect((0.5, 1), pos=(0, -6), size=(300, 24), pivot=(0.5, 1)), key="MISSION_REWARD",
              rgb=(0.7, 0.75, 0.85), wrap=False),
        part("missionBoxRewardIcon", "Icon", [rect((0.5, 0), pos=(-50, 10), size=(56, 56), pivot=(0.5, 0)), image()]),
        label("Amount", "+0", 34, rect((0.5, 0), pos=(40, 12), size=(140, 52), pivot=(0.5, 0)),
              id="missionBoxRewardText", rgb=ACCENT, wrap=False),
    ], id="missionBoxReward", active=False)
    finish = node("Finish", [rect((1, 1), pos=(-20, -98), size=(150, 46), pivot=(1, 1)), image(GREEN)], [
        label("Text", "", 22, stretch(4), key="MISSION_COMPLETED", rgb=WHITE, wrap=False)],
        id="missionBoxFinish", active=False)
    finish["rotation"] = ui.vec3(0, 0, 8)
    finish["components"].append(stamp_animation("Stamp"))
    buttons = [
        button("Next", key="MISSION_NEXT", id="missionNext", rgb=GREEN, text_rgb=WHITE,
               rect_=rect((0.5, 0), pos=(-20, 18), size=(200, ui.MIN_TOUCH), pivot=(0.5, 0))),
        button("Claim", key="MISSION_CLAIM", id="missionClaim", rgb=ACCENT, text_rgb=INK, active=False,
               rect_=rect((0.5, 0), pos=(0, 18), size=(220, ui.MIN_TOUCH), pivot=(0.5, 0))),
        button("Skip", key="MISSION_SKIP", id="missionSkip", rgb=(0.36, 0.4, 0.5), text_rgb=WHITE, size=20,
               rect_=rect((1, 0), pos=(-12, 18), size=(96, ui.MIN_TOUCH), pivot=(1, 0))),
    ]
    # The panel slides: low on the screen for a new mission, higher for a completed one.
    panel = node("Panel", [rect((0.5, 0), pos=(0, 435), size=BOX, pivot=(0.5, 1)), image(PANEL, raycast=True)], [
        portrait,
        label("Speech", "", 20, rect((0, 1), (1, 1), (0, -50), (-40, 92), (0.5, 1)), id="missionBoxText"),
        goal, reward, finish,
    ] + buttons, id="missionPanel")
    box = node("Box", [stretch()], [ui.dimmer(0.45), panel], id="missionBox", active=False)
    # Matched to the height, so the panel's heights hold on every screen shape; it is 440 wide, which the
    # narrowest phones (9:20) still show whole.
    return node("MissionMenuCanvas", [stretch(), component("Canvas", renderMode=0, sortingOrder=32, uiScaleMode=1,
                                                            referenceResolution=vec2(*ui.REFERENCE),
                                                            matchWidthOrHeight=1)],
                [box], id="missionMenuCanvas", active=False)


# ---- the exchanger menu (the hub's slot)

def exchanger_row(i):
    rid = f"exchangerRow{i}"
    fields = {"exchangerManager": "exchangerMenu", "exchangeButton": rid + "Button",
              "ressourceToExchangeImage": rid + "GiveIcon", "ressourceToRecieveImage": rid + "GetIcon",
              "ressourceToExchangeText": rid + "GiveText", "ressourceToRecieveText": rid + "GetText",
              "FX": rid + "FX"}
    fx = {"id": rid + "FX", "name": "FX", "components": [
        rect((1, 0.5), pos=(-80, 0), size=(10, 10)),
        {"type": "ParticleSystem", "fields": {"playOnAwake": False, "looping": False, "duration": 0.3,
                                              "startLifetime": 0.5, "startSpeed": 3, "startSize": 0.2,
                                              "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}],
                                              "startColor": colour(ACCENT)}}]}
    row = ui.row(f"Row{i}", [
        node("GiveIcon", [rect((0, 0.5), pos=(14, 0), size=(52, 52), pivot=(0, 0.5)), image()], id=rid + "GiveIcon"),
        label("Give", "0", 26, rect((0, 0.5), pos=(72, 0), size=(88, 40), pivot=(0, 0.5)), id=rid + "GiveText",
              align=LEFT, wrap=False),
        node("Arrow", [rect((0, 0.5), pos=(160, 0), size=(36, 36), pivot=(0, 0.5)),
                       image(sprite="sprite:mission_swap")]),
        node("GetIcon", [rect((0, 0.5), pos=(204, 0), size=(52, 52), pivot=(0, 0.5)), image()], id=rid + "GetIcon"),
        label("Get", "0", 26, rect((0, 0.5), pos=(262, 0), size=(80, 40), pivot=(0, 0.5)), id=rid + "GetText",
              align=LEFT, rgb=ACCENT, wrap=False),
        button("Button", key="EXCHANGER_TRADE", id=rid + "Button", rgb=GREEN, text_rgb=WHITE, size=22,
               rect_=rect((1, 0.5), pos=(-12, 0), size=(120, ui.MIN_TOUCH), pivot=(1, 0.5))),
        fx,
    ], height=92, id=rid)
    row["components"].append(component("ExchangerPropertyPanel", **fields))
    for c in row["children"]:
        if c.get("id") == rid + "Button":
            for comp in c["components"]:
                if comp["type"] == "Button":
                    comp.setdefault("fields", {})["colors"] = {
                        "normalColor": colour(WHITE), "highlightedColor": colour((0.96, 0.96, 0.96)),
                        "pressedColor": colour((0.8, 0.8, 0.8)), "disabledColor": colour((0.42, 0.42, 0.42), 0.9)}
    return row


def stock(kind, x):
    return node(kind.capitalize(), [rect((0.5, 1), pos=(x, -84), size=(136, 40), pivot=(0.5, 1)), image(INK, 0.7)], [
        node("Icon", [rect((0, 0.5), pos=(6, 0), size=(32, 32), pivot=(0, 0.5)), image(sprite="sprite:res_" + kind)]),
        label("Amount", "0", 22, rect((0, 0), (1, 1), (20, 0), (-48, 0)), id="exchangerStock" + kind.capitalize(),
              wrap=False),
    ])


def exchanger_menu():
    rows = ui.rows("Rows", [exchanger_row(i) for i in range(EXCHANGE_ROWS)], top=140, spacing=8)
    panel = node("Panel", [rect(size=(500, 470)), image(PANEL, raycast=True)], [
        ui.title("EXCHANGER_TITLE", "EXCHANGE"),
        stock("meat", -146), stock("crystal", 0), stock("claws", 146),
        rows,
        button("CloseButton", "X", id="exchangerClose", rgb=ui.RED, text_rgb=WHITE, size=30,
               rect_=rect((1, 1), pos=(-10, -10), size=(ui.MIN_TOUCH, ui.MIN_TOUCH), pivot=(1, 1))),
    ], id="exchangerPanel")
    fields = {"property": [f"exchangerRow{i}" for i in range(EXCHANGE_ROWS)], "stockMeat": "exchangerStockMeat",
              "stockCrystal": "exchangerStockCrystal", "stockClaws": "exchangerStockClaws",
              "CloseButton": "exchangerClose"}
    return node("ExchangerMenu", [stretch(), component("ExchangerManager", **fields),
                                  ui.bounce_in("exchangerPanel", 1.05, 0.2, 0.1)], [ui.dimmer(0.55), panel])


def ui_prefabs():
    return ui.prefab_file([("missionHud", hud()), ("missionMenu", menu()), ("exchangerMenuPanel", exchanger_menu())])


# ---- sprites and texts

SPRITE_LIST = [
    ("sprite:mission_giver", "circle", (0.98, 0.74, 0.16), "!"),
    ("sprite:mission_done", "circle", (0.27, 0.74, 0.38), "\u2713"),
    ("sprite:mission_arrow", "circle", (0.3, 0.34, 0.42), "\u25b6"),
    ("sprite:mission_zone", "square", (0.44, 0.7, 0.3), "\u25a3"),
    ("sprite:mission_mine", "circle", (0.55, 0.2, 0.2), "\u2739"),
    ("sprite:mission_barrel", "square", (0.86, 0.28, 0.26), "B"),
    ("sprite:mission_swap", "circle", (0.26, 0.72, 0.86), "\u21c4"),
]

TEXTS = {
    "MISSION_FINISH_TEXT_1": ("MISSION", "MISSION", "MISSION", "MISIÓN", "ミッション", "미션"),
    "MISSION_DISCOVER_1": ("Mission complete! Go back to the mission giver.", "Mission accomplie ! Retourne voir le donneur de missions.",
                           "Mission erfüllt! Geh zurück zum Auftraggeber.", "¡Misión cumplida! Vuelve con quien te la encargó.",
                           "ミッション達成！依頼主のところへ戻ろう。", "미션 완료! 미션 의뢰인에게 돌아가자."),
    "MISSION_DISCOVER_4": ("New mission:", "Nouvelle mission :", "Neue Mission:", "Nueva misión:", "新しいミッション：",
                           "새 미션:"),
    "MISSION_UI_OBJETC_DONE_1": ("Well done! You did it:", "Bravo ! C'est fait :", "Super! Geschafft:",
                                 "¡Bien hecho! Lo lograste:", "おみごと！達成：", "잘했어! 달성:"),
    "MISSION_UI_OBJETC_DONE_2": (". Here is your reward!", ". Voici ta récompense !", ". Hier ist deine Belohnung!",
                                 ". ¡Aquí tienes tu recompensa!", "。報酬をどうぞ！", ". 보상을 받아!"),
    "MISSION_GIVER": ("MISSIONS", "MISSIONS", "MISSIONEN", "MISIONES", "ミッション", "미션"),
    "MISSION_HUD_TITLE": ("MISSIONS", "MISSIONS", "MISSIONEN", "MISIONES", "ミッション", "미션"),
    "MISSION_HUD_CLAIM": ("Claim at the giver", "À récupérer", "Beim Auftraggeber abholen", "Recógelo",
                          "依頼主で受け取る", "의뢰인에게 받기"),
    "MISSION_NEXT": ("LET'S GO!", "C'EST PARTI !", "LOS GEHT'S!", "¡VAMOS!", "行こう！", "가자!"),
    "MISSION_CLAIM": ("CLAIM", "RÉCUPÉRER", "ABHOLEN", "RECLAMAR", "受け取る", "받기"),
    "MISSION_SKIP": ("SKIP", "PASSER", "ÜBERSPRINGEN", "SALTAR", "スキップ", "건너뛰기"),
    "MISSION_REWARD": ("REWARD", "RÉCOMPENSE", "BELOHNUNG", "RECOMPENSA", "報酬", "보상"),
    "MISSION_COMPLETED": ("DONE!", "FINI !", "ERLEDIGT!", "¡HECHO!", "達成！", "완료!"),
    "MISSION_CLAIMED": ("Reward claimed!", "Récompense récupérée !", "Belohnung erhalten!", "¡Recompensa obtenida!",
                        "報酬を受け取った！", "보상을 받았어!"),
    "EXCHANGER_TITLE": ("EXCHANGE", "ÉCHANGE", "TAUSCH", "CAMBIO", "交換所", "교환소"),
    "EXCHANGER_TRADE": ("TRADE", "ÉCHANGER", "TAUSCHEN", "CAMBIAR", "交換", "교환"),
}


def mission_texts():
    out = {}
    for c, chain in enumerate(CHAINS):
        for i, (_, kind, what, amount, *_rest) in enumerate(chain):
            out[mission_key(c, i)] = sentence(kind, what, amount)
    return out


def write_sprites():
    ui.write_sprites(SPRITE_LIST, prefixes=(SPRITE_PREFIX,))


def main():
    ui.write(ASSET, chains_asset())
    ui.write(WORLD, world_prefab())
    ui.write(UI, ui_prefabs())
    write_sprites()
    ui.write_texts({**TEXTS, **mission_texts()}, ANCHOR_KEY)


if __name__ == "__main__":
    main()
