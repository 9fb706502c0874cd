"""Writes content/scenes/Level13.json, the storm: open country where gusts come in from the east."""
import sys
from scene import Scene

s = Scene()
EARTH = [0.13, 0.12, 0.09, 1]
DEEP = [0.07, 0.065, 0.05, 1]
STONE = [0.2, 0.19, 0.2, 1]

# Every gust area shares one rhythm: the first gust comes 0.4 to 1.4 s after she enters, warns for
# 4 s and pushes for 6; the next comes 14 to 15 s after the first. Its hiding place stands 28 units
# in, and the area ends 20 units past it, so she can wait out the first gust there and leave the
# area before the second can come.
GUST = {"mintime_toWait": 14, "maxtime_toWait": 15, "direction": [-1, 0], "power": 1600}
TO_HIDE = 28   # units from an area's west edge to its hiding place
PAST_HIDE = 20  # units from the hiding place to the area's east edge


def block(x0, y0, x1, y1, name, top=True, color=EARTH):
    return s.block(x0, y0, x1, y1, name, color, top)


def thorns(x, y=0, name="Brambles"):
    s.prefab("Thorns", (x + 1.5, y + 0.45), name, scale=(3, 0.9))
    s.sprite(name + " Look", "sprites/thorn_bush", (x + 1.5, y - 0.05, -0.05), (1.1, 1.2), order=4)


def hideplace(kind, x, y=0):
    return s.prefab(kind, (x, y), kind + " %d" % x)


def wind_area(x0, hide, y=0, name="Gusts"):
    x1 = hide + PAST_HIDE
    fields = dict(GUST, hidePlaces=[hide_ids[hide]])
    return s.prefab("WindArea", ((x0 + x1) / 2, y), name, [
        {"path": "", "type": "BoxCollider2D", "fields": {"size": [x1 - x0, 18], "offset": [0, 8]}},
        {"path": "", "type": "WindAreaController", "fields": fields},
        {"path": "Gust/Streaks", "type": "SpriteRenderer", "fields": {"size": [x1 - x0 + 24, 4]}},
        {"path": "Gust/Debris", "type": "SpriteRenderer", "fields": {"size": [x1 - x0 + 24, 4]}}])


hide_ids = {}

# --- the sky, the storm that comes over it, far hills and near fields ------------------------------------
# The sky tiles at one scale, so its clouds keep their shape: one tile is 120 units square.
s.sprite("Sky", "sprites/sky_country_storm", (150, 22, 90), (30, 30), layer="Background", color=[1, 0.95, 0.9, 1],
         tiled=[18, 4])
storm = s.add({"name": "Storm", "active": False, "position": [150, 0, 0], "children": [
    {"id": s.id(), "name": "Darkening", "position": [0, 40, 80], "scale": [600, 200, 1],
     "components": [{"type": "SpriteRenderer", "sprite": "sprites/wall", "sortingLayer": "Background",
                     "orderInLayer": 1, "color": [0.06, 0.07, 0.08, 0.45]}]},
    {"id": s.id(), "name": "Murk", "position": [0, 6, 30], "scale": [300, 30, 1],
     "components": [{"type": "SpriteRenderer", "sprite": "sprites/fog", "sortingLayer": "Background",
                     "orderInLayer": 3, "color": [0.35, 0.38, 0.4, 0.5]}]}]})
s.sprite("Hills", "sprites/parallax_hills", (150, 0, 50), (1, 1), layer="Background", color=[0.42, 0.45, 0.4, 1],
         tiled=[400, 8], order=2)
# Field-coloured earth under the fields layer, so no sky shows between it and the ground.
s.sprite("FieldsEarth", "sprites/wall", (150, -14, 18.5), (600, 24), layer="Background", color=[0.16, 0.17, 0.12, 1],
         order=3)
s.sprite("Fields", "sprites/country_fields", (150, -2.5, 18), (1, 1), layer="Background", color=[0.75, 0.75, 0.65, 1],
         tiled=[420, 8], order=4)

# --- frame ------------------------------------------------------------------------------------------------------
block(-16, -6, -12, 44, "Wall West", False, DEEP)
block(300, -6, 304, 44, "Wall East", False, DEEP)

# --- the storm breaks over the first field ------------------------------------------------------------------------
block(-12, -6, 125, 0, "Field")
s.add({"name": "StormBreaks", "tag": "Trigger", "layer": "Trigger", "position": [8, 3, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [2, 8]},
                       {"type": "WindSceneTrigger", "gameController": 1}]})

# --- beat 1: the first gust, over harmless ground: hide in the bush or be blown back ---------------------------
hide_ids[40] = hideplace("HideBush", 40)
wind_area(12, 40, name="Gusts Field")
block(49.5, 0, 50.5, 1.2, "Stone Wall", True, STONE)

# --- beat 2: the bramble hedges: caught between them, a gust throws her into the thorns ------------------------
s.prefab("CheckPoint", (62, 0), "CheckPoint Hedges")
for x in (73, 83):
    thorns(x)
hide_ids[92] = hideplace("HideBush", 92)
wind_area(64, 92, name="Gusts Hedges")
for x in (99, 109):
    thorns(x)

# Earth behind the ground, and water lying in the brooks and the ditch.
s.sprite("EarthBehind", "sprites/wall", (144, -3.5, 0.6), (320, 5), color=[0.05, 0.045, 0.04, 1], order=-5)
for x0, x1 in ((125, 128), (135, 138), (154, 157), (161, 164), (233, 236)):
    s.sprite("Water", "sprites/wall", ((x0 + x1) / 2, -2.6, 0.2), (x1 - x0, 0.5), color=[0.32, 0.38, 0.42, 0.9], order=-1)

# --- beat 3: the brook: stepping stones, and a hollow in a rock on the far bank ---------------------------------
s.prefab("CheckPoint", (114, 0), "CheckPoint Brook")
s.losing(125, -6, 128, -4, "Brook A")
block(128, -6, 135, 0, "Stone A", True, STONE)
s.losing(135, -6, 138, -4, "Brook B")
block(138, -6, 154, 0, "Bank")
hide_ids[144] = hideplace("HideRock", 144)
wind_area(116, 144, name="Gusts Brook")
s.losing(154, -6, 157, -4, "Brook C")
block(157, -6, 161, 0, "Stone B", True, STONE)
s.losing(161, -6, 164, -4, "Brook D")

# --- beat 4: up the mill hill and along its hedges -----------------------------------------------------------------
block(164, -6, 184, 0, "Hill Foot")
s.prefab("CheckPoint", (166, 0), "CheckPoint Hill")
thorns(171)
block(184, -6, 233, 1.6, "Hill Top")
hide_ids[196] = hideplace("HideBush", 196, 1.6)
wind_area(168, 196, 0, name="Gusts Hill")
thorns(203, 1.6)
thorns(213, 1.6)
mill = s.prefab("Windmill", (200, 1.6, 7), "Windmill", [
    {"path": "Tower", "type": "SpriteRenderer", "fields": {"sortingLayer": "Background", "orderInLayer": 6}},
    {"path": "Sails/Look", "type": "SpriteRenderer", "fields": {"sortingLayer": "Background", "orderInLayer": 7}}])

# --- beat 5: down to the farm: a hedge, a ditch and the last hedges of the yard -------------------------------------
s.prefab("CheckPoint", (218, 1.6), "CheckPoint Farm")
thorns(225, 1.6)
s.losing(233, -6, 236, -4, "Ditch")
block(236, -6, 300, 0, "Farm Yard")
hide_ids[248] = hideplace("HideRock", 248)
wind_area(220, 248, 0, name="Gusts Farm")
thorns(255)
thorns(264)

# --- the farm: lit windows and the door ---------------------------------------------------------------------------
block(282, 0, 300, 11, "Farmhouse", False, [0.1, 0.08, 0.07, 1])
for x in (285, 291, 297):
    s.sprite("FarmWindow", "sprites/mill_window", (x, 6, -0.05), (1.4, 1.4), order=1, color=[1, 0.85, 0.6, 1])
s.sprite("FarmDoor", "sprites/wall", (282.3, 2.6, -0.04), (2.6, 5.2), order=2, color=[0.45, 0.32, 0.2, 1])

# --- grass along the ground's edge --------------------------------------------------------------------------------
for x in (20, 60, 112, 150, 178, 240, 276):
    s.sprite("Grass", "sprites/grass_tufts", (x, 0.05, -0.2), (1, 1), order=6, color=[0.3, 0.3, 0.22, 1])

s.prefab("OutOfBounds", (144, -5.5), "OutOfBounds", scale=(320, 1))
s.playground((2, 0.05), (281, 0))
s.objects[0]["overrides"][0]["fields"]["WindScene"] = storm
s.bounds([-16, -6], [304, 44])
s.write(sys.argv[1])
