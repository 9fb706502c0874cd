"""Writes content/scenes/Level18.json, feathers: stone crushers in the deep wood, pillars a lever
raises, and the great bird waiting at the end."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.07, 0.09, 0.08, 1]
STONE = [0.11, 0.12, 0.12, 1]
MOSS = [0.09, 0.12, 0.09, 1]
GRASS = [0.1, 0.16, 0.12, 1]
block = s.blocks(EARTH)


def crusher(x, top, bottom, name, wait):
    """A stone block that pounds from `top` down to `bottom` (its centre) and back, for ever."""
    cid = s.prefab("Crusher", (x, top), name,
                   [{"path": "", "type": "PlatformController",
                     "fields": {"StartPosition": [x, top], "EndPosition": [x, bottom], "waitingTime": wait}},
                    {"path": "Look", "type": "SpriteRenderer", "fields": {"color": [0.75, 0.8, 0.75, 1]}}])
    s.sprite(name + " Guide", "sprites/stone_pillar", (x, top + 8, 0.5), (1, 1), order=-3,
             color=[0.35, 0.38, 0.36, 1], tiled=[1.2, 16])
    return cid


# --- the deep wood: dusk sky, hills, two rows of trees, fog ------------------------------------------------
s.sprite("Sky", "sprites/sky_forest_dusk", (80, 16, 90), (460, 90), layer="Background", color=[0.7, 0.85, 0.8, 1])
s.sprite("Hills", "sprites/parallax_hills", (80, -4, 48), (18, 18), layer="Background", color=[0.22, 0.3, 0.28, 1],
         tiled=[40, 2])
s.sprite("FarTrees", "sprites/parallax_trees", (80, -2, 32), (12, 12), layer="Background", color=[0.14, 0.2, 0.18, 1],
         tiled=[60, 2])
s.sprite("FogFar", "sprites/fog", (80, 3, 26), (1, 1), layer="Background", color=[0.6, 0.75, 0.7, 0.35], tiled=[700, 2])
s.sprite("NearTrees", "sprites/parallax_trees", (80, -4, 16), (10, 10), layer="Background", color=[0.07, 0.1, 0.09, 1],
         tiled=[64, 2])

# --- frame ----------------------------------------------------------------------------------------------------
s.frame(-24, 172, -12, 44, EARTH, out_of_bounds=True)

# --- beat 1: the first crusher, on open ground ---------------------------------------------------------------
block(-24, -12, 66.4, 0, "Floor")
s.grass(-24, 66.4, 0, GRASS)
s.prefab("CheckPoint", (8, 0), "CheckPoint Crusher")
crusher(22, 15, 1.7, "Crusher A CNS", 1.6)

# --- beat 2: the box under the crusher at the foot of the bank ---------------------------------------------------
s.prefab("CheckPoint", (34, 0), "CheckPoint Bank")
s.prefab("WoodenBox", (50, 2.21), "Box Bank")
crusher(65.8, 20, 5.7, "Crusher B CNS", 1.8)
block(66.4, -12, 120, 4, "Bank", MOSS)
s.grass(66.4, 120, 4, GRASS)

# --- beat 3: the lever that raises the pillars to the cliff ----------------------------------------------------
s.prefab("CheckPoint", (80, 4), "CheckPoint Pillars")
cue = s.prefab("PillarsCue", (108, 6))
pillars = []
for i, (x, top) in enumerate([(102, 6), (109, 8), (116, 10)]):
    pillars.append(s.prefab("StonePillar", (x, 3.53), "Pillar %d" % (i + 1),
                            [{"path": "", "type": "PlatformController",
                              "fields": {"StartPosition": [x, 3.53], "EndPosition": [x, top - 0.47]}}]))
s.prefab("HandLever", (94, 4), "Lever Pillars",
         [{"path": "", "type": "LeverController",
           "fields": {"platforms": pillars, "isDragLeverType": True, "otherAnimator": cue}}])
block(119, -12, 172, 12, "Cliff", STONE)
s.grass(119, 172, 12, GRASS)

# --- beat 4: two crushers on the cliff top, out of step ------------------------------------------------------------
s.prefab("CheckPoint", (124, 12), "CheckPoint Cliff")
crusher(134, 27, 13.7, "Crusher C CNS", 1.2)
crusher(142, 27, 13.7, "Crusher D CNS", 2.4)

# --- beat 5: the great bird waits at the end of the wood ----------------------------------------------------------------
s.prefab("WaitingBird", (162, 12), "WaitingBird")

for x, y, sc in [(-20, -6, 1.5), (168, 6, 1.4)]:
    s.sprite("FgTree", "sprites/fg_tree", (x, y, -8), (sc, sc), layer="Foreground", color=[0.03, 0.05, 0.04, 1])

s.playground((-16, 0.05), (158, 12))
for o in s.objects[0]["overrides"]:
    if o["path"] in ("IdleCamera", "RunningCamera", "JumpCamera"):
        o["fields"]["cameraDistance"] = 30
s.bounds([-26, -12], [174, 44])
s.write(sys.argv[1])
