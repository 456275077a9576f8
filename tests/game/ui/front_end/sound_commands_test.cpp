// Sound, stream and volume commands: the sound bit, the event id, stream
// tracking, the asset request arguments and the volume level range.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "handler_fixture.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kEvent = 0x00120034;
constexpr uint32_t kStreamEvent = 0x80010002;  // its script names a stream record first
constexpr uint32_t kQuietEvent = 0x80010003;   // its script ends at once
constexpr uint32_t kSoundRecords = 0x83E09000;
constexpr uint32_t kStreamRecord = 0x7777;
constexpr uint32_t kStreamTrack = 5;  // the stream record's second id

class SoundCommandTest : public HandlerFixture {
 protected:
  SoundProbe sounds{ctx, base};

  void SetUp() override {
    HandlerFixture::SetUp();
    sounds.ready({kEvent, kStreamEvent, kQuietEvent});
    put_bytes(0x82B2151C + 3 * 3, {0, 4, 1});  // sound bank group 3: entry e is record e
    // Bank files of character 7 (column 1 of group 3) and of location 9.
    put_u8(0x82BE4B58 + 7, 1);
    put_u16(0x82B20CE4 + 4 * 1, 0x0123);
    put_u16(0x82B20F70 + 4 * 9, 0x0124);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB940, 0.01f);
    put_f32(0x821CE354, 1.0f);
    put_u32(0x8398A414, 0x83E05100);
    put_f32(0x83E05100 + 16, 0.25f);
    put_u16(kThread + 8, 0x02F7);
    put_u32(kThread + 148, 0xFFFFFFFF);
  }
};

TEST_F(SoundCommandTest, TheSoundBitGatesEveryCommand) {
  put_f32(0x82063DE0, 0.375f);  // the default volume the event plays at
  put_u16(kThread + 8, 0x02F6);
  command(0x80, {0x0012, 0x0034});
  run(sub_824BDB08);
  EXPECT_TRUE(sounds.voices().empty());
  EXPECT_EQ(u32(kThread + 148), 0xFFFFFFFFu) << "the stream position stays untracked";
  expect_completed(3);

  put_u16(kThread + 8, 0x0001);
  command(0x80, {0x0012, 0x0034});
  run(sub_824BDB08);
  const auto voices = sounds.voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].cue, kEvent);
  EXPECT_EQ(voices[0].volume, 0.375f);
  EXPECT_EQ(u32(kThread + 148), 0u);
  expect_completed(3);
}

TEST_F(SoundCommandTest, AStreamIsTrackedEvenWhenTheEventNamesNone) {
  // A music entry and an audio layer whose wave player refuses the start: a
  // track start shows as the pending-load count raised and lowered around it
  // (a count left at -3 ends at 0 with the loading flag cleared). A track
  // that already plays is not started again, which shows the track number
  // the event's stream gave: 5 for the stream event, -1 for the quiet one.
  constexpr uint32_t kAudio = 0x83E07000, kPlayer = 0x83E08000, kChannel = kPlayer + 8;
  put_u32(0x8398A3F4, kAudio);
  put_u32(kAudio + 116, kPlayer);
  put_u32(kPlayer + 512, 1);
  put_string(0x83E07800, "music");
  const uint32_t rows[] = {1, 2, 0x83E07800, 2, 302, 0, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) put_u32(0x82E71618 + 4 * i, rows[i]);
  // The sound records: entry 0 is the stream record {id, source 1, track}.
  put_u32(0x83CAB72C, kSoundRecords);
  put_u32(kSoundRecords, 0x100);
  put_u32(kSoundRecords + 0x100, kStreamRecord);
  put_u32(kSoundRecords + 0x104, 1);
  put_u32(kSoundRecords + 0x108, kStreamTrack);
  // The stream event's first command (opcode 1) names the record.
  const uint32_t script = SoundProbe::definition_of(1);
  put_u16(script + 2, 1);
  put_u32(script + 4, 3);
  put_u32(script + 8, kStreamRecord);

  struct Case {
    uint32_t event;
    uint32_t playing;  // request id of the track that plays, 0 = none
    bool started;
  } cases[] = {
      {kStreamEvent, 0, true},
      {kStreamEvent, 0x10000 + kStreamTrack, false},
      {kQuietEvent, 0, true},
      {kQuietEvent, 0x10000 + kStreamTrack, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{:X} {:X}", c.event, c.playing));
    put_u32(kChannel + 8, c.playing != 0 ? 1 : 0);  // active
    put_u32(kChannel + 16, 2);                      // steady
    put_u32(kChannel + 148, c.playing);
    put_u32(0x83CAF880 + 0xF008C, 0xFFFFFFFD);
    put_u32(0x83CAF880 + 0x24, 1);
    put_u32(kThread + 148, 0xFFFFFFFF);
    command(0x81, {static_cast<uint16_t>(c.event >> 16), static_cast<uint16_t>(c.event)});
    run(sub_824BDDE8);
    EXPECT_EQ(u32(0x83CAF880 + 0xF008C), c.started ? 0u : 0xFFFFFFFDu) << "the track start";
    EXPECT_EQ(u32(0x83CAF880 + 0x24), c.started ? 0u : 1u);
    EXPECT_TRUE(sounds.voices().empty()) << "the query's scratch voice is not kept";
    EXPECT_EQ(u32(kThread + 148), 0u);
    expect_completed(3);
  }
}

TEST_F(SoundCommandTest, AssetRequestsPassLowBytes) {
  command(0x82, {0x0102, 0x0307});
  run(sub_824BD790);
  command(0x83, {0x0109});
  run(sub_824BD810);
  // Group 3 entry 2 and group 5's free choice (record 11), both priority 1.
  for (auto [record, group, id, second] : {std::array<uint32_t, 4>{2, 3, 7, 1}, {11, 5, 9, 0}}) {
    const uint32_t r = 0x8394745C + 24 * record;
    EXPECT_EQ(u8(r + 3), group) << record;
    EXPECT_EQ(u16(r + 6), id) << record;
    EXPECT_EQ(u16(r + 10), second) << record;
    EXPECT_EQ(u8(r + 2), 1) << record;
  }
  expect_completed(2);
}

TEST_F(SoundCommandTest, VolumeLevelsAreScaledAndRangeChecked) {
  // The ramp of 50 over -1 + 1 frames (taken as one): the whole step at once.
  put_u32(0x83986660, 77);
  command(0x84, {50, 0xFFFF});
  run(sub_824BDCC0);
  EXPECT_EQ(u32(0x83986660), 1u);
  EXPECT_FLOAT_EQ(f32(0x83986674), 50 * 0.01f - 0.25f);

  struct Case {
    uint16_t operand;
    bool written;
  } cases[] = {{50, true}, {100, true}, {0, true}, {101, false}, {0xFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    put_u32(0x83986660, 77);
    put_f32(0x83986674, 9.0f);
    command(0x85, {c.operand});
    run(sub_824BDD48);
    const float level = static_cast<float>(static_cast<int16_t>(c.operand)) * 0.01f;
    EXPECT_EQ(u32(0x83986660), c.written ? 1u : 77u);
    EXPECT_EQ(f32(0x83986674), c.written ? level - 0.25f : 9.0f);
    expect_completed(2);
  }
}

}  // namespace
}  // namespace velra::test
