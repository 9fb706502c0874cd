#pragma once
// An off-screen software device for tests that draw straight through the device, and reading
// back what a device drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// The device's picture as straight RGBA rows; a failed read fails the test and gives nothing.
inline std::vector<uint8_t> FramePixels(SdlRenderDevice& device) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(device.ReadPixels(rgba, w, h));
  return rgba;
}

}  // namespace vw::test
