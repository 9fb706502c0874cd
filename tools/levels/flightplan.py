"""Writes a flight level's input script from a flight plan: the bird is steered towards a target
height that changes along the way, holding left or right where the plan says to slow down or hurry.

The bird's motion is modelled frame by frame as the game moves it: each frame eases the speed a
tenth of the way to its target and asks for a move from where the body stands; the request lands
at the next physics step (50 a second against 60 frames). Obstacles are not modelled: the plan must
keep clear of them, and a run of the script (--trace) shows the truth."""

DT = 1 / 60
KEYS = {"slow": "leftArrow", "fast": "rightArrow", "up": "upArrow", "down": "downArrow"}


class Flight:
    def __init__(self, start, speeds, start_frame, start_speed=0.0, skip=5, auto_move=True):
        self.x, self.y = start
        self.slow, self.normal, self.fast = speeds
        self.speed = start_speed  # the speed eases behind the story screen too
        self.skip = skip  # frames f with f % 6 == skip run no physics step (50 steps against 60 frames)
        self.frame = start_frame
        self.acc = 0.0
        self.pending = None
        self.auto = auto_move
        self.held = set()
        self.events = []
        self.path = []

    def hold(self, keys):
        keys = set(keys)
        for k in sorted(self.held - keys):
            self.events.append((self.frame, "up", KEYS[k]))
        for k in sorted(keys - self.held):
            self.events.append((self.frame, "down", KEYS[k]))
        self.held = keys

    def tick(self):
        """One frame: the physics steps, then the bird's update with the keys held this frame."""
        if self.frame % 6 != self.skip and self.pending:
            self.x, self.y = self.pending
            self.pending = None
        target = self.slow if "slow" in self.held else self.fast if "fast" in self.held else self.normal
        self.speed += (target - self.speed) * 0.1
        dx = self.speed * DT
        if "up" in self.held or "down" in self.held:
            self.pending = (self.x + dx, self.y + (self.normal if "up" in self.held else -self.normal) * DT)
        elif self.auto or "fast" in self.held:
            self.pending = (self.x + dx, self.y)
        elif "slow" in self.held:
            self.pending = (self.x - dx, self.y)
        self.path.append((self.frame, self.x, self.y))
        self.frame += 1

    def fly(self, plan, until_x, band=0.25):
        """plan: [(from_x, target_y, pace)], pace "slow", "normal" or "fast"."""
        while self.x < until_x:
            leg = [p for p in plan if p[0] <= self.x][-1]
            _, ty, pace = leg
            keys = set()
            if pace != "normal":
                keys.add(pace)
            if self.y < ty - band:
                keys.add("up")
            elif self.y > ty + band:
                keys.add("down")
            self.hold(keys)
            self.tick()
        self.hold(())

    def wait(self, frames, keys=()):
        """Holds `keys` (none: the bird hovers when it does not fly by itself) for `frames` frames."""
        self.hold(keys)
        for _ in range(frames):
            self.tick()

    def press(self, key):
        """A tap of a key the model does not fly by (the action key)."""
        self.events.append((self.frame, "tap", key))

    def script(self):
        return ["%d key %s %s" % e for e in self.events]


def write(path, lines, frames):
    """Writes an input script of these lines, ending with the frame count the runner plays."""
    open(path, "w").write("\n".join(lines + ["#! frames %d" % frames]) + "\n")
