// Device life cycle, surfaces, textures and presentation of the console's
// Direct3D runtime, as far as the engine's graphics initialisation and present
// routine reach them. As with the rest of the runtime here, no GPU executes
// anything: routines keep the records callers read back, log every call in
// the Direct3D call log and complete GPU-side work (fences, markers) at once.
#pragma once

#include "platform/d3d/d3d.h"

namespace velra::platform::graphics {

using guest::be;

// A render-target surface (type 4 in the common word).
struct SurfaceObject {
  d3d::ResourceHeader header;
  be<uint32_t> width;        // +24
  be<uint32_t> height;       // +28
  be<uint32_t> format;       // +32
  be<uint32_t> multisample;  // +36
  be<uint32_t> edram_base;   // +40 in EDRAM tiles (word 0 of the parameter record)
  be<uint32_t> byte_size;    // +44 EDRAM bytes the surface takes
  be<uint32_t> hi_z_base;    // +48 (word 1 of the parameter record)
  uint8_t pad52[12];
};
static_assert(sizeof(SurfaceObject) == 64);
static_assert(offsetof(SurfaceObject, byte_size) == 44);

constexpr uint32_t kResourceSurface = 4;
constexpr uint32_t kCommandBufferSize = 0x10000;
constexpr uint32_t kReferenceBlockSize = 0x1000;

// EDRAM bytes of a surface: 32 x 16 sample tiles of 4 bytes per sample,
// 1, 2 or 4 samples for multisample types 0, 1, 2.
uint32_t SurfaceByteSize(uint32_t width, uint32_t height, uint32_t multisample);

}  // namespace velra::platform::graphics
