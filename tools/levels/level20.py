"""Writes level 20, the flight (content/scenes/Level20.json): the great bird through the storm."""
import sys
from scene import Scene
import birdlevels as b

s = Scene()
X0, X1, Y0, Y1 = -26, 446, -6, 46
START = (0, 20)

b.backdrop(s, X0, X1)
b.frame(s, X0, X1, Y0, Y1)
s.bounds([X0, Y0], [X1, Y1])

# --- beat 1: one needle to climb over, one to dive under ---------------------------------------------------------
b.spire(s, 30, 25, "FirstNeedle")
b.hanging(s, 58, 17, "FirstHanging")
b.checkpoint(s, 72, 20, "BirdCheckPoint A")

# --- beat 2: the slalom, too tight at cruising speed: held back, the bird turns more steeply ----------------------
b.spire(s, 92, 24, "SlalomNeedle1")
b.hanging(s, 112, 17, "SlalomHanging")
b.spire(s, 128, 22, "SlalomNeedle2")
b.checkpoint(s, 140, 24, "BirdCheckPoint B")

# --- beat 3: shards that sweep the sky; slow down and slip past when one is out of the way -------------------------
PILLARS = [(165, 10, 30), (190, 30, 10)]
for i, (x, lo, hi) in enumerate(PILLARS):
    b.pillar(s, x, lo, hi, "Shard %d" % (i + 1), period=7.0)
b.checkpoint(s, 208, 16, "BirdCheckPoint C")

# --- beat 4: the gorge, a tunnel of rock that steps up and down -----------------------------------------------------
for x0, x1, lo, hi, tag in [(222, 248, 8, 20, "1"), (262, 290, 20, 32, "2"), (304, 334, 9, 21, "3")]:
    b.deadly(s, x0, b.FLOOR, x1, lo, "GorgeFloor" + tag)
    b.deadly(s, x0, hi, x1, b.ROOF, "GorgeRoof" + tag)
    s.sprite("GorgeFloor%sLook" % tag, "sprites/wall", ((x0 + x1) / 2, (b.FLOOR + lo - 1.4) / 2, 0),
             (x1 - x0, lo - 1.4 - b.FLOOR), order=2, color=[0.045, 0.05, 0.065, 1])
    s.sprite("GorgeFloor%sTop" % tag, "sprites/stormcrown", ((x0 + x1) / 2, lo - 1.6, -0.01), (1, 1), order=3,
             tiled=[x1 - x0, 4])
    s.sprite("GorgeRoof%sLook" % tag, "sprites/wall", ((x0 + x1) / 2, (hi + 2 + b.ROOF) / 2, 0),
             (x1 - x0, b.ROOF - hi - 2), order=2, color=[0.045, 0.05, 0.065, 1])
    s.sprite("GorgeRoof%sEdge" % tag, "sprites/stormroof", ((x0 + x1) / 2, hi + 2.2, -0.01), (1, 1), order=3,
             tiled=[x1 - x0, 4])
b.checkpoint(s, 345, 16, "BirdCheckPoint D")

# --- beat 5: a fast shard and a last pair of needles before the way out ----------------------------------------------
b.pillar(s, 368, 10, 30, "Shard 3", period=4.5)
b.spire(s, 386, 18, "LastNeedle")
b.hanging(s, 398, 29, "LastHanging")

b.playground(s, b.bird_rig(s, START, True), 412)
s.write(sys.argv[1] if len(sys.argv) > 1 else "../../content/scenes/Level20.json")
