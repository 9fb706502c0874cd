#pragma once
// An off-screen software device for tests that draw straight through the device.
#include <memory>

#include "engine/render/SdlRenderDevice.h"

namespace vw::test {

struct DeviceSize {
  int width, height;  // pixels
};

inline std::unique_ptr<SdlRenderDevice> HeadlessDevice(int width, int height) {
  DeviceOptions o;
  o.width = width;
  o.height = height;
  return SdlRenderDevice::Create(o);
}

}  // namespace vw::test
