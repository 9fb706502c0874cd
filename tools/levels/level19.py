"""Writes content/scenes/Level19.json, the last forest: ropes, boxes and levers together."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.09, 0.1, 0.13, 1]
STONE = [0.1, 0.11, 0.14, 1]
DEEP = [0.06, 0.07, 0.09, 1]
TRUNK = [0.07, 0.07, 0.09, 1]
block = s.blocks(STONE)


def thorns(x0, x1, y, name):
    w = x1 - x0
    ov = [{"path": "", "type": "BoxCollider2D", "fields": {"size": [w - 0.3, 0.7], "offset": [0, 0.35]}},
          {"path": "", "type": "SpriteRenderer", "fields": {"sprite": "sprites/thorns", "color": [1, 1, 1, 1],
                                                          "drawMode": "Tiled", "size": [w, 1.3], "orderInLayer": 4}}]
    s.prefab("Thorns", ((x0 + x1) / 2, y), name, ov)


def rope(x, y, name, segments=6):
    ov = [{"path": "Rope/Link (0)", "type": "CreateRope", "fields": {"ropeSegments": segments}}] if segments != 6 else None
    return s.prefab("LeatherRope", (x, y), name, ov)


# A gate in a trunk: the trunk reaches the top, so the gate is the only way through.
def gate(x, floor, name):
    gid = s.prefab("SlidingGate", (x, floor + 4), name,
                   [{"path": "", "type": "PlatformController",
                     "fields": {"StartPosition": [x, floor + 4], "EndPosition": [x, floor + 11.5],
                                "EnableGoToStart": True}},
                    {"path": "Look", "type": "SpriteRenderer", "fields": {"orderInLayer": -1}}])
    block(x - 1.5, floor + 8, x + 1.5, 44, name + " Trunk", TRUNK, False)
    return gid


# --- sky and parallax: a cold moonlit night over the old trees -----------------------------------------
# Each layer repeats along the level, so the far end shows trees and hills as the start does.
for k in (-1, 0, 1):
    s.sprite("Sky", "sprites/sky_last_forest", (113 + 440 * k, 16, 90), (110, 40), layer="Background")
for k in range(-1, 3):
    s.sprite("Hills", "sprites/parallax_hills", (113 + 320 * k, -3, 45), (40, 14), layer="Background",
             color=[0.45, 0.5, 0.62, 1])
for k in range(-2, 4):
    s.sprite("FarTrees", "sprites/parallax_trees", (113 + 288 * k, -2, 30), (36, 12), layer="Background",
             color=[0.4, 0.46, 0.6, 1])
    s.sprite("Trees", "sprites/parallax_trees", (113 + 240 * k, 0, 16), (30, 11), layer="Background",
             color=[0.62, 0.68, 0.82, 1])
s.sprite("FogFar", "sprites/fog", (113, 1, 22), (600, 3), layer="Background", color=[0.55, 0.62, 0.75, 0.35])
# Dark forest floor under each row of trees, so no layer shows its lower edge through the ravines.
for z, y, c in [(45, -3, 0.1), (30, -2, 0.085), (16, 0.2, 0.07)]:
    s.sprite("ForestFloor", "sprites/wall", (113, y - 20, z), (900, 40.2), layer="Background", order=1,
             color=[c, c * 1.1, c * 1.4, 1])

# --- frame -------------------------------------------------------------------------------------------------
s.frame(-22, 262, -14, 44, EARTH)
block(-22, -14, 262, -10, "Bedrock", DEEP, False)

# --- beat 1: the rope is too high to reach from the ground: push the box under it ----------------------------
block(-22, -10, 34, 0, "Meadow", EARTH)
s.grass(-22, 30, 0)
s.prefab("WoodenBox", (14, 2.2), "Box Meadow")
block(31, 0, 34, 1, "Stump", TRUNK, False)
block(34, -10, 48, -4, "DitchFloor", EARTH)
block(34, -10, 36.5, -2, "DitchStep", EARTH)
rope(37, 16, "RopeDitch")
block(48, -10, 98, 0, "Glade", EARTH)
s.grass(48, 98, 0)

# --- beat 2: the lever on the rock opens the gate in the great trunk ----------------------------------------
s.prefab("CheckPoint", (67, 0), "CheckPoint Rock")
s.prefab("WoodenBox", (71, 2.2), "Box Rock")
block(76, 0, 84, 7.6, "LeverRock", STONE)
s.prefab("Ledge", (76.3, 7.6), "EdgeRock")
gate_id = s.id()
door_cam = s.add({"name": "DoorCamera", "position": [94, 5, -10],
                  "components": [{"type": "VirtualCamera", "priority": 0, "cameraDistance": 20, "follow": gate_id,
                                  "screenX": 0.5, "screenY": 0.45}]})
s.objects.append({"prefab": "SlidingGate", "id": gate_id, "name": "TrunkGate", "position": [96, 4, 0],
                  "overrides": [{"path": "", "type": "PlatformController",
                                 "fields": {"StartPosition": [96, 4], "EndPosition": [96, 11.5]}},
                                {"path": "Look", "type": "SpriteRenderer", "fields": {"orderInLayer": -1}}]})
block(94.5, 8, 97.5, 44, "GreatTrunk", TRUNK, False)
s.prefab("HandLever", (80.5, 7.6), "Lever Gate",
         [{"path": "", "type": "LeverController",
           "fields": {"platforms": [gate_id], "cameraInteractive": True, "doorCamera": door_cam, "waitingTime": 2}}])
block(98, -10, 108, 0, "RavineLip", EARTH)
s.grass(98, 108, 0)

# --- beat 3: rope to rope over the ravine ----------------------------------------------------------------
s.prefab("CheckPoint", (104, 0), "CheckPoint Ravine")
block(108, -10, 138, -8, "RavineFloor", DEEP)
thorns(108, 138, -8, "RavineThorns")
s.losing(108, -8, 138, -5, "RavineLosing")
rope(112.5, 14, "RopeRavineA")
rope(132.5, 14, "RopeRavineB")

# --- beat 4: a floor plate far from the second gate holds it open only while something stays on it ------------
block(138, -10, 192, 0, "FarBank", EARTH)
s.grass(138, 192, 0)
s.prefab("CheckPoint", (143, 0), "CheckPoint Plate")
s.prefab("WoodenBox", (151, 2.2), "Box Plate")
plate_gate = gate(181, 0, "PlateGate")
s.prefab("FloorPlate", (157, 0), "Plate Gate", [{"path": "", "type": "GroundLeverController",
                                                  "fields": {"platforms": [plate_gate]}}])

# --- beat 5: the last swing, into the old tree's ledge -------------------------------------------------------
s.prefab("CheckPoint", (184, 0), "CheckPoint Gorge")
block(192, -10, 213, -8, "GorgeFloor", DEEP)
thorns(192, 213, -8, "GorgeThorns")
s.losing(192, -8, 213, -5, "GorgeLosing")
# The gorge's rope hangs too high for the ground: the lift at the edge, worked by the lever it carries,
# takes her up to it.
lift_id = s.id()
s.objects.append({"prefab": "Lift", "id": lift_id, "name": "GorgeLift", "position": [188.5, -0.47, 0],
                  "overrides": [{"path": "", "type": "PlatformController",
                                 "fields": {"StartPosition": [188.5, -0.47], "EndPosition": [188.5, 9.53],
                                            "oneWay": True}}],
                  "children": [{"prefab": "HandLever", "id": s.id(), "name": "Lever Lift", "position": [-1.6, 0.47, 0],
                                "overrides": [{"path": "", "type": "LeverController",
                                               "fields": {"platforms": [lift_id]}}]}]})
rope(197, 20, "RopeGorge")
block(213, -10, 262, 6, "OldTree", TRUNK)
s.prefab("Ledge", (213.3, 6), "EdgeTree")
s.grass(213, 262, 6)

# --- foreground trunks at the edges, clear of the path --------------------------------------------------------
for x, y, sc, flip in [(-21, -8, 1.5, False), (261, 4, 1.4, True)]:
    s.sprite("FgTree", "sprites/fg_tree", (x, y, -8), (sc, sc), layer="Foreground", flip=flip,
             color=[0.3, 0.32, 0.4, 1])

s.playground((0, 0.05), (252, 6))
s.bounds([-24, -14], [264, 44])
s.write(sys.argv[1])
