#!/usr/bin/env python3
"""Writes content/prefabs/world/quests.json: the prefab "questManager" with the quest templates (one per
quest kind, the rat template first), the skill track (the reward of each skill level) and the reward
icons; the "sprite:quest_" and "sprite:skill_" icons of content/ui/sprites.json; and the quest and
skills texts of content/localization/LocalizationTable.json, right after "SKILLS_NOTIF__3". Run from
anywhere after changing the tables."""

import uikit as ui

OUT = ui.CONTENT / "prefabs" / "world" / "quests.json"

ANCHOR_KEY = "SKILLS_NOTIF__3"
SPRITE_PREFIXES = ("sprite:quest_", "sprite:skill_")

# Quest kinds by number: (name, template image or None where the kind shows an icon of its own).
KINDS = [
    ("KillRats", None),
    ("CollectGems", None),
    ("CollectDollar", None),
    ("CollectCrystals", None),
    ("CollectMeat", None),
    ("CollectClaws", None),
    ("CollectScrew", None),
    ("UpgradeWeaponDamage", "sprite:quest_weapon_damage"),
    ("UpgradeWeaponFireRate", "sprite:quest_weapon_firerate"),
    ("UpgradeWeaponPush", "sprite:quest_weapon_push"),
    ("UpgradeWeaponRange", "sprite:quest_weapon_range"),
    ("UpgradePlayerDamage", None),
    ("UpgradePlayerMaxHealth", None),
    ("UpgradePlayerMaxSpeed", None),
    ("UpgradePlayerMaxShield", None),
    ("UpgradePlayerGroupAttack", None),
    ("UpgradePlayerAttackRadius", None),
    ("UpgradePlayerCapacity", None),
    ("UpgradePlayerHealthRegeneration", None),
    ("UpgradePlayerShieldRegeneration", None),
    ("UpgradeFarmIncome", None),
    ("UpgradeFarmCapacity", None),
    ("FarmMeat", "sprite:quest_farm_meat"),
    ("DestroyFences", "sprite:quest_fences"),
    ("DestroyBoxes", "sprite:quest_boxes"),
    ("ExplodeMines", "sprite:quest_mines"),
    ("ExplodeBarels", "sprite:quest_barrels"),
    ("UseBooster", "sprite:quest_booster"),
    ("UpgradeRobotHealthBonus", "sprite:quest_robot_health"),
    ("UpgradeRobotSpeedBonus", "sprite:quest_robot_speed"),
    ("UpgradeRobotStockBonus", "sprite:quest_robot_stock"),
    ("WinArenaWave", "sprite:quest_arena"),
    ("CompleteRobotQuest", "sprite:quest_mission"),
]

# Skill rewards by number, with their icons: (name, shape, colour, glyph).
REWARDS = [
    ("damageBoost", "circle", (0.86, 0.28, 0.26), "D"),
    ("speedBoost", "circle", (0.26, 0.62, 0.95), "S"),
    ("criticDamBoost", "diamond", (0.95, 0.45, 0.15), "C"),
    ("criticDamRateBoost", "diamond", (0.98, 0.74, 0.16), "%"),
    ("attackRadius", "circle", (0.55, 0.35, 0.95), "R"),
    ("healthBonus", "hexagon", (0.27, 0.74, 0.38), "+"),
    ("shieldBonus", "hexagon", (0.34, 0.75, 0.85), "O"),
    ("xpBonus", "square", (0.75, 0.55, 0.95), "X"),
    ("weapon1", "diamond", (0.85, 0.34, 0.34), "1"),
    ("weapon2", "diamond", (0.34, 0.75, 0.85), "2"),
    ("weapon3", "diamond", (0.62, 0.34, 0.85), "3"),
]
R = {name: i for i, (name, *_rest) in enumerate(REWARDS)}

# The reward of skill level 1, 2, ...: every third level (a big cell on the track) carries the larger
# rewards, the special weapons at 9, 18 and 27.
TRACK = [
    "damageBoost", "healthBonus", "criticDamRateBoost",
    "speedBoost", "shieldBonus", "damageBoost",
    "attackRadius", "xpBonus", "weapon1",
    "healthBonus", "criticDamBoost", "damageBoost",
    "shieldBonus", "speedBoost", "xpBonus",
    "attackRadius", "healthBonus", "weapon2",
    "damageBoost", "criticDamRateBoost", "criticDamBoost",
    "shieldBonus", "xpBonus", "damageBoost",
    "healthBonus", "speedBoost", "weapon3",
    "attackRadius", "criticDamRateBoost", "damageBoost",
]

# Template images: (id, shape, colour, glyph).
QUEST_SPRITES = [
    ("sprite:quest_weapon_damage", "diamond", (0.86, 0.28, 0.26), "D"),
    ("sprite:quest_weapon_firerate", "diamond", (0.98, 0.6, 0.16), "F"),
    ("sprite:quest_weapon_push", "diamond", (0.55, 0.35, 0.95), "P"),
    ("sprite:quest_weapon_range", "diamond", (0.26, 0.62, 0.95), "R"),
    ("sprite:quest_farm_meat", "hexagon", (0.86, 0.4, 0.4), "M"),
    ("sprite:quest_fences", "square", (0.6, 0.45, 0.3), "#"),
    ("sprite:quest_boxes", "square", (0.75, 0.58, 0.35), "B"),
    ("sprite:quest_mines", "circle", (0.45, 0.48, 0.54), "*"),
    ("sprite:quest_barrels", "circle", (0.86, 0.28, 0.26), "!"),
    ("sprite:quest_booster", "circle", (0.27, 0.74, 0.38), "N"),
    ("sprite:quest_robot_health", "hexagon", (0.27, 0.74, 0.38), "H"),
    ("sprite:quest_robot_speed", "hexagon", (0.26, 0.62, 0.95), "S"),
    ("sprite:quest_robot_stock", "hexagon", (0.98, 0.74, 0.16), "K"),
    ("sprite:quest_arena", "diamond", (0.95, 0.45, 0.15), "A"),
    ("sprite:quest_mission", "square", (0.22, 0.62, 0.95), "Q"),
    ("sprite:skill_weapon_bg", "circle", (0.2, 0.16, 0.3), ""),
    ("sprite:skill_lock", "square", (0.45, 0.48, 0.54), "L"),
    ("sprite:skill_hud", "hexagon", (0.22, 0.62, 0.95), "S"),
]


def reward_sprite(name):
    return "sprite:skill_" + name.lower()


# key: (en, fr, de, es, ja, ko). Quest descriptions state the goal; the card shows the numbers.
TEXTS = {
    "QUEST_SCRIPT_QUESTCS_1": ("Defeat these creatures", "Élimine ces créatures", "Besiege diese Kreaturen",
                               "Derrota a estas criaturas", "この生き物を倒せ", "이 생물을 처치하라"),
    "QUEST_SCRIPT_QUESTCS_2": ("Collect gems", "Récupère des gemmes", "Sammle Edelsteine", "Reúne gemas",
                               "ジェムを集めよう", "보석을 모아라"),
    "QUEST_SCRIPT_QUESTCS_3": ("Collect money", "Récupère de l'argent", "Sammle Geld", "Reúne dinero",
                               "お金を集めよう", "돈을 모아라"),
    "QUEST_SCRIPT_QUESTCS_4": ("Collect claws", "Récupère des griffes", "Sammle Krallen", "Reúne garras",
                               "ツメを集めよう", "발톱을 모아라"),
    "QUEST_SCRIPT_QUESTCS_5": ("Collect crystals", "Récupère des cristaux", "Sammle Kristalle", "Reúne cristales",
                               "クリスタルを集めよう", "크리스탈을 모아라"),
    "QUEST_SCRIPT_QUESTCS_6": ("Collect meat", "Récupère de la viande", "Sammle Fleisch", "Reúne carne",
                               "肉を集めよう", "고기를 모아라"),
    "QUEST_SCRIPT_QUESTCS_7": ("Collect screws", "Récupère des vis", "Sammle Schrauben", "Reúne tornillos",
                               "ネジを集めよう", "나사를 모아라"),
    "QUEST_SCRIPT_QUESTCS_8": ("Upgrade a weapon's damage", "Améliore les dégâts d'une arme",
                               "Verbessere den Schaden einer Waffe", "Mejora el daño de un arma",
                               "武器のダメージを強化しよう", "무기 공격력을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_9": ("Upgrade a weapon's push", "Améliore la poussée d'une arme",
                               "Verbessere den Rückstoß einer Waffe", "Mejora el empuje de un arma",
                               "武器のノックバックを強化しよう", "무기 밀쳐내기를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_10": ("Upgrade a weapon's fire rate", "Améliore la cadence d'une arme",
                                "Verbessere die Feuerrate einer Waffe", "Mejora la cadencia de un arma",
                                "武器の連射速度を強化しよう", "무기 연사 속도를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_11": ("Upgrade a weapon's range", "Améliore la portée d'une arme",
                                "Verbessere die Reichweite einer Waffe", "Mejora el alcance de un arma",
                                "武器の射程を強化しよう", "무기 사거리를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_12": ("Upgrade your damage", "Améliore tes dégâts", "Verbessere deinen Schaden",
                                "Mejora tu daño", "ダメージを強化しよう", "공격력을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_13": ("Upgrade your capacity", "Améliore ta capacité", "Verbessere deine Kapazität",
                                "Mejora tu capacidad", "積載量を強化しよう", "적재량을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_14": ("Upgrade your attack radius", "Améliore ton rayon d'attaque",
                                "Verbessere deinen Angriffsradius", "Mejora tu radio de ataque",
                                "攻撃範囲を強化しよう", "공격 범위를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_15": ("Upgrade your multiple targets", "Améliore tes cibles multiples",
                                "Verbessere deine Mehrfachziele", "Mejora tus objetivos múltiples",
                                "複数ターゲットを強化しよう", "다중 타겟을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_16": ("Upgrade your health regeneration", "Améliore ta régénération de vie",
                                "Verbessere deine Lebensregeneration", "Mejora tu regeneración de vida",
                                "体力回復を強化しよう", "체력 재생을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_17": ("Upgrade your shield regeneration", "Améliore ta régénération de bouclier",
                                "Verbessere deine Schildregeneration", "Mejora tu regeneración de escudo",
                                "シールド回復を強化しよう", "실드 재생을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_18": ("Upgrade your max health", "Améliore ta vie maximale",
                                "Verbessere deine maximale Gesundheit", "Mejora tu vida máxima",
                                "最大体力を強化しよう", "최대 체력을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_19": ("Upgrade your shield", "Améliore ton bouclier", "Verbessere deinen Schild",
                                "Mejora tu escudo", "シールドを強化しよう", "실드를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_20": ("Upgrade your speed", "Améliore ta vitesse", "Verbessere dein Tempo",
                                "Mejora tu velocidad", "スピードを強化しよう", "속도를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_21": ("Upgrade a farm's capacity", "Améliore la capacité d'une ferme",
                                "Verbessere die Kapazität einer Farm", "Mejora la capacidad de una granja",
                                "農場の容量を強化しよう", "농장 용량을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_22": ("Upgrade a farm's income", "Améliore la production d'une ferme",
                                "Verbessere den Ertrag einer Farm", "Mejora la producción de una granja",
                                "農場の生産量を強化しよう", "농장 생산량을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_23": ("Harvest meat at the farms", "Récolte de la viande dans les fermes",
                                "Ernte Fleisch auf den Farmen", "Cosecha carne en las granjas",
                                "農場で肉を収穫しよう", "농장에서 고기를 수확하라"),
    "QUEST_SCRIPT_QUESTCS_24": ("Break boxes", "Casse des caisses", "Zerbrich Kisten", "Rompe cajas",
                                "箱を壊そう", "상자를 부숴라"),
    "QUEST_SCRIPT_QUESTCS_25": ("Break fences", "Casse des clôtures", "Zerbrich Zäune", "Rompe vallas",
                                "フェンスを壊そう", "울타리를 부숴라"),
    "QUEST_SCRIPT_QUESTCS_26": ("Set off mines", "Fais exploser des mines", "Löse Minen aus", "Detona minas",
                                "地雷を爆発させよう", "지뢰를 터뜨려라"),
    "QUEST_SCRIPT_QUESTCS_27": ("Blow up barrels", "Fais exploser des barils", "Sprenge Fässer",
                                "Haz explotar barriles", "樽を爆破しよう", "드럼통을 폭파하라"),
    "QUEST_SCRIPT_QUESTCS_28": ("Use night vision", "Utilise la vision nocturne", "Nutze die Nachtsicht",
                                "Usa la visión nocturna", "ナイトビジョンを使おう", "야간 투시를 사용하라"),
    "QUEST_SCRIPT_QUESTCS_29": ("Upgrade a robot's health", "Améliore la vie d'un robot",
                                "Verbessere die Gesundheit eines Roboters", "Mejora la vida de un robot",
                                "ロボットの体力を強化しよう", "로봇 체력을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_30": ("Upgrade a robot's speed", "Améliore la vitesse d'un robot",
                                "Verbessere das Tempo eines Roboters", "Mejora la velocidad de un robot",
                                "ロボットのスピードを強化しよう", "로봇 속도를 강화하라"),
    "QUEST_SCRIPT_QUESTCS_31": ("Upgrade a robot's stock", "Améliore la réserve d'un robot",
                                "Verbessere den Vorrat eines Roboters", "Mejora la reserva de un robot",
                                "ロボットの積載を強化しよう", "로봇 적재량을 강화하라"),
    "QUEST_SCRIPT_QUESTCS_32": ("Win arena waves", "Gagne des vagues dans l'arène", "Gewinne Arenawellen",
                                "Gana oleadas en la arena", "アリーナのウェーブに勝とう", "아레나 웨이브에서 승리하라"),
    "QUEST_SCRIPT_QUESTCS_33": ("Complete robot missions", "Termine des missions de robot",
                                "Schließe Robotermissionen ab", "Completa misiones de robot",
                                "ロボットのミッションを達成しよう", "로봇 미션을 완료하라"),
    "POP_UP_GIFT_FIRST_DEAD_2": ("CLAIM", "RÉCUPÉRER", "ABHOLEN", "RECLAMAR", "受け取る", "받기"),
    "SKILLS_MENU_1": ("SKILLS", "COMPÉTENCES", "FERTIGKEITEN", "HABILIDADES", "スキル", "스킬"),
    "SKILLS_MENU_2": ("QUESTS", "QUÊTES", "QUESTS", "MISIONES", "クエスト", "퀘스트"),
    "SKILLS_MENU_3": ("SKILL LEVEL ", "NIVEAU DE COMPÉTENCE ", "FERTIGKEITSSTUFE ", "NIVEL DE HABILIDAD ",
                      "スキルレベル ", "스킬 레벨 "),
    "SKILLS_MENU_4": ("New quests arrive over time.", "De nouvelles quêtes arrivent avec le temps.",
                      "Mit der Zeit kommen neue Quests.", "Llegan nuevas misiones con el tiempo.",
                      "新しいクエストは時間とともに届きます。", "새 퀘스트가 시간이 지나면 도착합니다."),
    "SKILLS_MENU_5": ("Unlock the next skill levels", "Débloque les niveaux de compétence suivants",
                      "Schalte die nächsten Fertigkeitsstufen frei", "Desbloquea los siguientes niveles de habilidad",
                      "次のスキルレベルを解放しよう", "다음 스킬 레벨을 잠금 해제하라"),
    "SKILLS_MENU_6": ("+50 AD", "+50 PUB", "+50 WERBUNG", "+50 ANUNCIO", "+50 広告", "+50 광고"),
    "SKILLS_MENU_7": ("+50 TICKET", "+50 TICKET", "+50 TICKET", "+50 TICKET", "+50 チケット", "+50 티켓"),
    "SKILLREWARDPROPERTYPANEL_1": ("Special weapon", "Arme spéciale", "Spezialwaffe", "Arma especial",
                                   "特別な武器", "특수 무기"),
    "SKILLREWARDPROPERTYPANEL_3": (" % damage", " % de dégâts", " % Schaden", " % de daño", " % ダメージ",
                                   " % 공격력"),
    "SKILLREWARDPROPERTYPANEL_4": (" % speed", " % de vitesse", " % Tempo", " % de velocidad", " % スピード",
                                   " % 속도"),
    "SKILLREWARDPROPERTYPANEL_5": (" % attack radius", " % de rayon d'attaque", " % Angriffsradius",
                                   " % de radio de ataque", " % 攻撃範囲", " % 공격 범위"),
    "SKILLREWARDPROPERTYPANEL_6": (" % health", " % de vie", " % Gesundheit", " % de vida", " % 体力", " % 체력"),
    "SKILLREWARDPROPERTYPANEL_7": (" % shield", " % de bouclier", " % Schild", " % de escudo", " % シールド",
                                   " % 실드"),
    "SKILLREWARDPROPERTYPANEL_8": (" critical damage", " dégâts critiques", " kritischer Schaden",
                                   " daño crítico", " クリティカルダメージ", " 치명타 피해"),
    "SKILLREWARDPROPERTYPANEL_9": (" % critical chance", " % de chance critique", " % kritische Chance",
                                   " % de probabilidad crítica", " % クリティカル率", " % 치명타 확률"),
    "SKILLREWARDPROPERTYPANEL_10": (" % XP", " % d'XP", " % EP", " % de XP", " % 経験値", " % 경험치"),
}


def templates():
    out = []
    for number, (name, sprite) in enumerate(KINDS):
        quest = {"Type": number}
        if sprite:
            quest["QuestImage"] = sprite
        out.append(quest)
    return out


def manager():
    fields = {"AllQuests": templates(), "rewardsPerLevels": [R[name] for name in TRACK]}
    for number, (name, *_rest) in enumerate(REWARDS):
        fields[name] = {"SkillsReward": number, "Icon": reward_sprite(name)}
    return {"name": "QuestManager", "components": [{"type": "QuestManager", "fields": fields}]}


def write_sprites():
    ui.write_sprites(QUEST_SPRITES + [(reward_sprite(name), shape, rgb, glyph) for name, shape, rgb, glyph in REWARDS],
                     prefixes=SPRITE_PREFIXES)


def main():
    assert len(KINDS) == 33 and len(REWARDS) == 11
    ui.write(OUT, ui.prefab_file([("questManager", manager())]))
    write_sprites()
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
