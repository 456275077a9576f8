// Track-to-speaker presets of the container player: each clears the speaker
// levels of its first tracks' outputs and then routes each track input
// channel to one speaker at a level, in a fixed arrangement per track count.
// The presets are rows over one engine; two locked per-handle operations do
// the work. The layout callback the container reader calls once it knows the
// header picks the row by the track count and whether the tracks are mono.
#include <array>

#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/library_services.h"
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

constexpr uint32_t kMostTracks = 6;

struct Preset {
  uint32_t tracks;  // tracks the preset needs and clears
  uint32_t route_count;
  std::array<Route, kMostTracks> routes;
};

constexpr Preset kTwoStereoTracks{2, 4, {{{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}}}};
constexpr Preset kThreeTracks{3, 4, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, -30}, {2, 0, 3, -30}}}};
constexpr Preset kFourTracks{4, 4, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}}}};
constexpr Preset kFiveTracks{
    5, 5, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}}}};
constexpr Preset kSixTracks{
    6, 6, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}, {5, 0, 5, 0}}}};
constexpr Preset kThreeStereoTracks{
    3, 6, {{{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}, {2, 0, 4, 0}, {2, 1, 5, 0}}}};
// Layouts without a routine of their own.
constexpr Preset kOneStereoTrack{1, 2, {{{0, 0, 0, 0}, {0, 1, 1, 0}}}};
constexpr Preset kOneMonoTrack{1, 1, {{{0, 0, 4, 0}}}};
constexpr Preset kTwoMonoTracks{2, 2, {{{0, 0, 0, 0}, {1, 0, 1, 0}}}};

// The layout of a header: track count and mono or not, its arrangement, and
// the routine that applies it where the arrangement has one.
struct Layout {
  bool mono;
  int32_t tracks;
  const Preset* preset;
  PPCFunc* routine;
};

const std::array<Layout, 9> kLayouts{{
    {false, 1, &kOneStereoTrack, nullptr},
    {false, 2, &kTwoStereoTracks, sub_82A05DC0},
    {false, 3, &kThreeStereoTracks, sub_82A05E78},
    {true, 1, &kOneMonoTrack, nullptr},
    {true, 2, &kTwoMonoTracks, nullptr},
    {true, 3, &kThreeTracks, sub_82A05AB8},
    {true, 4, &kFourTracks, sub_82A05B70},
    {true, 5, &kFiveTracks, sub_82A05C20},
    {true, 6, &kSixTracks, sub_82A05CE8},
}};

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
  std::array<uint32_t, kMostTracks> handles{};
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

// Six mono tracks to speakers 0 to 5.
PPC_FUNC_IMPL(__imp__sub_82A05CE8) { run_preset(ctx, base, kSixTracks); }
// Three stereo tracks to speakers 0/1, 2/3 and 4/5.
PPC_FUNC_IMPL(__imp__sub_82A05E78) { run_preset(ctx, base, kThreeStereoTracks); }

// Layout callback: r3 = player, r4 = the container's header information.
// Routes the tracks by their count and whether track 0 is mono; a count
// without a layout or a player with too few tracks posts a diagnostic and
// routes nothing. r3 = 0, or -1 after the diagnostic.
PPC_FUNC_IMPL(__imp__sub_82A05FF8) {
  const uint32_t player = r32(ctx.r3), info = r32(ctx.r4);
  const auto tracks =
      static_cast<int8_t>(guest::load_u8(base, info + ContainerHeaderInfo::kTracks));
  const bool mono = guest::load_u8(base, info + ContainerHeaderInfo::kTrackChannels) == 1;
  int32_t result = -1;
  for (const Layout& layout : kLayouts) {
    if (layout.mono != mono || layout.tracks != tracks) continue;
    ctx.r3 = player;
    if (layout.routine != nullptr) {
      layout.routine(ctx, base);
    } else {
      run_preset(ctx, base, *layout.preset);
    }
    result = static_cast<int32_t>(r32(ctx.r3));
    break;
  }
  if (result != 0) post_message(ctx, base, kTextLayoutRefused);
  ctx.r3 = guest::sign_extend(result);
}

// Attaches the layout callback to player r3's container reader.
PPC_FUNC_IMPL(__imp__sub_82A061B0) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0) {
    post_message(ctx, base, kTextLayoutAttachNull);
    return;
  }
  ctx.r3 = guest::load_u32(base, player + ContainerPlayer::kContainer);
  ctx.r4 = kLayoutRoutine;
  ctx.r5 = player;
  sub_82A064D0(ctx, base);
}

// Detaches the layout callback from player r3's container reader and clears
// the routing of each of its tracks' handles.
PPC_FUNC_IMPL(__imp__sub_82A05F60) {
  const uint32_t player = r32(ctx.r3);
  sub_829DEB28(ctx, base);
  if (player == 0) {
    post_message(ctx, base, kTextLayoutDetachNull);
  } else {
    ctx.r3 = guest::load_u32(base, player + ContainerPlayer::kContainer);
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_82A064D0(ctx, base);
    for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
      ctx.r3 = track_handle(ctx, base, player, i);
      sub_82A072F0(ctx, base);
    }
  }
  sub_829DEB28(ctx, base);
}
