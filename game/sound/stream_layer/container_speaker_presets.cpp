// Track-to-speaker presets of the container player: each clears the speaker
// levels of its first tracks' outputs and then routes each track input
// channel to one speaker at a level, in a fixed arrangement per track count.
// The presets are rows over one engine; two locked per-handle operations do
// the work.
#include <array>

#include "sound/stream_layer/container_player_calls.h"
#include "sound/streaming/library_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using guest::r32;
using velra::game::streaming::report_text;
using velra::game::streaming::StreamHandle;

struct Route {
  uint32_t track, channel, speaker;
  int32_t level;
};

struct Preset {
  uint32_t tracks;  // tracks the preset needs and clears
  uint32_t route_count;
  std::array<Route, 5> routes;
};

constexpr Preset kTwoStereoTracks{2, 4, {{{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}}}};
constexpr Preset kThreeTracks{3, 4, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, -30}, {2, 0, 3, -30}}}};
constexpr Preset kFourTracks{4, 4, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}}}};
constexpr Preset kFiveTracks{
    5, 5, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}}}};

uint32_t track_handle(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t track) {
  ctx.r3 = player;
  ctx.r4 = track;
  sub_82A04BB0(ctx, base);
  return r32(ctx.r3);
}

// 0 after routing; -1, with nothing changed, for a player with fewer tracks
// than the preset needs (or none at all).
void run_preset(PPCContext& ctx, uint8_t* base, const Preset& preset) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0 || static_cast<int8_t>(guest::load_u8(base, player + ContainerPlayer::kTracks)) <
                         static_cast<int32_t>(preset.tracks)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  std::array<uint32_t, 5> handles{};
  for (uint32_t i = 0; i < preset.tracks; ++i) {
    handles[i] = track_handle(ctx, base, player, i);
    ctx.r3 = handles[i];
    sub_82A072F0(ctx, base);
  }
  for (uint32_t i = 0; i < preset.route_count; ++i) {
    const Route& route = preset.routes[i];
    ctx.r3 = handles[route.track];
    ctx.r4 = route.channel;
    ctx.r5 = route.speaker;
    ctx.r6 = guest::sign_extend(route.level);
    sub_82A07280(ctx, base);
  }
  ctx.r3 = 0;
}

// Runs slot_call on the output slot of the handle r3 under the global lock;
// a null handle or one not in use only posts its message.
template <typename Call>
void handle_slot_call(PPCContext& ctx, uint8_t* base, uint32_t null_text, uint32_t unused_text,
                      Call call) {
  const uint32_t handle = r32(ctx.r3);
  velra::game::stream_layer::LibraryLock held(ctx, base);
  if (handle == 0) {
    report_text(ctx, base, null_text);
  } else if (guest::load_u8(base, handle + StreamHandle::kInUse) == 0) {
    report_text(ctx, base, unused_text);
  } else {
    call(guest::load_u32(base, handle + StreamHandle::kOutputSlot));
  }
}

}  // namespace

// Clears the speaker levels of the output slot of the stream handle r3.
PPC_FUNC_IMPL(__imp__sub_82A072F0) {
  handle_slot_call(ctx, base, kTextClearLevelsNull, kTextClearLevelsUnused, [&](uint32_t slot) {
    ctx.r3 = slot;
    sub_829B0258(ctx, base);
  });
}

// Sets one speaker level on the output slot of the stream handle r3: r4 =
// input channel, r5 = speaker, r6 = level.
PPC_FUNC_IMPL(__imp__sub_82A07280) {
  const uint64_t channel = ctx.r4, speaker = ctx.r5, level = ctx.r6;
  handle_slot_call(ctx, base, kTextSetLevelNull, kTextSetLevelUnused, [&](uint32_t slot) {
    ctx.r3 = slot, ctx.r4 = channel, ctx.r5 = speaker, ctx.r6 = level;
    sub_829B01E8(ctx, base);
  });
}

// Two stereo tracks to speakers 0/1 and 2/3.
PPC_FUNC_IMPL(__imp__sub_82A05DC0) { run_preset(ctx, base, kTwoStereoTracks); }
// Three mono tracks: speakers 0 and 1, the third to 2 and 3 at -30.
PPC_FUNC_IMPL(__imp__sub_82A05AB8) { run_preset(ctx, base, kThreeTracks); }
// Four mono tracks to speakers 0 to 3.
PPC_FUNC_IMPL(__imp__sub_82A05B70) { run_preset(ctx, base, kFourTracks); }
// Five mono tracks to speakers 0 to 4.
PPC_FUNC_IMPL(__imp__sub_82A05C20) { run_preset(ctx, base, kFiveTracks); }
