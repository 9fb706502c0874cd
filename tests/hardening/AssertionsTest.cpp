// The engine's own promises stop a checked (debug or sanitizer) build at their cause.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace hardening {
namespace {

#if !defined(NDEBUG) || defined(VW_CHECKED)
TEST(EngineAssertions, ANullHandleOrAMissingEngineStopsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_FALSE(vw::Engine::Exists());
  vw::Ref<vw::GameObject> none;
  EXPECT_DEATH((void)none->name, "a null or destroyed handle was dereferenced");
  EXPECT_DEATH((void)vw::Engine::Get(), "no engine running");
}
#endif

}  // namespace
}  // namespace hardening
