"""Writes content/scenes/Level7.json, the rock: a box lifted to a balcony opens the lane gate, and a
rock let loose on the hill street fills the well whose plate opens the way out."""
import sys
from scene import Scene

s = Scene()
STONE = [0.17, 0.13, 0.17, 1]
BRICK = [0.24, 0.17, 0.2, 1]
DEEP = [0.08, 0.06, 0.08, 1]
STREET = 103  # the street's walking height
block = s.blocks(STONE)


def glass(x0, x1, y, name, rotation=0):
    w = x1 - x0
    extra = {"rotation": rotation} if rotation else {}
    return s.prefab("GlassShards", ((x0 + x1) / 2, y), name,
                    overrides=[{"path": "", "type": "SpriteRenderer", "fields": {"size": [w, 1.0]}},
                               {"path": "", "type": "BoxCollider2D", "fields": {"size": [w, 0.6]}}], **extra)


# --- sky and the town behind, in a red dusk ------------------------------------------------------------------
s.sprite("Sky", "sprites/sky_city_night", (-840, 112, 90), (420, 90), layer="Background", color=[1, 0.72, 0.7, 1])
s.sprite("HousesFar", "sprites/city_houses", (-840, 104, 40), (5, 5), layer="Background", color=[0.62, 0.42, 0.5, 1],
         tiled=[60, 3.2])
s.sprite("HousesNear", "sprites/city_houses", (-840, 101, 16), (4, 4), layer="Background", color=[0.8, 0.58, 0.62, 1],
         tiled=[60, 3.2])

# --- frame ------------------------------------------------------------------------------------------------------
s.frame(-900, -780, 92, 134, BRICK)
s.prefab("OutOfBounds", (-840, 92.6), "OutOfBounds", scale=(123.8, 1))

# --- beat 1 and 2: the box, the lift and the balcony whose plate opens the lane gate --------------------------
block(-833.7, 92, -780, STREET - 0.5, "Street Low")
block(-827.7, STREET - 0.5, -780, STREET, "Street Kerb", top=False)
block(-838, 92, -833.7, STREET, "Street Lane")
box = s.prefab("WoodenBox", (-800, STREET + 2.21), "GateBox")
lift = s.prefab("Lift", (-830.7, STREET - 0.46), "Lift Balcony",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [-830.7, STREET - 0.46], "EndPosition": [-830.7, 116.4], "waitingTime": 4,
                             "speed": 1.6}}],
                children=[{"prefab": "HandLever", "id": s.id(), "name": "Lever Lift", "position": [1.6, 0.45, 0]}])
s.objects[-1]["children"][0]["overrides"] = [{"path": "", "type": "LeverController", "fields": {"platforms": [lift]}}]
block(-827.65, 115.9, -818.6, 116.7, "Balcony", BRICK)
balcony_plate = s.prefab("FloorPlate", (-823.3, 116.7), "Plate Balcony")
s.sprite("BalconyRail", "sprites/wall", (-818.8, 117.7, -0.1), (0.15, 2), order=-1, color=[0.1, 0.08, 0.1, 1])
gate = s.prefab("SlidingGate", (-838, STREET + 4), "Gate Lane",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [-838, STREET + 4], "EndPosition": [-838, STREET + 12], "oneWay": False,
                             "EnableGoToStart": True, "waitingTime": 1000}}])
for o in s.objects:
    if o["id"] == balcony_plate:
        o["overrides"] = [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [gate]}}]
block(-846.5, STREET + 8, -837.4, 134, "Gate House", BRICK, False)
s.sprite("Gate House Lintel", "sprites/wall", (-842, STREET + 8.2, -0.05), (9.4, 0.4), order=1, color=[0.1, 0.07, 0.09, 1])
s.add({"name": "Gate Keeper", "position": [-838, STREET, 0],
       "components": [{"type": "Level8Gate", "Sara": 100, "groundButton": balcony_plate, "box": box}]})
s.lamp(-806, STREET)
# House fronts behind the street: the girl stays darker than every one of them.
FRONT = [0.36, 0.26, 0.31, 1]
s.sprite("House East", "sprites/wall", (-797, 113.5, 1.5), (34, 21), order=-8, color=FRONT)
s.sprite("House East Roof", "sprites/wall", (-797, 124.3, 1.5), (35, 0.6), order=-7, color=[0.14, 0.1, 0.12, 1])
s.sprite("House Balcony", "sprites/wall", (-823, 112, 1.2), (16, 18), order=-8, color=[0.31, 0.22, 0.27, 1])
s.sprite("House Balcony Door", "sprites/wall", (-822, 106, 1.19), (2.4, 6), order=-7, color=[0.12, 0.08, 0.1, 1])
for x, y in [(-806, 116), (-798, 116), (-790, 116), (-806, 109), (-790, 109), (-826, 109)]:
    s.sprite("HouseWindow", "sprites/mill_window", (x, y, 1.45), (1.6, 1.6), order=-6, color=[1, 0.75, 0.5, 1])

# --- beat 3: behind the gate, the lever that lets the rock go ---------------------------------------------------
keeper = s.prefab("BoxKeeper", (-842, STREET), "CheckPoint Gate",
                  [{"path": "", "type": "CheckpointAnimation", "fields": {"boxToSave": box}}])
block(-847.3, 92, -838, STREET, "Street Well Right")
# A low bar holds the rock on the hill; low enough for the girl to hop when she comes back after a restart.
rock_stop = s.prefab("SlidingGate", (-888.6, 110.9), "Rock Stop",
                     [{"path": "", "type": "PlatformController",
                       "fields": {"StartPosition": [-888.6, 110.9], "EndPosition": [-888.6, 118.9], "speed": 6}}],
                     scale=(1, 0.25))
s.prefab("HandLever", (-844.6, STREET), "Lever Rock",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [rock_stop], "isDragLeverType": True}}])

# --- beat 4: the well; the rock on its plate opens the way out, and the girl jumps over it -----------------------
block(-852.7, 92, -847.3, 98, "Well Floor", DEEP, False)
s.sprite("Well Shaft", "sprites/wall", (-850, 100.5, 0.3), (5.4, 5), order=-8, color=[0.05, 0.04, 0.05, 1])
glass(-852.7, -847.3, 98, "Glass Well")
exit_gate = s.prefab("SlidingGate", (-895.2, 116.3), "Gate Out",
                     [{"path": "", "type": "PlatformController",
                       "fields": {"StartPosition": [-895.2, 116.3], "EndPosition": [-895.2, 124.3]}}])
s.prefab("FloorPlate", (-850, 98), "Plate Well",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [exit_gate]}}])
block(-866, 92, -852.7, STREET, "Street Well Left")
s.prefab("RockKeeper", (-859, STREET), "ExtraCheckPoint")

# --- beat 5: up the hill street past the broken glass to the gate out ------------------------------------------------
s.slope(-866, STREET, -900, 114, "Hill Street", STONE, thick=3)
# Earth under the hill street in steps, each tucked under the strip's lower edge.
for i in range(17):
    x1 = -866 - 2 * i
    top = STREET + (11 / 34) * (2 * i) - 2.6
    block(x1 - 2, 92, x1, top, "Hill Under", DEEP, False)
glass(-878, -876, 103 + (11 / 34) * 11, "Glass Hill", rotation=-18)
rock = s.prefab("BigRock", (-891.7, 114.6), "BigRockLosing")
s.lamp(-870, STREET)
block(-902, 124.5, -888, 134, "Arch", BRICK, False)

s.playground((-786, STREET + 0.05), (-898.5, 113.5))
for o in s.objects[0]["overrides"]:
    if o["path"] in ("IdleCamera", "RunningCamera", "JumpCamera"):
        o["fields"]["cameraDistance"] = 26
s.bounds([-902, 92], [-778, 134])
s.write(sys.argv[1])
