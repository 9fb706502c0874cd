"""Writes content/scenes/Level22.json, home: a night walk through the garden to the lit house, past
the last Death, which only points the way."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.07, 0.07, 0.11, 1]
STONE = [0.1, 0.1, 0.15, 1]
DEEP = [0.05, 0.05, 0.08, 1]
WOOD = [0.12, 0.09, 0.09, 1]
GRASS = [0.12, 0.14, 0.2, 1]
block = s.blocks(EARTH)


def roses(x0, x1, y, name):
    """A bed of thorny roses: deadly to touch."""
    s.prefab("Thorns", ((x0 + x1) / 2, y + 0.45), name, scale=(x1 - x0, 0.9))
    for i in range(int((x1 - x0) // 3.5)):
        s.sprite("RoseBush", "sprites/thorn_bush", (x0 + 1.75 + i * 3.5, y - 0.05, -0.05), (1.1, 1.2), order=4,
                 color=[0.5, 0.25, 0.35, 1])


# --- the night sky, the village below, the hills --------------------------------------------------------
s.sprite("Sky", "sprites/sky_home_night", (110, 14, 90), (460, 90), layer="Background")
s.sprite("Hills", "sprites/parallax_hills", (110, -2, 48), (18, 18), layer="Background", color=[0.22, 0.24, 0.36, 1],
         tiled=[40, 2])
s.sprite("Village", "sprites/city_houses", (110, -1, 34), (6, 6), layer="Background", color=[0.3, 0.3, 0.42, 1],
         tiled=[80, 3.2])
s.sprite("FogFar", "sprites/fog", (110, 4, 26), (1, 1), layer="Background", color=[0.6, 0.62, 0.8, 0.3], tiled=[700, 2])
s.sprite("Trees", "sprites/parallax_trees", (110, 0, 16), (9, 9), layer="Background", color=[0.1, 0.11, 0.17, 1],
         tiled=[60, 2])

# --- frame ------------------------------------------------------------------------------------------------
s.frame(-24, 232, -12, 40, EARTH, out_of_bounds=True)

# --- beat 1: the lane and the garden fence --------------------------------------------------------------
block(-24, -12, 40, 0, "Lane")
s.grass(-24, 40, 0, GRASS)
s.prefab("WoodenBox", (6, 2.21), "Crate")
block(20, 0, 25, 3.3, "Fence", WOOD, False)
for i in range(5):
    s.sprite("FencePale", "sprites/wall", (20.5 + i * 1.0, 1.9, -0.1), (0.45, 3.8), order=3, color=[0.16, 0.12, 0.12, 1])

# --- beat 2: the orchard wall and its ledge ------------------------------------------------------------------
s.prefab("CheckPoint", (34, 0), "CheckPoint Wall")
block(40, -12, 52, 5.5, "OrchardWall", STONE)
s.prefab("Ledge", (40.3, 5.5), "WallLedge")
block(52, -12, 84, 0, "Orchard")
s.grass(52, 84, 0, GRASS)
for x in [60, 72]:
    s.sprite("AppleTree", "sprites/fg_tree", (x, -0.2, 1.5), (1.1, 1.0), order=-4, color=[0.08, 0.08, 0.12, 1])

# --- beat 3: the pond and its ferry ------------------------------------------------------------------------
s.prefab("CheckPoint", (78, 0), "CheckPoint Pond")
block(84, -12, 104, -5, "PondBed", DEEP, False)
s.sprite("Water", "sprites/wall", (94, -3.2, -0.1), (20, 4.6), order=7, color=[0.12, 0.16, 0.3, 0.85])
s.losing(84, -5, 104, -1.3, "Pond")
ferry = s.prefab("Lift", (100.9, -0.47), "Ferry",
                 [{"path": "", "type": "PlatformController",
                   "fields": {"StartPosition": [100.9, -0.47], "EndPosition": [87.1, -0.47], "EnableGoToStart": True,
                              "waitingTime": 2}}])
s.prefab("HandLever", (81, 0), "Lever Ferry",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [ferry], "canStop": True}}])
block(104, -12, 124, 0, "Lawn")
s.grass(104, 124, 0, GRASS)

# --- beat 4: the rotten pergola over the roses -------------------------------------------------------------
s.prefab("CheckPoint", (114, 0), "CheckPoint Roses")
block(118, 0, 124, 2, "Step", STONE)
block(124, -12, 151, -2, "RoseBed", EARTH, False)
roses(124, 151, -2, "Roses")
for i, (x, top) in enumerate([(128, 3.5), (136, 4.5), (145.5, 3.5)]):
    s.prefab("FragilePlatform", (x, top - 0.2), "Plank %d" % (i + 1))
    s.sprite("PergolaPost", "sprites/wall", (x, (top - 2.2) / 2 - 0.6, 0.3), (0.4, top + 1.4), order=-3, color=WOOD)
block(151, -12, 232, 3, "Garden")
s.grass(151, 232, 3, GRASS)

# --- beat 5: the last Death points the way home; the music turns as she passes it ---------------------------
s.prefab("CheckPoint", (156, 3), "CheckPoint Garden")
s.prefab("DeathLastLevel", (186, 3), "DeathLastLevel",
         [{"path": "", "type": "DeathLastLevel", "fields": {"sara": 100}},
          {"path": "Sprite", "type": "SpriteRenderer", "fields": {"orderInLayer": -2}}], scale=(3.4, 3.4))
s.prefab("MusicChange", (192, 3), "MusicChange")
s.sprite("Home", "sprites/ending_home", (220, 2.6, 1), (2.6, 2.6), order=-5)

s.playground((-16, 0.05), (221.5, 3))
s.bounds([-26, -12], [234, 40])
s.write(sys.argv[1])
