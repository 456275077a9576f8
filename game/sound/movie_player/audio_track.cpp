// The movie's audio track: track kind 0, whose operations adapt a container
// player created in the caller's work memory to the track-slot interface,
// the routines that size, open and close the track of slot 0, and the audio
// clock through which the movie's presentation clock follows the sound.
#include "sound/movie_player/audio_track.h"

#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "sound/stream_layer/container_player.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

int64_t counter_microseconds(int64_t counter, int64_t frequency) {
  if (frequency == 0) return 0;
  return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

uint32_t playing_position(uint32_t anchor_position, int64_t anchor_time, int32_t rate,
                          int64_t now) {
  const int64_t advance = static_cast<int64_t>(rate) * (now - anchor_time) / 1000000;
  return anchor_position + static_cast<uint32_t>(advance);
}

}  // namespace velra::game::movie_player

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using velra::game::stream_layer::ContainerPlayer;

uint32_t player_state(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = player;
  sub_82A04AD8(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Kind start-up and shut-down: the container player module's.
PPC_FUNC_IMPL(__imp__sub_829BDF40) { sub_82A059A8(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829BDF48) { sub_82A05480(ctx, base); }

// Work sizes into the words r3, r4, r5 (object area, buffer size, buffer
// unit); answers their sum.
PPC_FUNC_IMPL(__imp__sub_829BDF50) {
  const uint32_t words[] = {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)};
  const uint32_t values[] = {kAudioObjectArea, kAudioBufferSize, kAudioBufferUnit};
  for (int i = 0; i < 3; ++i) {
    if (words[i] != 0) guest::store_u32(base, words[i], values[i]);
  }
  ctx.r3 = kAudioWorkSize;
}

// A container player of three tracks of two channels over the object area
// r3 of r4 bytes; the player or 0.
PPC_FUNC_IMPL(__imp__sub_829BDF88) {
  ctx.r5 = ctx.r3;
  ctx.r6 = ctx.r4;
  ctx.r3 = kAudioPlayerTracks;
  ctx.r4 = kAudioPlayerChannels;
  sub_82A05A50(ctx, base);
}

// Destroy, start on the buffer object r4, stop and pause of the player r3.
PPC_FUNC_IMPL(__imp__sub_829BDFA0) { sub_82A05840(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829BDFA8) { sub_82A05878(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829BDFB0) { sub_82A05330(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829BE060) { sub_82A05368(ctx, base); }

// Status of the player r3: its state 0 to 3, any other (a null player's
// 255 among them) as 4.
PPC_FUNC_IMPL(__imp__sub_829BDFB8) {
  const uint32_t state = player_state(ctx, base, r32(ctx.r3));
  ctx.r3 = state <= 3 ? state : 4;
}

// Level r4 on channels 0, 1 and 2 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829BE068) {
  const uint32_t player = r32(ctx.r3), level = r32(ctx.r4);
  for (uint32_t channel = 0; channel < 3; ++channel) {
    ctx.r3 = player;
    ctx.r4 = channel;
    ctx.r5 = level;
    sub_82A05400(ctx, base);
  }
}

// Level of stream 0 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829BE0A8) {
  ctx.r4 = 0;
  sub_82A04BB0(ctx, base);
  sub_829AF038(ctx, base);
}

// Segment-continuation flag r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829BE0D0) { sub_82A04C30(ctx, base); }

// Work memory an audio track needs, as the kind's size operation gives it.
PPC_FUNC_IMPL(__imp__sub_829BD210) {
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = frame.local(80);
  ctx.r4 = frame.local(84);
  ctx.r5 = frame.local(88);
  sub_829BDF50(ctx, base);
}

// Registers kind 0, stops the movie r3 and opens its track slot 0 over the
// work memory r4 of r5 bytes with the stream selection r6; the track or 0.
PPC_FUNC_IMPL(__imp__sub_829BDEB0) {
  const uint32_t handle = r32(ctx.r3), memory = r32(ctx.r4), size = r32(ctx.r5);
  const uint32_t parameter = r32(ctx.r6);
  ctx.r3 = kAudioKindInterface;
  ctx.r4 = 0;
  sub_829BD198(ctx, base);
  ctx.r3 = handle;
  sub_829BF168(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = 0;
  ctx.r5 = memory;
  ctx.r6 = size;
  ctx.r7 = parameter;
  sub_829BD680(ctx, base);
}

// Stops the movie r3 and closes its track slot 0.
PPC_FUNC_IMPL(__imp__sub_829BDF08) {
  const uint32_t handle = r32(ctx.r3);
  sub_829BF168(ctx, base);
  ctx.r3 = track_slot(handle, 0);
  sub_829BD800(ctx, base);
}

// Opens the audio track of movie r3 over the work memory r4 of r5 bytes,
// with stream 1 selected; a track already there is reported and kept. The
// new track gets its speaker layout and becomes the movie's audio clock.
PPC_FUNC_IMPL(__imp__sub_829BE198) {
  const uint32_t handle = r32(ctx.r3), memory = r32(ctx.r4), size = r32(ctx.r5);
  sub_829BD2A0(ctx, base);
  if (r32(ctx.r3) != 0) {
    report_text(ctx, base, "movie audio track: the track is already open");
    return;
  }
  ctx.r3 = handle;
  ctx.r4 = memory;
  ctx.r5 = size;
  ctx.r6 = 1;
  sub_829BDEB0(ctx, base);
  ctx.r3 = handle;
  sub_829BD2A0(ctx, base);
  const uint32_t track = r32(ctx.r3);
  if (track == 0) return;
  ctx.r3 = track;
  sub_82A061B0(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = kAudioClockCallback;
  ctx.r5 = track;
  sub_829C0F08(ctx, base);
}

// Current time in microseconds from the performance counter (0 while its
// frequency reads 0).
PPC_FUNC_IMPL(__imp__sub_829BDE50) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t counter = frame.local(80), frequency = frame.local(88);
  ctx.r3 = counter;
  sub_82782470(ctx, base);
  ctx.r3 = frequency;
  sub_82782490(ctx, base);
  ctx.r3 = static_cast<uint64_t>(
      counter_microseconds(static_cast<int64_t>(guest::load_u64(base, counter)),
                           static_cast<int64_t>(guest::load_u64(base, frequency))));
}

// The audio clock of a movie: r3 = container player, r4 and r5 = addresses
// of the position and rate words. They receive the position and rate of the
// player's stream 0. Until the player has come to its end (state 3) each
// reading re-anchors: the position becomes the anchor unless it lies before
// it, the anchor time becomes now, and a rate of 1 reads as 48,000. From the
// end on the position runs on from the last anchor at the rate on the
// system timer, so the picture goes on after the sound.
PPC_FUNC_IMPL(__imp__sub_829BE0D8) {
  const uint32_t player = r32(ctx.r3), position = r32(ctx.r4), rate = r32(ctx.r5);
  sub_82A04B30(ctx, base);
  sub_829BDE50(ctx, base);
  const int64_t now = static_cast<int64_t>(ctx.r3);
  const uint32_t anchor_position = player + ContainerPlayer::kAnchorPosition;
  const uint32_t anchor_time = player + ContainerPlayer::kAnchorTime;
  if (player_state(ctx, base, player) == velra::game::stream_layer::kPlayerEnded) {
    guest::store_u32(base, position,
                     playing_position(guest::load_u32(base, anchor_position),
                                      static_cast<int64_t>(guest::load_u64(base, anchor_time)),
                                      static_cast<int32_t>(guest::load_u32(base, rate)), now));
    return;
  }
  if (guest::load_u32(base, position) >= guest::load_u32(base, anchor_position)) {
    guest::store_u32(base, anchor_position, guest::load_u32(base, position));
  }
  guest::store_u64(base, anchor_time, static_cast<uint64_t>(now));
  if (guest::load_u32(base, rate) == 1) guest::store_u32(base, rate, kAudioDefaultRate);
}
