"""Writes the runs of level 21 (content/solutions/Level21.txt and Level21Restart.txt). The bird does
not fly by itself here: it hangs still until steered, so each run waits out the shards."""
import sys
from flightplan import Flight, write

SPEEDS = (5, 8, 12)
START = (0, 20)
EASED = SPEEDS[1] * (1 - 0.9 ** 5)  # eased behind the story screen, closed at frame 5
SB, LAIR = 120, 200  # as in level21.py
WIN_WAIT = 760  # the lever's half second, the boss's six, the fade's three, the win's two, and some


def dash(f, to_x, y=20):
    f.fly([(-99, y, "fast")], to_x)


def switchback(f):
    """Up over the west wall, along the top, down through the far hole, back left, down the near hole."""
    f.fly([(-99, 29.3, "fast")], SB + 58.6)
    while f.y > 19:  # held back: the drop drifts right as little as it can
        f.hold({"slow", "down"})
        f.tick()
    while f.x > SB + 5.4:  # left, with nothing else, flies left
        f.hold({"slow"})
        f.tick()
    while f.y > 6.5:
        f.hold({"slow", "down"})
        f.tick()


def lair(f):
    """East along the bottom, up past the needle, under the overhang and down into the lever's niche."""
    f.fly([(-99, 6.5, "fast"), (LAIR - 1.4, 12.5, "fast"), (LAIR + 21.5, 7, "fast")], LAIR + 39.7)
    f.press("leftCtrl")
    f.wait(WIN_WAIT)


def legs(f, waits, death=False):
    """Hover while a shard passes, dash to the next gap, and so on; then the switchback and the lair."""
    w1, w2, w3 = waits
    f.wait(w1)
    dash(f, 48)
    f.wait(w2)
    dash(f, 76)
    f.wait(w3)
    if death:  # past the checkpoint and straight on into the wall below the switchback
        dash(f, 116)
        return f
    switchback(f)
    lair(f)
    return f


def solution():
    return legs(Flight(START, SPEEDS, 6, start_speed=EASED, auto_move=False), (105, 25, 140))


RELOAD = 1201  # the wall struck at frame 960, four seconds of death scene, the level again (a trace shows it)


SKIP = 4  # after the reload, the frames without a physics step fall here in the pattern of six


def restart():
    first = legs(Flight(START, SPEEDS, 6, start_speed=EASED, auto_move=False), (105, 25, 140), death=True)
    # The level comes back at the first checkpoint, behind its story screen.
    again = Flight((104, 20), SPEEDS, RELOAD + 6, start_speed=SPEEDS[1] * (1 - 0.9 ** 6), skip=SKIP, auto_move=False)
    switchback(again)
    lair(again)
    return first, again


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "../../content/solutions"
    f = solution()
    write(out + "/Level21.txt", ["# Level 21: to the lever (tools/levels/level21_runs.py)", "5 key tap space"] + f.script(),
          f.frame)
    first, again = restart()
    write(out + "/Level21Restart.txt",
          ["# Level 21: into the wall, again from the checkpoint (tools/levels/level21_runs.py)", "5 key tap space"] +
          first.script() + ["# the level again", "%d key tap space" % (RELOAD + 5)] + again.script(), again.frame)
