// The player's hop input and timing in the pool stepping minigame. A press
// starts a long hop of two positions; released within four frames (a tap) it
// becomes a short hop of one. Presses in the last frame of a motion are
// buffered and resolved when the motion has played out. A press right after
// the character settles earns timing points, landing with the button a float
// shows earns matching-float points. Runs on the minigame's fiber.
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

using namespace velra::game::pool_stepping;

namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kHopButtons[] = {0x10, 0x20, 0x40, 0x80};  // button index 0 to 3
constexpr int32_t kWindowFrames = 4;
constexpr int32_t kTimingFrames = 3;
constexpr int32_t kBufferExpired = 3, kBufferConfirmed = 2;
constexpr int32_t kTimingColour = 4;
constexpr int32_t kSinglePoints = 200, kVersusPoints = 1000;
constexpr uint32_t kHopSound = 427;

// Reaction lists by girl: up to two word pairs, ended by -1.
constexpr uint32_t kLongReactions = 0x82AC27A0;
constexpr uint32_t kShortReactions = 0x82AC2878;
constexpr uint32_t kReactionListSize = 24;
constexpr uint32_t kReactionDraw = 100, kReactionChance = 33;

void reaction_pick(PPCContext& ctx, uint8_t* base, uint32_t side, uint32_t kind) {
  ctx.r3 = side;
  ctx.r4 = kind;
  sub_826954E0(ctx, base);
}

void resolve_hop(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSideA;
  ctx.r4 = kCourseA;
  ctx.r5 = static_cast<uint32_t>(pool_state(base).goal.get());
  sub_826937C0(ctx, base);
}

int32_t hop_points(const PoolGameState& s) { return s.versus != 0 ? kVersusPoints : kSinglePoints; }

// A points popup at the player's character: r4 = the new total, r5 = points.
void points_popup(PPCContext& ctx, uint8_t* base, int32_t total, int32_t points, int32_t colour,
                  int32_t base_points) {
  ctx.r3 = kPoolState;
  ctx.r4 = static_cast<uint32_t>(total);
  ctx.r5 = static_cast<uint32_t>(points);
  ctx.r6 = static_cast<uint32_t>(colour);
  ctx.r7 = static_cast<uint32_t>(base_points);
  ctx.v[1] = guest::load_v128(base, kPlayerPosition);
  sub_82699578(ctx, base);
}

// The goal taken in this frame sets the presentation flag, unless the rival
// was there first in the versus variant.
void mark_goal(PoolGameState& s) {
  if (s.versus != 0 && s.side_a.result == kAtGoal && s.side_b.result == kAtGoal) return;
  if (s.side_a.result == kAtGoal) s.presentation = 1;
}

}  // namespace

// Side input: r3 = side. Reads the side's pad (not for the rival), runs the
// confirmation window and the countdowns. Result r3 = 1 when the motion
// countdown ran out in this call.
PPC_FUNC_IMPL(__imp__sub_826932E8) {
  const uint32_t side_address = r32(ctx.r3);
  PoolSideRecord& side = side_at(base, side_address);
  side.hop_request = 0;
  side.buffering = 0;
  if (side.result == kOnCourse &&
      (side.buffered != 0 || (side.position > 0 && side.countdown == 1))) {
    side.buffering = 1;
  }
  if (side.slot != kRivalSlot) {
    const uint32_t pad = side_pad_record(base, side.slot);
    const bool read_press = (side.input_enabled != 0 && side.buffering == 0) ||
                            (side.buffering != 0 && side.buffered == 0);
    if (!read_press) {
      if (side.window != 0) {
        if ((load_u32(base, pad + kReleaseWord) & side.button_bit) != 0) {
          side.window = 0;
          side.hop_request = 1;
          if (side.timing_value != 0) side.timing_flag = 1;
        } else {
          side.window = side.window - 1;
          if (side.window == 0) {
            if (side.buffering != 0) {
              side.buffered = kBufferExpired;
            } else {
              reaction_pick(ctx, base, side_address, 1);
              side.result = side.pending_result.get();
              side.position = side.position + 2;
              if (side.timing_value != 0) side.timing_flag = 1;
            }
          }
        }
      }
    } else {
      const uint32_t press = load_u32(base, pad + kPressWord);
      for (int32_t i = 0; i < 4; ++i) {
        if ((press & kHopButtons[i]) == 0) continue;
        side.previous_button = side.button.get();
        side.button = i;
        side.button_bit = kHopButtons[i];
        side.hop_request = 1;
        side.window = kWindowFrames;
        side.timing_value = side.timing_countdown.get();
        break;
      }
    }
  }
  bool ended = false;
  if (side.countdown != 0) {
    side.countdown = side.countdown - 1;
    if (side.countdown == 0) {
      ended = true;
      if (side.result == kOnCourse && side.buffered == 0) {
        side.input_enabled = 1;
        if (side.position > 0) side.timing_countdown = kTimingFrames;
      }
    }
  }
  if (side.timing_countdown != 0) side.timing_countdown = side.timing_countdown - 1;
  ctx.r3 = ended ? 1 : 0;
}

// Player step (state 3): side A on course A.
PPC_FUNC_IMPL(__imp__sub_82697CD8) {
  PoolGameState& s = pool_state(base);
  PoolSideRecord& side = s.side_a;
  const int32_t goal = s.goal;
  const int32_t result_before = side.result;
  ctx.r3 = kSideA;
  sub_826932E8(ctx, base);
  const bool ended = r32(ctx.r3) != 0;
  if (side.result != result_before && side.result == kAtGoal) {
    if (!(s.versus != 0 && s.side_b.result == kAtGoal)) s.presentation = 1;
  }

  if (side.hop_request != 0) {
    bool refused = false;
    if (s.versus == 0) {
      if (s.start_gate == 1) {
        play_sound_once(ctx, base, kHopSound);
        set_camera_cue(base, 3, 2);
        close_dialogue_line(ctx, base);
      }
      s.start_gate = 0;
    } else if (s.start_gate != 0) {
      // Before the race start a press costs a wait motion and gives no hop.
      ctx.r3 = kSideA;
      sub_826951E0(ctx, base);
      ctx.r3 = kSideA;
      ctx.r4 = kCourseA;
      sub_826945A0(ctx, base);
      side.window = 0;
      refused = true;
    }
    if (!refused) {
      if (side.buffering == 0) {
        resolve_hop(ctx, base);
        if (side.window == 0) {
          side.advance = 1;
          reaction_pick(ctx, base, kSideA, 0);
        }
        mark_goal(s);
      } else if (side.buffered == 0 || side.buffered == 1) {
        side.buffered = side.buffered + 1;
      }
    }
    side.input_enabled = 0;
  }

  if (side.timing_flag != 0) {
    const int32_t points_base = hop_points(s);
    const uint32_t shift = static_cast<uint32_t>(2 - side.timing_value) & 63;
    const int32_t points = shift >= 32 ? 0 : points_base >> shift;
    side.timing_flag = 0;
    s.timing_points = s.timing_points + points;
    points_popup(ctx, base, s.timing_points, points, kTimingColour, points_base);
    side.timing_value = 0;
    side.timing_countdown = 0;
  }

  if (ended) {
    if (between_edges(side.position, goal)) {
      float_reaction(ctx, base, kCourseA, side.position, side.code, 1);
    }
    if (has_float(base, kCourseA, side.position)) {
      const auto& here =
          guest::at<PoolCoursePosition>(base, position_record(kCourseA, side.position));
      const int32_t used = side.buffered != 0 ? side.previous_button : side.button;
      if (used == here.button) {
        const int32_t points = hop_points(s);
        s.matching_points = s.matching_points + points;
        points_popup(ctx, base, s.matching_points, points, here.button, points);
      }
    }
  }

  if (side.window == 0 && side.buffered != 0 && side.countdown == 0) {
    // A current code the table does not hold is not resolved: the motion stays.
    const int32_t entry = motion_index_of_code(base, side.code);
    if (entry >= 0 && side.played >= motion_entry(base, entry).frames) {
      const int32_t buffered = side.buffered;
      if (buffered != kBufferConfirmed) {
        side.window = 1;
        side.previous_variant = side.variant.get();
      }
      resolve_hop(ctx, base);
      reaction_pick(ctx, base, kSideA, buffered == kBufferExpired ? 0 : 1);
      if (buffered == kBufferConfirmed) {
        side.advance = 1;
      } else {
        side.advance = 2;
        side.result = side.pending_result.get();
      }
      mark_goal(s);
      side.buffered = 0;
      side.window = 0;
    }
  }

  start_due_hop(ctx, base, kSideA, kCourseA, goal, false);

  ctx.r3 = kSideA;
  ctx.r4 = kCourseA;
  sub_826948A0(ctx, base);
  if (r32(ctx.r3) == 1) {
    if (between_edges(side.position, goal)) {
      float_reaction(ctx, base, kCourseA, side.position, side.code, 1);
    }
    if (side.result == kOnCourse) {
      side.input_enabled = 1;
    } else if (side.result == kFallenIn) {
      ctx.r3 = kPoolState;
      sub_82696D18(ctx, base);
    }
  }
}

// Reaction pick: r3 = side, r4 = kind (1 long hop, 0 short). One time in
// three, with no reaction pending, a pair of the girl's list for the kind is
// requested; else the request is cleared. The character gets the first word.
PPC_FUNC_IMPL(__imp__sub_826954E0) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t kind = r32(ctx.r4);
  PoolSideRecord& side = side_at(base, side_address);
  const uint32_t c = random_below(ctx, base, kReactionDraw);
  if (c < kReactionChance && side.reaction[0] == -1) {
    const uint32_t girl = girl_of(base, side.character);
    uint32_t count = 0;
    uint32_t list = 0;
    if (girl < kGirlCount) {
      list = (kind == 1 ? kLongReactions : kShortReactions) + kReactionListSize * girl;
      while (8 * count + 8 <= kReactionListSize &&
             static_cast<int32_t>(load_u32(base, list + 8 * count)) != -1) {
        ++count;
      }
    }
    if (count != 0) {
      const uint32_t k = random_below(ctx, base, count);
      const uint32_t pair = list + 8 * (k < count ? k : count - 1);
      side.reaction[0] = static_cast<int32_t>(load_u32(base, pair));
      side.reaction[1] = static_cast<int32_t>(load_u32(base, pair + 4));
    }
  } else {
    side.reaction[0] = -1;
    side.reaction[1] = -1;
  }
  character_at(base, side.character).reaction = side.reaction[0].get();
}
