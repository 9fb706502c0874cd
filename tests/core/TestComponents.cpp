/*
 * Registers the test components by type and declares Recorder's fields for scene files and dumps.
 */
#include "CoreFixture.h"

namespace vwtest {
VW_REGISTER(Scripted) {}
VW_REGISTER(Recorder) {
  t.Field("label", &Recorder::label).Field("other", &Recorder::other).Field("number", &Recorder::number);
}
}  // namespace vwtest
