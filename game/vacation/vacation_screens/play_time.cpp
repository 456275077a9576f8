// The vacation's play-time commit (see play_time.h).
#include "vacation/vacation_screens/play_time.h"

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

constexpr uint32_t kLiveTables = 0x839758A0;  // handed to the block's update from the tables

// The system time read as the game reads it: a calendar record turned back
// into a file time (so with millisecond resolution).
uint64_t guest_now(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t calendar = frame.local(0x50);
  const uint32_t file_time = frame.local(0x60);
  ctx.r3 = calendar;
  sub_82784000(ctx, base);
  ctx.r3 = calendar;
  ctx.r4 = file_time;
  sub_82783F60(ctx, base);
  return guest::load_u64(base, file_time);
}

uint32_t guest_snapshot(PPCContext& ctx, uint8_t* base) {
  sub_82410490(ctx, base);
  return guest::r32(ctx.r3);
}

// The play-time word of the current girl; none without a current girl (no
// record exists for 254 or 255).
guest::be<uint32_t>* current_girl_time(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  const uint32_t girl = guest::r32(ctx.r3) & 0xFF;
  if (girl >= records::kGirlCount) return nullptr;
  return &records::girl_profile(base, girl).play_time;
}

}  // namespace

const PlayTimeServices kGuestPlayTimeServices{guest_now, guest_snapshot};

uint32_t commit_play_time(PPCContext& ctx, uint8_t* base, uint8_t kind, uint8_t girl,
                          const PlayTimeServices& services) {
  records::GameStateBlock& s = records::game_state(base);
  const uint64_t now = services.now(ctx, base);
  const uint32_t total = play_ticks(now, guest::load_u64(base, kTotalTimeMark));
  const uint32_t own = play_ticks(now, guest::load_u64(base, kGirlTimeMark));
  s.play_time = s.play_time.get() + total;
  const bool counted = girl != kNoTimeGirl;
  if (counted) {
    if (auto* word = current_girl_time(ctx, base)) *word = word->get() + own;
  }
  s.resume_kind = static_cast<int8_t>(kind);
  ctx.r3 = kLiveTables;
  sub_826ED480(ctx, base);
  if (services.snapshot(ctx, base) == 0) {
    s.play_time = s.play_time.get() - total;
    if (counted) {
      if (auto* word = current_girl_time(ctx, base)) *word = word->get() - own;
    }
    return 0;
  }
  const uint64_t after = services.now(ctx, base);
  guest::store_u64(base, kTotalTimeMark, after);
  guest::store_u64(base, kGirlTimeMark, after);
  return 1;
}

}  // namespace velra::game::vacation

// Play-time commit at a save point: r3 = the resume kind (the screen of the
// save point; low byte), r4 = the caller's current girl (low byte; 254 counts
// no girl's time, any other value counts the current girl's); r3 = 1, or 0
// when the snapshot failed. The time between the two clock readings is
// counted nowhere. With no girl current no girl's word is touched.
PPC_FUNC_IMPL(__imp__sub_826E4650) {
  using namespace velra::game::vacation;
  const auto kind = static_cast<uint8_t>(ctx.r3);
  const auto girl = static_cast<uint8_t>(ctx.r4);
  ctx.r3 = commit_play_time(ctx, base, kind, girl, kGuestPlayTimeServices);
}
