// Outgoing voice: the capture loop fills the 100-byte buffer from the
// engine's reads and sends it when full or 100 ms old, to the machines of the
// playing remote talkers; the byte array's insert and erase.
#include "online/network/voice_chat_fixture.h"

#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

using game::online::kLocalTalkers;
using game::online::kOutgoingVoice;
using game::online::kVoiceChat;

// Checks the way of captured voice from the engine's reads through the outgoing buffer to
// datagrams on the game socket. A test puts chunks in `captured` or bytes straight into the
// buffer, runs the capture loop or the send routine, and then looks at `sent`, the bytes still
// held and the buffer's tick. Whether a started buffer leaves depends on its fill and on the age
// of that tick, so the tests set the tick or move the guest clock. The last test calls the byte
// array's insert and erase directly on the same buffer.
class OutgoingVoiceTest : public VoiceChatTest {
 protected:
  void SetUp() override {
    VoiceChatTest::SetUp();
    start_engine();
    put_local(0, 0);
    put_remotes({kA});
    put_peers({kLocalId, kA});
  }
  void capture() { call(sub_8252EF20, kLocalTalkers); }
  std::vector<uint8_t> held() { return bytes(kOutgoingVoice, chat().outgoing.bytes.count); }
  // The voice bytes of sent message i, after checking its header.
  std::vector<uint8_t> voice_of(size_t i) {
    const std::vector<uint8_t>& m = sent[i].message;
    // The voice follows a 21-byte header, so 50 bytes of voice make a message of 71. Bytes 11 and
    // 12 repeat the voice length, high byte first.
    const uint32_t n = static_cast<uint32_t>(m.size()) - 21;
    EXPECT_EQ(m[0] << 8 | m[1], 19);
    EXPECT_EQ(m[2], 7);
    EXPECT_EQ(m[11] << 8 | m[12], static_cast<int>(n));
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 3, m.begin() + 11), std::vector<uint8_t>(8, 0));
    // Peer record 0 holds the local id and has address 0x0A000001; kA is record 1. A single
    // address here also shows that the local machine is not sent its own voice.
    EXPECT_EQ(sent[i].to, (std::vector<uint32_t>{0x0A000002}));
    return std::vector<uint8_t>(m.begin() + 21, m.end());
  }
};

TEST_F(OutgoingVoiceTest, TwoFullReadsLeaveAtOnceAndTheRestWaitsAHundredMilliseconds) {
  // The chunks must differ in content, because the fixture joins consecutive datagrams of equal
  // bytes into one Sent and the message count would come out too low.
  captured = {run(0, 100), run(100, 100), run(200, 50)};
  const uint32_t before = orun::GetTickCountMs();
  capture();
  const uint32_t after = orun::GetTickCountMs();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(voice_of(0), run(0, 100));
  EXPECT_EQ(voice_of(1), run(100, 100));
  EXPECT_EQ(held(), run(200, 50));
  EXPECT_GE(chat().outgoing.tick.get(), before) << "the tick of the third read";
  EXPECT_LE(chat().outgoing.tick.get(), after);

  // Nothing new is captured before the second run, so age alone makes the 50 bytes leave.
  orun::AdvanceGuestClocks(100);
  capture();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(voice_of(2), run(200, 50));
  EXPECT_TRUE(held().empty());
}

TEST_F(OutgoingVoiceTest, BytesAfterAFullBufferKeepTheOlderTick) {
  struct Case {
    const char* what;
    uint32_t held, age;  // bytes buffered before, and how long ago
    std::vector<uint32_t> reads, sent_sizes;
    uint32_t left;
  };
  // In the first case 40 of the 70 new bytes fill the buffer to 100 and it is sent. The other 30
  // keep the tick from 150 ms ago, so they are already due and leave in the same run. A fresh tick
  // would have held them back. In the last case 60 + 39 = 99 stays one byte short of full.
  const Case cases[] = {
      {"60 old bytes and 70 more", 60, 150, {70}, {100, 30}, 0},
      {"a read of exactly the free space", 60, 0, {40}, {100}, 0},
      {"a read that leaves room", 60, 0, {39}, {}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t old_tick = orun::GetTickCountMs() - c.age;
    put_outgoing(run(0, c.held), old_tick);
    // The reads continue the numbering of the held bytes, so the messages together must form one
    // unbroken run; a lost, repeated or reordered byte breaks the comparison below.
    uint8_t next = static_cast<uint8_t>(c.held);
    for (uint32_t n : c.reads) {
      captured.push_back(run(next, n));
      next = static_cast<uint8_t>(next + n);
    }
    sent.clear();
    capture();
    ASSERT_EQ(sent.size(), c.sent_sizes.size());
    uint8_t first = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(voice_of(i), run(first, c.sent_sizes[i]));
      first = static_cast<uint8_t>(first + c.sent_sizes[i]);
    }
    EXPECT_EQ(chat().outgoing.bytes.count.get(), c.left);
    if (c.left != 0) {
      EXPECT_EQ(chat().outgoing.tick.get(), old_tick) << "bytes added to a started buffer";
    }
  }
}

TEST_F(OutgoingVoiceTest, OnlyValidPlayingTalkersWithAPeerGetTheVoice) {
  struct Case {
    const char* what;
    uint32_t local_muted;
    std::vector<uint64_t> remotes;
    std::vector<uint32_t> muted;
    std::vector<uint32_t> to;  // empty: nothing sent
  };
  const Case cases[] = {
      {"playing talkers with peers", 0, {kA, kB}, {0, 0}, {0x0A000002, 0x0A000003}},
      {"a muted talker and one without a peer", 0, {kA, kB, kC}, {1, 0, 0}, {0x0A000003}},
      {"no remote talkers", 0, {}, {}, {}},
      {"the local voice is off", 1, {kA, kB}, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_local(0, c.local_muted);
    put_remotes(c.remotes, c.muted);
    // The records get 0x0A000001 to 0x0A000003 in this order. kC has none, so as a remote talker
    // it has no address to send to.
    put_peers({kLocalId, kA, kB});
    put_outgoing(run(9, 20), 0);
    sent.clear();
    call(sub_8252E9A8, kOutgoingVoice);
    if (c.to.empty()) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].to, c.to);
      EXPECT_EQ(std::vector<uint8_t>(sent[0].message.begin() + 21, sent[0].message.end()),
                run(9, 20));
    }
    EXPECT_EQ(chat().outgoing.bytes.count.get(), 0u) << "emptied whether sent or not";
  }
}

TEST_F(OutgoingVoiceTest, ReadOfCapturedVoice) {
  struct Case {
    const char* what;
    bool engine;
    uint32_t user;
    bool ready;
    uint32_t result;
  };
  const Case cases[] = {
      {"no engine", false, 0, true, 0x80004003},
      {"no such user", true, 4, true, 0x80070057},
      {"nothing ready", true, 0, false, 0x8000000A},
      {"read", true, 0, true, 0},
  };
  const uint32_t buffer = 0x83E70000, count = 0x83E70100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chat().engine = c.engine ? kEngine : 0;
    captured.clear();
    if (c.ready) captured.push_back(run(1, 12));
    // The count word serves both ways: it holds 100 before the call, and a successful read
    // replaces it with the 12 bytes delivered.
    put_u32(count, 100);
    engine_calls.clear();
    EXPECT_EQ(call(sub_82530178, kVoiceChat, c.user, buffer, count), c.result);
    if (c.result == 0) {
      EXPECT_EQ(calls_of(19), (std::vector<EngineCall>{{19, 0, buffer, count, 0}}));
      EXPECT_EQ(u32(count), 12u);
    } else {
      // All three refusals must come before the engine's read operation, so that no captured chunk
      // is used up by a failed call.
      EXPECT_TRUE(calls_of(19).empty());
    }
  }
}

TEST_F(OutgoingVoiceTest, AnEngineThatNeverRunsDryCannotHoldTheFrame) {
  // Data is always ready and every read succeeds with no bytes.
  uint32_t reads = 0;
  // These two fakes stand in for the fixture's entries 18 and 19, which would run dry once
  // `captured` is empty.
  fake(kEntryCode + 4 * 18,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 1; }));
  fake(kEntryCode + 4 * 19,
       std::function<void(PPCContext&, uint8_t*)>([&reads](PPCContext& c, uint8_t* b) {
         ++reads;
         guest::store_u32(b, guest::r32(c.r6), 0);
         c.r3 = 0;
       }));
  capture();
  EXPECT_GT(reads, 1u);
  // Neither operation gives the loop a reason to stop and the buffer never fills, so only a limit
  // on the number of reads can end it.
  EXPECT_LE(reads, 64u);
  EXPECT_TRUE(held().empty());
}

TEST_F(OutgoingVoiceTest, InsertAndEraseStayInsideTheValidBytes) {
  const uint32_t a = kOutgoingVoice;
  const uint32_t src = 0x83E70000;
  put_bytes(src, run(0xA0, 20).data(), 20);
  struct Case {
    const char* what;
    uint32_t held;
    bool insert;
    uint32_t r4, r5, r6;  // insert: position, first, end; erase: first, last
    std::vector<uint8_t> after;
  };
  auto join = [](std::vector<uint8_t> x, const std::vector<uint8_t>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  // Positions and ends are checked against the valid bytes, not the array's 100: with 5 held,
  // inserting at a + 5 appends and a + 6 is ignored. An insert that does not fit is dropped whole,
  // so 90 + 11 leaves the 90 bytes and copies none. Erase takes a half-open range: from 1 to 6,
  // erasing a + 1 up to a + 3 removes 2 and 3 and closes the gap.
  const Case cases[] = {
      {"insert at the end", 5, true, a + 5, src, src + 3, join(run(1, 5), run(0xA0, 3))},
      {"insert in the middle", 5, true, a + 2, src, src + 2,
       join(join(run(1, 2), run(0xA0, 2)), run(3, 3))},
      {"insert past the valid bytes", 5, true, a + 6, src, src + 3, run(1, 5)},
      {"insert before the array", 5, true, a - 1, src, src + 3, run(1, 5)},
      {"insert of an empty range", 5, true, a + 5, src + 3, src + 3, run(1, 5)},
      {"insert of a reversed range", 5, true, a + 5, src + 3, src, run(1, 5)},
      {"insert past 100 bytes", 90, true, a + 90, src, src + 11, run(1, 90)},
      {"insert up to 100 bytes", 90, true, a + 90, src, src + 10, join(run(1, 90), run(0xA0, 10))},
      {"erase in the middle", 6, false, a + 1, a + 3, 0, join(run(1, 1), run(4, 3))},
      {"erase to the end", 6, false, a + 4, a + 6, 0, run(1, 4)},
      {"erase past the valid bytes", 6, false, a + 4, a + 7, 0, run(1, 6)},
      {"erase of an empty range", 6, false, a + 4, a + 4, 0, run(1, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_outgoing(run(1, c.held), 0);
    if (c.insert) {
      call(sub_825305A0, a, c.r4, c.r5, c.r6);
    } else {
      call(sub_82530340, a, c.r4, c.r5);
    }
    EXPECT_EQ(held(), c.after);
  }
}

}  // namespace
}  // namespace velra::test
