#!/usr/bin/env python3
"""Writes content/scenes/Menus.json and content/animations/Menus.controller.json.

The menu scene is large and regular (23 level tabs, ten language buttons, four screens), so it is
written by this script rather than by hand: change the layout here and run it again.
    python3 tools/scenes/menus_scene.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = 23
SCREEN_W = 1920
TAB_SPACING = 480

# Language list: visual order (left to right), the entry's index in LocalizationSetting.texts,
# and the language's own name.
LANGUAGES = [
    ("English", 0, "English", ""),
    ("Arabic", 1, "العربية", "Amiri"),
    ("French", 2, "Français", ""),
    ("German", 4, "Deutsch", ""),
    ("Spanish", 5, "Español", ""),
    ("Portuguese", 7, "Português", ""),
    ("Turkish", 8, "Türkçe", ""),
    ("Italian", 9, "Italiano", ""),
    ("Chinese", 3, "中文", "WenQuanYi Micro Hei"),
    ("Russian", 6, "Русский", ""),
]

CREAM = [1, 0.95, 0.84, 1]
GOLD = [0.96, 0.78, 0.42, 1]

_next_id = [100]


def new_id():
    _next_id[0] += 1
    return _next_id[0]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def obj(name, components=None, children=None, oid=None, active=True, scale=None):
    o = {"id": oid or new_id(), "name": name, "layer": "UI", "components": components or []}
    if not active:
        o["active"] = False
    if scale:
        o["scale"] = scale
    if children:
        o["children"] = children
    return o


def text(name, key, pos, size, font_size, align="MiddleCenter", color=None, font=None, style="Normal",
         localized=True, extra=None, oid=None, raw=None, script_font=True):
    comps = [rect(pos=pos, size=size),
             {"type": "Text", "text": raw if raw is not None else key, "fontSize": font_size,
              "alignment": align, "raycastTarget": False, "color": color or CREAM, "fontStyle": style}]
    if font:
        comps[1]["font"] = font
    if localized:
        comps.append({"type": "LocalizedText", "key": key})
        if script_font:
            comps.append({"type": "ScriptFont"})
    comps += extra or []
    return obj(name, comps, oid=oid)


def binding(target, component, method, argument=None):
    b = {"target": target, "component": component, "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, label_key, pos, clicks, size=(500, 100), oid=None, font_size=46, sprite="sprites/menu_button",
           label_color=None, navigation=None, label_raw=None, label_font=None, label_name="Label",
           extra=None, label_localized=True):
    comps = [rect(pos=pos, size=size),
             {"type": "Image", "sprite": sprite},
             {"type": "Button", "onClick": clicks,
              "normalColor": [0.78, 0.78, 0.8, 1], "highlightedColor": [0.95, 0.92, 0.85, 1],
              "selectedColor": [1, 0.8, 0.42, 1], "pressedColor": [0.6, 0.55, 0.45, 1]}]
    if navigation:
        comps[2]["navigation"] = navigation
    comps += extra or []
    children = []
    if label_key is not None or label_raw is not None:
        children.append(text(label_name, label_key or "", (0, 0), (size[0] - 20, size[1]), font_size,
                             color=label_color, font=label_font, localized=label_localized and label_key is not None,
                             raw=label_raw))
    return obj(name, comps, children, oid=oid)


def image(name, sprite, pos, size, color=None, raycast=False, oid=None, active=True, extra=None):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    return obj(name, [rect(pos=pos, size=size), c] + (extra or []), oid=oid, active=active)


def world(name, sprite, pos, scale, layer="Background", color=None, order=0, flip=False, extra=None, oid=None,
          children=None, tiled=None):
    sr = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer}
    if tiled:
        sr.update({"drawMode": "Tiled", "size": tiled})
    if color:
        sr["color"] = color
    if order:
        sr["orderInLayer"] = order
    if flip:
        sr["flipX"] = True
    o = {"id": oid or new_id(), "name": name, "position": list(pos), "scale": list(scale),
         "components": [sr] + (extra or [])}
    if children:
        o["children"] = children
    return o


def build():
    ids = {k: new_id() for k in [
        "menu", "levelsBtn", "newBtn", "settingsBtn", "creditsBtn", "exitBtn", "backLevel", "backSettings",
        "backCredits", "yes", "no", "dialog", "loading", "levelScreen", "settingsScreen", "creditsScreen",
        "strip", "pictures", "rail", "view", "bar", "barHandle", "menuEn", "menuAr", "slider", "sliderFill",
        "sliderKnob", "sliderTrack", "mute", "checkbox", "touchPic", "arPic", "enPic", "settingsEn", "settingsAr",
        "langContent", "langView", "creditSheet", "question", "yesLabel", "noLabel", "camera", "backdrop",
        "eventSystem"]}
    sound_pics = [new_id() for _ in range(4)]
    lang_text_ids = {name: new_id() for name, *_ in LANGUAGES}

    # The world behind the menu: sky, hills, two rows of trees with fog drifting between them, the
    # girl at the forest's edge and dark trunks in front; the camera sways slowly, so the depths
    # slide against each other.
    backdrop = {"id": ids["backdrop"], "name": "Backdrop",
                "components": [{"type": "Animator", "controller": "animations/MenuBackdrop.controller.json"}],
                "children": [
                    {"id": ids["camera"], "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                     "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": [0.1, 0.08, 0.16, 1]},
                                    {"type": "AudioListener"}]},
                    world("Sky", "sprites/sky_forest_dusk", (0, 8, 90), (300, 60, 1)),
                    world("Hills", "sprites/parallax_hills", (0, -21, 45), (17.4, 17.4, 1), color=[0.8, 0.7, 0.85, 1],
                          tiled=[8, 2]),
                    world("FarTrees", "sprites/parallax_trees", (0, -15.6, 30), (11.8, 11.8, 1),
                          color=[0.5, 0.45, 0.6, 1], tiled=[10, 2]),
                    world("FogFar", "sprites/fog", (0, -10.5, 24), (70, 1.6, 1), color=[0.7, 0.58, 0.72, 0.3]),
                    world("Trees", "sprites/parallax_trees", (-10, -9.4, 14), (6.5, 6.5, 1), color=[0.3, 0.27, 0.36, 1],
                          tiled=[6, 2]),
                    # The last trees of the row stand here: the forest's edge, where the girl waits.
                    world("EdgeTree", "sprites/fg_tree", (8.7, -9.4, 13.5), (0.95, 0.95, 1),
                          color=[0.3, 0.27, 0.36, 1]),
                    world("EdgeTreeSmall", "sprites/fg_tree", (10.6, -9.4, 13.8), (0.6, 0.6, 1),
                          color=[0.3, 0.27, 0.36, 1], flip=True),
                    world("FogMid", "sprites/fog", (0, -6.6, 9), (46, 0.9, 1), color=[0.75, 0.62, 0.75, 0.2]),
                    world("Ground", "sprites/ground", (0, -4.6, 0), (1, 1, 1), layer="Default",
                          color=[0.12, 0.1, 0.14, 1]),
                    world("Grass", "sprites/grass_tufts", (0, -3.85, -0.1), (1, 1.4, 1), layer="Default", order=2,
                          color=[0.16, 0.13, 0.18, 1]),
                    world("Girl", "sprites/girl#idle", (5.2, -3.9, -0.2), (1.5, 1.5, 1), layer="Default", order=3,
                          flip=True, color=[0.08, 0.07, 0.1, 1]),
                    world("FogNear", "sprites/fog", (0, -4.0, -1), (36, 0.7, 1), layer="Foreground",
                          color=[0.8, 0.68, 0.8, 0.16]),
                    world("FgTreeLeft", "sprites/fg_tree", (-9.5, -9, -3), (1.4, 1.4, 1), layer="Foreground"),
                    world("FgTreeRight", "sprites/fg_tree", (9.8, -9, -3.5), (1.2, 1.2, 1), layer="Foreground",
                          flip=True),
                ]}
    # A tiled ground strip wide enough for the sway.
    backdrop["children"][9]["components"][0].update({"drawMode": "Tiled", "size": [40, 1.6]})
    backdrop["children"][10]["components"][0].update({"drawMode": "Tiled", "size": [40, 0.5]})

    mv = ids["menu"]

    # The main menu: the name, five buttons in a column, and the controls hint on the reading side.
    names = {"levelsBtn": "LevelsButton", "newBtn": "NewGameButton", "settingsBtn": "SettingsButton",
             "creditsBtn": "CreditsButton", "exitBtn": "QuitButton"}

    def menu_btn(key, label, y, clicks):
        return button(names[key], label, (0, y), clicks, oid=ids[key])

    main_menu = obj("MainMenu", [stretch(), {"type": "CanvasGroup", "alpha": 0, "interactable": False}], [
        text("Title", "Veilwood", (0, 330), (1400, 220), 150, style="Bold", localized=False),
        menu_btn("levelsBtn", "Levels", 110, [binding(ids["levelScreen"], "LevelView", "SetLevelsData"),
                                             binding(ids["strip"], "Swipe", "ChangeToNumber"),
                                             binding(mv, "MainView", "OnPressLevel")]),
        menu_btn("newBtn", "New game", -5, [binding(mv, "MainView", "TemporaryFun")]),
        menu_btn("settingsBtn", "Settings", -120, [binding(mv, "MainView", "OnPressSettings")]),
        menu_btn("creditsBtn", "Credits", -235, [binding(ids["creditsScreen"], "CreditView", "onOpenCredit"),
                                                binding(mv, "MainView", "OnPressCredits")]),
        menu_btn("exitBtn", "Quit", -350, [binding(mv, "MainView", "ExitApp")]),
        obj("MenuEn", [rect((0, 0), (60, 40), (1500, 60), pivot=(0, 0))],
            [text("Hint", "menu.hint", (0, 0), (1500, 60), 28, align="MiddleLeft", color=[1, 0.95, 0.84, 0.7])],
            oid=ids["menuEn"]),
        obj("MenuAr", [rect((1, 0), (-60, 40), (1500, 60), pivot=(1, 0))],
            [text("Hint", "menu.hint", (0, 0), (1500, 60), 28, align="MiddleRight", color=[1, 0.95, 0.84, 0.7])],
            oid=ids["menuAr"], active=False),
    ])

    # Level selection: the pictures behind, the tabs in front, both on one rail in a scroll view.
    rail_w = SCREEN_W + (LEVELS - 1) * TAB_SPACING
    pictures, tabs, play_ids = [], [], []
    for i in range(LEVELS):
        x = SCREEN_W / 2 + i * TAB_SPACING
        pic_id, lock_id, title_id, play_id, tab_id = new_id(), new_id(), new_id(), new_id(), new_id()
        play_ids.append(play_id)
        pictures.append(obj(f"Picture {i}", [rect((0, 0.5), (x, 32), (313, 176)),
                                              {"type": "Image", "sprite": "sprites/menu_level_placeholder",
                                               "raycastTarget": False}], oid=pic_id, scale=[0.8, 0.8, 1]))
        title = obj("Title", [rect(pos=(-80, -117), size=(230, 70))], [
            obj("Scaled", [rect(size=(230 / 16, 70 / 16))], [
                obj("Text", [stretch(),
                             {"type": "Text", "text": "", "fontSize": 2, "alignment": "MiddleCenter",
                              "raycastTarget": False, "color": CREAM, "fontStyle": "Bold"},
                             {"type": "LevelTabTitle", "level": i},
                             {"type": "LocalizeFont", "textType": "levelSelect"}])],
                scale=[16, 16, 1])], oid=title_id)
        play = button("Play", "Play", (125, -117), [binding(tab_id, "LevelSelectorView", "OnPlayPressed", i)],
                      size=(150, 62), oid=play_id, font_size=24)
        lock = image("Lock", "sprites/menu_lock", (0, 0), (404, 304), raycast=True, oid=lock_id)
        lock["children"] = [text("Label", "Locked", (0, -105), (380, 60), 34, color=[0.85, 0.8, 0.72, 1])]
        tabs.append(obj(f"Level {i}", [
            rect((0, 0.5), (x, 0), (420, 320)),
            {"type": "Image", "sprite": "sprites/menu_tab_frame#plain"},
            {"type": "Button", "navigation": "None", "transition": "None",
             "onClick": [binding(ids["strip"], "Swipe", "WhichBtnClicked", {"id": tab_id})]},
            {"type": "LevelSelectorView", "ImageHolder": pic_id, "HideImageHolder": lock_id,
             "current": "sprites/menu_tab_frame#current", "title": title_id}],
            [title, play, lock], oid=tab_id, scale=[0.8, 0.8, 1]))

    level_screen = obj("LevelScreen", [
        rect((0, 0), (SCREEN_W, 0), (0, 0), anchor_max=(1, 1)),
        {"type": "CanvasGroup", "interactable": False},
        {"type": "LevelView", "mainView": mv, "ScrollContent": ids["strip"], "ScrollMask": ids["view"],
         "levelsImage": [f"levelshots/level{i}" for i in range(LEVELS)],
         "scrollRect": ids["view"], "contentPanel": ids["rail"]}], [
        text("Header", "Levels", (0, 430), (1200, 120), 80, style="Bold"),
        obj("View", [rect(pos=(0, 40), size=(SCREEN_W, 480)), {"type": "Image", "color": [0, 0, 0, 0.001]},
                     {"type": "RectMask2D"},
                     {"type": "ScrollRect", "content": ids["rail"], "horizontal": True, "vertical": False,
                      "movementType": "Clamped", "inertia": False, "horizontalScrollbar": ids["bar"]}], [
            obj("Rail", [rect((0, 0.5), (0, 0), (rail_w, 480), pivot=(0, 0.5))], [
                obj("Pictures", [stretch()], pictures, oid=ids["pictures"]),
                obj("Strip", [stretch(),
                              {"type": "Swipe", "colors": [[0.55, 0.55, 0.6, 1], [1, 1, 1, 1]],
                               "scrollbar": ids["bar"], "imageContent": ids["pictures"], "allButton": play_ids,
                               "maxTimeToIncress": 0.5, "timerDecressAmount": 1, "maxAmountDecressAmount": 0.1}],
                    tabs, oid=ids["strip"]),
            ], oid=ids["rail"]),
        ], oid=ids["view"]),
        obj("Bar", [rect(pos=(0, -250), size=(1200, 14)), {"type": "Image", "color": [0.1, 0.1, 0.13, 0.7]},
                    {"type": "Scrollbar", "handleRect": ids["barHandle"], "size": 0.08, "navigation": "None"}], [
            obj("Handle", [stretch(), {"type": "Image", "color": GOLD}], oid=ids["barHandle"])], oid=ids["bar"]),
        button("BackFromLevels", "Back", (-740, -440), [binding(mv, "MainView", "OnBackFromLevel"),
                                                        binding(ids["strip"], "Swipe", "SetChangeLevel", False)],
               size=(300, 90), oid=ids["backLevel"], font_size=40),
    ], oid=ids["levelScreen"])

    # Settings: labels on the reading side (two panels), the controls in the middle.
    def labels(name, oid, x, align, active):
        return obj(name, [stretch()], [
            text("Volume", "Volume", (x, 250), (520, 90), 40, align=align,
                 extra=[{"type": "LocalizeFont", "textType": "setting"}], script_font=False),
            text("OnScreenControls", "On-screen controls", (x, 80), (520, 90), 40, align=align,
                 extra=[{"type": "LocalizeFont", "textType": "setting"}], script_font=False),
            text("Language", "Language", (x, -70), (520, 90), 40, align=align,
                 extra=[{"type": "LocalizeFont", "textType": "setting"}], script_font=False),
        ], oid=oid, active=active)

    lang_buttons = []
    for slot, (lang, index, native, font) in enumerate(LANGUAGES):
        lid = new_id()
        b = button(f"{lang}Button", None, (30 + slot * 270, 0),
                   [binding(ids["settingsScreen"], "LocalizationSetting", "activeTextColor",
                            {"id": lang_text_ids[lang]}),
                    binding(ids["settingsScreen"], "SettingsView", "ChangeLanguage")],
                   size=(250, 96), oid=lid, sprite="sprites/menu_chip",
                   extra=[{"type": "SelectedButton", "content": ids["langContent"]}])
        b["components"][0].update({"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]})
        label = {"type": "Text", "text": native, "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": False,
                 "color": [0.2, 0.2, 0.2, 1], "fontStyle": "Bold"}
        if font:
            label["font"] = font
        b["children"] = [obj(lang, [rect(size=(240, 96)), label], oid=lang_text_ids[lang])]
        lang_buttons.append(b)
    texts_by_index = [None] * 10
    for lang, index, *_ in LANGUAGES:
        texts_by_index[index] = lang_text_ids[lang]

    vols = [image(f"Volume{i}", f"sprites/ui_controls#vol{i + 1}", (420, 250), (96, 96), oid=sound_pics[i],
                  active=(i == 3)) for i in range(4)]
    settings_screen = obj("SettingsScreen", [
        rect((0, 0), (SCREEN_W, 0), (0, 0), anchor_max=(1, 1)),
        {"type": "CanvasGroup", "interactable": False},
        {"type": "SettingsView", "ArabicPic": ids["arPic"], "EnglishPic": ids["enPic"],
         "SoundSliderButton": ids["sliderKnob"], "SoundSlider": ids["sliderTrack"], "SoundsPic": sound_pics,
         "soundSlider": ids["slider"], "SettingsAR": ids["settingsAr"], "SettingsEN": ids["settingsEn"],
         "MenuAr": ids["menuAr"], "MenuEn": ids["menuEn"], "checkbox": ids["checkbox"],
         "checkedImage": "sprites/menu_checkbox#checked", "uncheckedImage": "sprites/menu_checkbox#unchecked",
         "image": ids["touchPic"]},
        {"type": "LocalizationSetting", "content": ids["langContent"], "texts": texts_by_index}], [
        text("Header", "Settings", (0, 430), (1200, 120), 80, style="Bold"),
        labels("SettingsEN", ids["settingsEn"], -640, "MiddleLeft", True),
        labels("SettingsAR", ids["settingsAr"], 640, "MiddleRight", False),
        obj("Slider", [rect(pos=(0, 250), size=(600, 48)),
                       {"type": "Slider", "value": 1, "fillRect": ids["sliderFill"], "handleRect": ids["sliderKnob"],
                        "targetGraphic": ids["sliderKnob"],
                        "onValueChanged": [binding(ids["settingsScreen"], "SettingsView", "setSound")],
                        "normalColor": [0.85, 0.85, 0.85, 1], "highlightedColor": [1, 1, 1, 1],
                        "selectedColor": [1, 0.8, 0.42, 1], "pressedColor": [0.7, 0.7, 0.7, 1]}], [
            obj("Track", [stretch(), {"type": "Image", "sprite": "sprites/menu_slider#track"}], oid=ids["sliderTrack"]),
            obj("Fill", [stretch(), {"type": "Image", "sprite": "sprites/menu_slider#fill", "raycastTarget": False}],
                oid=ids["sliderFill"]),
            obj("Knob", [rect(size=(48, 16)), {"type": "Image", "sprite": "sprites/menu_knob"}], oid=ids["sliderKnob"]),
        ], oid=ids["slider"]),
        button("Mute", None, (-420, 250), [binding(ids["settingsScreen"], "SettingsView", "OnSoundButtonPressed")],
               size=(96, 96), oid=ids["mute"], sprite="sprites/ui_controls#sound_off",
               extra=[{"type": "EventTrigger",
                       "pointerDown": [binding(ids["settingsScreen"], "SettingsView", "OnStartPressSoundButton")],
                       "pointerUp": [binding(ids["settingsScreen"], "SettingsView", "OnEndPressSoundButton")]}]),
        obj("Volumes", [stretch()], vols),
        button("Checkbox", None, (-70, 80), [binding(ids["settingsScreen"], "SettingsView", "ChangeShowMobileInput")],
               size=(96, 96), oid=ids["checkbox"], sprite="sprites/menu_checkbox#checked"),
        image("TouchControls", "sprites/menu_touch_controls", (100, 80), (160, 96), oid=ids["touchPic"]),
        image("EnglishPic", "sprites/menu_language#ltr", (0, -70), (160, 120), oid=ids["enPic"]),
        image("ArabicPic", "sprites/menu_language#rtl", (0, -70), (160, 120), oid=ids["arPic"], active=False),
        obj("Languages", [rect(pos=(0, -210), size=(1100, 110)), {"type": "Image", "color": [0, 0, 0, 0.001]},
                          {"type": "RectMask2D"},
                          {"type": "ScrollRect", "content": ids["langContent"], "horizontal": True, "vertical": False,
                           "movementType": "Clamped", "inertia": False},
                          {"type": "AutoScroll"}], [
            obj("Content", [rect((0, 0.5), (-20, 0), (2800, 110), pivot=(0, 0.5))], lang_buttons,
                oid=ids["langContent"])], oid=ids["langView"]),
        button("BackFromSettings", "Back", (-740, -440), [binding(mv, "MainView", "OnPressBackFromSettings")],
               size=(300, 90), oid=ids["backSettings"], font_size=40),
    ], oid=ids["settingsScreen"])

    credits_screen = obj("CreditsScreen", [
        rect((0, 0), (SCREEN_W, 0), (0, 0), anchor_max=(1, 1)),
        {"type": "CanvasGroup", "interactable": False},
        {"type": "CreditView", "imageAr": "sprites/menu_credits#rtl", "imageEn": "sprites/menu_credits#ltr",
         "image": ids["creditSheet"]}], [
        text("Header", "Credits", (0, 430), (1200, 120), 80, style="Bold"),
        obj("Sheet", [rect(pos=(0, 0), size=(1280, 760)),
                      {"type": "RawImage", "texture": "sprites/menu_credits#ltr", "raycastTarget": False}], [
            obj("Body", [rect(size=(1120, 620)),
                         {"type": "TextMesh", "text": "credits.body", "fontSize": 44, "alignment": "MiddleCenter",
                          "raycastTarget": False, "color": CREAM},
                         {"type": "LocalizedText", "key": "credits.body"},
                         {"type": "LocalizeMeshFont"}])], oid=ids["creditSheet"]),
        button("BackFromCredits", "Back", (-740, -440), [binding(mv, "MainView", "OnBackFromCredits")],
               size=(300, 90), oid=ids["backCredits"], font_size=40),
    ], oid=ids["creditsScreen"])

    # The quit confirmation: its texts are laid out at a third of their drawn size, the sizes the
    # dialog's own font rule gives.
    dialog = obj("Dialog", [stretch(), {"type": "Canvas", "sortOrder": 5},
                            {"type": "DialogBox", "settings": ids["settingsBtn"], "credit": ids["creditsBtn"],
                             "levelSelectorButton": ids["levelsBtn"], "yesButton": ids["yes"], "fontBoolean": True,
                             "textsInDialog": [ids["question"], ids["yesLabel"], ids["noLabel"]]}], [
        image("Dim", None, (0, 0), (0, 0), color=[0, 0, 0, 0.6], raycast=True),
        obj("Box", [rect(size=(320, 150))], [
            image("Panel", "sprites/ui_panel", (0, 0), (320, 150)),
            text("Question", "Are you sure you want to quit?", (0, 30), (290, 60), 14, oid=ids["question"]),
            obj("Yes", [rect(pos=(-70, -40), size=(110, 40)), {"type": "Image", "sprite": "sprites/menu_button"},
                        {"type": "Button", "onClick": [binding(ids["dialog"], "DialogBox", "ExitApp")],
                         "normalColor": [0.78, 0.78, 0.8, 1], "selectedColor": [1, 0.8, 0.42, 1]}],
                [text("Label", "Yes", (0, 0), (100, 40), 14, oid=ids["yesLabel"])], oid=ids["yes"]),
            obj("No", [rect(pos=(70, -40), size=(110, 40)), {"type": "Image", "sprite": "sprites/menu_button"},
                       {"type": "Button", "onClick": [binding(ids["dialog"], "DialogBox", "CloseDialogBox")],
                        "normalColor": [0.78, 0.78, 0.8, 1], "selectedColor": [1, 0.8, 0.42, 1]}],
                [text("Label", "No", (0, 0), (100, 40), 14, oid=ids["noLabel"])], oid=ids["no"]),
        ], scale=[3, 3, 1]),
    ], oid=ids["dialog"], active=False)
    dialog["children"][0]["components"][0] = stretch()

    opening = obj("Opening", [stretch()], [
        text("Quote", "menu.opening", (0, 60), (1500, 200), 56, color=[1, 0.95, 0.84, 0]),
        text("Title", "Veilwood", (0, 330), (1400, 220), 150, style="Bold", localized=False, color=[1, 0.95, 0.84, 0]),
    ])
    veil = image("Veil", None, (0, 0), (0, 0), color=[0, 0, 0, 1])
    veil["components"][0] = stretch()
    loading = obj("Loading", [stretch(), {"type": "Image", "color": [0, 0, 0, 1]}],
                  [text("Label", "Loading...", (0, 0), (800, 120), 60)], oid=ids["loading"], active=False)

    canvas = obj("MenuCanvas", [{"type": "Canvas", "matchWidthOrHeight": 0.5}],
                 [veil, opening, main_menu, level_screen, settings_screen, credits_screen, dialog, loading])
    menu = {"id": mv, "name": "Menu", "components": [
        {"type": "MainView", "animatorController": mv, "levelView": ids["levelScreen"],
         "settingsView": ids["settingsScreen"], "LoadingScene": ids["loading"], "DialogBox": ids["dialog"],
         "backFromCreditButton": ids["backCredits"], "backFromSettingButton": ids["backSettings"],
         "backFromLevelSelector": ids["backLevel"], "levelSelectorButton": ids["levelsBtn"],
         "settingButton": ids["settingsBtn"], "creditButton": ids["creditsBtn"], "exitButton": ids["exitBtn"],
         "yesButton": ids["yes"]},
        {"type": "Animator", "controller": "animations/Menus.controller.json"}], "children": [canvas]}
    event_system = {"id": ids["eventSystem"], "name": "EventSystem",
                    "components": [{"type": "EventSystemSettings", "firstSelected": ids["levelsBtn"],
                                    "selectOnStart": False}]}
    return {"objects": [{"prefab": "PersistentObjects", "id": 1}, event_system, backdrop, menu]}


def screen_clip(length, tracks):
    return {"loop": False, "length": length, "tracks": tracks}


def slide(path, x0, x1, t=0.5):
    return {"path": path, "component": "RectTransform", "field": "anchoredPosition",
            "keys": [[0, [x0, 0]], [t, [x1, 0]]]}


def group(path, alpha0=None, alpha1=None, interactable=None, t=0.5):
    tracks = []
    if alpha0 is not None:
        tracks.append({"path": path, "component": "CanvasGroup", "field": "alpha", "keys": [[0, alpha0], [t, alpha1]]})
    if interactable is not None:
        tracks.append({"path": path, "component": "CanvasGroup", "field": "interactable", "keys": [[0, interactable]]})
    return tracks


def controller():
    c = "MenuCanvas/"
    W = SCREEN_W
    screens = {"Settings": "SettingsScreen", "Credits": "CreditsScreen", "Level": "LevelScreen"}
    opening_end = [
        {"path": c + "Veil", "component": "Image", "field": "color", "keys": [[0, [0, 0, 0, 0]]]},
        {"path": c + "Veil", "property": "active", "keys": [[0, False]]},
        {"path": c + "Opening/Quote", "component": "Text", "field": "color", "keys": [[0, [1, 0.95, 0.84, 0]]]},
    ]
    states = [
        {"name": "Opening", "clip": screen_clip(6, [
            {"path": c + "Veil", "property": "active", "keys": [[0, True]]},
            {"path": c + "Veil", "component": "Image", "field": "color",
             "keys": [[0, [0, 0, 0, 1]], [2.5, [0, 0, 0, 0]]]},
            {"path": c + "Opening/Quote", "component": "Text", "field": "color",
             "keys": [[0, [1, 0.95, 0.84, 0]], [1.2, [1, 0.95, 0.84, 0]], [2.2, [1, 0.95, 0.84, 1]],
                      [4.0, [1, 0.95, 0.84, 1]], [4.8, [1, 0.95, 0.84, 0]]]},
            {"path": c + "Opening/Title", "component": "Text", "field": "color",
             "keys": [[0, [1, 0.95, 0.84, 0]], [4.6, [1, 0.95, 0.84, 0]], [6, [1, 0.95, 0.84, 1]]]},
        ] + group(c + "MainMenu", 0, 0, False)),
         "transitions": [{"to": "Menu", "conditions": [{"parameter": "FromStartToMenu"}]}]},
        {"name": "Menu", "clip": screen_clip(0.6, opening_end + [
            {"path": c + "Opening/Title", "component": "Text", "field": "color",
             "keys": [[0, [1, 0.95, 0.84, 1]], [0.6, [1, 0.95, 0.84, 0]]]},
        ] + group(c + "MainMenu", 0, 1, True, t=0.6))},
    ]
    title_gone = [{"path": c + "Opening/Title", "component": "Text", "field": "color",
                   "keys": [[0, [1, 0.95, 0.84, 0]]]}]
    any_state = []
    for name, path in screens.items():
        to = "To" + name
        states.append({"name": to, "clip": screen_clip(0.5, opening_end + title_gone + [
            slide(c + "MainMenu", 0, -W), slide(c + path, W, 0)] + group(c + "MainMenu", 1, 0, False) +
            group(c + path, interactable=True))})
        back = "From" + name + "ToMenu" if name != "Settings" else "FromSettingsToMenu"
        states.append({"name": back, "clip": screen_clip(0.5, opening_end + title_gone + [
            slide(c + path, 0, W), slide(c + "MainMenu", -W, 0)] + group(c + "MainMenu", 0, 1, True) +
            group(c + path, interactable=False))})
        any_state.append({"to": to, "conditions": [{"parameter": to}]})
        any_state.append({"to": back, "conditions": [{"parameter": back}]})
    params = [{"name": n, "type": "trigger"} for n in
              ["ToSettings", "ToCredits", "ToLevel", "FromSettingsToMenu", "FromLevelToMenu", "FromCreditsToMenu",
               "FromStartToMenu"]]
    return {"parameters": params, "defaultState": "Opening", "states": states, "anyState": any_state}


def backdrop_controller():
    drift = lambda path, x0, x1, y, z, period: {"path": path, "property": "localPosition",
                                                 "keys": [[0, [x0, y, z]], [period / 2, [x1, y, z]], [period, [x0, y, z]]]}
    return {"parameters": [], "defaultState": "Drift", "states": [{"name": "Drift", "clip": {"loop": True, "length": 24, "tracks": [
        drift("Main Camera", -1.2, 1.2, 0, -10, 24),
        drift("FogFar", -4, 4, -10.5, 24, 24),
        drift("FogMid", 3, -3, -6.6, 9, 24),
        drift("FogNear", -2, 2.5, -4.0, -1, 24),
        {"path": "Girl", "property": "localScale", "keys": [[0, [1.5, 1.5]], [2, [1.5, 1.53]], [4, [1.5, 1.5]],
                                                             [6, [1.5, 1.53]], [8, [1.5, 1.5]], [24, [1.5, 1.5]]]},
    ]}}]}


def write(path, data):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("content/scenes/Menus.json", build())
    write("content/animations/Menus.controller.json", controller())
    write("content/animations/MenuBackdrop.controller.json", backdrop_controller())
