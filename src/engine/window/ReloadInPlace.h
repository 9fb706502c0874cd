#pragma once
// A designer's reload (F5): the current scene is built again from its files on disk (scene,
// prefabs, art, animation and string tables), the view stays where it was, and the game's own
// restart state puts the character back at her last checkpoint. A file with a mistake leaves the
// running scene as it is and shows the one-line message on screen.
#include <string>

namespace vw {

class ReloadInPlace {
 public:
  // How long the message of a failed reload stays on screen, in real seconds.
  static constexpr float kNoticeSeconds = 10;
  // Asks for the reload at the end of this frame.
  static void Request();
  // Whether the last reload succeeded, and its message when it did not (tests, the notice).
  static bool LastSucceeded();
  static const std::string& LastError();
};

}  // namespace vw
