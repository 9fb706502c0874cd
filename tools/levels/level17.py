"""Writes content/scenes/Level17.json, under the roots: two tunnels, right along the upper one and
back left along the lower one, joined by a ladder shaft."""
import sys
from scene import Scene

s = Scene()
ROCK = [0.16, 0.13, 0.11, 1]
ROOT = [0.13, 0.1, 0.08, 1]
DEEP = [0.09, 0.07, 0.06, 1]


def block(x0, y0, x1, y1, name, top=True, color=ROCK):
    return s.block(x0, y0, x1, y1, name, color, top)


def mushrooms(x, y, flip=False):
    s.sprite("Mushrooms", "sprites/glow_mushrooms", (x, y, 0.2), (1.4, 1.4), order=-3, flip=flip)


# Ground thorns `w` wide centred at x on the floor at y, or hanging from a ceiling at y.
def thorns(x, y, w, name, hanging=False):
    ov = [{"path": "", "type": "BoxCollider2D", "fields": {"size": [w - 0.3, 0.7], "offset": [0, 0.35]}},
          {"path": "", "type": "SpriteRenderer", "fields": {"sprite": "sprites/thorns", "color": [1, 1, 1, 1],
                                                          "drawMode": "Tiled", "size": [w, 1.3], "orderInLayer": 4}}]
    s.prefab("Thorns", (x, y), name, ov, scale=(1, -1) if hanging else None)
    if not hanging:
        s.sprite(name + "Bush", "sprites/thorn_bush", (x, y - 0.05, 0.3), (w / 2.7, 1.5), order=-2)


def ladder(x, y0, y1, name, top_side=None):
    s.prefab("Ladder", (x, (y0 + y1) / 2), name, scale=(1.6, y1 - y0))
    if top_side == "right":
        s.prefab("LadderTop", (x + 1.6, y1), name + "Top")
    elif top_side == "left":
        # The mirrored way off: the area reaches back over the ladder and the floor lies to the left.
        s.prefab("LadderTop", (x - 1.6, y1), name + "Top",
                 [{"path": "", "type": "BoxCollider2D", "fields": {"offset": [1.45, -1.3]}},
                  {"path": "Dest", "position": [-1, 0, 0]}])


# Rock drawn under a slope strip, in steps narrow enough to stay inside the strip's own depth.
def under_slope(x0, y0, x1, y1, bottom, name):
    n = int(abs(x1 - x0) / 1.5) + 1
    for i in range(n):
        a, b = x0 + (x1 - x0) * i / n, x0 + (x1 - x0) * (i + 1) / n
        top = min(y0 + (y1 - y0) * i / n, y0 + (y1 - y0) * (i + 1) / n) - 0.3
        s.sprite(name, "sprites/wall", ((a + b) / 2, (top + bottom) / 2, 0), (abs(b - a) + 0.05, top - bottom),
                 color=ROCK)


def plank(x, top, name):
    s.prefab("FragilePlatform", (x, top - 0.2), name)


# --- the cave behind everything: graded earth, two rock layers and hanging roots at depth ---------------
s.sprite("CaveSky", "sprites/roots_depths", (80, 24, 60), (260, 110), layer="Background")
s.sprite("CaveFar", "sprites/cave_back", (80, 24, 24), (1, 1), layer="Background", color=[0.42, 0.4, 0.44, 1],
         tiled=[220, 90])
s.sprite("CaveBack", "sprites/cave_back", (80, 24, 8), (1, 1), layer="Background", color=[0.75, 0.66, 0.6, 1],
         tiled=[200, 70])
for x, y in [(-4, 55), (36, 52), (76, 55), (116, 52), (156, 55), (20, 27), (60, 28), (100, 27), (140, 28)]:
    s.sprite("HangingRoots", "sprites/roots_hanging", (x, y, 4), (1, 1), layer="Background", tiled=[30, 4])
for x, y in [(10, 50), (50, 48), (95, 50), (135, 48)]:
    s.sprite("FarRoots", "sprites/roots_hanging", (x, y, 16), (1, 1), layer="Background",
             color=[0.5, 0.45, 0.45, 1], tiled=[40, 5])

# --- frame ----------------------------------------------------------------------------------------------------
s.frame(-12, 168, -10, 68, ROOT, thick=4)
block(-7, 50, 168, 58, "Ceiling", True, ROOT)
block(-12, -10, 168, -6, "Bedrock", False, DEEP)

# --- beat 1: the first slide, down to the right, onto an empty floor -----------------------------------------
block(-7, 28, 14, 44, "StartLedge")
block(-7, 44, -4, 50, "StartWall", False, ROOT)
s.slope(14, 44, 34, 34, "SlopeDown", ROCK)
under_slope(14, 44, 34, 34, 28, "UnderSlope")
s.prefab("SlideStartRight", (15, 47), "BeginSlideR")
s.prefab("SlideEnd", (36, 37), "EndSlide")
block(34, 28, 54, 34, "TunnelA")
mushrooms(4, 44)

# --- beat 2: the rotten stair over the first pit: each plank holds her a moment --------------------------------
s.prefab("CheckPoint", (47, 34), "CheckPoint Stair")
block(54, 19, 80, 22, "PitAFloor", False, DEEP)
s.losing(54, 22, 80, 25, "PitA")
block(54, 22, 55, 28, "PitAWallL", False)
for i, (x, top) in enumerate([(58.5, 34.6), (65, 36.6), (71.5, 38.6)]):
    plank(x, top, "RootStair %d" % (i + 1))
block(77.5, 28, 118, 38.8, "TunnelB")
mushrooms(84, 38.8, True)

# --- beat 3: the thorny slide: roots hang low over it, so a jump there kills ----------------------------------
s.prefab("CheckPoint", (110, 38.8), "CheckPoint Brambles")
s.slope(118, 38.8, 140, 30, "SlopeBrambles", ROCK)
under_slope(118, 38.8, 140, 30, 28, "UnderBrambles")
s.prefab("SlideStartRight", (119, 43), "BeginSlideR (1)")
s.prefab("SlideEnd", (141.5, 34), "EndSlide (1)")
# The roof steps down with the slope, its thorns hanging 5 above the slide: room to slide, none to jump.
for i in range(9):
    a = 122 + 2 * i
    top = 38.8 - (a - 118) * 0.4 + 5.7
    block(a, top, a + 2, 50, "LowRoof %d" % (i + 1), False, ROOT)
    thorns(a + 1, top, 2.2, "Brambles %d" % (i + 1), hanging=True)
    s.sprite("Brambles Roots", "sprites/roots_hanging", (a + 1, top + 0.4, -0.2), (1, 1), order=5, tiled=[2.2, 1.2])
block(140, 28, 146, 30, "ShaftLip")

# --- the shaft: its floor is thorns, so the way down is the ladder, and off it at the lower tunnel --------
block(150, -6, 168, 50, "RootMass", False, ROOT)
block(147.2, -6, 150, 6, "ShaftBottom", False, DEEP)
thorns(148.6, 6, 2.8, "ThornsShaft")
ladder(149.1, 11, 30, "LadderShaft")

# --- beat 4: two ladders hang from the roots over a thorn bed: from the floor into one, across to the other --
s.prefab("CheckPoint", (130, 14), "CheckPoint Ladders")
thorns(119, 14, 10, "ThornBed")
ladder(121, 17.5, 27.9, "LadderHangA")
ladder(116.5, 17.5, 27.9, "LadderHangB")
s.sprite("HangRootA", "sprites/roots_hanging", (121, 28.4, -0.1), (1, 1), order=2, tiled=[4, 1.2])
s.sprite("HangRootB", "sprites/roots_hanging", (116.5, 28.4, -0.1), (1, 1), order=2, tiled=[4, 1.2])

# --- beat 5: the slide back, down to the left, ending at thorns: jump as it ends ------------------------------
block(84, -6, 147.2, 14, "LowerFloor")
s.prefab("CheckPoint", (144, 14), "CheckPoint Lower")
mushrooms(138, 14, True)
s.slope(84, 14, 64, 4, "SlopeBack", ROCK)
under_slope(84, 14, 64, 4, -6, "UnderSlopeBack")
s.prefab("SlideStartLeft", (83.5, 17), "BeginSlideL")
s.prefab("SlideEnd", (63.2, 7), "EndSlideBack")
block(40, -6, 64, 4, "FloorD")
thorns(57.4, 4, 2.4, "ThornsSlide")

# --- beat 6: the ladder that stands on a rotten plank over the chasm -----------------------------------------
s.prefab("CheckPoint", (46, 4), "CheckPoint Chasm")
block(-12, -6, 40, -3, "ChasmFloor", False, DEEP)
s.losing(-12, -3, 40, 0, "Chasm")
plank(31, 4.2, "RootLadderFoot")
block(-12, 17, 29.6, 20, "ExitShelf")
ladder(30.4, 5, 20, "LadderShelf", top_side="left")
mushrooms(36, 4)
mushrooms(-2, 20, True)

# --- the way out: a ladder up a root shaft to the forest floor ------------------------------------------------
ladder(-7.8, 20, 58, "LadderOut", top_side="right")
# The night over the forest floor stands just behind the roof, so from below the roof hides it.
s.sprite("Night", "sprites/sky_forest_dusk", (80, 72, 0.6), (46, 7.3), layer="Background", order=5)
s.sprite("NightHills", "sprites/parallax_hills", (80, 58.2, 0.5), (24, 3), layer="Background", order=6,
         color=[0.3, 0.28, 0.36, 1])
s.sprite("NightTrees", "sprites/parallax_trees", (80, 58.1, 0.4), (22, 4), layer="Background", order=7,
         color=[0.32, 0.3, 0.4, 1])
s.sprite("Grass", "sprites/grass_tufts", (80, 57.92, 0), (1, 1.6), order=6, tiled=[174, 0.5])
s.sprite("ForestTree", "sprites/fg_tree", (30, 57.5, 1), (1.2, 1.2), order=-3, color=[0.2, 0.2, 0.26, 1])

# --- the light she carries, and the dark it pushes back -------------------------------------------------------
s.add({"name": "Lantern", "position": [0, 46.3, 0.3],
       "components": [{"type": "FollowSara", "sara": 100, "offset": [0, 2.29, 0.3]},
                      {"type": "SpriteRenderer", "sprite": "sprites/roots_glow", "sortingLayer": "Default",
                       "orderInLayer": -4, "color": [1, 0.92, 0.8, 0.9], "blendMode": "Additive"}]})
s.add({"name": "Darkness", "position": [0, 46.3, -0.5], "scale": [1, 1, 1],
       "components": [{"type": "FollowSara", "sara": 100, "offset": [0, 2.29, -0.5]},
                      {"type": "SpriteRenderer", "sprite": "sprites/roots_dark", "sortingLayer": "Foreground",
                       "orderInLayer": -10}]})

s.playground((2, 44.05), (4, 58))
s.bounds([-16, -10], [172, 68])
s.write(sys.argv[1])
