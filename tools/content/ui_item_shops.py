#!/usr/bin/env python3
"""Writes content/prefabs/ui/item_shops.json: the prefab "itemShops", the workshop's view that the
upgrade pad opens. Tabs switch between the weapon, robot and mini-robot shops and the paint picker.
Each shop has a carousel of its items (from content/assets/state/items_*.json), the picked item's name
and icon, and either its stat rows (value, next step, level bar, price in gems) or its unlock price
with the unlock button. The panel sits in the bottom right corner, 520 x 520 reference pixels: on a
portrait phone the robot stays in view above it, on a landscape window to its left. Run from the
repository root after changing the tables or the item files."""
import json

import uikit as ui
from uikit import button, call, component, image, label, node, rect, stretch

OUT = ui.CONTENT / "prefabs" / "ui" / "item_shops.json"
ITEMS = ui.CONTENT / "assets" / "state"

VIEW = "itemShops"  # the slot of the hub this prefab fills, shown by the upgrade pad
PANEL = (460, 520)  # narrow enough for a 9:20 phone, short enough for a 16:9 window
TAB_BAR = 72
CAROUSEL = 100
SLOT = (96, 92)
STEP = 104  # slot pitch on the strip
HEADER = 44
CARD = (217, 90)
CARD_GAP = 6
# The upgrade pad shows the view and binds its close button (world objects stay out of the hub's prefab).
CLOSE = VIEW + "Close"
TUTO_UPGRADE = ("weapon", "damageUpgrade")  # the row the tutorial's hand points at

GEM = "sprite:res_gems"

ANCHOR_KEY = "ITEM_WEAPON3"  # our block follows this key
# key: (en, fr, de, es, ja, ko)
TEXTS = {
    "SHOP_TAB_WEAPONS": ("Weapons", "Armes", "Waffen", "Armas", "武器", "무기"),
    "SHOP_TAB_ROBOTS": ("Robots", "Robots", "Roboter", "Robots", "ロボット", "로봇"),
    "SHOP_TAB_MINIROBOTS": ("Minis", "Minis", "Minis", "Minis", "ミニ", "미니"),
    "SHOP_TAB_PAINT": ("Paint", "Peinture", "Farbe", "Pintura", "塗装", "도색"),
    "WEAPON_SHOP_MENU_2": ("Total damage", "Dégâts totaux", "Gesamtschaden", "Daño total", "総ダメージ", "총 피해"),
    "SHOP_PRICE": ("Price", "Prix", "Preis", "Precio", "価格", "가격"),
    "SHOP_UNLOCK": ("UNLOCK", "DÉBLOQUER", "FREISCHALTEN", "DESBLOQUEAR", "解放", "잠금 해제"),
    "SHOP_MAX": ("MAX", "MAX", "MAX", "MÁX", "最大", "최대"),
    "SHOP_MARK_SKILLS": ("Earned on the skills track", "Gagné sur la piste des compétences",
                         "Auf der Fähigkeitenleiste verdient", "Se gana en la ruta de habilidades",
                         "スキルトラックで獲得", "스킬 트랙에서 획득"),
    "SHOP_MARK_PREMIUM": ("Available in the shop", "Disponible dans la boutique", "Im Shop erhältlich",
                          "Disponible en la tienda", "ショップで入手可能", "상점에서 구매 가능"),
    "SHOP_MARK_ARENA": ("Earned in the arena", "Gagné dans l'arène", "In der Arena verdient", "Se gana en la arena",
                        "アリーナで獲得", "아레나에서 획득"),
    "SHOP_STAT_DAMAGE": ("Damage", "Dégâts", "Schaden", "Daño", "ダメージ", "피해"),
    "SHOP_STAT_RANGE": ("Range", "Portée", "Reichweite", "Alcance", "射程", "사거리"),
    "SHOP_STAT_FIRERATE": ("Fire rate", "Cadence", "Feuerrate", "Cadencia", "連射速度", "연사 속도"),
    "SHOP_STAT_ACCURACY": ("Accuracy", "Précision", "Präzision", "Precisión", "精度", "정확도"),
    "SHOP_STAT_PUSH": ("Push", "Recul", "Rückstoß", "Empuje", "ノックバック", "밀어내기"),
    "SHOP_STAT_PASSIVE": ("Damage over time", "Dégâts sur la durée", "Schaden über Zeit", "Daño en el tiempo",
                          "継続ダメージ", "지속 피해"),
    "SHOP_STAT_HEALTH": ("Health", "Santé", "Gesundheit", "Salud", "体力", "체력"),
    "SHOP_STAT_SPEED": ("Speed", "Vitesse", "Tempo", "Velocidad", "スピード", "속도"),
    "SHOP_STAT_STOCK": ("Capacity", "Capacité", "Kapazität", "Capacidad", "積載量", "적재량"),
    "SHOP_STAT_SHIELD": ("Shield", "Bouclier", "Schild", "Escudo", "シールド", "보호막"),
    "WEAPON_BLASTER": ("Blaster", "Blaster", "Blaster", "Bláster", "ブラスター", "블래스터"),
    "WEAPON_SCATTERGUN": ("Scattergun", "Fusil à dispersion", "Streuflinte", "Escopeta", "散弾銃", "산탄총"),
    "WEAPON_RAILER": ("Railer", "Fusil à rail", "Schienengewehr", "Riel", "レールガン", "레일건"),
    "WEAPON_FLAMER": ("Flamer", "Lance-flammes", "Flammenwerfer", "Lanzallamas", "火炎放射器", "화염방사기"),
    "WEAPON_TESLA": ("Tesla", "Tesla", "Tesla", "Tesla", "テスラ砲", "테슬라"),
    "WEAPON_ROCKETEER": ("Rocketeer", "Lance-roquettes", "Raketenwerfer", "Lanzacohetes", "ロケット砲", "로켓포"),
    "WEAPON_CRYO": ("Cryo", "Cryo", "Kryo", "Crio", "クライオ", "크라이오"),
    "WEAPON_PLASMA": ("Plasma", "Plasma", "Plasma", "Plasma", "プラズマ", "플라즈마"),
    "WEAPON_VORTEX": ("Vortex", "Vortex", "Wirbel", "Vórtice", "ボルテックス", "볼텍스"),
    "WEAPON_NOVA": ("Nova", "Nova", "Nova", "Nova", "ノヴァ", "노바"),
    "ROBOT_SCOUT": ("Scout", "Éclaireur", "Späher", "Explorador", "スカウト", "스카우트"),
    "ROBOT_WALKER": ("Walker", "Marcheur", "Läufer", "Caminante", "ウォーカー", "워커"),
    "ROBOT_STRIDER": ("Strider", "Arpenteur", "Schreiter", "Zancudo", "ストライダー", "스트라이더"),
    "ROBOT_TITAN": ("Titan", "Titan", "Titan", "Titán", "タイタン", "타이탄"),
    "ROBOT_GOLIATH": ("Goliath", "Goliath", "Goliath", "Goliat", "ゴリアテ", "골리앗"),
    "MINIROBOT_BUZZER": ("Buzzer", "Bourdon", "Brummer", "Zumbador", "バズー", "버저"),
    "MINIROBOT_PICKER": ("Picker", "Ramasseur", "Sammler", "Recolector", "ピッカー", "피커"),
    "MINIROBOT_STINGER": ("Stinger", "Dard", "Stachel", "Aguijón", "スティンガー", "스팅어"),
    "MINIROBOT_HAULER": ("Hauler", "Porteur", "Schlepper", "Cargador", "ホーラー", "홀러"),
}

# shop: (prefix, manager type, row type, scroll type, slot type, items file, record field, kind fields)
SHOPS = {
    "weapon": dict(prefix="shopW", manager="WeaponShopManager", row="WeaponPropertyUpgradePanel",
                   scroll="WeaponScrollHandler", slot="WeaponSlot", items="items_weapons.json",
                   record="weaponData", shop_field="weaponShop", slots_field="WeaponSlotButtons",
                   slot_button="weaponSlot", item_field="weapon", slot_icon="weaponIcon", slot_name="weaponName",
                   name_field="weaponName", icon_field="weaponIcon",
                   # row field, Props value, stat key
                   rows=[("damageUpgrade", 0, "SHOP_STAT_DAMAGE"), ("rangeUpgrade", 1, "SHOP_STAT_RANGE"),
                         ("fireRateUpgrade", 2, "SHOP_STAT_FIRERATE"), ("AccurencyUpgrade", 3, "SHOP_STAT_ACCURACY"),
                         ("pushUpgrade", 4, "SHOP_STAT_PUSH"), ("passiveDamageUpgrade", 5, "SHOP_STAT_PASSIVE")]),
    "robot": dict(prefix="shopR", manager="RobotsShopManager", row="RobotPropertyUpgradePanel",
                  scroll="RobotScrollHandler", slot="RobotSlot", items="items_robots.json",
                  record="robotData", shop_field="robotShop", slots_field="RobotSlotButtons",
                  slot_button="robotSlot", item_field="robot", slot_icon="robotIcon", slot_name="robotName",
                  name_field="robotName", icon_field="robotIcon",
                  rows=[("healthUpgrade", 0, "SHOP_STAT_HEALTH"), ("speedUpgrade", 1, "SHOP_STAT_SPEED"),
                        ("stockUpgrade", 2, "SHOP_STAT_STOCK"), ("SheieldUpgrade", 3, "SHOP_STAT_SHIELD")]),
    "miniRobot": dict(prefix="shopM", manager="MiniRobotsShopManager", row="MiniRobotPropertyUpgradePanel",
                      scroll="MiniRobotScrollHandler", slot="MiniRobotSlot", items="items_minirobots.json",
                      record="miniRobotData", shop_field="miniRobotShop", slots_field="MiniRobotSlotButtons",
                      slot_button="miniRobotSlot", item_field="miniRobot", slot_icon="miniRobotIcon",
                      slot_name="miniRobotName", name_field="miniRobotName", icon_field="miniRobotIcon",
                      rows=[("damageUpgrade", 0, "SHOP_STAT_DAMAGE"), ("speedUpgrade", 1, "SHOP_STAT_SPEED"),
                            ("stockUpgrade", 2, "SHOP_STAT_STOCK"), ("pushUpgrade", 3, "SHOP_STAT_PUSH")]),
}
# tab order: (page, caption key, English caption)
TABS = [("weapon", "SHOP_TAB_WEAPONS", "Weapons"), ("robot", "SHOP_TAB_ROBOTS", "Robots"),
        ("miniRobot", "SHOP_TAB_MINIROBOTS", "Minis"), ("paint", "SHOP_TAB_PAINT", "Paint")]
# unlock marks: (field, id suffix, key, English, colour)
MARKS = [("SkillsIcon", "MarkSkills", "SHOP_MARK_SKILLS", "Earned on the skills track", (0.36, 0.62, 0.98)),
         ("premiumIcon", "MarkPremium", "SHOP_MARK_PREMIUM", "Available in the shop", (0.86, 0.46, 0.95)),
         ("arenaIcon", "MarkArena", "SHOP_MARK_ARENA", "Earned in the arena", (0.98, 0.55, 0.2))]

GREY_BUTTON = {"normalColor": ui.colour(ui.WHITE), "highlightedColor": ui.colour((0.96, 0.96, 0.96)),
               "pressedColor": ui.colour((0.8, 0.8, 0.8)), "disabledColor": ui.colour((0.42, 0.42, 0.42), 0.9)}


def items_of(shop):
    doc = json.loads((ITEMS / SHOPS[shop]["items"]).read_text())
    return [a["id"] for a in doc["assets"]]


def with_colors(btn):
    for c in btn["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["colors"] = GREY_BUTTON
    return btn


def page_id(page):
    return VIEW + page[0].upper() + page[1:]


def shop_ref(shop):
    """Rows and slots name their shop by its manager type: they hold it as the shops' common base."""
    return page_id(shop) + "/" + SHOPS[shop]["manager"]


# ---- carousel

def slot(shop, i, asset):
    s = SHOPS[shop]
    sid = "%s_slot%d" % (s["prefix"], i)
    fields = {s["slot_button"]: sid, "shop": shop_ref(shop), s["item_field"]: asset, s["slot_icon"]: sid + "Icon",
              s["slot_name"]: sid + "Name", "lockedIcon": sid + "Lock", "frameObject": sid + "Frame"}
    return node("Slot%d" % i, [
        rect((PIVOT_X[shop], 0.5), pos=(i * STEP, 0), size=SLOT),
        image(ui.ROW, raycast=True),
        component("Button"),
        component(s["slot"], **fields),
    ], [
        node("Frame", [rect((0, 0), (1, 1), (0, 0), (8, 8)), image(ui.ACCENT, 0.95)], id=sid + "Frame",
             active=False),
        node("Face", [stretch(2), image(ui.ROW)]),
        node("Icon", [rect((0.5, 1), pos=(0, -6), size=(62, 62), pivot=(0.5, 1)), image()], id=sid + "Icon"),
        label("Name", "", 15, rect((0, 0), (1, 0), (0, 4), (-6, 26), (0.5, 0)), id=sid + "Name", wrap=False),
        node("Lock", [rect((1, 1), pos=(-4, -4), size=(30, 30), pivot=(1, 1)), image(sprite="sprite:shop_lock")],
             id=sid + "Lock", active=False),
    ], id=sid)


PIVOT_X = {}


def carousel(shop):
    s = SHOPS[shop]
    p = s["prefix"]
    assets = items_of(shop)
    view_w = PANEL[0] - 20
    width = (len(assets) - 1) * STEP + view_w
    # The strip's pivot sits at the centre of the view: slot i is centred when the strip is at -i x STEP,
    # and the first and the last slot centred are the strip's two ends, so a drag stays inside them.
    PIVOT_X[shop] = (view_w / 2) / width
    strip = node("Strip", [rect((0.5, 0.5), pos=(0, 0), size=(width, SLOT[1]), pivot=(PIVOT_X[shop], 0.5))],
                 [slot(shop, i, a) for i, a in enumerate(assets)], id=p + "_strip")
    viewport = node("Carousel", [
        rect((0.5, 1), pos=(0, -6), size=(view_w, CAROUSEL), pivot=(0.5, 1)),
        image(ui.INK, 0.6, raycast=True),
        component("RectMask2D"),
        component("ScrollRect", content=p + "_strip", horizontal=True, vertical=False, movementType=1),
        component(s["scroll"], scrollRect=p + "_carousel", content=p + "_strip",
                  **{s["slots_field"]: ["%s_slot%d" % (p, i) for i in range(len(assets))]}),
    ], [strip], id=p + "_carousel")
    return viewport


# ---- rows

def stat_row(shop, field, value, key, index):
    s = SHOPS[shop]
    rid = "%s_%s" % (s["prefix"], field)
    col, line = index % 2, index // 2
    x = 10 + col * (CARD[0] + CARD_GAP)
    y = -(line * (CARD[1] + CARD_GAP))
    fields = {"value": rid + "Value", "nextLevel": rid + "Next", "upgradeCost": rid + "Cost",
              "levelSlider": rid + "Level", "upgradeButton": rid + "Button", "maxObject": rid + "Max",
              s["shop_field"]: shop_ref(shop), "type": value}
    tuto = (shop, field) == TUTO_UPGRADE
    # The hand points down at the button from above it.
    hand = [tuto_hand("TutoHandUpgrade", "tutoHandUpgrade", "sprite:tuto_hand_down",
                      rect((0.5, 1), pos=(0, 76), size=(60, 60), pivot=(0.5, 1)))] if tuto else []
    btn = with_colors(button("Button", id=rid + "Button", rgb=ui.GREEN,
                             rect_=rect((1, 0), pos=(-5, 5), size=(96, ui.MIN_TOUCH), pivot=(1, 0)), children=[
                                 node("Gem", [rect((0, 0.5), pos=(6, 0), size=(26, 26), pivot=(0, 0.5)),
                                              image(sprite=GEM)]),
                                 label("Cost", "0", 21, rect((0, 0), (1, 1), (14, 0), (-38, 0)), id=rid + "Cost",
                                       wrap=False),
                             ] + hand))
    text_w = CARD[0] - 96 - 18
    bar = node("Level", [rect((0, 0), pos=(8, 10), size=(text_w, 10), pivot=(0, 0)), image(ui.INK, 0.9),
                         component("Slider", fillRect=rid + "LevelFill", minValue=0, maxValue=1, value=0,
                                   interactable=False)], [
        node("FillArea", [stretch()], [
            node("Fill", [rect((0, 0), (0, 1), (0, 0), (0, 0), (0.5, 0)), image(ui.ACCENT)], id=rid + "LevelFill")]),
    ], id=rid + "Level")
    return node(field[0].upper() + field[1:], [
        rect((0, 1), pos=(x, y), size=CARD, pivot=(0, 1)),
        image(ui.ROW),
        component(s["row"], **fields),
    ], [
        label("Title", "", 16, rect((0, 1), pos=(8, -3), size=(CARD[0] - 16, 20), pivot=(0, 1)), key=key,
              align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
        label("Value", "0", 21, rect((0, 1), pos=(8, -26), size=(text_w, 26), pivot=(0, 1)), id=rid + "Value",
              align=ui.LEFT, wrap=False),
        label("Next", "", 17, rect((0, 1), pos=(8, -50), size=(text_w, 22), pivot=(0, 1)),
              id=rid + "Next", align=ui.LEFT, rgb=ui.GREEN, wrap=False),
        bar,
        btn,
        node("Max", [rect((1, 0), pos=(-5, 5), size=(96, ui.MIN_TOUCH), pivot=(1, 0)), image(ui.INK, 0.8)],
             [label("Label", "MAX", 24, key="SHOP_MAX", rgb=ui.ACCENT, wrap=False)], id=rid + "Max", active=False),
    ], id=rid)


def edit_window(shop, top):
    s = SHOPS[shop]
    rows = [stat_row(shop, f, v, k, i) for i, (f, v, k) in enumerate(s["rows"])]
    return node("EditWindow", [rect((0, 0), (1, 1), (0, -top / 2), (0, -top))], rows, id=s["prefix"] + "_edit")


# ---- unlock window

def resource_slot(p):
    sid = p + "_priceSlot"
    return node("PriceSlot", [rect(size=(140, 60)), image(ui.INK, 0.7),
                              component("LayoutElement", preferredWidth=140, preferredHeight=60),
                              component("RessourcesSlot", resourceAmount=sid + "Amount", missingAmount=sid + "Missing",
                                        resourceIcon=sid + "Icon", check=sid + "Check")], [
        node("Icon", [rect((0, 0.5), pos=(8, 0), size=(40, 40), pivot=(0, 0.5)), image()], id=sid + "Icon"),
        label("Amount", "0", 22, rect((0, 1), (1, 1), (26, -4), (-60, 28), (0.5, 1)), id=sid + "Amount",
              wrap=False),
        label("Missing", "", 16, rect((0, 0), (1, 0), (26, 4), (-60, 22), (0.5, 0)), id=sid + "Missing",
              rgb=ui.RED, wrap=False),
        node("Check", [rect((1, 1), pos=(-2, -2), size=(22, 22), pivot=(1, 1)), image(sprite="sprite:shop_check")],
             id=sid + "Check", active=False),
    ], id=sid, active=False)


def unlock_window(shop, top):
    p = SHOPS[shop]["prefix"]
    prices = node("Prices", [
        rect((0.5, 1), pos=(0, -40), size=(PANEL[0] - 20, 64), pivot=(0.5, 1)),
        component("HorizontalLayoutGroup", spacing=10, childAlignment=4, childControlWidth=False,
                  childControlHeight=False, childForceExpandWidth=False, childForceExpandHeight=False),
        component("ShopRessourcesPanel", ResourcesSlotPrefab=p + "_priceSlot", slotsContainer=p + "_prices"),
    ], [resource_slot(p)], id=p + "_prices")
    unlock = with_colors(button("UnlockButton", "UNLOCK", key="SHOP_UNLOCK", id=p + "_unlockButton", rgb=ui.ACCENT,
                                size=28, rect_=rect((0.5, 1), pos=(0, -120), size=(260, 72), pivot=(0.5, 1))))
    # The cover swallows presses while the price cannot be paid (or the item is not sold for resources).
    cover = node("Cover", [rect((0.5, 1), pos=(0, -120), size=(260, 72), pivot=(0.5, 1)),
                           image(ui.GREY, raycast=True)],
                 [node("Lock", [rect((0, 0.5), pos=(10, 0), size=(34, 34), pivot=(0, 0.5)),
                                image(sprite="sprite:shop_lock")]),
                  label("Label", "UNLOCK", 28, key="SHOP_UNLOCK", rgb=(0.8, 0.8, 0.8), wrap=False)],
                 id=p + "_cover", active=False)
    marks = [node(mid, [rect((0.5, 1), pos=(0, -204), size=(PANEL[0] - 30, 44), pivot=(0.5, 1)), image(rgb, 0.9)],
                  [label("Label", en, 20, key=key, wrap=False)], id=p + "_" + mid, active=False)
             for _, mid, key, en, rgb in MARKS]
    return node("UnlockWindow", [rect((0, 0), (1, 1), (0, -top / 2), (0, -top))], [
        label("PriceTitle", "Price", 20, rect((0.5, 1), pos=(0, -6), size=(400, 28), pivot=(0.5, 1)), key="SHOP_PRICE",
              rgb=(0.78, 0.82, 0.9), wrap=False),
        prices, unlock, cover] + marks, id=p + "_unlock", active=False)


# ---- one shop page

def header(shop):
    p = SHOPS[shop]["prefix"]
    top = -(6 + CAROUSEL + 8)
    kids = [
        node("Icon", [rect((0, 1), pos=(14, top), size=(HEADER, HEADER), pivot=(0, 1)), image()], id=p + "_icon"),
        label("Name", "", 26, rect((0, 1), pos=(14 + HEADER + 10, top), size=(250, 30), pivot=(0, 1)),
              id=p + "_name", align=ui.LEFT, rgb=ui.ACCENT, wrap=False),
    ]
    if shop == "weapon":
        kids.append(label("TotalDamage", "", 18, rect((0, 1), pos=(14 + HEADER + 10, top - 30), size=(300, 24),
                                                       pivot=(0, 1)), id=p + "_totalDamage", align=ui.LEFT,
                          wrap=False))
    return kids


def shop_page(shop):
    s = SHOPS[shop]
    p = s["prefix"]
    body_top = 6 + CAROUSEL + 8 + HEADER + 10
    fields = {s["name_field"]: p + "_name", s["icon_field"]: p + "_icon", "unlockWindow": p + "_unlock",
              "editWindow": p + "_edit", "unlockButton": p + "_unlockButton", "HideUnlockButtom": p + "_cover",
              "resourcesPanel": p + "_prices", "scroll": p + "_carousel"}
    for field, mid, *_ in MARKS:
        fields[field] = p + "_" + mid
    for f, _, _ in s["rows"]:
        fields[f] = "%s_%s" % (p, f)
    if shop == "weapon":
        fields["weaponTotalDamage"] = p + "_totalDamage"
    if shop == "miniRobot":
        fields["currMiniRobot"] = items_of(shop)[0]
    return node(shop[0].upper() + shop[1:] + "Shop", [
        rect((0, 0), (1, 1), (0, -TAB_BAR / 2), (0, -TAB_BAR)),
        component(s["manager"], **fields),
    ], [carousel(shop)] + header(shop) + [edit_window(shop, body_top), unlock_window(shop, body_top)],
        id=page_id(shop), active=shop == "weapon")


# ---- the paint picker: the body's colours, bought with money

def paint_page():
    doc = json.loads((ITEMS / "progression.json").read_text())
    colors = next(a for a in doc["assets"] if a["type"] == "GameData")["fields"]["colors"]
    cell, gap, cols = 96, 10, 4
    grid_w = cols * cell + (cols - 1) * gap
    buttons = []
    for i, c in enumerate(colors):
        x = -grid_w / 2 + cell / 2 + (i % cols) * (cell + gap)
        y = -20 - (i // cols) * (cell + gap)
        buttons.append(node("Color%d" % i, [
            rect((0.5, 1), pos=(x, y), size=(cell, cell), pivot=(0.5, 1)),
            image((c["color"]["r"], c["color"]["g"], c["color"]["b"]), raycast=True), component("Button"),
        ], [
            node("Selected", [rect((0, 0), (1, 1), (0, 0), (10, 10)), image(ui.ACCENT)], id="shopP_selected%d" % i,
                 active=False),
            node("Swatch", [stretch(3), image((c["color"]["r"], c["color"]["g"], c["color"]["b"]))]),
            node("Locked", [stretch(3), image(ui.BLACK, 0.55)], [
                node("Glyph", [rect(size=(44, 44)), image(sprite="sprite:shop_lock")])],
                 id="shopP_locked%d" % i, active=False),
        ], id="shopP_color%d" % i))
    unlock = with_colors(button("UnlockButton", id="shopP_unlockButton", rgb=ui.ACCENT,
                                rect_=rect((0.5, 0.5), size=(260, 72)), children=[
                                    node("Coin", [rect((0, 0.5), pos=(16, 0), size=(38, 38), pivot=(0, 0.5)),
                                                  image(sprite="sprite:res_money")]),
                                    label("Price", "0", 28, rect((0, 0), (1, 1), (24, 0), (-64, 0)),
                                          id="shopP_price", rgb=ui.INK, wrap=False)]))
    panel = node("UnlockPanel", [rect((0.5, 0), pos=(0, 24), size=(PANEL[0] - 20, 90), pivot=(0.5, 0))], [unlock],
                 id="shopP_unlockPanel", active=False)
    fields = {"gameData": "gameData", "robotMaterial": "robotPaint", "unlockButton": "shopP_unlockButton",
              "unlockPanel": "shopP_unlockPanel", "priceText": "shopP_price",
              "colorButtons": ["shopP_color%d" % i for i in range(len(colors))],
              "selectSprites": ["shopP_selected%d" % i for i in range(len(colors))],
              "lockSprites": ["shopP_locked%d" % i for i in range(len(colors))]}
    return node("PaintShop", [rect((0, 0), (1, 1), (0, -TAB_BAR / 2), (0, -TAB_BAR)),
                              component("ColorEditor", **fields)], buttons + [panel], id=page_id("paint"),
                active=False)


# ---- tabs and the view

def tabs():
    width = (PANEL[0] - 20 - ui.MIN_TOUCH - 8 - 3 * 6) / len(TABS)
    out = []
    for i, (page, key, en) in enumerate(TABS):
        calls = [call(page_id(other), "SetActive", "true" if other == page else "false") for other, _, _ in TABS]
        calls += [call(VIEW + "Tab" + str(j) + "On", "SetActive", "true" if j == i else "false")
                  for j in range(len(TABS))]
        on = node("On", [rect((0, 0), (1, 0), (0, 0), (0, 6), (0.5, 0)), image(ui.ACCENT)], id=VIEW + "Tab%dOn" % i,
                  active=i == 0)
        out.append(button("Tab" + en, en, key=key, on_click=calls, rgb=ui.ROW, text_rgb=ui.WHITE, size=17,
                          rect_=rect((0, 1), pos=(10 + i * (width + 6), -6), size=(width, ui.MIN_TOUCH), pivot=(0, 1)),
                          id=VIEW + "Tab%d" % i, children=[on]))
    return out


def tuto_hand(name, oid, sprite, rect_):
    """One of the tutorial's pointing hands in the weapon shop, hidden until its step shows it."""
    return node(name, [rect_], [
        node("Hand", [stretch(), image(sprite=sprite), component("BounceIn", scale=1.15, duration1=0.3,
                                                                  duration2=0.2)])], id=oid, active=False)


def view():
    # Below the button, pointing up at it.
    hand = tuto_hand("TutoHandClose", "tutoHandClose", "sprite:tuto_hand",
                     rect((0.5, 0), pos=(0, -6), size=(60, 60), pivot=(0.5, 1)))
    close = button("CloseButton", "X", on_click=[call(VIEW + "Canvas", "SetActive", "false")], id=CLOSE,
                   rgb=ui.RED, text_rgb=ui.WHITE, size=30, children=[hand],
                   rect_=rect((1, 1), pos=(-8, -6), size=(ui.MIN_TOUCH, ui.MIN_TOUCH), pivot=(1, 1)))
    pages = [shop_page(s) for s in SHOPS] + [paint_page()]
    panel = node("Panel", [rect((1, 0), pos=(-10, 10), size=PANEL, pivot=(1, 0)), image(ui.PANEL, 0.97, raycast=True)],
                 tabs() + [close] + pages, id=VIEW + "Panel")
    return node("ItemShops", [stretch()], [panel])


SPRITES = [
    ("sprite:shop_lock", "circle", (0.2, 0.22, 0.28), "\u2298", ui.WHITE),
    ("sprite:shop_check", "circle", (0.27, 0.74, 0.38), "\u2713", ui.WHITE),
]
SPRITE_ANCHOR = "sprite:item_weapon3"


def write_sprites():
    ui.write_sprites(SPRITES, anchor=SPRITE_ANCHOR)


def main():
    ui.write(OUT, ui.prefab_file([("itemShops", view())]))
    write_sprites()
    ui.write_texts(TEXTS, ANCHOR_KEY)


if __name__ == "__main__":
    main()
