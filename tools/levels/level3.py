"""Writes content/scenes/Level3.json, the old mill."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.11, 0.1, 0.13, 1]
STONE = [0.12, 0.11, 0.14, 1]
DEEP = [0.08, 0.07, 0.1, 1]
block = s.blocks(STONE)


# --- sky and parallax -----------------------------------------------------------------------------
s.sprite("Sky", "sprites/sky_forest_dusk", (85, 12, 90), (420, 90), layer="Background")
s.sprite("Hills", "sprites/parallax_hills", (85, -2, 45), (60, 16), layer="Background")
s.sprite("FarTrees", "sprites/parallax_trees", (85, -1, 32), (45, 11), layer="Background", color=[0.55, 0.5, 0.62, 1])
s.sprite("Trees", "sprites/parallax_trees", (60, 2, 18), (30, 9), layer="Background", color=[0.7, 0.75, 0.85, 1])
s.sprite("FogFar", "sprites/fog", (85, 2, 24), (160, 3), layer="Background", color=[0.62, 0.5, 0.66, 0.4])

# --- the mill behind: a dark timber hall from the gate to the sluice ---------------------------------
s.sprite("MillHall", "sprites/mill_planks", (97, 10, 4), (1, 1), layer="Background", color=[0.85, 0.8, 0.85, 1], tiled=[122, 38])
s.sprite("MillRoof", "sprites/wall", (97, 28.5, 3.8), (124, 3), layer="Background", color=[0.12, 0.1, 0.12, 1])
s.sprite("MillCorner", "sprites/wall", (158, 10, 3.7), (2.4, 40), layer="Background", color=[0.1, 0.09, 0.11, 1])
s.sprite("RiverHills", "sprites/parallax_hills", (178, -8, 10), (6, 5), layer="Background", color=[0.3, 0.26, 0.34, 1])
s.sprite("ChasmBack", "sprites/mill_planks", (148, -4, 3.6), (1, 1), layer="Background", color=[0.45, 0.4, 0.45, 1], tiled=[16, 8])
for x in [53, 71, 107, 125, 143]:
    s.sprite("Window", "sprites/mill_window", (x, 19, 3.9), (2.4, 2.4), layer="Background", order=1)
for i, x in enumerate([44, 62, 80, 98, 116, 134, 152]):
    s.sprite("Beam", "sprites/wall", (x, 10, 3.5), (1.2, 38), layer="Background", order=2, color=[0.16, 0.13, 0.15, 1])
s.prefab("MillWheel", (57, 3, 2.5), "MillWheel Race", overrides=[{"path": "Look", "type": "SpriteRenderer", "fields": {"color": [0.6, 0.6, 0.7, 1]}}])
s.prefab("MillWheel", (112, -3, 2), "MillWheel Stones",
         overrides=[{"path": "", "type": "PlatformController", "fields": {"speed": -0.015}},
                    {"path": "Look", "type": "SpriteRenderer", "fields": {"color": [0.55, 0.5, 0.55, 1]}}])

# --- frame of the level: walls and deep earth ---------------------------------------------------------
s.frame(-22, 190, -10, 36, EARTH)
block(-22, -10, 190, -6, "Bedrock", DEEP, False)

# --- beat 1: the lever behind the start opens the mill gate out of view -------------------------------
block(-22, -10, 48, 0, "Bank", EARTH)
s.grass(-22, 39, 0)
s.sprite("RockA", "sprites/mossy_rock", (-16, -0.05, 0.4), (1.8, 1.8), order=-2)
s.sprite("RockB", "sprites/mossy_rock", (22, -0.05, 0.4), (1.5, 1.5), order=-2, flip=True)
s.sprite("ThornBush", "sprites/thorn_bush", (-19, -0.05, 0.3), (1.1, 1.2), order=-2)
gate_id = s.id()
door_cam = s.add({"name": "DoorCamera", "position": [38, 5, -10],
                  "components": [{"type": "VirtualCamera", "priority": 0, "cameraDistance": 20, "follow": gate_id,
                                  "screenX": 0.5, "screenY": 0.45}]})
gate = s.prefab("SlidingGate", (40, 4), "MillGate", id=gate_id, overrides=[{"path": "", "type": "PlatformController", "fields": {"StartPosition": [40, 4], "EndPosition": [40, 11.5]}},
                 {"path": "Look", "type": "SpriteRenderer", "fields": {"orderInLayer": -1}}])
block(39.3, 8, 40.7, 36, "MillFront", STONE, False)
s.prefab("HandLever", (-9, 0), "Lever Gate",
         [{"path": "", "type": "LeverController",
           "fields": {"platforms": [gate], "cameraInteractive": True, "doorCamera": door_cam, "waitingTime": 2}}])

# --- beat 2: the ferry over the millrace (a toggle lever that can stop; the ferry goes home) ----------
s.prefab("CheckPoint", (44, 0), "CheckPoint Race")
block(48, -6, 66, -5, "RaceBed", DEEP)
s.sprite("Water", "sprites/wall", (57, -3.2, -0.1), (18, 4.6), order=7, color=[0.1, 0.16, 0.2, 0.85])
s.losing(48, -5, 66, -1.3, "Millrace")
ferry = s.prefab("Lift", (62.9, -0.47), "Ferry",
                 [{"path": "", "type": "PlatformController",
                   "fields": {"StartPosition": [62.9, -0.47], "EndPosition": [51.1, -0.47], "EnableGoToStart": True,
                              "waitingTime": 2}}])
s.prefab("HandLever", (45.5, 0), "Lever Ferry",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [ferry], "canStop": True}}])
block(66, -10, 88, 0, "Floor", STONE)
s.grass(66, 79, 0)

# --- beat 3: the hoist, stopped at the window by the lever it carries --------------------------------
s.prefab("CheckPoint", (70, 0), "CheckPoint Hoist")
block(79, 5, 81, 24, "ShaftLeft", STONE, False)
block(79, 24, 90, 26, "ShaftTop", STONE, False)
block(88, 16, 90, 24, "ShaftRight", STONE, False)
block(88, -10, 100, 9, "LoftA", STONE)
s.prefab("Ledge", (88.3, 9.2), "EdgeWindow", overrides=[{"path": "Dest", "position": [1.7, 0, 0]}])
hoist_id = s.id()
s.objects.append({"prefab": "Lift", "id": hoist_id, "name": "Hoist", "position": [84, -0.47, 0],
                  "overrides": [{"path": "", "type": "PlatformController",
                                 "fields": {"StartPosition": [84, -0.47], "EndPosition": [84, 15.53],
                                            "noStopPlatform": True}}],
                  "children": [{"prefab": "HandLever", "id": s.id(), "name": "Lever Hoist", "position": [-1.6, 0.47, 0],
                                "overrides": [{"path": "", "type": "LeverController",
                                               "fields": {"platforms": [hoist_id], "canStop": True}}]}]})

# --- beat 4: the rotten loft over the millstones -------------------------------------------------------
s.prefab("CheckPoint", (93, 9), "CheckPoint Loft")
block(100, -6, 126, -2, "StonePit", DEEP)
s.losing(100, -2, 126, 0.5, "Millstones")
for i, (x, top) in enumerate([(104, 9), (112, 10), (120, 9)]):
    s.prefab("FragilePlatform", (x, top - 0.2), "Plank %d" % (i + 1))
block(126, -10, 140, 9, "LoftB", STONE)

# --- beat 5: the bridge called by a drag lever and sent home by the lever riding on it -------------------
s.prefab("CheckPoint", (129, 9), "CheckPoint Sluice")
bridge_id = s.id()
s.objects.append({"prefab": "Lift", "id": bridge_id, "name": "Bridge", "position": [153, 8.53, 0],
                  "overrides": [{"path": "", "type": "PlatformController",
                                 "fields": {"StartPosition": [153, 8.53], "EndPosition": [143, 8.53], "oneWay": True,
                                            "EnableGoToStart": True}}],
                  "children": [{"prefab": "HandLever", "id": s.id(), "name": "Lever Home", "position": [1.5, 0.47, 0],
                                "overrides": [{"path": "", "type": "LeverController",
                                               "fields": {"platforms": [bridge_id], "isBackToStartType": True}}]}]})
s.prefab("HandLever", (136, 9), "Lever Call",
         [{"path": "", "type": "LeverController", "fields": {"platforms": [bridge_id], "isDragLeverType": True}}])
block(140, -6, 156, -3, "SluiceBed", DEEP)
s.sprite("SluiceWater", "sprites/wall", (148, -1.8, -0.1), (16, 3.2), order=7, color=[0.1, 0.16, 0.2, 0.85])
s.losing(140, -3, 156, -0.5, "Sluice")
block(156, -10, 190, 9, "FarBank", EARTH)
s.grass(156, 190, 9)
s.sprite("RockC", "sprites/mossy_rock", (176, 8.95, 0.4), (2, 1.6), order=-2)

# --- foreground trunks at the edges, clear of the path ------------------------------------------------
for x, y, sc, flip in [(-21, -8, 1.5, False), (189, 1, 1.4, True)]:
    s.sprite("FgTree", "sprites/fg_tree", (x, y, -8), (sc, sc), layer="Foreground", flip=flip)

s.playground((0, 0.05), (184, 9))
s.bounds([-24, -10], [192, 36])
s.write(sys.argv[1])
