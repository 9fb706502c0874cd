/*
 * Checks how SdlInput turns SDL events into the engine's platform events. Translate appends to a
 * caller's vector, so the tests clear that vector between steps and then count and inspect what
 * was added. Events are first filled in by hand, then the name tables are compared with the
 * engine's own lookups, and last a virtual controller sends events through SDL's queue.
 */
#include "engine/input/SdlInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputDevices.h"

namespace vw {
namespace {

// All other fields are zeroed, so a test depends only on the type, scancode and repeat flag.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlInput, KeyboardMouseTouchAndWindowEvents) {
  SdlInput sdl;
  // SDL gives finger positions as fractions of the window, so the size must be known before
  // touches are translated: 0.5 * 800 = 400 and 0.25 * 600 = 150.
  sdl.SetWindowSize(800, 600);
  std::vector<PlatformEvent> out;
  sdl.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), out);
  sdl.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1), out);  // auto-repeat is not a new press
  sdl.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL), out);
  sdl.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_0), out);
  // Four events went in, but the auto-repeat adds nothing.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, PlatformEventType::KeyDown);
  EXPECT_EQ(out[0].key, "w");
  EXPECT_EQ(out[1].type, PlatformEventType::KeyUp);
  EXPECT_EQ(out[1].key, "leftCtrl");
  EXPECT_EQ(out[2].key, "numpad0");

  out.clear();
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 12;
  m.button.y = 34;
  sdl.Translate(m, out);
  // This id marks mouse events SDL makes from touches. Passing them on would report one touch
  // twice, so the second Translate adds nothing.
  m.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch
  sdl.Translate(m, out);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  sdl.Translate(f, out);
  f.type = SDL_FINGERUP;
  sdl.Translate(f, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, PlatformEventType::MouseDown);
  EXPECT_EQ(out[0].button, 1);
  EXPECT_EQ(out[0].x, 12);
  EXPECT_EQ(out[1].type, PlatformEventType::TouchDown);
  EXPECT_EQ(out[1].x, 400);
  EXPECT_EQ(out[1].y, 150);
  EXPECT_EQ(out[2].type, PlatformEventType::TouchUp);
  // Only the match between down and up is checked, so the device number need not equal SDL's
  // finger id.
  EXPECT_EQ(out[2].device, out[1].device);

  out.clear();
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.Translate(w, out);
  SDL_Event q{};
  q.type = SDL_QUIT;
  sdl.Translate(q, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, PlatformEventType::FocusLost);
  EXPECT_EQ(out[1].type, PlatformEventType::Quit);
}

TEST(SdlInput, EveryMappedNameIsAnEngineControl) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    std::string_view name = SdlInput::KeyControlName(static_cast<SDL_Scancode>(sc));
    // An empty name means the engine has no control for this scancode, so it is skipped; a name
    // that is given has to be known to the engine.
    if (!name.empty()) {
      EXPECT_TRUE(KeyIndex(name)) << name;
    }
  }
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    std::string_view name = SdlInput::PadButtonControlName(static_cast<SDL_GameControllerButton>(b));
    if (!name.empty()) {
      EXPECT_TRUE(PadButtonFromName(name)) << name;
    }
  }
  // Unlike keys and buttons, axes are not skipped when unnamed: each one needs a valid name.
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    EXPECT_TRUE(PadAxisFromName(SdlInput::PadAxisControlName(static_cast<SDL_GameControllerAxis>(a))));
}

// A virtual controller goes through SDL's real hot-plug path.
TEST(SdlInput, VirtualControllerHotPlug) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    // The inner scope destroys sdl before the subsystem is shut down below.
    SdlInput sdl;
    std::vector<PlatformEvent> out;
    auto pump = [&] {
      SDL_GameControllerUpdate();
      SDL_Event e;
      while (SDL_PollEvent(&e)) sdl.Translate(e, out);
    };
    // Drains events already queued, such as those for controllers present at the start, so the
    // count after attaching covers the new pad alone.
    pump();
    out.clear();

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    // This is a device index, needed again for detaching. It is not the instance id that the
    // events carry, which is read from the PadAdded event below.
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, PlatformEventType::PadAdded);
    int id = out[0].device;
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(joy, nullptr);

    out.clear();
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // SDL's y axis is negative upwards, while the engine expects up as positive, so -32768 must
    // arrive as exactly 1.0.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pump();
    bool south = false, up = false;
    for (const PlatformEvent& e : out) {
      EXPECT_EQ(e.device, id);
      if (e.type == PlatformEventType::PadButtonDown && e.control == "buttonSouth") south = true;
      if (e.type == PlatformEventType::PadAxis && e.control == "leftStick/y" && e.value == 1.0f) up = true;
    }
    EXPECT_TRUE(south);
    EXPECT_TRUE(up);

    out.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    ASSERT_FALSE(out.empty());
    // Only the last event is checked, so others may come before the removal.
    EXPECT_EQ(out.back().type, PlatformEventType::PadRemoved);
    EXPECT_EQ(out.back().device, id);
    EXPECT_EQ(sdl.OpenPadCount(), 0u);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace vw
