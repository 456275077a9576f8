// Per-frame mapping of the pads into the participant records.
//
// Pads 0 to 3 are translated bit by bit into the game's button layout through
// the 24-entry `ButtonMap` of the image (0x82B853D8: source mask, game bits)
// and copied into `CastRecord`s 0 to 3 (0x834A3508); record 4 holds the union
// of the button words of all four, so that "any pad" tests read one record.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

namespace {

constexpr uint32_t kPadInputBlock = 0x83DC78F8;
constexpr uint32_t kPadButtonStates = 0x83DC84B0;  // 68 bytes per pad
constexpr uint32_t kButtonMap = 0x82B853D8;
constexpr uint32_t kButtonMapEntries = 24;

struct ButtonMapEntry {
  be<uint32_t> mask;
  be<uint32_t> bits;
};
static_assert(sizeof(ButtonMapEntry) == 8);

uint32_t map_buttons(uint8_t* base, uint32_t word) {
  uint32_t bits = 0;
  for (uint32_t k = 0; k < kButtonMapEntries; ++k) {
    const auto& entry = guest::at<ButtonMapEntry>(base, kButtonMap + 8 * k);
    if (word & entry.mask.get()) bits |= entry.bits;
  }
  return bits;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8258CEF0) {
  ctx.r3 = kPadInputBlock;
  sub_8274B650(ctx, base);
  // The first two words trade places: the game keeps the second pad word first.
  constexpr uint32_t kSourceWord[5] = {4, 0, 8, 12, 16};
  for (uint32_t pad = 0; pad < 4; ++pad) {
    const uint32_t source = kPadButtonStates + 68 * pad;
    auto& record = guest::at<CastRecord>(base, kCastRecords + 44 * pad);
    for (uint32_t i = 0; i < 5; ++i) {
      record.buttons[i] = map_buttons(base, guest::load_u32(base, source + kSourceWord[i]));
    }
    for (uint32_t i = 0; i < 6; ++i) {
      guest::store_u32(base, kCastRecords + 44 * pad + 20 + 4 * i,
                       guest::load_u32(base, source + 44 + 4 * i));
    }
  }
  auto& any = guest::at<CastRecord>(base, kCastRecords + 44 * 4);
  for (uint32_t i = 0; i < 5; ++i) {
    uint32_t bits = 0;
    for (uint32_t pad = 0; pad < 4; ++pad) {
      bits |= guest::at<CastRecord>(base, kCastRecords + 44 * pad).buttons[i].get();
    }
    any.buttons[i] = bits;
  }
}
