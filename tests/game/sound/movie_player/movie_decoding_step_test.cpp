// The decoding step of a movie: the playing state's end by instance state,
// tracks and stop request, the failure detection after the decoding call,
// the idle state left alone, the end of input of a closing input, and the
// presentation start held back by a track's buffered data.
#include <algorithm>
#include <string>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/track_records.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using S = AudioOutputSlot;
using VDI = MoviePlayer;
namespace layer = game::stream_layer;

constexpr uint32_t kHandle = movie_handle(2);
// The end of input marks the instance's source channel finished.
constexpr uint32_t kSourceChannel = 3;
constexpr uint32_t kReader = layer::kReaderPool + 104 * 7;
constexpr uint32_t kQueue = layer::kDecoderTable + 568 * 3;
constexpr uint32_t kKindRecord = 0x40700000;
constexpr uint32_t kTrackStatusFn = 0x82A72000, kTrackPauseFn = 0x82A72010;
constexpr uint32_t kBufferTable = 0x40701000, kBufferQueryFn = 0x82A72020;
constexpr uint32_t kTrack0 = 0x40702000;  // track k at + 0x100 k, its buffer at + 0x80

class MovieDecodingStepTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    sub_829B0430(ctx, base);  // the library's global lock
    // In start-up the instance's step reaches only least forms, so a step
    // with work pending changes nothing the movie's step reads.
    instance = live_instance(0, 2);
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kState, kMoviePlaying);
    put_u32(kHandle + H::kInstance, instance);
    put_u32(kHandle + H::kReader, kReader);
    put_u32(kHandle + H::kFileQueue, kQueue);
    layer::reader_at(base, kReader).state = layer::kReaderReading;
    layer::decoder_at(base, kQueue).state = layer::kDecoderQueued;
    layer::decoder_at(base, kQueue).count = 1;
    for (uint32_t kind = 0; kind < kTrackKindCount; ++kind) {
      put_u32(kTrackKindTable + TrackKindEntry::kSize * kind, kKindRecord);
    }
    put_u32(kKindRecord + 4 * kTrackStatus, kTrackStatusFn);
    put_u32(kKindRecord + 4 * kTrackPause, kTrackPauseFn);
    fake(kTrackStatusFn,
         [this](PPCContext& c, uint8_t*) { c.r3 = status[(guest::r32(c.r3) - kTrack0) / 0x100]; });
    fake(kTrackPauseFn, [this](PPCContext& c, uint8_t*) {
      paused.push_back(std::to_string((guest::r32(c.r3) - kTrack0) / 0x100) + ":" +
                       std::to_string(guest::r32(c.r4)));
    });
    put_u32(kBufferTable + 36, kBufferQueryFn);
    fake(kBufferQueryFn, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::r32(c.r4) == 1 ? held[(guest::r32(c.r3) - kTrack0 - 0x80) / 0x100] : 0x999;
    });
  }
  // Track slot k open with a track object and a buffer object.
  void track(uint32_t kind, uint32_t track_status, uint32_t bytes_held = 0) {
    const uint32_t slot = track_slot(kHandle, kind);
    put_u32(slot + S::kOpen, 1);
    put_u32(slot + S::kKind, kind);
    put_u32(slot + S::kInterface, kKindRecord);
    put_u32(slot + S::kTrack, kTrack0 + 0x100 * kind);
    put_u32(slot + S::kBufferObject, kTrack0 + 0x100 * kind + 0x80);
    put_u32(kTrack0 + 0x100 * kind + 0x80, kBufferTable);
    status[kind] = track_status;
    held[kind] = bytes_held;
  }
  uint32_t step() { return run(sub_829CE620, kHandle); }
  // The test clock, read also while the instance is the last player that
  // passed the check (the time source asks that player's time callback).
  void use_instance_clock() {
    use_test_clock();
    put_u32(instance + VDI::kCounterCallback, kTestClockFn);
  }
  // Whether the presentation started since the last look: the engine was
  // asked to present and given work; the request is taken back here.
  bool presented() {
    const bool asked = u32(instance + VDI::kRequested) == 4 && u32(instance + VDI::kPending) == 1;
    put_u32(instance + VDI::kRequested, 0);
    put_u32(instance + VDI::kPending, 0);
    return asked;
  }
  uint32_t state() const { return u32(kHandle + H::kState); }

  uint32_t instance = 0;
  uint32_t status[2] = {0, 0}, held[2] = {0, 0};
  std::vector<std::string> paused;
};

TEST_F(MovieDecodingStepTest, APlayingMovieFinishesOnceItsInstanceEndedAndNoTrackPlaysOut) {
  struct Case {
    const char* name;
    int32_t instance_state;
    int32_t track0, track1;  // -1: no track object
    uint32_t stop_request;
    uint32_t state;
  };
  const Case cases[] = {
      {"no tracks, ended", 6, -1, -1, 0, kMovieFinished},
      {"no tracks, playing", 4, -1, -1, 0, kMoviePlaying},
      {"no tracks, state 5", 5, -1, -1, 0, kMoviePlaying},
      {"track 0 plays out", 6, 2, -1, 0, kMoviePlaying},
      {"track 1 plays out", 6, 1, 2, 0, kMoviePlaying},
      {"both tracks done", 6, 1, 4, 0, kMovieFinished},
      {"stop requested", 6, -1, -1, 1, kMoviePlaying},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kHandle + H::kState, kMoviePlaying);
    put_u32(instance + VDI::kState, static_cast<uint32_t>(c.instance_state));
    put_u32(kHandle + H::kStopRequest, c.stop_request);
    for (uint32_t kind = 0; kind < 2; ++kind) {
      const int32_t s = kind == 0 ? c.track0 : c.track1;
      guest::fill_guest(base, track_slot(kHandle, kind), 0, S::kSize);
      if (s >= 0) track(kind, static_cast<uint32_t>(s));
    }
    step();
    EXPECT_EQ(state(), c.state);
  }
}

TEST_F(MovieDecodingStepTest, TheStepMarksItsHandleAndAnswersTheInstancesPendingWork) {
  // The decoding call runs the instance's step, which takes its pending work
  // and records its duration; what the instance holds once its step is over
  // (work raised again, its state) decides the answer.
  std::vector<uint32_t> marks, work_seen;
  use_instance_clock();
  bool work_left = false;
  int32_t state_after = 2;
  step_end = [&](PPCContext&, uint8_t*) {
    marks.push_back(u32(kHandle + H::kBusy) * 10 + u32(kHandle + H::kDecodingMark));
    work_seen.push_back(u32(instance + VDI::kPending));
    if (work_left) put_u32(instance + VDI::kPending, 1);
    put_u32(instance + VDI::kState, static_cast<uint32_t>(state_after));
  };
  const auto step_with_work = [&](bool left, int32_t state) {
    put_u32(instance + VDI::kState, 2);
    put_u32(instance + VDI::kPending, 1);
    work_left = left;
    state_after = state;
    const uint32_t answer = step();
    EXPECT_EQ(u32(instance + VDI::kPending), left ? 1u : 0u);
    return answer;
  };
  EXPECT_EQ(step_with_work(true, 2), 1u);
  EXPECT_EQ(step_with_work(false, 2), 0u);
  EXPECT_EQ(step_with_work(true, 4), 1u);
  EXPECT_EQ(step_with_work(true, 5), 0u) << "work outside states 1 to 4 is not pending";
  EXPECT_EQ(work_seen, (std::vector<uint32_t>{0, 0, 0, 0})) << "each step took the work";
  EXPECT_EQ(marks, (std::vector<uint32_t>{11, 11, 11, 11}));
  EXPECT_EQ(stepped_instances(), (std::vector<uint32_t>{instance, instance, instance, instance}));
  EXPECT_EQ(u32(kDecodingHandle), kHandle);
  EXPECT_EQ(u32(kHandle + H::kBusy), 0u);
  EXPECT_EQ(u32(kHandle + H::kDecodingMark), 0u);
  EXPECT_EQ(u32(kHandle + H::kLiveMark), 1u);
  put_u32(instance + VDI::kState, 2);

  // A handle not in use is not decoded and leaves the busy word clear.
  neighbours.clear();
  put_u32(kHandle + H::kInUse, 0);
  put_u32(kDecodingHandle, 0);
  put_u32(instance + VDI::kPending, 1);
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(stepped_instances().empty());
  EXPECT_EQ(u32(instance + VDI::kPending), 1u);
  EXPECT_EQ(u32(kDecodingHandle), 0u);
  EXPECT_EQ(u32(kHandle + H::kBusy), 0u);
}

TEST_F(MovieDecodingStepTest, FailuresAreDetectedAfterTheDecodingCallOfTheSameStep) {
  struct Case {
    const char* name;
    uint32_t state;
    uint8_t reader_state, queue_state;
    bool no_reader;
    uint32_t after;
  };
  const Case cases[] = {
      {"reader failed", kMoviePlaying, layer::kReaderFailed, layer::kDecoderQueued, false,
       kMovieFailed},
      {"reader finished", kMoviePlaying, layer::kReaderFinished, layer::kDecoderQueued, false,
       kMoviePlaying},
      {"source failed", kMovieStarting, layer::kReaderReading, layer::kDecoderFailed, false,
       kMovieFailed},
      {"finished movie, source failed", kMovieFinished, layer::kReaderReading,
       layer::kDecoderFailed, false, kMovieFailed},
      {"no reader", kMoviePlaying, layer::kReaderFailed, layer::kDecoderIdle, true, kMoviePlaying},
      {"idle is left alone", kMovieIdle, layer::kReaderFailed, layer::kDecoderFailed, false,
       kMovieIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    neighbours.clear();
    put_u32(kHandle + H::kState, c.state);
    put_u32(kHandle + H::kReader, c.no_reader ? 0 : kReader);
    layer::reader_at(base, kReader).state = layer::kReaderReading;
    layer::decoder_at(base, kQueue).state = c.queue_state;
    // The reader fails during the decoding call, while the instance steps;
    // the instance leaves its step in preroll, so that a starting step shows
    // by the presentation it starts (the engine asked to present).
    put_u32(instance + VDI::kState, 2);
    put_u32(instance + VDI::kRequested, 0);
    put_u32(instance + VDI::kPending, 1);
    use_instance_clock();
    step_end = [&](PPCContext&, uint8_t* b) {
      layer::reader_at(b, kReader).state = c.reader_state;
      guest::store_u32(b, instance + VDI::kState, static_cast<uint32_t>(kInstancePreroll));
    };
    step();
    EXPECT_EQ(stepped_instances(), std::vector<uint32_t>{instance});
    EXPECT_EQ(state(), c.after);
    EXPECT_EQ(u32(instance + VDI::kRequested), c.state == kMovieStarting ? 4u : 0u)
        << "the starting step ran";
    EXPECT_EQ(u32(kHandle + H::kLiveMark), c.state == kMovieIdle ? 0u : 1u);
  }
}

TEST_F(MovieDecodingStepTest, AClosingInputEndsOnceItsQueueIsEmpty) {
  put_u32(component_address(instance, 0) + PlayerNode::kSourceChannel, kSourceChannel);
  // Whether the input was ended on the source channel since the last look.
  const uint32_t flag = channel_address(instance, kSourceChannel) + StreamSlot::kFinished;
  const auto ended = [&] {
    const uint32_t f = u32(flag);
    put_u32(flag, 0);
    return f;
  };
  put_u8(kHandle + H::kInputClosing, 1);
  layer::decoder_at(base, kQueue).count = 2;
  step();
  EXPECT_EQ(ended(), 0u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 1u);
  EXPECT_EQ(u32(instance + VDI::kPending), 0u);

  // The queue empty: the input ends once, on the instance's source channel,
  // which raises work for the instance.
  layer::decoder_at(base, kQueue).count = 0;
  step();
  EXPECT_EQ(ended(), 1u);
  EXPECT_EQ(u32(instance + VDI::kPending), 1u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 0u);
  EXPECT_TRUE(hook_texts.empty());
  step();
  EXPECT_EQ(ended(), 0u);

  // Refused (the instance fails its check): reported, cleared all the same.
  neighbours.clear();
  errors.clear();
  put_u8(kHandle + H::kInputClosing, 1);
  put_u32(instance + VDI::kState, 0);
  step();
  put_u32(instance + VDI::kState, 2);
  const std::pair<uint32_t, uint32_t> refusal{0, 0xFF000135};
  EXPECT_EQ(std::count(errors.begin(), errors.end(), refusal), 1);
  EXPECT_EQ(ended(), 0u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 0u);
  EXPECT_EQ(hook_texts.size(), 1u);

  // Without continuous input the finished reader ends the input, while the
  // queue is empty; continuous input keeps it open.
  neighbours.clear();
  layer::reader_at(base, kReader).state = layer::kReaderFinished;
  step();
  EXPECT_EQ(ended(), 1u);
  put_u8(kHandle + H::kContinuousInput, 1);
  step();
  EXPECT_EQ(ended(), 0u);
  layer::decoder_at(base, kQueue).count = 1;
  put_u8(kHandle + H::kContinuousInput, 0);
  step();
  EXPECT_EQ(ended(), 0u);
}

TEST_F(MovieDecodingStepTest, BufferedTrackDataHoldsThePresentationStartBack) {
  put_u32(instance + VDI::kState, static_cast<uint32_t>(kInstancePreroll));
  struct Case {
    const char* name;
    uint32_t status0, held0, status1, held1;
    uint8_t pause;
    bool started;
    std::vector<std::string> resumed;
  };
  const Case cases[] = {
      {"track 0 still buffers", 1, 5, 1, 0, 0, false, {}},
      {"track 1 still buffers", 1, 0, 3, 1, 0, false, {}},
      {"both drained", 1, 0, 1, 0, 0, true, {"0:0", "1:0"}},
      {"playing out with data", 2, 5, 2, 9, 0, true, {"0:0", "1:0"}},
      {"paused movie", 1, 0, 1, 0, 1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    neighbours.clear();
    paused.clear();
    track(0, c.status0, c.held0);
    track(1, c.status1, c.held1);
    put_u8(kHandle + H::kPauseState, c.pause);
    run(sub_829CDC48, kHandle);
    EXPECT_EQ(presented(), c.started);
    EXPECT_EQ(paused, c.resumed);
  }

  // A closed slot is not asked; continuous input sets option 49 of the
  // handle's instance, which accepts it without a report.
  neighbours.clear();
  put_u32(track_slot(kHandle, 0) + S::kOpen, 0);
  held[0] = 5;
  put_u8(kHandle + H::kContinuousInput, 1);
  hook_texts.clear();
  run(sub_829CDC48, kHandle);
  EXPECT_TRUE(presented());
  EXPECT_EQ(option(instance, 49), 1u);
  EXPECT_TRUE(hook_texts.empty());

  // Outside preroll neither form does anything.
  neighbours.clear();
  put_u32(instance + VDI::kState, static_cast<uint32_t>(kInstancePlaying));
  run(sub_829CDC48, kHandle);
  run(sub_829CDD60, kHandle);
  EXPECT_FALSE(presented());
  put_u32(instance + VDI::kState, static_cast<uint32_t>(kInstancePreroll));
  run(sub_829CDD60, kHandle);
  EXPECT_TRUE(presented());
}

}  // namespace
}  // namespace velra::test
