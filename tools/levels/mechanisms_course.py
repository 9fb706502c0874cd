"""Writes content/scenes/MechanismsCourse.json: every lever, plate and platform prefab in one walk."""
import sys
from scene import Scene

s = Scene()
G = [0.2, 0.19, 0.24, 1]
s.ground(-12, -4, 32, 0, "Ground A", G)
s.ground(50, -4, 84, 0, "Ground B", G)
s.ground(100, -4, 120, 0, "Ground C", G)
s.ground(124, -4, 170, 0, "Ground D", G)
s.ground(120, -10, 124, -8, "Shaft Floor", G)
s.prefab("Wall", (-13, 10), "Wall Left", scale=(2, 28))
s.prefab("Wall", (171, 10), "Wall Right", scale=(2, 28))
s.losing(30, -16, 102, -14, "Pit Losing")
s.sprite("Sky", "sprites/sky_forest_dusk", (80, 20, 90), (400, 80), layer="Background")
s.prefab("MillWheel", (22, 7, 4), "MillWheel")

cam = s.add({"name": "DoorCamera", "position": [16, 6, -10],
             "components": [{"type": "VirtualCamera", "priority": 0, "cameraDistance": 20}]})
gate1 = s.prefab("SlidingGate", (16, 4), "Gate Lever",
                 [{"path": "", "type": "PlatformController", "fields": {"StartPosition": [16, 4], "EndPosition": [16, 11]}}])
s.prefab("HandLever", (8, 0), "Lever Toggle",
         [{"path": "", "type": "LeverController",
           "fields": {"platforms": [gate1], "cameraInteractive": True, "doorCamera": cam, "waitingTime": 1}}])
lift = s.prefab("Lift", (35, -0.47), "Lift",
                [{"path": "", "type": "PlatformController",
                  "fields": {"StartPosition": [35, -0.47], "EndPosition": [47, -0.47], "waitingTime": 1.5}}])
s.prefab("LatchingFloorPlate", (25, 0), "Plate Latch",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [lift]}}])
gate2 = s.prefab("SlidingGate", (80, 4), "Gate Drag",
                 [{"path": "", "type": "PlatformController", "fields": {"StartPosition": [80, 4], "EndPosition": [80, 11]}}])
s.prefab("HandLever", (55, 0), "Lever Drag",
         [{"path": "", "type": "LeverController", "fields": {"isDragLeverType": True, "platforms": [gate2]}}])
s.prefab("WoodenBox", (63, 2.21), "Box Crusher")
s.prefab("Crusher", (70, 17.5), "Crusher CNS",
         [{"path": "", "type": "PlatformController", "fields": {"StartPosition": [70, 17.5], "EndPosition": [70, 1.7]}}])
s.prefab("FragilePlatform", (88, -0.2), "Fragile A")
s.prefab("FragilePlatform", (94.5, -0.2), "Fragile B")
gate3 = s.prefab("SlidingGate", (114, 4), "Gate Plate",
                 [{"path": "", "type": "PlatformController",
                   "fields": {"StartPosition": [114, 4], "EndPosition": [114, 11], "EnableGoToStart": True}}])
s.prefab("FloorPlate", (108, 0), "Plate Hold",
         [{"path": "", "type": "GroundLeverController", "fields": {"platforms": [gate3]}}])
s.prefab("WoodenBox", (104, 2.21), "Box Plate")
s.prefab("RisingPlatform", (122, -7.75), "Raft")
s.prefab("WoodenBox", (122, -5.3), "Box Raft")
s.add({"name": "GrassStop", "tag": "grass", "layer": "Trigger", "position": [122, 0.6, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [4, 0.3]}]})
s.prefab("Carrier", (134, 0.4), "Carrier")
s.prefab("CheckPoint", (100.5, 0), "CheckPoint")
s.playground((0, 0.05), (160, 0))
s.bounds([-12, -12], [170, 30])
s.write(sys.argv[1])
