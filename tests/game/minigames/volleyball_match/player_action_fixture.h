// Fixture of the player action tests: the standard rate and the neutral
// value at distinct values, an action table whose entries start no ball
// action, helpers for the motion entries, guest state from which the built
// contact, block window, contest and bonus routines give a chosen answer,
// and a trace of the routines of other topics that the actions reach
// (answered through the unbuilt-routine observer).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr float kActionZero = -0.25f;  // neutral value: not 0, so a missing write shows
constexpr float kActionUnit = 1.5f;    // the standard rate
constexpr float kQueuedRate = 0.625f;  // a player's queued rate

constexpr uint32_t kMotionReach = 0x823EBE9C;          // radius of the motion hand test
constexpr uint32_t kBlockWindowTop = 0x821CE554;       // above the hands' mean height
constexpr uint32_t kContestLimits = 0x82ADF15C;        // role 0: u32 per level difference
constexpr uint32_t kFixedBonusEntry = 0x82AE41A0;      // {u16 amount, u16 relation threshold}
constexpr uint32_t kBonusPopupPositions = 0x833B5380;  // 16 bytes, 2048 apart per player

class PlayerActionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X}({},{:X})", address, guest::r32(c.r3), guest::r32(c.r4)));
      const auto answer = answers.find(address);
      if (answer != answers.end()) c.r3 = answer->second;
    });
    put_f32(kNeutralFloat, kActionZero);
    put_f32(kUnitFloat, kActionUnit);
    for (uint32_t id = 0; id < kActionCount; ++id) entry(id).ball_action = 255;
    ball(base).pending_code = 0xFF;
    ball(base).contact_player = 0xEE;
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      player_record(base, p).committed = kQueuedRate;
      character(base, p).queued = kNoAction;
      character(base, p).action = 0x3C0 + p;  // no entry of any table below
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  VolleyActionTable& entry(uint32_t id) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32u * id);
  }
  VolleyActionTiming& timing(uint32_t id) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24u * id);
  }
  // Gives motion id the action class (the action state it puts the player in).
  void put_class(uint32_t id, uint8_t action_class) { entry(id).action_class = action_class; }
  // Player p plays motion m in action state `state`, its start not yet seen.
  CharacterState& playing(uint32_t p, uint16_t m, uint8_t state) {
    CharacterState& cs = character(base, p);
    cs.action = m;
    cs.action_state = state;
    cs.motion_started = 0;
    cs.action_48 = 9.0f;
    return cs;
  }
  // True when a motion start ran on player p since `playing`.
  bool started(uint32_t p) { return character(base, p).motion_started == 1; }

  // Player p's contact window is open and her motion has not touched yet.
  void open_window(uint32_t p) {
    character(base, p).contact_made = 0;
    character(base, p).leave_to = 1;
  }
  // The ball's next step starts at the hand point of player p's running
  // motion (action states 2 and 3): with no matrices set that point is the
  // world origin. Undamped at clock 0 the next step ends at the flight
  // origin.
  void ball_meets_motion_hand(uint32_t p) {
    open_window(p);
    VolleyBallState& b = ball(base);
    b.damping = kActionZero;
    b.ball_t = 0.0f;
    b.pos = {0.0f, 0.0f, 0.0f};
    b.origin = {0.0f, 1.0f, 0.0f};
    put_f32(kMotionReach, 0.5f);
  }
  // The ball's next step crosses the net between player p's raised hands:
  // hands at x 1 and 3 make the window x 1.5 to 2.5 (gravity factor 0.5) up
  // to height 2.75; one undamped flight unit (clock 1, no gravity) from
  // whatever flight origin the test set leads from (2, 2.5, -1) to
  // (2, 2.5, 1).
  void ball_meets_block(uint32_t p) {
    open_window(p);
    put_f32(kGravityFactor, 0.5f);
    put_f32(kBlockWindowTop, 0.25f);
    joint(p, 5) = {1.0f, 2.0f, 0.0f};
    joint(p, 11) = {3.0f, 3.0f, 0.0f};
    VolleyBallState& b = ball(base);
    b.damping = kActionZero;
    b.gravity = 0.0f;
    b.ball_t = 1.0f;
    b.pos = {2.0f, 2.5f, -1.0f};
    b.flight_velocity = {2.0f - b.origin.x, 2.5f - b.origin.y, 1.0f - b.origin.z};
  }
  VolleyVec3& joint(uint32_t p, uint32_t j) {
    return guest::at<VolleyVec3>(base, kJointMatrices + 2048 * p + 64 * j + 48);
  }
  // Gives girl g contest level `level` (byte +12 of her record).
  void contest_level(uint32_t g, uint8_t level) { put_u8(kGirlVolleyRecords + 16 * g + 12, level); }
  // A contest roll (role 0) between girls `levels` apart wins when the
  // percent draw (1 to 100) is at most `limit`: 100 always wins, 0 never.
  void contest_limit(uint32_t levels, uint32_t limit) {
    put_u32(kContestLimits + 4 * levels, limit);
  }
  // Bonuses are paid: the paying mode, a pad-driven member in both teams,
  // and the fixed bonus worth `amount` without a relation threshold. A
  // player's bonus pops up at x 100 + p.
  void pay_bonuses(uint16_t amount) {
    put_u32(game::minigame::kResultState.address, 4);
    for (uint32_t t = 0; t < 2; ++t) team_record(base, t).pad_member = 1;
    put_u16(kFixedBonusEntry, amount);
    put_u16(kFixedBonusEntry + 2, 0);
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      put_f32(kBonusPopupPositions + 2048 * p, 100.0f + static_cast<float>(p));
    }
  }
  int32_t bonus(uint32_t t) const { return static_cast<int32_t>(u32(bonus_total_address(t))); }
  // The player whose fixed bonus popped up (its pop-up side 1), -1 for none;
  // clear_bonuses forgets totals and pop-ups.
  int32_t bonus_shown_for() {
    const auto& popup = guest::at<game::result_screens::PointPopupRecord>(
        base, game::result_screens::point_popup_address(1));
    return popup.started != 0 ? static_cast<int32_t>(popup.position[0].get()) - 100 : -1;
  }
  void clear_bonuses() {
    for (uint32_t t = 0; t < 2; ++t) put_u32(bonus_total_address(t), 0);
    guest::at<game::result_screens::PointPopupRecord>(base,
                                                      game::result_screens::point_popup_address(1))
        .started = 0;
  }

  bool called(uint32_t address) const {
    const std::string name = fmt::format("{:08X}", address);
    for (const std::string& line : trace) {
      if (line.rfind(name, 0) == 0) return true;
    }
    return false;
  }
  std::vector<std::string> calls_of(uint32_t address) const {
    const std::string name = fmt::format("{:08X}", address);
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      if (line.rfind(name, 0) == 0) out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> trace;
  std::map<uint32_t, uint64_t> answers;
};

}  // namespace velra::test
