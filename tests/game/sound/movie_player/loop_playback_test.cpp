// Loop playback of a movie handle: the end mark from option 54 and the frame
// rate, the end-mark test with its truncating divisions, the loop step from
// armed to playing to ending and its restart, and a restart from a named
// file that queues the recorded name again on the handle's file queue. The
// handle's status comes from its state and its player's state, as the game
// polls it.
#include <algorithm>
#include <string>
#include <vector>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/frame_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "sound/video_decoder/stream_slots.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;

constexpr uint32_t kHandle = movie_handle(2);
constexpr uint32_t kNameBuffer = 0x83E03100;

class LoopPlaybackTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 4);
    queue = game::stream_layer::decoder_address(0);
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kInstance, instance);
    put_u32(kHandle + H::kFileQueue, queue);
    put_u32(kHandle + H::kNameBuffer, kNameBuffer);
    put_u32(kHandle + H::kNameCapacity, 64);
    put_u32(kHandle + H::kEndMark, 0xFFFFFFFF);
    put_u32(kHandle + H::kState, 1);  // starting: the status is 1
    put_u8(queue, 1);                 // the file queue is in use
    position(0, 1);
  }
  // The header word n of the held picture: header number 10 names ring
  // entry 2, the only one filled.
  void held_header_word(uint32_t n) {
    constexpr uint32_t kHeld = 10, kEntry = kHeld % 8;
    put_u32(kHandle + H::kHeldHeader, kHeld);
    const uint32_t entry = kHandle + H::kHeaderRing + SequenceSettingsEntry::kSize * kEntry;
    put_u32(entry + SequenceSettingsEntry::kValid, 1);
    put_u32(entry + SequenceSettingsEntry::kHeaderWord, n);
  }
  // How often the handle's source was described to the instance since the
  // last look: the handle's source here is its empty memory region, which
  // the instance's slot attachment refuses with 0xFF000408 each time. The
  // code reaches the instance's error callback: the fixture's watch, or the
  // movie's own callback (which keeps it in the module's code list) once the
  // start's decoder reset has installed that one.
  size_t source_descriptions() {
    const auto refusal = std::make_pair(instance, game::video_decoder::kErrBadReaderRecord);
    auto n = static_cast<size_t>(std::count(errors.begin(), errors.end(), refusal));
    errors.clear();
    const uint32_t count = std::min(u32(kErrorCodeCount), kErrorCodeLast + 1);
    for (uint32_t i = 0; i < count; ++i) {
      if (u32(kErrorCodes + 4 * i) == game::video_decoder::kErrBadReaderRecord) ++n;
    }
    put_u32(kErrorCodeCount, 0);
    return n;
  }
  // The instance's playback position a / b (no position offset is set).
  void position(int32_t a, int32_t b) {
    put_u32(instance + MoviePlayer::kSampleTime, static_cast<uint32_t>(a));
    put_u32(instance + MoviePlayer::kSampleRate, static_cast<uint32_t>(b));
  }
  // The instance's sequence frame rate in thousandths through its frame-rate
  // code (7, with that table entry); -1: no sequence header has given a code.
  void frame_rate(int32_t rate) {
    constexpr uint32_t kCode = 7;
    put_u32(instance + MoviePlayer::kFrameRateIndex, rate == -1 ? 0 : kCode);
    put_u32(kFrameRateTable + 4 * kCode, static_cast<uint32_t>(rate));
  }
  void option(uint32_t k, int32_t v) {
    put_u32(instance + MoviePlayer::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kHandle + offset)); }
  void set(uint32_t offset, int32_t v) { put_u32(kHandle + offset, static_cast<uint32_t>(v)); }

  uint32_t instance = 0, queue = 0;
};

TEST_F(LoopPlaybackTest, EndMarkIsOption54LessOneAndAHalfTimesTheLength) {
  struct Row {
    int32_t d, rate;
    uint32_t n;
    int32_t answer, mark;
  };
  for (const Row& row : {Row{23859000, 29970, 2997, 23709000, 23709000},
                         // 1,000,000 / 30,000 truncates to 33: 49,500, not 50,000.
                         Row{60000, 30000, 1000, 10500, 10500}, Row{5000, 0, 7, -1, 5000},
                         Row{5000, -1, 7, -1, 5000}}) {
    SCOPED_TRACE(row.rate);
    option(54, row.d);
    frame_rate(row.rate);
    held_header_word(row.n);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829CD250, kHandle)), row.answer);
    EXPECT_EQ(word(H::kEndMark), row.mark);
  }
}

TEST_F(LoopPlaybackTest, EndActionFiresOnceTheWholeSecondsReachTheMark) {
  struct Row {
    int32_t a, b, mark, phase;
    bool fires;
  };
  for (const Row& row :
       {Row{2999, 1000, 3000, 2, false}, Row{3000, 1000, 3000, 2, true}, Row{0, 1, 999, 2, true},
        Row{-5, 1, 1000, 2, false}, Row{9000, 1000, 3000, 3, false}, Row{7, 0, 0, 2, true}}) {
    SCOPED_TRACE(testing::Message() << row.a << "/" << row.b << " mark " << row.mark);
    neighbours.clear();
    position(row.a, row.b);
    set(H::kEndMark, row.mark);
    set(H::kLoopPhase, row.phase);
    put_u8(queue + 3, 1);  // repeat on
    put_u8(kHandle + H::kContinuousInput, 1);
    put_u8(kHandle + H::kInputClosing, 0);
    run(sub_829CD710, kHandle);
    EXPECT_EQ(word(H::kLoopPhase), row.fires ? 3 : row.phase);
    EXPECT_EQ(u8(queue + 3), row.fires ? 0 : 1);
    // Firing switches continuous input off: the input is marked closing.
    EXPECT_EQ(u8(kHandle + H::kContinuousInput), row.fires ? 0 : 1);
    EXPECT_EQ(u8(kHandle + H::kInputClosing), row.fires ? 1 : 0);
  }
}

TEST_F(LoopPlaybackTest, LoopStepWaitsForThePresentationThenTestsAndRestarts) {
  set(H::kLoopRequested, 1);
  set(H::kSourceRecorded, 1);
  set(H::kLoopPhase, 1);
  option(54, 100000);
  frame_rate(-1);
  constexpr const char* kNoRate = "movie end mark: the frame rate is not known yet";
  // Not presenting yet: nothing computed, the instance not even asked (it
  // would become the last checked player).
  put_u32(game::video_decoder::kCheckedPlayer, 0);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopPhase), 1);
  EXPECT_EQ(u32(kHandle + H::kEndMark), 0xFFFFFFFFu);
  EXPECT_EQ(u32(game::video_decoder::kCheckedPlayer), 0u);
  EXPECT_EQ(reported(kNoRate), 0u);
  // Presenting (state 2 with the player presenting) without a frame rate:
  // the rate is asked once, the phase stays, tried again later.
  set(H::kState, 2);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopPhase), 1);
  EXPECT_EQ(word(H::kEndMark), 100000);
  EXPECT_EQ(reported(kNoRate), 1u);
  // With a rate: playing, the mark tested at once (5 s < 100 s).
  frame_rate(30000);
  position(5, 1);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopPhase), 2);
  EXPECT_EQ(word(H::kEndMark), 100000);
  position(100, 1);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopPhase), 3);
  // The finished pass (state 3) is restarted (this handle's source kind is
  // unknown, so only the count moves).
  set(H::kState, 3);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopCount), 1);
  EXPECT_EQ(word(H::kRestarting), 0);
  EXPECT_EQ(word(H::kLoopPhase), 3);
  // Without the request nothing runs.
  set(H::kLoopRequested, 0);
  run(sub_829CD790, kHandle);
  EXPECT_EQ(word(H::kLoopCount), 1);
}

TEST_F(LoopPlaybackTest, RestartFromANamedFileQueuesTheNameAgainAndRepeats) {
  put_string(kNameBuffer, "game:\\movie\\intro.pss");
  set(H::kLoopSource, 1);
  set(H::kSourceRecorded, 1);
  set(H::kLoopPhase, 3);
  set(H::kAccessMode, 2);
  set(H::kWord120, 4);
  // A ready player (state 1): the stop inside the restart re-initialises it
  // at once.
  put_u32(instance + MoviePlayer::kState, 1);
  put_u32(instance + MoviePlayer::kOptions + 4 * 49, 0);
  run(sub_829CD5F8, kHandle);
  const auto& q = game::stream_layer::decoder_at(base, queue);
  EXPECT_EQ(q.repeat, 1);
  EXPECT_EQ(static_cast<int32_t>(q.count), 1);
  EXPECT_EQ(static_cast<uint32_t>(q.requests[0].name), kNameBuffer);
  EXPECT_EQ(guest::read_cstring(base, kNameBuffer), "game:\\movie\\intro.pss");
  EXPECT_EQ(word(H::kWord120), 5);
  EXPECT_EQ(word(H::kLoopCount), 1);
  EXPECT_EQ(word(H::kRestarting), 0);
  EXPECT_EQ(word(H::kLoopSource), 1);
  EXPECT_EQ(word(H::kAccessMode), 0);
  // Inside a restart the kind routine leaves the phase to the stop core,
  // which the reader start runs: a restart in progress moves it to 2.
  EXPECT_EQ(word(H::kLoopPhase), 2);
  // Continuous input was switched on: the instance's option 49 was set.
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 1);
  EXPECT_EQ(u32(instance + MoviePlayer::kOptions + 4 * 49), 1u);
  // The source is described to the instance by the reader start and once more
  // by the pipeline.
  EXPECT_EQ(source_descriptions(), 2u);

  // Outside a restart the same routine arms the loop; a name the queue
  // refuses (here: there is no queue) is reported with the name and not
  // counted, and the rest of the restart still runs.
  set(H::kFileQueue, 0);
  hook_texts.clear();
  put_u32(instance + MoviePlayer::kState, 1);  // ready again
  run(sub_829CD3A0, kHandle, kNameBuffer);
  EXPECT_EQ(word(H::kLoopPhase), 1);
  EXPECT_EQ(word(H::kWord120), 5);
  // The kind routine counts no pass; the reader start's stop, with no
  // restart in progress, clears the loop count.
  EXPECT_EQ(word(H::kLoopCount), 0);
  EXPECT_TRUE(std::any_of(hook_texts.begin(), hook_texts.end(), [](const std::string& t) {
    return t.find("intro.pss") != std::string::npos;
  }));
  EXPECT_EQ(source_descriptions(), 2u);
}

}  // namespace
}  // namespace velra::test
