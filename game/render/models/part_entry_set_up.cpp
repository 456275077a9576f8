// Set-up of the slot's 80-byte part entries when the slot is built: every
// entry keeps its kind; a trail takes its ring of 32 points from the data
// cursor, kind 12 a cleared block of 768 bytes, and an aim part keeps its
// descriptor. The other kinds hold only their kind byte.
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kCleared768Bytes = 768;

// Takes size cleared bytes at the data cursor and moves the cursor past them.
uint32_t take_cleared(uint8_t* base, uint32_t cursor_word, uint32_t size) {
  const uint32_t at = guest::load_u32(base, cursor_word);
  guest::fill_guest(base, at, 0, size);
  guest::store_u32(base, cursor_word, at + size);
  return at;
}

}  // namespace

// Part entry set-up: r3 = slot number (not read), r4 = the entry, r5 = kind,
// r6 = descriptor, r7 = address of the slot's data cursor word.
PPC_FUNC_IMPL(__imp__sub_82481698) {
  const uint32_t e = r32(ctx.r4);
  const uint8_t kind = static_cast<uint8_t>(ctx.r5);
  const uint32_t d = r32(ctx.r6);
  const uint32_t cursor = r32(ctx.r7);
  guest::store_u8(base, e, kind);
  if (kind == kPartTrail) {
    auto& trail = guest::at<TrailPart>(base, e);
    const float k0 = guest::load_f32(base, kLayerZero);
    trail.mesh = static_cast<uint16_t>(guest::load_u32(base, d));
    trail.second_mesh = static_cast<uint16_t>(guest::load_u32(base, d + 4));
    trail.age = 0;
    trail.state = 0;
    trail.head = 0;
    trail.fade = k0;
    trail.size = k0;
    const uint32_t ring = take_cleared(base, cursor, kTrailRingBytes);
    trail.ring = ring;
    for (uint32_t i = 0; i < kTrailPoints; ++i) {
      auto& point = guest::at<TrailPoint>(base, ring + sizeof(TrailPoint) * i);
      point.fade = k0;
      point.size = k0;
    }
  } else if (kind == kPartCleared768) {
    take_cleared(base, cursor, kCleared768Bytes);
  } else if (kind == kPartAim) {
    guest::at<AimPart>(base, e).descriptor = d;
  }
}
