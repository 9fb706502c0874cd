// Drives the localization service's initialization and table loading once per frame.
#include "engine/core/Engine.h"
#include "engine/localization/Localization.h"

namespace vw {
namespace {
class LocalizationModule final : public EngineModule {
 public:
  void OnFrameBegin(const std::vector<PlatformEvent>&) override { Localization::Instance().Tick(); }
};
}  // namespace
VW_REGISTER_MODULE(LocalizationModule, 15)
}  // namespace vw
