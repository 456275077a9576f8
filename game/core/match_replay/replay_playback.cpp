// Replay playback: places the frame under the fractional play head (current,
// next and previous record with their interpolation weights), sets the
// movement flags the character and scene code read, replays the sounds of a
// frame the head steps onto, and advances the play head.
#include "core/match_replay/match_replay.h"

using namespace velra::game;
using namespace velra::game::replay;

namespace {

// Turns a fractional play head into three neighbouring ring records with blend weights, and moves
// that head on by a step capped at C1. The replay driver saves the head and its whole part after
// each placement, so the next one can tell a jump, a rewind, a standstill or a step onto the next
// frame. The advance keeps kPlayHeadWhole equal to the truncated kPlayHead, because the placement
// takes the fraction as their difference.
constexpr uint32_t kC1 = 0x82063DE0;
constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kSmallestFraction = 0x821CB0B8;
constexpr uint32_t kVectorScale = 0x823EB9AC;
constexpr uint32_t kReplayLength = 0x821E2854;
constexpr Global<be<float>> kStep{0x83420564};
constexpr Global<be<float>> kStepIncrement{0x82E71FE4};
constexpr Global<be<float>> kReplayStart{0x83984914};
constexpr Global<be<int32_t>> kReplayTimer{0x839528E4};
constexpr uint32_t kHistory = 0x839507F8;
constexpr Global<uint8_t> kNewestHistory{0x8342D1FB};

// Walks the eight-entry ring from the newest entry back, summing the truncated floats at +8, and
// stops at the first entry of kind 5 to 7 with a non-zero byte at +4, itself included in the sum.
// Without a match the 0xFFFFFFFF stored by the caller stays.
void scan_history(uint8_t* base) {
  int32_t sum = 0;
  for (int32_t i = 0; i < 8; ++i) {
    // The mask wraps negative differences too: newest 2 with i 3 gives -1 & 7 = 7.
    const uint32_t index = static_cast<uint32_t>((kNewestHistory(base) - i) & 7);
    const uint32_t entry = kHistory + 20 * index;
    sum += guest::to_s32(guest::load_f32(base, entry + 8));
    const uint8_t kind = guest::load_u8(base, entry + 1);
    if (kind >= 5 && kind <= 7 && guest::load_u8(base, entry + 4) != 0) {
      guest::store_u32(base, 0x82BF5D0C, static_cast<uint32_t>(sum + 70));
      // One unsigned compare tests both ends: it holds for sums from -29 to 270, since a larger
      // sum wraps to a huge value.
      if (static_cast<uint32_t>(270 - sum) <= 299 && guest::load_u32(base, 0x83DC8A68) != 0) {
        guest::store_u32(base, 0x83DC8A68, 0);
      }
      return;
    }
  }
}

void play_sounds(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const auto& r = guest::at<ReplayFrameRecord>(base, record);
  const float c0 = guest::load_f32(base, kC0);
  const float c1 = guest::load_f32(base, kC1);
  for (uint32_t p = 0; p < 4; ++p) {
    for (int s = 0; s < 4; ++s) {
      const int32_t key = r.players[p].sound_keys[s];
      if (key == -1) continue;
      ctx.r3 = guest::load_u32(base, 0x83986698);
      ctx.r4 = sign_extend(key);
      ctx.r5 = p;
      ctx.r6 = p;
      ctx.r7 = 0;
      ctx.r9 = 0;
      ctx.r10 = r.players[p].sound_values[s].get();
      ctx.f1 = c1;
      sub_82667998(ctx, base);
    }
  }
  const auto& block = r.positioned;
  const float k = guest::load_f32(base, kVectorScale);
  for (int s = 0; s < 4; ++s) {
    const int32_t key = block.sound_keys[s];
    if (key == -1) continue;
    for (int e = 0; e < 3; ++e) guest::v128_set_element(ctx.v[1], e, block.position[e]);
    guest::v128_set_element(ctx.v[1], 3, c0);
    for (int e = 0; e < 3; ++e) {
      guest::v128_set_element(ctx.v[2], e, k * static_cast<float>(block.vector[e].get()));
    }
    guest::v128_set_element(ctx.v[2], 3, c0);
    ctx.r3 = guest::load_u32(base, 0x83986698);
    ctx.r4 = sign_extend(key);
    ctx.r6 = 0;
    ctx.r7 = block.sound_values[s].get();
    ctx.f1 = c1;
    sub_82666FC0(ctx, base);
  }
}

}  // namespace

// Frame placement, once per update in the replay state.
PPC_FUNC_IMPL(__imp__sub_825029A0) {
  clear_movement_flags(base);
  bool sounds = false;
  bool interpolate = true;
  const float head = kPlayHead(base);
  const int32_t whole = kPlayHeadWhole(base).get();
  const int32_t newest = kNewestIndex(base);
  // The driver stores phase 2 after this call, so another value marks the first placement of a
  // replay, which has no earlier head to compare with.
  if (kPhase(base).get() != 2) {
    guest::store_u8(base, 0x833B8517, 1);
    guest::store_u8(base, 0x833B7451, 1);
    sounds = true;
    interpolate = false;
    // The oldest frame lies count - 1 records behind the newest; the added 300 keeps the dividend
    // from going negative. Newest 4 with 300 frames gives 5, newest 10 with 10 frames gives 1.
    kOldestIndex(base) = (newest - kFrameCount(base).get() + 301) % kRingRecords;
    guest::store_u32(base, 0x82BF5D0C, 0xFFFFFFFFu);
    scan_history(base);
  } else {
    const int32_t previous_whole = kPreviousWhole(base);
    const float previous_head = kPreviousHead(base);
    // A jump of two or more frames is tested first and plays no sounds; moving on within the same
    // frame sets no flag here.
    if (whole >= previous_whole + 2) {
      guest::store_u8(base, 0x833B74B0, 1);
    } else if (head < previous_head) {
      guest::store_u8(base, 0x833B74B2, 1);
    } else if (!(head > previous_head)) {
      guest::store_u8(base, 0x833B4C5F, 1);
    } else if (whole == previous_whole + 1) {
      guest::store_u8(base, 0x833B7451, 1);
      sounds = true;
    }
  }

  const int32_t a = (kOldestIndex(base).get() + whole) % kRingRecords;
  kRingIndex(base) = a;
  const uint32_t record = ring_record(base, a);
  kCurrentRecord(base) = record;
  const float c1 = guest::load_f32(base, kC1);
  const float fraction = head - static_cast<float>(whole);
  kFraction(base) = fraction;
  kNextWeight(base) = fraction;
  kCurrentWeight(base) = c1 - fraction;
  // Adding 301 or 299 steps one record forward or back without a negative remainder: a = 0 gives b
  // = 1 and c = 299.
  const int32_t b = (a + 301) % kRingRecords;
  const int32_t c = (a + 299) % kRingRecords;
  kNextIndex(base) = b;
  kNextRecord(base) = ring_record(base, b);
  kPreviousIndex(base) = c;
  kPreviousRecord(base) = ring_record(base, c);
  // Nothing was recorded after the newest frame, so blending towards the next record would mix in
  // an unrelated one.
  if (newest == a) interpolate = false;
  // Without blending, the neighbours collapse onto the current record, so readers can still apply
  // the weights unconditionally.
  if (!(fraction > guest::load_f32(base, kSmallestFraction) && interpolate)) {
    const float c0 = guest::load_f32(base, kC0);
    kFraction(base) = c0;
    kNextWeight(base) = c0;
    kCurrentWeight(base) = c1;
    kPreviousIndex(base) = a;
    kNextIndex(base) = a;
    kPreviousRecord(base) = record;
    kNextRecord(base) = record;
  }
  if (sounds) play_sounds(ctx, base, record);
}

// Play-head advance, once per replay update while not paused.
PPC_FUNC_IMPL(__imp__sub_82502ED8) {
  const int32_t count = kFrameCount(base);
  // At least one frame is assumed, which keeps the last index n - 1 from becoming -1 in an empty
  // ring.
  const int32_t n = count < 1 ? 1 : count;
  const float c1 = guest::load_f32(base, kC1);
  float head = kPlayHead(base).get() + kStep(base).get();
  kPlayHead(base) = head;
  uint16_t whole = static_cast<uint16_t>(guest::to_s32(head));
  kPlayHeadWhole(base) = whole;
  // With 120 frames, a head reaching 120.3 is set back to 119 and the timer is cleared.
  if (static_cast<int32_t>(whole) > n - 1) {
    kReplayTimer(base) = 0;
    whole = static_cast<uint16_t>(n - 1);
    kPlayHeadWhole(base) = whole;
    head = static_cast<float>(whole);
    kPlayHead(base) = head;
  }
  const float end = (kReplayStart(base).get() + guest::load_f32(base, kReplayLength)) - c1;
  if (head > end) {
    kReplayTimer(base) = 0;
    whole = static_cast<uint16_t>(guest::to_s64(end));
    kPlayHeadWhole(base) = whole;
    head = static_cast<float>(whole);
    kPlayHead(base) = head;
  }
  const float step = kStepIncrement(base).get() + kStep(base).get();
  kStep(base) = step;
  // At the cap the head also loses its fraction, so it lands on a recorded frame; the whole part
  // already matches.
  if (step > c1) {
    kStep(base) = c1;
    head = static_cast<float>(guest::to_s32(head));
    kPlayHead(base) = head;
  }
  ctx.r3 = 0;
}
