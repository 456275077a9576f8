// Hooks of the photo mode's frame resolve and file store, and of the album's
// thumbnail query. With velra_hires_photos on, each resolve arms the GPU
// plugin's capture of the next resolved frame, and each stored photo data
// file asks for its full-resolution copy. The thumbnail query of the album
// gets the size of its buffer in the size word, whatever it held before.
#include <string>

#include "hires_photos.h"
#include "native60_common.h"
#include "orun/cvar.h"
#include "seam.h"
#include "velra_pch.h"

namespace {

constexpr size_t kMaxPath = 260;
constexpr std::string_view kPhotoDataName = "photodata.ptc";
constexpr uint32_t kThumbnailBuffer = 0x834A3AC8;
constexpr uint32_t kThumbnailSizeWord = 0x82E71D10;
constexpr uint32_t kThumbnailBufferSize = 0x4000;
constexpr uint32_t kFirstArm = 1000;

uint32_t g_arm_counter = kFirstArm;

void reset_state() { g_arm_counter = kFirstArm; }
const velra::native60::seam::ResetRegistration g_reset{&reset_state};

}  // namespace

// Frame resolve of the photo mode.
PPC_FUNC(sub_824110C0) {
  if (VELRA_FLAG(velra_hires_photos)) {
    ++g_arm_counter;
    orun::cvar::SetFlagByName("hires_resolve_capture_arm", std::to_string(g_arm_counter));
  }
  __imp__sub_824110C0(ctx, base);
}

// File store: r3 = the path; r3 = non-zero when the write started.
PPC_FUNC(sub_82411360) {
  const auto address = static_cast<uint32_t>(ctx.r3);
  const std::string path = address != 0 ? guest::read_cstring(base, address, kMaxPath) : "";
  __imp__sub_82411360(ctx, base);
  if (VELRA_FLAG(velra_hires_photos) && static_cast<uint32_t>(ctx.r3) != 0 &&
      path.ends_with(kPhotoDataName)) {
    velra::native60::hires_photos::Request(base);
  }
}

// Content thumbnail query: r5 = buffer, r6 = size word.
PPC_FUNC(sub_82781150) {
  if (static_cast<uint32_t>(ctx.r5) == kThumbnailBuffer &&
      static_cast<uint32_t>(ctx.r6) == kThumbnailSizeWord) {
    guest::store_u32(base, kThumbnailSizeWord, kThumbnailBufferSize);
  }
  __imp__sub_82781150(ctx, base);
}
