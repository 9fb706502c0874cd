#include "app/InputScript.h"

#include <sstream>

namespace vw {

namespace {
bool ToLong(const std::string& s, long& out) {
  try {
    size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}
bool ToFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}
}  // namespace

const std::vector<PlatformEvent>& InputScript::EventsAt(long frame) const {
  static const std::vector<PlatformEvent> none;
  auto it = events_.find(frame);
  return it == events_.end() ? none : it->second;
}

bool InputScript::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  long lastFrame = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    long frame = 0;
    // "+N" counts from the frame of the line before.
    if (w[0][0] == '+') {
      long d = 0;
      if (!ToLong(w[0].substr(1), d) || d < 0) return fail("expected a frame number, got \"" + w[0] + "\"");
      frame = lastFrame + d;
    } else if (!ToLong(w[0], frame) || frame < 1) {
      return fail("expected a frame number from 1, got \"" + w[0] + "\"");
    }
    lastFrame = frame;
    if (w.size() < 2) return fail("expected an event after the frame number");
    const std::string& dev = w[1];
    auto need = [&](size_t n) { return w.size() >= n; };
    PlatformEvent e;
    auto add = [&](long f, PlatformEvent ev) { events_[f].push_back(std::move(ev)); };
    if (dev == "key") {
      if (!need(4)) return fail("expected: key down|up|tap|hold NAME [FRAMES]");
      e.key = w[3];
      const std::string& act = w[2];
      if (act == "down" || act == "up") {
        e.type = act == "down" ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        add(frame, e);
      } else if (act == "tap" || act == "hold") {
        long n = 1;
        if (act == "hold" && (!need(5) || !ToLong(w[4], n) || n < 1))
          return fail("expected: key hold NAME FRAMES");
        e.type = PlatformEventType::KeyDown;
        add(frame, e);
        e.type = PlatformEventType::KeyUp;
        add(frame + n, e);
      } else {
        return fail("unknown key action \"" + act + "\"");
      }
    } else if (dev == "pad") {
      if (!need(4)) return fail("expected: pad add|remove|down|up|tap|hold|axis ID ...");
      const std::string& act = w[2];
      long id = 0;
      if (!ToLong(w[3], id)) return fail("expected a pad number, got \"" + w[3] + "\"");
      e.device = static_cast<int>(id);
      if (act == "add" || act == "remove") {
        e.type = act == "add" ? PlatformEventType::PadAdded : PlatformEventType::PadRemoved;
        add(frame, e);
      } else if (act == "down" || act == "up" || act == "tap" || act == "hold") {
        if (!need(5)) return fail("expected: pad " + act + " ID CONTROL");
        e.control = w[4];
        long n = 1;
        if (act == "hold" && (!need(6) || !ToLong(w[5], n) || n < 1))
          return fail("expected: pad hold ID CONTROL FRAMES");
        if (act == "down" || act == "up") {
          e.type = act == "down" ? PlatformEventType::PadButtonDown : PlatformEventType::PadButtonUp;
          add(frame, e);
        } else {
          e.type = PlatformEventType::PadButtonDown;
          add(frame, e);
          e.type = PlatformEventType::PadButtonUp;
          add(frame + n, e);
        }
      } else if (act == "axis") {
        if (!need(6) || !ToFloat(w[5], e.value)) return fail("expected: pad axis ID CONTROL VALUE");
        e.type = PlatformEventType::PadAxis;
        e.control = w[4];
        add(frame, e);
      } else {
        return fail("unknown pad action \"" + act + "\"");
      }
    } else if (dev == "mouse" || dev == "touch") {
      bool touch = dev == "touch";
      size_t base = touch ? 4 : 3;
      if (!need(base + 2))
        return fail(touch ? "expected: touch down|up|move|tap FINGER X Y"
                          : "expected: mouse down|up|move|click X Y");
      if (touch) {
        long finger = 0;
        if (!ToLong(w[3], finger)) return fail("expected a finger number, got \"" + w[3] + "\"");
        e.device = static_cast<int>(finger);
      }
      if (!ToFloat(w[base], e.x) || !ToFloat(w[base + 1], e.y)) return fail("expected pixel coordinates X Y");
      e.button = 1;
      const std::string& act = w[2];
      using T = PlatformEventType;
      if (act == "down") {
        e.type = touch ? T::TouchDown : T::MouseDown;
        add(frame, e);
      } else if (act == "up") {
        e.type = touch ? T::TouchUp : T::MouseUp;
        add(frame, e);
      } else if (act == "move") {
        e.type = touch ? T::TouchMove : T::MouseMove;
        add(frame, e);
      } else if (act == "tap" || act == "click") {
        e.type = touch ? T::TouchDown : T::MouseDown;
        add(frame, e);
        e.type = touch ? T::TouchUp : T::MouseUp;
        add(frame + 1, e);
      } else {
        return fail("unknown " + dev + " action \"" + act + "\"");
      }
    } else if (dev == "focus") {
      if (!need(3) || (w[2] != "lost" && w[2] != "gained")) return fail("expected: focus lost|gained");
      e.type = w[2] == "lost" ? PlatformEventType::FocusLost : PlatformEventType::FocusGained;
      add(frame, e);
    } else if (dev == "quit") {
      e.type = PlatformEventType::Quit;
      add(frame, e);
    } else if (dev == "resize") {
      if (!need(4) || !ToFloat(w[2], e.x) || !ToFloat(w[3], e.y)) return fail("expected: resize W H");
      e.type = PlatformEventType::WindowResized;
      add(frame, e);
    } else if (dev == "click" || dev == "command") {
      // Handed to the modules: "click PATH" presses a UI control by its object path.
      if (!need(3)) return fail("expected: " + dev + " ARGUMENTS");
      e.type = PlatformEventType::Command;
      size_t start = line.find(dev) + dev.size();
      std::string rest = line.substr(start);
      rest.erase(0, rest.find_first_not_of(" \t"));
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      if (dev == "click") {
        e.control = "click";
        e.text = rest;
      } else {
        auto sp = rest.find(' ');
        e.control = rest.substr(0, sp);
        e.text = sp == std::string::npos ? "" : rest.substr(sp + 1);
      }
      add(frame, e);
    } else {
      return fail("unknown event \"" + dev + "\"");
    }
  }
  return true;
}

}  // namespace vw
