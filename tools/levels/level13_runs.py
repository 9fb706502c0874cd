"""Writes the runs of level 13 (content/solutions/Level13.txt and Level13Restart.txt):
    python3 level13_runs.py ../../content/solutions [TRACE [RESTART_TRACE]]
with the traces of the winning run and the restart run (veilwood --trace Girl:FILE), read to set off
each stretch from where she really stood.

The girl's way is fixed by the level: from each hiding place she leaves 11.6 s after entering its
gust area (the first gust has surely stopped pushing by then) and runs to the next hiding place,
hopping the hedges and brooks on the way; the areas are built so she is out of one before its second
gust can come and in the next hiding place before its first gust pushes. Frames come from her
measured walk from a standstill, so the runs hold for any seed."""
import sys

# Her distance from where she set off, n frames after the walk key went down (a measured walk).
PROFILE = [0.0, 0.02, 0.069, 0.14, 0.228, 0.228, 0.325, 0.428, 0.536, 0.647, 0.76, 0.76, 0.876, 0.994, 1.114, 1.236, 1.36, 1.36, 1.486, 1.614, 1.744, 1.876, 2.01, 2.01, 2.146, 2.284, 2.424, 2.566, 2.71, 2.71, 2.856, 3.004, 3.154, 3.306, 3.46, 3.46, 3.616, 3.774, 3.934, 4.096, 4.26, 4.26, 4.426, 4.594, 4.764, 4.936, 5.11, 5.11, 5.286, 5.464, 5.644, 5.826, 6.01, 6.01, 6.196, 6.384, 6.574, 6.766, 6.96, 6.96, 7.156, 7.353, 7.552, 7.751, 7.951, 7.951, 8.151, 8.351, 8.551, 8.751, 8.951, 8.951, 9.151, 9.351, 9.551, 9.751, 9.951, 9.951, 10.151, 10.351, 10.551, 10.751, 10.951, 10.951, 11.151, 11.351, 11.551, 11.751, 11.951, 11.951, 12.151, 12.351, 12.551, 12.751, 12.951, 12.951, 13.151, 13.351, 13.551, 13.751, 13.951, 13.951, 14.151, 14.351, 14.551, 14.751, 14.951, 14.951, 15.151, 15.351, 15.551, 15.751, 15.951, 15.951, 16.151, 16.351, 16.551, 16.751, 16.951, 16.951, 17.151, 17.351, 17.551, 17.751, 17.951, 17.951, 18.151, 18.351, 18.551, 18.751, 18.951, 18.951, 19.151, 19.351, 19.551, 19.751, 19.951, 19.951, 20.151, 20.351, 20.551, 20.751, 20.951, 20.951, 21.151, 21.351, 21.551, 21.751, 21.951, 21.951, 22.151, 22.351, 22.551, 22.751, 22.951, 22.951, 23.151, 23.351, 23.551, 23.751, 23.951, 23.951, 24.151, 24.351, 24.551, 24.751, 24.951, 24.951, 25.151, 25.351, 25.551, 25.751, 25.951, 25.951, 26.151, 26.351, 26.551, 26.751, 26.951, 26.951, 27.151, 27.351, 27.551, 27.751, 27.951, 27.951, 28.151, 28.351, 28.551, 28.751, 28.951, 28.951, 29.151, 29.351, 29.551, 29.751, 29.951, 29.951, 30.151, 30.351, 30.551, 30.751, 30.951, 30.951, 31.151, 31.351, 31.551, 31.751, 31.951, 31.951, 32.151, 32.351, 32.551, 32.751, 32.951, 32.951, 33.151, 33.351, 33.551, 33.751, 33.951, 33.951, 34.151, 34.351, 34.551, 34.751, 34.951, 34.951, 35.151, 35.351, 35.551, 35.751, 35.951, 35.951, 36.151, 36.351, 36.551, 36.751, 36.951, 36.951, 37.151, 37.351, 37.551, 37.751, 37.951, 37.951, 38.151, 38.351, 38.551, 38.751, 38.951, 38.951, 39.151, 39.351, 39.551, 39.751, 39.951, 39.951, 40.151, 40.351, 40.551, 40.751, 40.951, 40.951, 41.151, 41.351, 41.551, 41.751, 41.951, 41.951, 42.151, 42.351, 42.551, 42.751, 42.951, 42.951, 43.151, 43.351, 43.551, 43.751, 43.951, 43.951, 44.151, 44.351, 44.551, 44.751, 44.951, 44.951, 45.151, 45.351, 45.551, 45.751, 45.951, 45.951, 46.151, 46.351, 46.551, 46.751, 46.885, 46.885, 46.885]
STOP = 1.0  # units she slides after the key comes up


def walked(n):
    if n < len(PROFILE):
        return PROFILE[n]
    return PROFILE[-1] + (n - len(PROFILE) + 1) / 6


def frames_to(dist):
    n = 0
    while walked(n) < dist:
        n += 1
    return n


HEDGE_JUMP = 2.0   # units before a hedge where she jumps
GAP_JUMP = 1.5     # units before a gap
STEP_JUMP = 3.6    # units before a step up
LEAVE_AFTER = 696  # frames after entering an area when she leaves its hiding place
# Each stretch: the area edge she enters on the way, where she stops, and where she jumps.
STRETCHES = [
    (12, 40, []),
    (64, 92, [(49.5, HEDGE_JUMP), (73, HEDGE_JUMP), (83, HEDGE_JUMP)]),
    (116, 144, [(99, HEDGE_JUMP), (109, HEDGE_JUMP), (125, GAP_JUMP), (135, GAP_JUMP)]),
    (168, 196, [(154, 2.5), (161, 0.8), (171, HEDGE_JUMP), (184, STEP_JUMP)]),
    (220, 248, [(203, HEDGE_JUMP), (213, HEDGE_JUMP), (225, HEDGE_JUMP), (233, GAP_JUMP)]),
]
FINAL_JUMPS = [(255, HEDGE_JUMP), (264, HEDGE_JUMP)]


def run(events, start_frame, x0, stop_x, jumps, note):
    hold = frames_to(stop_x - STOP - x0) if stop_x is not None else 400
    events.append((start_frame, "key hold rightArrow %d" % hold, note))
    for obstacle, before in jumps:
        events.append((start_frame + frames_to(obstacle - before - x0) - 1, "key tap space", ""))
    return start_frame + hold


# Where she really stood at each frame in an earlier run of these very inputs (the runner's --trace),
# so each stretch sets off from where the one before it stopped.
TRACE = {}


def stood_at(frame, planned):
    return TRACE.get(frame, planned)


def solution(die_at=None, again=None):
    """The winning run; with `die_at` (a stretch) she leaves the hiding place before it early and is
    blown into the hedges, and with `again` (the frame the level is back, at the checkpoint `x`) she
    goes on from there."""
    events = [(5, "key tap space", "close the story screen")]
    frame, x = 10, 2.0
    for k, (edge, hide, jumps) in enumerate(STRETCHES):
        if die_at == k:
            stop = run(events, frame, x, DIE_AT, [j for j in jumps if j[0] < DIE_AT],
                       "past the bush into the hedges, and wait there for the gust")
            if again is None:
                return events, stop + 600
            restart, x = again
            # The gust and the death scene take a varying time, by the seed; the level waits behind
            # its story screen, time standing still, until the tap, so the tap waits for the latest.
            restart += RELOAD_SPREAD
            events.append((restart + 5, "key tap space", "the level is back at the checkpoint: close the story"))
            frame = restart + 10
            jumps = [j for j in jumps if j[0] > x]
        entered = frame + frames_to(edge - 0.6 - x)
        stop = run(events, frame, x, hide, jumps, "to the hiding place of the area at %d" % edge)
        leave = entered + LEAVE_AFTER
        events.append((stop + 4, "key hold leftCtrl %d" % (leave - stop - 4), "hide until the first gust is over"))
        frame, x = leave, stood_at(leave, hide - STOP + 0.3)
    run(events, frame, x, None, FINAL_JUMPS, "over the yard's hedges to the farmhouse door")
    return events, frame + 400


RELOAD_SPREAD = 240  # frames: a gust comes up to 1 s later, a death waits up to 2 s more
DIE_AT = 89  # past the second hedge, short of the bush: a gust throws her back into it


def write(path, events, frames, header):
    with open(path, "w") as f:
        f.write("#! frames %d\n" % frames)
        for line in header:
            f.write("# " + line + "\n")
        for frame, what, note in sorted(events, key=lambda e: e[0]):
            f.write(("%-5d %-28s%s" % (frame, what, ("# " + note) if note else "")).rstrip() + "\n")


if len(sys.argv) > 2:
    with open(sys.argv[2]) as f:
        for line in f:
            parts = line.split()
            if len(parts) > 1 and parts[1] != "-":
                TRACE[int(parts[0])] = float(parts[1])
events, end = solution()
write(sys.argv[1] + "/Level13.txt", events, end,
      ["The storm: from hiding place to hiding place, each left as the first gust of its area is over."])
# The restart run: its death is found in the trace (where she is suddenly back at the checkpoint).
events, end = solution(die_at=1)
if len(sys.argv) > 3:
    TRACE.clear()
    with open(sys.argv[3]) as f:
        for line in f:
            parts = line.split()
            if len(parts) > 1 and parts[1] != "-":
                TRACE[int(parts[0])] = float(parts[1])
back = None
for f in sorted(TRACE):
    if f > events[-1][0] and abs(TRACE[f] - 62) < 0.5 and abs(TRACE.get(f - 1, 0) - 62) > 1:
        back = f
        break
if back is not None and len(sys.argv) > 3:
    events, end = solution(die_at=1, again=(back, TRACE[back]))
write(sys.argv[1] + "/Level13Restart.txt", events, end,
      ["The storm with one death: out of the second bush too early, she is blown into the hedges; the",
       "level starts again at the hedges' checkpoint behind its story screen, and she goes on to win."])
