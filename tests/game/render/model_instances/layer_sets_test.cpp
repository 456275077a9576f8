// Layer set step: the gate, the layer requests and their one-shot lists,
// random blinks and their countdown, the close list, and which source
// writes each layer's job.
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "render/model_instances/weight_streams.h"

namespace velra::test {
namespace {

using game::model_instances::WeightStreamPlayer;

// Runs single updates of one slot's layer set and reads back what became of its requests, blinks
// and jobs. Each of the two layers has sequence state, a stream player and a job in the slot's
// record, those of layer 1 lying 260 bytes behind those of layer 2. A test writes requests and
// player state first and then calls step, which consumes them, so they have to be written again
// for another step. The generator's state is in guest memory too, which lets a test choose a draw
// and count the draws made.
class LayerSetTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kR = 0x833A2F18 + 588 * kSlot;
  static constexpr uint32_t kS1 = kR + 280, kS2 = kR + 20;
  static constexpr uint32_t kB1 = kR + 436, kB2 = kR + 176;
  static constexpr uint32_t kJ1 = kR + 352, kJ2 = kR + 92;
  static constexpr uint32_t kCounter = 0x833B8DE4;
  static constexpr uint32_t kRandom = 0x83DC6870;
  static constexpr uint32_t kPairs = 0x83E00000;  // table A's array of entry pairs
  static constexpr uint32_t kLists = 0x83E00100;
  static constexpr uint32_t kPair = 0x82D63040 + 8 * kSlot;
  static constexpr uint32_t kList2 = 0x833A2E38 + 16 * kSlot, kList1 = 0x833A2ED8 + 16 * kSlot;
  static constexpr uint32_t kClose = 0x833A2E78 + 24 * kSlot;
  static constexpr float kStart = 0.0f, kEnd = 1.0f;

  void SetUp() override {
    GameTest::SetUp();
    // A critical section has to be initialised before anything enters it, so this comes before the
    // first step.
    ctx.r3 = 0x83DC7238;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823E9434, kStart);
    put_f32(0x82063DE0, kEnd);
    put_f32(0x820BD90C, 0.25f);
    put_f32(0x833B84CC, 1.0f);
    put_u8(0x832D4749, 0x60);
    put_u32(kCounter, 7);
    put_u32(0x82D62778, 4);  // table A: four entry pairs
    put_u32(0x82D62778 + 4, kPairs);
    put_bytes(0x82C3346C, {0, 1, 2, 3});
    // Whichever of the four pairs is chosen leads to a list of its own. The lists end before
    // kLists + 0x80, clear of the addresses that the one-shot test uses at +0x100.
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kPairs + 4 * k, kPairs + 0x40 + 8 * k);
      put_u32(kPairs + 0x40 + 8 * k, kLists + 0x20 * k);
      put_bytes(kLists + 0x20 * k, {0, 1, 0, 4, 0x3F, 0x80, 0, 0, 0, 0, 0, 0});
    }
    put_u32(kRandom + 2500, 600);
    put_u32(kRandom + 2496, kRandom);
  }
  void step() {
    ctx.r3 = kSlot;
    sub_824B2108(ctx, base);
  }
  // The generator moves its pointer on by one word a draw, so the distance from the start of the
  // state is the number of draws since the pointer was last reset.
  uint32_t draws() const { return (u32(kRandom + 2496) - kRandom) / 4; }
  // Makes the next draw's low 15 bits `low`.
  void next_draw_low_bits(uint32_t low) {
    // Tries 0, 1, 2 and so on as the state word and applies the Mersenne Twister's tempering until
    // the output has the wanted low bits. Tempering maps 32-bit words one to one, so there is a
    // match for any low up to 0x7FFF; a larger one would never match and the loop would not end.
    // The pointer stays where it is, so the found word is drawn next.
    for (uint32_t w = 0;; ++w) {
      uint32_t y = w ^ (w >> 11);
      y ^= (y << 7) & 0x9D2C5680u;
      y ^= (y << 15) & 0xEFC60000u;
      if (((y ^ (y >> 18)) & 0x7FFF) == low) {
        put_u32(u32(kRandom + 2496), w);
        return;
      }
    }
  }
  // The stamp has to equal kCounter, 7 here, for the request to be acted on. +12 marks it as
  // pending, and the step clears that even for an old stamp.
  void layer_request(uint32_t value, uint32_t stamp = 7) {
    put_u32(kR + 0, stamp);
    put_u32(kR + 4, value);
    put_u32(kR + 12, 1);
  }
  // The layer request with 0x6000 sends the step to the one-shot fields, which hold the real
  // value, frames and level.
  void one_shot(uint32_t value, uint32_t frames, float level) {
    layer_request(0x6000);
    put_u32(kR + 576, value);
    put_u32(kR + 580, frames);
    put_f32(kR + 584, level);
  }
  void expect_entry(uint32_t at, uint16_t value, uint16_t frames, float level) const {
    EXPECT_EQ(u16(at), value);
    EXPECT_EQ(u16(at + 2), frames);
    EXPECT_EQ(f32(at + 4), level);
  }
  WeightStreamPlayer& stream(uint32_t at) { return guest::at<WeightStreamPlayer>(base, at); }
};

TEST_F(LayerSetTest, BlinkIntervalComesFromTheGeneratorsLowBits) {
  // The interval runs from 30 to 150 over the 15 bits, with roughly 270 draw values to each
  // number: 100 still gives 30, and 300 gives 31.
  const struct {
    uint32_t low, interval;
  } rows[] = {{0, 30}, {32767, 150}, {16384, 90}, {100, 30}, {300, 31}};
  for (const auto& row : rows) {
    guest::fill_guest(base, kS1, 0, 72);  // layer 1 idle at value 0
    // The previous row moved the pointer by two draws. It must be back before the word is planted,
    // which goes to where the pointer stands.
    put_u32(kRandom + 2496, kRandom);
    next_draw_low_bits(row.low);
    put_u32(kR + 540, 1);
    // A countdown of 1 runs out in this step, so a blink starts and the next interval is drawn.
    put_u32(kR + 548, 1);
    step();
    EXPECT_EQ(u32(kR + 548), row.interval) << row.low;
    EXPECT_EQ(draws(), 2u) << "the interval and the blink sequence";
  }
}

TEST_F(LayerSetTest, CountdownMovesOnlyWhileABlinkMayRun) {
  // The countdown starts at 5, so 4 means it moved and 5 that it was held. In mode 1 a value of 3
  // holds it unless a one-shot at the start level is set; mode 2 asks whether the layer is running
  // instead. A request with the current stamp holds it, even one that selects nothing.
  const struct {
    const char* what;
    uint32_t mode, value, running, request_value;
    float level, step;
    uint32_t request_stamp, countdown;
  } rows[] = {
      {"resting open", 1, 0, 0, 0, 0.5f, 1.0f, 0, 4},
      {"resting closed", 1, 3, 0, 0, 0.5f, 1.0f, 0, 5},
      {"closed by a one-shot at the start level", 1, 3, 0, 0x6000, kStart, 1.0f, 0, 4},
      {"closed by a one-shot at another level", 1, 3, 0, 0x6000, 0.5f, 1.0f, 0, 5},
      {"mode 2 while idle", 2, 3, 0, 0, 0.5f, 1.0f, 0, 4},
      {"mode 2 while playing", 2, 3, 1, 0, 0.5f, 1.0f, 0, 5},
      {"blinks off", 0, 0, 0, 0, 0.5f, 1.0f, 0, 5},
      {"step below the minimum", 1, 0, 0, 0, 0.5f, 0.2f, 0, 5},
      {"request taken, selecting nothing", 1, 0, 0, 0x4009, 0.5f, 1.0f, 7, 5},
      {"request of an earlier update", 1, 0, 0, 0x4009, 0.5f, 1.0f, 6, 4},
  };
  for (const auto& row : rows) {
    // 72 bytes are the whole sequence state of layer 1, up to its job at +352, so nothing of the
    // last row's step is left.
    guest::fill_guest(base, kS1, 0, 72);
    put_u32(kR + 540, row.mode);
    put_u32(kR + 548, 5);
    put_u32(kS1 + 32, row.value);
    put_u32(kS1 + 64, row.running);
    put_u32(kR + 4, row.request_value);
    put_f32(kR + 584, row.level);
    // The row with 0.2 falls below the minimum of 0.25 from SetUp.
    put_f32(0x833B84CC, row.step);
    put_u32(kR + 0, row.request_stamp);
    put_u32(kR + 12, row.request_stamp != 0);
    step();
    EXPECT_EQ(u32(kR + 548), row.countdown) << row.what;
    EXPECT_EQ(u32(kR + 12), 0u) << row.what;
  }
  // The countdown never runs out in these rows, so a draw would mean that a blink had started
  // without cause.
  EXPECT_EQ(draws(), 0u);
}

TEST_F(LayerSetTest, NoBlinkStartsWhileTheGameIsPaused) {
  // A countdown of 1 would start a blink in this step. Under this flag it stays at 1, so the blink
  // is put off and not lost.
  put_u8(0x833B74B1, 1);
  put_u32(kR + 540, 1);
  put_u32(kR + 548, 1);
  step();
  EXPECT_EQ(u32(kR + 548), 1u);
  EXPECT_EQ(draws(), 0u);
}

TEST_F(LayerSetTest, PausedOrDisabledBlendingSkipsTheWholeStep) {
  // 0x9F has all bits set but the two of 0x60, so the step depends on those bits and not on the
  // byte being nonzero.
  const struct { uint8_t pause, features; } rows[] = {{1, 0x60}, {0, 0x9F}};
  for (const auto& row : rows) {
    put_u8(0x832D474A, row.pause);
    put_u8(0x832D4749, row.features);
    // Gives several stages something to do: a request, a close, a countdown and a mark. A stage
    // that ran in spite of the gate would change its field.
    layer_request(0x6000);
    put_u32(kR + 544, 1);
    put_u32(kR + 540, 1);
    put_u32(kR + 548, 5);
    put_u32(kS1 + 68, 2);
    step();
    EXPECT_EQ(u32(kR + 12), 1u) << "the request stays unread";
    EXPECT_EQ(u32(kR + 544), 1u);
    EXPECT_EQ(u32(kR + 548), 5u);
    EXPECT_EQ(u32(kS1 + 68), 2u);
    EXPECT_EQ(u16(kClose + 2), 0u);
  }
}

TEST_F(LayerSetTest, OneShotRequestWritesTheListOfItsLayer) {
  const uint32_t kOther1 = kLists + 0x100, kOther2 = kLists + 0x108;
  // The low byte is the value of the entry; the two bits above it choose the list. 0x5123 writes
  // list 1 and 0x5010 list 2, and the pair then has the written list on its own side and 0 on the
  // other. 0x5300 writes list 2 and leaves the pair alone.
  const struct {
    uint32_t value;
    uint32_t pair1, pair2, written, untouched;
  } rows[] = {
      {0x5123, kList1, 0, kList1, kList2},
      {0x5010, 0, kList2, kList2, kList1},
      {0x5300, kOther1, kOther2, kList2, kList1},  // the pair keeps its lists
  };
  for (const auto& row : rows) {
    put_u32(kPair, kOther1);
    put_u32(kPair + 4, kOther2);
    for (const uint32_t list : {kList1, kList2}) guest::fill_guest(base, list, 0x5A, 8);
    // The frames are cut to 16 bits, so 0x10014 is stored as 0x14.
    one_shot(row.value, 0x10014, 0.75f);
    step();
    EXPECT_EQ(u32(kPair), row.pair1) << std::hex << row.value;
    EXPECT_EQ(u32(kPair + 4), row.pair2) << std::hex << row.value;
    expect_entry(row.written, row.value & 0xFF, 0x14, 0.75f);
    EXPECT_EQ(u32(row.untouched), 0x5A5A5A5Au) << std::hex << row.value;
  }
}

TEST_F(LayerSetTest, CloseRequestBuildsTheCloseAndReopenList) {
  put_u32(kR + 544, 1);
  // Also cut to its low half, which gives the first entry frames of 0xFFFF. The second entry takes
  // its 20 from +556, and the third, with 0 frames, ends the list.
  put_u32(kR + 552, 0x2FFFF);
  put_u32(kR + 556, 20);
  put_f32(kS1 + 40, 0.3f);
  put_f32(kS1 + 44, 0.3f);
  step();
  EXPECT_EQ(u32(kR + 544), 0u);
  EXPECT_EQ(f32(kS1 + 40), kEnd);
  EXPECT_EQ(f32(kS1 + 44), kEnd);
  expect_entry(kClose, 1, 0xFFFF, kEnd);
  expect_entry(kClose + 8, 0, 20, kEnd);
  expect_entry(kClose + 16, 0, 0, kEnd);
}

TEST_F(LayerSetTest, FresherSourceWritesEachLayersJob) {
  // When the sequence state writes the job, its value may be shifted. In layer 1 the rows put the
  // range at 8 to 99, with 93 added: 40 becomes 133, while 7 and 100 stay. In layer 2 a value of 9
  // gains 92 and 8 stays. The value is left as it is when the stream writes the job or nothing is
  // fresh.
  const struct {
    bool layer1;
    uint32_t mark;
    bool playing;
    int32_t value, value_after;
    bool stream_job;
  } rows[] = {
      {true, 2, true, 40, 133, false},  // a nonzero value always wins
      {true, 1, true, 40, 40, true},    // value 0's mark loses to a playing stream
      {true, 1, false, 40, 133, false},
      {true, 0, false, 40, 40, false},  // nothing fresh: the job stays
      {true, 2, false, 7, 7, false},
      {true, 2, false, 8, 101, false},
      {true, 2, false, 99, 192, false},
      {true, 2, false, 100, 100, false},
      {false, 2, true, 40, 132, false},
      {false, 1, true, 40, 40, true},
      {false, 2, false, 8, 8, false},
      {false, 2, false, 9, 101, false},
  };
  for (const auto& row : rows) {
    const uint32_t s = row.layer1 ? kS1 : kS2, b = row.layer1 ? kB1 : kB2;
    const uint32_t j = row.layer1 ? kJ1 : kJ2;
    for (const uint32_t job : {kJ1, kJ2}) {
      // A job needs shape data to be written at all. +76 starts at 0, and the 2 found there later
      // tells that the stream wrote the job.
      put_u32(job, 0x83E00800);  // shape set
      put_u32(job + 4, 6);
      put_u32(job + 76, 0);
    }
    put_u32(s + 68, row.mark);
    put_u32(s + 32, uint32_t(row.value));
    auto& player = stream(b);
    player.state = row.playing ? 1 : 0;
    player.frames_decoded = 1;  // and no further frame due
    player.frame_count = 10;
    // Starting at the present tick count makes the elapsed time 0, so no decoded frame replaces
    // the key and weight set below.
    player.start_ticks = u32(0x834A3918);
    player.entries = 1;
    player.keys[0] = 3;
    player.weights[0] = 0.5f;
    step();
    EXPECT_EQ(int32_t(u32(s + 32)), row.value_after) << row.layer1 << row.mark << row.value;
    EXPECT_EQ(u32(j + 76), row.stream_job ? 2u : 0u) << row.layer1 << row.mark << row.value;
    // The marks of both layers and both streams are used up whichever source won, so the losing
    // output does not come back in the next update.
    for (const uint32_t mark : {kS1 + 68, kS2 + 68, kB1 + 100, kB2 + 100}) EXPECT_EQ(u32(mark), 0u);
  }
}

}  // namespace
}  // namespace velra::test
