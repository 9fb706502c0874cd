#!/usr/bin/env python3
"""Writes the closing scene content/scenes/Ending.json and its picture sequence
content/animations/EndingStory.controller.json. Run from the repository root."""
import json
import os

os.chdir(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
W = 95.0  # seconds of the whole sequence, as long as the controller waits
N = 6
L = W / N  # seconds per picture

def rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
            "anchoredPosition": pos, "sizeDelta": size}

def img(name, sprite, pos, size, alpha=1.0):
    return {"name": name, "components": [rect([0.5, 0.5], pos, size),
            {"type": "Image", "sprite": sprite, "preserveAspect": True, "raycastTarget": False,
             "color": [1, 1, 1, alpha]}]}

def caption(key):
    return [
        {"name": "CaptionBand", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "anchoredPosition": [0, 120], "sizeDelta": [0, 104]},
            {"type": "Image", "raycastTarget": False, "color": [0.03, 0.03, 0.05, 0.7]}]},
        {"name": "Caption", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 120], "sizeDelta": [1500, 160]},
            {"type": "Text", "text": key, "fontSize": 46, "alignment": "MiddleCenter", "raycastTarget": False, "color": [0.96, 0.93, 0.86, 1]},
            {"type": "LocalizedText", "key": key}, {"type": "ScriptFont"}]}]

# Each picture: sky, figures, and which figure walks (path, x from, x to).
pictures = [
    ("sprites/sky_forest_dusk", [img("Trees", "sprites/parallax_trees", [0, -260], [1920, 480]),
                                 img("Girl", "sprites/girl#walk_3", [-500, -300], [300, 400])],
     [("Girl", -500, -150)]),
    ("sprites/sky_city_night", [img("Trees", "sprites/parallax_trees", [0, -260], [1920, 480]),
                                img("Death", "sprites/death#idle_0", [-520, -220], [420, 560], 0.9),
                                img("Girl", "sprites/girl#walk_3", [100, -300], [300, 400])],
     [("Girl", 100, 520)]),
    ("sprites/sky_city_night", [img("Hills", "sprites/parallax_hills", [0, -300], [1920, 480]),
                                img("Home", "sprites/ending_home", [380, -170], [640, 480]),
                                img("Girl", "sprites/girl#walk_3", [-560, -300], [240, 320])],
     [("Girl", -560, -260)]),
    ("sprites/sky_dawn", [img("Hills", "sprites/parallax_hills", [0, -300], [1920, 480]),
                          img("Home", "sprites/ending_home", [200, -150], [800, 600]),
                          img("Girl", "sprites/girl#walk_3", [-420, -300], [260, 350])],
     [("Girl", -420, 60)]),
    ("sprites/sky_dawn", [img("Hills", "sprites/parallax_hills", [0, -300], [1920, 480]),
                          img("Death", "sprites/death#idle_0", [-300, -160], [240, 320], 0.55)],
     [("Death", -300, -700)]),
    ("sprites/sky_dawn", [img("Hills", "sprites/parallax_hills", [0, -300], [1920, 480]),
                          img("Home", "sprites/ending_home", [0, -130], [960, 720])],
     [("Home", 60, -60)]),
]

panels, tracks = [], []
fade_keys = [[0, [0, 0, 0, 1]], [1, [0, 0, 0, 0]]]
for i, (sky, figures, moves) in enumerate(pictures):
    name = f"Panel{i + 1}"
    t0, t1 = round(i * L, 2), round((i + 1) * L, 2)
    panels.append({"name": name, "active": i == 0, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "RawImage", "texture": sky, "raycastTarget": False}],
        "children": figures + caption(f"ending.{i + 1}")})
    keys = [[0, i == 0]] if i else [[0, True]]
    if i: keys.append([t0, True])
    if i < N - 1: keys.append([t1, False])
    tracks.append({"path": name, "property": "active", "keys": keys})
    for fig, a, b in moves:
        tracks.append({"path": f"{name}/{fig}", "property": "localPosition.x", "keys": [[t0, a], [t1, b]]})
    if i < N - 1:
        fade_keys += [[round(t1 - 0.8, 2), [0, 0, 0, 0]], [t1, [0, 0, 0, 1]], [round(t1 + 0.8, 2), [0, 0, 0, 0]]]
fade_keys += [[W - 3, [0, 0, 0, 0]], [W, [0, 0, 0, 1]]]
tracks.append({"path": "Fade", "component": "Image", "field": "color", "keys": fade_keys})

controller = {"parameters": [], "defaultState": "Story",
              "states": [{"name": "Story", "clip": {"loop": False, "length": W, "tracks": tracks}}]}

skip = {"id": 2, "name": "Skip", "active": False, "components": [
    {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-150, 90], "sizeDelta": [230, 90]},
    {"type": "Image", "sprite": "sprites/ui_panel"},
    {"type": "Button", "onClick": [{"target": 1, "component": "Close", "method": "onCLose"}],
     "normalColor": [0.85, 0.85, 0.85, 1], "highlightedColor": [1, 1, 1, 1],
     "selectedColor": [1, 0.93, 0.72, 1], "pressedColor": [0.6, 0.6, 0.6, 1]}],
    "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Skip", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": False, "color": [0.96, 0.93, 0.86, 1]},
        {"type": "LocalizedText", "key": "Skip"}, {"type": "ScriptFont"}]}]}

scene = {"objects": [
    {"prefab": "PersistentObjects", "id": 9},
    {"id": 1, "name": "Ending", "components": [
        {"type": "GameIntroController", "isStart": False, "IntroAudio": 4},
        {"type": "Close"}]},
    {"id": 4, "name": "EndingAudio", "components": [
        {"type": "AudioSource", "clip": "sounds/Ending.wav", "playOnAwake": True, "loop": False}]},
    {"id": 5, "name": "EventSystem", "components": [
        {"type": "EventSystemSettings", "selectOnStart": False, "firstSelected": 2}]},
    {"id": 3, "name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0.5}], "children": [
        {"name": "Pictures", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Animator", "controller": "EndingStory"}],
         "children": panels + [{"name": "Fade", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]}, skip]}]}]}

# The skip button shows after a moment, as in the opening intro.
tracks.append({"path": "Skip", "property": "active", "keys": [[0, False], [2, True]]})

json.dump(scene, open("content/scenes/Ending.json", "w"), indent=1, ensure_ascii=False)
json.dump(controller, open("content/animations/EndingStory.controller.json", "w"), indent=1)
