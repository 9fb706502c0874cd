// The progress file reader: any text reads as a record in range or as none, and a record read
// back from its own text is the same record.
#include <cstdint>

#include "FuzzSupport.h"
#include "game/flow/ActualPlayerModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size), error;
  std::vector<std::string> warnings;
  auto model = ActualPlayerModel::FromJson(text, error, &warnings);
  if (!model) return 0;
  if (model->currentLevel < 0 || model->currentLevel > 22 || model->lastLevelPlayed < 0 ||
      model->lastLevelPlayed > 22 || !(model->soundVolume >= 0 && model->soundVolume <= 100))
    fuzz::Broken();
  std::string once = model->ToJson();
  auto again = ActualPlayerModel::FromJson(once, error);
  if (!again || again->ToJson() != once) fuzz::Broken();
  return 0;
}
