// Two small services the video decoder module uses: the table of named
// 32-bit values it reads optional settings from, and the user counter its
// start-up and shut-down keep. The counter takes no lock: only the decoder
// module's start-up and shut-down call it.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kDecoderUsers = 0x82E95B30;
constexpr uint32_t kNamedValueCount = 0x82E95B38;  // s32
constexpr uint32_t kNamedValueTable = 0x82E95B3C;  // 0 = no table
// An entry: a name of up to 12 characters (zero-padded), then the value.
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kNameLength = 12;

constexpr int32_t kNoTable = -1;
constexpr int32_t kNotFound = -3;

void add_users(PPCContext& ctx, uint8_t* base, int32_t delta) {
  const uint32_t users = guest::load_u32(base, kDecoderUsers) + static_cast<uint32_t>(delta);
  guest::store_u32(base, kDecoderUsers, users);
  ctx.r3 = users;
}

}  // namespace

// One more user of the decoder module; r3 = the new count.
PPC_FUNC_IMPL(__imp__sub_82A06210) { add_users(ctx, base, 1); }

// One user fewer of the decoder module; r3 = the new count.
PPC_FUNC_IMPL(__imp__sub_82A06228) { add_users(ctx, base, -1); }

// Looks the name r3 up in the named-value table: the first entry whose name
// equals it on 12 characters writes its value to *r4 and answers 0. An empty
// name or none found answers -3, a missing table -1.
PPC_FUNC_IMPL(__imp__sub_82A06240) {
  const uint32_t name = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const uint32_t table = guest::load_u32(base, kNamedValueTable);
  if (table == 0) {
    ctx.r3 = guest::sign_extend(kNoTable);
    return;
  }
  if (guest::load_u8(base, name) == 0) {
    ctx.r3 = guest::sign_extend(kNotFound);
    return;
  }
  const auto count = static_cast<int32_t>(guest::load_u32(base, kNamedValueCount));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = table + kEntrySize * static_cast<uint32_t>(i);
    ctx.r3 = entry;
    ctx.r4 = name;
    ctx.r5 = kNameLength;
    sub_829EC950(ctx, base);
    if (r32(ctx.r3) == 0) {
      guest::store_u32(base, out, guest::load_u32(base, entry + kNameLength));
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = guest::sign_extend(kNotFound);
}
