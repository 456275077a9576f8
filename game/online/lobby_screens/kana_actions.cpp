// The request engine of the kana method's conversion actions (the rows of
// kana_actions.csv): the step before the call, one queued request with its
// engine call, and the step after it.
#include <algorithm>

#include "online/lobby_screens/kana_input.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

void set_conversion_state(PPCContext& ctx, uint8_t* base, uint32_t session, uint32_t state) {
  ctx.r3 = session;
  ctx.r4 = state;
  sub_825575B0(ctx, base);
}

}  // namespace

// One request is queued per call, between the row's before and after steps; the caller gets the
// engine's answer to that request, not the result of either step.
void kana_action(PPCContext& ctx, uint8_t* base, const KanaActionRow& row) {
  const uint32_t session = guest::r32(ctx.r3), entry = guest::r32(ctx.r4);
  auto& s = guest::at<KanaSession>(base, session);
  guest::Frame frame(ctx, base, 112 + kRequestScratch);
  switch (row.before) {
    case KanaBefore::none: break;
    case KanaBefore::convert:
      if (kana_segment_characters(ctx, base, session) == 0) {
        // Nothing to convert: what was composed counts as committed, and the
        // key goes on to the field.
        guest::at<KanaSession>(base, session).committed_available = 1;
        // For the convert forwarder, sub_82557050 reports a key as not taken only when this is 0.
        ctx.r3 = 0;
        return;
      }
      // A change of state also sets busy, so sub_82557050 takes no keys until the pump finds no
      // request pending.
      set_conversion_state(ctx, base, session, 1);
      break;
    case KanaBefore::commit_if_converting:
      if (s.ready != 0 && (s.state == 1 || s.state == 2)) {
        ctx.r3 = session;
        sub_82557CD8(ctx, base);
        // A refused commit returns before it resets the state, so the reset is made here in either
        // case.
        set_conversion_state(ctx, base, session, 0);
      }
      break;
    case KanaBefore::state0: set_conversion_state(ctx, base, session, 0); break;
    case KanaBefore::state2: set_conversion_state(ctx, base, session, 2); break;
  }
  const uint32_t argument = guest::load_u32(base, entry + offsetof(KanaBinding, argument));
  const uint32_t record = kana_queue_request(ctx, base, session, frame.local(112));
  if (row.call == KanaCall::character) {
    const auto value = [&](KanaValue from, uint32_t fixed) {
      return from == KanaValue::argument ? argument : from == KanaValue::fixed ? fixed : 0;
    };
    // The row holds a fixed value for the code only, so a fixed character comes out as 0.
    ctx.r3 = value(row.character, 0) & 0xFFFF;
    ctx.r4 = value(row.code, row.code_value);
    ctx.r5 = row.mode == KanaMode::fixed
                 ? row.mode_value
                 : uint32_t{guest::at<KanaSession>(base, session).mode_flags};
    ctx.r6 = record;
    sub_82995B40(ctx, base);
  } else {
    ctx.r3 = row.r3;
    ctx.r4 = row.r4;
    ctx.r5 = row.r5;
    // The record replaces the row's value in its register, so this follows the loads above:
    // record_in 4 gives index 1, r4; 0 is clamped to r3 and 9 to r6.
    uint64_t* const registers[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
    *registers[std::clamp<uint32_t>(row.record_in, 3, 6) - 3] = record;
    row.service(ctx, base);
  }
  const uint32_t answer = guest::r32(ctx.r3);
  if (answer != kEngineAccepted) kana_drop_request(ctx, base, session);
  // The after step runs for a refused request too.
  switch (row.after) {
    case KanaAfter::none: break;
    case KanaAfter::finish:
      ctx.r3 = session;
      ctx.r4 = entry;
      sub_82557C28(ctx, base);
      break;
    case KanaAfter::mark: guest::at<KanaSession>(base, session).conversion_mark = 1; break;
    case KanaAfter::unmark: guest::at<KanaSession>(base, session).conversion_mark = 0; break;
  }
  // The finish step reuses r3, so the saved answer is put back.
  ctx.r3 = answer;
}

}  // namespace velra::game::online
