"""Building blocks for the interface prefabs: widgets as the scene JSON wants them.

Every menu of the hub is a panel with a title, rows and a close button, on a canvas of its own (a menu
is visible only when it and its canvas are active). Scripts import this module and write one prefab
file each; edit the scripts, not the JSON.

Sizes are in reference pixels of a 540x960 portrait screen; canvases scale with the screen, matching
width and height halfway, so a panel stays readable on a landscape desktop window too. Buttons are at
least 64 px high so a finger can hit them.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

REFERENCE = (540, 960)
MIN_TOUCH = 64

WHITE = (1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0)
INK = (0.07, 0.09, 0.13)          # panel backing
PANEL = (0.13, 0.16, 0.22)
ROW = (0.19, 0.23, 0.31)
ACCENT = (0.98, 0.74, 0.16)       # titles, the main action
GREEN = (0.27, 0.74, 0.38)
RED = (0.86, 0.28, 0.26)
GREY = (0.45, 0.48, 0.54)

# Text alignment as the engine numbers it: row * 3 + column, top-left 0 ... bottom-right 8.
TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = range(9)


def vec2(x, y):
    return {"x": x, "y": y}


def vec3(x, y, z):
    return {"x": x, "y": y, "z": z}


def colour(rgb, a=1.0):
    return {"r": rgb[0], "g": rgb[1], "b": rgb[2], "a": a}


def component(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    """A RectTransform; anchor_max defaults to anchor_min (a fixed-size widget)."""
    anchor_max = anchor_max if anchor_max is not None else anchor_min
    return component("RectTransform", anchorMin=vec2(*anchor_min), anchorMax=vec2(*anchor_max),
                     anchoredPosition=vec2(*pos), sizeDelta=vec2(*size), pivot=vec2(*pivot))


def stretch(inset=0):
    """Fills the parent, `inset` pixels in from every edge."""
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def node(name, components, children=(), id=None, active=None):
    n = {}
    if id:
        n["id"] = id
    n["name"] = name
    if active is not None:
        n["active"] = active
    n["components"] = list(components)
    if children:
        n["children"] = [c for c in children if c]
    return n


# The kit's own sprites: white rounded frames (tinted by each image's colour) that panels, rows and
# buttons draw sliced, so their corners keep their size whatever the widget's.
PANEL_SPRITE = "sprite:ui_panel"
BUTTON_SPRITE = "sprite:ui_button"
SLICED = 1
KIT_SPRITES = [
    (PANEL_SPRITE, "panel", WHITE, "", WHITE, (20, 20, 20, 20)),
    (BUTTON_SPRITE, "panel", WHITE, "", WHITE, (24, 24, 24, 24)),
]


def sliced(rgb, sprite=PANEL_SPRITE, a=1.0, raycast=False):
    """An image drawing `sprite` sliced: its border at its size, the middle stretched."""
    return image(rgb, a, sprite=sprite, raycast=raycast, type=SLICED)


def image(rgb=WHITE, a=1.0, sprite=None, raycast=False, **extra):
    fields = {"color": colour(rgb, a), "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return component("Image", **fields)


def text(content="", size=24, align=CENTER, rgb=WHITE, a=1.0, key=None, rich=False, wrap=True):
    """A Text and, with a key, the TranslationObject that fills it in the player's language."""
    comps = [component("Text", text=content, fontSize=size, alignment=align, richText=rich, wrap=wrap,
                       raycastTarget=False, color=colour(rgb, a))]
    if key:
        comps.append(component("TranslationObject", key=key))
    return comps


def label(name, content="", size=24, rect_=None, id=None, **kw):
    return node(name, [rect_ or stretch()] + text(content, size, **kw), id=id)


def call(target, method, argument=""):
    """One content-wired listener: a method exposed by `target`'s behaviours (or SetActive)."""
    c = {"target": target, "method": method}
    if argument != "":
        c["argument"] = argument if isinstance(argument, str) else json.dumps(argument)
    return c


def button(name, caption="", key=None, on_click=(), rect_=None, rgb=ACCENT, text_rgb=INK, size=26, id=None,
           pattern=None, sprite=None, active=None, children=()):
    """A button with its label. `on_click` is a list of call(...).

    With `pattern` (a dict of ButtonPattern fields, {} for the defaults) the press follows the menus'
    button pattern: haptic pulse and sound at once, the button disabled while it bounces to 0.9 and
    back in 0.05 s each way, then the calls of `onPressed` run. Without it `on_click` runs at once.
    """
    comps = [rect_ or rect(size=(220, MIN_TOUCH)),
             image(rgb, sprite=sprite, raycast=True) if sprite else sliced(rgb, BUTTON_SPRITE, raycast=True)]
    calls = {"persistentCalls": list(on_click)}
    btn = {"targetGraphic": id + "/Image" if id else None}
    if btn["targetGraphic"] is None:
        del btn["targetGraphic"]
    if pattern is None:
        btn["onClick"] = calls
        comps.append(component("Button", **btn))
    else:
        comps.append(component("Button", **btn))
        comps.append(component("ButtonPattern", onPressed=calls, **pattern))
    kids = []
    if caption or key:
        kids.append(label("Label", caption, size, rgb=text_rgb, key=key, wrap=False))
    kids.extend(children)
    return node(name, comps, kids, id=id, active=active)


def close_button(target, method, argument="false", id=None):
    """The round close button in a panel's top-right corner."""
    return button("CloseButton", "X", on_click=[call(target, method, argument)], id=id, rgb=RED, text_rgb=WHITE,
                  size=30, rect_=rect((1, 1), pos=(-10, -10), size=(MIN_TOUCH, MIN_TOUCH), pivot=(1, 1)))


def title(key, caption="", size=34, height=72):
    return label("Title", caption, size, rect_=rect((0, 1), (1, 1), (0, -12), (-2 * 84, height), (0.5, 1)),
                 key=key, rgb=ACCENT, wrap=False)


def rows(name, items, top=96, spacing=10, height=None, id=None):
    """A vertical list under the title; `items` are row nodes, laid out top-down in sibling order."""
    layout = component("VerticalLayoutGroup", spacing=spacing, childControlWidth=True, childControlHeight=False,
                       childForceExpandWidth=True, childForceExpandHeight=False,
                       padding={"left": 16, "right": 16, "top": 0, "bottom": 16})
    r = rect((0, 0), (1, 1), (0, -top / 2), (0, -top)) if height is None else rect((0, 1), (1, 1), (0, -top),
                                                                                 (0, height), (0.5, 1))
    return node(name, [r, layout], items, id=id)


def row(name, children, height=96, rgb=ROW, id=None):
    return node(name, [rect(size=(0, height)), sliced(rgb),
                       component("LayoutElement", preferredHeight=height, minHeight=height)], children, id=id)


def panel(name, title_key, title_text, body=(), size=(500, 720), close=None, id=None, rgb=PANEL, active=None):
    """A centred menu panel: backing, title, body and (close = (target, method)) a close button."""
    kids = [title(title_key, title_text)] + list(body)
    if close:
        kids.append(close_button(*close))
    return node(name, [rect(size=size), sliced(rgb, raycast=True)], kids, id=id, active=active)


def scroll_list(prefix, top, bottom, pad, spacing=6):
    """A vertical scroll view between `top` and `bottom` pixels of its parent: the masked viewport
    "<prefix>Viewport" holding "<prefix>Rows", whose rows stack top-down and size the list."""
    content = node("Rows", [
        rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
        component("VerticalLayoutGroup", spacing=spacing, childControlWidth=True, childControlHeight=False,
                  childForceExpandWidth=True, childForceExpandHeight=False,
                  padding={"left": pad, "right": pad, "top": 0, "bottom": pad}),
        component("ContentSizeFitter", horizontalFit=0, verticalFit=2),
    ], id=prefix + "Rows")
    return node("Viewport", [rect((0, 0), (1, 1), (0, (bottom - top) / 2), (0, -(top + bottom))),
                             component("RectMask2D"), image(PANEL, 0.01, raycast=True),
                             component("ScrollRect", content=prefix + "Rows", viewport=prefix + "Viewport",
                                       horizontal=False, vertical=True, movementType=2)],
                [content], id=prefix + "Viewport")


def dimmer(a=0.6):
    """A full-screen shade behind a pop-up that also swallows presses meant for the world."""
    return node("Dim", [stretch(), image(BLACK, a, raycast=True)])


def canvas(name, order, children=(), id=None, active=None):
    """A screen canvas scaled from the 540x960 reference."""
    return node(name, [stretch(), component("Canvas", renderMode=0, sortingOrder=order, uiScaleMode=1,
                                            referenceResolution=vec2(*REFERENCE), matchWidthOrHeight=0.5)],
                children, id=id, active=active)


def bounce_in(target, scale=1.1, first=0.5, second=0.3):
    """Fields of a BounceIn: grows the target from zero to `scale` and back to its scale when shown."""
    return component("BounceIn", target=target, scale=scale, duration1=first, duration2=second)


def prefab_file(prefabs):
    return {"prefabs": [{"id": pid, "root": root} for pid, root in prefabs]}


def write(path, doc):
    path = pathlib.Path(path)
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")
    print("wrote", path.relative_to(ROOT))


LOCALES = ("en", "fr", "de", "es", "ja", "ko")
TEXT_TABLE = CONTENT / "localization" / "LocalizationTable.json"


def write_texts(texts, anchor, table=TEXT_TABLE):
    """Writes `texts` (key -> one text per locale, in LOCALES order) into the localization table. Keys already
    there keep their place; a new key follows the one before it in `texts`, the first one follows `anchor`. So
    each generator's block stays contiguous, a rerun moves nothing, and blocks others put after keys of this one
    stay where they are."""
    short = [key for key, values in texts.items() if len(values) != len(LOCALES)]
    if short:
        raise SystemExit(f"{table}: {', '.join(short)} need one text for each of {', '.join(LOCALES)}")
    doc = json.loads(pathlib.Path(table).read_text())
    entries = doc["entries"]
    if anchor not in entries:
        raise SystemExit(f"{table}: no {anchor} to place the texts after")
    keys = list(entries)
    previous = anchor
    for key, values in texts.items():
        if key not in entries:
            keys.insert(keys.index(previous) + 1, key)
        entries[key] = dict(zip(LOCALES, values))
        previous = key
    doc["entries"] = {key: entries[key] for key in keys}
    write(table, doc)


SPRITE_SHEET = CONTENT / "ui" / "sprites.json"


def write_sprites(sprites, anchor=None, prefixes=(), sheet=SPRITE_SHEET):
    """Writes generated badges (id, shape, colour, glyph[, glyph colour[, border (left, bottom, right, top)]];
    the glyph white unless given) into the sprite sheet. Entries already there keep their place; a new one follows the one before it in
    `sprites`, the first one follows `anchor` (or goes last). Entries whose id starts with one of `prefixes`
    and that `sprites` no longer lists are dropped."""
    ours = {s[0]: {"id": s[0], "shape": s[1], "color": colour(s[2]), "glyph": s[3],
                   "glyphColor": colour(s[4] if len(s) > 4 else WHITE)} for s in sprites}
    for s in sprites:
        if len(s) > 5:
            ours[s[0]]["border"] = dict(zip(("left", "bottom", "right", "top"), s[5]))
    doc = json.loads(pathlib.Path(sheet).read_text())
    kept = [s for s in doc["sprites"] if s["id"] in ours or not s["id"].startswith(tuple(prefixes))]
    ids = [s["id"] for s in kept]
    if anchor is not None and anchor not in ids:
        raise SystemExit(f"{sheet}: no {anchor} to place the sprites after")
    previous = anchor
    for sid in ours:
        if sid not in ids:
            ids.insert(ids.index(previous) + 1 if previous is not None else len(ids), sid)
        previous = sid
    by_id = {s["id"]: s for s in kept}
    by_id.update(ours)
    doc["sprites"] = [by_id[i] for i in ids]
    # The sheet's own layout (one-space indent), so only these entries change.
    pathlib.Path(sheet).write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
    print("wrote", pathlib.Path(sheet).relative_to(ROOT))


if __name__ == "__main__":
    # The kit's sprites; the menus' scripts write the prefabs that use them.
    write_sprites(KIT_SPRITES, prefixes=("sprite:ui_",))
