// Worker start, chains and gates with real runtime threads and events, and
// frames of the frame function over them.
#include <atomic>
#include <chrono>
#include <thread>

#include "main_loop_test.h"

namespace velra::test {
namespace {

using namespace velra::game;

// Starts fake workers through sub_8258C9E0 and checks how their events are linked, then runs whole
// frames through sub_8258E500 and checks the order in which things happened. The fakes and the
// test leave named marks in a log, and position and count read it back. Events must exist before a
// worker starts, since each start links the worker's parameter block to the gates and to the
// current chain end of its index. The first test compares these links; the second compares log
// positions over two frames.
constexpr uint32_t kW1 = 0x82A79100, kW2 = 0x82A79200, kW3 = 0x82A79300, kW4 = 0x82A79400;
constexpr uint32_t kGameFlow = 0x82A79500;
constexpr uint32_t kParams[4] = {0x83100000, 0x83100040, 0x83100080, 0x831000C0};

class FrameWorkersTest : public WorkerLoopTest {};

TEST_F(FrameWorkersTest, StartChainsWorkersPerHardwareThreadWithTheirGates) {
  fake(kW1, worker("W1"));
  fake(kW2, worker("W2"));
  fake(kW3, worker("W3"));
  fake(kW4, worker("W4"));
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    const WorkerSync& w = worker_sync(b);
    // Copied before any start, because the starts on index 0 move chain_end[0] on to the newest
    // worker's done event.
    const uint32_t first_start = w.start[0];
    const struct {
      // Bit g of the mask asks for gate g: 2 means gate 1, 5 means gates 0 and 2, and 0 means no
      // gate. Index 0xFFFFFFFF leaves the choice of index to the start.
      uint32_t entry, mask, index;
    } starts[4] = {{kW1, 2, 0}, {kW2, 1, 0}, {kW3, 0, 1}, {kW4, 5, 0xFFFFFFFFu}};
    for (int i = 0; i < 4; ++i) {
      c.r3 = kWorkerSync;
      c.r4 = starts[i].entry;
      c.r5 = kParams[i];
      c.r6 = starts[i].mask;
      c.r7 = starts[i].index;
      sub_8258C9E0(c, b);
      EXPECT_EQ(c.r3, 1u);
      // Checked straight after the call returns, so a start that came back before its worker ran
      // would fail here.
      EXPECT_GE(position(fmt::format("W{} entered", i + 1)), 0) << "the start waits for the worker";
    }
    // The valid indexes are 0 to 4; this refused start must leave the counts and chain ends
    // checked below as they were.
    c.r3 = kWorkerSync;
    c.r4 = kW1;
    c.r5 = 0x83100100;
    c.r6 = 0;
    c.r7 = 5;
    sub_8258C9E0(c, b);
    EXPECT_EQ(c.r3, 0u) << "index 5 is refused";

    auto& p1 = guest::at<WorkerParams>(b, kParams[0]);
    auto& p2 = guest::at<WorkerParams>(b, kParams[1]);
    auto& p3 = guest::at<WorkerParams>(b, kParams[2]);
    auto& p4 = guest::at<WorkerParams>(b, kParams[3]);
    EXPECT_EQ(p1.start_event.get(), first_start);
    EXPECT_EQ(p2.start_event.get(), p1.done_event.get())
        << "second on an index waits for the first";
    EXPECT_EQ(w.chain_end[0].get(), p2.done_event.get());
    EXPECT_EQ(p1.gate_count.get(), 1u);
    EXPECT_EQ(p1.gates[0].get(), w.gate[1].get());
    EXPECT_EQ(p3.gate_count.get(), 0u);
    // Least used index after {2, 1, 0, 0, 0}: index 2, gates 0 and 2 in order.
    EXPECT_EQ(w.count[2].get(), 1u);
    EXPECT_EQ(w.chain_end[2].get(), p4.done_event.get());
    EXPECT_EQ(p4.gate_count.get(), 2u);
    // The gate list is packed: mask 5 fills entries 0 and 1 with gates 0 and 2, leaving no hole
    // for gate 1.
    EXPECT_EQ(p4.gates[0].get(), w.gate[0].get());
    EXPECT_EQ(p4.gates[1].get(), w.gate[2].get());
    release_workers(b);
  });
}

TEST_F(FrameWorkersTest, FramesReleaseTheChainsAfterTheirGatesAndWaitForTheirEnds) {
  fake(kW1, worker("W1"));  // gate 1, index 0
  fake(kW2, worker("W2"));  // gate 0, index 0 behind W1
  fake(kW3, worker("W3"));  // gate 2, index 1
  // The task never returns; it marks once and then gives up control until the next frame, which
  // yields one mark per frame.
  fake(kGameFlow, [this](PPCContext& c, uint8_t* b) {
    for (;;) {
      mark("task");
      wait_frames(c, b, 1);
    }
  });
  // The sound update marks itself through a delayed action armed with 0 each
  // frame: operation 6 of the first effect voice.
  constexpr uint32_t kAudio = 0x83E54000, kEffect = 0x83E56000, kEffectCode = 0x82A79600;
  fake(kEffectCode, [this](PPCContext&, uint8_t*) { mark("sound update"); });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, 0x83986698, 0x838FCB10);  // a sound manager
    guest::store_u32(b, 0x8398A3F4, kAudio);      // and an audio device
    // The call goes from the device's word +312 to the voice, from the voice's first word to its
    // table, and from table entry 6, at byte 24, to the fake.
    guest::store_u32(b, kAudio + 312, kEffect);
    guest::store_u32(b, kEffect, kEffect + 0x100);
    guest::store_u32(b, kEffect + 0x100 + 4 * 6, kEffectCode);
    // These two countdowns hold all ones, in contrast to the word at 0x82B484E4, which the frame
    // loop arms with 0.
    for (uint32_t countdown : {0x82B4829Cu, 0x82B484E0u})
      guest::store_u32(b, countdown, 0xFFFFFFFF);
    create_events(b);
    make_scheduler_fiber(c, b);
    create_task(c, b, 0, kGameFlow);
    const struct {
      // W1 and W2 share index 0, so W2 needs both gate 0 and the end of W1; W3 on index 1 depends
      // on gate 2 alone.
      uint32_t entry, mask, index;
    } starts[3] = {{kW1, 2, 0}, {kW2, 1, 0}, {kW3, 4, 1}};
    for (int i = 0; i < 3; ++i) {
      c.r3 = kWorkerSync;
      c.r4 = starts[i].entry;
      c.r5 = kParams[i];
      c.r6 = starts[i].mask;
      c.r7 = starts[i].index;
      sub_8258C9E0(c, b);
    }
    for (int frame = 0; frame < 2; ++frame) {
      // Armed again before each frame, so that both frames get their own sound mark.
      guest::store_u32(b, 0x82B484E4, 0);
      sub_8258E500(c, b);
      mark("frame end");
    }
    release_workers(b);
  });
  for (int frame = 0; frame < 2; ++frame) {
    // The second argument picks the occurrence, counted from 0, so frame 1 reads the second mark
    // of each name.
    const int task = position("task", frame);
    const int sound = position("sound update", frame);  // the sound update opens gate 0 after it
    const int pool = position("frame end", frame);  // the render root waited before the frame ended
    const int w1 = position("W1", frame), w2 = position("W2", frame), w3 = position("W3", frame);
    // A missing mark gives a negative position, which would pass as "earlier" in the comparisons
    // below; the test stops here instead. W1 and W3 are not compared, as they run on different
    // indexes.
    ASSERT_GE(task, 0);
    ASSERT_GE(w1, 0);
    ASSERT_GE(w2, 0);
    ASSERT_GE(w3, 0);
    ASSERT_GE(sound, 0);
    EXPECT_LT(task, w1) << "gate 1 opens after the script tasks";
    EXPECT_LT(task, w3) << "gate 2 opens after the script tasks";
    EXPECT_LT(sound, w2) << "gate 0 opens after the sound update";
    EXPECT_LT(w1, w2) << "chain order on one hardware thread";
    EXPECT_LT(w2, pool) << "the render root waits for the chain ends";
    EXPECT_LT(w3, pool);
    if (frame == 1) {
      EXPECT_GT(w1, position("frame end", 0)) << "once per frame";
    }
  }
  // Two frames allow two runs per worker; a chain released twice within one frame would show as a
  // third mark.
  EXPECT_EQ(count("W1"), 2);
  EXPECT_EQ(count("W2"), 2);
  EXPECT_EQ(count("W3"), 2);
}

}  // namespace
}  // namespace velra::test
