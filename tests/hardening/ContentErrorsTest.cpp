// Hostile content files: each is refused with one line naming the file, the object path and the
// field, and never crashes, recurses without bound or converts a number out of range.
#include "../core/CoreFixture.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Sprite.h"
#include "engine/localization/Localization.h"
#include "engine/localization/PoFile.h"

namespace vwtest {
namespace {

using ContentErrors = CoreTest;

// Repeats open and close the same number of times around inner: Nested(2, "[", "1", "]") gives
// [[1]]. The caller must pass a close that ends exactly what one open began, or the text is broken
// in a way the case did not intend.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// The json is a std::string because some texts are built at run time and one holds a NUL byte.
struct BadScene {
  const char* title;
  std::string json;
  std::string expected;  // a part of the one error line
};

TEST_F(ContentErrors, BadScenesAndPrefabsAreRejectedWithFilePathAndField) {
  std::filesystem::create_directories(dir_ / "prefabs");
  // ASSERT_TRUE returns only from this lambda, which must therefore return void. A failed write
  // marks the test as failed but the test body goes on.
  auto prefab = [&](const std::string& name, const std::string& json) {
    ASSERT_TRUE(vw::Files::WriteTextAtomic((dir_ / "prefabs" / (name + ".json")).string(), json));
  };
  // One prefab holds itself directly, and a pair does so by way of each other. The inner instance
  // in HardPairB has its own name, "Back", and the expected error path uses it (B/Back). The one
  // in HardSelf has none and goes by its prefab's name (Self/HardSelf).
  prefab("HardSelf", R"({"name": "Self", "children": [{"prefab": "HardSelf"}]})");
  prefab("HardPairA", R"({"name": "A", "children": [{"prefab": "HardPairB"}]})");
  prefab("HardPairB", R"({"name": "B", "children": [{"prefab": "HardPairA", "name": "Back"}]})");
  // The root is called "Plain", but an instance without a name is reported as HardPlain. The
  // Recorder and the child Kid are there as targets for the overrides.
  prefab("HardPlain",
         R"({"name": "Plain", "components": [{"type": "Recorder"}], "children": [{"name": "Kid"}]})");
  // The body is pasted in after the prefab key, so it must be one or more complete key and value
  // pairs.
  auto instance = [](const std::string& body) {
    return R"({"objects": [{"prefab": "HardPlain", )" + body + "}]}";
  };
  // The value goes in as raw text. That allows numbers no C++ type could hold, and also a second
  // field after the first, as the "other" case does.
  auto field = [](const std::string& value) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "number": )" + value + "}]}]}";
  };
  // Children nested one in another: past the object limit the loader says where; far past it the
  // parser refuses the text before anything walks it.
  std::string deepChildren =
      R"({"objects": [)" + Nested(100, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}";
  // Each repeat is 27 characters long and opens two levels, an object and a list, after a
  // 13-character start that opens two more. So 127 repeats reach level 256 at column 13 + 127 * 27
  // = 3442, and the next brace, at column 3443, is one too many. The 100 repeats above make only
  // 203 levels, so that text parses and meets the limit on objects instead.
  std::string hugeChildren =
      R"({"objects": [)" + Nested(6000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}";
  // Numbers fail at different stages. 1e309 is beyond double, so the parser refuses the whole file
  // and no object path can be given. 1e300 and 1e10 parse well and are refused by the field that
  // would have to narrow them to float or int. 18446744073709551615 is the largest unsigned 64-bit
  // value, too big for a signed id. In the NUL case the object is complete after 15 characters,
  // and the NUL at column 16 must still be an error.
  const BadScene cases[] = {
      {"prefab holding itself", R"({"objects": [{"prefab": "HardSelf"}]})",
       "HardSelf.json: Self/HardSelf: prefab: the prefab \"HardSelf\" contains itself (HardSelf > HardSelf)"},
      {"prefabs holding each other", R"({"objects": [{"prefab": "HardPairA"}]})",
       "HardPairB.json: B/Back: prefab: the prefab \"HardPairA\" contains itself (HardPairA > HardPairB > "
       "HardPairA)"},
      {"deep children", deepChildren, "children: objects nested deeper than 64"},
      {"huge children", hugeChildren,
       "Bad.json: not valid JSON at line 1, column 3443: nested deeper than 256 levels"},
      {"deep list in a field", field(Nested(200, "[", "1", "]")),
       "Bad.json: A: Recorder.number: expected a whole number, got a list [[[[[[[[[[[["},
      {"huge list in a field", field(Nested(5000, "[", "1", "]")), "Bad.json: not valid JSON at line 1"},
      {"number beyond double", field("1e309"), "Bad.json: not valid JSON: number overflow parsing '1e309'"},
      {"huge float in an int", field("1e10"),
       "Bad.json: A: Recorder.number: expected a whole number within int range"},
      {"2^64 in an int", field("18446744073709551615"),
       "A: Recorder.number: expected a whole number within int range"},
      {"huge position", R"({"objects": [{"name": "A", "position": [1e300, 0]}]})",
       "Bad.json: A: position: expected a vector [x, y] or [x, y, z] within float range"},
      {"huge scale", R"({"objects": [{"name": "A", "scale": 1e300}]})",
       "Bad.json: A: scale: expected a scale"},
      {"huge rotation", R"({"objects": [{"name": "A", "rotation": -1e300}]})",
       "Bad.json: A: rotation: expected an angle"},
      {"huge layer", R"({"objects": [{"name": "A", "layer": 1e10}]})",
       "Bad.json: A: layer: expected a layer name"},
      {"id past int64", R"({"objects": [{"name": "A", "id": 18446744073709551615}]})",
       "Bad.json: A: id: expected a whole number"},
      {"reference past int64", field("0, \"other\": 18446744073709551615"),
       "A: Recorder.other: expected an object id"},
      {"override path", instance(R"("overrides": [{"path": 5}])"),
       "Bad.json: HardPlain: path: expected a string, got a number 5"},
      {"override name", instance(R"("overrides": [{"path": "Kid", "name": [1]}])"),
       "Bad.json: HardPlain/Kid: name: expected a string, got a list [1]"},
      {"override tag", instance(R"("overrides": [{"tag": {}}])"),
       "Bad.json: HardPlain: tag: expected a string"},
      {"override type", instance(R"("overrides": [{"type": 3, "fields": {}}])"),
       "Bad.json: HardPlain: type: expected a string"},
      {"override fields", instance(R"("overrides": [{"type": "Recorder", "fields": [1]}])"),
       "Bad.json: HardPlain: Recorder: expected an object of fields"},
      {"fields without type", instance(R"("overrides": [{"fields": {"number": 1}}])"),
       "Bad.json: HardPlain: fields: fields need the \"type\""},
      {"override value", instance(R"("overrides": [{"type": "Recorder", "fields": {"number": 1e10}}])"),
       "Bad.json: HardPlain: Recorder.number: expected a whole number within int range"},
      {"instance name", instance(R"("name": 7)"),
       "Bad.json: HardPlain: name: expected a string, got a number 7"},
      {"NUL byte", std::string("{\"objects\": []}\0{", 17),
       "Bad.json: not valid JSON at line 1, column 16: a NUL byte"},
  };
  // A good scene with two objects comes first, so that each refused load has something to leave
  // untouched.
  WriteScene("First", R"({"objects": [{"name": "Local"}, {"name": "Other"}]})");
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("First"));
  Frame();
  for (const BadScene& c : cases) {
    SCOPED_TRACE(c.title);
    WriteScene("Bad", c.json);
    // Cleared after the file is written, so the single line counted below comes from the load.
    log_.clear();
    vw::SceneManager::LoadScene("Bad");
    Frame();
    // Must be an ASSERT, since the next lines read log_[0].
    ASSERT_EQ(log_.size(), 1u) << LogText();
    EXPECT_NE(log_[0].find(c.expected), std::string::npos) << log_[0];
    // Errors may quote the bad value but must cut it short: the huge list alone is 10,001
    // characters long.
    EXPECT_LT(log_[0].size(), 600u);
    EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "First");
  }
  // Nothing half-built was left behind.
  int count = 0;
  // Runs once after all the cases, so objects left over from any of them would raise the count
  // above Local and Other.
  engine_->ForEachObject([&](vw::GameObject*) { ++count; });
  EXPECT_EQ(count, 2);
}

TEST_F(ContentErrors, ProjectAndControllerNumbersOutOfRangeNameTheirFile) {
  // The two lists are well formed and the overflow sits under a key of its own, yet the file as a
  // whole must be refused.
  std::string project = WriteScene("project", R"({"buildList": ["A"], "layers": ["Default"], "x": 1e309})");
  std::string error;
  EXPECT_FALSE(vw::ProjectSettings::Load(project, error));
  EXPECT_EQ(error, project + ": not valid JSON: number overflow parsing '1e309'");
  // One default too large for int, one too large for float and one too large for double. The last
  // already fails in the parser, but the error must start with the path in each case.
  const std::string controllers[] = {
      R"({"parameters": [{"name": "n", "type": "int", "default": 1e10}], "states": []})",
      R"({"parameters": [{"name": "n", "type": "float", "default": 1e300}], "states": []})",
      R"({"parameters": [{"name": "n", "type": "float", "default": 1e309}], "states": []})",
  };
  for (const std::string& text : controllers) {
    SCOPED_TRACE(text);
    std::string path = WriteScene("Hard.controller", text);
    // Emptied so that the message of the pass before cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(vw::AnimatorController::LoadFile(path, error));
    // rfind with position 0 finds the text only at the very start, so this means "begins with the
    // path".
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  }
}

TEST_F(ContentErrors, PoTextMustDecodeToUtf8AndOnlyRegularFilesAreRead) {
  // Octal \377 is byte FF, which UTF-8 never uses. \303 is C3, the first byte of a two-byte
  // character: in the second text nothing follows it, and in the third the next piece brings 28,
  // an opening bracket, which cannot complete it.
  for (const char* po : {"msgid \"a\"\nmsgstr \"\\377\"\n", "msgid \"\\303\"\nmsgstr \"b\"\n",
                         "msgid \"a\"\nmsgstr \"\\303\"\n\"\\050\"\n"}) {
    SCOPED_TRACE(po);
    vw::PoParseResult r = vw::ParsePo(po);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "an escape makes text that is not UTF-8");
  }
  EXPECT_TRUE(vw::ParsePo("msgid \"a\"\nmsgstr \"\\303\\251\"\n").ok);  // é spelled in octal

  // A folder, a FIFO or an endless device in place of a table or the locale list.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.po").c_str(), 0644), 0);
  // The link has an ordinary name, so only a look at what it leads to can tell that reading would
  // never end.
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.po");
  // The name "." stands for the test's own folder.
  for (const char* name : {".", "fifo.po", "zero.po"}) {
    SCOPED_TRACE(name);
    vw::StringTable table;
    log_.clear();
    EXPECT_FALSE(vw::LoadPoFile((dir_ / name).string(), table));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
    log_.clear();
    // This call returns only the list, so an empty list together with one log line is how a
    // refusal shows.
    EXPECT_TRUE(vw::Localization::ReadLocaleList((dir_ / name).string()).empty());
    EXPECT_EQ(log_.size(), 1u);
  }
}

TEST_F(ContentErrors, ImagesAndSoundsAreReadOnlyFromRegularFiles) {
  // Image and sound libraries open files themselves: a FIFO would block them, a device flood them.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir_ / "fifo.wav").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.png");
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.wav");
  // Only the stem is listed, as each kind exists once as .png and once as .wav.
  for (const char* name : {"fifo", "zero"}) {
    SCOPED_TRACE(name);
    std::string error;
    // The two loaders report differently: the sprite fills the error string, while the clip writes
    // to the log, which is therefore cleared just before that call.
    EXPECT_EQ(vw::Sprite::Load((dir_ / (std::string(name) + ".png")).string(), error), nullptr);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    log_.clear();
    EXPECT_EQ(vw::AudioSystem::Get().LoadClip((dir_ / (std::string(name) + ".wav")).string()), nullptr);
    ASSERT_EQ(log_.size(), 1u) << LogText();
    EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
  }
}

}  // namespace
}  // namespace vwtest
