// The two output nodes of the player graph. The video output (node 6) hands
// the movie player's picture requests back to the node that produces its
// input slot and takes the end and stop flags from that slot; the audio
// output (node 7) forwards the player's play, stop and pause requests to the
// audio decoder (node 3) and offers the game the level entry points of the
// audio control record node 3 fills. Each switches itself off with its
// chain's enable parameter (5 for video, 6 for audio).
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kPictureRequest = 11;

// A request the audio output forwards to node 3: its method number and
// whether the request's own argument goes along.
struct AudioRequestRow {
  uint32_t method;
  bool with_argument;
};

void forward_audio_request(PPCContext& ctx, uint8_t* base, const AudioRequestRow& row) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t argument = row.with_argument ? ctx.r4 : 0;
  if (!audio_enabled(ctx, base, player)) {
    ctx.r3 = 0;
    return;
  }
  call(ctx, base, sub_829D1760, {player, kAudioNode, row.method, argument, 0});
}

constexpr AudioRequestRow kPlayRequest{6, false};
constexpr AudioRequestRow kStopRequest{7, false};
constexpr AudioRequestRow kPauseRequest{8, true};

uint32_t audio_control(const uint8_t* base, uint32_t player) {
  return node_word(base, player, kAudioOutputNode, kNodeContext);
}

}  // namespace

// ---- Video output (node 6) -------------------------------------------------------

// Stop permission of the player r3: 1 without a time source selected
// (parameter 15 = 0), else whether the movie player's target is reached.
PPC_FUNC_IMPL(__imp__sub_829CF050) {
  const uint32_t player = r32(ctx.r3);
  if (option(ctx, base, player, kParamTimeSource) == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = call_s32(ctx, base, sub_829C5EB0, {player}) != 0 ? 1 : 0;
}

// Service step (method 2) of the video output of the player r3: stop, then
// end propagation while video is enabled. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CF1F8) {
  const uint32_t player = r32(ctx.r3);
  if (option(ctx, base, player, kParamVideoEnable) != 0) {
    call(ctx, base, sub_829CF118, {player});
    sub_829CBDE0(ctx, base);
    call(ctx, base, sub_829CF188, {player});
  }
  ctx.r3 = 0;
}

// Picture request (method 11) of the player r3 with the result word r4 and
// r5: outside preroll and play the result word is 0; a storage-less input
// slot passes the request to its producer. r3 = the producer's result, or 0.
PPC_FUNC_IMPL(__imp__sub_829CF0C8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t result_word = r32(ctx.r4);
  const uint64_t b = ctx.r5;
  const int32_t state = load_s32(base, player + MoviePlayer::kState);
  if (state != velra::game::movie_player::kInstancePreroll &&
      state != velra::game::movie_player::kInstancePlaying) {
    store_u32(base, result_word, 0);
    ctx.r3 = 0;
    return;
  }
  const uint32_t slot = input_slot(base, player, kVideoOutputNode);
  const uint32_t head = slot_address(player, slot);
  if (slot >= kNoSlot ||
      load_u32(base, head + velra::game::movie_player::StreamSlot::kHasStorage) != 0) {
    ctx.r3 = 0;
    return;
  }
  call(ctx, base, sub_829D1760,
       {player, load_u32(base, head + velra::game::movie_player::StreamSlot::kProducer),
        kPictureRequest, result_word, b});
}

// Picture release (method 12) of the player r3 with (r4, r5), forwarded on
// the input slot.
PPC_FUNC_IMPL(__imp__sub_829CF100) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t a = ctx.r4;
  const uint64_t b = ctx.r5;
  call(ctx, base, sub_829D2800, {player, input_slot(base, player, kVideoOutputNode), a, b});
}

// ---- Audio output (node 7) -------------------------------------------------------

// End then stop propagation of the audio output of the player r3.
PPC_FUNC_IMPL(__imp__sub_829CEF78) {
  const uint32_t player = r32(ctx.r3);
  call(ctx, base, sub_829CED48, {player});
  call(ctx, base, sub_829CEDA8, {player});
}

// Service step (method 2) of the audio output of the player r3. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CEFF8) {
  const uint32_t player = r32(ctx.r3);
  if (audio_enabled(ctx, base, player)) call(ctx, base, sub_829CEF78, {player});
  ctx.r3 = 0;
}

// Set-up (method 3) of the audio output of the player r3: with audio, node 7
// takes the audio control record. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CEFB0) {
  const uint32_t player = r32(ctx.r3);
  if (audio_enabled(ctx, base, player)) {
    store_u32(base, node_address(player, kAudioOutputNode) + kNodeContext,
              player + PlayerAudioFields::kAudioControl);
  }
  ctx.r3 = 0;
}

// End (method 4) of the audio output of the player r3. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CEE08) {
  audio_enabled(ctx, base, r32(ctx.r3));
  ctx.r3 = 0;
}

// Requests 6 (play) and 7 (stop) of the player r3, and 8 (pause control)
// with its argument r4, forwarded to node 3 while audio is enabled: r3 =
// node 3's result, or 0.
PPC_FUNC_IMPL(__imp__sub_829CEE38) { forward_audio_request(ctx, base, kPlayRequest); }
PPC_FUNC_IMPL(__imp__sub_829CEEA0) { forward_audio_request(ctx, base, kStopRequest); }
PPC_FUNC_IMPL(__imp__sub_829CEF08) { forward_audio_request(ctx, base, kPauseRequest); }

// Level of the movie's sound for the player r3 = r4 through the audio
// control record's level setter. A player that fails the validity check
// records 0xFF0001A3 in the default record. r3 = 0 without audio, else the
// setter's result.
PPC_FUNC_IMPL(__imp__sub_829CEC60) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  if (call_s32(ctx, base, sub_829D09F8, {player}) != 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrLevelCheck);
    return;
  }
  const uint32_t control = audio_control(base, player);
  if (!audio_enabled(ctx, base, player) || control == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = player;
  ctx.r4 = value;
  guest::call_indirect(ctx, base, load_u32(base, control + AudioControlRecord::kLevelSetter));
}

// Level pair of the player r3 from the level r4 through the audio control
// record's pair routine, while audio is enabled and the routine is there.
// No validity check.
PPC_FUNC_IMPL(__imp__sub_829CECE0) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  if (!audio_enabled(ctx, base, player)) return;
  const uint32_t control = audio_control(base, player);
  const uint32_t routine =
      control == 0 ? 0 : load_u32(base, control + AudioControlRecord::kLevelPair);
  if (routine == 0) return;
  ctx.r3 = player;
  ctx.r4 = value;
  guest::call_indirect(ctx, base, routine);
}
