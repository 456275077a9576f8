// Readiness of a location slot's streamed assets: the slot's asset group has
// no load pending, it holds the slot's location, and the location's resource
// is loaded or the location needs none.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

namespace {

constexpr uint32_t kActiveSlotByte = 0x833B745F;
constexpr uint32_t kSlotLocationCodes = 0x833B851C;
constexpr uint32_t kAssetGroups = 0x8394743C;  // 16 bytes per slot: +0 pending, +3 location
constexpr uint32_t kSlotResources = 0x839478A0;
constexpr uint32_t kLocationResourceIds = 0x82B20B90;  // 4 bytes per location code
constexpr uint8_t kNoPendingLoad = 255;
constexpr uint8_t kNoLocation = 255;
constexpr uint32_t kSlotCount = 2;

}  // namespace

// r3 = slot (0 or 1; 255 = the current slot); r3 = 1 when the slot is ready.
// Location 255 is none; a slot number outside 0 and 1 is never ready.
PPC_FUNC_IMPL(__imp__sub_826713D8) {
  uint32_t slot = static_cast<uint8_t>(ctx.r3);
  if (slot == 255) slot = guest::load_u8(base, kActiveSlotByte);
  if (slot >= kSlotCount) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t group = kAssetGroups + 16 * slot;
  const uint32_t code = guest::load_u8(base, kSlotLocationCodes + slot);
  const uint32_t location = guest::load_u8(base, group + 3);
  bool ready =
      guest::load_u8(base, group) == kNoPendingLoad && location != kNoLocation && location == code;
  if (ready) {
    ready = guest::load_u32(base, kSlotResources + 4 * slot) != 0 ||
            static_cast<int16_t>(guest::load_u16(base, kLocationResourceIds + 4 * code)) == -1;
  }
  ctx.r3 = ready ? 1 : 0;
}
