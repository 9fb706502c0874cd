"""Small helpers for writing level scenes as JSON: ids, ground, prefab instances, the PlayGround."""
import json


def _whole(v):
    """A computed whole number as an int, so the scene writes it as it would a typed one (74, not 74.0)."""
    return int(v) if isinstance(v, float) and v.is_integer() else v


class Scene:
    def __init__(self):
        self.objects = []
        self.next_id = 1000

    def id(self):
        self.next_id += 1
        return self.next_id

    def add(self, obj):
        obj.setdefault("id", self.id())
        self.objects.append(obj)
        return obj["id"]

    def prefab(self, name, pos, obj_name=None, overrides=None, scale=None, **extra):
        o = {"prefab": name, "id": self.id(), "position": [pos[0], pos[1], pos[2] if len(pos) > 2 else 0]}
        if obj_name:
            o["name"] = obj_name
        if scale:
            o["scale"] = [scale[0], scale[1], 1]
        if overrides:
            o["overrides"] = overrides
        o.update(extra)
        self.objects.append(o)
        return o["id"]

    # Solid ground box from (x0, y0) to (x1, y1), its top the walkable surface.
    def ground(self, x0, y0, x1, y1, name="Ground", color=None, tag=None, prefab="Ground"):
        ov = []
        if color:
            ov.append({"path": "", "type": "SpriteRenderer", "fields": {"color": color}})
        extra = {"tag": tag} if tag else {}
        return self.prefab(prefab, ((x0 + x1) / 2, (y0 + y1) / 2), name, ov or None, (x1 - x0, y1 - y0), **extra)

    # A level script's own `block`: a block in the level's main colour unless told otherwise.
    def blocks(self, main_color):
        def block(x0, y0, x1, y1, name, color=main_color, top=True):
            return self.block(x0, y0, x1, y1, name, color, top)
        return block

    # A solid block drawn as stretched stone or earth, with an optional ground strip along its top.
    def block(self, x0, y0, x1, y1, name, color, top=True, layer="Ground", order=0):
        w, h = x1 - x0, y1 - y0
        bid = self.add({"name": name, "layer": layer, "position": [(x0 + x1) / 2, (y0 + y1) / 2, 0],
                        "components": [{"type": "BoxCollider2D", "size": [w, h], "friction": 0.4}],
                        "children": [{"id": self.id(), "name": "Look", "scale": [w, h, 1],
                                      "components": [{"type": "SpriteRenderer", "sprite": "sprites/wall",
                                                      "color": color, "orderInLayer": order}]}]})
        if top:
            self.sprite(name + " Top", "sprites/ground", ((x0 + x1) / 2, y1 - 0.45, -0.01), (1, 1), order=order + 1,
                        color=[min(1, c * 1.3) for c in color[:3]] + [1], tiled=[w, 1])
        return bid

    # A sloping strip from (x0, y0) to (x1, y1), `thick` deep below the line, with earth under it.
    def slope(self, x0, y0, x1, y1, name, color, thick=1.5):
        import math
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx))
        nx, ny = dy / length, -dx / length  # below the line for a left-to-right strip
        if nx > 0 or ny > 0:
            nx, ny = -nx, -ny
        cx, cy = (x0 + x1) / 2 + nx * thick / 2, (y0 + y1) / 2 + ny * thick / 2
        return self.add({"name": name, "layer": "Ground", "position": [cx, cy, 0], "rotation": angle,
                         "components": [{"type": "BoxCollider2D", "size": [length, thick], "friction": 0.4}],
                         "children": [{"id": self.id(), "name": "Look", "scale": [length, thick, 1],
                                       "components": [{"type": "SpriteRenderer", "sprite": "sprites/wall",
                                                       "color": color}]}]})

    def sprite(self, name, sprite, pos, scale, layer="Default", order=0, color=None, flip=False, tiled=None):
        comp = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "orderInLayer": order}
        if color:
            comp["color"] = color
        if flip:
            comp["flipX"] = True
        if tiled:
            comp["drawMode"] = "Tiled"
            comp["size"] = tiled
        return self.add({"name": name, "position": list(pos) + ([0] if len(pos) == 2 else []),
                         "scale": [scale[0], scale[1], 1], "components": [comp]})

    # The level's frame: a wall `thick` wide either side of the playfield x0..x1, from `bottom` to `top`,
    # and, when asked, the out-of-bounds strip along the bottom between the walls.
    def frame(self, x0, x1, bottom, top, color, thick=2, out_of_bounds=False):
        self.block(x0 - thick, bottom, x0, top, "Wall Left", color, False)
        self.block(x1, bottom, x1 + thick, top, "Wall Right", color, False)
        if out_of_bounds:
            self.prefab("OutOfBounds", (_whole((x0 + x1) / 2), bottom + 0.75), "OutOfBounds", scale=(x1 - x0, 1.5))

    # A strip of grass tufts along a walkable top at height y, from x0 to x1.
    def grass(self, x0, x1, y, color=None):
        self.sprite("Grass", "sprites/grass_tufts", ((x0 + x1) / 2, y - 0.08, 0), (1, 1.6), order=6, color=color,
                    tiled=[x1 - x0 - 0.4, 0.5])

    # A street lamp standing on the ground at (x, y), in front of the houses.
    def lamp(self, x, y):
        self.sprite("Lamp", "sprites/town_lamp", (x, y, 0.6), (1, 1), order=-3)

    def losing(self, x0, y0, x1, y1, name="Losing"):
        return self.add({"name": name, "tag": "Losing", "layer": "Trigger",
                         "position": [(x0 + x1) / 2, (y0 + y1) / 2, 0],
                         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [x1 - x0, y1 - y0]}]})

    def playground(self, start, exit_pos, extra_children=None):
        children = [
            {"prefab": "Character", "id": 100, "position": [start[0], start[1], 0],
             "overrides": [{"path": "", "type": "CharacterController2D", "fields": {"gameController": 1}},
                           {"path": "", "type": "PlayerMovement",
                            "fields": {"pauseMenu": {"id": 1, "path": "LevelScreen/PauseMenu"}}}]},
            {"prefab": "ExitArea", "id": 101, "position": [exit_pos[0], exit_pos[1], 0],
             "overrides": [{"path": "", "type": "TriggerController", "fields": {"gameController": 1}}]}]
        children += extra_children or []
        cams = [{"path": c, "type": "VirtualCamera", "fields": {"follow": 100}}
                for c in ("IdleCamera", "RunningCamera", "JumpCamera", "DeathCamera")]
        self.objects.insert(0, {"prefab": "PlayGround", "id": 1, "children": children,
                                "overrides": [{"path": "", "type": "GameController",
                                               "fields": {"chatacterController": 100, "playerMovement": 100}}] + cams})

    def bounds(self, mn, mx):
        return self.add({"name": "CameraBounds", "components": [{"type": "CameraConfiner", "min": mn, "max": mx}]})

    def write(self, path):
        with open(path, "w") as f:
            f.write('{"objects": [\n')
            f.write(",\n".join(json.dumps(o) for o in self.objects))
            f.write("\n]}\n")
