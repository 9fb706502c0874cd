"""Writes level 15, the flock (content/scenes/Level15.json): little birds on an evening meadow, a rope
that swings by itself, a bat in a hollow oak and a chain over the gorge."""
import sys
from scene import Scene

s = Scene()
BOTTOM = -18
OOB_Y = -17.25
EARTH = [0.08, 0.06, 0.08, 1]
TOP = [0.14, 0.1, 0.12, 1]


def land(x0, x1, top, name, grass=True):
    """A stretch of ground from x0 to x1 whose walkable top is at `top`, earth down to the bottom."""
    s.ground(x0, top - 1, x1, top, name, color=TOP)
    s.ground(x0, BOTTOM, x1, top - 1, name + "Earth", color=EARTH)
    if grass:
        s.sprite("Grass" + name, "sprites/grass_tufts", ((x0 + x1) / 2, top + 0.42, 0), (1, 1), order=2,
                 color=[0.2, 0.12, 0.12, 1], tiled=[x1 - x0, 1])


def pit(x0, x1, floor, name):
    """A thorny pit floor between two stretches of land; touching its thorns kills."""
    land(x0, x1, floor, name, grass=False)
    s.prefab("Thorns", ((x0 + x1) / 2, floor + 0.45), name + "Thorns", scale=(x1 - x0, 0.9))
    s.losing(x0, floor, x1, floor + 3, name + "Losing")
    for i in range(int((x1 - x0) // 7)):
        s.sprite("Bush" + name, "sprites/thorn_bush", (x0 + 3.5 + i * 7, floor - 0.05, -0.05), (1.3, 1.3), order=4)


def ledge(face_x, top, name):
    s.prefab("Ledge", (face_x + 0.3, top), name)


def bird(x, name, walk, fly, fly_now=False, speed=2.2, y=0):
    s.prefab("LittleBird", (x, y), name, scale=(1.5, 1.5), overrides=[{"path": "", "type": "LittleBird", "fields": {
        "offsetWalkingPoint": [walk, 0, 0], "offsetFlyingPoint": fly, "speed": speed, "timeToIdle": 0.6,
        "timeToStayIdle": 0.5, "flyNow": fly_now}}])


# --- the evening sky and the forest behind ------------------------------------------------------------------
s.sprite("Sky", "sprites/sky_flock_evening", (140, 22, 90), (460, 90), layer="Background")
s.sprite("Hills", "sprites/parallax_hills", (140, 2, 50), (18, 18), layer="Background", color=[0.5, 0.32, 0.36, 1],
         tiled=[40, 2])
s.sprite("FarTrees", "sprites/parallax_trees", (140, 4, 34), (12, 12), layer="Background", color=[0.33, 0.2, 0.25, 1],
         tiled=[60, 2])
s.sprite("FogFar", "sprites/fog", (140, 9, 28), (1, 1), layer="Background", color=[0.95, 0.75, 0.62, 0.35],
         tiled=[700, 2])
s.sprite("NearTrees", "sprites/parallax_trees", (140, 2, 18), (10, 10), layer="Background", color=[0.16, 0.1, 0.13, 1],
         tiled=[64, 2])
s.sprite("Depths", "sprites/wall", (140, -26, 19), (560, 60), layer="Background", color=[0.24, 0.14, 0.17, 1])
s.sprite("FogLow", "sprites/fog", (140, -7, 8), (90, 2.2), layer="Background", color=[0.9, 0.7, 0.6, 0.4])

# --- frame ----------------------------------------------------------------------------------------------------
s.prefab("Wall", (-31, 12), "WallLeft", scale=(2, 56))
s.prefab("Wall", (301, 12), "WallRight", scale=(2, 56))
s.prefab("OutOfBounds", (135, OOB_Y), "OutOfBounds", scale=(332, 1.5))

# --- beat 1: the flock on the meadow, a log, the rock's ledge -----------------------------------------------
land(-30, 40, 0, "Meadow")
bird(9, "LittleBird A", 2.5, [4, 7, 0])
bird(12, "LittleBird B", 2, [6, 8, 0])
bird(14.5, "LittleBird C", 1.5, [3, 9, 0])
bird(17, "LittleBird D", 2.5, [7, 6, 0], fly_now=True)
s.ground(22, 0, 25.5, 1.2, "Log", color=TOP)
land(40, 66, 5.5, "Rock")
ledge(40, 5.5, "RockLedge")
s.sprite("RockA", "sprites/mossy_rock", (-20, -0.05, 0.4), (1.8, 1.8), order=-2)
s.sprite("RockB", "sprites/mossy_rock", (50, 5.45, 0.4), (1.4, 1.4), order=-2)

# --- beat 2: the rope that swings by itself over the thorns -------------------------------------------------
s.prefab("CheckPoint", (58, 5.5), "CheckPointSwing")
pit(66, 80, -8, "SwingPit")
s.prefab("LeatherRope", (72, 17.5), "SwingingRope", overrides=[
    {"path": "Rope/Link (0)", "type": "CreateRope", "fields": {"ropeSegments": 7, "climbable": False}},
    {"path": "Rope", "type": "MoveRope", "fields": {"enabled": True, "moveSpeed": 90}}])
land(80, 132, 5.5, "Bank")
for i, x in enumerate([96, 99, 101.5]):
    bird(x, "LittleBird Bank %d" % i, -1.5, [-5 - i * 2, 8, 0], y=5.5)

# --- beat 3: the bat in the hollow oak ----------------------------------------------------------------------
s.prefab("CheckPoint", (104, 5.5), "CheckPointOak")
# The oak's hollow is a low tunnel through its foot: no jumping inside, and the bat sleeps at its back.
s.block(112, 10.3, 126, 34, "OakTrunk", [0.13, 0.08, 0.07, 1], top=False)
s.sprite("OakHollow", "sprites/wall", (119, 7.9, 0.3), (14, 4.8), order=-3, color=[0.26, 0.14, 0.11, 1])
for i, (x, y, w) in enumerate([(108, 24, 8), (130, 28, 9), (106, 30, 6)]):
    s.block(x - w / 2, y, x + w / 2, y + 1.2, "OakBough %d" % i, [0.13, 0.08, 0.07, 1], top=False)
BAT_X, BAT_Y = 110, 5.5
s.prefab("FlockBat", (BAT_X, BAT_Y), "Bat")

# --- beat 4: the chain over the gorge ---------------------------------------------------------------------------
s.prefab("CheckPoint", (127, 5.5), "CheckPointGorge")
pit(132, 154, -8, "Gorge")
s.prefab("ChainRope", (139, 18), "Chain", overrides=[
    {"path": "Rope/Link (0)", "type": "CreateRope", "fields": {"ropeSegments": 8}}])
land(154, 190, 8.5, "FarBank")
s.sprite("RockC", "sprites/mossy_rock", (180, 8.45, 0.4), (1.6, 1.6), order=-2)

# --- beat 5: the glade's flock, then both ropes in a row over the last thorns ----------------------------
land(154, 190, 8.5, "Glade")
for i, x in enumerate([160, 163, 167, 170]):
    bird(x, "LittleBird Glade %d" % i, 2, [6 + i, 9, 0], fly_now=(i % 2 == 1), y=8.5)
s.prefab("CheckPoint", (184, 8.5), "CheckPointRopes")
pit(190, 216, -8, "LastPit")
s.prefab("LeatherRope", (196, 20.5), "SwingingRopeTwo", overrides=[
    {"path": "Rope/Link (0)", "type": "CreateRope", "fields": {"ropeSegments": 7, "climbable": False}},
    {"path": "Rope", "type": "MoveRope", "fields": {"enabled": True, "moveSpeed": 90}}])
s.prefab("ChainRope", (202, 21.5), "ChainTwo", overrides=[
    {"path": "Rope/Link (0)", "type": "CreateRope", "fields": {"ropeSegments": 8}}])
land(216, 240, 11.5, "Landing")

# --- beat 6: the ridge's ledge and the way out ------------------------------------------------------------------
land(240, 300, 17, "Ridge")
ledge(240, 17, "RidgeLedge")
s.sprite("RockD", "sprites/mossy_rock", (262, 16.95, 0.4), (2, 2), order=-2)

for i, x in enumerate([-14, 292]):
    s.sprite("FgTree", "sprites/fg_tree", (x, -9, -8), (1.4, 1.4), layer="Foreground", color=[0.05, 0.03, 0.05, 1])

s.playground((-22, 0.05), (292, 17))
s.bounds([-32, -18], [302, 46])
s.write(sys.argv[1])
