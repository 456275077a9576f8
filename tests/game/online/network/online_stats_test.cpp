// The online statistics block: its start for the signed-in player, the
// rating read with its retries, the storage check with the content update and
// the content version, and the content revision it gives other code.
#include <string>

#include "online_stats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kItemA = 0x823BD2E4, kItemB = 0x823BD300, kVersionItem = 0x823BD338;

class OnlineStatsBlockTest : public OnlineStatsFixture {
 protected:
  // Runs after the base SetUp, which provides the network root and the id routine. With its
  // terminator "%ls" fills exactly the four bytes from 0x823BD31C up to "anm%d" at 0x823BD320, so
  // a longer text there would run into its neighbour.
  void SetUp() override {
    OnlineStatsFixture::SetUp();
    put_wide(kItemA, u"upd_a");
    put_wide(kItemB, u"upd_b");
    put_wide(kVersionItem, u"ver");
    put_string(0x823BD31C, "%ls");
    put_string(0x823BD320, "anm%d");
    put_string(0x823BD32C, "SIGNATUR");
  }
  void put_wide(uint32_t at, const std::u16string& text) {
    // The loop goes one past the text to write the terminating 0: "ver" becomes four units, the
    // last of them 0.
    for (uint32_t i = 0; i <= text.size(); ++i) put_u16(at + 2 * i, i < text.size() ? text[i] : 0);
  }
  // Takes no argument; the player comes from the faked id routine, so a test sets signed_in_id
  // before calling this.
  void start() { sub_825242C8(ctx, base); }
  void step() {
    ctx.r3 = kBlock;
    sub_825243D0(ctx, base);
  }
  // Read from the block on each use, so after a step it gives the request the block holds then,
  // not one remembered from before.
  uint32_t req() { return block().request; }
  // The block's read as the platform leaves it once the read has finished
  // into a result buffer of `size` bytes (the offline console refuses it).
  uint32_t finished_read(uint32_t size) {
    // The returned buffer holds no views yet: the caller fills it with put_read_result before the
    // next step() reads it.
    request(req()).state = 2;
    request(req()).results = heap(size);
    request(req()).results_size = size;
    put_u32(req() + 4, 0);
    return request(req()).results;
  }
  std::u16string transfer_name() { return guest::read_wstring(base, block().transfer + 4, 20); }
};

TEST_F(OnlineStatsBlockTest, StartReadsBothRatingsUnlessTheIdHasNoStatistics) {
  struct Case {
    uint64_t id;
    uint32_t state;
  };
  // Bits 54 and 55 count only beside a 9 in bits 48..51. 0x00C8 has both bits set but an 8 below
  // them, and the ratings are still read.
  const Case cases[] = {
      {0x0009000000000001ull, 4},
      {0x0049000000000001ull, 10},  // bit 54
      {0x0089000000000001ull, 10},  // bit 55
      {0x00C8000000000001ull, 4},   // bits 48..51 = 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The pattern makes the clearing visible, while the two words at +64 and +68 begin as 0 so
    // that the start does not meet 0x5A5A5A5A in them.
    guest::fill_guest(base, kBlock, 0x5A, 2200);
    put_u32(kBlock + 64, 0);
    put_u32(kBlock + 68, 0);
    signed_in_id = c.id;
    start();
    EXPECT_EQ(block().state, c.state);
    EXPECT_EQ(block().session, 0xFFFFFFFFu);
    EXPECT_EQ(u32(kBlock + 2164), 0u) << "the block was cleared";
    // State 10 is the stopped block, which has no read to look at.
    if (c.state != 4) continue;
    ASSERT_NE(req(), 0u);
    EXPECT_EQ(request(req()).state, 6u) << "the offline console refuses the read";
    ASSERT_EQ(request(req()).count, 2u);
    EXPECT_EQ(u32(request(req()).queries), 11u);
    // Queries are 136 bytes apart, so this is the second one. Query 11 supplies rating_a and query
    // 12 rating_b.
    EXPECT_EQ(u32(request(req()).queries + 136), 12u);
    EXPECT_EQ(u32(request(req()).queries + 4), 0u) << "no columns";
  }
}

TEST_F(OnlineStatsBlockTest, BothRatingsKnownMovesToTheStorageCheckOnTheSameFrame) {
  start();
  // The views come in the opposite order to the queries, so ratings must be matched by id, and 12
  // carries a value wider than 32 bits. Two views need 16 + 2 * 16 + 2 * 48 = 144 of the 400
  // bytes.
  put_read_result(finished_read(400), {{12, 0x0000000100000222ull}, {11, 0x111}});
  step();
  EXPECT_EQ(block().state, 5u);
  EXPECT_EQ(block().known_a, 1u);
  EXPECT_EQ(block().rating_a, 0x111u);
  EXPECT_EQ(block().known_b, 1u);
  EXPECT_EQ(block().rating_b, 0x0000000100000222ull);
  ASSERT_NE(block().transfer, 0u);
  EXPECT_EQ(u32(block().transfer + 556), 2u) << "title storage";
  EXPECT_EQ(transfer_name(), u"upd_a");
  EXPECT_EQ(u32(block().transfer), 7u)
      << "the listing was asked for; the offline console refuses it";
}

TEST_F(OnlineStatsBlockTest, OnlyTheMissingRatingIsReadAgain) {
  start();
  put_read_result(finished_read(400), {{12, 0x222}});
  // Starts above 0 so that the reset below shows.
  block().retries = 3;
  step();
  EXPECT_EQ(block().state, 4u);
  EXPECT_EQ(block().known_a, 0u);
  EXPECT_EQ(block().known_b, 1u);
  ASSERT_EQ(request(req()).count, 1u);
  EXPECT_EQ(u32(request(req()).queries), 11u);
  EXPECT_EQ(request(req()).state, 6u) << "read again at once (and refused)";
  EXPECT_EQ(block().retries, 0u) << "a read that came back ends the retries";
}

TEST_F(OnlineStatsBlockTest, RefusedReadIsTriedTwentyOneTimesThenTheStorageCheckUsesNameB) {
  start();  // the offline console refuses every read
  // The read made by start() is attempt 1 and these 20 frames make attempts 2 to 21. The step
  // after the loop finds the count at 20 and gives up instead of reading again.
  for (uint32_t frame = 1; frame <= 20; ++frame) {
    step();
    ASSERT_EQ(block().state, 4u) << frame;
    ASSERT_EQ(block().retries, frame) << "one more attempt each frame";
  }
  step();
  EXPECT_EQ(block().state, 5u);
  EXPECT_EQ(block().retries, 20u) << "21 attempts in all";
  EXPECT_EQ(transfer_name(), u"upd_b");
}

TEST_F(OnlineStatsBlockTest, UpdateListingSetsThePresentFlagAndAFailedListingStops) {
  struct Case {
    uint32_t total, poll, state, present;
  };
  // `poll` only selects how the transfer's request ends, with success or with an error. An empty
  // listing is no failure: the block becomes ready without the present flag.
  const Case cases[] = {{1, 4, 7, 1}, {0, 4, 7, 0}, {1, 7, 10, 0}};  // poll: 4 listed, 7 failed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poll * 10 + c.total);
    // The cleared block has no update_routine, and it goes from 5 straight to 7; the download test
    // below sets one and passes through 6.
    guest::fill_guest(base, kBlock, 0, 2200);
    block().state = 5;
    put_transfer(1, u"x", 1, 0, c.total);
    finish_transfer(c.poll == 4 ? 0 : 0x80070002);
    step();
    EXPECT_EQ(block().state, c.state);
    EXPECT_EQ(block().update_present, c.present);
  }
}

TEST_F(OnlineStatsBlockTest, AListingRefusedAtItsStartStopsTheBlockAFrameLater) {
  // The offline console refuses the update listing when it is asked for:
  // its transfer sits in 7 from the start and never changes.
  start();
  put_read_result(finished_read(400), {{12, 0x222}, {11, 0x111}});
  step();
  ASSERT_EQ(block().state, 5u);
  ASSERT_EQ(u32(block().transfer), 7u);
  step();
  EXPECT_EQ(block().state, 10u) << "a failed listing stops the block";

  // The version listing (state 6) refused the same way: ready when the
  // version listing may fail (+76), else stopped.
  for (const uint32_t flag : {1u, 0u}) {
    SCOPED_TRACE(flag);
    guest::fill_guest(base, kBlock, 0, 2200);
    block().state = 6;
    block().version_flag = flag;
    // The request word still says 997 (running), so the outcome has to come from the transfer's
    // state 7.
    put_transfer(7, u"x", 1, 0, 1);
    step();
    EXPECT_EQ(block().state, flag != 0 ? 7u : 10u);
    step();
    EXPECT_EQ(block().state, flag != 0 ? 7u : 10u) << "a ready block stays ready";
  }
}

TEST_F(OnlineStatsBlockTest, ContentVersionIsTheNumberAfterTheFirstAnmWithinTheNameLength) {
  struct Case {
    std::u16string name;
    uint32_t length, version;
  };
  // The digits are read as decimal, leading zeros included: "0042" gives 42. A length of 2 leaves
  // only "an" of "anm5", although the whole text is in memory.
  const Case cases[] = {
      {u"res_anm0042.bin", 15, 42},
      {u"xanm7anm9", 9, 7},
      {u"resource12", 10, 0},  // no "anm": nothing after the name's end
      {u"abcanm", 6, 0},       // "anm" without a number
      {u"anm5", 2, 0},         // the length ends the name before "anm" is whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    guest::fill_guest(base, kBlock, 0, 2200);
    block().state = 6;
    // A leftover value, so that an expected 0 proves the version was written and not merely left
    // alone.
    block().version = 0x77;
    put_transfer(1, c.name, c.length, 0);
    finish_transfer();
    step();
    EXPECT_EQ(block().state, 7u);
    EXPECT_EQ(block().version, c.version);
  }
}

TEST_F(OnlineStatsBlockTest, DownloadedUpdateNeedsItsSignatureAndHeaderLength) {
  constexpr uint32_t kReceiver = 0x8241A300;
  std::vector<std::pair<uint32_t, uint32_t>> handed;
  fake(kReceiver, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t*) {
         handed.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
       }));
  struct Case {
    const char* what;
    uint32_t size;
    const char* signature;
    bool taken;
  };
  // The header is 92 bytes, so 91 bytes are refused even with the right signature. "SIGNATUX"
  // differs in the eighth byte alone.
  const Case cases[] = {
      {"signed, 100 bytes", 100, "SIGNATUR", true},
      {"signed, 91 bytes", 91, "SIGNATUR", false},
      {"unsigned", 100, "SIGNATUX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handed.clear();
    guest::fill_guest(base, kBlock, 0, 2200);
    block().state = 5;
    block().update_routine = kReceiver;
    const uint32_t transfer = put_transfer(2, u"upd", 3, c.size);
    const uint32_t data = heap(c.size);
    put_bytes(data, c.signature, 8);
    // Each byte after the signature holds its own offset, which lets the checks below tell where a
    // copied byte came from.
    for (uint32_t i = 8; i < c.size; ++i) put_u8(data + i, static_cast<uint8_t>(i));
    put_u32(transfer + 608, data);
    finish_transfer();
    step();
    // A refused update does not stop the block; in all three cases it goes on to list the version
    // item.
    EXPECT_EQ(block().state, 6u);
    EXPECT_EQ(u32(transfer + 608), 0u) << "the data is freed";
    EXPECT_EQ(guest::read_wstring(base, transfer + 4, 20), u"ver");
    // Header bytes 8 to 91 belong at +2024 to +2107, and the two ends are checked. The word at
    // +2104, which the content revision is read from, is therefore header bytes 88 to 91.
    EXPECT_EQ(u8(kBlock + 2024), c.taken ? 8 : 0);
    EXPECT_EQ(u8(kBlock + 2024 + 83), c.taken ? 91 : 0);
    if (c.taken) {
      ASSERT_EQ(handed.size(), 1u);
      // Only the address is compared, since the step has freed the data by now; the routine can
      // use it only during its call.
      EXPECT_EQ(handed[0].first, data + 92);
      EXPECT_EQ(handed[0].second, c.size - 92) << "only the bytes after the header";
    } else {
      EXPECT_TRUE(handed.empty());
    }
  }
}

TEST_F(OnlineStatsBlockTest, ContentRevisionOnlyOncePastTheStart) {
  put_u32(kBlock + 2104, 0x00030201);
  for (uint32_t state = 0; state <= 12; ++state) {
    block().state = state;
    sub_82525028(ctx, base);
    // The revision is given in states 1 to 3, 7 to 9, 11 and 12. The "none" answer is -1 across
    // the whole 64-bit register, so r3 is compared unmasked.
    const bool none = state == 0 || (state >= 4 && state <= 6) || state == 10;
    EXPECT_EQ(ctx.r3, none ? 0xFFFFFFFFFFFFFFFFull : 0x00030201ull) << state;
  }
}

}  // namespace
}  // namespace velra::test
