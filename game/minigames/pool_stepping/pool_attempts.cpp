// Attempts at the crossing: the minigame entry, the attempt set-up and reset,
// the finish tally with its bonuses, the results step (payout, the way back of
// the single variant, the retry popup after a fall) and the end state.
//
// The three finishes that show a result pose are rows of one table: which
// side poses, from which motion list, which caption cue follows and whether
// the player is paid.
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

constexpr uint32_t kTextItem = 0x833BC7AC;
constexpr Global<be<uint32_t>> kEventWord{0x833B7454};
constexpr Global<uint8_t> kIntroDelay{0x83420500};
constexpr uint32_t kStartVoices = 0x82B36E7C;
constexpr Global<uint8_t> kEventTeam{0x8349E1F7};
constexpr uint32_t kPlacesSingle = 0x82AC1E40, kPlacesVersus = 0x82AC1E00;
constexpr uint32_t kResultLists[2] = {0x82AC2C00, 0x82AC2ED0};
constexpr uint32_t kResultX = 0x823EC424, kResultY = 0x823EC428, kResultZ = 0x823EC420;
constexpr int32_t kResultHeading = 20024;
constexpr uint32_t kRetryPopup = 0x82E2D948;
constexpr Global<be<uint32_t>> kSoundEvents{0x839866A0};
constexpr Global<be<int32_t>> kDisplayHeight{0x83DC8684};
constexpr Global<be<uint32_t>> kProfile{0x82E95C64};
constexpr uint32_t kRetryTexts = 0x82E600D4;
constexpr int32_t kWinBonus = 10000;
constexpr int32_t kCountdownStart = 200;
constexpr int32_t kClosingFrames = 15;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
bool versus(uint8_t* base) { return pool_state(base).versus.get() != 0; }
CharacterState& character_of(uint8_t* base, uint32_t side) {
  return character_at(base, side_at(base, side).character);
}

// The versus start gate: 42 + 6 x a random integer 0..10.
int32_t versus_start_gate(PPCContext& ctx, uint8_t* base, uint32_t word) {
  return 42 + 6 * static_cast<int32_t>(random_upto(ctx, base, word, 10));
}

// The text item on the display channel: the attempt caption and the closing item.
void start_text_item(PPCContext& ctx, uint8_t* base, uint32_t at, uint16_t frames, uint8_t style) {
  guest::fill_guest(base, at, 0, 32);
  guest::store_u8(base, at + 1, 1);
  guest::store_u8(base, at + 3, 1);
  guest::store_u32(base, at + 4, 1);
  guest::store_u16(base, at + 8, frames);
  guest::store_u8(base, at + 16, style);
  ctx.r3 = kTextChannel;
  ctx.r4 = kTextItem;
  ctx.r5 = at;
  sub_824DABF0(ctx, base);
}

// Camera mode `mode` with a 48-byte parameter block of the given first words.
void camera_parameters(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t mode,
                       std::initializer_list<uint32_t> words) {
  velra::game::scene_timeline::request_track_mode(ctx, base, kCameraPlayer, kCurrentTrackSlot(base),
                                                  mode, block, words);
}

void side_call(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), bool b) {
  ctx.r3 = side_address(b);
  ctx.r4 = course_address(b);
  routine(ctx, base);
}

void copy_start_point(uint8_t* base, CharacterState& character, bool course_b) {
  const PoolCoursePosition& start = position_at(base, course_address(course_b), 0);
  for (uint32_t k = 0; k < 3; ++k) character.position[k] = start.point[k];
}

void ready_character(CharacterState& character) {
  character.byte_11 = 1;
  character.byte_62 = 7;
  character.byte_59 = 1;
}

// Side A's press word of this frame.
uint32_t player_presses(uint8_t* base) {
  return guest::load_u32(base, indexed_pad_record(base, pool_state(base).side_a.slot) + kPressWord);
}

// Payout screen with the three amounts, then the money: the carried money
// grows by their sum and the amounts start again from 0.
void pay_out(PPCContext& ctx, uint8_t* base) {
  PoolGameState& s = pool_state(base);
  const int32_t timing = s.timing_points;
  const int32_t matching = s.matching_points;
  const int32_t bonus = s.clear_bonus;
  const uint32_t sum = static_cast<uint32_t>(timing) + static_cast<uint32_t>(matching) +
                       static_cast<uint32_t>(bonus);
  ctx.r3 = kPoolState;
  ctx.r4 = guest::sign_extend(bonus);
  ctx.r5 = guest::sign_extend(timing);
  ctx.r6 = guest::sign_extend(matching);
  sub_82699980(ctx, base);
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(sum));
  sub_826CAAA8(ctx, base);
  s.money = static_cast<int32_t>(static_cast<uint32_t>(s.money.get()) + sum);
  s.timing_points = 0;
  s.matching_points = 0;
  s.clear_bonus = 0;
}

// A finish with a result pose.
struct ResultCase {
  bool rival_poses;  // side B takes the pose
  uint32_t list;     // result motion list 0 or 1
  int32_t caption;   // cue word after the pose
  int event_team;    // 0x8349E1F7, or -1 untouched
  bool paid;
  int loser;  // side whose character leaves (0 A, 1 B), or -1
};
constexpr ResultCase kVersusWon{false, 0, 13, 0, true, 1};
constexpr ResultCase kVersusLost{true, 0, 13, 1, false, 0};
constexpr ResultCase kSingleBack{false, 1, 7, -1, true, -1};

void show_result(PPCContext& ctx, uint8_t* base, const ResultCase& row) {
  PoolGameState& s = pool_state(base);
  const uint32_t side = side_address(row.rival_poses);
  ctx.r3 = side;
  ctx.r4 = row.list;
  sub_82694E60(ctx, base);
  ctx.r3 = side;
  ctx.r4 = guest::sign_extend(s.level);
  ctx.r5 = guest::sign_extend(s.versus);
  sub_82694DC0(ctx, base);
  if (row.event_team >= 0) kEventTeam(base) = static_cast<uint8_t>(row.event_team);
  s.end_countdown = side_at(base, side).motion_length.get() - 16;
  guest::store_u32(base, kCueWord, static_cast<uint32_t>(row.caption));
  if (row.paid) pay_out(ctx, base);
  if (row.loser >= 0) character_of(base, side_address(row.loser == 1)).byte_10 = 0;
  s.presentation = 1;
  s.display_state = 3;
}

// The single variant's way back: the course reversed in place.
void reverse_course_a(uint8_t* base, uint32_t scratch) {
  const int32_t n = course_goal(base);
  const uint32_t course = course_address(false);
  for (int32_t i = 0; i < (n + 1) / 2; ++i) {
    const uint32_t a = position_address(course, i), b = position_address(course, n - i);
    guest::copy_guest(base, scratch, a, sizeof(PoolCoursePosition));
    guest::copy_guest(base, a, b, sizeof(PoolCoursePosition));
    guest::copy_guest(base, b, scratch, sizeof(PoolCoursePosition));
  }
}

// After a fall: a message window with the question and its dialogue line.
void open_retry_popup(PPCContext& ctx, uint8_t* base, uint32_t request) {
  guest::fill_guest(base, request, 0, 20);
  guest::store_u16(base, request + 0, 540);
  guest::store_u16(base, request + 2,
                   static_cast<uint16_t>(guest::divw(kDisplayHeight(base), 2) + 192));
  guest::store_u8(base, request + 4, 1);
  guest::store_u8(base, request + 6, 1);
  guest::store_u8(base, request + 7, 1);
  guest::store_u8(base, request + 8, 255);
  ctx.r3 = request;
  sub_824C5140(ctx, base);
  const uint32_t profile = kProfile(base);
  const uint32_t language = profile != 0 ? guest::load_u8(base, profile + 4) : 0;
  ctx.r3 = guest::load_u32(base, kRetryTexts + 4 * language);
  sub_824D9788(ctx, base);
  ctx.r3 = 15;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
}

}  // namespace

// Minigame entry: the two stepping characters reset, the participants saved
// and refreshed, the intro presentation started.
PPC_FUNC_IMPL(__imp__sub_826965F8) {
  for (const uint32_t k : {0u, 2u}) {
    CharacterState& c = character_at(base, character_address(k));
    ctx.r3 = k;
    sub_824FEC88(ctx, base);
    c.byte_62 = 0;
    c.half_64 = 0;
    c.half_66 = 0xFFFF;
    c.motion = 0;
    c.motion_live = 1;
    for (uint8_t* b : {&c.ending, &c.byte_58, &c.byte_69, &c.byte_92, &c.byte_10}) *b = 0;
    c.byte_0 = k == 0 ? 0 : 1;
  }
  ctx.r3 = kEventWord(base) & 0xFF;
  sub_824FED98(ctx, base);
  for (const uint32_t k : {0u, 2u}) {
    if (k == 2 && !versus(base)) break;
    ctx.r3 = k;
    ctx.r4 = character_at(base, character_address(k)).code;
    ctx.r5 = 1;
    ctx.r6 = 255;
    sub_824FEE70(ctx, base);
  }
  kIntroDelay(base) = 20;
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);
  guest::store_u8(base, kMinigameOpenByte, 0);
}

// Attempt set-up after the intro: caption, characters at the start, both
// sides in their starting state, camera mode 3; state 1 with the countdown.
PPC_FUNC_IMPL(__imp__sub_826966F0) {
  guest::Frame frame(ctx, base, 0xC0);
  PoolGameState& s = pool_state(base);
  start_text_item(ctx, base, frame.local(0x50), 3840, 1);
  s.state = kPreStart;
  s.countdown = kCountdownStart;
  const uint32_t characters = versus(base) ? 4 : 1;
  for (uint32_t k = 0; k < characters; ++k) {
    if ((k & 1) == 0) {
      ctx.r3 = kPoolState;
      ctx.r4 = k;
      sub_82697850(ctx, base);
      character_at(base, character_address(k)).byte_10 = 1;
    } else {
      character_at(base, character_address(k)).byte_10 = 0;
    }
  }
  uint32_t slot = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u32(base, kSlotActive + 4 * i) != 0) {
      slot = i;
      break;
    }
  }
  ctx.r3 = side_address(false);
  ctx.r4 = slot;
  sub_826931C8(ctx, base);
  s.start_gate = 1;
  reset_side(base, kSideB);
  if (versus(base)) {
    s.side_b.slot = kRivalSlot;
    s.side_b.character = character_address(2);
    s.start_gate = versus_start_gate(ctx, base, frame.local(0x70));
  }
  camera_parameters(ctx, base, frame.local(0x80), 3,
                    {0, 1, 2, 0, 0, s.level.get() == 0 ? 765u : 768u});
  s.display_state = 0;
}

// Attempt reset (a retry, the start of the way back): r3 = the game state.
PPC_FUNC_IMPL(__imp__sub_826982B8) {
  guest::Frame frame(ctx, base, 0x70);
  PoolGameState& s = pool_state(base);
  const float w0 = f32(base, kZeroFloat);
  CharacterState& player = character_at(base, character_address(0));
  copy_start_point(base, player, false);
  s.play_time = 0;
  s.finished = 0;
  s.player_won = 0;
  guest::fill_guest(base, kPoolState + offsetof(PoolGameState, popups), 0, sizeof(s.popups));
  reset_side(base, kSideA);
  side_call(ctx, base, sub_82694A70, false);
  ready_character(player);
  s.start_gate = 1;
  if (versus(base)) {
    CharacterState& rival = character_at(base, character_address(2));
    copy_start_point(base, rival, true);
    side_call(ctx, base, sub_82695018, false);
    ctx.r3 = side_address(true);
    sub_82693268(ctx, base);
    side_call(ctx, base, sub_82695018, true);
    ctx.r3 = kPoolState;
    sub_826987A0(ctx, base);
    s.side_b.countdown = static_cast<int32_t>(r32(ctx.r3));
    ready_character(rival);
    s.start_gate = versus_start_gate(ctx, base, frame.local(0x50));
    set_camera_cue(base, 2, 1);
    play_rival_voice(ctx, base, kStartVoices);
  }
  for (be<float>* f :
       {&s.finish_distance, &s.finish_zoom, &s.finish_heading, &s.finish_elevation}) {
    *f = w0;
  }
  s.display_state = 1;
  s.presentation = 1;
}

// Side reset: r3 = side.
PPC_FUNC_IMPL(__imp__sub_82693268) { reset_side(base, r32(ctx.r3)); }

// Finish tally (state 4): pending hops still start; when the countdown runs
// out the bonuses are added, then the results step runs.
PPC_FUNC_IMPL(__imp__sub_82696DB0) {
  PoolGameState& s = pool_state(base);
  const int32_t n = course_goal(base);
  for (const bool b : {false, true}) {
    start_due_hop(ctx, base, side_address(b), course_address(b), n, false);
  }
  be<int32_t>& countdown = s.countdown;
  if (countdown.get() != 0) {
    countdown = countdown.get() - 1;
    if (countdown.get() != 0) return;
    be<int32_t>& bonus = s.clear_bonus;
    if (versus(base)) {
      if (s.player_won.get() != 0) bonus = bonus.get() + kWinBonus;
      if (s.finished.get() == 0) {
        s.finished = 1;
        s.side_b.result = kAtGoal;
      }
    } else if (s.finished.get() != 0) {
      const PoolCourseLevel& level = course_level(base, s.level);
      bonus = bonus.get() + level.clear_bonus.get();
      const int32_t time = s.play_time, par = level.par_time;
      if (time < par) {
        const uint32_t frames = static_cast<uint32_t>(par - time) + 2;
        bonus = bonus.get() + static_cast<int32_t>(frames / 3 * 100);
      }
    }
  }
  ctx.r3 = kPoolState;
  sub_82696FE0(ctx, base);
}

// Results step: r3 = the game state. State 7, or the way back of the single
// variant; a fall opens the retry popup.
PPC_FUNC_IMPL(__imp__sub_82696FE0) {
  guest::Frame frame(ctx, base, 0xD0);
  PoolGameState& s = pool_state(base);
  s.state = kEnd;
  s.countdown = 0;
  s.cue_frames = 0;
  s.end_countdown = 0;
  if (versus(base)) {
    show_result(ctx, base, s.player_won.get() != 0 ? kVersusWon : kVersusLost);
    return;
  }
  if (s.finished.get() == 0) {
    guest::store_u32(base, kCueWord, 0xFFFFFFFFu);
    ctx.r3 = kPoolState;
    sub_826982B8(ctx, base);
    open_retry_popup(ctx, base, frame.local(0x50));
    return;
  }
  if (s.leg.get() != 0) {
    show_result(ctx, base, kSingleBack);
    return;
  }
  s.leg = 1;
  reverse_course_a(base, frame.local(0x60));
  character_at(base, character_address(0)).heading =
      static_cast<int32_t>(static_cast<uint32_t>(s.heading.get()) + 0x8000u);
  ctx.r3 = kPoolState;
  sub_826982B8(ctx, base);
  pay_out(ctx, base);
  s.state = kPlay;
}

// Result position: r3 = side, r4 = level, r5 = versus flag.
PPC_FUNC_IMPL(__imp__sub_82694DC0) {
  CharacterState& character = character_of(base, r32(ctx.r3));
  const uint32_t place = (r32(ctx.r5) == 0 ? kPlacesSingle : kPlacesVersus) + 32 * r32(ctx.r4);
  for (uint32_t k = 0; k < 3; ++k) character.position[k] = guest::load_f32(base, place + 4 * k);
  character.heading = static_cast<int32_t>(guest::load_u32(base, place + 16));
}

// Result motion: r3 = side, r4 = list 0 or 1. A random entry of the
// character's list; side +128 counts the entry's nonzero words.
PPC_FUNC_IMPL(__imp__sub_82694E60) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t side = r32(ctx.r3);
  const uint32_t list_index = r32(ctx.r4) == 0 ? 0 : 1;
  const uint32_t character_address = side_at(base, side).character;
  CharacterState& character = character_at(base, character_address);
  character.position[0] = f32(base, kResultX);
  character.position[1] = f32(base, kResultY);
  character.position[2] = f32(base, kResultZ);
  character.heading = kResultHeading;
  character.byte_11 = 1;

  const uint32_t list = kResultLists[list_index] + 80 * girl_of(base, character_address);
  uint32_t count = 0;
  while (count < 5 && guest::load_u16(base, list + 16 * count) != kNoPendingHop) ++count;
  // An empty list draws as well (the bound wraps to 0) and takes entry 0.
  const uint32_t pick = random_upto(ctx, base, frame.local(0x50), count - 1);
  const uint32_t entry = list + 16 * (pick < count ? pick : 0);
  uint32_t words = 0;
  for (uint32_t k = 1; k <= 3; ++k) words += guest::load_u32(base, entry + 4 * k) != 0 ? 1 : 0;
  const uint16_t code = guest::load_u16(base, entry);
  start_side_motion(ctx, base, side, code);
  const bool rival = side_at(base, side).slot.get() == kRivalSlot;
  camera_parameters(ctx, base, frame.local(0x60), 8, {0, 1, 1, 0, rival ? 2u : 0u});
  side_at(base, side).result_words = static_cast<int32_t>(words);
}

// End state (state 7): the retry popup after a fall, the wait for the
// player's press after a finish, then 15 frames to the teardown.
PPC_FUNC_IMPL(__imp__sub_826973B8) {
  guest::Frame frame(ctx, base, 0x90);
  PoolGameState& s = pool_state(base);
  be<int32_t>& countdown = s.countdown;
  if (countdown.get() != 0) {
    countdown = countdown.get() - 1;
    ctx.r3 = kPoolState;
    if (countdown.get() == 0) {
      sub_82697668(ctx, base);
    } else {
      sub_826994C8(ctx, base);
    }
    return;
  }
  bool go_on = false;
  if (!versus(base) && s.finished.get() == 0) {
    side_call(ctx, base, sub_826948A0, false);
    ctx.r3 = kRetryPopup;
    ctx.r4 = 1;
    ctx.r5 = 1;
    sub_8259CA88(ctx, base);
    const int32_t answer = static_cast<int32_t>(r32(ctx.r3));
    if (answer != -1) {
      ctx.r3 = 8;
      sub_824C54F0(ctx, base);
      close_dialogue_line(ctx, base);
      ctx.r3 = guest::load_u32(base, kSoundManager);
      ctx.r4 = guest::load_u32(base, kSoundEvents(base) + 120);
      sub_82666EB0(ctx, base);
      if (answer == 0) {
        countdown = kClosingFrames;
      } else {
        s.timing_points = 0;
        s.matching_points = 0;
        s.clear_bonus = 0;
        s.state = kPlay;
      }
    }
  } else {
    sub_826994C8(ctx, base);
    const uint32_t wanted = versus(base) ? 0x110u : 0x10u;
    go_on = (player_presses(base) & wanted) != 0;
  }
  if (go_on) {
    sub_824EFE90(ctx, base);
    const bool idle = r32(ctx.r3) == 0 && s.payout_open.get() == 0;
    if (idle || s.payout_frames.get() > 90) {
      sub_824F1B18(ctx, base);
      countdown = kClosingFrames;
    }
  }
  be<int32_t>& end = s.end_countdown;
  if (end.get() != 0) {
    end = end.get() - 1;
    if (end.get() == 0) countdown = kClosingFrames;
  }
  if (countdown.get() == 0) return;
  start_text_item(ctx, base, frame.local(0x50), 15, 18);
  ctx.r3 = 11;
  ctx.r4 = 15;
  sub_82669290(ctx, base);
}
