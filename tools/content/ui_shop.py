#!/usr/bin/env python3
"""Writes content/prefabs/ui/shop.json: the prefab "iapManager" (the shop's product records, placed in the
main scene), "shopHud" (the HUD's shop button, placed in the main scene), "shopMenuPanel" (the shop menu with its offers and fragments tabs, in the hub's IAPMenu
slot) and "popUpIAPPanel" (the resource purchase pop-up, in the hub's PopUpIAP slot); and this file's
texts in content/localization/LocalizationTable.json, right after "SHOP_UNLOCK". Store product ids
are the SDK catalogue's (content/settings/Hoplark/HLIAPSettings.json). Run from anywhere after changing
the tables, then tools/content/ui_hub.py."""
import json

import uikit as ui
from uikit import (ACCENT, CENTER, GREEN, INK, LEFT, PANEL, ROW, WHITE, button, call, component, dimmer, image,
                   label, node, rect, stretch)

OUT = ui.CONTENT / "prefabs" / "ui" / "shop.json"
CATALOGUE = ui.CONTENT / "settings" / "Hoplark" / "HLIAPSettings.json"
ANCHOR_KEY = "SHOP_UNLOCK"

# ResourceType values
MONEY, MEAT, CRYSTAL, CLAWS, XP, SKIPIT, GEMS = 0, 8, 9, 10, 12, 13, 7
PURPLE, GREEN_F, BLUE, RED = 17, 16, 15, 18
KIND_NAMES = {MEAT: "meat", CRYSTAL: "crystal", CLAWS: "claws", XP: "xp", SKIPIT: "skipit", GEMS: "gems",
              PURPLE: "purpleFragment", GREEN_F: "greenFragment", BLUE: "blueFragment", RED: "redFragment"}

HOUR, DAY = 3600, 86400

# The records in the manager's declared order: field, IAP_Type value, contents [(kind, design amount)], and
# for a timed offer (full seconds, remote switch). Meat and claws amounts are placeholders: the manager
# scales them to the player's progress before every use.
RECORDS = [
    ("smallBundle", 0, [(CRYSTAL, 80), (MEAT, 1), (CLAWS, 1)], None),
    ("mediumBunlde", 1, [(CRYSTAL, 250), (MEAT, 1), (CLAWS, 1), (GEMS, 500)], None),
    ("largeBunlde", 2, [(CRYSTAL, 700), (MEAT, 1), (CLAWS, 1), (GEMS, 1500), (SKIPIT, 10)], None),
    ("crystalPack100", 3, [(CRYSTAL, 100)], None),
    ("crystalPack300", 4, [(CRYSTAL, 300)], None),
    ("crystalPack700", 5, [(CRYSTAL, 700)], None),
    ("crystalPack2000", 6, [(CRYSTAL, 2000)], None),
    ("crystalPack4500", 7, [(CRYSTAL, 4500)], None),
    ("crystalPack10000", 8, [(CRYSTAL, 10000)], None),
    ("skipit10", 12, [(SKIPIT, 10)], None),
    ("skipit300", 13, [(SKIPIT, 300)], None),
    ("skipit1500", 14, [(SKIPIT, 1500)], None),
    ("oneTimeOffer", 9, [(CRYSTAL, 150), (MEAT, 1), (SKIPIT, 5)], None),
    ("ratsPass", 15, [], None),
    ("premiumOffer", 16, [(CRYSTAL, 500), (GEMS, 1000)], (3 * DAY, False)),
    ("starterPack", 17, [(CRYSTAL, 100), (GEMS, 200)], (1 * DAY, False)),
    ("limitedPack", 18, [(CRYSTAL, 250), (GEMS, 500)], (2 * DAY, False)),
    ("tripleOfferSmall", 19, [(CRYSTAL, 50), (MEAT, 1), (GEMS, 100)], None),
    ("tripleOfferMedium", 20, [(CRYSTAL, 150), (MEAT, 1), (CLAWS, 1), (PURPLE, 20), (GEMS, 300)], None),
    ("tripleOfferBig", 21, [(CRYSTAL, 400), (MEAT, 1), (CLAWS, 1), (PURPLE, 60), (GEMS, 800)], None),
    ("tripleOfferGift", 22, [(CRYSTAL, 1), (MEAT, 1), (CLAWS, 1), (PURPLE, 1), (GEMS, 1)], (3 * DAY, True)),
    ("tripleOfferTrophy", 23, [(CRYSTAL, 1), (MEAT, 1), (CLAWS, 1), (PURPLE, 1), (GEMS, 1)], (3 * DAY, True)),
    ("tripleOfferAqua", 24, [(CRYSTAL, 1), (MEAT, 1), (CLAWS, 1), (PURPLE, 1), (GEMS, 1)], (3 * DAY, True)),
    ("back2schoolEvent", 25, [(CRYSTAL, 300), (MEAT, 1), (CLAWS, 1), (GEMS, 600), (SKIPIT, 20)], (7 * DAY, True)),
    ("halloweenEvent", 26, [(CRYSTAL, 300), (MEAT, 1), (CLAWS, 1), (GEMS, 600), (SKIPIT, 20)], (7 * DAY, True)),
    ("blackFridayEvent", 27, [(CRYSTAL, 300), (MEAT, 1), (CLAWS, 1), (GEMS, 600), (SKIPIT, 20)], (7 * DAY, True)),
    ("christmasEvent", 28, [(CRYSTAL, 300), (MEAT, 1), (CLAWS, 1), (GEMS, 600), (SKIPIT, 20)], (7 * DAY, True)),
    ("newYearEvent", 29, [(CRYSTAL, 300), (MEAT, 1), (CLAWS, 1), (GEMS, 600), (SKIPIT, 20)], (7 * DAY, True)),
    ("doubleXP", 30, [], None),
    ("keepXP", 31, [], None),
]

# The HUD buttons of the timed packs and of the one-time offer (tools/content/ui_offers.py places them).
PACK_OFFERS = {f: "packOffer_" + f for f, _, _, timed in RECORDS if timed}
ONE_TIME_OFFER, ONE_TIME_TIMER = "oneTimeOfferButton", "oneTimeOfferTimer"

# The perk and pack items (asset ids).
ITEMS = {"weaponPlasma": "weapon_cryo", "robotElite": "robot_walker", "robotPremium": "robot_goliath",
         "CycloneLauncher": "weapon_plasma", "NeonStinger": "weapon_vortex", "CrystalBlaster": "weapon_nova"}

# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "IAP_SHOP_1": ("SHOP", "BOUTIQUE", "SHOP", "TIENDA", "ショップ", "상점"),
    "IAP_SHOP_2": ("OFFERS", "OFFRES", "ANGEBOTE", "OFERTAS", "オファー", "제안"),
    "IAP_SHOP_3": ("FRAGMENTS", "FRAGMENTS", "FRAGMENTE", "FRAGMENTOS", "かけら", "조각"),
    "IAP_SHOP_4": ("LOCKED", "VERROUILLÉ", "GESPERRT", "BLOQUEADO", "ロック中", "잠김"),
    "IAP_SHOP_5": ("EXCHANGE", "ÉCHANGE", "TAUSCH", "INTERCAMBIO", "交換", "교환"),
    "IAP_SHOP_6": ("Ends in ", "Fin dans ", "Endet in ", "Termina en ", "残り ", "남은 시간 "),
    "IAP_SHOP_7": ("CRYSTALS", "CRISTAUX", "KRISTALLE", "CRISTALES", "クリスタル", "크리스탈"),
    "IAP_SHOP_8": ("BUNDLES", "LOTS", "PAKETE", "LOTES", "バンドル", "번들"),
    "IAP_SHOP_9": ("SKIP-IT TICKETS", "TICKETS PASSE-DROIT", "ÜBERSPRING-TICKETS", "TICKETS DE SALTO",
                   "スキップチケット", "스킵 티켓"),
    "IAP_SHOP_10": ("XP PERKS", "BONUS D'XP", "EP-VORTEILE", "VENTAJAS DE XP", "経験値特典", "경험치 특전"),
    "IAP_SHOP_11": ("NO THANKS", "NON MERCI", "NEIN DANKE", "NO, GRACIAS", "結構です", "괜찮아요"),
    "IAP_SHOP_12": ("NEED MORE?", "BESOIN DE PLUS ?", "BRAUCHST DU MEHR?", "¿NECESITAS MÁS?", "もっと必要？",
                    "더 필요하세요?"),
    "IAP_SHOP_13": ("Find a fragment to open this tab", "Trouve un fragment pour ouvrir cet onglet",
                    "Finde ein Fragment, um diesen Reiter zu öffnen", "Encuentra un fragmento para abrir esta pestaña",
                    "かけらを見つけるとこのタブが開きます", "조각을 찾으면 이 탭이 열립니다"),
    "IAP_TITLE_SMALLBUNDLE": ("Small Bundle", "Petit lot", "Kleines Paket", "Lote pequeño", "スモールバンドル", "소형 번들"),
    "IAP_TITLE_MEDIUMBUNDLE": ("Medium Bundle", "Lot moyen", "Mittleres Paket", "Lote mediano", "ミディアムバンドル",
                               "중형 번들"),
    "IAP_TITLE_LARGEBUNDLE": ("Large Bundle", "Grand lot", "Großes Paket", "Lote grande", "ラージバンドル", "대형 번들"),
    "IAP_TITLE_CRYSTALS": ("Crystals", "Cristaux", "Kristalle", "Cristales", "クリスタル", "크리스탈"),
    "IAP_TITLE_SKIPIT": ("Skip-it tickets", "Tickets passe-droit", "Überspring-Tickets", "Tickets de salto",
                         "スキップチケット", "스킵 티켓"),
    "IAP_TITLE_ONETIMEOFFER": ("One-time offer", "Offre unique", "Einmaliges Angebot", "Oferta única", "一度きりのオファー",
                               "1회 한정 제안"),
    "IAP_TITLE_RATSPASS": ("Rats Pass", "Passe des rats", "Rattenpass", "Pase de ratas", "ラットパス", "쥐 패스"),
    "IAP_TITLE_PREMIUMOFFER": ("Premium Offer", "Offre premium", "Premium-Angebot", "Oferta prémium", "プレミアムオファー",
                               "프리미엄 제안"),
    "IAP_TITLE_STARTERPACK": ("Starter Pack", "Pack de départ", "Starterpaket", "Pack de inicio", "スターターパック",
                              "스타터 팩"),
    "IAP_TITLE_LIMITEDPACK": ("Limited Pack", "Pack limité", "Limitiertes Paket", "Pack limitado", "限定パック", "한정 팩"),
    "IAP_TITLE_TRIPLESMALL": ("Triple Offer: Small", "Offre triple : petite", "Dreifach-Angebot: klein",
                              "Oferta triple: pequeña", "トリプルオファー：小", "트리플 제안: 소"),
    "IAP_TITLE_TRIPLEMEDIUM": ("Triple Offer: Medium", "Offre triple : moyenne", "Dreifach-Angebot: mittel",
                               "Oferta triple: mediana", "トリプルオファー：中", "트리플 제안: 중"),
    "IAP_TITLE_TRIPLEBIG": ("Triple Offer: Big", "Offre triple : grande", "Dreifach-Angebot: groß",
                            "Oferta triple: grande", "トリプルオファー：大", "트리플 제안: 대"),
    "IAP_TITLE_TRIPLEGIFT": ("Gift Triple Offer", "Offre triple cadeau", "Geschenk-Dreifachangebot",
                             "Oferta triple regalo", "ギフト・トリプルオファー", "선물 트리플 제안"),
    "IAP_TITLE_TRIPLETROPHY": ("Trophy Triple Offer", "Offre triple trophée", "Trophäen-Dreifachangebot",
                               "Oferta triple trofeo", "トロフィー・トリプルオファー", "트로피 트리플 제안"),
    "IAP_TITLE_TRIPLEAQUA": ("Aqua Triple Offer", "Offre triple aqua", "Aqua-Dreifachangebot", "Oferta triple aqua",
                             "アクア・トリプルオファー", "아쿠아 트리플 제안"),
    "IAP_TITLE_BACK2SCHOOL": ("Back to School", "Rentrée des classes", "Schulanfang", "Vuelta al cole", "新学期",
                              "개학 시즌"),
    "IAP_TITLE_HALLOWEEN": ("Halloween", "Halloween", "Halloween", "Halloween", "ハロウィン", "핼러윈"),
    "IAP_TITLE_BLACKFRIDAY": ("Black Friday", "Black Friday", "Black Friday", "Black Friday", "ブラックフライデー",
                              "블랙 프라이데이"),
    "IAP_TITLE_CHRISTMAS": ("Christmas", "Noël", "Weihnachten", "Navidad", "クリスマス", "크리스마스"),
    "IAP_TITLE_NEWYEAR": ("New Year", "Nouvel an", "Neujahr", "Año Nuevo", "お正月", "새해"),
    "IAP_TITLE_DOUBLEXP": ("Double XP forever", "XP doublée pour toujours", "Doppelte EP für immer",
                           "XP doble para siempre", "経験値2倍（永久）", "경험치 2배 (영구)"),
    "IAP_TITLE_KEEPXP": ("Keep your XP", "Garde ton XP", "Behalte deine EP", "Conserva tu XP", "経験値を保持",
                         "경험치 유지"),
}

TITLE_KEYS = {
    "smallBundle": "IAP_TITLE_SMALLBUNDLE", "mediumBunlde": "IAP_TITLE_MEDIUMBUNDLE",
    "largeBunlde": "IAP_TITLE_LARGEBUNDLE", "oneTimeOffer": "IAP_TITLE_ONETIMEOFFER", "ratsPass": "IAP_TITLE_RATSPASS",
    "premiumOffer": "IAP_TITLE_PREMIUMOFFER", "starterPack": "IAP_TITLE_STARTERPACK",
    "limitedPack": "IAP_TITLE_LIMITEDPACK", "tripleOfferSmall": "IAP_TITLE_TRIPLESMALL",
    "tripleOfferMedium": "IAP_TITLE_TRIPLEMEDIUM", "tripleOfferBig": "IAP_TITLE_TRIPLEBIG",
    "tripleOfferGift": "IAP_TITLE_TRIPLEGIFT", "tripleOfferTrophy": "IAP_TITLE_TRIPLETROPHY",
    "tripleOfferAqua": "IAP_TITLE_TRIPLEAQUA", "back2schoolEvent": "IAP_TITLE_BACK2SCHOOL",
    "halloweenEvent": "IAP_TITLE_HALLOWEEN", "blackFridayEvent": "IAP_TITLE_BLACKFRIDAY",
    "christmasEvent": "IAP_TITLE_CHRISTMAS", "newYearEvent": "IAP_TITLE_NEWYEAR", "doubleXP": "IAP_TITLE_DOUBLEXP",
    "keepXP": "IAP_TITLE_KEEPXP",
}


def title_key(field):
    if field.startswith("crystalPack"):
        return "IAP_TITLE_CRYSTALS"
    if field.startswith("skipit"):
        return "IAP_TITLE_SKIPIT"
    return TITLE_KEYS[field]


def catalogue_ids():
    products = json.loads(CATALOGUE.read_text())["Products"]
    return {p["GooglePlayId"] for p in products}


def record(field, value, contents, timed, ids):
    pid = "com.scrapbot." + field.lower()
    if pid not in ids:
        raise SystemExit(f"{CATALOGUE}: no product {pid} for the record {field}")
    r = {"iAP_Type": value, "ID": pid, "Title": TEXTS[title_key(field)][0], "Key": title_key(field),
         "ressourcesToReceive": [{"ressourceToReceive": k, "amount": a} for k, a in contents]}
    if timed:
        seconds, remote = timed
        r.update(isTimerPack=True, isRemotePack=remote, packInitialTime=seconds, PackTimerActive=not remote)
    if field in PACK_OFFERS:
        r["PackOffer"] = PACK_OFFERS[field]
    return r


def manager():
    ids = catalogue_ids()
    fields = {f: record(f, v, c, t, ids) for f, v, c, t in RECORDS}
    fields.update(ITEMS)
    fields["iAPPanelManager"] = "iapMenu"  # the hub slot that holds the menu
    fields.update(OneTimeOffer=ONE_TIME_OFFER, OneTimeOfferTimer=ONE_TIME_TIMER)
    return node("IAPManager", [component("IAPManager", **fields)])


# ---- the menu

WIDTH, HEIGHT = 520, 920
CELL = (152, 204)
WIDE = 164
GAP = 10


def icon(kind):
    return "sprite:res_" + KIND_NAMES[kind]


def header(key, caption):
    return node("Header", [rect(size=(0, 40)), component("LayoutElement", preferredHeight=40, minHeight=40)],
                [label("Text", caption, 22, key=key, rgb=ACCENT, align=LEFT, wrap=False)])


def grid(name, cards, rows_, cell=CELL, id=None):
    height = rows_ * cell[1] + (rows_ - 1) * GAP
    return node(name, [rect(size=(0, height)), component("LayoutElement", preferredHeight=height, minHeight=height),
                       component("GridLayoutGroup", cellSize=ui.vec2(*cell), spacing=ui.vec2(GAP, GAP), startCorner=0,
                                 startAxis=0, childAlignment=1, constraint=1, constraintCount=3)],
                cards, id=id)


def price_button(cid, y=8, width=132):
    return button("Buy", "", rgb=GREEN, id=cid + "_buy", rect_=rect((0.5, 0), pos=(0, y), size=(width, 52), pivot=(0.5, 0)),
                  children=[label("Price", "", 20, id=cid + "_price", rgb=WHITE, wrap=False)])


def iap_card(cid, field, value, contents):
    """A small card: title, the first content's icon and amount, the price button."""
    kind = contents[0][0]
    kids = [label("Title", TEXTS[title_key(field)][0], 17, rect((0, 1), (1, 1), (0, -6), (-8, 30), (0.5, 1)),
                  id=cid + "_title", rgb=ACCENT, wrap=False),
            node("Icon", [rect(pos=(0, 22), size=(72, 72)), image(sprite=icon(kind), preserveAspect=True)],
                 id=cid + "_icon"),
            label("Amount", "", 22, rect((0, 0), (1, 0), (0, 66), (-8, 30), (0.5, 0)), id=cid + "_amount", wrap=False),
            price_button(cid)]
    card = node(field, [rect(size=CELL), image(ROW, raycast=True)], kids, id=cid)
    card["components"].append(component("IAPCard", cardButton=cid + "_buy", Title=cid + "_title",
                                        Price=cid + "_price", type=value,
                                        rewardInfos=[{"ressourcesToReceive": kind, "ressourcesText": cid + "_amount",
                                                      "resourceImage": cid + "_icon"}]))
    return card


def wide_card(cid, field, value, contents):
    """A row-wide card: title, every content with its icon and amount, the price button on the right."""
    infos, cells = [], []
    for i, (kind, _) in enumerate(contents):
        rid = f"{cid}_r{i}"
        cells.append(node(f"Reward{i}", [rect((0, 0), pos=(12 + i * 64, 16), size=(60, 86), pivot=(0, 0))], [
            node("Icon", [rect((0.5, 1), pos=(0, 0), size=(48, 48), pivot=(0.5, 1)),
                          image(sprite=icon(kind), preserveAspect=True)], id=rid + "_icon"),
            label("Amount", "", 16, rect((0, 0), (1, 0), (0, 0), (0, 30), (0.5, 0)), id=rid + "_amount", wrap=False)]))
        infos.append({"ressourcesToReceive": kind, "ressourcesText": rid + "_amount", "resourceImage": rid + "_icon"})
    kids = [label("Title", TEXTS[title_key(field)][0], 20, rect((0, 1), pos=(12, -8), size=(320, 30), pivot=(0, 1)),
                  id=cid + "_title", rgb=ACCENT, align=LEFT, wrap=False)] + cells
    buy = price_button(cid, y=0, width=136)
    buy["components"][0] = rect((1, 0.5), pos=(-12, 0), size=(136, 64), pivot=(1, 0.5))
    kids.append(buy)
    card = node(field, [rect(size=(0, WIDE)), image(ROW, raycast=True),
                        component("LayoutElement", preferredHeight=WIDE, minHeight=WIDE)], kids, id=cid)
    card["components"].append(component("IAPCard", cardButton=cid + "_buy", Title=cid + "_title",
                                        Price=cid + "_price", type=value, rewardInfos=infos))
    return card


def exchange_card(cid, pay, price, get, amount):
    kids = [node("Icon", [rect(pos=(0, 40), size=(72, 72)), image(sprite=icon(get), preserveAspect=True)]),
            label("Amount", "", 22, rect((0, 0), (1, 0), (0, 66), (-8, 30), (0.5, 0)), id=cid + "_get", wrap=False),
            button("Buy", "", rgb=GREEN, id=cid + "_buy", rect_=rect((0.5, 0), pos=(0, 8), size=(132, 52), pivot=(0.5, 0)),
                   children=[node("PayIcon", [rect((0, 0.5), pos=(10, 0), size=(30, 30), pivot=(0, 0.5)), image()],
                                  id=cid + "_payIcon"),
                             label("Price", str(price), 20, rect((0, 0), (1, 1), (18, 0), (-44, 0)), id=cid + "_pay",
                                   rgb=WHITE, wrap=False)])]
    card = node("Exchange_" + KIND_NAMES[get] + str(price), [rect(size=CELL), image(ROW, raycast=True)], kids, id=cid)
    card["components"].append(component("ExchangeCard", ressourceToExchange=pay, ressourceToRecieve=get,
                                        _ressourceToExchange=price, _ressourceToReceive=amount,
                                        exchangeButton=cid + "_buy", ressourceToExchangeImage=cid + "_payIcon",
                                        ressourceToExchangeText=cid + "_pay", ressourceToRecieveText=cid + "_get"))
    return card


# Exchanges for crystals: (received kind, [(price, design amount)]); gems, meat, claws and xp amounts follow
# the price tables of the exchange cards.
EXCHANGES = [(GEMS, [(25, 150), (100, 800), (250, 2100)]), (MEAT, [(25, 1), (100, 5), (250, 15)]),
             (CLAWS, [(25, 1), (100, 5), (250, 15)]), (XP, [(50, 1), (200, 1), (500, 1)])]
FRAGMENTS = [(PURPLE, [(10, 5), (50, 30), (150, 100)]), (GREEN_F, [(10, 5), (50, 30), (150, 100)]),
             (BLUE, [(10, 5), (50, 30), (150, 100)]), (RED, [(10, 5), (50, 30), (150, 100)])]

CONTENTS = {f: (v, c) for f, v, c, _ in RECORDS}


def cards(prefix, fields, make=iap_card):
    return [make(f"{prefix}_{f}", f, *CONTENTS[f]) for f in fields]


def exchange_cards(prefix, table):
    out = []
    for kind, rows_ in table:
        for price, amount in rows_:
            out.append(exchange_card(f"{prefix}_{KIND_NAMES[kind]}{price}", CRYSTAL, price, kind, amount))
    return out


def scroll(prefix, items, top, active=True, id=None):
    content = node("Rows", [
        rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
        component("VerticalLayoutGroup", spacing=GAP, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False,
                  padding={"left": 12, "right": 12, "top": 0, "bottom": 16}),
        component("ContentSizeFitter", horizontalFit=0, verticalFit=2),
    ], items, id=prefix + "Rows")
    viewport = node(prefix, [rect((0, 0), (1, 1), (0, -top / 2), (0, -top)), component("RectMask2D"),
                             image(PANEL, 0.01, raycast=True)], [content], id=id or prefix + "Viewport", active=active)
    viewport["components"].append(component("ScrollRect", content=prefix + "Rows", viewport=id or prefix + "Viewport",
                                            horizontal=False, vertical=True, movementType=2))
    return viewport


STOCKS = [("stockMeat", MEAT), ("stockCrystal", CRYSTAL), ("stockClaws", CLAWS), ("stockGems", GEMS)]


def stocks():
    cells = []
    for i, (field, kind) in enumerate(STOCKS):
        cells.append(node(field, [rect((0, 1), pos=(14 + i * 124, -82), size=(116, 40), pivot=(0, 1)), image(INK, 0.8)], [
            node("Icon", [rect((0, 0.5), pos=(4, 0), size=(32, 32), pivot=(0, 0.5)), image(sprite=icon(kind))]),
            label("Amount", "0", 19, rect((0, 0), (1, 1), (18, 0), (-44, 0)), id="shop_" + field, wrap=False)]))
    return cells


def tabs():
    main = button("MainTab", "", "IAP_SHOP_2", rgb=WHITE, id="shopTabMain", size=22,
                  rect_=rect((0, 1), pos=(14, -132), size=(240, 56), pivot=(0, 1)))
    fragment = button("FragmentTab", rgb=WHITE, id="shopTabFragments",
                      rect_=rect((1, 1), pos=(-14, -132), size=(240, 56), pivot=(1, 1)),
                      children=[label("Locked", "", 18, key="IAP_SHOP_4", rgb=INK, wrap=False),
                                label("Open", "", 22, key="IAP_SHOP_3", rgb=INK, wrap=False)])
    return [main, fragment]


def shop_menu():
    top = 200
    main_rows = ([header("IAP_SHOP_7", "CRYSTALS"), grid("Crystals", cards("shopCard", [
        "crystalPack100", "crystalPack300", "crystalPack700", "crystalPack2000", "crystalPack4500",
        "crystalPack10000"]), 2)]
                 + [header("IAP_SHOP_8", "BUNDLES")]
                 + cards("shopCard", ["smallBundle", "mediumBunlde", "largeBunlde"], wide_card)
                 + [header("IAP_SHOP_9", "SKIP-IT TICKETS"),
                    grid("SkipIts", cards("shopCard", ["skipit10", "skipit300", "skipit1500"]), 1),
                    node("XP_Section", [rect(size=(0, 40 + 2 * WIDE + 2 * GAP)),
                                        component("LayoutElement", preferredHeight=40 + 2 * WIDE + 2 * GAP),
                                        component("VerticalLayoutGroup", spacing=GAP, childControlWidth=True,
                                                  childControlHeight=False, childForceExpandWidth=True,
                                                  childForceExpandHeight=False)],
                         [header("IAP_SHOP_10", "XP PERKS")] + [xp_card(f) for f in ("doubleXP", "keepXP")],
                         id="shopXpSection"),
                    {"prefab": "powerUpCards", "id": "shopPowerUps"},
                    header("IAP_SHOP_5", "EXCHANGE"),
                    grid("Exchanges", exchange_cards("shopEx", EXCHANGES), 4)])
    fragment_rows = [header("IAP_SHOP_3", "FRAGMENTS"), grid("Fragments", exchange_cards("shopFx", FRAGMENTS), 4)]
    main_ids = [f"shopEx_{KIND_NAMES[k]}{p}" for k, rows_ in EXCHANGES for p, _ in rows_]
    fragment_ids = [f"shopFx_{KIND_NAMES[k]}{p}" for k, rows_ in FRAGMENTS for p, _ in rows_]
    body = stocks() + tabs() + [scroll("MainPanel", main_rows, top, id="shopMainPanel"),
                                scroll("FragmentPanel", fragment_rows, top, active=False, id="shopFragmentPanel")]
    menu = ui.panel("ShopMenu", "IAP_SHOP_1", "SHOP", body, size=(WIDTH, HEIGHT), id="shopMenu",
                    close=("uiHub", "ActivateIAPMenu"))
    root = node("ShopMenuPanel", [stretch()], [dimmer(0.5), menu])
    root["components"].append(component(
        "IAPPanelManager", exchangeCards=main_ids, exchangeFragmentsCards=fragment_ids,
        **{f: "shop_" + f for f, _ in STOCKS}, MainPanel="shopMainPanel", FragmentPanel="shopFragmentPanel",
        XP_Section="shopXpSection", MainPanelButton="shopTabMain", FragmentPanelButton="shopTabFragments",
        selectedColor=ui.colour(ACCENT), unselectedColor=ui.colour((0.62, 0.66, 0.74)),
        lockColor=ui.colour((0.32, 0.34, 0.4))))
    return root


def xp_card(field):
    value, contents = CONTENTS[field]
    card = wide_card("shopCard_" + field, field, value, contents)
    return card


# ---- the resource purchase pop-up

POPUP_SECTIONS = [  # PopUpIAP field, title key, what the section sells
    ("MeatExchange", "IAP_SHOP_12", ("ex", MEAT)), ("ClawsExchange", "IAP_SHOP_12", ("ex", CLAWS)),
    ("GemsExchange", "IAP_SHOP_12", ("ex", GEMS)), ("purpleFragmentExchange", "IAP_SHOP_12", ("fx", PURPLE)),
    ("greenFragmentExchange", "IAP_SHOP_12", ("fx", GREEN_F)), ("blueFragmentExchange", "IAP_SHOP_12", ("fx", BLUE)),
    ("redFragmentExchange", "IAP_SHOP_12", ("fx", RED)),
    ("SkipIt", "IAP_SHOP_9", ("iap", ["skipit10", "skipit300", "skipit1500"])),
    ("Crystals", "IAP_SHOP_7", ("iap", ["crystalPack100", "crystalPack300", "crystalPack700"])),
]


def popup():
    sections, exchange_ids = [], []
    for field, key, (what, arg) in POPUP_SECTIONS:
        sid = "popUpIAP_" + field
        if what == "iap":
            items = cards(sid, arg)
        else:
            table = EXCHANGES if what == "ex" else FRAGMENTS
            rows_ = [r for k, r in table if k == arg]
            items = exchange_cards(sid, [(arg, rows_[0])])
            exchange_ids += [f"{sid}_{KIND_NAMES[arg]}{p}" for p, _ in rows_[0]]
        body = node("Cards", [rect((0.5, 0.5), pos=(0, -10), size=(3 * CELL[0] + 2 * GAP, CELL[1])),
                              component("HorizontalLayoutGroup", spacing=GAP, childControlWidth=False,
                                        childControlHeight=False, childForceExpandWidth=False,
                                        childForceExpandHeight=False)], items)
        sections.append(node(field, [rect(pos=(0, 30), size=(500, 330)), image(PANEL, raycast=True)], [
            label("Title", "", 28, rect((0, 1), (1, 1), (0, -12), (-24, 44), (0.5, 1)), key=key, rgb=ACCENT, wrap=False),
            body], id=sid, active=False))
    no = button("NoThanks", "", "IAP_SHOP_11", rgb=(0.45, 0.48, 0.54), text_rgb=WHITE, id="popUpIAP_NoThanks",
                rect_=rect(pos=(0, -210), size=(240, 64)))
    root = node("PopUpIAPPanel", [stretch()], [dimmer(0.6)] + sections + [no])
    root["components"].append(component("PopUpIAP", exchangeCards=exchange_ids, NoThanks="popUpIAP_NoThanks",
                                        **{f: "popUpIAP_" + f for f, _, _ in POPUP_SECTIONS}))
    return root


def hud():
    """The shop button at the top, beside the settings corner: the right column and the bottom row are full."""
    shop_button = button("ShopButton", on_click=[call("uiHub", "ActivateIAPMenu", "true")], id="shopButton",
                         rgb=(0.55, 0.35, 0.95), rect_=rect((1, 1), pos=(-104, -12), size=(96, 84), pivot=(1, 1)),
                         children=[node("Icon", [rect((0.5, 1), pos=(0, -4), size=(48, 48), pivot=(0.5, 1)),
                                                 image(sprite=icon(CRYSTAL), preserveAspect=True)]),
                                   label("Label", "SHOP", 18, rect((0, 0), (1, 0), (0, 4), (-8, 28), (0.5, 0)),
                                         key="IAP_SHOP_1", rgb=WHITE, wrap=False)])
    return node("ShopHud", [stretch(), component("Canvas", renderMode=0, sortingOrder=11, uiScaleMode=1,
                                                 referenceResolution=ui.vec2(*ui.REFERENCE), matchWidthOrHeight=0.5)],
                [node("SafeArea", [stretch(), component("SafeArea")], [shop_button])])


def main():
    ui.write(OUT, ui.prefab_file([("iapManager", manager()), ("shopMenuPanel", shop_menu()),
                                  ("popUpIAPPanel", popup()), ("shopHud", hud())]))
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
