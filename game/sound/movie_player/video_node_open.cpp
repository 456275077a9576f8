// Opening of the video node: its state inside the player, its video decoder
// instance with the error filter installed and the player's settings applied,
// and the hand-off ring carried over from the library's configuration. Also
// the node's error filter and its locked presentation query.
#include "sound/movie_player/video_component_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;

// The node's decoder error filter, installed on every decoder instance.
constexpr uint32_t kErrorFilter = 0x829C8600;

// Decoder settings the node passes on: two player parameters and the store
// mode.
constexpr uint32_t kSettingFirst = 1;
constexpr uint32_t kSettingSecond = 2;
constexpr uint32_t kSettingStoreMode = 6;

// Decoder results that are stream conditions, not errors.
bool is_warning(int32_t code) { return code == 0 || code == -2 || code == -3; }

}  // namespace

// Opens the video node of the player r3: nothing (0) while video is off
// (parameter 5); else the node state at +9240 is initialised, a decoder
// instance is created (0xFF000F0A on the library's record when none is
// free), gets the error filter (0xFF000F0B on the library's record when
// refused; the instance is destroyed) and the player's settings, and the
// hand-off ring is set up again from the library's configuration when the
// carry-over flag is set. r3 = 0 or the error.
PPC_FUNC_IMPL(__imp__sub_829CAC58) {
  const uint32_t player = r32(ctx.r3);
  if (option(ctx, base, player, 5) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t store = player + PictureStore::kInstanceOffset;
  guest::store_u32(base, player + MoviePlayer::kPictureStore, store);
  if (const uint32_t r = r32(call(ctx, base, sub_829CA868, {player, store}))) {
    ctx.r3 = r;
    return;
  }
  const uint32_t decoder = r32(call(ctx, base, sub_829D6640, {}));
  if (decoder == 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrNoDecoder);
    return;
  }
  if (r32(call(ctx, base, sub_829D9878, {decoder, kErrorFilter, player})) != 0) {
    call(ctx, base, sub_829C8620, {decoder});
    ctx.r3 = record_error(ctx, base, 0, kErrCallbackRefused);
    return;
  }
  call(ctx, base, sub_829D6388, {decoder, kSettingFirst, arg(option(ctx, base, player, 0))});
  call(ctx, base, sub_829D6388, {decoder, kSettingSecond, arg(option(ctx, base, player, 1))});
  call(ctx, base, sub_829D6388,
       {decoder, kSettingStoreMode, guest::load_u32(base, player + MoviePlayer::kReferenceMode)});
  guest::store_u32(base, store + PictureStore::kCore, decoder);
  if (r32(call(ctx, base, sub_829C2C98, {})) != 0) {
    ctx.r3 = call(
        ctx, base, sub_829C88E0,
        {player, guest::load_u32(base, kModuleUserDataBlock),
         guest::load_u32(base, kModuleUserDataCount), guest::load_u32(base, kModuleUserDataSize)});
    return;
  }
  ctx.r3 = 0;
}

// Error filter of the node's decoder (user word r3 = the player, code r4):
// the warnings 0, -2 and -3 are dropped, every other code is recorded on the
// player.
PPC_FUNC_IMPL(__imp__sub_829C8600) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t code = r32(ctx.r4);
  if (!is_warning(static_cast<int32_t>(code))) record_error(ctx, base, player, code);
}

// Presentation query of the player r3 (request r4, r5) inside the decoder
// library lock; answers the query's result.
PPC_FUNC_IMPL(__imp__sub_829CA9D0) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t info = ctx.r4;
  const uint64_t number = ctx.r5;
  call(ctx, base, sub_829D0AE8, {player});
  const uint64_t result = call(ctx, base, sub_829C9BF8, {player, info, number});
  call(ctx, base, sub_829D0AF8, {player});
  ctx.r3 = result;
}
