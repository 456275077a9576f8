// Playback start, restart and stop: the preparation's order with the server
// suspended around it, a restart of a playing movie through state 0 to 1 (its
// tracks stopped, paused and started again, its options re-applied), a
// refused decoder reset, the reader start, the stop, the file name copy and
// the track readiness test.
#include <algorithm>
#include <string>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/track_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using VDI = MoviePlayer;

constexpr uint32_t kHandle = movie_handle(3);
constexpr uint32_t kName = 0x83E03000;
constexpr uint32_t kNameBuffer = 0x83E03100;

class MoviePlaybackTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    for (const auto& [address, value] : std::initializer_list<std::pair<uint32_t, const char*>>{
             {kTextReaderStartDead, "reader start dead"},
             {kTextPrepareReset, "prepare reset"},
             {kTextPrepareAttach, "prepare attach"},
             {kTextRearmFailed, "rearm failed"},
             {kTextStopDead, "stop dead"},
             {kTextNameCut, "name cut"},
             {kTextReinitFailed, "reinit failed"}}) {
      text(address, value);
    }
  }
  // A live handle playing (state 2) with a decoder instance in state 4.
  uint32_t playing_handle() {
    const uint32_t instance = live_instance(0, 4);
    // The instance was built in a work area of its own size at its address,
    // so a rebuild in place brings it back to life (state 1).
    put_u32(instance + DecoderInstanceConfig::kWorkArea, instance);
    put_u32(instance + DecoderInstanceConfig::kWorkSize, VDI::kSize);
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kState, 2);
    put_u32(kHandle + H::kInstance, instance);
    put_u32(kHandle + H::kFileReader, 0x40200000);
    put_u32(kHandle + H::kOption5, 1);
    put_u32(kHandle + H::kOption6, 0);
    put_u8(kHandle + H::kPauseState, 1);
    put_u8(kHandle + H::kInputClosing, 1);
    put_u32(kHandle + H::kSkippedPictures, 9);
    put_u32(kHandle + H::kAccessMode, 1);
    put_u32(kHandle + H::kStopRequest, 1);
    return instance;
  }
  // Opens track slots 0 and 1 over registered kinds whose stop, start and
  // pause operations, and the slots' buffer resets, are logged in
  // `track_log` as "<op> <slot>".
  void open_tracks() {
    constexpr uint32_t kKindRecord = 0x82A74000, kOps = 0x82A75000, kBufferTable = 0x82A76000;
    const std::pair<uint32_t, const char*> ops[] = {
        {kTrackStop, "track-stop"}, {kTrackStart, "track-start"}, {kTrackPause, "track-pause"}};
    for (const auto& [op, name] : ops) {
      put_u32(kKindRecord + 4 * op, kOps + 0x10 * op);
      fake(kOps + 0x10 * op, [this, name](PPCContext& c, uint8_t*) {
        suspended_at_track.push_back(u32(module_word(MovieModuleBlock::kSuspend)));
        track_log.push_back(
            std::string(name) + " " + std::to_string(guest::r32(c.r3) & 0xF) +
            (std::string(name) == "track-pause" ? " " + std::to_string(guest::r32(c.r4)) : ""));
      });
    }
    put_u32(kBufferTable + kBufferReset, kOps + 0x100);
    fake(kOps + 0x100, [this](PPCContext& c, uint8_t*) {
      track_log.push_back("buffer-reset " + std::to_string((guest::r32(c.r3) >> 4) & 0xF));
    });
    for (uint32_t k = 0; k < kTrackKindCount; ++k) {
      put_u32(kTrackKindTable + TrackKindEntry::kSize * k + TrackKindEntry::kInterface,
              kKindRecord);
      const uint32_t slot = track_slot(kHandle, k);
      put_u32(slot + AudioOutputSlot::kOpen, 1);
      put_u32(slot + AudioOutputSlot::kKind, k);
      put_u32(slot + AudioOutputSlot::kInterface, kKindRecord);
      put_u32(slot + AudioOutputSlot::kTrack, 0x40700000 + k);
      put_u32(slot + AudioOutputSlot::kBufferObject, 0x40710000 + 0x10 * k);
      put_u32(0x40710000 + 0x10 * k, kBufferTable);
    }
  }
  std::vector<std::string> track_log;
  std::vector<uint32_t> suspended_at_track;  // the server's suspend word at each track call
};

TEST_F(MoviePlaybackTest, RestartingAPlayingMovie) {
  const uint32_t instance = playing_handle();
  open_tracks();
  put_u32(kHandle + H::kOption5, 3);
  put_u32(kHandle + H::kOption6, 2);
  put_u32(instance + VDI::kOptions + 4 * 5, 7);
  put_u32(instance + VDI::kOptions + 4 * 6, 7);
  // The rebuild of the re-initialised instance brings it back to life (state
  // 1), so the option writes that follow find it open; the server is
  // suspended while the handle is stopped and prepared.
  put_u32(kHandle + H::kEndMark, 5);  // the stop sets it to -1
  put_u32(kHandle + H::kHandedOut, 3);
  put_u32(kHandle + H::kGivenBack, 2);
  put_u32(kHandle + H::kNameBuffer, kNameBuffer);
  put_u32(kHandle + H::kNameCapacity, 64);
  put_string(kName, "game:\\movie.pss");
  run(sub_829BF1B0, kHandle, kName, 0);
  ASSERT_FALSE(suspended_at_track.empty());
  EXPECT_EQ(suspended_at_track, std::vector<uint32_t>(suspended_at_track.size(), 1));
  EXPECT_EQ(u32(module_word(MovieModuleBlock::kSuspend)), 0u);
  EXPECT_EQ(u32(instance + VDI::kRequested), 3u) << "the instance was re-armed";
  // The stop ran (it resets the end mark) and the picture counters were
  // cleared.
  EXPECT_EQ(u32(kHandle + H::kEndMark), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kHandle + H::kHandedOut), 0u);
  EXPECT_EQ(u32(kHandle + H::kGivenBack), 0u);
  EXPECT_EQ(u32(kHandle + H::kState), 1u);
  EXPECT_EQ(u32(kHandle + H::kPlayReader), 0x40200000u);
  EXPECT_EQ(u32(kHandle + H::kInstance), instance);
  EXPECT_EQ(u32(kHandle + H::kSkippedPictures), 0u);
  EXPECT_EQ(u32(kHandle + H::kAccessMode), 0u);
  EXPECT_EQ(u32(kHandle + H::kStopRequest), 0u);
  EXPECT_EQ(guest::load_u8(base, kHandle + H::kInputClosing), 0u);
  EXPECT_EQ(guest::load_u8(base, kHandle + H::kPauseState), 1u);  // re-applied, kept
  // The rebuild restores the instance's own error callback, then the
  // preparation installs the movie player's with the handle as its user.
  EXPECT_EQ(u32(instance + VDI::kErrorRecord), kErrorCallback);
  EXPECT_EQ(u32(instance + VDI::kErrorRecord + 4), kHandle);
  // The instance is paused again.
  EXPECT_EQ(u32(instance + VDI::kPause), 1u);
  // The whole file is queued under the copied name.
  EXPECT_EQ(string_at(kNameBuffer), "game:\\movie.pss");
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u);
  EXPECT_EQ(u32(kHandle + H::kOpenFirst), 0u);
  EXPECT_EQ(u32(kHandle + H::kOpenLast), 0xFFFFFu);
  // The handle's options 6 and 5 go to its instance again.
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(option(instance, 6), 2u);
  EXPECT_EQ(option(instance, 5), 3u);
  // The stop stops both tracks first; then both are stopped with their
  // buffers reset, paused (by the pause routine, then once more by the
  // preparation) and started, slot 0 before slot 1 in each step.
  EXPECT_EQ(track_log,
            (std::vector<std::string>{"track-stop 0", "track-stop 1", "track-stop 0",
                                      "buffer-reset 0", "track-stop 1", "buffer-reset 1",
                                      "track-pause 0 1", "track-pause 1 1", "track-pause 0 1",
                                      "track-pause 1 1", "track-start 0", "track-start 1"}));
}

TEST_F(MoviePlaybackTest, RefusedDecoderResetLeavesStateZero) {
  const uint32_t instance = playing_handle();
  open_tracks();
  put_u32(kHandle + H::kOpenFirst, 7);
  put_u32(kHandle + H::kOpenLast, 8);
  put_u32(instance + VDI::kState, 0);  // fails the instance check
  run(sub_829BF1B0, kHandle, kName, 0);
  EXPECT_EQ(u32(kHandle + H::kState), 0u);
  EXPECT_EQ(u32(kHandle + H::kInstance), 0u);
  EXPECT_EQ(reported("prepare reset"), 1u);
  // The preparation stops there: no track slot is stopped with its buffer
  // reset.
  EXPECT_EQ(std::count_if(track_log.begin(), track_log.end(),
                          [](const std::string& e) { return e.starts_with("buffer-reset"); }),
            0);
  EXPECT_EQ(u32(module_word(MovieModuleBlock::kSuspend)), 0u);  // the server resumes all the same
  // The whole file is queued under its name all the same.
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u);
  EXPECT_EQ(u32(kHandle + H::kOpenFirst), 0u);
  EXPECT_EQ(u32(kHandle + H::kOpenLast), 0xFFFFFu);
}

TEST_F(MoviePlaybackTest, RefusedAttachAndRearm) {
  const uint32_t instance = playing_handle();
  put_u32(kHandle + H::kMemoryReader, 0x40210000);
  put_u32(0x40210000, 0x40211000);  // its interface table, with a reset
  put_u32(0x40211000 + 20, 0x82A73000);
  std::function<void()> on_reset = [] {};
  fake(0x82A73000,
       std::function<void(PPCContext&, uint8_t*)>([&](PPCContext&, uint8_t*) { on_reset(); }));
  // The instance rebuilt by the reset has no node classes, so its graph has
  // no third stream (node 8 reads no slot) and it refuses the memory reader.
  run(sub_829BEFA0, kHandle);
  EXPECT_EQ(u32(component_address(instance, 8) + PlayerNode::kChannel), kNoChannel);
  EXPECT_EQ(reported("prepare attach"), 1u);
  EXPECT_EQ(u32(kHandle + H::kState), 2u);

  // The re-arm is refused when the instance fails its check just before it:
  // the reader is not attached (creation word 0 = 2), and the instance dies
  // after its reset.
  put_u32(kHandle + H::kParams, 2);
  put_u8(kHandle + H::kPauseState, 0);  // running: the pause re-applied asks nothing of it
  on_reset = [&] { put_u32(instance + VDI::kState, 0); };
  run(sub_829BEFA0, kHandle);
  EXPECT_EQ(reported("rearm failed"), 1u);
  EXPECT_EQ(u32(module_word(MovieModuleBlock::kLastError)), static_cast<uint32_t>(-311));
  EXPECT_EQ(u32(kHandle + H::kState), 1u);  // the preparation goes on
}

TEST_F(MoviePlaybackTest, ReaderStartAndStop) {
  playing_handle();
  run(sub_829BF0D0, kHandle, 0x40220000);
  EXPECT_EQ(u32(kHandle + H::kPlayReader), 0x40220000u);
  EXPECT_EQ(u32(kHandle + H::kSourceMode), 2u);
  EXPECT_EQ(u32(kHandle + H::kState), 1u);
  // Reading starts: the reader goes to the instance as its source stream.
  const uint32_t source_slot = channel_address(u32(kHandle + H::kInstance), 0);
  EXPECT_EQ(u32(source_slot + StreamSlot::kWord12), 2u);
  EXPECT_EQ(u32(source_slot + StreamSlot::kBuffer), 0x40220000u);

  put_u32(kHandle + H::kWord120, 5);
  put_u32(kHandle + H::kFileQueue, 0);
  put_u8(kHandle + H::kContinuousInput, 1);
  put_u8(kHandle + H::kInputClosing, 0);
  run(sub_829BEBB0, kHandle);
  EXPECT_EQ(u32(kHandle + H::kState), 0u);
  EXPECT_EQ(u32(kHandle + H::kWord120), 0u);
  // Continuous input is switched off: the input is marked closing.
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 0u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 1u);

  put_u32(kHandle + H::kInUse, 0);
  put_u32(kHandle + H::kWord120, 5);
  put_u32(kHandle + H::kEndMark, 5);
  put_u32(kHandle + H::kPlayReader, 0x40230000);
  run(sub_829BEBB0, kHandle);
  run(sub_829BF0D0, kHandle, 0x40220000);
  EXPECT_EQ(reported("stop dead"), 1u);
  EXPECT_EQ(reported("reader start dead"), 1u);
  // A dead handle is neither stopped nor started.
  EXPECT_EQ(u32(kHandle + H::kWord120), 5u);
  EXPECT_EQ(u32(kHandle + H::kEndMark), 5u);
  EXPECT_EQ(u32(kHandle + H::kPlayReader), 0x40230000u);
}

TEST_F(MoviePlaybackTest, FileNameIsCutToTheBuffer) {
  struct Case {
    const char* name;
    const char* stored;
    size_t reports;
  };
  const Case cases[] = {{"abcdefg", "abcdefg", 0},
                        {"abcdefgh", "abcdefg", 1},
                        {"abcdefghijkl", "abcdefg", 1},
                        {"", "", 0}};
  put_u32(kHandle + H::kNameBuffer, kNameBuffer);
  put_u32(kHandle + H::kNameCapacity, 8);
  for (const Case& c : cases) {
    hook_texts.clear();
    guest::fill_guest(base, kNameBuffer, 0x6A, 16);
    put_string(kName, c.name);
    run(sub_829BEE58, kHandle, kName);
    EXPECT_EQ(string_at(kNameBuffer), c.stored);
    EXPECT_EQ(guest::load_u8(base, kNameBuffer + 8), 0x6Au) << c.name;
    EXPECT_EQ(reported("name cut"), c.reports) << c.name;
  }
  // No room at all: reported, nothing written.
  put_u32(kHandle + H::kNameCapacity, 0);
  guest::fill_guest(base, kNameBuffer, 0x6A, 16);
  run(sub_829BEE58, kHandle, kName);
  EXPECT_EQ(guest::load_u8(base, kNameBuffer), 0x6Au);
}

TEST_F(MoviePlaybackTest, TrackReadiness) {
  const auto slot = [](uint32_t k) { return kHandle + (k == 0 ? H::kTrackSlot0 : H::kTrackSlot1); };
  const auto entry = [](uint32_t n) { return kHandle + H::kStreamTable + 16 * n; };
  put_u32(slot(1) + AudioOutputSlot::kOpen, 1);
  put_u32(slot(1) + AudioOutputSlot::kStream, 3);
  put_u32(entry(3), 1);
  EXPECT_EQ(run(sub_829BEC28, kHandle), 1u);  // the table is not built yet
  put_u32(kHandle + H::kStreamTableBuilt, 1);
  EXPECT_EQ(run(sub_829BEC28, kHandle), 0u);
  put_u32(entry(3), 0);
  put_u32(entry(4), 1);  // the neighbouring entry does not count
  EXPECT_EQ(run(sub_829BEC28, kHandle), 1u);
  put_u32(slot(1) + AudioOutputSlot::kStream, 32);  // past the table
  put_u32(entry(32), 1);
  EXPECT_EQ(run(sub_829BEC28, kHandle), 1u);
  put_u32(slot(0) + AudioOutputSlot::kOpen, 1);
  put_u32(slot(0) + AudioOutputSlot::kStream, 4);
  EXPECT_EQ(run(sub_829BEC28, kHandle), 0u);
}

}  // namespace
}  // namespace velra::test
