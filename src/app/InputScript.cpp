/*
 * Reads an input script into a map from frame number to that frame's events. Parse takes one line
 * at a time: it cuts the comment, splits the rest into words, works out the frame from the first
 * word and picks a branch by the second. A tap, click or hold becomes two events, the press on the
 * line's frame and the release on a later one. The first bad line ends the parse with a message,
 * and events of the lines before it are already stored by then, so the return value must be
 * checked before the events are used.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "engine/input/InputDevices.h"

namespace vw {

namespace {

// Bounds of what a script may say. Frames and durations stay far below the largest long, so
// adding one to another never overflows.
struct ScriptLimits {
  static constexpr long kMaxFrame = 1'000'000'000;  // about 190 days of 1/60 s frames
  static constexpr long kMaxDevice = 1'000;         // pad and finger numbers
  static constexpr float kMaxWindowSide = 16384;    // pixels, for resize
};

// The whole token must be a decimal number; no sign, spaces or suffix.
bool ToCount(const std::string& s, long& out) {
  // A first character that is not a digit is refused here because from_chars would accept "-5" for
  // a signed long.
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses "12x", and a number too large for a long comes back as an error in ec.
  // The output may have been written even when the answer is false.
  return ec == std::errc() && end == s.data() + s.size() && out <= ScriptLimits::kMaxFrame;
}

bool ToFinite(const std::string& s, float& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan" as floats, so the finite check is what keeps them out of
  // the events.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

const std::vector<PlatformEvent>& InputScript::EventsAt(long frame) const {
  // One shared empty list lets a frame without events return a reference too, without adding an
  // entry to the map.
  static const std::vector<PlatformEvent> none;
  auto it = events_.find(frame);
  return it == events_.end() ? none : it->second;
}

bool InputScript::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  long lastFrame = 0;
  // This follows the order of the lines, not of the frames: "pad add 0" must stand above the first
  // line that uses pad 0, and after "pad remove 0" the pad must be added again.
  std::set<int> pads;  // plugged in by the lines so far
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    // The cut is made at the first # wherever it stands, so a UI path cannot contain one. The
    // recorder's "#! frames N" line becomes empty here and is skipped, yet it still counts in
    // lineNo.
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    const std::string maxFrame = std::to_string(ScriptLimits::kMaxFrame);
    long frame = 0;
    // "+N" counts from the frame of the line before.
    if (w[0][0] == '+') {
      long d = 0;
      // ToCount has already held d to kMaxFrame, so the sum is at most 2,000,000,000 and fits even
      // a 32-bit long.
      if (!ToCount(w[0].substr(1), d) || lastFrame + d > ScriptLimits::kMaxFrame)
        return fail("expected a frame number up to " + maxFrame + ", got \"" + w[0] + "\"");
      frame = lastFrame + d;
    } else if (!ToCount(w[0], frame) || frame < 1) {
      return fail("expected a frame number from 1 to " + maxFrame + ", got \"" + w[0] + "\"");
    }
    // The next "+N" counts from this line's own frame, not from its release: after "10 key hold
    // NAME 5", "+2" means frame 12, not 17. Absolute frames may go backwards, as the map sorts
    // them.
    lastFrame = frame;
    if (w.size() < 2) return fail("expected an event after the frame number");
    const std::string& dev = w[1];
    auto need = [&](size_t n) { return w.size() >= n; };
    PlatformEvent e;
    // The event is taken by value, so a branch can add e, change its type and add it again as the
    // release. Events of one frame keep the order in which they were added: a tap at 10 puts its
    // release into frame 11 ahead of what a later line adds there.
    auto add = [&](long f, PlatformEvent ev) { events_[f].push_back(std::move(ev)); };
    // Durations: at least one frame, and the release still lands on a frame a script can name.
    auto duration = [&](const std::string& token, long& n) {
      return ToCount(token, n) && n >= 1 && frame + n <= ScriptLimits::kMaxFrame;
    };
    if (dev == "key") {
      if (!need(4)) return fail("expected: key down|up|tap|hold NAME [FRAMES]");
      e.key = w[3];
      if (!KeyIndex(e.key)) return fail("unknown key name \"" + e.key + "\"");
      const std::string& act = w[2];
      if (act == "down" || act == "up") {
        e.type = act == "down" ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        add(frame, e);
      } else if (act == "tap" || act == "hold") {
        // A tap keeps n at 1 and is released on the next frame; "10 key hold NAME 5" presses at 10
        // and releases at 15.
        long n = 1;
        if (act == "hold" && (!need(5) || !duration(w[4], n))) return fail("expected: key hold NAME FRAMES");
        // A hold has passed this bound in duration already; here it stops a tap on the last
        // allowed frame.
        if (frame + n > ScriptLimits::kMaxFrame) return fail("the release falls past frame " + maxFrame);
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
      if (!ToCount(w[3], id) || id > ScriptLimits::kMaxDevice)
        return fail("expected a pad number from 0 to " + std::to_string(ScriptLimits::kMaxDevice) +
                    ", got \"" + w[3] + "\"");
      e.device = static_cast<int>(id);
      // Only "add" may name a pad that is not plugged in, so removing an unknown pad is an error
      // as well.
      if (act != "add" && !pads.count(e.device)) return fail("pad " + w[3] + " was never added");
      if (act == "add" || act == "remove") {
        e.type = act == "add" ? PlatformEventType::PadAdded : PlatformEventType::PadRemoved;
        if (act == "add")
          pads.insert(e.device);
        else
          pads.erase(e.device);
        add(frame, e);
      } else if (act == "down" || act == "up" || act == "tap" || act == "hold") {
        if (!need(5)) return fail("expected: pad " + act + " ID CONTROL");
        e.control = w[4];
        if (!PadButtonFromName(e.control)) return fail("unknown pad button \"" + e.control + "\"");
        long n = 1;
        if (act == "hold" && (!need(6) || !duration(w[5], n)))
          return fail("expected: pad hold ID CONTROL FRAMES");
        if (frame + n > ScriptLimits::kMaxFrame) return fail("the release falls past frame " + maxFrame);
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
        // The order matters: the word count guards w[5], and ToFinite has to fill e.value before
        // its range is tested.
        if (!need(6) || !ToFinite(w[5], e.value) || std::fabs(e.value) > 1)
          return fail("expected: pad axis ID CONTROL VALUE (from -1 to 1)");
        e.type = PlatformEventType::PadAxis;
        e.control = w[4];
        if (!PadAxisFromName(e.control)) return fail("unknown pad axis \"" + e.control + "\"");
        add(frame, e);
      } else {
        return fail("unknown pad action \"" + act + "\"");
      }
    } else if (dev == "mouse" || dev == "touch") {
      bool touch = dev == "touch";
      // Index of the X word, one further on for touch because the finger number comes first: "5
      // touch tap 0 100 200" has X in w[4], "5 mouse click 100 200" in w[3].
      size_t base = touch ? 4 : 3;
      if (!need(base + 2))
        return fail(touch ? "expected: touch down|up|move|tap FINGER X Y"
                          : "expected: mouse down|up|move|click X Y");
      if (touch) {
        long finger = 0;
        if (!ToCount(w[3], finger) || finger > ScriptLimits::kMaxDevice)
          return fail("expected a finger number from 0 to " + std::to_string(ScriptLimits::kMaxDevice) +
                      ", got \"" + w[3] + "\"");
        e.device = static_cast<int>(finger);
      }
      if (!ToFinite(w[base], e.x) || !ToFinite(w[base + 1], e.y))
        return fail("expected pixel coordinates X Y");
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
        if (frame + 1 > ScriptLimits::kMaxFrame) return fail("the release falls past frame " + maxFrame);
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
      // The coordinates of a resize event carry the window's width and height. Fractions are
      // accepted as long as they lie within the bounds.
      auto side = [](const std::string& s, float& v) {
        return ToFinite(s, v) && v >= 1 && v <= ScriptLimits::kMaxWindowSide;
      };
      if (!need(4) || !side(w[2], e.x) || !side(w[3], e.y))
        return fail("expected: resize W H (pixels from 1 to " +
                    std::to_string(static_cast<int>(ScriptLimits::kMaxWindowSide)) + ")");
      e.type = PlatformEventType::WindowResized;
      add(frame, e);
    } else if (dev == "click" || dev == "command") {
      // Handed to the modules: "click PATH" (or "command click PATH") presses a UI control by its
      // object path. No other command exists.
      if (!need(3)) return fail("expected: " + dev + " ARGUMENTS");
      e.type = PlatformEventType::Command;
      // The argument is cut from the line itself, not joined from the words, so spaces inside a
      // path survive: "10 click Main Menu/Play" gives "Main Menu/Play". The first match is the
      // event word, since the frame before it holds only digits and perhaps a plus sign.
      size_t start = line.find(dev) + dev.size();
      std::string rest = line.substr(start);
      rest.erase(0, rest.find_first_not_of(" \t"));
      // The carriage return goes too, so a script with Windows line ends gives the same path.
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      if (dev == "command") {
        auto sp = rest.find(' ');
        std::string name = rest.substr(0, sp);
        // "command click" without a path has no space left after trimming and is refused here,
        // because need(3) lets it through.
        if (name != "click" || sp == std::string::npos) return fail("unknown command \"" + name + "\"");
        rest = rest.substr(sp + 1);
        rest.erase(0, rest.find_first_not_of(" \t"));
      }
      e.control = "click";
      e.text = rest;
      add(frame, e);
    } else {
      return fail("unknown event \"" + dev + "\"");
    }
  }
  // A text that is empty or holds only comments is valid and adds no events.
  return true;
}

}  // namespace vw
