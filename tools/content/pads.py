#!/usr/bin/env python3
"""Interaction pads for the world's facilities, shared by the generators that place them.

    import pads
    pads.pad("farmMeatPad", (12, 5, 4), "Farm", farmManager="farmMeat", label_key="FARM_MARKET_3")
    pads.upgrade_pad("upgradePad", (4, 5, -6), upgrade_ui="upgradeView")

`pad` returns one scene object: a trigger volume with the `ZoneTrigger` component, a coloured plate,
an optional floating label and, for pads that need standing time, the filling gauge over the plate.
Extra keyword fields go to the component as they are (object ids for `farmManager`, `bmManager`,
`mrManager`; ints for `missionSystemIndex`; the world's `WorldType` value for `_worldToGo`). Object ids
are scene-wide: give every pad an id of its own; its children take that id as a prefix."""

ZONE_TYPES = {"Quest": 0, "Exchanger": 1, "Farm": 2, "BlackMarket": 3, "ControlPanel": 4,
              "MiniRobotsMarket": 5, "Arena": 7, "Portal": 8}

# Plate colours per kind, so a player tells the facilities apart from afar.
COLOURS = {"Quest": (0.98, 0.74, 0.16), "Exchanger": (0.26, 0.72, 0.86), "Farm": (0.44, 0.78, 0.3),
           "BlackMarket": (0.56, 0.3, 0.78), "ControlPanel": (0.3, 0.55, 0.95), "MiniRobotsMarket": (0.95, 0.48, 0.2),
           "Arena": (0.86, 0.28, 0.26), "Portal": (0.3, 0.9, 0.8), "Upgrade": (0.27, 0.74, 0.38)}

PAD_SIZE = 3.0          # metres across; the robot's body is about 1 m wide
TRIGGER_HEIGHT = 3.0
STANDING_TIME = 1.5     # seconds before a timed pad opens its menu


def _r(v):
    return round(v, 3)


def _vec(x, y, z):
    return {"x": _r(x), "y": _r(y), "z": _r(z)}


def _rgba(c, a=1.0):
    return {"r": c[0], "g": c[1], "b": c[2], "a": a}


def _rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": {"x": 0.5, "y": 0.5}, "anchorMax": {"x": 0.5, "y": 0.5},
                                               "sizeDelta": {"x": size[0], "y": size[1]},
                                               "anchoredPosition": {"x": pos[0], "y": pos[1]}}}


def _plate(name, pos, scale, colour):
    return {"name": name, "position": _vec(*pos), "scale": _vec(*scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": _rgba(colour)}}]}


def _canvas(oid, name, pos, size, children):
    return {"id": oid, "name": name, "position": _vec(*pos),
            "components": [_rect(size), {"type": "Canvas", "fields": {
                "renderMode": 2, "worldUnitsPerCanvasUnit": 0.012, "billboard": True}}],
            "children": children}


def _label(oid, caption, key, height):
    text = {"type": "Text", "fields": {"text": caption, "fontSize": 44, "alignment": 4, "richText": False,
                                       "raycastTarget": False, "color": _rgba((1, 1, 1))}}
    comps = [_rect((420, 80)), text]
    if key:
        comps.append({"type": "TranslationObject", "fields": {"key": key}})
    back = {"name": "Back", "components": [_rect((420, 80)), {"type": "Image", "fields": {
        "raycastTarget": False, "color": _rgba((0, 0, 0), 0.55)}}]}
    return _canvas(oid + "Label", "Label", (0, height, 0), (420, 80),
                   [back, {"id": oid + "LabelText", "name": "Text", "components": comps}])


def _gauge(oid, colour):
    """A ring that fills while the robot stands on the pad; hidden until then."""
    ring = {"id": oid + "Fill", "name": "Fill", "components": [_rect((150, 150)), {"type": "Image", "fields": {
        "raycastTarget": False, "color": _rgba(colour), "sprite": "sprite:popup_ring",
        "type": 3, "fillMethod": 4, "fillOrigin": 2, "fillAmount": 0}}]}
    back = {"name": "Back", "components": [_rect((150, 150)), {"type": "Image", "fields": {
        "raycastTarget": False, "color": _rgba((0, 0, 0), 0.45), "sprite": "sprite:popup_ring"}}]}
    gauge = _canvas(oid + "Gauge", "Gauge", (0, 1.6, 0), (160, 160), [back, ring])
    gauge["active"] = False
    return gauge


def pad(oid, pos, zone_type, label=None, label_key=None, using_time=True, time_to_activate=STANDING_TIME,
        size=PAD_SIZE, colour=None, label_height=3.2, **fields):
    """A facility's pad at `pos` (its plate lies on the ground there). zone_type: a ZONE_TYPES name."""
    if zone_type not in ZONE_TYPES:
        raise ValueError(f"pad {oid}: unknown zone type {zone_type!r}")
    colour = colour or COLOURS[zone_type]
    comp = {"zoneType": ZONE_TYPES[zone_type], "usingTime": bool(using_time), "timeToActivate": time_to_activate}
    children = [
        _plate("Plate", (0, 0.03, 0), (size, 0.05, size), colour),
        _plate("Inset", (0, 0.06, 0), (size * 0.78, 0.02, size * 0.78), (0.16, 0.17, 0.2)),
    ]
    if using_time:
        comp["ProgressFill"] = oid + "Fill"
        comp["ProgressImage"] = oid + "Gauge"
        children.append(_gauge(oid, colour))
    if label or label_key:
        children.append(_label(oid, label or "", label_key, label_height))
    comp.update(fields)
    return {
        "id": oid, "name": "Pad" + zone_type, "position": _vec(*pos), "layer": "Ignore Raycast",
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": _vec(size, TRIGGER_HEIGHT, size),
                                               "center": _vec(0, TRIGGER_HEIGHT / 2, 0)}},
            {"type": "ZoneTrigger", "fields": comp}],
        "children": children,
    }


def upgrade_pad(oid, pos, upgrade_ui, label=None, label_key=None, hide_delay=0.5, size=PAD_SIZE,
                menu_clip="sound:pad_menu", audio=True, close_button=None):
    """The robot upgrade pad: entering shows `upgrade_ui` (an object id inside its canvas) with the
    upgrade camera; the view's close control (`close_button`, or a content call) runs this pad's "Zoomout"."""
    comp = {"upgradeUi": upgrade_ui, "hideDelay": hide_delay}
    if close_button:
        comp["closeButton"] = close_button
    comps = [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": _vec(size, TRIGGER_HEIGHT, size),
                                                "center": _vec(0, TRIGGER_HEIGHT / 2, 0)}}]
    if audio:
        comps.append({"type": "AudioSource", "fields": {}})
        comp["audioS"] = oid
        comp["menuClip"] = menu_clip
    comps.append({"type": "UpgradeShopTrigger", "fields": comp})
    colour = COLOURS["Upgrade"]
    children = [_plate("Plate", (0, 0.03, 0), (size, 0.05, size), colour),
                _plate("Inset", (0, 0.06, 0), (size * 0.78, 0.02, size * 0.78), (0.16, 0.17, 0.2))]
    if label or label_key:
        children.append(_label(oid, label or "", label_key, 3.2))
    return {"id": oid, "name": "PadUpgrade", "position": _vec(*pos), "layer": "Ignore Raycast",
            "components": comps, "children": children}
