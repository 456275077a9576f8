// The combined input record of the bound player slots, and the packing and
// storing of input records exchanged with the other machines of an online
// session.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;
using velra::game::CastRecord;

// Rebuilds the combined record (slot 4, 0x8342050C) once per frame: cleared,
// then the five button words of every bound slot's record ORed in, slots 0
// to 3 in order. The analog values stay zero.
PPC_FUNC_IMPL(__imp__sub_824FFD60) {
  guest::fill_guest(base, kCombinedInputRecord, 0, kCastRecordSize);
  auto& combined = guest::at<CastRecord>(base, kCombinedInputRecord);
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (guest::load_u32(base, kSlotInputActive + 4 * slot) == 0) continue;
    const uint32_t index = guest::load_u32(base, kSlotInputIndex + 4 * slot);
    const auto& record = guest::at<CastRecord>(base, cast_record_address(index));
    for (uint32_t w = 0; w < 5; ++w) {
      combined.buttons[w] = combined.buttons[w].get() | record.buttons[w].get();
    }
  }
}

// Packs the local input record for sending: r3 = a 32-byte output block O.
// The record's index comes from the routine whose address is the word at
// 0x822001A8; the sync byte (XOR of words +12, +16, +20 of the first two
// CharacterState records) goes into bits 24-31 of the held word, which is
// written back and to O+0; O+4 is the stick value scaled to an integer
// (truncated, saturating); O+8 to O+28 are the six analog values.
PPC_FUNC_IMPL(__imp__sub_824FFAE0) {
  const uint32_t out = guest::r32(ctx.r3);
  guest::call_indirect(ctx, base, guest::load_u32(base, kLocalRecordQuery));
  const uint32_t record = cast_record_address(guest::r32(ctx.r3));
  uint32_t sync = 0;
  for (uint32_t c = 0; c < 2; ++c) {
    for (uint32_t offset : {12u, 16u, 20u})
      sync ^= guest::load_u32(base, character_state(c) + offset);
  }
  const uint32_t held = guest::load_u32(base, record) | ((sync & 0xFF) << 24);
  guest::store_u32(base, record, held);
  guest::store_u32(base, out, held);
  const float scaled = guest::load_f32(base, kStickVector + 4) * guest::load_f32(base, kStickScale);
  guest::store_u32(base, out + 4, static_cast<uint32_t>(guest::to_s32(scaled)));
  for (uint32_t i = 0; i < 6; ++i) {
    guest::store_u32(base, out + 8 + 4 * i, guest::load_u32(base, record + 20 + 4 * i));
  }
}

// Stores a received input block: r3 = remote player c, r4 = block B. The
// four button words B+0..B+12 and the 24 analog bytes that B+20 points to go
// into record 5 + c; the word B+16 goes to the extra-word entry named by the
// word at 0x83420D28 + 4 x c.
PPC_FUNC_IMPL(__imp__sub_824FFA38) {
  const uint32_t remote = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  const uint32_t record = cast_record_address(kRemoteRecordBase + remote);
  for (uint32_t w = 0; w < 4; ++w) {
    guest::store_u32(base, record + 4 * w, guest::load_u32(base, block + 4 * w));
  }
  guest::copy_guest(base, record + 20, guest::load_u32(base, block + 20), 24);
  const uint32_t entry = guest::load_u32(base, kRemoteExtraIndex + 4 * remote);
  guest::store_u32(base, kRemoteExtraWords + 16 * entry, guest::load_u32(base, block + 16));
}
