// Input queries of the race. The move matcher looks in a racer's recent pad
// samples for the button sequence of a move of a given group; the button
// query tells whether any racer taking part has pressed one of the two
// confirm buttons. The moves are image data: seven descriptor addresses and
// their step counts; a descriptor holds its group at +0 and the address of
// its step list (one button mask per step, the first step first) at +20.
#include "minigames/watercraft_race/race_records.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace minigame = velra::game::minigame;

namespace {

constexpr uint32_t kStepCounts = 0x82B5EABC;  // s32 per descriptor
// Buttons a step may name: these of the pressed word, these of the held word.
constexpr uint32_t kPressedMask = 0xE070;
constexpr uint32_t kHeldMask = 0xF0000;
// A step is searched for in at most this many samples back from where the
// search stands; only the first nine samples can complete it.
constexpr int32_t kFrameLimit = 10;
constexpr int32_t kLastFrame = 9;
constexpr int32_t kNotTakingPart = 14;
constexpr uint32_t kConfirmButtons = 0x10 | 0x100;

// Whether the sequence of `steps` masks ends in the racer's samples: the last
// step in the current sample or up to eight before it, each earlier step in
// an older sample than the step after it, all within the nine samples.
bool sequence_matches(const uint8_t* base, const JetRacer& r, uint32_t steps, int32_t count) {
  int32_t frame = 0;
  for (int32_t s = count - 1; s >= 0; --s) {
    const uint32_t mask = guest::load_u32(base, steps + 4 * static_cast<uint32_t>(s));
    for (;;) {
      const uint32_t j =
          (static_cast<uint32_t>(r.input_index.get()) - static_cast<uint32_t>(frame)) %
          kInputRingSize;
      const RacerInputSlot& sample = r.input_ring[j];
      ++frame;
      if (((sample.pressed & mask & kPressedMask) | (sample.held & mask & kHeldMask)) != 0) {
        if (frame > kLastFrame) return false;
        break;
      }
      if (frame >= kFrameLimit) return false;
    }
  }
  return true;
}

}  // namespace

// Move matcher: r3 = racer record, r4 = address of the word that receives the
// matched descriptor, r5 = group. Answers the index of the first matching
// descriptor of the group, or -1 with the word left as it is.
PPC_FUNC_IMPL(__imp__sub_82631D40) {
  const JetRacer& r = guest::at<JetRacer>(base, guest::r32(ctx.r3));
  const uint32_t result = guest::r32(ctx.r4);
  const int32_t group = static_cast<int32_t>(guest::r32(ctx.r5));
  for (uint32_t i = 0; i < kTrickCount; ++i) {
    const uint32_t descriptor = guest::load_u32(base, kTrickTable + 4 * i);
    const TrickRecord& d = guest::at<TrickRecord>(base, descriptor);
    if (d.kind != group) continue;
    const auto count = static_cast<int32_t>(guest::load_u32(base, kStepCounts + 4 * i));
    if (!sequence_matches(base, r, d.combo_list, count)) continue;
    guest::store_u32(base, result, descriptor);
    ctx.r3 = i;
    return;
  }
  ctx.r3 = guest::sign_extend(-1);
}

// Confirm query: r3 = 1 when a racer taking part (state other than 14) has a
// confirm button pressed in its pad record, else 0.
PPC_FUNC_IMPL(__imp__sub_82631E30) {
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (racer(base, k).state == kNotTakingPart) continue;
    const uint32_t pad = guest::load_u32(base, minigame::kSlotInputActive + 4 * k) != 0
                             ? minigame::cast_record_address(
                                   guest::load_u32(base, minigame::kSlotInputIndex + 4 * k))
                             : minigame::kDefaultInputRecord;
    if (guest::load_u32(base, pad + 8) & kConfirmButtons) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}
