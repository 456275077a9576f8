// Session exchange of the players' item records: the local record, the
// entry templates and blocks, the message handlers, the waits and the
// re-synchronisation after an interrupted session.
#include <algorithm>
#include <functional>

#include "online/network/network_root.h"
#include "online/session/net_records.h"
#include "platform/net/net.h"
#include "task_frames.h"
#include "ui/screen_manager/answered_calls_fixture.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kGameState = 0x83986D98;
constexpr uint32_t kLocal = 0x834BC830;
constexpr uint32_t kTable = 0x834BC670;
constexpr uint32_t kBlocks = 0x834AA418;
constexpr uint32_t kTemplates = 0x82B844A0;
constexpr uint32_t kDefinitions = 0x82BEB0F0;
constexpr uint32_t kDefinition = 0x83E40000;  // every item's definition, text number +28
constexpr uint32_t kSave = 0x83E41000;
constexpr uint32_t kMessage = 0x83E42000;
constexpr uint32_t kRecord = 0x83C136C8;
constexpr uint32_t kProvider = 0x82419000;  // a routine slot the fake takes over
constexpr uint64_t kLocalId = 0x0009000000000A03ull;
constexpr uint32_t kPeers = 0x83C118A0;

class ItemExchangeTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    for (uint32_t i = 628; i < 691; ++i) put_u32(kDefinitions + 4 * i, kDefinition);
    put_u32(kDefinition + 28, 0xFFFFFFFF);
    // The local player stands third in the member list: local position 2.
    put_u32(game::online::kLocalIdProvider, kProvider);
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           ++provider_calls;
           if (on_provider) on_provider();
           c.r3 = kLocalId;
         }));
    auto& members = game::online::session_record(base).members.list;
    members.count = 3;
    members.entries[0].id = 0x0009000000000A01ull;
    members.entries[1].id = 0x0009000000000A02ull;
    members.entries[2].id = kLocalId;
    // The game socket, whose datagrams the console records.
    platform::net::Reset();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    put_u32(game::online::kNetworkRoot, 0xFFFFFFFF);
    ctx.r3 = game::online::kNetworkRoot;
    sub_82525AF0(ctx, base);
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }
  // A peer record of player `id` at 0x0A000002.
  void known_peer(uint64_t id) {
    put_u32(kPeers + 976, 1);
    put_u64(kPeers + 18, id);
    put_u32(kPeers + 228, 0x0A000002);
  }
  void owned(uint32_t character, uint64_t mask, uint8_t chosen) {
    put_u64(kGameState + 5096 + 312 * character, mask);
    put_u8(kGameState + 12643 + character, chosen);
  }
  uint32_t choice(uint32_t character) const { return u32(kLocal + 72 + 4 * character); }
  uint64_t mask(uint32_t character) const { return u64(kLocal + 8 * character); }
  uint32_t waits() const { return u32(0x834A3258 + 4); }
  // Calls of the local-id provider, and a hook run on each.
  uint32_t provider_calls = 0;
  std::function<void()> on_provider;
};

TEST_F(ItemExchangeTest, LocalRecordKeepsOwnedChoicesAndReplacesTheOthers) {
  owned(0, 0, 5);                              // owns nothing
  owned(1, (1ull << 5) | (1ull << 9), 9);      // owned choice
  owned(2, (1ull << 5) | (1ull << 9), 63);     // 63 is never an item
  owned(3, (1ull << 62) | (1ull << 63), 200);  // bit 63 does not count
  owned(4, (1ull << 7), 3);                    // not owned
  sub_82598C58(ctx, base);
  EXPECT_EQ(u8(kLocal + 108), 2);
  EXPECT_EQ(choice(0), 0u);
  EXPECT_EQ(mask(0), 1u) << "a character without items gets entry 0 marked";
  EXPECT_EQ(choice(1), 9u);
  EXPECT_EQ(choice(2), 5u);
  EXPECT_EQ(choice(3), 62u);
  EXPECT_EQ(choice(4), 7u);
  EXPECT_EQ(mask(4), 1ull << 7);
}

TEST_F(ItemExchangeTest, EntryBlocksEnableOwnedItemsOverTheTemplates) {
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 2);
  put_u32(kDefinition + 28, 4);  // text number 4, column 2
  put_u32(0x82E55B08 + 4 * (9 * 4 + 2), 0x82345678);
  constexpr uint32_t kRecords = 0x83E43000;
  put_u64(kRecords + 112 * 3 + 8 * 8, (1ull << 0) | (1ull << 62));  // widget 3, character 8
  put_u32(kRecords + 112 + 72 + 4 * 5, 17);                         // widget 1's choice for 5
  ctx.r3 = kRecords;
  sub_82598D38(ctx, base);
  struct Field {
    uint32_t entry, offset, value;
  };
  const Field templates[] = {{0, 4, 0},     {22, 0, 22},  {22, 4, 1},          {22, 8, 0},
                             {22, 12, 1},   {62, 4, 2},   {62, 8, 2},          {62, 12, 6},
                             {62, 16, 690}, {62, 20, 62}, {62, 24, 0x82345678}};
  for (const Field& f : templates) {
    EXPECT_EQ(u32(kTemplates + 32 * f.entry + f.offset), f.value) << f.entry << "+" << f.offset;
  }
  const uint32_t block = kBlocks + 2016 * (9 * 3 + 8);
  EXPECT_EQ(u32(block + 28), 3u);
  EXPECT_EQ(u32(block + 32 + 28), 0u);
  EXPECT_EQ(u32(block + 32 * 62 + 28), 3u);
  EXPECT_EQ(u32(block + 32 * 62 + 16), 690u);
  EXPECT_EQ(u32(kBlocks + 28), 0u) << "widget 0, character 0 owns nothing";
  EXPECT_EQ(u32(0x834BC5E0 + 36 + 4 * 5), 17u);

  put_u32(kDefinition + 28, 0xFFFFFFFF);
  put_u32(0x82E95C64, 0);
  sub_82597728(ctx, base);
  EXPECT_EQ(u32(kTemplates + 24), 0x822A761Cu) << "text -1 takes the default name";
}

TEST_F(ItemExchangeTest, RepliesFillTheirSlotAndRequestsAreAnsweredOnlyWhenAwaited) {
  for (uint8_t slot : {uint8_t{1}, uint8_t{4}, uint8_t{255}}) {
    SCOPED_TRACE(slot);
    guest::fill_guest(base, kTable, 0xEE, 448);
    for (uint32_t i = 0; i < 112; ++i) put_u8(kMessage + 31 + i, static_cast<uint8_t>(i));
    put_u8(kMessage + 31 + 108, slot);
    ctx.r3 = kMessage;
    sub_82598B58(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    for (uint32_t s = 0; s < 4; ++s) {
      EXPECT_EQ(u8(kTable + 112 * s + 3), s == slot ? 3 : 0xEE) << s;
    }
  }

  put_u32(kMessage + 25, 0xCAFEF00D);
  known_peer(0x2222);
  put_u64(kMessage + 13, 0x2222);
  ctx.r3 = kMessage;
  sub_82598A78(ctx, base);
  EXPECT_TRUE(platform::net::TakeSent().empty()) << "no reply while not waiting to be asked";

  put_u8(0x8342D1F6, 1);
  owned(6, 1ull << 40, 40);
  put_u64(kMessage + 13, 0x3333);
  ctx.r3 = kMessage;
  sub_82598A78(ctx, base);
  EXPECT_TRUE(platform::net::TakeSent().empty()) << "an unknown sender gets no address";

  put_u64(kMessage + 13, 0x2222);
  ctx.r3 = kMessage;
  sub_82598A78(ctx, base);
  const auto sent = platform::net::TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].ip, 0x0A000002u) << "to the sender";
  const std::vector<uint8_t>& reply = sent[0].bytes;
  ASSERT_EQ(reply.size(), 31u + 112);
  EXPECT_EQ(reply[24], 2);
  EXPECT_EQ(reply[25] << 24 | reply[26] << 16 | reply[27] << 8 | reply[28], 0xCAFEF00D);
  EXPECT_EQ(reply[30], 112);
  const std::vector<uint8_t> payload(reply.begin() + 31, reply.end());
  EXPECT_EQ(payload[8 * 6 + 2], 0x01) << "the local record, built afresh";
  EXPECT_EQ(payload[108], 2);
}

// Off until its fixture drives the re-synchronisation through the built
// member and successor tests: with those built the passes no longer end on
// the phase word this fixture moves.
TEST_F(ItemExchangeTest, InterruptedSessionEndsTheWaitsAndResynchronisesThePhase) {
  game::screens::kOnlineFlag(base) = 1;
  // The first member is still connected, so this machine is no successor
  // and follows the session's target phase.
  known_peer(0x0009000000000A01ull);
  for (uint32_t flag : {0x00000001u, 0x80000000u}) {
    SCOPED_TRACE(flag);
    // A listed participant that is not first (by the play participants
    // while flag bit 0 is set, else by the member list).
    put_u64(0x8342D698, 0x0009000000000A01ull);
    put_u64(0x8342D698 + 8, kLocalId);
    put_u32(0x8342D690, flag);
    put_u32(kRecord + 1272, 2);
    put_u32(kRecord + 1276, 2);
    put_u32(0x834A3258 + 4, 0);
    // Re-synchronisation: the member walk (the successor test, which asks
    // the local id once per pass after the role query's one) runs once per
    // pass; the third pass moves the phase on. Passes that change nothing
    // wait a frame.
    std::vector<uint32_t> waits_before;
    provider_calls = 0;
    on_provider = [&] {
      if (provider_calls < 2) return;
      waits_before.push_back(u32(0x834A3258 + 4));
      put_u32(0x834A3258 + 4, 0);
      if (waits_before.size() == 3) put_u32(kRecord + 1272, 1);
    };
    ctx.r3 = 0x1234;  // left in r3: the role query takes no arguments
    sub_82598758(ctx, base);
    EXPECT_EQ(u8(0x8342D1F6), 0);
    EXPECT_EQ(u8(0x8342D1F3), 0);
    ASSERT_EQ(waits_before.size(), 3u);
    EXPECT_EQ(waits_before[0], 0u) << "the client's wait for the table ended at once";
    EXPECT_EQ(waits_before[1], 1u);
    EXPECT_EQ(waits_before[2], 1u);
    on_provider = nullptr;
  }
}

TEST_F(ItemExchangeTest, HostAsksEveryMemberButTheLastAndSendsTheTable) {
  game::screens::kOnlineFlag(base) = 1;
  // The play participants decide the host test: the local player leads them.
  put_u32(game::online::kPlayFlags, 1);
  put_u64(game::online::kParticipantIds, kLocalId);
  auto& members = game::online::session_record(base).members.list;
  members.entries[0].id = 0x1111;
  members.entries[1].id = 0x2222;
  put_u64(0x83C13698, 0x1111);
  put_u64(0x83C13698 + 16, 0x2222);
  put_u64(0x83C13698 + 32, 0x3333);
  // The peer table knows the second member only.
  known_peer(0x2222);
  owned(0, 1ull << 4, 4);
  ctx.r3 = 0x1234;
  sub_82598758(ctx, base);
  const auto sent = platform::net::TakeSent();
  ASSERT_EQ(sent.size(), 2u) << "the request, then the table";
  EXPECT_EQ(sent[0].ip, 0x0A000002u);
  EXPECT_EQ(sent[0].port, 1000u);
  // The message buffer is reused by the table that follows: the request is
  // told by its own length word (29 body bytes after the two-byte length).
  ASSERT_EQ(sent[0].bytes.size(), 31u);
  EXPECT_EQ(sent[0].bytes[0] << 8 | sent[0].bytes[1], 29);
  EXPECT_EQ(u32(kTable + 224 + 72), 4u) << "the host's own record in its slot (2)";
  EXPECT_EQ(u32(kBlocks + 2016 * 18 + 32 * 4 + 28), 3u) << "blocks built from the table";
  // The table goes out as the host's game data to the peer it knows.
  EXPECT_EQ(sent[1].ip, 0x0A000002u);
  const auto table = bytes(kTable, 448);
  EXPECT_NE(std::search(sent[1].bytes.begin(), sent[1].bytes.end(), table.begin(), table.end()),
            sent[1].bytes.end());
}

// The host waits frame by frame for the member's record and for its
// acknowledgement of the table, but no longer than the session stays in
// phase 2: here the phase moves on to 5 on the third frame. A member that
// answers in time is taken in as before; a silent one no longer holds the
// host, which goes on to send the table and leaves the transfer unfinished.
// The fixture interrupts the session on frame 40 so that a wait that
// overlooks the phase still ends.
TEST_F(ItemExchangeTest, HostWaitsForItsMemberOnlyWhileThePhaseIs2) {
  constexpr uint64_t kMember = 0x2222;
  constexpr uint32_t kTransfer = 0x83C13468;
  constexpr uint32_t kHandlers = 0x83E45000;
  constexpr uint32_t kAnswer = 0x83E46000;
  constexpr int kPhaseMoves = 3, kBound = 40;
  game::screens::kOnlineFlag(base) = 1;
  auto& members = game::online::session_record(base).members.list;
  members.count = 2;
  members.entries[0].id = kLocalId;  // the host
  members.entries[1].id = kMember;
  known_peer(kMember);
  put_u32(kTransfer + 12, kHandlers);
  put_u32(kHandlers + 4 * 2, 0x82598B58);  // record replies go into the table
  // The member's answer to the transfer that is out, as the network update
  // hands it over: its record (slot 1, character 0 owns item 6) or, with no
  // payload, the acknowledgement of the table.
  const auto answer = [&](uint32_t kind, uint16_t length) {
    put_u64(kAnswer + 13, kMember);
    put_u32(kAnswer + 21, kind);
    put_u32(kAnswer + 25, u32(kTransfer + 4));
    put_u16(kAnswer + 29, length);
    put_u64(kAnswer + 31, 1ull << 6);
    put_u8(kAnswer + 31 + 108, 1);
    PPCContext net = ctx;
    net.r3 = kTransfer;
    net.r4 = kAnswer;
    sub_825217B0(net, base);
  };
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "the member answers" : "the member stays silent");
    put_u32(0x8342D690, 0);
    put_u32(kRecord + 1272, 2);
    put_u32(kTransfer, 0);
    guest::fill_guest(base, kTable + 112, 0xEE, 112);
    platform::net::TakeSent();
    int frame = 0;
    {
      TaskFrames task(
          ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
          [&] {
            ++frame;
            if (answers && frame == 1) answer(2, 112);
            if (answers && frame == 2) answer(0, 0);
            if (frame == kPhaseMoves) put_u32(kRecord + 1272, 5);
            if (frame == kBound) put_u32(0x8342D690, 0x80000000);
          });
      sub_82598758(ctx, base);
    }
    EXPECT_EQ(frame, kPhaseMoves) << "the exchange returns once the phase has left 2";
    const auto sent = platform::net::TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().ip, 0x0A000002u);
    ASSERT_GE(sent.back().bytes.size(), 31u + 448);
    EXPECT_EQ(sent.back().bytes[24], 3) << "the table goes out either way";
    const uint32_t block_item6 = kBlocks + 2016 * 9 + 32 * 6 + 28;  // widget 1, character 0
    if (answers) {
      EXPECT_EQ(u32(kTransfer), 4u) << "the table acknowledged";
      EXPECT_EQ(u64(kTable + 112), 1ull << 6) << "the member's record in its slot";
      EXPECT_EQ(u32(block_item6), 3u);
      EXPECT_EQ(sent.back().bytes[31 + 112 + 7], 1u << 6) << "and in the table sent";
    } else {
      EXPECT_EQ(u32(kTransfer), 3u) << "the table still out";
      EXPECT_NE(u32(kTransfer + 560 + 12), 0u) << "the member not taken as acknowledged";
      sub_825216C8(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), 0u) << "the transfer is not reported done";
      EXPECT_EQ(u8(kTable + 112), 0xEE) << "the member's slot left as it was";
    }
  }
}

TEST_F(ItemExchangeTest, TableMessageBuildsBlocksAndIsAcknowledged) {
  put_u64(kMessage + 31 + 112 * 2, 1ull << 3);  // widget 2, character 0 owns item 3
  put_u32(kMessage + 25, 0x01020304);
  known_peer(0x2222);
  put_u64(kMessage + 13, 0x2222);
  ctx.r3 = kMessage;
  sub_82598B98(ctx, base);
  const auto sent = platform::net::TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].ip, 0x0A000002u) << "to the sender";
  const std::vector<uint8_t>& ack = sent[0].bytes;
  ASSERT_GE(ack.size(), 31u);
  const uint32_t ack_kind = ack[24], ack_length = ack[30];
  const uint32_t ack_copy = uint32_t{ack[25]} << 24 | ack[26] << 16 | ack[27] << 8 | ack[28];
  EXPECT_EQ(u8(0x8342D1F3), 1);
  EXPECT_EQ(u32(kBlocks + 2016 * 18 + 32 * 3 + 28), 3u);
  EXPECT_EQ(ack_kind, 0u);
  EXPECT_EQ(ack_length, 0u);
  EXPECT_EQ(ack_copy, 0x01020304u);
}

TEST_F(ItemExchangeTest, EventRelayNotifiesSlotOneOfTheListenersTable) {
  constexpr uint32_t kListener = 0x83E44000;
  constexpr uint32_t kCallbacks = 0x83E44100;
  constexpr uint32_t kCallback = 0x82A70100;
  put_u32(kListener, kCallbacks);
  put_u32(kCallbacks + 4, kCallback);
  std::vector<uint32_t> notified;
  fake(kCallback, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kListener);
    notified.push_back(guest::r32(c.r4));
  });
  struct Case {
    int32_t event;
    uint32_t detail;
    int32_t notification;  // 0 = none
    uint32_t result;
    bool clears;
  };
  const Case cases[] = {{0, 0, 1, 1, true},  {0, 7, 5, 1, true},   {1, 0, 2, 1, true},
                        {2, 0, 0, 0, false}, {3, 0, 4, 0, true},   {4, 0, 10, 0, true},
                        {5, 0, 6, 1, true},  {8, 0, 9, 0, true},   {9, 0, 0, 0, false},
                        {10, 0, 0, 0, true}, {11, 0, 0, 0, false}, {-1, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    notified.clear();
    put_u8(kListener + 4, 1);
    put_u32(kListener + 8, static_cast<uint32_t>(c.event));
    put_u32(kListener + 12, c.detail);
    ctx.r3 = kListener;
    sub_82598E70(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(notified, c.notification ? std::vector<uint32_t>{uint32_t(c.notification)}
                                       : std::vector<uint32_t>{});
    EXPECT_EQ(u8(kListener + 4), c.clears ? 0 : 1);
  }
}

}  // namespace
}  // namespace velra::test
