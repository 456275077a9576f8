// User-data records in decoded pictures. A picture's user-data block may
// hold a 35-byte UserDataRecord that begins with an 8-character signature;
// the scan reports the last one that lies whole inside the block, and two
// byte tests on it decide picture flags. Also here: the registration of the
// video library's identification text, counted so that a second start-up
// without a shut-down between changes nothing.
#include "sound/movie_player/frame_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

void store_if(uint8_t* base, uint32_t address, uint32_t value) {
  if (address != 0) guest::store_u32(base, address, value);
}

// 1 when the record exists and its byte at offset equals the first
// character of the text.
uint32_t byte_test(uint8_t* base, uint32_t record, uint32_t length, uint32_t offset,
                   uint32_t text) {
  if (record == 0 || s32(length) < 0) return 0;
  return guest::load_u8(base, record + offset) == guest::load_u8(base, text) ? 1 : 0;
}

}  // namespace

// Scan of the user-data block r3 of length r4: the address of the last
// UserDataRecord in it into the word r5 and its length (35) into r6, or 0
// and 0. A record is one whose first byte is the pre-check character and
// whose first 8 bytes are the signature, with all 35 bytes inside the block.
PPC_FUNC_IMPL(__imp__sub_829C2170) {
  const uint32_t data = r32(ctx.r3), length = r32(ctx.r4);
  const uint32_t address_out = r32(ctx.r5), length_out = r32(ctx.r6);
  store_if(base, address_out, 0);
  store_if(base, length_out, 0);
  if (data == 0 || s32(length) <= 0) return;
  const uint8_t first = guest::load_u8(base, kUserDataFirstChar);
  uint8_t signature[UserDataRecord::kSignatureSize];
  guest::copy_from_guest(base, kUserDataSignature, signature, sizeof signature);
  for (uint32_t i = 0; i + UserDataRecord::kSize <= length; ++i) {
    const uint32_t at = data + i;
    if (guest::load_u8(base, at) != first) continue;
    bool match = true;
    for (uint32_t k = 0; k < UserDataRecord::kSignatureSize && match; ++k) {
      match = guest::load_u8(base, at + k) == signature[k];
    }
    if (!match) continue;
    store_if(base, address_out, at);
    ctx.r3 = at;
    sub_829C2120(ctx, base);
    store_if(base, length_out, r32(ctx.r3));
  }
}

// Length of the UserDataRecord at r3: 35, or 0 for no record.
PPC_FUNC_IMPL(__imp__sub_829C2120) { ctx.r3 = r32(ctx.r3) != 0 ? UserDataRecord::kSize : 0; }

// 1 when the UserDataRecord r3 (length r4) exists and its byte 18 is the
// byte-18 test character, else 0.
PPC_FUNC_IMPL(__imp__sub_829C2060) {
  ctx.r3 = byte_test(base, r32(ctx.r3), r32(ctx.r4), UserDataRecord::kFlag18, kUserDataFlag18Char);
}

// The same for byte 19 and its test character.
PPC_FUNC_IMPL(__imp__sub_829C20C0) {
  ctx.r3 = byte_test(base, r32(ctx.r3), r32(ctx.r4), UserDataRecord::kFlag19, kUserDataFlag19Char);
}

// The video library's identification text.
PPC_FUNC_IMPL(__imp__sub_829C2030) { ctx.r3 = kVideoLibraryText; }

// Registers the identification text while the counter is 0 or below, and
// counts.
PPC_FUNC_IMPL(__imp__sub_829C2130) {
  const uint32_t count = guest::load_u32(base, kTextRegistrations);
  if (s32(count) > 0) return;
  sub_829C2030(ctx, base);
  guest::store_u32(base, kRegisteredText, r32(ctx.r3));
  guest::store_u32(base, kTextRegistrations, count + 1);
}

// Counts a registration off; the text address stays in place.
PPC_FUNC_IMPL(__imp__sub_829C2040) {
  const uint32_t count = guest::load_u32(base, kTextRegistrations);
  if (s32(count) > 0) guest::store_u32(base, kTextRegistrations, count - 1);
}
