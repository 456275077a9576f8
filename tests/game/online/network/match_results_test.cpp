// The match result queue: its count, the batches of one player's results
// that become one leaderboard write each, the batch limits and bounds, and the
// end of the statistics session once the queue is drained.
#include "online_stats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kLimits = 0x82BDDB08;
constexpr uint64_t kP = 0x0001000000000050ull;
constexpr uint64_t kQ = 0x0002000000000060ull;
constexpr uint32_t kLobby = 0x2A;

class MatchResultsTest : public OnlineStatsFixture {
 protected:
  void SetUp() override {
    OnlineStatsFixture::SetUp();
    block().state = 7;
    // Player P's lobby value, in the peer table.
    auto& peer = guest::at<game::online::NetPeer>(base, 0x83C118A0);
    peer.id = kP;
    peer.flags = static_cast<uint16_t>(kLobby << 4 | 0x3);
    put_u32(game::online::kPeerCount, 1);
  }
  void queue(std::initializer_list<std::tuple<uint32_t, uint64_t, uint64_t>> entries) {
    for (const auto& [kind, id, value] : entries) {
      const uint32_t at = kBlock + 1256 + 24 * block().write_index;
      put_u32(at, kind);
      put_u64(at + 8, id);
      put_u64(at + 16, value);
      block().write_index = (block().write_index + 1) % 32;
    }
  }
  void step() {
    ctx.r3 = kBlock;
    sub_825243D0(ctx, base);
  }
  void build() {
    ctx.r3 = kBlock;
    sub_82524B38(ctx, base);
  }
  // The batch's views: (view id, first property's value).
  std::vector<std::pair<uint32_t, uint64_t>> views() {
    std::vector<std::pair<uint32_t, uint64_t>> out;
    for (uint32_t v = 0; v < block().view_count; ++v) {
      const auto& view = block().views[v];
      out.emplace_back(view.view_id, u64(view.properties + 16));
    }
    return out;
  }
};

TEST_F(MatchResultsTest, QueueCountWrapsAtThirtyTwo) {
  struct Case {
    uint32_t write, read, count, slot;
  };
  const Case cases[] = {
      {3, 30, 5, 30}, {30, 3, 27, 3}, {9, 9, 0, 0},
      {0, 31, 1, 31}, {35, 33, 2, 1},  // indices a producer left past the ring stay inside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write * 100 + c.read);
    block().write_index = c.write;
    block().read_index = c.read;
    sub_82524AD8(ctx, base);
    EXPECT_EQ(ctx.r3, c.count);
    sub_82524B00(ctx, base);
    EXPECT_EQ(ctx.r3, c.count == 0 ? 0u : kBlock + 1256 + 24 * c.slot);
  }
}

TEST_F(MatchResultsTest, SixResultsOfOnePlayerWithLimitOneGoAsFiveViewsThenOne) {
  put_u32(kLimits, 1);
  for (uint64_t v = 0; v < 6; ++v) queue({{0, kP, 0x100000000ull + v}});
  step();
  EXPECT_EQ(block().state, 8u);
  ASSERT_EQ(views(), (std::vector<std::pair<uint32_t, uint64_t>>{{11, 0x100000000ull},
                                                                 {11, 0x100000001ull},
                                                                 {11, 0x100000002ull},
                                                                 {11, 0x100000003ull},
                                                                 {11, 0x100000004ull}}));
  EXPECT_EQ(block().property_count, 10u);
  EXPECT_EQ(block().read_index, 5u);
  EXPECT_EQ(block().end_session, 1u) << "the limit was reached";
  // Each view: two properties, the score as 64 bits and the lobby value.
  for (uint32_t v = 0; v < 5; ++v) {
    const auto& view = block().views[v];
    EXPECT_EQ(view.property_count, 2u);
    EXPECT_EQ(view.properties, kBlock + 280 + 48 * v);
    EXPECT_EQ(u32(view.properties), 0x20000006u);
    EXPECT_EQ(u8(view.properties + 8), 2);
    EXPECT_EQ(u32(view.properties + 24), 1u);
    EXPECT_EQ(u8(view.properties + 24 + 8), 1);
    EXPECT_EQ(u32(view.properties + 24 + 16), kLobby);
  }
  // The write: the batch's views for P.
  const auto& r = request(block().request);
  EXPECT_EQ(r.count, 5u);
  EXPECT_EQ(r.views, kBlock + 96);
  EXPECT_EQ(r.user_ids, kBlock + 88);
  EXPECT_EQ(r.rows, 1u);
  EXPECT_EQ(block().batch_user, kP);
  EXPECT_EQ(r.session, kSession) << "the write was started";

  // The write ends (the offline console refuses it): the block ends the
  // statistics session first, then writes the sixth result alone.
  step();
  EXPECT_EQ(block().state, 7u);
  EXPECT_EQ(block().end_session, 0u);
  EXPECT_EQ(block().read_index, 5u);
  step();
  EXPECT_EQ(block().state, 8u);
  EXPECT_EQ(views(), (std::vector<std::pair<uint32_t, uint64_t>>{{11, 0x100000005ull}}));
  EXPECT_EQ(block().read_index, 6u);
  EXPECT_EQ(block().end_session, 1u) << "the queue is drained";
}

TEST_F(MatchResultsTest, BatchEndsAtAnotherPlayerAndTakesTheLocalPlayerForIdZero) {
  struct Case {
    const char* what;
    std::vector<std::tuple<uint32_t, uint64_t, uint64_t>> entries;
    std::vector<std::pair<uint32_t, uint64_t>> views;
    uint32_t read;
    uint64_t user;
    uint32_t end;  // another player's entry ends the batch without ending the session
  };
  const Case cases[] = {
      {"two players", {{0, kP, 7}, {1, kQ, 8}}, {{11, 7}}, 1, kP, 0},
      {"local player", {{1, 0, 9}, {1, 0, 10}}, {{12, 9}}, 1, kLocalId, 0},
      {"kind 5 consumed", {{5, kP, 1}, {1, kP, 2}}, {{12, 2}}, 2, kP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    block().write_index = 0;
    block().read_index = 0;
    block().end_session = 0;
    for (const auto& e : c.entries) queue({e});
    build();
    EXPECT_EQ(views(), c.views);
    EXPECT_EQ(block().read_index, c.read);
    EXPECT_EQ(block().batch_user, c.user);
    EXPECT_EQ(block().end_session, c.end);
  }
}

TEST_F(MatchResultsTest, PairResultCarriesTheValueAndTheIdsUpperHalf) {
  queue({{2, kQ, 0xAAAA0000BBBBCCCCull}});
  // Bytes a 32-bit property leaves alone: +4, and +20 past its value.
  for (const uint32_t at :
       {kBlock + 280 + 4, kBlock + 280 + 20, kBlock + 304 + 4, kBlock + 304 + 20})
    put_u32(at, 0x5A5A5A5A);
  block().retries = 9;
  build();
  EXPECT_EQ(block().retries, 0u) << "cleared when the write starts";
  for (const uint32_t at :
       {kBlock + 280 + 4, kBlock + 280 + 20, kBlock + 304 + 4, kBlock + 304 + 20})
    EXPECT_EQ(u32(at), 0x5A5A5A5Au) << at - kBlock;
  ASSERT_EQ(block().view_count, 1u);
  EXPECT_EQ(block().views[0].view_id, 0xFFFF0000u);
  const uint32_t p = block().views[0].properties;
  EXPECT_EQ(u32(p), 0x1000800Au);
  EXPECT_EQ(u8(p + 8), 1);
  EXPECT_EQ(u32(p + 16), 0xBBBBCCCCu);
  EXPECT_EQ(u32(p + 24), 0x1000800Bu);
  EXPECT_EQ(u32(p + 24 + 16), 0x00020000u);
}

TEST_F(MatchResultsTest, OnlySkippedKindsStartNoWrite) {
  queue({{3, kP, 1}, {0xFFFFFFFF, kP, 2}});
  build();
  EXPECT_EQ(block().view_count, 0u);
  EXPECT_EQ(block().read_index, 2u) << "consumed all the same";
  EXPECT_EQ(block().state, 7u);
  EXPECT_EQ(block().request, 0u) << "no write";
}

TEST_F(MatchResultsTest, LimitTableIsReadForKindsZeroToTwoOnly) {
  put_u32(kLimits, 0);
  put_u32(kLimits + 4 * 7, 100);  // what a kind-7 lookup would read
  queue({{0, kP, 1}, {7, kP, 2}, {0, kP, 3}});
  build();
  EXPECT_EQ(views(), (std::vector<std::pair<uint32_t, uint64_t>>{{11, 1}, {11, 3}}));
  EXPECT_EQ(block().read_index, 3u);
}

TEST_F(MatchResultsTest, TheNextEntrysKindPicksTheLimitThatEndsTheBatch) {
  put_u32(kLimits, 0);      // kind 0
  put_u32(kLimits + 4, 5);  // kind 1: 5 + one view reaches 6
  queue({{0, kP, 1}, {1, kP, 2}, {1, kP, 3}});
  build();
  EXPECT_EQ(views(), (std::vector<std::pair<uint32_t, uint64_t>>{{11, 1}}));
  EXPECT_EQ(block().read_index, 1u);
  EXPECT_EQ(block().end_session, 1u);
}

TEST_F(MatchResultsTest, BatchStopsAtFifteenViewsWhateverTheLimitSays) {
  put_u32(kLimits, 0xFFFFFFF0);  // -16: the limit is never reached
  for (uint64_t v = 0; v < 20; ++v) queue({{0, kP, v}});
  build();
  EXPECT_EQ(block().view_count, 15u);
  EXPECT_EQ(block().property_count, 30u);
  EXPECT_EQ(block().read_index, 15u);
  EXPECT_EQ(block().end_session, 0u);
  EXPECT_EQ(u64(kBlock + 280 + 24 * 30 + 16), 0u) << "nothing past the fifteenth view";
}

TEST_F(MatchResultsTest, DrainedQueueEndsTheSessionOnceOrStaysStoppedWithoutOne) {
  // The end is asked with a cleared block; the offline console refuses it at
  // once, so the block is ready again on the same frame.
  put_u32(kBlock + 2168, 0x5A);
  block().end_session = 1;
  step();
  EXPECT_EQ(u32(kBlock + 2168), 0u) << "the end was asked";
  EXPECT_EQ(block().state, 7u);
  EXPECT_EQ(block().end_session, 0u);
  put_u32(kBlock + 2168, 0x5A);
  step();
  EXPECT_EQ(u32(kBlock + 2168), 0x5Au) << "asked once";

  // An end under way waits for its block.
  block().state = 11;
  put_u32(kBlock + 2168, 997);
  step();
  EXPECT_EQ(block().state, 11u) << "while the request runs";
  put_u32(kBlock + 2168, 0);
  step();
  EXPECT_EQ(block().state, 7u);

  root().matchmaker.session = 0;
  block().end_session = 1;
  step();
  EXPECT_EQ(block().state, 10u);
  EXPECT_EQ(block().end_session, 0u);
}

TEST_F(MatchResultsTest, SessionStepsJoinOnceThenMoveOnOrStopOnFailure) {
  block().state = 1;
  block().session_step = 1;
  block().session = 0x77;
  put_u32(kBlock + 2168, 0x5A);  // a finished earlier step
  step();
  EXPECT_EQ(block().state, 1u);
  EXPECT_EQ(block().joined, 1u);
  EXPECT_EQ(block().join_user, 1u);
  EXPECT_EQ(u32(kBlock + 2168), 0u) << "the join was asked with a cleared block";
  // The join (refused on the offline console) ends: the next step moves on.
  step();
  EXPECT_EQ(block().session_step, 2u);
  EXPECT_EQ(block().state, 7u);

  // The join goes to user 254 when the platform's index is 4 or more.
  block().state = 1;
  block().session_step = 1;
  block().joined = 0;
  root().user.user_index = 4;
  step();
  EXPECT_EQ(block().join_user, 254u);
  EXPECT_EQ(block().joined, 1u);
  root().user.user_index = 1;

  // The other sub-steps, once their request has finished well.
  struct Case {
    uint32_t step, joined, next;
  };
  const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 0, 4}, {4, 1, 4},
                        {5, 0, 2}, {6, 0, 0}, {7, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    block().state = 1;
    block().session_step = c.step;
    block().joined = c.joined;
    put_u32(kBlock + 2168, 0);
    put_u32(kBlock + 2168 + 24, 0);
    step();
    EXPECT_EQ(block().session_step, c.next);
    EXPECT_EQ(block().joined, c.joined);
    EXPECT_EQ(block().state, 7u);
  }

  // A request still under way (997) holds the step.
  block().state = 1;
  block().session_step = 3;
  put_u32(kBlock + 2168, 997);
  step();
  EXPECT_EQ(block().state, 1u);
  EXPECT_EQ(block().session_step, 3u);

  block().state = 1;
  block().session_step = 3;
  put_u32(kBlock + 2168, 0);
  put_u32(kBlock + 2168 + 24, 0x80070005);  // the step failed
  step();
  EXPECT_EQ(block().state, 10u);
  EXPECT_EQ(block().session_step, 3u);
}

}  // namespace
}  // namespace velra::test
