// Start-up and shut-down of the table of 64 stream decoders at 0x83DDA960.
// The library and the movie player each start and stop it; the start count
// at 0x82E7D614 makes the first start-up prepare the table and the last
// shut-down destroy the decoders still in use. The count is plain (no lock):
// start-ups and shut-downs come from the game's initialisation and exit.
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;

namespace {

// Clears the decoder error channel (callback and user word).
void clear_error_channel(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_829B1320(ctx, base);
}

}  // namespace

// Decoder-table start-up: the first one starts the lock module, clears the
// table and the decoder error channel; every one counts.
PPC_FUNC_IMPL(__imp__sub_829B13E8) {
  const auto starts = static_cast<int32_t>(guest::load_u32(base, kDecoderTableStarts));
  if (starts == 0) {
    sub_829B0430(ctx, base);
    guest::fill_guest(base, kDecoderTable, 0, kDecoderTableBytes);
    clear_error_channel(ctx, base);
  }
  guest::store_u32(base, kDecoderTableStarts, static_cast<uint32_t>(starts + 1));
}

// Decoder-table shut-down: the last one destroys every decoder in use in
// table order, clears the table and the error channel and stops the lock
// module.
PPC_FUNC_IMPL(__imp__sub_829B1468) {
  const auto starts = static_cast<int32_t>(guest::load_u32(base, kDecoderTableStarts));
  guest::store_u32(base, kDecoderTableStarts, static_cast<uint32_t>(starts - 1));
  if (starts != 1) return;
  for (uint32_t i = 0; i < kDecoderCount; ++i) {
    const uint32_t decoder = decoder_address(i);
    if (decoder_at(base, decoder).in_use != 1) continue;
    ctx.r3 = decoder;
    sub_829B7290(ctx, base);
  }
  guest::fill_guest(base, kDecoderTable, 0, kDecoderTableBytes);
  clear_error_channel(ctx, base);
  sub_829B04A0(ctx, base);
}
