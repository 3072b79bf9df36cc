#!/usr/bin/env python3
"""Puts the texts of the worlds, the boss portals, the world portal and its control panel into
content/localization/LocalizationTable.json, as one block right after "NOTIF_UI_1" (replacing the block
when it is there already). Run from the repository root after changing a text."""
import uikit as ui

ANCHOR = "NOTIF_UI_1"

# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "BOSS_PORTAL_1": ("Boss", "Boss", "Boss", "Jefe", "ボス", "보스"),
    "BOSS_PORTAL_2": ("Way back", "Retour", "Zurück", "Volver", "帰り道", "돌아가기"),
    "PORTAL__1": ("World portal", "Portail des mondes", "Weltenportal", "Portal de mundos", "ワールドポータル",
                  "월드 포털"),
    "PORTAL__2": ("This portal leads to another world, but it has no power yet.",
                  "Ce portail mène à un autre monde, mais il n'a pas encore d'énergie.",
                  "Dieses Portal führt in eine andere Welt, aber es hat noch keinen Strom.",
                  "Este portal lleva a otro mundo, pero aún no tiene energía.",
                  "このポータルは別の世界へ通じているけど、まだ電力がないよ。",
                  "이 포털은 다른 세계로 이어지지만 아직 전력이 없어."),
    "PORTAL__3": ("Five terminals feed it. Here is the first one: repair it at its control panel.",
                  "Cinq terminaux l'alimentent. Voici le premier : répare-le à son panneau de contrôle.",
                  "Fünf Terminals speisen es. Hier ist das erste: Repariere es an seinem Schaltpult.",
                  "Cinco terminales lo alimentan. Aquí está el primero: repáralo en su panel de control.",
                  "5つの端末が電力を送っているよ。これが1つ目。制御パネルで修理しよう。",
                  "다섯 개의 단말기가 전력을 공급해. 이게 첫 번째야. 제어판에서 수리해."),
    "PORTAL__4": ("Each repair step takes one gear, and a guardian will come for it.",
                  "Chaque étape de réparation coûte un engrenage, et un gardien viendra le défendre.",
                  "Jeder Reparaturschritt kostet ein Zahnrad, und ein Wächter wird kommen.",
                  "Cada paso de reparación cuesta un engranaje, y un guardián vendrá a defenderlo.",
                  "修理の各ステップには歯車が1つ必要で、守護者が現れるよ。",
                  "수리 단계마다 톱니바퀴 하나가 필요하고, 수호자가 나타날 거야."),
    "PORTAL__5": ("The third terminal stands here.", "Le troisième terminal se trouve ici.",
                  "Hier steht das dritte Terminal.", "El tercer terminal está aquí.", "3つ目の端末はここだよ。",
                  "세 번째 단말기는 여기 있어."),
    "PORTAL__6": ("And the fourth one is over there.", "Et le quatrième est là-bas.", "Und das vierte ist dort drüben.",
                  "Y el cuarto está allí.", "4つ目はあそこだよ。", "네 번째는 저기 있어."),
    "PORTAL__7": ("Repair all five and the portal will take you to the Ocean!",
                  "Répare les cinq et le portail t'emmènera vers l'Océan !",
                  "Repariere alle fünf, und das Portal bringt dich zum Ozean!",
                  "¡Repara los cinco y el portal te llevará al Océano!",
                  "5つ全部修理すれば、ポータルが海の世界へ連れていってくれるよ！",
                  "다섯 개를 모두 수리하면 포털이 바다로 데려다줄 거야!"),
    "PORTAL__8": ("To the Earth", "Vers la Terre", "Zur Erde", "A la Tierra", "地球へ", "지구로"),
    "PORTAL__9": ("To the Alien world", "Vers le monde alien", "Zur Alienwelt", "Al mundo alienígena",
                  "エイリアンの世界へ", "외계 세계로"),
    "CONTROL_PANEL_1": ("Terminal", "Terminal", "Terminal", "Terminal", "端末", "단말기"),
    "CONTROL_PANEL_2": ("Each step takes one gear and calls a guardian.",
                        "Chaque étape coûte un engrenage et appelle un gardien.",
                        "Jeder Schritt kostet ein Zahnrad und ruft einen Wächter.",
                        "Cada paso cuesta un engranaje y llama a un guardián.",
                        "各ステップで歯車を1つ使い、守護者を呼び出すよ。",
                        "단계마다 톱니바퀴 하나가 들고 수호자를 불러."),
    "CONTROL_PANEL_3": ("Repair", "Réparer", "Reparieren", "Reparar", "修理", "수리"),
    "CONTROL_PANEL_4": ("Locked", "Verrouillé", "Gesperrt", "Bloqueado", "ロック中", "잠김"),
    "CONTROL_PANEL_5": ("Gear:", "Engrenage :", "Zahnrad:", "Engranaje:", "歯車:", "톱니바퀴:"),
    "CONTROL_PANEL_6": ("Claim", "Réclamer", "Abholen", "Reclamar", "受け取る", "받기"),
    "CONTROL_PANEL_7": ("Reconnect the power line", "Reconnecte la ligne électrique", "Verbinde die Stromleitung",
                        "Reconecta la línea eléctrica", "電力線をつなぎ直す", "전력선 다시 연결하기"),
    "CONTROL_PANEL_8": ("Charge the crystal cells", "Charge les cellules de cristal", "Lade die Kristallzellen",
                        "Carga las celdas de cristal", "クリスタルセルを充電する", "크리스탈 셀 충전하기"),
    "CONTROL_PANEL_9": ("Repaired!", "Réparé !", "Repariert!", "¡Reparado!", "修理完了！", "수리 완료!"),
}


def main():
    ui.write_texts(TEXTS, ANCHOR)


if __name__ == "__main__":
    main()
