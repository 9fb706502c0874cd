"""Writes level 21, the heart of the storm (content/scenes/Level21.json): the bird flown freely to
the lever that beats the boss."""
import sys
from scene import Scene
import birdlevels as b

s = Scene()
START = (0, 20)
SB = 120      # west end of the switchback
LAIR = 200    # start of the boss's lair
LEVER = (LAIR + 40, 5)
BOSS_X = LAIR + 70
X0, X1, Y0, Y1 = -26, LAIR + 136, -6, 46

b.backdrop(s, X0, X1, tint=(0.85, 0.8, 0.95))
b.frame(s, X0, X1, Y0, Y1)
s.bounds([X0, Y0], [X1, Y1])

# --- beat 1: a shard sweeps the whole sky; the bird now hangs still when let go, so wait for it ---------------------
b.pillar(s, 30, 10, 30, "Shard 1", period=5.0)

# --- beat 2: two shards in opposite beats, with room to hover between them -------------------------------------------
b.pillar(s, 66, 10, 30, "Shard 2", period=6.0)
b.pillar(s, 86, 30, 10, "Shard 3", period=6.0, phase=0.25)
b.checkpoint(s, 104, 20, "BirdCheckPoint A")

# --- beat 3: the switchback; along the top, down at its far end, back left along the middle, down again --------------
def slab(x0, y0, x1, y1, name):
    b.deadly(s, x0, y0, x1, y1, name)
    s.sprite(name + "Look", "sprites/wall", ((x0 + x1) / 2, (y0 + y1) / 2, 0), (x1 - x0, y1 - y0), order=2,
             color=[0.05, 0.055, 0.07, 1])
    s.sprite(name + "Edge", "sprites/stormcrown", ((x0 + x1) / 2, y1 - 1.6, -0.01), (1, 1), order=3, tiled=[x1 - x0, 4])


slab(SB - 4, b.FLOOR, SB, 25, "WestWall")
slab(SB, 25, SB + 54, 28, "UpperShelf")
slab(SB + 70, 12, SB + 74, b.ROOF, "EastWall")
slab(SB + 18, 12, SB + 74, 15, "LowerShelf")
b.checkpoint(s, SB + 60, 19, "BirdCheckPoint B")
b.checkpoint(s, LAIR, 6.5, "BirdCheckPoint C")

# --- beat 4: up past the needle and under the overhang into the niche of the lever -----------------------------------
b.spire(s, LAIR + 16, 10, "GuardNeedle")
slab(LAIR + 28, 17, LAIR + 50, 20, "Overhang")
b.deadly(s, LAIR + 35, b.FLOOR - 1, LAIR + 45, LEVER[1], "LeverCrag")
s.sprite("LeverCragLook", "sprites/wall", (LEVER[0], (b.FLOOR - 1 + LEVER[1]) / 2, 0), (10, LEVER[1] - b.FLOOR + 1),
         order=2, color=[0.06, 0.065, 0.08, 1])
# The lever pulls once and for good; it beats the boss.
s.prefab("HandLever", LEVER, "BossLever",
         [{"path": "", "type": "LeverController", "fields": {"isDragLeverType": True, "boss": 200}}])

# --- beat 5: the boss bars the sky from the crags to the thunderheads until the lever is pulled -----------------------
mid = (b.FLOOR + b.ROOF) / 2
s.prefab("StormBoss", (BOSS_X, mid), "StormBoss",
         [{"path": "", "type": "BossController",
           "fields": {"gameController": 1, "fadeAnimator": {"id": 1, "path": "LevelScreen/Fade"}}},
          {"path": "", "type": "BoxCollider2D", "fields": {"size": [9 / 2.4, (b.ROOF - b.FLOOR) / 2.4]}},
          {"path": "Sprite", "type": "SpriteRenderer", "fields": {"orderInLayer": 1}}],
         scale=(2.4, 2.4), id=200)

b.playground(s, b.bird_rig(s, START, False), LAIR + 118)
s.write(sys.argv[1] if len(sys.argv) > 1 else "../../content/scenes/Level21.json")
