// Stand-ins for the drawing surface while the renderer is not linked in: no surface, so the UI
// lays out and handles events without drawing. The renderer's own definitions take precedence.
#include "engine/render/RenderDevice.h"

namespace vw {

__attribute__((weak)) RenderDevice* RenderDevice::Get() {
  return nullptr;
}

__attribute__((weak)) Texture::~Texture() {}

}  // namespace vw
