/*
 * Loads scenes one at a time into the running engine, lets them settle for a few frames and
 * collects everything wrong with them as text lines. ValidateScenes turns the targets into scene
 * names with build indices, then runs the checks on each numbered level; other scenes are only
 * loaded and watched for logged problems. Some checks read a JSON dump of the scene, while the
 * collider and drop checks query the live objects and physics, so they must run before the next
 * scene is loaded. The checks share a Findings value that prefixes the scene's file name and
 * appends to one common list.
 */
#include "app/Validator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/core/App.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/localization/Localization.h"
#include "engine/localization/PoFile.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace vw {

namespace {

const ValidatorTunables kTune;
const char* kPlayGround = "\u2022PlayGround";
// Each name is looked up as a direct child of the playground root, so a camera nested deeper
// counts as missing.
const char* kFramingCameras[] = {"IdleCamera", "RunningCamera", "JumpCamera"};

// Writes into a list it does not own, so the list must outlive it. An empty path is printed as
// "(scene)", for findings that belong to no single object.
struct Findings {
  std::string file;
  std::vector<std::string>* out;
  void Add(const std::string& path, const std::string& what) const {
    out->push_back(file + ": " + (path.empty() ? "(scene)" : path) + ": " + what);
  }
};

// Returns the first match as a pointer into the dump, valid only while the dump lives unchanged;
// null when no object has that path.
const Json* FindObject(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const Json* FindComponent(const Json& object, const std::string& type) {
  for (const Json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// A field absent from the dump counts as unwired, just like one written as null.
bool IsNull(const Json& c, const char* field) {
  auto it = c.find(field);
  return it == c.end() || it->is_null();
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The level number of a build-list entry, or -1 for the menus, the intro and the ending.
int LevelNumberOf(int buildIndex) {
  // With the default tunables, index 2 gives level 0 and index 24 gives level 22, while indices 1
  // and 25 both give -1. An index of -1 also ends up as -1.
  int level = buildIndex - kTune.firstLevelIndex;
  if (level < 0 || level > kTune.lastLevelNumber) return -1;
  return level;
}

void CheckPlayGround(const Json& dump, const Findings& f) {
  int roots = 0;
  for (const Json& o : dump["objects"])
    if (o["path"] == kPlayGround) ++roots;
  if (roots != 1) {
    f.Add("", "expected exactly one \"" + std::string(kPlayGround) + "\", found " + std::to_string(roots));
    // Without a root there is nothing to look into. With several roots the checks go on, using the
    // first one for its controller.
    if (roots == 0) return;
  }
  const Json* root = FindObject(dump, kPlayGround);
  // The trailing slash limits the search to objects below the root: the root itself and siblings
  // whose names merely start the same do not match.
  const std::string prefix = std::string(kPlayGround) + "/";
  const Json* controller = FindComponent(*root, "GameController");
  if (!controller) {
    f.Add(kPlayGround, "no GameController");
  } else {
    for (const char* field : {"chatacterController", "gameView", "playerMovement"})
      if (IsNull(*controller, field))
        f.Add(kPlayGround, std::string("GameController.") + field + " is not wired");
  }
  bool player = false, hand = false, exit = false;
  for (const Json& o : dump["objects"]) {
    std::string path = o["path"];
    if (!StartsWith(path, prefix)) continue;
    player |= o["tag"] == "Player";
    hand |= o["tag"] == "playerHand";
    // The flag defaults to false, so a TriggerController without it is an ordinary trigger and not
    // an exit. Each exit found is checked for its own wiring.
    if (const Json* t = FindComponent(o, "TriggerController"); t && t->value("endLevelTrigger", false)) {
      exit = true;
      if (IsNull(*t, "gameController"))
        f.Add(path, "the exit's TriggerController.gameController is not wired");
    }
  }
  if (!player) f.Add(kPlayGround, "no character tagged \"Player\"");
  if (!hand) f.Add(kPlayGround, "no hand tagged \"playerHand\"");
  if (!exit) f.Add(kPlayGround, "no exit area (a TriggerController with endLevelTrigger)");
  for (const char* name : kFramingCameras) {
    std::string path = prefix + name;
    const Json* cam = FindObject(dump, path);
    // A missing object and an object without a VirtualCamera both leave vc null and give the same
    // finding.
    const Json* vc = cam ? FindComponent(*cam, "VirtualCamera") : nullptr;
    if (!vc)
      f.Add(path, "missing framing camera");
    else if (IsNull(*vc, "follow"))
      f.Add(path, "VirtualCamera.follow is not wired to the character");
  }
}

// The confiner's rectangle (a polygon's bounding box), or nothing when the level declares none.
std::optional<Rect> CheckBounds(const Json& dump, const Findings& f) {
  // Only the first confiner found counts: the loop returns at it, whether its bounds are usable or
  // not.
  for (const Json& o : dump["objects"]) {
    const Json* c = FindComponent(o, "CameraConfiner");
    if (!c) continue;
    // The box starts inside out, so the first valid corner replaces all four values, and a box
    // that took no corner stays inverted and fails the size test.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // A corner that is not two numbers (a dump writes non-finite values as text) leaves the
    // bounds empty, which is reported below.
    auto take = [&](const Json& p) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return;
      x0 = std::min(x0, p[0].get<float>());
      y0 = std::min(y0, p[1].get<float>());
      x1 = std::max(x1, p[0].get<float>());
      y1 = std::max(y1, p[1].get<float>());
    };
    // Fewer than three points make no polygon; such a confiner falls back to its min and max
    // corners if it has both.
    if (c->contains("points") && (*c)["points"].is_array() && (*c)["points"].size() >= 3) {
      for (const Json& p : (*c)["points"]) take(p);
    } else if (c->contains("min") && c->contains("max")) {
      take((*c)["min"]);
      take((*c)["max"]);
    }
    // Zero width or height is rejected too, so callers that get a rectangle can rely on a positive
    // size.
    if (!(x1 > x0 && y1 > y0)) {
      f.Add(o["path"], "the camera bounds are empty");
      return std::nullopt;
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
  }
  f.Add("", "no camera bounds (a CameraConfiner on \"CameraBounds\")");
  return std::nullopt;
}

void CheckColliders(const Rect& bounds, const Findings& f) {
  const float s = kTune.boundsSlack;
  for (Collider2D* c : FindObjectsOfType<Collider2D>()) {
    // Colliders without a shape have no extent to compare, and those without an object have no
    // path to report.
    if (!c->HasShape() || !c->gameObject) continue;
    Rect r = c->Bounds();
    // One side too far out is enough. With a slack of 1 and a left edge at -10, a collider
    // reaching to -10.5 passes and one reaching to -11.5 is reported.
    if (r.XMin() < bounds.XMin() - s || r.XMax() > bounds.XMax() + s || r.YMin() < bounds.YMin() - s ||
        r.YMax() > bounds.YMax() + s)
      f.Add(c->gameObject->Path(), "collider lies outside the camera bounds");
  }
}

// The tag is inherited: a collider is deadly when its own object or any ancestor carries it.
bool IsLosing(const Collider2D* c) {
  for (const Transform* t = c->transform; t; t = t->Parent())
    if (t->gameObject->CompareTag("Losing")) return true;
  return false;
}

// What a figure falling straight down at x meets first: ground, a deadly area, or nothing.
enum class Below { Ground, Losing, Nothing };

// Solid colliders without a body or with a non-dynamic one count as ground; triggers and dynamic
// bodies do not.
bool IsGround(const Collider2D* c) {
  const Rigidbody2D* body = c->AttachedRigidbody();
  return !c->IsTrigger() && !(body && body->BodyType() == RigidbodyType2D::Dynamic);
}

Below WhatLiesBelow(float x, const Rect& bounds) {
  // Walk down through harmless trigger areas (checkpoints, slides, camera zones) and loose
  // bodies, which a fall passes or which may be gone by then.
  const bool startInside = Physics2D::queriesStartInColliders;
  // This is a global physics setting. Each way out of the loop below is a break or its condition,
  // so the restoring line after it is reached every time.
  Physics2D::queriesStartInColliders = false;
  float y = bounds.YMax() - 0.01f;
  Below result = Below::Nothing;
  // Each turn either decides the result or moves y down by at least 0.01. After 256 turns without
  // a decision the column counts as Nothing.
  for (int guard = 0; guard < 256 && y > bounds.YMin() && result == Below::Nothing; ++guard) {
    // Rays ignore colliders they start in, so what covers the point itself is tested first. A
    // deadly area wins over ground at the same point, whatever order the colliders come in.
    for (Collider2D* c : Physics2D::OverlapPointAll({x, y}))
      if (IsLosing(c))
        result = Below::Losing;
      else if (IsGround(c) && result == Below::Nothing)
        result = Below::Ground;
    if (result != Below::Nothing) break;
    // The ray reaches exactly to the bottom of the bounds; a miss means nothing is left to land on
    // inside them.
    RaycastHit2D hit = Physics2D::Raycast({x, y}, {0, -1}, y - bounds.YMin());
    if (!hit) break;
    if (IsLosing(hit.collider))
      result = Below::Losing;
    else if (IsGround(hit.collider))
      result = Below::Ground;
    else
      // On from just under where the area was met: the ray ignores the area it starts in, and
      // ground inside the area is still found.
      y = std::min(hit.point.y, y) - 0.01f;
  }
  Physics2D::queriesStartInColliders = startInside;
  return result;
}

// Samples one column per step and joins neighbouring open columns into one finding. With a step of
// 1 and bounds from 0 to 10, the columns are 0.5, 1.5 and so on to 9.5; if 3.5, 4.5 and 5.5 are
// open, the finding reads 3.5..5.5.
void CheckDrops(const Rect& bounds, const Findings& f) {
  bool open = false;
  float openFrom = 0, last = 0;
  // Reports the current run, if there is one, and resets it, so calling it on every solid column
  // is harmless.
  auto close = [&] {
    if (!open) return;
    char buf[160];
    std::snprintf(buf, sizeof buf, "open drop at x %.1f..%.1f with no \"Losing\" area below", openFrom, last);
    f.Add("", buf);
    open = false;
  };
  for (float x = bounds.XMin() + kTune.dropSampleStep / 2; x < bounds.XMax(); x += kTune.dropSampleStep) {
    if (WhatLiesBelow(x, bounds) == Below::Nothing) {
      if (!open) openFrom = x;
      open = true;
      last = x;
    } else {
      close();
    }
  }
  // A run that reaches the right edge has no solid column after it to end it.
  close();
}

void CheckStory(int level, const Findings& f) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(ContentDir()) / "locales";
  std::vector<Locale> locales = Localization::ReadLocaleList((dir / "locales.json").string());
  if (locales.empty()) f.Add("", "no locales listed in " + (dir / "locales.json").string());
  // Level 3 needs "story.level3.title" and "story.level3" in every listed locale.
  const std::string keys[] = {"story.level" + std::to_string(level) + ".title",
                              "story.level" + std::to_string(level)};
  for (const Locale& l : locales) {
    StringTable table;
    LoadPoFile((dir / l.poFile).string(), table);
    for (const std::string& key : keys) {
      const std::string* text = table.Find(key);
      // An entry that is present but has empty text counts as missing.
      if (!text || text->empty()) f.Add("", "no \"" + key + "\" in " + l.poFile);
    }
  }
}

void CheckSolution(int level, const Findings& f) {
  std::string script = ContentDir() + "/solutions/Level" + std::to_string(level) + ".txt";
  if (!std::filesystem::is_regular_file(script))
    f.Add("", "no solution run (content/solutions/Level" + std::to_string(level) + ".txt)");
}

// Fields that name a sound of the registry ("...sound...", "...music...") must name a real one.
void CheckSoundNames(const Json& dump, const Findings& f) {
  // Names are gathered from every AudioManager in the scene first, because the fields checked
  // below may belong to objects listed before it.
  std::set<std::string> known;
  for (const Json& o : dump["objects"])
    if (const Json* a = FindComponent(o, "AudioManager"))
      for (const Json& s : (*a)["sounds"]) known.insert(s.value("name", ""));
  if (known.empty()) return;  // no registry here: nothing to check against
  // The field must be reflected as plain text, so numbers or references whose names contain
  // "sound" are left out. The lookup uses the original spelling; only then is the copied key
  // lowercased for the word search.
  auto namesSound = [](const std::string& type, std::string key) {
    const TypeInfo* info = TypeRegistry::Find(type);
    const FieldInfo* field = info ? info->FindField(key) : nullptr;
    if (!field || !field->plainText) return false;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return key.find("sound") != std::string::npos || key.find("music") != std::string::npos;
  };
  for (const Json& o : dump["objects"])
    for (const Json& c : o["components"]) {
      if (c["type"] == "AudioManager") continue;
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (!namesSound(c["type"], it.key())) continue;
        std::vector<std::string> names;
        // A field may hold one name or a list of them. Empty names are skipped below as no sound
        // chosen.
        if (it->is_string()) names.push_back(*it);
        if (it->is_array())
          for (const Json& v : *it)
            if (v.is_string()) names.push_back(v);
        for (const std::string& n : names)
          if (!n.empty() && !known.count(n))
            f.Add(o["path"], c["type"].get<std::string>() + "." + it.key() + ": unknown sound \"" + n + "\"");
      }
    }
}

}  // namespace

std::vector<std::string> ValidateScenes(Engine& engine, const std::vector<std::string>& targets) {
  std::vector<std::string> findings;
  const ProjectSettings& project = ProjectSettings::Get();
  struct Target {
    std::string scene;
    int buildIndex;
  };
  std::vector<Target> list;
  if (targets.empty()) {
    for (size_t i = 0; i < project.buildList.size(); ++i) list.push_back({project.buildList[i], int(i)});
  } else {
    for (const std::string& t : targets) {
      bool number =
          !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char ch) { return std::isdigit(ch); });
      // Up to three digits are read as a level number, which also keeps std::stoi in range: "5"
      // becomes build index 7. Longer digit strings are taken as scene names.
      if (number && t.size() < 4) {
        int index = std::stoi(t) + kTune.firstLevelIndex;
        if (index >= int(project.buildList.size())) {
          findings.push_back(t + ": no such level in the build list");
          continue;
        }
        list.push_back({project.buildList[index], index});
      } else {
        list.push_back({t, project.BuildIndexOf(t)});
      }
    }
  }

  std::set<std::string> loaded;
  for (const Target& t : list) {
    // A stand-in shared by many entries is loaded once.
    int level = LevelNumberOf(t.buildIndex);
    // Only scenes outside the numbered levels are skipped on repeat. A level is checked on every
    // entry, since its story and solution depend on the number even when the scene is the same.
    if (level < 0 && !loaded.insert(t.scene).second) continue;
    Findings f{"content/scenes/" + t.scene + ".json", &findings};
    std::vector<std::string> errors;
    // Everything logged above Info during loading and the settling frames becomes a finding. The
    // listener refers to the local error list, so it must be removed before this turn of the loop
    // ends.
    int listener = Log::AddListener([&](LogLevel lvl, std::string_view m) {
      if (lvl != LogLevel::Info) errors.emplace_back(m);
    });
    // Set before the load, so code that runs while the scene loads already sees this level.
    AppHooks::Current().level = level;
    bool ok = SceneManager::LoadSceneFileNow(SceneManager::ScenePath(t.scene), t.scene, t.buildIndex);
    for (int i = 0; ok && i < kTune.settleFrames; ++i) engine.RunFrame(1.0 / 60.0);
    Log::RemoveListener(listener);
    for (const std::string& e : errors) f.Add("", e);
    if (!ok) {
      // A failed load that logged nothing would otherwise leave no trace in the findings.
      if (errors.empty()) f.Add("", "the scene cannot be loaded");
      continue;
    }
    if (level < 0) continue;
    // Taken after the settling frames, so the dump shows the scene as its first frames left it.
    Json dump = DumpScene();
    CheckPlayGround(dump, f);
    // Without usable bounds the collider and drop checks have no area to work in; CheckBounds has
    // already reported why.
    if (std::optional<Rect> bounds = CheckBounds(dump, f)) {
      CheckColliders(*bounds, f);
      CheckDrops(*bounds, f);
    }
    CheckStory(level, f);
    CheckSolution(level, f);
    CheckSoundNames(dump, f);
  }
  return findings;
}

}  // namespace vw
