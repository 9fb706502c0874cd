"""Pieces shared by the two flight levels: the storm's look, the bird with the girl on its back,
deadly rock and the pillars that sweep the flight band."""
from scene import Scene

FLOOR = 2.0     # top of the deadly crags along the bottom
ROOF = 40.0     # underside of the deadly thunderheads along the top
ROCK = [0.11, 0.12, 0.15, 1]


def bird_rig(s, start, auto_move, speeds=(5, 8, 12)):
    """The PlayGround with the great bird carrying the girl; the cameras follow the bird."""
    slow, normal, fast = speeds
    girl = {"prefab": "Character", "id": 100, "position": [0.2, -0.3, 0],
            "overrides": [
                {"path": "", "type": "CharacterController2D", "fields": {"gameController": 1}},
                # She rides: her own walking stays off and her body only goes where the bird takes it.
                {"path": "", "type": "PlayerMovement", "fields": {"enabled": False}},
                {"path": "", "type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                {"path": "", "type": "CapsuleCollider2D", "fields": {"isTrigger": True, "size": [0.5, 0.8],
                                                                     "offset": [0, 0.6]}},
                {"path": "Sprite", "type": "SpriteRenderer", "fields": {"color": [1, 1, 1, 0]}}]}
    bird = {"prefab": "GreatBird", "id": 90, "position": [start[0], start[1], 0], "children": [girl],
            "overrides": [
                {"path": "", "type": "BirdBossController",
                 "fields": {"gameController": 1, "pauseMenu": {"id": 1, "path": "LevelScreen/PauseMenu"},
                            "slowSpeed": slow, "normalSpeed": normal, "fastSpeed": fast, "autoMove": auto_move}},
                {"path": "", "type": "BirdRider", "fields": {"rider": 100, "gameController": 1}}]}
    return bird


def playground(s, bird, exit_x, extra=None):
    exit_area = {"prefab": "ExitArea", "id": 101, "position": [exit_x, FLOOR, 0],
                 "overrides": [{"path": "", "type": "TriggerController", "fields": {"gameController": 1}},
                               {"path": "", "type": "BoxCollider2D",
                                "fields": {"size": [3, ROOF - FLOOR], "offset": [0, (ROOF - FLOOR) / 2]}}]}
    cams = [{"path": c, "type": "VirtualCamera",
             "fields": {"follow": 90, "screenX": 0.36, "screenY": 0.5, "cameraDistance": 30}}
            for c in ("IdleCamera", "RunningCamera", "JumpCamera")]
    cams.append({"path": "DeathCamera", "type": "VirtualCamera", "fields": {"follow": 90, "cameraDistance": 26}})
    s.objects.insert(0, {"prefab": "PlayGround", "id": 1, "children": [bird, exit_area] + (extra or []),
                         "overrides": [{"path": "", "type": "GameController",
                                        "fields": {"chatacterController": 100, "playerMovement": 100}}] + cams})


def deadly(s, x0, y0, x1, y1, name):
    """A solid deadly mass (a physics contact kills the bird)."""
    return s.add({"name": name, "tag": "Losing", "layer": "Ground", "position": [(x0 + x1) / 2, (y0 + y1) / 2, 0],
                  "components": [{"type": "BoxCollider2D", "size": [x1 - x0, y1 - y0]}]})


def frame(s, x0, x1, bottom, top):
    """Crags below, thunderheads above, rock walls at both ends inside the bounds; all of it deadly."""
    w = x1 - x0
    deadly(s, x0, bottom, x1, FLOOR, "Crags")
    s.sprite("CragsLook", "sprites/stormcrown", ((x0 + x1) / 2, FLOOR - 1.6, -0.05), (1, 1), order=4, tiled=[w, 4])
    s.sprite("CragsBody", "sprites/wall", ((x0 + x1) / 2, (bottom + FLOOR - 1.4) / 2, -0.04),
             (w, FLOOR - 1.4 - bottom), order=3, color=[0.05, 0.06, 0.08, 1])
    deadly(s, x0, ROOF, x1, top, "Thunderheads")
    s.sprite("RoofLook", "sprites/stormroof", ((x0 + x1) / 2, ROOF + 2.2, -0.05), (1, 1), order=4, tiled=[w, 4])
    s.sprite("RoofBody", "sprites/wall", ((x0 + x1) / 2, (ROOF + 2 + top) / 2, -0.04), (w, top - ROOF - 2),
             order=3, color=[0.05, 0.06, 0.08, 1])
    for x, name in ((x0 + 2, "WallStart"), (x1 - 2, "WallEnd")):
        deadly(s, x - 2, bottom, x + 2, top, name)
        s.sprite(name + "Look", "sprites/wall", (x, (bottom + top) / 2, -0.04), (4, top - bottom), order=3,
                 color=[0.06, 0.07, 0.09, 1])
    s.add({"name": "OutOfBounds", "tag": "Losing", "layer": "Trigger", "position": [(x0 + x1) / 2, bottom + 0.5, 0],
           "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, 1]}]})


def band(s, name, sprite, pos, width, native, height, layer="Background", color=None, order=0):
    """A sprite that repeats along x only: drawn `height` tall, tiled across `width`."""
    k = height / native[1]
    comp = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "orderInLayer": order,
            "drawMode": "Tiled", "size": [width / k, native[1]]}
    if color:
        comp["color"] = color
    return s.add({"name": name, "position": list(pos), "scale": [k, k, 1], "components": [comp]})


def backdrop(s, x0, x1, tint=(1, 1, 1)):
    w = x1 - x0
    cx = (x0 + x1) / 2
    t = list(tint)
    band(s, "Sky", "sprites/sky_storm", (cx, 20, 90), w * 3 + 400, (4, 4), 200, color=t + [1])
    band(s, "Peaks", "sprites/storm_peaks", (cx, -40, 45), w * 2 + 200, (8, 2), 40,
         color=[0.8 * t[0], 0.85 * t[1], 0.95 * t[2], 1])
    band(s, "CloudBank", "sprites/storm_cloudbank", (cx, 62, 30), w * 1.8 + 150, (8, 2), 26, color=[0.85, 0.9, 1, 1])
    band(s, "NearPeaks", "sprites/storm_peaks", (cx, -14, 14), w * 1.3 + 80, (8, 2), 20, color=[0.45, 0.5, 0.58, 1])
    s.sprite("Rain", "sprites/storm_rain", (cx, 20, 6), (1, 1), tiled=[w + 120, 80], order=-8,
             color=[1, 1, 1, 0.55])


def spire(s, x, top, name, width=2.4):
    """A rock needle from the crags up to `top`."""
    h = top - FLOOR + 1
    deadly(s, x - width / 2 * 0.7, FLOOR - 1, x + width / 2 * 0.7, top - 0.6, name)
    s.sprite(name + "Look", "sprites/spire", (x, FLOOR - 1, 0), (width / 4, h / 16), order=2)


def hanging(s, x, bottom, name, width=2.4):
    """A rock needle from the thunderheads down to `bottom`."""
    h = ROOF + 1 - bottom
    deadly(s, x - width / 2 * 0.7, bottom + 0.6, x + width / 2 * 0.7, ROOF + 1, name)
    s.sprite(name + "Look", "sprites/spire_hang", (x, ROOF + 1, 0), (width / 4, h / 16), order=2)


def pillar(s, x, low, high, name, period=6.0, phase=0.0, height=14):
    """A floating shard that sweeps up and down between centres `low` and `high`, without rest."""
    return s.add({"name": name, "tag": "Losing", "layer": "Ground", "position": [x, low, 0],
                  "components": [
                      {"type": "Rigidbody2D", "bodyType": "Kinematic", "interpolation": "Interpolate"},
                      {"type": "BoxCollider2D", "size": [1.8, height - 1.2]},
                      {"type": "ShardSweep", "from": [x, low], "to": [x, high], "period": period, "phase": phase}],
                  "children": [
                      {"id": s.id(), "name": "Top", "position": [0, 0, 0], "scale": [0.7, height / 32, 1],
                       "components": [{"type": "SpriteRenderer", "sprite": "sprites/spire", "orderInLayer": 2}]},
                      {"id": s.id(), "name": "Bottom", "position": [0, 0, 0], "scale": [0.7, height / 32, 1],
                       "components": [{"type": "SpriteRenderer", "sprite": "sprites/spire_hang", "orderInLayer": 2}]}]})


def checkpoint(s, x, y, name):
    """The bird starts again at (x, y); the column reaches across the whole flight band."""
    mid = (FLOOR + ROOF) / 2
    s.prefab("BirdCheckPoint", (x, y), name, [{"path": "", "type": "BoxCollider2D",
                                                "fields": {"size": [1.5, ROOF - FLOOR], "offset": [0, mid - y]}}])
