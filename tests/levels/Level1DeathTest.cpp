// The fall's pit through the real executable: a run that misses the jump over the black pit dies
// there, is held where it fell with its fall staged, and the level starts again from the top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json* FindObject(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

json ReadJson(const fs::path& path) {
  std::ifstream f(path);
  return json::parse(f);
}

TEST(Level1Death, FallingIntoTheBlackPitRestartsTheLevel) {
  fs::path dir = fs::temp_directory_path() / "vwlevel1death";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The solution run without its second jump: the girl runs straight into the pit.
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n20 key hold rightArrow 1300\n440 key hold space 10\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 1 --input \"" << (dir / "run.txt").string()
      << "\" --frames 1000 --data-dir \"" << (dir / "data").string() << "\" --dump 700:\""
      << (dir / "dead.json").string() << "\" --dump 1000:\"" << (dir / "again.json").string() << "\" --log \""
      << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  std::ifstream logFile(dir / "log.txt");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("the girl dies by BlackFillPit"), std::string::npos) << log;

  json dead = ReadJson(dir / "dead.json");
  ASSERT_EQ(dead["buildIndex"], 3);
  const json* girl = FindObject(dead, "Girl");
  ASSERT_NE(girl, nullptr);
  double x = (*girl)["worldPosition"][0];
  EXPECT_GT(x, 92.0) << "held inside the pit";
  EXPECT_LT(x, 97.0);
  const json* body = FindComponent(*girl, "Rigidbody2D");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["simulated"], false) << "the black fill stops the body where it fell";
  EXPECT_EQ((*body)["gravityScale"], 1.0) << "the fall staging has taken the body";
  const json* capsule = FindComponent(*girl, "CapsuleCollider2D");
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ((*capsule)["direction"], "Horizontal");

  json again = ReadJson(dir / "again.json");
  EXPECT_EQ(again["buildIndex"], 3) << "the same level again";
  girl = FindObject(again, "Girl");
  ASSERT_NE(girl, nullptr);
  EXPECT_NEAR((*girl)["worldPosition"][0].get<double>(), 2.0, 0.5) << "back at the start";
  EXPECT_NEAR((*girl)["worldPosition"][1].get<double>(), 40.0, 0.5);
  body = FindComponent(*girl, "Rigidbody2D");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["simulated"], true);
  EXPECT_EQ((*body)["gravityScale"], 3.0);
  fs::remove_all(dir);
}

}  // namespace
