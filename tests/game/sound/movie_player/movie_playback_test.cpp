// Playback start, restart and stop: the preparation's order with the server
// suspended around it, a restart of a playing movie through state 0 to 1 (its
// tracks stopped, paused and started again, its options re-applied), a
// refused decoder reset, the reader start, the stop, the file name copy and
// the track readiness test.
#include <algorithm>
#include <map>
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
    // Liveness is the in-use word; the stop core leaves the handle in state 0.
    actions[0x829BD930] = [](PPCContext& c, uint8_t* b) {
      c.r3 = guest::load_u32(b, guest::r32(c.r3) + H::kInUse) == 1 ? 1 : 0x55;
    };
    // A stopped instance (state 0) comes back to life with its rebuild.
    actions[0x829C39D8] = [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r3) + VDI::kState, 1);
    };
  }
  // A live handle playing (state 2) with a decoder instance in state 4.
  uint32_t playing_handle() {
    const uint32_t instance = live_instance(0, 4);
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
    put_u32(kHandle + H::kEndMark, 5);  // the stop resets it to -1
    put_u32(kHandle + H::kHandedOut, 3);
    put_u32(kHandle + H::kGivenBack, 2);
    put_u32(kHandle + H::kNameBuffer, kNameBuffer);
    put_u32(kHandle + H::kNameCapacity, 64);
    put_string(kName, "game:\\movie.pss");
    return instance;
  }
  // The calls of the start with their arguments (one or two), in order.
  std::vector<std::string> sequence() const {
    static const std::map<uint32_t, std::pair<const char*, int>> kNames = {
        {0x829CE300, {"suspend", 1}},
        {0x829D9908, {"callback", 2}},  // the error record's callback set
        {0x829CDAA0, {"rearm", 1}},
        {0x829CDB78, {"pause-switch", 2}},
        {0x829D3198, {"read", 1}}};
    std::vector<std::string> out;
    for (const MovieCall& c : neighbours) {
      auto it = kNames.find(c.address);
      if (it == kNames.end()) continue;
      const auto rel = [](uint32_t v) {
        return v >= kHandle && v < kHandle + H::kSize ? "H+" + std::to_string(v - kHandle)
                                                      : std::to_string(v);
      };
      std::string line = std::string(it->second.first) + " " + rel(c.r3);
      if (it->second.second == 2) line += " " + rel(c.r4);
      out.push_back(line);
    }
    return out;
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
};

TEST_F(MoviePlaybackTest, RestartingAPlayingMovie) {
  const uint32_t instance = playing_handle();
  open_tracks();
  put_u32(kHandle + H::kOption5, 3);
  put_u32(kHandle + H::kOption6, 2);
  put_u32(instance + VDI::kOptions + 4 * 5, 7);
  put_u32(instance + VDI::kOptions + 4 * 6, 7);
  // The rebuild of the re-initialised instance brings it back to life (state
  // 1), so the option writes that follow find it open.
  run(sub_829BF1B0, kHandle, kName, 0);
  // The stop ran (it resets the end mark) and the counters were cleared.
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
  EXPECT_EQ(sequence(), (std::vector<std::string>{
                            "suspend 1",
                            "callback " + std::to_string(instance + VDI::kErrorRecord) + " " +
                                std::to_string(kErrorCallback),
                            "rearm " + std::to_string(instance),
                            "pause-switch " + std::to_string(instance) + " 1",
                            "suspend 0",
                        }));
  // The whole file is queued under the copied name.
  EXPECT_EQ(string_at(kNameBuffer), "game:\\movie.pss");
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u);
  EXPECT_EQ(u32(kHandle + H::kOpenFirst), 0u);
  EXPECT_EQ(u32(kHandle + H::kOpenLast), 0xFFFFFu);
  // The handle's options 6 and 5 go to its instance again, in that order
  // (each write first checks the instance, the option number still in r4).
  const auto checks = calls_to(0x829D09F8);
  ASSERT_GE(checks.size(), 2u);
  EXPECT_EQ(checks[checks.size() - 2], (MovieCall{0x829D09F8, instance, 6}));
  EXPECT_EQ(checks.back(), (MovieCall{0x829D09F8, instance, 5}));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(option(instance, 6), 2u);
  EXPECT_EQ(option(instance, 5), 3u);
  // Both tracks are stopped with their buffers reset, paused, then started,
  // slot 0 before slot 1 in each step.
  // The stop stops both first; the pause is passed to both by the pause
  // routine and once more by the preparation.
  EXPECT_EQ(track_log,
            (std::vector<std::string>{"track-stop 0", "track-stop 1", "track-stop 0",
                                      "buffer-reset 0", "track-stop 1", "buffer-reset 1",
                                      "track-pause 0 1", "track-pause 1 1", "track-pause 0 1",
                                      "track-pause 1 1", "track-start 0", "track-start 1"}));
}

TEST_F(MoviePlaybackTest, RefusedDecoderResetLeavesStateZero) {
  const uint32_t instance = playing_handle();
  open_tracks();
  put_u32(instance + VDI::kState, 0);  // fails the instance check
  run(sub_829BF1B0, kHandle, kName, 0);
  EXPECT_EQ(u32(kHandle + H::kState), 0u);
  EXPECT_EQ(u32(kHandle + H::kInstance), 0u);
  EXPECT_EQ(reported("prepare reset"), 1u);
  // The preparation stops there: no track has its buffer reset.
  EXPECT_EQ(std::count_if(track_log.begin(), track_log.end(),
                          [](const std::string& e) { return e.starts_with("buffer-reset"); }),
            0);
  EXPECT_EQ(calls_to(0x829CE300).size(), 2u);     // the server resumes all the same
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u);  // the file is queued all the same
}

TEST_F(MoviePlaybackTest, RefusedAttachAndRearm) {
  playing_handle();
  put_u32(kHandle + H::kMemoryReader, 0x40210000);
  put_u32(0x40210000, 0x40211000);  // its interface table, with a reset
  put_u32(0x40211000 + 20, 0x82A73000);
  fake(0x82A73000, std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
  answers[0x829CE9E8] = 1;
  run(sub_829BEFA0, kHandle);
  EXPECT_EQ(reported("prepare attach"), 1u);
  EXPECT_EQ(u32(kHandle + H::kState), 2u);

  answers.erase(0x829CE9E8);
  answers[0x829CDAA0] = 1;
  put_u32(u32(kHandle + H::kInstance) + VDI::kState, 4);  // open again after its rebuild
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
  EXPECT_EQ(sequence().back(), "read " + std::to_string(u32(kHandle + H::kInstance)));

  put_u32(kHandle + H::kWord120, 5);
  put_u32(kHandle + H::kFileQueue, 0);
  run(sub_829BEBB0, kHandle);
  EXPECT_EQ(u32(kHandle + H::kState), 0u);
  EXPECT_EQ(u32(kHandle + H::kWord120), 0u);
  EXPECT_EQ(calls_to(0x829CD198), (std::vector<MovieCall>{{0x829CD198, kHandle, 0}}));

  put_u32(kHandle + H::kInUse, 0);
  put_u32(kHandle + H::kWord120, 5);
  neighbours.clear();
  run(sub_829BEBB0, kHandle);
  run(sub_829BF0D0, kHandle, 0x40220000);
  EXPECT_EQ(reported("stop dead"), 1u);
  EXPECT_EQ(reported("reader start dead"), 1u);
  EXPECT_EQ(u32(kHandle + H::kWord120), 5u) << "a dead handle is not stopped";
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
