"""Writes content/scenes/Level16.json, the maze: python3 level16.py ../../content/scenes/Level16.json"""
import sys
from scene import Scene

s = Scene()
STONE = [0.55, 0.62, 0.6, 1]
STONE_DARK = [0.3, 0.34, 0.34, 1]
BACK = [0.22, 0.26, 0.26, 1]
TOP = 18  # height of the maze walls; above them the night sky
FLOOR = 9  # the upper storey's floor


def block(x0, y0, x1, y1, name, color=STONE, top=True):
    w, h = x1 - x0, y1 - y0
    bid = s.add({"name": name, "layer": "Ground", "position": [(x0 + x1) / 2, (y0 + y1) / 2, 0],
                 "components": [{"type": "BoxCollider2D", "size": [w, h], "friction": 0.4},
                                {"type": "SpriteRenderer", "sprite": "sprites/maze_stone", "drawMode": "Tiled",
                                 "size": [w, h], "color": color, "orderInLayer": 0}]})
    if top:
        s.sprite(name + " Top", "sprites/ground", ((x0 + x1) / 2, y1 - 0.45, -0.01), (1, 1), order=1,
                 color=[0.32, 0.42, 0.34, 1], tiled=[w, 1])
    return bid


def backwall(x0, y0, x1, y1, name):
    s.add({"name": name, "position": [(x0 + x1) / 2, (y0 + y1) / 2, 0.8],
           "components": [{"type": "SpriteRenderer", "sprite": "sprites/maze_stone", "drawMode": "Tiled",
                           "size": [x1 - x0, y1 - y0], "color": BACK, "orderInLayer": -5}]})


def torch(x, y):
    s.sprite("Torch", "sprites/maze_torch", (x, y, 0.6), (1, 1), order=-4)
    s.add({"name": "TorchGlow", "position": [x, y + 2.3, 0.55], "scale": [3, 3, 1],
           "components": [{"type": "SpriteRenderer", "sprite": "sprites/light_circle", "blendMode": "Additive",
                           "color": [1, 0.7, 0.35, 0.35], "orderInLayer": -3}]})


# A dark archway in the maze wall: its area (a trigger on the ray's layers) stands between the lamps and
# whoever waits inside it, so it is cover.
def niche(x, name):
    s.sprite(name + "Look", "sprites/maze_arch", (x, 0, 0.5), (1, 1), order=-2, color=[1, 1, 1, 1])
    s.add({"name": name, "layer": "Trigger", "position": [x, 2.6, 0],
           "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.6, 5.2]}]})


def watcher(name, pos, fields, extra=None):
    ov = [{"path": "", "type": "MiniDethController", "fields": fields}] + (extra or [])
    return s.prefab("Watcher", pos, name, ov)


def gate(name, x, one_way, speed=4):
    fields = {"StartPosition": [x, 4], "EndPosition": [x, -4], "speed": speed}
    if not one_way:
        fields.update({"oneWay": False, "EnableGoToStart": True, "waitingTime": 100})
    # Drawn behind the floor, so a gate sunk into it is gone from view.
    return s.prefab("SlidingGate", (x, 4), name, [{"path": "", "type": "PlatformController", "fields": fields},
                                                  {"path": "Look", "type": "SpriteRenderer", "fields": {"orderInLayer": -1}}])


# Pulls the three framing cameras out while she is in a hall, so the lamps and their reach are in view.
# Its area sits on the layer the sight rays ignore.
def depth_zone(x0, x1, name):
    cam = lambda p: {"id": 1, "path": p}
    s.add({"name": name, "layer": "Ignore Raycast", "position": [(x0 + x1) / 2, TOP / 2, 0],
           "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [x1 - x0, TOP]},
                          {"type": "CameraDepth", "IdleCamera": cam("IdleCamera"),
                           "RunningCamera": cam("RunningCamera"), "JumpCamera": cam("JumpCamera"),
                           "oldIdleCameraValue": 22, "newIdleCameraValue": 31,
                           "oldRunningCameraValue": 24, "newRunningCameraValue": 33,
                           "oldJumpingCameraValue": 24, "newJumpingCameraValue": 33}]})


# --- sky and the maze beyond ---------------------------------------------------------------------------------
s.sprite("Sky", "sprites/sky_maze", (123, 14, 90), (480, 90), layer="Background")
s.sprite("MazeFar", "sprites/parallax_maze_far", (123, -6, 50), (9, 9), layer="Background",
         color=[0.75, 0.85, 0.85, 1], tiled=[80, 2])
s.sprite("Hedges", "sprites/parallax_hedges", (123, -3, 22), (6, 6), layer="Background",
         color=[0.85, 0.95, 0.9, 1], tiled=[80, 2])
# The fog bands reach well past both ends of the maze, so no edge of them is ever in view.
s.sprite("Fog", "sprites/fog", (123, 8, 30), (80, 1), layer="Background", color=[0.6, 0.8, 0.72, 0.3])
s.sprite("FogLow", "sprites/fog", (123, 1.5, 4), (50, 0.7), order=-6, color=[0.55, 0.75, 0.7, 0.25])

# --- frame ---------------------------------------------------------------------------------------------------
block(-14, -6, 260, 0, "Floor")
block(-14, 0, -10, 34, "WallLeft", STONE_DARK, False)
block(256, 0, 260, 34, "WallRight", STONE_DARK, False)

# --- the plate upstairs: the corridor gate opens only while the plate above is pressed; the box holds it -------
s.prefab("Ladder", (9.1, 4.55), "Ladder", scale=(1.6, 9.1))
s.prefab("LadderTop", (10.8, FLOOR))
block(10, 8, 44, FLOOR, "Storey1")
block(42, FLOOR, 44, TOP, "Wall1", STONE_DARK, False)
backwall(10, 0, 44, 8, "Corridor1Back")
s.prefab("WoodenBox", (15, FLOOR + 2.21), "Box1")
g1 = gate("Gate1", 38, False)
s.prefab("FloorPlate", (32, FLOOR), "Plate1", [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [g1]}}])
torch(26, 0)
torch(-4, 0)

# --- the swaying lamp: from archway to archway while it looks the other way ----------------------------------
s.prefab("CheckPoint", (47, 0), "CheckPoint1")
depth_zone(44, 92, "HallView1")
niche(56, "Arch1")
niche(68, "Arch2")
niche(80, "Arch3")
watcher("Watcher1", (68, 14.5), {"rotateType": True, "rotateAngle": 70, "rotateSpeed": 14})

# --- the box under the patrol: push it onto the plate behind the lamp, wait in an archway, follow the lamp --------
block(92, 8, 106, TOP, "Block2", STONE_DARK, True)
backwall(92, 0, 106, 8, "Corridor2Back")
s.prefab("CheckPoint", (95, 0), "CheckPoint2")
s.prefab("WoodenBox", (101, 2.21), "Box2")
depth_zone(106, 144, "HallView2")
niche(113, "Arch4")
niche(122.5, "Arch4b")
g2 = gate("Gate2", 146, False)
# The plates under the lamps sit on the box layer, which the lamps' watch areas never touch: a passing
# beam must not press them.
s.prefab("FloorPlate", (125, 0), "Plate2", [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [g2]}},
                                            {"path": "", "layer": "Box"}])
watcher("Watcher2", (124, 14.5), {"moveTypeX": True, "moveDirection": True, "moveDistance": 12, "moveSpeed": 3})
block(144, 8, 160, TOP, "Block3", STONE_DARK, True)
backwall(144, 0, 160, 8, "Corridor3Back")
torch(155, 0)

# --- the turning lamp: two beams go round; the latch opens the last gate for good ----------------------------
s.prefab("CheckPoint", (152, 0), "CheckPoint3")
depth_zone(160, 200, "HallView3")
niche(166, "Arch5")
niche(182, "Arch6")
niche(194, "Arch7")
# A slow gate: whoever runs at it straight from the latch waits in the light.
g4 = gate("Gate4", 201, True, 1.5)
s.prefab("LatchingFloorPlate", (172, 0), "Plate4",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [g4], "isPressed": True}},
          {"path": "", "layer": "Box"}])
watcher("Watcher3", (182, 15),
        {"rotateType": True, "fullRotation": True, "rotateSpeed": -24, "showTwoDirectionLights": True,
         "showCircleLight": True, "changeScaleType": True, "changeScaleDifInPersent": 25},
        [{"path": "AllLights/DLight1", "scale": [2.0, 1.2, 1]}, {"path": "AllLights/DLight2", "scale": [2.0, 1.2, 1]}])
block(200, 8, 208, TOP, "Block4", STONE_DARK, True)
backwall(200, 0, 208, 8, "Corridor4Back")

torch(204, 0)

# --- the high way out: the latch starts the lift for good; ride it up to the shelf, where a lamp drifts ----
s.prefab("CheckPoint", (205, 0), "CheckPoint4")
depth_zone(208, 256, "HallView4")
lift = s.prefab("Lift", (232, -0.47), "Lift5",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [232, -0.47], "EndPosition": [232, 11.53], "waitingTime": 3}}])
s.prefab("LatchingFloorPlate", (215, 0), "Plate5",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [lift], "isPressed": True}},
          {"path": "", "layer": "Box"}])
block(235, 0, 256, 12, "Shelf", STONE, True)
s.sprite("ShelfArchLook", "sprites/maze_arch", (246, 12, 0.5), (1, 1), order=-2)
s.add({"name": "Arch8", "layer": "Trigger", "position": [246, 14.6, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.6, 5.2]}]})
watcher("Watcher4", (247, 26), {"moveTypeX": True, "moveDistance": 7, "moveSpeed": 2.5})

s.add({"name": "Underfloor", "tag": "Losing", "layer": "Trigger", "position": [123, -5.8, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [274, 0.4]}]})
s.playground((0, 0.05), (253.5, 12))
s.bounds([-14, -6], [260, 34])
s.write(sys.argv[1])
