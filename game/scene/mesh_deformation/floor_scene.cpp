// Whether the scene asks the chains for a floor taken from the ground query
// with its own normal: scene 1 with one of four stage numbers, or the
// location byte at 4 or 5.
#include "velra_pch.h"

namespace {
constexpr uint32_t kSceneByte = 0x833B4C68;
constexpr uint32_t kStageNumber = 0x833B4C6E;
constexpr uint32_t kLocationByte = 0x833B851B;
}  // namespace

// Floor scene test: r3 = 1 when the scene byte is 1 and the stage number is
// 114, 159, 188 or 212, or when the location byte is 4 or 5; else 0.
PPC_FUNC_IMPL(__imp__sub_82489A48) {
  bool ground = false;
  if (guest::load_u8(base, kSceneByte) == 1) {
    const uint16_t stage = guest::load_u16(base, kStageNumber);
    ground = stage == 114 || stage == 159 || stage == 188 || stage == 212;
  }
  const uint8_t location = guest::load_u8(base, kLocationByte);
  if (location == 4 || location == 5) ground = true;
  ctx.r3 = ground ? 1 : 0;
}
