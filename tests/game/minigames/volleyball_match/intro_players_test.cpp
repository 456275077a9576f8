// The intro players: start positions, the step start and the timeline of the
// intro lines with their repeat-free choice.
#include <utility>

#include "player_routines_fixture.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kStartTable = 0x82AE29CC, kMirror = 0x8228B9B0;
constexpr uint32_t kStepStart = 0x8346B392, kClearedBytes = 0x839529D4;
constexpr uint32_t kSavePointer = 0x82E95C64, kSave = 0x40001000;
constexpr uint32_t kTableA = 0x82B1E6A0, kTableB = 0x82B1E850;
constexpr int32_t kEnd = -1;

class IntroPlayersTest : public PlayerRoutinesTest {
 protected:
  void SetUp() override {
    PlayerRoutinesTest::SetUp();
    kMatchPhase(base) = 1;
    // Nobody is the server of the intro's serve-ready motion.
    team_record(base, 0).server = 0xFF;
    team_record(base, 1).server = 0xFF;
    const float rows[2][3] = {{1.5f, 0.25f, -6.0f}, {3.0f, 0.5f, -2.5f}};
    for (uint32_t r = 0; r < 2; ++r) {
      for (uint32_t c = 0; c < 3; ++c) put_f32(kStartTable + 16 * r + 4 * c, rows[r][c]);
    }
    put_f32(kMirror, -1.25f);
    for (uint32_t i = 0; i < kPlayerCount; ++i) set_girl(i, 0);
    put_column(0, 0, {7});
  }
  // Girl g's intro lines in table `table`: {line id, value} entries.
  void put_lines(uint32_t table, uint8_t g,
                 const std::vector<std::pair<int32_t, uint16_t>>& lines) {
    for (uint32_t k = 0; k < lines.size(); ++k) {
      put_u32(table + 48u * g + 8 * k, static_cast<uint32_t>(lines[k].first));
      put_u16(table + 48u * g + 8 * k + 4, lines[k].second);
    }
  }
  // One intro frame of the four players; the lines said in it are noted.
  void frame(uint32_t step_frames) {
    kStepFrames(base) = step_frames;
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      ctx.r3 = i;
      sub_826914B8(ctx, base);
    }
    for (const Voice& v : voices_heard()) lines.push_back({v.player, v.cue, step_frames});
  }
  IntroSpeechState& speech() { return guest::at<IntroSpeechState>(base, kIntroSpeech); }
  // The lines said from here on, as {player, line id, frame}: a line's voice
  // is its line id.
  void capture_lines() {
    hear_voices();
    lines.clear();
  }
  struct Line {
    uint32_t player, id, frame;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
};

TEST_F(IntroPlayersTest, StepResetPlacesEveryPlayerMirroredOnHerSide) {
  for (const uint32_t side : {0u, 1u}) {
    kSideWord(base) = side;
    put_bytes(kIntroSpeech, std::vector<uint8_t>(20, 0x33).data(), 20);
    kSpeaker(base) = 3;
    for (uint32_t i = 0; i <= kPlayerCount; ++i) character(base, i).placed = 0;
    sub_826913C0(ctx, base);
    EXPECT_EQ(character(base, kPlayerCount).placed, 0);  // past the four: untouched
    EXPECT_EQ(speech().reset_mark.get(), 1u);
    EXPECT_EQ(speech().lines_done.get(), 0u);
    EXPECT_EQ(speech().second_speaker.get(), -1);
    EXPECT_EQ(speech().line_countdown.get(), 0u);
    EXPECT_EQ(speech().after_line_frames.get(), 0u);
    EXPECT_EQ(kSpeaker(base).get(), 0u);
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      const CharacterState& cs = character(base, i);
      const bool mirrored = (side ^ (i & 1)) == 1;
      const float x = i < 2 ? 1.5f : 3.0f, y = i < 2 ? 0.25f : 0.5f, z = i < 2 ? -6.0f : -2.5f;
      EXPECT_EQ(cs.position.x.get(), mirrored ? x * -1.25f : x) << side << i;
      EXPECT_EQ(cs.position.y.get(), y) << side << i;
      EXPECT_EQ(cs.position.z.get(), mirrored ? z * -1.25f : z) << side << i;
      EXPECT_EQ(cs.facing.get(), mirrored ? 0x4000u : 0xFFFFC000u) << side << i;
      EXPECT_EQ(cs.placed, 1) << side << i;
    }
  }
}

TEST_F(IntroPlayersTest, StepStartPlacesItsSideAndGivesDesignatedPlayersTheirMotion) {
  struct Case {
    uint8_t start, type, serving;
    std::vector<uint32_t> placed, picking;
  };
  const Case cases[] = {
      {1, 1, 0, {0, 2}, {}},  // the designated player 1 is on the other side
      {1, 1, 1, {1, 3}, {1}},    {1, 6, 0, {1, 3}, {3}},  // bit 2 of the type turns the side over
      {1, 7, 1, {0, 2}, {0, 2}}, {1, 4, 0, {1, 3}, {}},
      {0, 1, 1, {}, {}},  // not a step's first frame
  };
  for (const Case& c : cases) {
    put_u8(kStepStart, c.start);
    kIntroStepType(base) = c.type;
    kServingTeam(base) = c.serving;
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      character(base, i).placed = 0;
      put_u8(pick(i) + game::volleyball::kPickFlag, 0);
    }
    draws({0, 0, 0, 0});
    frame(3);
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      const bool placed = std::find(c.placed.begin(), c.placed.end(), i) != c.placed.end();
      const bool picks = std::find(c.picking.begin(), c.picking.end(), i) != c.picking.end();
      EXPECT_EQ(character(base, i).placed, placed ? 1 : 0) << int{c.type} << i;
      // An intro pick leaves its flag in the pick record.
      EXPECT_EQ(u8(pick(i) + game::volleyball::kPickFlag), picks ? 1 : 0) << int{c.type} << i;
    }
  }
}

TEST_F(IntroPlayersTest, EveryFrameClearsTheMarksAdvancesTheMotionAndChainsAnEndedMotion) {
  put_bytes(kClearedBytes, {5, 6, 7});
  CharacterState& cs = character(base, 2);
  cs.motion_started = 1;
  cs.played = 2.0f;
  cs.wait_done = 1;
  cs.action = 0x0100;
  cs.aim = 5;
  character(base, 3).aim = 5;
  frame(3);
  EXPECT_EQ(bytes(kClearedBytes, 3), (std::vector<uint8_t>{0, 0, 7}));
  EXPECT_EQ(cs.motion_started, 1);  // the follow-on motion started
  EXPECT_EQ(cs.aim, 0);
  EXPECT_EQ(character(base, 3).aim, 5);
  EXPECT_EQ(cs.played.get(), kRest + kStep);  // the new motion starts at K0, then one step
  EXPECT_EQ(character(base, 1).motion_started, 0);
}

// Step type 7: player 0 speaks at frame 15, counts her line from frame 30,
// closes the balloon once it has run out (her voices are silent) and 28
// frames later player 2 follows; only player 2's line reports the lines done.
TEST_F(IntroPlayersTest, TwoSpeakerStepTimeline) {
  put_lines(kTableA, 0, {{100, 7}, {kEnd, 0}});
  kIntroStepType(base) = 7;
  sub_826913C0(ctx, base);
  capture_lines();
  draws(std::vector<uint32_t>(4, 0));
  // The balloon window (slot 5) stands open; each close is noted and the
  // window opened again.
  auto& balloon = game::ui::window(base, 3);
  put_u8(game::ui::kSlotMap + 5, 3);
  balloon.state = game::ui::kWindowOpen;
  std::vector<uint32_t> closed, done;
  for (uint32_t f = 0; f <= 110; ++f) {
    frame(f);
    if (balloon.state == game::ui::kWindowClosing) {
      closed.push_back(f);
      EXPECT_EQ(speech().after_line_frames.get(), 2u) << f;
      balloon.state = game::ui::kWindowOpen;
    }
    if (speech().lines_done != 0 && done.empty()) done.push_back(f);
    if (f == 15) {
      EXPECT_EQ(kSpeaker(base).get(), 0u);
      EXPECT_EQ(speech().second_speaker.get(), 2);
      EXPECT_EQ(speech().line_countdown.get(), 15u);
    }
  }
  EXPECT_EQ(lines, (std::vector<Line>{{0, 100, 15}, {2, 100, 72}}));
  EXPECT_EQ(closed, (std::vector<uint32_t>{44, 87}));
  EXPECT_EQ(done, (std::vector<uint32_t>{101}));
  EXPECT_EQ(kSpeaker(base).get(), 2u);
  EXPECT_EQ(speech().second_speaker.get(), -1);
}

TEST_F(IntroPlayersTest, LineIdsComeFromTheSecondTableOnlyWithASaveFlag) {
  set_girl(1, 2);
  put_lines(kTableA, 2, {{200, 21}, {201, 22}, {202, 23}, {kEnd, 0}});
  put_lines(kTableB, 2, {{300, 31}, {301, 32}, {302, 33}, {kEnd, 0}});
  kIntroStepType(base) = 1;  // player 1 speaks first
  capture_lines();
  put_u32(kSavePointer, kSave);
  const uint32_t marks = pick(1) + game::volleyball::kIntroLineMarks;
  put_u8(marks + 3, 9);  // beyond her three lines
  struct Case {
    uint8_t save5, save7;
    uint32_t draw, id;
    std::vector<uint8_t> marks;
  };
  const Case cases[] = {
      {0, 1, 4, 301, {0, 1, 0, 9}},
      {1, 0, 4, 302, {0, 1, 2, 9}},  // entry 1 taken: on to 2
      {0, 0, 0, 200, {3, 1, 2, 9}},
      {0, 0, 0, 201, {0, 1, 0, 9}},  // all used, start 0 was last: on to 1
  };
  for (const Case& c : cases) {
    put_u8(kSave + 5, c.save5);
    put_u8(kSave + 7, c.save7);
    lines.clear();
    draws({c.draw});
    frame(15);
    EXPECT_EQ(lines, (std::vector<Line>{{1, c.id, 15}})) << c.draw;
    EXPECT_EQ(bytes(marks, 4), c.marks) << c.draw;
  }
}

// Six lines fill a girl's row: the count stops there, whatever follows.
TEST_F(IntroPlayersTest, ASixthLineEndsTheRow) {
  set_girl(1, 4);
  put_lines(kTableA, 4, {{400, 1}, {401, 1}, {402, 1}, {403, 1}, {404, 1}, {405, 1}});
  put_lines(kTableA, 5, {{500, 1}, {kEnd, 0}});
  kIntroStepType(base) = 1;
  capture_lines();
  draws({6});
  frame(15);
  EXPECT_EQ(lines, (std::vector<Line>{{1, 400, 15}}));
  EXPECT_EQ(bytes(pick(1) + game::volleyball::kIntroLineMarks, 7),
            (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
}

// A girl without intro lines would divide by zero in the choice: she says
// nothing, but the step's speech still runs out and reports its lines done.
TEST_F(IntroPlayersTest, AGirlWithoutLinesSaysNothing) {
  put_lines(kTableA, 0, {{kEnd, 0}});
  kIntroStepType(base) = 4;
  sub_826913C0(ctx, base);
  capture_lines();
  draws({5});
  uint32_t done = 0;
  for (uint32_t f = 15; f <= 60 && done == 0; ++f) {
    frame(f);
    if (f == 15) {
      EXPECT_EQ(speech().line_countdown.get(), 15u);
    }
    if (speech().lines_done != 0) done = f;
  }
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(bytes(pick(0) + game::volleyball::kIntroLineMarks, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(done, 58u);
}

}  // namespace
}  // namespace velra::test
