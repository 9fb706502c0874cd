"""Writes content/scenes/Level5.json, the streets."""
import sys
from scene import Scene

s = Scene()
COBBLE = [0.14, 0.15, 0.19, 1]
BRICK = [0.22, 0.21, 0.27, 1]
DEEP = [0.07, 0.07, 0.1, 1]
block = s.blocks(COBBLE)


# --- sky, houses far and near ---------------------------------------------------------------------------
s.sprite("Sky", "sprites/sky_city_night", (90, 14, 90), (420, 90), layer="Background")
s.sprite("HousesFar", "sprites/city_houses", (90, 0, 40), (5, 5), layer="Background", color=[0.45, 0.5, 0.7, 1],
         tiled=[60, 3.2])
s.sprite("HousesNear", "sprites/city_houses", (90, -2, 16), (4, 4), layer="Background", color=[0.7, 0.7, 0.85, 1],
         tiled=[60, 3.2])

# --- frame --------------------------------------------------------------------------------------------------
s.frame(-22, 200, -10, 40, BRICK)

# --- beat 1: a gate held open by a switch; the box that can hold it lies behind the start --------------------
block(-22, -10, 70.4, 0, "Street", COBBLE)
s.prefab("WoodenBox", (-6, 2.21), "Box Switch")
gate1 = s.prefab("StreetGate", (22, 0), "Gate Shop")
s.prefab("GateSwitch", (14, 0), "Switch Shop",
         [{"path": "", "type": "GateManager", "fields": {"Gate": [gate1]}}])
block(21.3, 8, 22.7, 40, "ShopFront", BRICK, False)
s.sprite("ShopBack", "sprites/wall", (12, 8, 6), (22, 16), layer="Background", color=[0.42, 0.38, 0.48, 1])
s.lamp(4, 0)
s.lamp(36, 0)

# --- beat 2: the press over the step; a box lodged under it while it is up holds it there -------------------
s.prefab("CheckPoint", (32, 0), "CheckPoint Press")
s.prefab("WoodenBox", (54, 2.21), "Box Press")
s.prefab("Crusher", (69.8, 20), "Press CNS",
         [{"path": "", "type": "PlatformController",
           "fields": {"StartPosition": [69.8, 20], "EndPosition": [69.8, 5.7], "waitingTime": 1.8}}])
block(70.4, -10, 103, 4, "RaisedStreet", COBBLE)
s.sprite("PressFrame", "sprites/wall", (69.8, 24, 0.5), (5, 8), order=-2, color=[0.12, 0.12, 0.16, 1])
block(66, 26, 74, 40, "PressHouse", BRICK, False)

# --- beat 3: a latching plate starts the lift to the roofs; the box rides up with the girl ----------------
s.prefab("CheckPoint", (78, 4), "CheckPoint Lift")
s.prefab("WoodenBox", (114, 16.21), "Box Roof")
lift = s.prefab("Lift", (100, 3.53), "Lift Roof",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [100, 3.53], "EndPosition": [100, 13.53], "waitingTime": 4}}])
s.prefab("LatchingFloorPlate", (91, 4), "Plate Lift", [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [lift]}}])
block(103, -10, 160, 14, "House", BRICK)
for x in [110, 122, 146, 154]:
    s.sprite("HouseWindow", "sprites/mill_window", (x, 8, -0.05), (1.6, 1.6), order=1, color=[1, 0.85, 0.6, 1])

# --- beat 4: the box on the plate holds the roof gate open ---------------------------------------------------
s.prefab("CheckPoint", (107, 14), "CheckPoint Roof")
gate2 = s.prefab("SlidingGate", (138, 18), "Gate Roof",
                 [{"path": "", "type": "PlatformController",
                   "fields": {"StartPosition": [138, 18], "EndPosition": [138, 24], "oneWay": False, "EnableGoToStart": True,
                              "waitingTime": 100}}])
s.prefab("FloorPlate", (128, 14), "Plate Roof", [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [gate2]}}])
block(137.3, 22, 138.7, 40, "Chimney", BRICK, False)
s.lamp(166, 0)

# --- the square and the door: the girl stops at the door as the level ends ----------------------------------
block(160, -10, 200, 0, "Square", COBBLE)
s.add({"name": "StopAtDoor", "tag": "Trigger", "layer": "Trigger", "position": [191, 2, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [1, 4]}, {"type": "StopMovement"}]})
s.sprite("Door", "sprites/wall", (193, 3, 0.3), (3, 6), order=-2, color=[0.5, 0.38, 0.22, 1])

s.playground((0, 0.05), (191, 0))
# A wider view in the streets, so the press is in sight at the top of its stroke.
for o in s.objects[0]["overrides"]:
    if o["path"] in ("IdleCamera", "RunningCamera", "JumpCamera"):
        o["fields"]["cameraDistance"] = 30
s.bounds([-24, -10], [202, 40])
s.write(sys.argv[1])
