// Incoming voice: what the engine takes at once, the ring of four packets
// that holds the rest, its submission, and the receive entry's refusals.
#include "online/network/voice_chat_fixture.h"

namespace velra::test {
namespace {

using game::online::kVoiceQueue;

// Passes voice chunks to the playback path and checks both what the fake engine was offered and
// what stayed queued. Every test starts with a running engine, an unmuted local talker and the
// remote talkers kA and kB. A chunk enters through take() or the receive entry sub_82530270, and
// sub_8252F2C0 submits what is already queued. The tests steer the engine with engine_result[21],
// its answer, and `consume`, the number of bytes it takes. This address is where a chunk lies in
// guest memory during the call.
constexpr uint32_t kBytes = 0x83E70000;

class IncomingVoiceTest : public VoiceChatTest {
 protected:
  void SetUp() override {
    VoiceChatTest::SetUp();
    start_engine();
    put_local(0, 0);
    put_remotes({kA, kB}, {0, 0});
  }
  uint32_t take(uint64_t id, const std::vector<uint8_t>& chunk) {
    put_bytes(kBytes, chunk.data(), chunk.size());
    return call(sub_8252F450, kVoiceQueue, id, kBytes, chunk.size());
  }
};

TEST_F(IncomingVoiceTest, TheEngineTakesWhatItCanAndOnlyTheRestIsQueued) {
  struct Case {
    const char* what;
    uint32_t answer, taken;
    uint32_t result;
    std::vector<Offer> queue;
  };
  const Case cases[] = {
      {"all of it", 0, 80, 0, {}},
      {"30 of 80", 0, 30, 0, {{kA, run(30, 50)}}},
      {"30 of 80 with a positive answer", 1, 30, 1, {{kA, run(30, 50)}}},
      {"refused", 0x80004005, 0, 0x80004005, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the ring of what the previous case left; a waiting packet would put the new chunk
    // behind it instead of offering the chunk at once.
    put_queue(1, {});
    engine_result[21] = c.answer;
    consume = [&c](uint32_t) { return c.taken; };
    offers.clear();
    EXPECT_EQ(take(kA, run(0, 80)), c.result);
    EXPECT_EQ(queued(), c.queue);
    // The fake engine logs an offer only when its answer is zero or positive as a signed number,
    // so the refused case has no offer to compare.
    if (c.answer != 0x80004005) {
      EXPECT_EQ(offers, (std::vector<Offer>{{kA, run(0, 80)}}));
    }
  }
}

TEST_F(IncomingVoiceTest, AFifthPacketDropsTheOldestAndKeepsTheOrder) {
  put_queue(2, {{kA, run(0x10, 5)}, {kB, run(0x20, 5)}, {kA, run(0x30, 5)}, {kB, run(0x40, 5)}});
  consume = [](uint32_t) { return 0u; };  // the engine takes nothing now
  EXPECT_EQ(take(kA, run(0x50, 8)), 0x80004005u);
  EXPECT_EQ(offers, (std::vector<Offer>{{kA, run(0x10, 5)}})) << "the oldest is offered first";
  EXPECT_EQ(queued(),
            (std::vector<Offer>{
                {kB, run(0x20, 5)}, {kA, run(0x30, 5)}, {kB, run(0x40, 5)}, {kA, run(0x50, 8)}}));
  // The four packets fill slots 2, 3, 0 and 1. Dropping the one in slot 2 moves the oldest to 3,
  // and the new packet goes into the freed slot, (3 + 3) % 4 = 2.
  EXPECT_EQ(chat().queue.oldest.get(), 3u);
}

TEST_F(IncomingVoiceTest, SubmissionDropsMutedTalkersAndKeepsWhatTheEngineLeaves) {
  struct Case {
    const char* what;
    bool engine;
    uint32_t answer, taken;  // taken: 0xFF all
    std::vector<Offer> queue, offered, left;
  };
  const Offer a{kA, run(1, 10)}, c_{kC, run(2, 10)}, b{kB, run(3, 10)}, b2{kB, run(20, 10)};
  // A partly taken packet stays at the front with its rest and ends the pass: 4 of the 10 bytes
  // from 3 on leave the 6 bytes from 7 on, and b2 is not offered. With an answer of 1 the same 4
  // bytes taken drop the packet, and the pass goes on to b2.
  const Case cases[] = {
      {"muted talker dropped, departed one still offered", true, 0, 0xFF, {a, c_, b}, {c_, b}, {}},
      {"taken in part", true, 0, 4, {b, b2}, {b}, {{kB, run(7, 6)}, b2}},
      {"taken not at all", true, 0, 0, {b, b2}, {b}, {b, b2}},
      {"any other answer drops", true, 1, 4, {b, b2}, {b, b2}, {}},
      {"no engine", false, 0, 0xFF, {b, b2}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chat().engine = c.engine ? kEngine : 0;
    put_remotes({kA, kB}, {1, 0});
    // Starting in slot 3 makes the second packet wrap round to slot 0.
    put_queue(3, c.queue);
    engine_result[21] = c.answer;
    consume = [&c](uint32_t n) { return c.taken == 0xFF ? n : c.taken; };
    offers.clear();
    call(sub_8252F2C0, kVoiceQueue);
    EXPECT_EQ(offers, c.offered);
    EXPECT_EQ(queued(), c.left);
  }
}

TEST_F(IncomingVoiceTest, ReceiveDropsOrRefusesWhatNobodyPlays) {
  struct Case {
    const char* what;
    uint32_t locals, local_muted;
    uint64_t sender;
    uint32_t result;
    bool offered;
  };
  const Case cases[] = {
      {"played", 1, 0, kB, 0, true},
      {"the local voice is off", 1, 1, kB, 0, false},
      {"no local talker", 0, 0, kB, 0, false},
      {"no talker for the sender", 1, 0, kC, 0x80004005, false},
      {"the sender's talker is muted", 1, 0, kA, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_local(0, c.local_muted);
    // put_local sets the count to 1, so the case's own count must be written after it.
    chat().local.count = c.locals;
    put_remotes({kA, kB}, {1, 0});
    put_bytes(kBytes, run(5, 9).data(), 9);
    offers.clear();
    EXPECT_EQ(call(sub_82530270, c.sender, kBytes, 9), c.result);
    const std::vector<Offer> played = {{kB, run(5, 9)}};
    EXPECT_EQ(offers, c.offered ? played : std::vector<Offer>{});
    EXPECT_TRUE(queued().empty());
  }
}

TEST_F(IncomingVoiceTest, RefusedArgumentsAndChunksTooLargeToQueue) {
  EXPECT_EQ(call(sub_8252F450, kVoiceQueue, 0, kBytes, 9), 0x80070057u);
  EXPECT_EQ(call(sub_8252F450, kVoiceQueue, kA, 0, 9), 0x80070057u);
  EXPECT_EQ(call(sub_8252F450, kVoiceQueue, kA, kBytes, 0), 0x80070057u);
  EXPECT_TRUE(offers.empty());
  chat().engine = 0;
  EXPECT_EQ(take(kA, run(0, 9)), 0x80004003u);
  EXPECT_TRUE(queued().empty());
  // Behind a waiting packet a chunk of more than 100 bytes is queued empty.
  start_engine();
  put_queue(0, {{kB, run(1, 10)}});
  consume = [](uint32_t) { return 0u; };
  // The call still answers 0 although none of the 120 bytes are kept; the queue gains an entry
  // with the sender and no bytes.
  EXPECT_EQ(take(kA, run(0, 120)), 0u);
  EXPECT_EQ(queued(), (std::vector<Offer>{{kB, run(1, 10)}, {kA, {}}}));
}

}  // namespace
}  // namespace velra::test
