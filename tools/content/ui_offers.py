#!/usr/bin/env python3
"""Writes content/prefabs/ui/offers.json: "packOffersHud" (the HUD column of timed offer buttons with
their time labels, placed in the main scene), "popUpIAP_PackPanel" (the pack pop-up with one card per
pack, in the hub's PopUpIAP_Pack slot) and "powerUpCards" (the three permanent power-up cards, inside the
shop menu's offers tab); and this file's texts in content/localization/LocalizationTable.json, right
after "SHOP_PRICE". The records' contents and titles are the shop's (tools/content/ui_shop.py). Run from
anywhere after changing the tables, then tools/content/ui_shop.py and tools/content/ui_hub.py."""
import json

import ui_shop
import uikit as ui
from uikit import (ACCENT, CENTER, GREEN, INK, LEFT, PANEL, ROW, WHITE, button, call, canvas, component, dimmer,
                   image, label, node, rect, stretch)

OUT = ui.CONTENT / "prefabs" / "ui" / "offers.json"
SCENE = ui.CONTENT / "scenes" / "main.json"
ANCHOR_KEY = "SHOP_PRICE"
HUD_PREFAB = "packOffersHud"

TYPES = {f: v for f, v, _, _ in ui_shop.RECORDS}
TIMED = [f for f, _, _, timed in ui_shop.RECORDS if timed]

# The HUD button of each timed pack: (face colour, short caption key). The one-time offer has its own.
FACES = {
    "starterPack": (0.27, 0.74, 0.38), "limitedPack": (0.26, 0.52, 0.90), "premiumOffer": (0.62, 0.36, 0.90),
    "tripleOfferGift": (0.90, 0.36, 0.52), "tripleOfferTrophy": (0.93, 0.66, 0.16),
    "tripleOfferAqua": (0.16, 0.70, 0.80), "back2schoolEvent": (0.86, 0.50, 0.20),
    "halloweenEvent": (0.95, 0.50, 0.08), "blackFridayEvent": (0.20, 0.20, 0.24),
    "christmasEvent": (0.80, 0.16, 0.18), "newYearEvent": (0.85, 0.72, 0.20),
}
ONE_TIME_FACE = (0.98, 0.74, 0.16)
# What a button shows: the weapon a pack gives, else a chest.
HUD_ICONS = {"starterPack": "sprite:item_weapon1", "limitedPack": "sprite:item_weapon2",
             "premiumOffer": "sprite:item_weapon3"}

# Scene object ids the shop's records and manager point at.
PACK_OFFERS = ui_shop.PACK_OFFERS
ONE_TIME_OFFER, ONE_TIME_TIMER = ui_shop.ONE_TIME_OFFER, ui_shop.ONE_TIME_TIMER
CARD = "packCard_"
POPUP_PACKS = TIMED + ["oneTimeOffer"]
# The hub's pack pop-up cards.
HUB_FIELDS = {"IAP_PopUps": [{"type": TYPES[f], "PopUp": CARD + f} for f in POPUP_PACKS]}

# The weapon or robot a pack also gives (shown under its contents).
PACK_ITEMS = {"starterPack": "OFFERS_ITEM_STARTER", "limitedPack": "OFFERS_ITEM_LIMITED",
              "premiumOffer": "OFFERS_ITEM_PREMIUM"}

# The permanent power-up cards: type (PowerupCard.PowerUpType), price in crystals, percent per level,
# levels.
POWER_UPS = [("xp", 0, 40, 5, 10), ("damage", 1, 60, 5, 10), ("ressources", 2, 40, 5, 10)]
POWER_UP_ICONS = {"xp": "sprite:res_xp", "damage": "sprite:res_amos", "ressources": "sprite:res_meat"}
CRYSTAL = 9

# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "IAP_SHOP_20": ("POWER-UPS FOREVER", "BONUS PERMANENTS", "DAUERHAFTE BOOSTS", "MEJORAS PERMANENTES",
                    "永続パワーアップ", "영구 파워업"),
    "IAP_SHOP_21": ("XP", "XP", "EP", "XP", "経験値", "경험치"),
    "IAP_SHOP_22": ("Damage", "Dégâts", "Schaden", "Daño", "ダメージ", "피해"),
    "IAP_SHOP_23": ("Resources", "Ressources", "Rohstoffe", "Recursos", "資源", "자원"),
    "OFFERS_TITLE": ("SPECIAL OFFER", "OFFRE SPÉCIALE", "SONDERANGEBOT", "OFERTA ESPECIAL", "特別オファー",
                     "특별 제안"),
    "OFFERS_ONE_TIME": ("ONLY ONCE!", "UNE SEULE FOIS !", "NUR EINMAL!", "¡SOLO UNA VEZ!", "一度きり！", "단 한 번!"),
    "OFFERS_ITEM_STARTER": ("+ Cyclone Launcher", "+ Lanceur Cyclone", "+ Zyklonwerfer", "+ Lanzador Ciclón",
                            "+ サイクロンランチャー", "+ 사이클론 런처"),
    "OFFERS_ITEM_LIMITED": ("+ Neon Stinger", "+ Dard néon", "+ Neonstachel", "+ Aguijón de neón", "+ ネオンスティンガー",
                            "+ 네온 스팅어"),
    "OFFERS_ITEM_PREMIUM": ("+ Crystal Blaster and the Goliath robot", "+ Blaster de cristal et le robot Goliath",
                            "+ Kristallblaster und der Goliath-Roboter", "+ Bláster de cristal y el robot Goliat",
                            "+ クリスタルブラスターとゴリアテロボ", "+ 크리스탈 블래스터와 골리앗 로봇"),
}


# ---- the HUD column

BUTTON = 68
LABEL = 20


def offer_button(oid, field, face, timer_id=None):
    """A square button that opens the pack's pop-up, its time under it; hidden until its offer runs."""
    timer = label("Time", "", 16, rect((0.5, 0), pos=(0, -LABEL), size=(BUTTON + 16, LABEL), pivot=(0.5, 0)),
                  id=timer_id, wrap=False)
    if timer_id is None:
        timer["components"].append(component("IAP_Timer", type=TYPES[field]))
    icon = node("Icon", [rect(size=(BUTTON - 16, BUTTON - 16)),
                         image(sprite=HUD_ICONS.get(field, "sprite:popup_chest"), preserveAspect=True)])
    return node("Offer_" + field, [rect(size=(BUTTON, BUTTON)), image(face, raycast=True), component("Button"),
                                   component("LayoutElement", preferredWidth=BUTTON, preferredHeight=BUTTON + LABEL),
                                   component("IAP_Event_Button", type=TYPES[field], button=oid)], [icon, timer],
                id=oid, active=False)


def hud():
    buttons = [offer_button(ONE_TIME_OFFER, "oneTimeOffer", ONE_TIME_FACE, timer_id=ONE_TIME_TIMER)]
    buttons += [offer_button(PACK_OFFERS[f], f, FACES[f]) for f in TIMED]
    # Left edge, under the counters and above the gift offers; hidden buttons take no room.
    column = node("PackOffers", [rect((0, 1), pos=(14, -300), size=(BUTTON, 4 * (BUTTON + LABEL + 8)), pivot=(0, 1)),
                                 component("VerticalLayoutGroup", spacing=LABEL + 8, childControlWidth=False,
                                           childControlHeight=False, childForceExpandWidth=False,
                                           childForceExpandHeight=False)], buttons, id="packOffersColumn")
    return canvas("PackOffersCanvas", 11, [column], id="packOffersCanvas")


# ---- the pack pop-up

CARD_SIZE = (460, 600)


def pack_card(field):
    cid = CARD + field
    value, contents = ui_shop.CONTENTS[field]
    infos, cells = [], []
    shown = contents[:5]
    width = len(shown) * 84
    for i, (kind, _) in enumerate(shown):
        rid = f"{cid}_r{i}"
        cells.append(node(f"Reward{i}", [rect((0.5, 0.5), pos=(-width / 2 + 42 + i * 84, 30), size=(80, 110))], [
            node("Icon", [rect((0.5, 1), pos=(0, 0), size=(64, 64), pivot=(0.5, 1)),
                          image(sprite=ui_shop.icon(kind), preserveAspect=True)], id=rid + "_icon"),
            label("Amount", "", 20, rect((0, 0), (1, 0), (0, 0), (0, 34), (0.5, 0)), id=rid + "_amount", wrap=False)]))
        infos.append({"ressourcesToReceive": kind, "ressourcesText": rid + "_amount", "resourceImage": rid + "_icon"})
    kids = [
        label("Banner", "", 22, rect((0, 1), (1, 1), (0, -14), (-120, 30), (0.5, 1)),
              key="OFFERS_ONE_TIME" if field == "oneTimeOffer" else "OFFERS_TITLE", rgb=WHITE, wrap=False),
        label("Title", ui_shop.TEXTS[ui_shop.title_key(field)][0], 32,
              rect((0, 1), (1, 1), (0, -50), (-120, 48), (0.5, 1)), id=cid + "_title", rgb=ACCENT, wrap=False),
    ] + cells
    if field in PACK_ITEMS:
        kids.append(label("Item", "", 20, rect((0, 0.5), (1, 0.5), (0, -70), (-40, 56)), key=PACK_ITEMS[field],
                          rgb=WHITE))
    if field != "oneTimeOffer":
        kids.append(label("Timer", "", 20, rect((0.5, 0), pos=(0, 118), size=(360, 30), pivot=(0.5, 0)),
                          id=cid + "_timer", wrap=False))
    buy = button("Buy", "", rgb=GREEN, id=cid + "_buy", rect_=rect((0.5, 0), pos=(0, 28), size=(260, 80), pivot=(0.5, 0)),
                 children=[label("Price", "", 28, id=cid + "_price", rgb=WHITE, wrap=False)])
    kids.append(buy)
    kids.append(ui.close_button("uiHub", "ClosePopUpIAP_Pack", ""))
    fields = {"cardButton": cid + "_buy", "Title": cid + "_title", "Price": cid + "_price", "type": value,
              "rewardInfos": infos}
    if field != "oneTimeOffer":
        fields["timer"] = cid + "_timer"
    face = FACES.get(field, ONE_TIME_FACE)
    return node(field, [rect(size=CARD_SIZE), image(PANEL, raycast=True), component("IAPCard", **fields)], [
        node("Band", [rect((0, 1), (1, 1), (0, 0), (0, 56), (0.5, 1)), image(face)])] + kids, id=cid, active=False)


def popup():
    return node("PopUpIAP_Pack", [stretch()], [dimmer(0.6)] + [pack_card(f) for f in POPUP_PACKS])


# ---- the permanent power-up cards

CARD_HEIGHT = 120


def power_up_card(name, type_value, price, step, levels):
    cid = "powerUpCard_" + name
    buy = button("Upgrade", "", rgb=GREEN, id=cid + "_buy",
                 rect_=rect((1, 0.5), pos=(-12, 0), size=(136, 64), pivot=(1, 0.5)),
                 children=[node("Currency", [rect((0, 0.5), pos=(10, 0), size=(34, 34), pivot=(0, 0.5)), image()],
                                id=cid + "_currency"),
                           label("Price", str(price), 22, rect((0, 0), (1, 1), (20, 0), (-48, 0)), rgb=WHITE,
                                 wrap=False)])
    # The bounce moves the button's frame.
    frame = node("Frame", [rect((1, 0.5), pos=(0, 0), size=(160, CARD_HEIGHT), pivot=(1, 0.5))], [buy])
    kids = [node("Icon", [rect((0, 0.5), pos=(12, 0), size=(72, 72), pivot=(0, 0.5)),
                          image(sprite=POWER_UP_ICONS[name], preserveAspect=True)]),
            label("Title", "", 22, rect((0, 1), pos=(96, -16), size=(250, 36), pivot=(0, 1)), id=cid + "_title",
                  rgb=WHITE, align=LEFT, rich=True, wrap=False),
            label("Level", "", 18, rect((0, 0), pos=(96, 18), size=(250, 30), pivot=(0, 0)), id=cid + "_level",
                  rgb=ACCENT, align=LEFT, wrap=False),
            frame]
    return node("PowerUp_" + name, [
        rect(size=(0, CARD_HEIGHT)), image(ROW, raycast=True),
        component("LayoutElement", preferredHeight=CARD_HEIGHT, minHeight=CARD_HEIGHT),
        component("PowerupCard", type=type_value, ressourcesRequiere={"ressourceType": CRYSTAL, "amount": price},
                  maxLevel=levels, valueMultiplier=step, upgradeButton=cid + "_buy", Title=cid + "_title",
                  LevelText=cid + "_level", currencyIcon=cid + "_currency")], kids, id=cid)


def power_ups():
    cards = [ui_shop.header("IAP_SHOP_20", "POWER-UPS FOREVER")] + [power_up_card(*p) for p in POWER_UPS]
    height = 40 + len(POWER_UPS) * (CARD_HEIGHT + ui_shop.GAP)
    return node("PowerUps", [rect(size=(0, height)), component("LayoutElement", preferredHeight=height, minHeight=height),
                             component("VerticalLayoutGroup", spacing=ui_shop.GAP, childControlWidth=True,
                                       childControlHeight=False, childForceExpandWidth=True,
                                       childForceExpandHeight=False)], cards)


# ---- texts and scene

def place_in_scene():
    scene = json.loads(SCENE.read_text())
    if not any(o.get("prefab") == HUD_PREFAB for o in scene["objects"]):
        scene["objects"].append({"prefab": HUD_PREFAB, "id": "packOffersHud"})
        SCENE.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    ui.write(OUT, ui.prefab_file([(HUD_PREFAB, hud()), ("popUpIAP_PackPanel", popup()),
                                  ("powerUpCards", power_ups())]))
    ui.write_texts(TEXTS, ANCHOR_KEY)
    place_in_scene()


if __name__ == "__main__":
    main()
