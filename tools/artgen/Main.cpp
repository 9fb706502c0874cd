// vw_artgen --out DIR [--stamp FILE] DESCRIPTION.json...
// Renders every sprite described in the given files into DIR as NAME.png, NAME.runs (the same
// pixels in a form that decodes faster) and NAME.json, and lists them in DIR/index.json.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Png.h"
#include "Runs.h"
#include "Sprite.h"

int main(int argc, char** argv) {
  using nlohmann::json;
  std::string outDir, stamp;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--out" || a == "--stamp") && i + 1 < argc) {
      (a == "--out" ? outDir : stamp) = argv[++i];
    } else if (a.starts_with("--")) {
      std::cerr << "vw_artgen: unknown option " << a << "\n";
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  if (outDir.empty()) {
    std::cerr << "usage: vw_artgen --out DIR [--stamp FILE] DESCRIPTION.json...\n";
    return 2;
  }
  // The same inputs always give the same files, whatever order the build lists them in.
  std::sort(inputs.begin(), inputs.end());

  try {
    std::filesystem::create_directories(outDir);
    std::set<std::string> seen;
    json index = json::array();
    for (const auto& input : inputs) {
      std::ifstream f(input, std::ios::binary);
      if (!f) throw std::runtime_error(input + ": cannot open");
      json doc;
      try {
        doc = json::parse(f);
      } catch (const json::exception& e) {
        throw std::runtime_error(input + ": " + e.what());
      }
      json list = doc.is_object() && doc.contains("sprites") ? doc["sprites"] : json::array({doc});
      for (const auto& desc : list) {
        vw::artgen::Sprite sprite;
        try {
          sprite = vw::artgen::BuildSprite(desc);
        } catch (const std::exception& e) {
          throw std::runtime_error(input + ": " + e.what());
        }
        if (!seen.insert(sprite.name).second)
          throw std::runtime_error(input + ": sprite " + sprite.name + " is described twice");
        const std::filesystem::path base = std::filesystem::path(outDir) / sprite.name;
        vw::artgen::WritePng(base.string() + ".png", sprite.image);
        vw::artgen::WriteRuns(base.string() + ".runs", sprite.image, base.string() + ".png");
        vw::artgen::WriteText(base.string() + ".json", sprite.meta.dump(2) + "\n");
        index.push_back(sprite.name);
      }
    }
    vw::artgen::WriteText((std::filesystem::path(outDir) / "index.json").string(),
                          json{{"sprites", index}}.dump(2) + "\n");
    if (!stamp.empty()) vw::artgen::WriteText(stamp, "done\n");
  } catch (const std::exception& e) {
    std::cerr << "vw_artgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
