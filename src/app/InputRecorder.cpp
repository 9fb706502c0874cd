/*
 * Turns platform events into the text lines that InputScript::Parse reads, and gathers them into
 * one script. Record asks Line for the wording of an event, puts the frame number in front and
 * appends the result to text_; Script adds the closing line. Frame numbers are written as absolute
 * counts, not as "+N".
 */
#include "app/InputRecorder.h"

#include <cstdio>

namespace vw {

namespace {
// Nine significant digits bring every float back bit for bit when the script is read.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
std::string Id(int v) {
  return std::to_string(v);
}
}  // namespace

std::string InputRecorder::Line(const PlatformEvent& e) {
  using T = PlatformEventType;
  switch (e.type) {
    case T::KeyDown:
      return "key down " + e.key;
    case T::KeyUp:
      return "key up " + e.key;
    case T::PadAdded:
      return "pad add " + Id(e.device);
    case T::PadRemoved:
      return "pad remove " + Id(e.device);
    case T::PadButtonDown:
      return "pad down " + Id(e.device) + " " + e.control;
    case T::PadButtonUp:
      return "pad up " + Id(e.device) + " " + e.control;
    case T::PadAxis:
      return "pad axis " + Id(e.device) + " " + e.control + " " + Num(e.value);
    case T::MouseDown:
    // An event of another button becomes an empty string, which Record leaves out. Parse sets
    // button 1 on each mouse event it reads, so nothing is lost for the left one.
    case T::MouseUp:
      // Scripts know the left button only; the game reads no other.
      if (e.button != 1) return "";
      return std::string(e.type == T::MouseDown ? "mouse down " : "mouse up ") + Num(e.x) + " " + Num(e.y);
    case T::MouseMove:
      return "mouse move " + Num(e.x) + " " + Num(e.y);
    case T::TouchDown:
      return "touch down " + Id(e.device) + " " + Num(e.x) + " " + Num(e.y);
    case T::TouchUp:
      return "touch up " + Id(e.device) + " " + Num(e.x) + " " + Num(e.y);
    case T::TouchMove:
      return "touch move " + Id(e.device) + " " + Num(e.x) + " " + Num(e.y);
    case T::FocusLost:
      return "focus lost";
    case T::FocusGained:
      return "focus gained";
    case T::WindowResized:
      return "resize " + Num(e.x) + " " + Num(e.y);
    case T::Quit:
      return "quit";
    case T::Command:
      if (e.control == "click") return "click " + e.text;
      return "command " + e.control + (e.text.empty() ? "" : " " + e.text);
  }
  return "";
}

// The frame is noted even when it has no events, so the closing "#! frames N" line covers a quiet
// end of the run: events at frame 40 and empty calls up to 100 give N = 100.
void InputRecorder::Record(long frame, const std::vector<PlatformEvent>& events) {
  lastFrame_ = frame;
  for (const PlatformEvent& e : events) {
    std::string line = Line(e);
    if (!line.empty()) text_ += std::to_string(frame) + " " + line + "\n";
  }
}

std::string InputRecorder::Script() const {
  return text_ + "#! frames " + std::to_string(lastFrame_) + "\n";
}

}  // namespace vw
