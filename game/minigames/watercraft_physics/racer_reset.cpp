// Racer record reset before a race: the record is cleared except the racer's
// craft choices and set-up words, its parameters are reloaded from its choice
// record, and it starts in state 2 when it takes part, else in the inactive
// state 14.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kFrameSize = 0x3A0;
constexpr uint32_t kCopyOffset = 0x50;  // the 836-byte copy of the record
constexpr int32_t kStartState = 2;
constexpr int32_t kInactiveState = 14;

// Record words put back from the copy, in this order.
constexpr uint32_t kKeptWords[] = {
    offsetof(JetRacer, throttle_rise), offsetof(JetRacer, throttle_max),
    offsetof(JetRacer, craft_kind),    offsetof(JetRacer, choice_column),
    offsetof(JetRacer, choice_row),    offsetof(JetRacer, setup_12),
    offsetof(JetRacer, craft_spec),    offsetof(JetRacer, setup_20)};

}  // namespace

// r3 = racer record, r4 = racer index i, r5 = value for `pad_flag`.
PPC_FUNC_IMPL(__imp__sub_82630310) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const uint32_t pad_flag = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t copy = frame.local(kCopyOffset);

  ctx.r3 = copy;
  ctx.r4 = record;
  ctx.r5 = sizeof(JetRacer);
  sub_829EFE60(ctx, base);
  ctx.r3 = record;
  ctx.r4 = 0;
  ctx.r5 = sizeof(JetRacer);
  sub_829F0480(ctx, base);
  for (uint32_t offset : kKeptWords) {
    guest::store_u32(base, record + offset, guest::load_u32(base, copy + offset));
  }

  auto& r = guest::at<JetRacer>(base, record);
  ctx.r3 = record;
  ctx.r4 = guest::sign_extend(r.choice_column);
  ctx.r5 = guest::sign_extend(r.choice_row);
  sub_82631ED8(ctx, base);

  r.index = static_cast<int32_t>(i);
  r.pad_flag = static_cast<int32_t>(pad_flag);
  const bool present = guest::load_u32(base, kRacerPresent + 4 * i) != 0;
  r.jump_kind = 0;
  r.previous_jump_kind = 0;
  r.respawn_stage = 0;
  r.cycle4 = 0;
  r.respawn_kind = -1;
  r.state_param = -1;
  r.state = present ? kStartState : kInactiveState;
  r.previous_state = r.state.get();
  if (!present) return;
  r.trick_index = -1;
  r.jump_flag = 0;
  r.previous_jump_flag = 0;
  r.respawn_stage = 0;
  r.state = kStartState;
  // The boost count comes from the choice record of the racer record at
  // index i, which is the record passed in.
  const JetRacer& indexed = racer(base, i);
  const uint32_t choice = 3 * static_cast<uint32_t>(indexed.choice_row.get()) +
                          static_cast<uint32_t>(indexed.choice_column.get());
  r.boosts_left = guest::at<CraftChoice>(base, kChoiceTable + sizeof(CraftChoice) * choice).boosts;
  r.word_832 = 0;
}
