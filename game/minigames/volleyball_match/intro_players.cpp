// The players of a match intro: every intro step places the players of its
// side at their start positions and gives its designated players their intro
// motion; fifteen frames into the step the step's first speaker says one of
// her girl's intro lines (a speech balloon and a voice), and once her voices
// have stopped and the balloon is closed a second speaker may follow. The
// speech state `IntroSpeechState` and the running speaker are reset at every
// step start. Runs on the match task's fiber.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/repeat_free_pick.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kStartPositions = 0x82AE29CC;  // two rows {x, y, z, unused} of 16 bytes
constexpr uint32_t kMirrorFactor = 0x8228B9B0;    // mirrors a start position to the other side
constexpr uint32_t kFacingPlus = 0x00004000;      // a quarter turn
constexpr uint32_t kFacingMinus = 0xFFFFC000;     // a quarter turn the other way
constexpr Global<uint8_t> kIntroStepStart{0x8346B392};  // the step type in a step's first frame
constexpr uint32_t kIntroClearedBytes = 0x839529D4;     // two bytes cleared every intro frame
constexpr uint32_t kSaveData = 0x82E95C64;              // the player's SaveDataRecord, 0 = none
constexpr uint32_t kIntroLineEntry = 8, kIntroLinesPerGirl = 6;
constexpr uint32_t kNoLine = 0xFFFFFFFFu;
constexpr uint32_t kLineFrame = 15;   // `step_frames` of a step's first line
constexpr uint32_t kCountFrame = 30;  // from here on the speaker counts her line down
constexpr uint32_t kLineFrames = 15;  // `line_countdown` of a new line
constexpr uint32_t kBalloonClosed = 2;
constexpr uint32_t kLinesDoneFrames = 15;
constexpr uint32_t kSecondLineFrames = 30;
constexpr uint32_t kBalloonSlot = 5, kBalloonCloseFrames = 8;
constexpr int32_t kNoSpeaker = -1;

IntroSpeechState& speech(uint8_t* base) { return guest::at<IntroSpeechState>(base, kIntroSpeech); }

// Whether player i is one of the designated players of intro step `type`,
// those that pick an intro motion at the step start.
bool designated(uint8_t type, uint32_t i) {
  switch (type) {
    case 1:
    case 5: return i == 1;
    case 2:
    case 6: return i == 3;
    case 3:
    case 7: return i == 0 || i == 2;
    default: return false;
  }
}

// The first speaker of intro step `type`; step type 7 also has a second one.
uint32_t first_speaker(uint8_t type) {
  switch (type) {
    case 1:
    case 5: return 1;
    case 2:
    case 6: return 3;
    case 3: return 2;
    default: return 0;
  }
}

// The intro line table of the line ids: the second table once the save data
// holds either of its two flags, else the first. Without save data the first.
uint32_t line_id_table(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveData);
  if (save != 0 && (guest::load_u8(base, save + 5) != 0 || guest::load_u8(base, save + 7) != 0)) {
    return kIntroLineTables[1];
  }
  return kIntroLineTables[0];
}

// Player i says one of her girl's intro lines, not repeating one until she
// has said them all. A girl without lines says nothing.
void say_line(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const uint8_t girl = girl_of(base, character(base, i));
  const uint32_t row = kIntroLineEntry * kIntroLinesPerGirl * girl;
  const uint32_t ids = line_id_table(base) + row;
  uint32_t n = 0;
  while (n < kIntroLinesPerGirl && guest::load_u32(base, ids + kIntroLineEntry * n) != kNoLine) ++n;
  if (n == 0) return;
  const uint32_t k =
      pick_repeat_free(ctx, base, pick_record_address(i) + kIntroLineMarks, n, PickMarks::kOrder);
  const uint32_t line = guest::load_u32(base, ids + kIntroLineEntry * k);
  const uint16_t value = guest::load_u16(base, kIntroLineTables[0] + row + kIntroLineEntry * k + 4);
  ctx.r3 = line;
  ctx.r4 = girl;
  sub_824C70B0(ctx, base);
  ctx.r3 = i;
  ctx.r4 = line;
  ctx.r5 = value;
  sub_8268F768(ctx, base);
}

// Player i starts a line as the running speaker.
void start_line(PPCContext& ctx, uint8_t* base, uint32_t i) {
  say_line(ctx, base, i);
  kSpeaker(base) = i;
  speech(base).after_line_frames = 0;
  speech(base).line_countdown = kLineFrames;
}

// The running speaker's frame from frame 30 on: her line counts down, then
// she waits for her voices to end, closes the balloon and counts the frames
// after it. Answers whether the second speaker may still start this frame.
bool count_line(PPCContext& ctx, uint8_t* base, uint32_t i) {
  IntroSpeechState& s = speech(base);
  uint32_t c = s.line_countdown;
  if (c != 0) s.line_countdown = --c;
  if (c == 0) {
    ctx.r3 = i;
    sub_82669AE8(ctx, base);
    const uint32_t voices = guest::r32(ctx.r3);
    if (s.after_line_frames == 0) {
      if (voices != 0) return false;
      ctx.r3 = kBalloonSlot;
      ctx.r4 = kBalloonCloseFrames;
      ctx.r5 = 0;
      sub_824C42E0(ctx, base);
      s.after_line_frames = kBalloonClosed;
      return true;
    }
  } else if (s.after_line_frames == 0) {
    return true;
  }
  const uint32_t k = s.after_line_frames;
  if (k >= kLinesDoneFrames && s.second_speaker < 0) s.lines_done = 1;
  s.after_line_frames = k + 1;
  return true;
}

}  // namespace

// Start of an intro step: no speaker, no second speaker, no line done, and
// all four players at their start positions.
PPC_FUNC_IMPL(__imp__sub_826913C0) {
  IntroSpeechState& s = speech(base);
  s.reset_mark = 1;
  s.lines_done = 0;
  s.second_speaker = kNoSpeaker;
  s.line_countdown = 0;
  s.after_line_frames = 0;
  kSpeaker(base) = 0;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    sub_82691428(ctx, base);
  }
}

// Start position of player r3: row 0 of the table for players 0 and 1, row 1
// for 2 and 3, mirrored and turned the other way on the side the side word
// gives her.
PPC_FUNC_IMPL(__imp__sub_82691428) {
  const uint32_t i = guest::r32(ctx.r3);
  const uint32_t row = kStartPositions + 16 * (i >> 1);
  float x = guest::load_f32(base, row), z = guest::load_f32(base, row + 8);
  const float y = guest::load_f32(base, row + 4);
  uint32_t facing = kFacingMinus;
  if ((kSideWord(base) ^ (i & 1)) == 1) {
    const float mirror = guest::load_f32(base, kMirrorFactor);
    x = x * mirror;
    z = z * mirror;
    facing = kFacingPlus;
  }
  CharacterState& cs = character(base, i);
  cs.position = VolleyVec3{x, y, z};
  cs.facing = facing;
  cs.placed = 1;
}

// Player r3's frame of the intro phase.
PPC_FUNC_IMPL(__imp__sub_826914B8) {
  const uint32_t i = guest::r32(ctx.r3);
  CharacterState& cs = character(base, i);
  IntroSpeechState& s = speech(base);
  cs.motion_started = 0;
  guest::store_u8(base, kIntroClearedBytes, 0);
  guest::store_u8(base, kIntroClearedBytes + 1, 0);
  if (cs.wait_done == 1) {
    ctx.r3 = i;
    sub_8268DA38(ctx, base);
  }
  const uint8_t type = kIntroStepType(base);
  if (kIntroStepStart(base) != 0) {
    const uint32_t side = kServingTeam(base) ^ ((type >> 2) & 1u);
    if (side == (i & 1)) {
      if (designated(type, i)) {
        ctx.r3 = i;
        ctx.r4 = 1;
        sub_826923A0(ctx, base);
      }
      ctx.r3 = i;
      sub_82691428(ctx, base);
    }
  }

  bool second_line = true;
  const uint32_t frames = kStepFrames(base);
  if (frames == kLineFrame) {
    s.second_speaker = type == 7 ? 2 : kNoSpeaker;
    if (i == first_speaker(type)) {
      start_line(ctx, base, i);
      second_line = false;
    }
  } else if (frames >= kCountFrame && kSpeaker(base) == i) {
    second_line = count_line(ctx, base, i);
  }
  if (second_line && s.after_line_frames >= kSecondLineFrames &&
      s.second_speaker == static_cast<int32_t>(i)) {
    start_line(ctx, base, i);
    s.second_speaker = kNoSpeaker;
  }
  cs.played = cs.played.get() + kFrameStep(base).get();
}
