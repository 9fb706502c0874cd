"""Writes the runs of level 20 (content/solutions/Level20.txt and Level20Restart.txt) from flight
plans: (from x, target height, pace)."""
import sys
from flightplan import Flight, write

SPEEDS = (5, 8, 12)
START = (0, 20)
# Story closed at frame 5: the bird first moves in frame 6, its speed already eased five frames.
EASED = SPEEDS[1] * (1 - 0.9 ** 5)

PLAN = [
    (-99, 28, "normal"),   # over the first needle
    (32, 14.5, "normal"),  # under the hanging one
    (62, 20, "normal"),
    (80, 27, "normal"),    # over the slalom's first needle
    (96, 27, "slow"),      # held back for the steep dive
    (97.6, 13.5, "slow"),
    (117.5, 25, "slow"),   # and the steep climb
    (126, 25, "normal"),
    (132, 30, "normal"),   # high over the shards, each passed while it is low
    (197, 16, "normal"),   # down into the gorge
    (236, 17, "normal"),
    (252.6, 25, "normal"), # up through its step
    (285, 21, "normal"),
    (294.6, 14, "normal"), # and down again
    (320, 16, "normal"),
    (336, 30, "normal"),   # over the fast shard
    (374, 22, "normal"),   # between the last two needles and out
]


def solution(plan=PLAN, until=416):
    f = Flight(START, SPEEDS, 6, start_speed=EASED)
    f.fly(plan, until)
    return f


# The restart run: the solution up to the shards, then straight on at 20 into the first one.
DEATH_PLAN = [p for p in PLAN if p[0] < 132] + [(132, 20, "normal")]
DEATH_FRAME = 1617         # the shard strikes (a run of the script shows it)
RELOAD = DEATH_FRAME + 241  # four seconds of death scene, then the level again behind its story
# From the shards' checkpoint, low under the shards this time, and low under the fast one too.
RESTART_PLAN = [(0, 8, "normal")] + [p for p in PLAN if 197 <= p[0] < 336] + [
    (336, 8, "normal"), (373.5, 22, "slow"), (384, 22, "normal")]


def restart():
    first = Flight(START, SPEEDS, 6, start_speed=EASED)
    first.fly(DEATH_PLAN, 175)
    # The bird's speed eases behind the second story screen too; the frames without a physics step
    # fall elsewhere in the pattern of six after the reload (a trace of the run shows where).
    again = Flight((140, 24), SPEEDS, RELOAD + 6, start_speed=SPEEDS[1] * (1 - 0.9 ** 6), skip=4)
    again.fly(RESTART_PLAN, 416)
    return first, again


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "../../content/solutions"
    f = solution()
    write(out + "/Level20.txt", ["# Level 20: the flight (tools/levels/level20_runs.py)", "5 key tap space"] + f.script(),
          f.frame + 200)
    first, again = restart()
    write(out + "/Level20Restart.txt",
          ["# Level 20: into a shard, again from its checkpoint (tools/levels/level20_runs.py)", "5 key tap space"] +
          first.script() + ["# the level again", "%d key tap space" % (RELOAD + 5)] + again.script(), again.frame + 200)
