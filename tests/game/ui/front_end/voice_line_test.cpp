// Voice lines: the command's mode gate, the voice event and the music duck
// at the start, and the way back at the end.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "handler_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kMusic = 0x83E07000;
constexpr uint32_t kVoiceEvent = 0x00AB0001;
constexpr float kVoiceVolume = 0.625f;  // the normal level, at which a line's voice plays

class VoiceLineTest : public HandlerFixture {
 protected:
  SoundProbe sounds{ctx, base};
  void SetUp() override {
    HandlerFixture::SetUp();
    sounds.ready({kVoiceEvent});
    put_u32(0x8398A414, kMusic);
    put_f32(kMusic + 48, 0.8f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE85C, 0.2f);
    put_f32(0x823EB9D8, 0.5f);
  }
  // The voice events played since the last call, each with its volume.
  std::vector<std::string> take_plays() {
    std::vector<std::string> out;
    for (const PlayedVoice& v : sounds.voices())
      out.push_back(fmt::format("{:X} {}", v.cue, v.volume));
    sounds.forget();
    return out;
  }
};

TEST_F(VoiceLineTest, TheCommandStartsALineOnlyInEventModeFourAndSceneStateSeven) {
  put_u8(0x82BE4B58 + 6, 4);  // code 6 is person 4
  put_u32(0x82C0AE1C + 4 * (2 * 90 + 4), kVoiceEvent);
  put_f32(0x82063DE0, kVoiceVolume);
  struct Case {
    uint32_t mode;
    uint8_t state;
    bool starts;
  } cases[] = {{4, 7, true}, {1, 7, false}, {4, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.state);
    put_u32(0x83984120, 0);
    put_u32(0x833B84C8, c.mode);
    put_u8(0x833B851B, c.state);
    command(0xB0, {2, 6});
    run(sub_824BBD70);
    const auto plays = take_plays();
    EXPECT_EQ(u32(0x83984120), c.starts ? 1u : 0u);
    if (c.starts) {
      EXPECT_EQ(plays, (std::vector<std::string>{"AB0001 0.625"}));
      EXPECT_EQ(u32(0x833B4E04), 0x00AB0001u);
      EXPECT_EQ(u32(0x83986668), 15u);
      EXPECT_EQ(f32(0x8398667C), 0.5f * (0.2f - 0.8f));
    } else {
      EXPECT_TRUE(plays.empty());
    }
    expect_completed(3);
  }
}

// A voice line's (line, person) is a dialogue record and its line: the
// subtitle shown is the text of the very line whose voice id plays. Lines
// outside the table start nothing.
TEST_F(VoiceLineTest, TheSubtitleShowsTheLineWhoseVoicePlays) {
  constexpr uint32_t kSave = 0x83E06000, kBlock = 0x833B937C;
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 6, 1);  // subtitle language 1
  put_u8(kSave + 7, 1);  // subtitles on
  // Record 2, line 4: its voice id and, in language 1, its text.
  put_u32(0x82C0ACD8 + 360 * 2 + 324 + 4 * 4, kVoiceEvent);
  put_f32(0x82063DE0, kVoiceVolume);
  put_u32(0x82C0ACD8 + 4 * (9 * (10 * 2 + 4) + 1), 0x83E06100);
  struct Case {
    uint32_t line, person;
    bool starts;
  } cases[] = {{2, 4, true}, {341, 4, false}, {2, 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.line, c.person));
    put_u32(0x83984120, 0);
    put_u32(kBlock + 4, 77);
    ctx.r3 = c.line;
    ctx.r4 = c.person;
    sub_824BBE00(ctx, base);
    const auto plays = take_plays();
    EXPECT_EQ(u32(0x83984120), c.starts ? 1u : 0u);
    if (!c.starts) {
      EXPECT_TRUE(plays.empty());
      EXPECT_EQ(u32(kBlock + 4), 77u);
      continue;
    }
    EXPECT_EQ(plays, (std::vector<std::string>{"AB0001 0.625"}));
    EXPECT_EQ(u8(kBlock), 4u) << "the person is the line of the record";
    EXPECT_EQ(u32(kBlock + 4), 2u) << "the line is the record";
    EXPECT_EQ(u32(kBlock + 12), 0x83E06100u);
  }
}

TEST_F(VoiceLineTest, TheEndReturnsTheMusicOverItsFramesOnlyWhenALineIsOpen) {
  struct Case {
    uint32_t open, frames, expected_frames;
  } cases[] = {{1, 0, 1}, {1, 15, 15}, {0, 15, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    put_u32(0x83984120, c.open);
    put_u32(0x83986668, 77);
    put_f32(0x8398667C, 9.0f);
    ctx.r3 = c.frames;
    sub_824BBED0(ctx, base);
    EXPECT_EQ(u32(0x83986668), c.expected_frames);
    EXPECT_EQ(u32(0x83984120), 0u);
    EXPECT_EQ(f32(0x8398667C),
              c.open ? (1.0f - 0.8f) / static_cast<float>(c.expected_frames) : 9.0f);
  }
}

}  // namespace
}  // namespace velra::test
