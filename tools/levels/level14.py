"""Writes content/scenes/Level14.json, the harvest: sacks to carry, a raft in a flooded ditch, a hay
basket over the river, the barn's lift and its loft."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.16, 0.12, 0.11, 1]
BANK = [0.2, 0.15, 0.12, 1]
TIMBER = [0.17, 0.11, 0.1, 1]
HAY = [0.36, 0.27, 0.15, 1]
BOTTOM = -16  # every block reaches down to here, the floor of the bounds


def block(x0, y0, x1, y1, name, color=EARTH, top=True, order=0):
    return s.block(x0, y0, x1, y1, name, color, top, order=order)


def water(x0, x1, surface, name):
    # A deadly stretch of water with a hidden floor the fallen box can rest on.
    s.losing(x0, BOTTOM + 1, x1, surface - 0.4, name + " Losing")
    block(x0, BOTTOM, x1, BOTTOM + 1, name + " Bed", EARTH, False)
    s.sprite(name + " Water", "sprites/ditch_water", ((x0 + x1) / 2, surface, -0.2), (1, (surface - BOTTOM) / 1.0),
             order=6, tiled=[x1 - x0, 1])


def back_bank(x0, x1, top, name):
    # The far side of a ditch or river, so no field shows below the ground in the gap.
    s.sprite(name + " Back", "sprites/wall", ((x0 + x1) / 2, (BOTTOM + top) / 2, 1), (x1 - x0 + 4, top - BOTTOM),
             order=-8, color=[0.13, 0.1, 0.1, 1])
    s.sprite(name + " Back Grass", "sprites/wheat_row", ((x0 + x1) / 2, top - 0.3, 1), (1, 1), order=-7,
             tiled=[x1 - x0 + 4, 0.75])


def deco(name, sprite, x, y, sx=1, sy=1, z=0.3, order=-2, color=None, flip=False):
    s.sprite(name, sprite, (x, y, z), (sx, sy), order=order, color=color, flip=flip)


# --- sky and the country behind ---------------------------------------------------------------------------
s.prefab("CountryBackdrop", (70, 0), "Country")
s.sprite("Old Barn", "sprites/barn_front", (-4, -1, 12), (1.2, 1.2), layer="Background")

# --- frame: the yard wall on the left, the barn's end on the right ----------------------------------------
s.frame(-20, 172, BOTTOM, 36, TIMBER)

# --- beat 1: the yard; the grain scale holds the gate open while a sack lies on it -------------------------
block(-20, BOTTOM, 38, 0, "Yard", EARTH)
s.prefab("GrainSack", (-12, 0.02), "Sack Yard")
deco("Bale Yard 1", "sprites/hay_bale", -17, 0, 1.2, 1.2, z=0.6)
deco("Bale Yard 2", "sprites/hay_bale", -15.4, 1.9, 1, 1, z=0.7)
deco("Fence Yard", "sprites/fence", 4, 0, 1, 1, z=0.8, order=-3)
gate = s.prefab("SlidingGate", (26, 4), "Gate Yard",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [26, 4], "EndPosition": [26, 10.5], "oneWay": False,
                             "EnableGoToStart": True, "waitingTime": 100}}])
s.prefab("FloorPlate", (14, 0), "Scale Yard",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [gate]}}])
block(25.2, 8, 26.8, 36, "Gatehouse", TIMBER, False)
deco("Gatehouse Back", "sprites/wall", 26, 14, 6, 28, z=0.5, order=-4, color=[0.22, 0.15, 0.14, 1])

# --- beat 2: the flooded ditch; the box leaves the raft and the raft rises to the bank ---------------------
s.prefab("CheckPoint", (34, 0), "CheckPoint Ditch")
water(38, 48, -6, "Ditch")
back_bank(38, 48, -0.5, "Ditch")
raft = s.prefab("RisingPlatform", (45, -5.5), "Raft Ditch",
                [{"path": "", "type": "BoxCollider2D", "fields": {"size": [6, 0.5]}},
                 {"path": "Look", "scale": [3, 2, 1]},
                 {"path": "Sensor", "type": "BoxCollider2D", "fields": {"size": [5.4, 1.4]}}])
s.prefab("WoodenBox", (43.2, -3.03), "Box Raft")
s.add({"name": "Grass Bank", "tag": "grass", "layer": "Trigger", "position": [45, 9.5, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [5, 0.3]}]})
block(48, BOTTOM, 70, 8, "Bank", BANK)
deco("Wheat Bank", "sprites/wheat_row", 59, 8, 1.1, 1.1, z=0.9, order=-3)

# --- beat 3: the hay basket over the river ----------------------------------------------------------------
s.prefab("CheckPoint", (52, 8), "CheckPoint River")
s.prefab("GrainSack", (62, 8.02), "Sack Bank")
water(70, 88, 2, "River")
back_bank(70, 88, 6, "River")
s.prefab("Carrier", (72.2, 8), "Basket River")
s.sprite("Line River", "sprites/wall", (79.2, 10.05, 0.1), (19.6, 0.1), order=-1, color=[0.08, 0.06, 0.06, 1])
deco("Post River 1", "sprites/wall", 69.4, 9.3, 0.4, 2.6, z=0.1, order=-1, color=TIMBER)
deco("Post River 2", "sprites/wall", 89, 9.3, 0.4, 2.6, z=0.1, order=-1, color=TIMBER)

# --- beat 4: the barn; the sack on the scale keeps the lift running up to the loft ------------------------
block(88, BOTTOM, 142, 8, "Barn Floor", BANK)
deco("Barn Back", "sprites/mill_planks", 117, 19, 1, 1, z=1.5, order=-6, color=[0.55, 0.42, 0.38, 1])
s.objects[-1]["components"][0].update({"drawMode": "Tiled", "size": [54, 24]})
lift = s.prefab("Lift", (106, 7.53), "Lift Barn",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [106, 7.53], "EndPosition": [106, 17.53], "waitingTime": 2}}])
s.prefab("FloorPlate", (96, 8), "Scale Barn",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [lift]}}])
block(109.2, 17, 120, 18, "Loft West", TIMBER)
block(126, 17, 142, 18, "Loft East", TIMBER)
block(109.2, 8, 112, 17, "Stall West", HAY, False)
block(130, 8, 142, 17, "Hay Stack", HAY, False)
block(90, 30, 144, 36, "Barn Roof", TIMBER, False)
block(90, 14, 91.2, 30, "Barn Side", TIMBER, False)
block(142, BOTTOM, 172, 8, "Field", BANK)
deco("Wheat Field", "sprites/wheat_row", 160, 8, 1.3, 1.3, z=0.9, order=-3)
deco("Bale Loft 1", "sprites/hay_bale", 128, 18, 1.1, 1.1, z=0.4)
deco("Bale Floor", "sprites/hay_bale", 92, 8, 1, 1, z=0.6)

# --- the loft: Death stands in the field outside; she backs away, through the hatch, into the hay ----------
hatch = s.add({"name": "Hatch Loft", "layer": "Ground", "position": [123, 17.75, 0],
               "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                              {"type": "BoxCollider2D", "size": [6, 0.5]},
                              {"type": "PlatformController", "StartPosition": [123, 17.75],
                               "EndPosition": [129.6, 17.75], "speed": 9, "isNeedDeltaTime": True, "oneWay": True,
                               "waitingTime": 100}],
               "children": [{"id": s.id(), "name": "Look", "scale": [6, 0.5, 1],
                             "components": [{"type": "SpriteRenderer", "sprite": "sprites/wall",
                                             "color": [0.3, 0.2, 0.16, 1], "orderInLayer": -1}]}]})
s.add({"name": "Sight Loft", "tag": "Trigger", "layer": "Trigger", "position": [137, 22, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [2, 10]},
                      {"type": "TriggerController", "characterController": 100, "platform": hatch}]})
deco("Loft Door", "sprites/wall", 141.9, 22.5, 0.3, 9, z=-0.1, order=5, color=TIMBER)
s.sprite("Reaper", "sprites/deathchaser#watch", (156, 8, 3), (1, 1), order=-5, flip=True)
s.objects[-1]["components"].append({"type": "Animator", "controller": "Reaper"})  # it sways where it stands
s.sprite("Hay Pile", "sprites/hay_bale", (121, 8, 0.2), (2.2, 1.1), order=-2)

s.bounds([-22, BOTTOM], [174, 36])
s.prefab("OutOfBounds", (76, BOTTOM + 0.5), "OutOfBounds", scale=(194, 1))
import os
START = [float(v) for v in os.environ.get("H14START", "0,0.05").split(",")]
s.playground(START, (121, 8), extra_children=None)
# the exit below the hatch reaches only the hay, not the loft floor above
s.objects[0]["children"][1]["overrides"].append(
    {"path": "", "type": "BoxCollider2D", "fields": {"size": [16, 6], "offset": [0, 3]}})
s.write(sys.argv[1] if len(sys.argv) > 1 else "Level14.json")
