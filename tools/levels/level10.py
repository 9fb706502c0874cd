"""Writes content/scenes/Level10.json, heavy boxes: three big crates dropped through trapdoors onto
the plates at the bottom of their pits, each plate holding a gate open."""
import sys
from scene import Scene

s = Scene()
SLATE = [0.13, 0.16, 0.17, 1]
BRICK = [0.19, 0.22, 0.22, 1]
DEEP = [0.05, 0.07, 0.07, 1]
FRONT = [0.3, 0.36, 0.35, 1]
S = 11.5  # the street's walking height
BOX_HALF = 2.7  # half the big crate's side
block = s.blocks(SLATE)


def lamp(x, y=S):
    s.lamp(x, y)


def glass(x0, x1, y, name, rotation=0):
    w = x1 - x0
    extra = {"rotation": rotation} if rotation else {}
    s.sprite(name + " Back", "sprites/wall", ((x0 + x1) / 2, y + 1, 0.3), (w, 2), order=-8,
             color=[0.04, 0.05, 0.05, 1])
    return s.prefab("GlassShards", ((x0 + x1) / 2, y), name,
                    overrides=[{"path": "", "type": "SpriteRenderer", "fields": {"size": [w, 1.0]}},
                               {"path": "", "type": "BoxCollider2D", "fields": {"size": [w, 0.6]}}], **extra)


def override(obj_id, comp, fields):
    for o in s.objects:
        if o["id"] == obj_id:
            o.setdefault("overrides", []).append({"path": "", "type": comp, "fields": fields})


def gate(x, name):
    gid = s.prefab("SlidingGate", (x, S + 4), name,
                   [{"path": "", "type": "PlatformController",
                     "fields": {"StartPosition": [x, S + 4], "EndPosition": [x, S + 12], "oneWay": False,
                                "EnableGoToStart": True, "waitingTime": 1000, "speed": 2}}])
    block(x - 2.6, S + 8, x + 0.6, 34, name + " House", BRICK, False)
    s.sprite(name + " Lintel", "sprites/wall", (x - 1, S + 8.2, -0.05), (3.6, 0.4), order=1, color=[0.08, 0.1, 0.1, 1])
    return gid


# A pit one crate wide under a trapdoor that slides aside; the crate on it drops onto the plate at the
# bottom, and the plate holds `gate_id` open.
def pit(c, floor, n, gate_id):
    block(c - 2.9, 0, c + 2.9, floor, "Pit %d Floor" % n, DEEP, False)
    s.sprite("Pit %d Shaft" % n, "sprites/wall", (c, (floor + S) / 2, 0.3), (5.8, S - floor), order=-8,
             color=[0.04, 0.05, 0.05, 1])
    s.prefab("FloorPlate", (c, floor), "Plate Pit %d" % n,
             [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [gate_id]}}])
    door = s.add({"name": "Trapdoor %d" % n, "layer": "Ground", "position": [c, S - 0.25, 0],
                  "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "interpolation": "Interpolate"},
                                 {"type": "BoxCollider2D", "size": [6.2, 0.5], "friction": 0.6},
                                 {"type": "PlatformController", "StartPosition": [c, S - 0.25],
                                  "EndPosition": [c + 6.2, S - 0.25], "speed": 2, "isNeedDeltaTime": True,
                                  "oneWay": True, "waitingTime": 0.5, "justThis": True}],
                  "children": [{"id": s.id(), "name": "Look", "scale": [3, 1.33, 1],
                                "components": [{"type": "SpriteRenderer", "sprite": "sprites/platform",
                                                "orderInLayer": -1}]}]})
    box = s.prefab("BigBox", (c, S + BOX_HALF), "Box_Big (%d)" % n,
                   [{"path": "", "type": "Rigidbody2D", "fields": {"mass": 30}}])
    return door, box


# A weigh-house `width` wide on the street: she is heavy inside it.
def heavy_zone(x, width, name):
    return s.prefab("HeavyZone", (x, S), name,
                    [{"path": "", "type": "BoxCollider2D", "fields": {"size": [width, 5]}},
                     {"path": "Glow", "type": "SpriteRenderer", "fields": {"size": [width, 0.12]}}])


# --- sky and the warehouses behind, a cold green dawn -------------------------------------------------------------
s.sprite("Sky", "sprites/sky_city_night", (79, 22, 90), (440, 90), layer="Background", color=[0.72, 0.95, 0.9, 1])
s.sprite("HousesFar", "sprites/city_houses", (79, 12, 40), (5, 5), layer="Background", color=[0.42, 0.56, 0.55, 1],
         tiled=[60, 3.2])
s.sprite("HousesNear", "sprites/city_houses", (79, 9.5, 16), (4, 4), layer="Background", color=[0.58, 0.72, 0.7, 1],
         tiled=[60, 3.2])

# --- frame --------------------------------------------------------------------------------------------------------
s.frame(0, 158, 0, 34, BRICK)
s.prefab("OutOfBounds", (79, 0.6), "OutOfBounds", scale=(161.8, 1))

# --- beat 1: climb the first crate to the loft lever that opens its trapdoor ----------------------------------------
g1 = gate(31, "Gate 1")
block(0, 0, 11.1, S, "Street 1")
door1, box1 = pit(14, 4.5, 1, g1)
block(16.9, 0, 47.1, S, "Street 2")
block(17.1, 16.1, 27, 16.9, "Loft 1", BRICK)
s.prefab("Ledge", (17.4, 16.9), "Loft 1 Ledge")
s.prefab("HandLever", (23.5, 16.9), "Lever Trapdoor 1",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [door1], "isDragLeverType": True}}])
s.sprite("Warehouse 1", "sprites/wall", (15, 19, 1.5), (30, 15), order=-9, color=FRONT)
lamp(6)

# --- beat 2: the ladder to the crane lever (`basHad`), which drops the second crate -------------------------------
s.prefab("CheckPoint", (34, S), "CheckPoint 2")
g2 = gate(60, "Gate 2")
s.prefab("Ladder", (38.2, 15.4), "Ladder Crane", scale=(2.4, 7.8))
block(39.2, 17.7, 45.5, 18.5, "Crane Deck", BRICK)
s.prefab("LadderTop", (40, 18.5), "Ladder Crane Top")
door2, box2 = pit(50, 5.1, 2, g2)
s.prefab("HandLever", (43, 18.5), "Lever Crane",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [door2], "isDragLeverType": True,
                                                            "basHad": True}}])
block(52.9, 0, 87.1, S, "Street 3")
s.sprite("Warehouse 2", "sprites/wall", (49, 21, 1.5), (26, 19), order=-9, color=FRONT)
for x in [44, 54]:
    s.sprite("Window", "sprites/mill_window", (x, 24, 1.45), (1.6, 1.6), order=-7, color=[0.9, 1, 0.8, 1])

# --- beat 3: the weigh-house; heavy, she shoves the third crate's counterweight onto the plate ---------------------
s.prefab("CheckPoint", (63, S), "CheckPoint 3")
heavy_zone(73.5, 18, "Weigh House")
s.prefab("BigBox", (70, S + BOX_HALF), "Counterweight", [{"path": "", "type": "Rigidbody2D", "fields": {"mass": 20}}])
g3 = gate(99, "Gate 3")
door3, box3 = pit(90, 5.6, 3, g3)
s.prefab("LatchingFloorPlate", (78.5, S), "Plate Weigh House",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [door3]}}])
# A kerb the counterweight cannot be shoved over, so it never knocks the third crate off its trapdoor.
block(85.4, S, 86.6, S + 0.5, "Kerb", BRICK, False)
block(92.9, 0, 109, S, "Street 4")
s.sprite("Weigh House Front", "sprites/wall", (74, 17.5, 1.2), (20, 12), order=-9, color=[0.36, 0.33, 0.26, 1])
lamp(84)

# --- beat 4: the yard; over the glass, then a crate shoved heavy to the foot of the wall is the step up it -------
s.prefab("CheckPoint", (103, S), "CheckPoint 4")
block(109, 0, 113, S - 2, "Ditch", DEEP, False)
glass(109, 113, S - 2, "Glass Ditch")
block(113, 0, 142, S, "Yard")
block(142, 0, 146.5, S - 2, "Ditch Gate", DEEP, False)
glass(142, 146.5, S - 2, "Glass Ditch Gate")
block(146.5, 0, 158, S, "Yard Gate")
heavy_zone(122, 12, "Weigh Yard")
s.prefab("BigBox", (119, S + BOX_HALF), "Crate Yard", [{"path": "", "type": "Rigidbody2D", "fields": {"mass": 20}}])
block(130, S, 132, S + 11, "Yard Wall", BRICK)
s.prefab("Ledge", (130.3, S + 11), "Yard Wall Ledge")
s.sprite("Yard Front", "sprites/wall", (118, 16, 1.5), (28, 9), order=-9, color=FRONT)
s.sprite("Yard Back", "sprites/wall", (145, 20, 1.5), (26, 17), order=-9, color=[0.25, 0.3, 0.29, 1])
s.sprite("Yard Door", "sprites/wall", (155.5, 14.5, 1.4), (3, 6), order=-8, color=[0.45, 0.36, 0.22, 1])
lamp(150)
lamp(115)
s.add({"name": "Props", "components": [{"type": "ProbsController"}]})

s.playground((3, S + 0.05), (155, S))
for o in s.objects[0]["overrides"]:
    if o["path"] in ("IdleCamera", "RunningCamera", "JumpCamera"):
        o["fields"]["cameraDistance"] = 28
s.bounds([-2, 0], [160, 34])
s.write(sys.argv[1])
