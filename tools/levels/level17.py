"""Writes a draft of level 17, under the roots (content/drafts/Level17.json until it has its runs)."""
import sys
from scene import Scene

s = Scene()
ROCK = [0.16, 0.13, 0.11, 1]
ROOT = [0.13, 0.1, 0.08, 1]


def block(x0, y0, x1, y1, name, top=True, color=ROCK):
    return s.block(x0, y0, x1, y1, name, color, top)


def mushrooms(x, y, flip=False):
    s.sprite("Mushrooms", "sprites/glow_mushrooms", (x, y, 0.2), (1.4, 1.4), order=-3, flip=flip)


# --- the cave behind everything, the roots above ------------------------------------------------------------
s.sprite("CaveBack", "sprites/cave_back", (50, 22, 6), (1, 1), layer="Background", color=[0.8, 0.72, 0.66, 1],
         tiled=[140, 60])
s.sprite("CaveNear", "sprites/cave_back", (50, 22, 3), (1, 1), layer="Background", color=[0.5, 0.45, 0.42, 0.55],
         tiled=[130, 56])
for x, y in [(10, 50), (45, 44), (80, 44), (30, 22), (70, 24)]:
    s.sprite("HangingRoots", "sprites/roots_hanging", (x, y, 2), (1, 1), layer="Background", tiled=[24, 4])

# --- frame ----------------------------------------------------------------------------------------------------
block(-14, -6, -12, 52, "Wall Left", False)
block(102, -6, 104, 52, "Wall Right", False)
block(-12, 46, 102, 52, "Ceiling", False, ROOT)
block(-12, -6, 102, -2, "Bedrock", False)

# --- beat 1: the first slide, down to the right ----------------------------------------------------------------
block(-12, 36, 14, 40, "StartLedge")
s.slope(14, 40, 34, 30, "SlopeDown", ROCK)
block(14, 26, 34, 30.5, "UnderSlope", False)
s.prefab("SlideStartRight", (15, 43), "BeginSlideR")
s.prefab("SlideEnd", (36, 33), "EndSlide")
mushrooms(4, 40)

# --- beat 2: the root bridge over the first pit ----------------------------------------------------------------
block(34, 26, 52, 30, "TunnelA")
s.prefab("CheckPoint", (40, 30), "CheckPoint Bridge")
s.losing(52, 20.5, 68, 23, "PitA")
block(52, 19, 68, 20.5, "PitAFloor", False)
for i, x in enumerate([56, 64]):
    s.prefab("FragilePlatform", (x, 29.8), "RootA %d" % (i + 1))
block(68, 26, 86.8, 30, "TunnelB")
block(90, 26, 100, 30, "TunnelBEnd")
mushrooms(70, 30, True)

# --- beat 3: down the root shaft, then back left on the lower tunnel -------------------------------------
block(86, 0, 100, 14, "TunnelCFloorRight")
block(60, 0, 86, 14, "TunnelC")
s.prefab("CheckPoint", (80, 14), "CheckPoint Lower")
mushrooms(92, 14)

# --- beat 4: the second slide, down to the left, over the thorns -----------------------------------------------
s.slope(60, 14, 40, 4, "SlopeBack", ROCK)
block(40, -2, 60, 4.5, "UnderSlopeBack", False)
s.prefab("SlideStartLeft", (59, 17), "BeginSlideL")
s.prefab("SlideEnd", (39, 7), "EndSlideBack")
block(27, -2, 40, 4, "FloorD")
s.prefab("Thorns", (32.5, 4.45), "Thorns", scale=(3, 0.9))
s.sprite("ThornBush", "sprites/thorn_bush", (32.5, 3.95, -0.05), (1.1, 1.2), order=4)

# --- beat 5: rotten roots over the last pit, and the ladder up to the way out ------------------------------------
s.prefab("CheckPoint", (28.5, 4), "CheckPoint Last")
s.losing(15, -2, 27, 0, "PitB")
for i, x in enumerate([24, 18]):
    s.prefab("FragilePlatform", (x, 3.8), "RootB %d" % (i + 1))
block(-12, -2, 15, 4, "FloorE")
block(-12, 4, 8, 12, "ExitLedge")
s.prefab("Ladder", (9.2, 8.75), "LadderOut", scale=(2.4, 9.5))
mushrooms(-4, 12)

# --- the light she carries --------------------------------------------------------------------------------------
s.add({"name": "Lantern", "position": [0, 42.3, 0.3],
       "components": [{"type": "FollowSara", "sara": 100, "offset": [0, 2.29, 0.3]},
                      {"type": "SpriteRenderer", "sprite": "sprites/roots_glow", "sortingLayer": "Default",
                       "orderInLayer": -4, "color": [1, 0.92, 0.8, 1]}]})

s.playground((0, 40.05), (1, 12))
s.bounds([-14, -6], [104, 52])
s.write(sys.argv[1])
