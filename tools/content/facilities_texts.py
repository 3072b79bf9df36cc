#!/usr/bin/env python3
"""Writes the farm and market texts into content/localization/LocalizationTable.json, in one block right
after the key "SETTINGS" (replacing the block's earlier version). Run from the repository root."""
import uikit as ui

ANCHOR = "SETTINGS"

# key: en, fr, de, es, ja, ko
TEXTS = {
    "BLACK_MARKET_2": ("BLACK MARKET", "MARCHÉ NOIR", "SCHWARZMARKT", "MERCADO NEGRO", "闇市場", "암시장"),
    "BLACK_MARKET_3": ("MARKET LEVEL", "NIVEAU DU MARCHÉ", "MARKTSTUFE", "NIVEL DEL MERCADO", "マーケットレベル",
                       "시장 레벨"),
    "BLACK_MARKET_4": ("LEVEL UP", "NIVEAU +", "AUFSTUFEN", "SUBIR NIVEL", "レベルアップ", "레벨 업"),
    "BLACK_MARKET_5": ("Opens at level", "Ouvre au niveau", "Ab Stufe", "Se abre en el nivel", "解放レベル", "개방 레벨"),
    "BLACK_MARKET_14": ("Max:", "Max :", "Max.:", "Máx.:", "最大:", "최대:"),
    "BLACK_MARKET_15": ("Now", "Actuel", "Jetzt", "Ahora", "現在", "현재"),
    "BLACK_MARKET_16": ("Speed", "Vitesse", "Tempo", "Velocidad", "スピード", "속도"),
    "BLACK_MARKET_17": ("Damage", "Dégâts", "Schaden", "Daño", "ダメージ", "피해"),
    "BLACK_MARKET_18": ("Health", "Vie", "Leben", "Salud", "体力", "체력"),
    "BLACK_MARKET_19": ("Shield", "Bouclier", "Schild", "Escudo", "シールド", "보호막"),
    "BLACK_MARKET_20": ("Critical chance", "Chance critique", "Kritische Chance", "Probabilidad crítica",
                        "クリティカル率", "치명타 확률"),
    "BLACK_MARKET_21": ("Critical damage", "Dégâts critiques", "Kritischer Schaden", "Daño crítico",
                        "クリティカルダメージ", "치명타 피해"),
    "BLACK_MARKET_22": ("Experience", "Expérience", "Erfahrung", "Experiencia", "経験値", "경험치"),
    "BLACK_MARKET_23": ("Weaker enemy hits", "Coups ennemis affaiblis", "Schwächere Feindtreffer",
                        "Golpes enemigos más débiles", "敵の攻撃ダウン", "적 공격력 감소"),
    "BLACK_MARKET_24": ("Weaker enemies", "Ennemis affaiblis", "Schwächere Feinde", "Enemigos más débiles",
                        "敵の体力ダウン", "적 체력 감소"),
    "BLACK_MARKET_25": ("Farm output", "Rendement des fermes", "Farmertrag", "Producción de granjas",
                        "農場の生産量", "농장 생산량"),
    "MINI_ROBOTS_MARKET_2": ("MINI ROBOT MARKET", "MARCHÉ DES MINI-ROBOTS", "MINIROBOTER-MARKT",
                             "MERCADO DE MINIRROBOTS", "ミニロボット市場", "미니 로봇 시장"),
    "MINI_ROBOTS_MARKET_3": ("Boosts for every mini robot", "Bonus pour tous les mini-robots",
                             "Boosts für alle Miniroboter", "Mejoras para todos los minirrobots",
                             "すべてのミニロボットを強化", "모든 미니 로봇 강화"),
    "MINI_ROBOTS_MARKET_12": ("Speed", "Vitesse", "Tempo", "Velocidad", "スピード", "속도"),
    "MINI_ROBOTS_MARKET_13": ("Damage", "Dégâts", "Schaden", "Daño", "ダメージ", "피해"),
    "MINI_ROBOTS_MARKET_14": ("Fire rate", "Cadence de tir", "Feuerrate", "Cadencia de tiro", "連射速度", "연사 속도"),
    "MINI_ROBOTS_MARKET_15": ("Push", "Poussée", "Rückstoß", "Empuje", "ノックバック", "밀어내기"),
    "MINI_ROBOTS_MARKET_16": ("Capacity", "Capacité", "Kapazität", "Capacidad", "積載量", "적재량"),
    "MINI_ROBOTS_MARKET_17": ("Speed boost", "Bonus de vitesse", "Tempo-Boost", "Aumento de velocidad",
                              "スピードブースト", "속도 부스트"),
    "MINI_ROBOTS_MARKET_18": ("Damage boost", "Bonus de dégâts", "Schadens-Boost", "Aumento de daño",
                              "ダメージブースト", "피해 부스트"),
    "MINI_ROBOTS_MARKET_19": ("Fire rate boost", "Bonus de cadence", "Feuerraten-Boost", "Aumento de cadencia",
                              "連射ブースト", "연사 부스트"),
    "FARM_MARKET_3": ("FARM", "FERME", "FARM", "GRANJA", "農場", "농장"),
    "FARM_MARKET_4": ("CLAIM", "RÉCOLTER", "ERNTEN", "RECOGER", "回収", "수확"),
    "FARM_MARKET_5": ("FARM LEVEL", "NIVEAU DE LA FERME", "FARMSTUFE", "NIVEL DE GRANJA", "農場レベル", "농장 레벨"),
    "FARM_MARKET_7": ("Income per minute", "Revenu par minute", "Ertrag pro Minute", "Ingresos por minuto",
                      "毎分の収入", "분당 수입"),
    "FARM_MARKET_8": ("Capacity", "Capacité", "Kapazität", "Capacidad", "容量", "용량"),
    "FARM_MEAT": ("MEAT FARM", "FERME À VIANDE", "FLEISCHFARM", "GRANJA DE CARNE", "肉の農場", "고기 농장"),
    "FARM_SMALL_MEAT": ("SMALL MEAT FARM", "PETITE FERME À VIANDE", "KLEINE FLEISCHFARM",
                        "PEQUEÑA GRANJA DE CARNE", "小さな肉の農場", "작은 고기 농장"),
    "FARM_PURPLE_FRAGMENT": ("PURPLE FRAGMENT FARM", "FERME À FRAGMENTS VIOLETS", "LILA-FRAGMENT-FARM",
                             "GRANJA DE FRAGMENTOS MORADOS", "紫のかけら農場", "보라색 조각 농장"),
}


def main():
    ui.write_texts(TEXTS, ANCHOR)


if __name__ == "__main__":
    main()
