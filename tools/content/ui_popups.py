#!/usr/bin/env python3
"""Writes the hub's small windows and HUD offers: content/prefabs/ui/popups.json (the reward and item
pop-ups, the gift chest, the gift power-up offers and the two notices, one prefab each, placed in the
hub's slots by tools/content/ui_hub.py), content/assets/ui/popups.json (the notices' animation), the
"sprite:item_" and "sprite:popup_" icons of content/ui/sprites.json and this file's texts in
content/localization/LocalizationTable.json, right after "ITEM_WEAPON3". Run from anywhere after
changing the tables."""

import uikit as ui
from uikit import (ACCENT, BLACK, CENTER, GREEN, INK, PANEL, WHITE, button, canvas, colour, component, dimmer,
                   image, label, node, rect, stretch, vec2, vec3)

OUT = ui.CONTENT / "prefabs" / "ui" / "popups.json"
ASSETS = ui.CONTENT / "assets" / "ui" / "popups.json"

ANCHOR_KEY = "ITEM_WEAPON3"
SPRITE_PREFIXES = ("sprite:item_", "sprite:popup_")

# The notices slide down from above the screen, hold, and slide back (seconds, y of the top edge).
NOTIF_CLIP = "RatDiscoverNotif"
NOTIF_SHOWN_Y = -236
NOTIF_HIDDEN_Y = 140
NOTIF_TIMES = (0.0, 0.35, 2.15, 2.5)

GIFT_DURATION = 30  # seconds a gift chest or power-up stays offered
STEP_COLOUR = (0.55, 0.35, 0.95)
QUEST_NEW_COLOUR = (0.22, 0.62, 0.95)
QUEST_DONE_COLOUR = (0.27, 0.74, 0.38)

# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "POPUP_REWARD_TITLE": ("REWARD!", "RÉCOMPENSE !", "BELOHNUNG!", "¡RECOMPENSA!", "報酬！", "보상!"),
    "POPUP_ITEM_TITLE": ("NEW ITEM!", "NOUVEL OBJET !", "NEUER GEGENSTAND!", "¡NUEVO OBJETO!", "新アイテム！", "새 아이템!"),
    "POPUP_COLLECT": ("COLLECT", "RÉCUPÉRER", "EINSAMMELN", "RECOGER", "受け取る", "받기"),
    "POPUP_GIFT": ("GIFT", "CADEAU", "GESCHENK", "REGALO", "ギフト", "선물"),
    "POPUP_POWERUP_DAMAGE": ("DAMAGE", "DÉGÂTS", "SCHADEN", "DAÑO", "ダメージ", "피해"),
    "POPUP_POWERUP_XP": ("XP", "XP", "EP", "XP", "経験値", "경험치"),
    "POPUP_POWERUP_RESSOURCES": ("LOOT", "BUTIN", "BEUTE", "BOTÍN", "戦利品", "전리품"),
    "POP_UP_ADS_1": ("FREE REWARD", "RÉCOMPENSE GRATUITE", "GRATIS-BELOHNUNG", "RECOMPENSA GRATIS", "無料報酬",
                     "무료 보상"),
    "POP_UP_ADS_2": ("WATCH AD", "VOIR LA PUB", "WERBUNG ANSEHEN", "VER ANUNCIO", "広告を見る", "광고 보기"),
    "POP_UP_ADS_3": ("USE", "UTILISER", "NUTZEN", "USAR", "使う", "사용"),
    "POP_UP_ADS_4": ("SKIP THIS MISSION", "PASSER CETTE MISSION", "MISSION ÜBERSPRINGEN", "SALTAR ESTA MISIÓN",
                     "このミッションをスキップ", "이 미션 건너뛰기"),
    "POP_UP_ADS_5": ("NIGHT-VISION BOOST", "BOOST VISION NOCTURNE", "NACHTSICHT-BOOST", "IMPULSO DE VISIÓN NOCTURNA",
                     "暗視ブースト", "야간 투시 부스트"),
    "POP_UP_ADS_6": ("DOUBLE DAMAGE FOR 30 S", "DÉGÂTS DOUBLÉS PENDANT 30 S", "DOPPELTER SCHADEN FÜR 30 S",
                     "DAÑO DOBLE DURANTE 30 S", "30秒間ダメージ2倍", "30초 동안 피해 2배"),
    "POP_UP_ADS_7": ("DOUBLE XP FOR 30 S", "XP DOUBLÉE PENDANT 30 S", "DOPPELTE EP FÜR 30 S", "XP DOBLE DURANTE 30 S",
                     "30秒間経験値2倍", "30초 동안 경험치 2배"),
    "POP_UP_ADS_8": ("DOUBLE LOOT FOR 30 S", "BUTIN DOUBLÉ PENDANT 30 S", "DOPPELTE BEUTE FÜR 30 S",
                     "BOTÍN DOBLE DURANTE 30 S", "30秒間戦利品2倍", "30초 동안 전리품 2배"),
    "POP_UP_ADS_9": ("A CHEST OF RESOURCES", "UN COFFRE DE RESSOURCES", "EINE TRUHE VOLLER ROHSTOFFE",
                     "UN COFRE DE RECURSOS", "資源の宝箱", "자원 상자"),
    "RAT_NOTIF_1": ("New creature discovered!", "Nouvelle créature découverte !", "Neue Kreatur entdeckt!",
                    "¡Nueva criatura descubierta!", "新しい生き物を発見！", "새로운 생물 발견!"),
    "RAT_NOTIF_2": ("Rats chest stage reached!", "Palier du coffre à rats atteint !", "Rattentruhen-Stufe erreicht!",
                    "¡Nivel del cofre de ratas alcanzado!", "ネズミの宝箱の段階に到達！", "쥐 상자 단계 달성!"),
    "SKILLS_NOTIF__1": ("New quest!", "Nouvelle quête !", "Neue Quest!", "¡Nueva misión!", "新しいクエスト！", "새 퀘스트!"),
    "SKILLS_NOTIF__3": ("Quest completed!", "Quête terminée !", "Quest abgeschlossen!", "¡Misión completada!",
                        "クエスト達成！", "퀘스트 완료!"),
}

# id, shape, colour, glyph
SPRITE_LIST = [
    ("sprite:item_ratpass", "square", (0.86, 0.55, 0.2), "P"),
    ("sprite:item_skill", "hexagon", (0.22, 0.62, 0.95), "S"),
    ("sprite:item_weapon1", "diamond", (0.85, 0.34, 0.34), "1"),
    ("sprite:item_weapon2", "diamond", (0.34, 0.75, 0.85), "2"),
    ("sprite:item_weapon3", "diamond", (0.62, 0.34, 0.85), "3"),
    ("sprite:popup_glow", "circle", (0.98, 0.74, 0.16), ""),
    ("sprite:popup_ring", "circle", (1.0, 1.0, 1.0), ""),
    ("sprite:popup_chest", "square", (0.72, 0.45, 0.2), "G"),
    ("sprite:popup_damage", "circle", (0.86, 0.28, 0.26), "D"),
    ("sprite:popup_xp", "circle", (0.27, 0.74, 0.38), "X"),
    ("sprite:popup_ressources", "circle", (0.98, 0.74, 0.16), "R"),
    ("sprite:popup_skip", "circle", (0.55, 0.35, 0.95), ">>"),
    ("sprite:popup_booster", "circle", (0.2, 0.85, 0.55), "N"),
    ("sprite:popup_tv", "square", (0.22, 0.62, 0.95), "\u25b6"),
]


def card(name, cid, title_key, title_text, body, size=(440, 520)):
    """The pop-up's card, bounced in by the hub when it opens."""
    return node(name, [rect(size=size), image(PANEL, raycast=True)],
                [node("Border", [stretch(-4), image(ACCENT, 0.9)]),
                 node("Face", [stretch(), image(PANEL)]),
                 ui.title(title_key, title_text)] + body, id=cid)


def shown_icon(iid, y=40, size=168):
    return [node("Glow", [rect(pos=(0, y), size=(size + 72, size + 72)), image(ACCENT, 0.35, sprite="sprite:popup_glow")]),
            node("Icon", [rect(pos=(0, y), size=(size, size)), image(WHITE, sprite="sprite:res_money", preserveAspect=True)],
                 id=iid)]


def collect_button(bid):
    # The hub binds its listener each time the pop-up opens, with the menus' press feedback.
    return button("CollectButton", "COLLECT", key="POPUP_COLLECT", id=bid, rgb=GREEN, text_rgb=WHITE, size=30,
                  rect_=rect((0.5, 0), pos=(0, 36), size=(280, 84), pivot=(0.5, 0)))


def reward_popup():
    body = shown_icon("popUpRewardIcon") + [
        label("Amount", "+0", 60, rect_=rect(pos=(0, -92), size=(400, 76)), id="popUpRewardAmount", rgb=ACCENT,
              wrap=False),
        collect_button("popUpRewardCollect")]
    return node("PopUpReward", [stretch()],
                [dimmer(0.75), card("Card", "popUpRewardCard", "POPUP_REWARD_TITLE", "REWARD!", body)])


def item_popup():
    body = shown_icon("popUpItemIcon") + [
        label("Name", "", 38, rect_=rect(pos=(0, -92), size=(400, 76)), id="popUpItemName", wrap=False),
        collect_button("popUpItemButton")]
    return node("PopUpItem", [stretch()],
                [dimmer(0.75), card("Card", "popUpItemContent", "POPUP_ITEM_TITLE", "NEW ITEM!", body)])


def ads_popup():
    """The ad offer: what the ad gives (a resource row or a titled picture), watch an ad or use a ticket."""
    resource_row = node("RessourcesHolder", [rect(pos=(0, 40), size=(400, 150))], [
        node("Icon", [rect(pos=(-70, 0), size=(120, 120)),
                      image(WHITE, sprite="sprite:res_claws", preserveAspect=True)], id="popUpAdsResIcon"),
        label("Amount", "+ 0", 52, rect_=rect(pos=(80, 0), size=(200, 80)), id="popUpAdsAmount", rgb=ACCENT,
              wrap=False)], id="popUpAdsRes", active=False)
    title_row = node("TextHolder", [rect(pos=(0, 40), size=(400, 190))], [
        node("Picture", [rect(pos=(0, 30), size=(120, 120)),
                         image(WHITE, sprite="sprite:popup_damage", preserveAspect=True)], id="popUpAdsPicture"),
        label("Title", "", 28, rect_=rect(pos=(0, -62), size=(400, 60)), id="popUpAdsTitle")],
        id="popUpAdsTitleRow", active=False)
    watch = button("WatchButton", "WATCH AD", key="POP_UP_ADS_2", id="popUpAdsWatch", rgb=GREEN, text_rgb=WHITE,
                   size=28, rect_=rect((0.5, 0), pos=(-96, 36), size=(184, 84), pivot=(0.5, 0)),
                   children=[node("Tv", [rect((0, 0.5), pos=(22, 0), size=(30, 30)),
                                         image(WHITE, sprite="sprite:popup_tv", raycast=False)])])
    skip = button("SkipButton", id="popUpAdsSkip", rgb=ACCENT, size=28,
                  rect_=rect((0.5, 0), pos=(96, 36), size=(184, 84), pivot=(0.5, 0)),
                  children=[node("Ticket", [rect((0, 0.5), pos=(30, 0), size=(44, 44)),
                                            image(WHITE, sprite="sprite:res_skipit", raycast=False)]),
                            label("Amount", "0", 28, rect_=rect((0, 0.5), pos=(108, 0), size=(90, 60)),
                                  id="popUpAdsTickets", rgb=INK, wrap=False)])
    body = [resource_row, title_row, watch, skip, ui.close_button("uiHub", "ClosePopUpAds", "", id="popUpAdsClose")]
    offer = component("PopUpAds", m_RVButton="popUpAdsWatch", ButtonSkipIt="popUpAdsSkip",
                      amountSkipIt="popUpAdsTickets", RessourcesHolder="popUpAdsRes", amountText="popUpAdsAmount",
                      ressourceIcon="popUpAdsResIcon", TextHolder="popUpAdsTitleRow", titleT="popUpAdsTitle",
                      iconT="popUpAdsPicture", SkipSprite="sprite:popup_skip", BoosterSprite="sprite:popup_booster",
                      PowerUpDamageSprite="sprite:popup_damage", PowerUpXPSprite="sprite:popup_xp",
                      PowerUpRessourcesSprite="sprite:popup_ressources")
    return node("PopUpAds", [stretch(), offer],
                [dimmer(0.75), card("Card", "popUpAdsCard", "POP_UP_ADS_1", "FREE REWARD", body, size=(440, 470))])


def countdown_fill(fid, size):
    """A ring that empties as the offer runs out."""
    return node("Fill", [rect(size=(size, size)),
                         image(WHITE, 0.9, sprite="sprite:popup_ring", type=3, fillMethod=4, fillOrigin=2,
                               fillAmount=1, fillClockwise=False)], id=fid)


def gift_chest():
    """At the end of the power-up offers' row, clear of the HUD's other corners in both orientations: the
    gift, its amount and the seconds left."""
    return node("GiftChest", [rect((0, 0), pos=(384, 24), size=(112, 150), pivot=(0, 0))], [
        button("GiftButton", id="giftButton", rgb=INK, rect_=rect((0.5, 1), pos=(0, 0), size=(112, 112), pivot=(0.5, 1)),
               children=[
                   countdown_fill("giftFill", 104),
                   node("Chest", [rect(size=(76, 76)), image(WHITE, sprite="sprite:popup_chest", raycast=False)]),
                   node("Icon", [rect((1, 0), pos=(-4, 4), size=(40, 40), pivot=(1, 0)),
                                 image(WHITE, sprite="sprite:res_crystal", preserveAspect=True)], id="giftIcon"),
                   label("Amount", "0", 22, rect_=rect((0, 0), pos=(6, 4), size=(64, 28), pivot=(0, 0)),
                         id="giftAmount", align=ui.LEFT, wrap=False),
               ]),
        node("TimeBacking", [rect((0.5, 0), pos=(0, 0), size=(96, 32), pivot=(0.5, 0)), image(INK, 0.8)]),
        label("TimeLeft", "", 24, rect_=rect((0.5, 0), pos=(0, 0), size=(112, 32), pivot=(0.5, 0)), id="giftTimeLeft",
              wrap=False),
    ])


def power_up_offer(name, oid, bid, fid, sprite, key, caption, x):
    return node(name, [rect((0, 0), pos=(x, 24), size=(112, 112), pivot=(0, 0))], [
        button(name + "Button", id=bid, rgb=INK, rect_=stretch(), children=[
            countdown_fill(fid, 104),
            node("Icon", [rect(pos=(0, 10), size=(64, 64)), image(WHITE, sprite=sprite, raycast=False)]),
            label("Label", caption, 18, rect_=rect((0.5, 0), pos=(0, 6), size=(108, 24), pivot=(0.5, 0)), key=key,
                  wrap=False),
        ]),
        label("Times2", "x2", 22, rect_=rect((1, 1), pos=(-4, -4), size=(40, 28), pivot=(1, 1)), rgb=ACCENT,
              wrap=False),
    ], id=oid, active=False)


def gift_power_ups():
    """The three ad power-up offers in a row in the HUD's bottom left corner; each is shown on its own."""
    return node("GiftPowerUps", [stretch()], [
        power_up_offer("GiftDamage", "giftDamage", "giftDamageButton", "giftDamageFill", "sprite:popup_damage",
                       "POPUP_POWERUP_DAMAGE", "DAMAGE", 12),
        power_up_offer("GiftXP", "giftXP", "giftXPButton", "giftXPFill", "sprite:popup_xp", "POPUP_POWERUP_XP", "XP",
                       136),
        power_up_offer("GiftRessources", "giftRessources", "giftRessourcesButton", "giftRessourcesFill",
                       "sprite:popup_ressources", "POPUP_POWERUP_RESSOURCES", "LOOT", 260),
        power_up_timer(),
    ])


def power_up_timer():
    """The running ad power-up's seconds, above the offers' row while it lasts."""
    return node("PowerUpTimer", [rect((0, 0), pos=(12, 150), size=(176, 52), pivot=(0, 0)), image(INK, 0.85)], [
        node("Icon", [rect((0, 0.5), pos=(26, 0), size=(40, 40)), image(WHITE, sprite="sprite:popup_glow")]),
        label("Times2", "x2", 22, rect_=rect((0, 0.5), pos=(26, 0), size=(40, 40)), rgb=INK, wrap=False),
        label("Seconds", "30.0", 28, rect_=rect((0, 0.5), pos=(112, 0), size=(110, 48)), id="powerUpTimerText",
              rgb=ACCENT, wrap=False),
    ], id="powerUpTimer", active=False)


def notice(name, icon_id, texts):
    """A banner at the top centre that slides in and out; the hub colours its backing."""
    return node(name, [rect((0.5, 1), pos=(0, NOTIF_HIDDEN_Y), size=(440, 96), pivot=(0.5, 1)),
                       image(WHITE, raycast=False), component("CanvasGroup", blocksRaycasts=False),
                       component("Animator", controller="notifAnim")], [
        node("Shade", [stretch(4), image(INK, 0.55)]),
        node("IconBacking", [rect((0, 0.5), pos=(12, 0), size=(76, 76), pivot=(0, 0.5)), image(WHITE, 0.9)]),
        node("Icon", [rect((0, 0.5), pos=(16, 0), size=(68, 68), pivot=(0, 0.5)), image(WHITE, preserveAspect=True)],
             id=icon_id),
    ] + [label(tname, "", 26, rect_=rect((0, 0), (1, 1), (52, 0), (-120, -12)), id=tid, align=ui.LEFT)
         for tname, tid in texts])


def rat_notif():
    return notice("RatNotif", "ratNotifIcon", [("Text", "ratNotifText"), ("Text2", "ratNotifText2")])


def quest_notif():
    return notice("QuestSkillNotif", "questSkillNotifIcon", [("Text", "questNotifText")])


def curve(name, values):
    return {"path": "", "property": 3, "propertyName": name,
            "keys": [{"time": t, "value": vec3(x, y, 0)} for t, (x, y) in zip(NOTIF_TIMES, values)]}


def notif_animation():
    shown, hidden = (0, NOTIF_SHOWN_Y), (0, NOTIF_HIDDEN_Y)
    clip = {"name": NOTIF_CLIP, "length": NOTIF_TIMES[-1],
            "curves": [curve("ui.anchoredPosition", [hidden, shown, shown, hidden]),
                       curve("ui.alpha", [(0, 0), (1, 0), (1, 0), (0, 0)])]}
    return {"type": "AnimatorController", "id": "notifAnim",
            "fields": {"animationClips": [clip],
                       "layers": [{"defaultState": "Idle",
                                   "states": [{"name": "Idle"}, {"name": NOTIF_CLIP, "clip": NOTIF_CLIP}]}]}}


# UIManager fields of these prefabs' objects, for the hub's wiring (ui_hub.py reads this table).
HUB_FIELDS = {
    "PR_Card": "popUpRewardCard",
    "PR_CollectButton": "popUpRewardCollect",
    "PR_RessourceIcon": "popUpRewardIcon",
    "PR_RewardAmount": "popUpRewardAmount",
    "GiftButton": "giftButton",
    "giftAmount": "giftAmount",
    "timeGiftLeft": "giftTimeLeft",
    "giftRIcon": "giftIcon",
    "fillImage": "giftFill",
    "giftDuration": GIFT_DURATION,
    "GiftDamage": "giftDamage",
    "GiftXP": "giftXP",
    "GiftRessources": "giftRessources",
    "GiftDamageButton": "giftDamageButton",
    "GiftXPButton": "giftXPButton",
    "GiftRessourcesButton": "giftRessourcesButton",
    "fillImageDamage": "giftDamageFill",
    "fillImageXP": "giftXPFill",
    "fillImageRessources": "giftRessourcesFill",
    "RatNotifIcon": "ratNotifIcon",
    "RatNotifText": "ratNotifText",
    "RatNotifText2": "ratNotifText2",
    "notifStepColor": colour(STEP_COLOUR),
    "QuestSkillNotifIcon": "questSkillNotifIcon",
    "QuestNotifText": "questNotifText",
    "questUnlockedColor": colour(QUEST_NEW_COLOUR),
    "questCompletedColor": colour(QUEST_DONE_COLOUR),
    "PopUpItemIcon": "popUpItemIcon",
    "PopUpItemName": "popUpItemName",
    "PopUpItemButton": "popUpItemButton",
}

# The prefab that fills each of the hub's slots (slot id -> prefab id).
SLOT_PREFABS = {
    "popUpReward": "popUpRewardPanel",
    "popUpItem": "popUpItemPanel",
    "giftChest": "giftChestPanel",
    "giftPowerUps": "giftPowerUpsPanel",
    "ratNotif": "ratNotifPanel",
    "questSkillNotif": "questSkillNotifPanel",
    "popUpAds": "popUpAdsPanel",
}


def write_sprites():
    ui.write_sprites(SPRITE_LIST, prefixes=SPRITE_PREFIXES)


def main():
    ui.write(OUT, ui.prefab_file([
        (SLOT_PREFABS["popUpReward"], reward_popup()),
        (SLOT_PREFABS["popUpItem"], item_popup()),
        (SLOT_PREFABS["giftChest"], gift_chest()),
        (SLOT_PREFABS["giftPowerUps"], gift_power_ups()),
        (SLOT_PREFABS["ratNotif"], rat_notif()),
        (SLOT_PREFABS["questSkillNotif"], quest_notif()),
        (SLOT_PREFABS["popUpAds"], ads_popup()),
    ]))
    ui.write(ASSETS, {"assets": [notif_animation()]})
    write_sprites()
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
