"""Writes content/scenes/Level8.json, the cart: a rail yard of carts, broken glass and a stone ball."""
import sys
from scene import Scene

s = Scene()
COBBLE = [0.15, 0.14, 0.17, 1]
BRICK = [0.24, 0.19, 0.2, 1]
SOOT = [0.09, 0.08, 0.1, 1]
YARD_WALL = [0.2, 0.16, 0.18, 1]
block = s.blocks(COBBLE)


def rail(x0, x1, y):
    s.sprite("Rail", "sprites/cart_rail", ((x0 + x1) / 2, y + 0.1, -0.02), (1, 1), order=1, tiled=[x1 - x0, 0.375])


def glass(x0, x1, y, name):
    w = x1 - x0
    s.prefab("GlassShards", ((x0 + x1) / 2, y), name,
             overrides=[{"path": "", "type": "SpriteRenderer", "fields": {"size": [w, 1.0]}},
                        {"path": "", "type": "BoxCollider2D", "fields": {"size": [w, 0.6]}}])


# A rising street from (x0, y0) to (x1, y1), solid down to the bottom of the level.
def hill(x0, y0, x1, y1):
    import math
    cx = (x0 + x1) / 2
    pts = [[x0 - cx, y0], [x1 - cx, y1], [x1 - cx, -10], [x0 - cx, -10]]
    s.add({"name": "Hill", "layer": "Ground", "position": [cx, 0, 0],
           "components": [{"type": "PolygonCollider2D", "points": pts, "friction": 0.4}]})
    k = (y1 - y0) / (x1 - x0)
    for x in range(int(x0), int(x1), 2):
        top = y0 + k * (x - x0) - 0.05
        s.sprite("HillEarth", "sprites/wall", (x + 1, (top - 10) / 2, 0.02), (2.4, top + 10), color=SOOT)
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
    nx, ny = (y1 - y0) / length, -(x1 - x0) / length
    s.add({"name": "HillTop", "position": [cx + nx * 0.45, (y0 + y1) / 2 + ny * 0.45, -0.01], "rotation": angle,
           "components": [{"type": "SpriteRenderer", "sprite": "sprites/ground", "orderInLayer": 1,
                           "color": [min(1, c * 1.3) for c in COBBLE[:3]] + [1], "drawMode": "Tiled",
                           "size": [length, 1]}]})


def cart(x, y, name):
    return s.prefab("Cart", (x, y), name)


# --- sky, the works far off, the houses nearer --------------------------------------------------------------
s.sprite("Sky", "sprites/sky_city_smog", (90, 12, 90), (440, 95), layer="Background")
s.sprite("HousesFar", "sprites/city_houses", (90, -4, 46), (5, 5), layer="Background", color=[0.42, 0.36, 0.5, 1],
         tiled=[64, 3.2])
s.sprite("Works", "sprites/city_yard", (90, -6, 22), (4, 4), layer="Background", color=[0.75, 0.65, 0.72, 1],
         tiled=[64, 3.2])

# --- frame --------------------------------------------------------------------------------------------------
s.frame(-4, 181, -10, 30, BRICK, thick=4)

# --- beat 1: the first cart rolls the girl to the loading dock, too high to jump from the street ------------
block(-4, -10, 34, 0, "Yard", COBBLE)
rail(-4, 34, 0)
cart(14, 0, "Cart Yard")
block(34, -10, 46, 3.8, "Dock", BRICK)
s.lamp(6, 0)
s.lamp(40, 3.8)

# --- beat 2: broken glass the cart rolls over; the second cart waits below the dock -------------------------
s.prefab("CheckPoint", (38, 3.8), "CheckPoint Dock")
block(46, -10, 84, 0, "GlassYard", SOOT, False)
rail(46, 84, 0)
glass(53, 84, 0, "Glass Yard")
cart(49, 0, "Cart Glass")
block(84, -10, 101, 1, "Kerb", COBBLE)
s.lamp(94, 1)

# --- beat 3: the stone ball behind the gate; pull the lever, then get back over the gap --------------------
s.prefab("CheckPoint", (90, 1), "CheckPoint Kerb")
s.prefab("EndBall", (103.5, -7), "endBall")
s.sprite("Shaft", "sprites/wall", (103.5, -4.5, 0.4), (5.4, 11), color=[0.05, 0.045, 0.06, 1])
s.prefab("BallDeadEnd", (105.6, -2), "BallDeadEnd")
block(106, -10, 120, 1, "Lane", COBBLE)
hill(120, 1, 136, 5)
s.prefab("BallDeadStart", (131.5, 3.6), "BallDeadStart")
gate = s.prefab("SlidingGate", (133, 8.25), "Gate Ball",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [133, 8.25], "EndPosition": [133, 14.5], "speed": 3}}])
s.prefab("HandLever", (116, 1), "Lever Ball", [{"path": "", "type": "LeverController", "fields": {"platforms": [gate]}}])
s.prefab("RollingBall", (135.2, 6.4), "Ball")
# The gate's frame: two posts and a beam, so the lifted gate hangs from something.
for x in (131.9, 134.1):
    s.sprite("GatePost", "sprites/wall", (x, 11.5, 0.05), (0.45, 16), order=-1, color=[0.12, 0.1, 0.11, 1])
s.sprite("GateBeam", "sprites/wall", (133, 19.3, 0.04), (3.6, 0.8), order=-1, color=[0.14, 0.12, 0.13, 1])
s.lamp(129, 3.25)

# --- beat 4: the bridge ends over the last cart; it rides back under the bridge to the rock gate ------------
s.prefab("CheckPoint", (140, 5), "CheckPoint Bridge")
block(136, 4, 172, 5, "Bridge", COBBLE)
block(136, -10, 181, -3, "LowYard", SOOT)
rail(136, 181, -3)
glass(152, 181, -3, "Glass Low")
block(150, -3, 151, -2, "Bumper", BRICK, False)
cart(177, -3, "Cart Low")
block(179.6, -3, 181, -2, "Buffer", BRICK, False)
# Close behind the yard, so the parallax never slides it out from under the bridge.
s.sprite("YardBack", "sprites/wall", (158.25, 0.45, 0.3), (46.5, 6.9), layer="Background", color=list(YARD_WALL))
for x in [146, 160, 174]:
    s.sprite("BridgePier", "sprites/wall", (x, 0.5, 0.2), (0.8, 7), layer="Background", order=1, color=[0.13, 0.11, 0.13, 1])
s.prefab("RockGate", (141, -3), "RockGate")
s.lamp(147, -3)

s.playground((2, 0.05), (138, -3))
# The exit lies under the bridge: its area stays below the bridge deck.
for c in s.objects[0]["children"]:
    if c.get("prefab") == "ExitArea":
        c["overrides"].append({"path": "", "type": "BoxCollider2D", "fields": {"size": [3, 6], "offset": [0, 3]}})
# A wider view in the yard, so a cart's whole ride is in sight.
for o in s.objects[0]["overrides"]:
    if o["path"] in ("IdleCamera", "RunningCamera", "JumpCamera"):
        o["fields"]["cameraDistance"] = 28
s.bounds([-8, -10], [185, 30])
s.prefab("OutOfBounds", (88.5, -9.25), "OutOfBounds", scale=(193, 1.5))
s.write(sys.argv[1])
