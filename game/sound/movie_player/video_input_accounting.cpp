// Small records and counters of the video node's input: the empty last time
// stamp record and the count of consumed input bytes.
#include "sound/movie_player/video_component_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using L = LastTimeStamp;

}  // namespace

// Writes the empty last time stamp record at r3: counter, carried pictures
// and spread 0, no time stamp (time -1, position 0, length -1).
PPC_FUNC_IMPL(__imp__sub_829C76F0) {
  const uint32_t record = r32(ctx.r3);
  guest::store_u32(base, record + L::kCounter, 0);
  guest::store_u32(base, record + L::kCarried, 0);
  guest::store_u32(base, record + L::kSpread, 0);
  guest::store_u64(base, record + L::kEntry, ~uint64_t{0});
  guest::store_u32(base, record + L::kEntry + 8, 0);
  guest::store_u32(base, record + L::kEntry + 12, 0xFFFFFFFF);
}

// Counts r4 consumed bytes of the input of the player r3: in the input
// slot's read-bytes total and in the 64-bit total +2472.
PPC_FUNC_IMPL(__imp__sub_829C7648) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t count = r32(ctx.r4);
  call(ctx, base, sub_829D27A8, {player, input_channel(base, player), count});
  const uint32_t total = player + MoviePlayer::kDiscarded;
  guest::store_u64(base, total, guest::load_u64(base, total) + count);
}
