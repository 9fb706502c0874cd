// vw_soundgen: renders the game's sound descriptions (content/sound/*.json) into WAV files.
//
//   vw_soundgen --out <dir> [--stamp <file>] [--jobs <n>] <description.json>...
//
// Writes <dir>/<name>.wav for every description and <dir>/sounds.json listing them.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Sound.h"
#include "Wav.h"

namespace fs = std::filesystem;
using vw::soundgen::SoundSpec;

namespace {

// One description on its way through the run. Parsing fills spec; the worker that claims the job
// may set error, which main reads only after joining the threads, so no lock is needed.
struct Job {
  fs::path source;
  SoundSpec spec;
  std::string error;
};

// The name becomes a file name, so it may not climb out of the output folder or hide a path.
bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // Plain ASCII ranges keep the test independent of the locale, unlike std::isalnum. Dots and
  // slashes fail it, so "rain.wav" and "../rain" are both refused.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Writes a sibling file and renames it over the target, so a failed write leaves the previous
// output as it was. Staying in the same folder keeps the rename within one file system.
bool WriteAtomically(const fs::path& path, const void* data, std::size_t size) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  // Leaving the block above has closed the stream; Windows would normally refuse to rename a file
  // that is still open for writing.
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

int Usage() {
  std::cerr << "usage: vw_soundgen --out <dir> [--stamp <file>] [--jobs <n>] <description.json>...\n";
  return 2;
}

}  // namespace

// Returns 2 for bad arguments, 1 for a failed description or write, and 0 on success.
int main(int argc, char** argv) {
  fs::path outDir;
  fs::path stamp;
  // hardware_concurrency may report 0 when the count is unknown, hence the floor of one.
  unsigned jobsWanted = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Job> jobs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--out" || arg == "--stamp" || arg == "--jobs") && i + 1 >= argc) return Usage();
    if (arg == "--out") {
      outDir = argv[++i];
    } else if (arg == "--stamp") {
      stamp = argv[++i];
    } else if (arg == "--jobs") {
      // atoi yields 0 for text that is not a number, so "--jobs x" runs one thread.
      jobsWanted = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      jobs.push_back({arg, {}, {}});
    }
  }
  if (outDir.empty() || jobs.empty()) return Usage();

  // Parse everything first so that a bad or duplicated description fails before any work is done.
  std::set<std::string> names;
  bool ok = true;
  // A failure is reported and the loop goes on, so one run lists every bad description.
  for (Job& job : jobs) {
    try {
      std::ifstream in(job.source);
      if (!in) throw std::runtime_error("cannot open");
      const nlohmann::json desc = nlohmann::json::parse(in);
      // Without a "name" key the file's stem is used: rain.json becomes "rain".
      job.spec = vw::soundgen::ParseSound(desc, job.source.stem().string());
      if (!SafeName(job.spec.name))
        throw std::runtime_error("sound name must be letters, digits, '_' or '-'");
      // Two jobs with one name would write the same WAV, possibly from two threads at once.
      if (!names.insert(job.spec.name).second)
        throw std::runtime_error("duplicate sound name " + job.spec.name);
    } catch (const std::exception& e) {
      std::cerr << "vw_soundgen: " << job.source.string() << ": " << e.what() << "\n";
      ok = false;
    }
  }
  if (!ok) return 1;

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "vw_soundgen: cannot create " << outDir.string() << ": " << ec.message() << "\n";
    return 1;
  }

  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to a single worker. With three jobs and two threads, 0
    // and 1 are claimed first and whichever thread finishes first takes 2.
    for (std::size_t k = next++; k < jobs.size(); k = next++) {
      Job& job = jobs[k];
      const std::vector<float> samples = vw::soundgen::RenderSound(job.spec);
      const std::vector<std::uint8_t> wav = vw::soundgen::EncodeWav16(samples, job.spec.rate);
      if (!WriteAtomically(outDir / (job.spec.name + ".wav"), wav.data(), wav.size()))
        job.error = "cannot write " + job.spec.name + ".wav";
    }
  };
  std::vector<std::thread> threads;
  const unsigned count = std::min<unsigned>(jobsWanted, static_cast<unsigned>(jobs.size()));
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();

  nlohmann::json manifest = nlohmann::json::array();
  for (const Job& job : jobs) {
    if (!job.error.empty()) {
      std::cerr << "vw_soundgen: " << job.source.string() << ": " << job.error << "\n";
      ok = false;
      continue;
    }
    manifest.push_back({{"name", job.spec.name},
                        {"file", job.spec.name + ".wav"},
                        {"loop", job.spec.loop},
                        {"volume", job.spec.volume},
                        {"seconds", static_cast<double>(job.spec.LengthSamples()) / job.spec.rate}});
  }
  // A failed job stops the run here, so neither the manifest nor the stamp is refreshed.
  if (!ok) return 1;
  // Sorting by name makes the manifest independent of the order of the arguments.
  std::sort(manifest.begin(), manifest.end(),
            [](const nlohmann::json& a, const nlohmann::json& b) { return a["name"] < b["name"]; });
  const std::string text = nlohmann::json{{"sounds", manifest}}.dump(2) + "\n";
  if (!WriteAtomically(outDir / "sounds.json", text.data(), text.size())) {
    std::cerr << "vw_soundgen: cannot write sounds.json\n";
    return 1;
  }
  // The stamp comes last, so it is only renewed once the WAVs and the manifest are written.
  if (!stamp.empty()) {
    const std::string note = std::to_string(jobs.size()) + " sounds\n";
    if (!WriteAtomically(stamp, note.data(), note.size())) {
      std::cerr << "vw_soundgen: cannot write the stamp\n";
      return 1;
    }
  }
  return 0;
}
