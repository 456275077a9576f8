// Sound system start-up (file reads and their disc hold) and the per-frame
// update: delayed actions, the suppression tick, the volume channels and the
// gate after a failed start-up.
#include <filesystem>
#include <fstream>
#include <random>

#include "game_test.h"
#include "orun/vfs.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;
namespace fs = std::filesystem;

// Runs the sound start-up, the file read, the per-frame update and the volume channel step on
// guest memory and checks the words they leave. The start-up fixture backs guest path strings with
// a temporary folder, so a test picks which reads succeed by writing files or not. The frame
// fixture builds an audio object whose effect call only counts, and idles the countdowns so that a
// test sees just what it arms. A failed start-up leaves the manager word at zero, and the update
// then does nothing, which links the two halves.
constexpr uint32_t kPaths[4] = {0x821CB690, 0x821CB6D0, 0x821CB710, 0x821CB750};
constexpr uint32_t kPendingLoads = 0x83D9F90C;
constexpr uint32_t kLoadingFlag = 0x83CAF8A4;
constexpr uint32_t kGuard = 0x5A5A5A5A;
constexpr uint32_t kAudio = 0x83E54000;
constexpr uint32_t kFirstEffect = 0x83E56000;
constexpr uint32_t kEffectTable = 0x83E56100;
constexpr uint32_t kEffectCode = 0x82A79300;
constexpr uint32_t kCountdowns[3] = {0x82B4829C, 0x82B484E0, 0x82B484E4};

class SoundStartUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() /
            ("sound_frame_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "sound");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    for (uint32_t i = 0; i < 4; ++i)
      put_string(kPaths[i], "game:\\sound\\file" + std::to_string(i) + ".bin");
  }
  void TearDown() override {
    // The file system lets go of the roots before they are deleted; the error_code overload keeps
    // a failed delete from throwing out of the tear-down.
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  void write_file(uint32_t i, const std::string& bytes) {
    std::ofstream(root_ / "game" / "sound" / ("file" + std::to_string(i) + ".bin"),
                  std::ios::binary)
        << bytes;
  }
  fs::path root_;
};

TEST_F(SoundStartUpTest, AFailingThirdFileStopsBeforeTheAudioDeviceWithThePendingCountRestored) {
  struct Case {
    uint32_t pending, flag;  // before start-up
    uint32_t pending_after, flag_after;
  };
  // The second case starts from 2 and 1, so a start-up that cleared the words instead of restoring
  // them would be caught.
  const Case cases[] = {{0, 0, 0, 0}, {2, 1, 2, 1}};
  for (const Case& c : cases) {
    // Files 0 and 1 exist and file 2 does not, so two reads succeed before the failure.
    write_file(0, "settings");
    write_file(1, "events");
    put_u32(kPendingLoads, c.pending);
    put_u32(kLoadingFlag, c.flag);
    for (uint32_t a : {0x8398A3FCu, 0x8398A400u, 0x8398669Cu, 0x83CAB72Cu, 0x839866A0u, 0x838FAA4Cu,
                       0x838FAA20u})
      put_u32(a, kGuard);
    put_u32(sm::kSoundManagerWord, 0);
    ctx.r3 = 0;
    sub_8265E328(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
    EXPECT_EQ(u32(kPendingLoads), c.pending_after) << c.pending;
    EXPECT_EQ(u32(kLoadingFlag), c.flag_after) << c.pending;
    for (uint32_t a : {0x8398A3FCu, 0x8398A400u, 0x8398669Cu, 0x83CAB72Cu, 0x839866A0u, 0x838FAA4Cu,
                       0x838FAA20u})
      EXPECT_EQ(u32(a), kGuard) << std::hex << a;
    EXPECT_EQ(u32(sm::kSoundManagerWord), 0u);
  }
}

TEST_F(SoundStartUpTest, TheFileReadGivesTheWholeFileOrNothing) {
  write_file(0, "0123456789");
  constexpr uint32_t kBufferWord = 0x83E50000, kSizeWord = 0x83E50004;
  put_u32(kBufferWord, kGuard);
  put_u32(kSizeWord, kGuard);
  ctx.r3 = kPaths[0], ctx.r4 = kBufferWord, ctx.r5 = kSizeWord;
  sub_8265F0F8(ctx, base);
  ASSERT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kSizeWord), 10u);
  EXPECT_EQ(bytes(u32(kBufferWord), 10),
            std::vector<uint8_t>({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
  // Only the buffer word is guarded again. The size word still holds 10 from the first read, so
  // the 0 expected below must have been written by the failing read.
  put_u32(kBufferWord, kGuard);
  ctx.r3 = kPaths[1], ctx.r4 = kBufferWord, ctx.r5 = kSizeWord;
  sub_8265F0F8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  EXPECT_EQ(u32(kSizeWord), 0u) << "the size word is cleared first";
  EXPECT_EQ(u32(kBufferWord), kGuard);
}

class SoundFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(sm::kSoundManagerWord, sm::kSoundManager);
    // The effect call goes through three loads: the word at +312 gives the object, its first word
    // the table, and slot 6 at byte 24 the code address that the fake answers.
    put_u32(kAudio + 312, kFirstEffect);
    put_u32(kFirstEffect, kEffectTable);
    put_u32(kEffectTable + 4 * 6, kEffectCode);
    fake(kEffectCode, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kFirstEffect);
      EXPECT_EQ(guest::r32(c.r4), 0u);
      EXPECT_EQ(guest::r32(c.r5), 0u);
      ++effect_calls_;
    });
    for (uint32_t a : kCountdowns) put_u32(a, 0xFFFFFFFF);
    // Nine words are three entries of {event, key, countdown}, all set idle.
    for (uint32_t i = 0; i < 9; ++i) put_u32(sm::kSoundSuppressList + 4 * i, 0xFFFFFFFF);
  }
  void update() { sub_8265E7B8(ctx, base); }
  int effect_calls_ = 0;
};

TEST_F(SoundFrameTest, ACountdownOfNFiresInTheNthUpdateZeroLikeOneMinusOneNever) {
  struct Case {
    int32_t armed;
    int fires_in;  // 0 = never within the updates
  };
  const Case cases[] = {{1, 1}, {0, 1}, {3, 3}, {-1, 0}};
  for (const Case& c : cases) {
    effect_calls_ = 0;
    put_u32(kCountdowns[2], static_cast<uint32_t>(c.armed));
    for (int n = 1; n <= 5; ++n) {
      update();
      // The count is cumulative: armed with 3 it stays 0 in updates 1 and 2, becomes 1 in update 3
      // and must still be 1 in update 5, so a second firing fails too.
      const int expected = c.fires_in != 0 && n >= c.fires_in ? 1 : 0;
      EXPECT_EQ(effect_calls_, expected) << "armed " << c.armed << " update " << n;
    }
    EXPECT_EQ(static_cast<int32_t>(u32(kCountdowns[2])), -1) << c.armed;
  }
}

TEST_F(SoundFrameTest, ASuppressionStoredWithThreeClearsInTheFourthUpdate) {
  constexpr uint32_t kEntry = sm::kSoundSuppressList + 12;  // the second entry
  put_u32(kEntry, 0x1234);
  put_u32(kEntry + 4, 7);
  put_u32(kEntry + 8, 3);
  for (int n = 1; n <= 3; ++n) {
    update();
    EXPECT_EQ(u32(kEntry), 0x1234u) << n;
    EXPECT_EQ(u32(kEntry + 4), 7u) << n;
    EXPECT_EQ(static_cast<int32_t>(u32(kEntry + 8)), 3 - n) << n;
  }
  update();
  EXPECT_EQ(u32(kEntry), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kEntry + 4), 0xFFFFFFFFu);
  // The clearing update takes the countdown from 0 to -2, not to -1.
  EXPECT_EQ(static_cast<int32_t>(u32(kEntry + 8)), -2);
  update();
  EXPECT_EQ(static_cast<int32_t>(u32(kEntry + 8)), -3) << "an idle entry keeps counting down";
}

TEST_F(SoundFrameTest, VolumeChannelsApplyTheirOffsetOnceAndChannelFourOnlyCounts) {
  constexpr uint32_t kTable = 0x83E58000;
  put_u32(0x8398A414, kTable);
  const uint32_t counts[5] = {1, 0, 2, 1, 3};
  for (uint32_t i = 0; i < 5; ++i) put_u32(0x8398665C + 4 * i, counts[i]);
  for (uint32_t i = 0; i < 4; ++i) {
    // Each 16-byte record has its base level at +0, the result at +4 and a word at +12 that is
    // cleared on applying. Channel 2 gives 0.75 + 0.5 = 1.25; channel 1 has count 0 and keeps 9.0
    // and 0xAB.
    put_f32(kTable + 16 * i, 0.25f * static_cast<float>(i + 1));
    put_f32(kTable + 16 * i + 4, 9.0f);
    put_u32(kTable + 16 * i + 12, 0xAB);
    put_f32(0x83986670 + 4 * i, 0.5f);
  }
  // Channel 4 has a count but no record, so a step that treated it like the others would write
  // here.
  put_u32(kTable + 64, kGuard);  // just past the four records
  sub_8265EAA8(ctx, base);
  const uint32_t left[5] = {0, 0, 1, 0, 2};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(u32(0x8398665C + 4 * i), left[i]) << i;
  for (uint32_t i = 0; i < 4; ++i) {
    const bool applied = counts[i] != 0;
    EXPECT_EQ(f32(kTable + 16 * i + 4), applied ? 0.25f * static_cast<float>(i + 1) + 0.5f : 9.0f)
        << i;
    EXPECT_EQ(u32(kTable + 16 * i + 12), applied ? 0u : 0xABu) << i;
  }
  EXPECT_EQ(u32(kTable + 64), kGuard);
}

TEST_F(SoundFrameTest, AfterAFailedStartUpTheUpdateDoesNothing) {
  put_u32(sm::kSoundManagerWord, 0);
  // With a running manager this countdown would fire and the first suppression entry below would
  // tick in one update, so unchanged values show the gate.
  put_u32(kCountdowns[2], 1);
  put_u32(sm::kSoundSuppressList + 8, 1);
  put_u32(sm::kTrackStartCountdown, 5);
  update();
  EXPECT_EQ(effect_calls_, 0);
  EXPECT_EQ(u32(kCountdowns[2]), 1u);
  EXPECT_EQ(u32(sm::kSoundSuppressList + 8), 1u);
  EXPECT_EQ(u32(sm::kTrackStartCountdown), 5u);
}

}  // namespace
}  // namespace velra::test
