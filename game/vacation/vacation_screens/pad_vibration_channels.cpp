// The stop of one channel of the pad vibration pattern service: each pad has
// three 40-byte channel records at 0x8397A5B0, 3 per pad; a stopped channel
// holds no pattern (130) and rests at its neutral values.
#include "velra_pch.h"

namespace {

constexpr uint32_t kChannels = 0x8397A5B0;
constexpr uint32_t kChannelSize = 40;
constexpr uint32_t kChannelsPerPad = 3;
constexpr uint32_t kPads = 4;
constexpr uint16_t kNoPattern = 130;

}  // namespace

// r3 = pad, r4 = channel 0..2. A channel above 2, or a pad past the four
// whose records exist, is left alone.
PPC_FUNC_IMPL(__imp__sub_826F4650) {
  const uint32_t pad = guest::r32(ctx.r3), channel = guest::r32(ctx.r4);
  if (channel >= kChannelsPerPad || pad >= kPads) return;
  const uint32_t c = kChannels + kChannelSize * (kChannelsPerPad * pad + channel);
  const uint32_t zero = guest::load_u32(base, 0x823E9434);
  guest::store_u32(base, c + 0, 0);
  for (const uint32_t at : {4u, 8u, 12u}) guest::store_u32(base, c + at, zero);
  guest::store_u8(base, c + 16, 0);
  guest::store_u32(base, c + 20, guest::load_u32(base, 0x82063DE0));
  guest::store_u32(base, c + 24, 0);
  guest::store_u16(base, c + 28, kNoPattern);
  guest::store_u16(base, c + 32, 0);
  guest::store_u16(base, c + 34, 0);
  guest::store_u8(base, c + 36, 0);
  guest::store_u8(base, c + 37, 0);
}
