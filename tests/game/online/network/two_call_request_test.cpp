// The two-call request: the size query, the buffer kept or replaced, the
// second call, and the poll of the completion block.
#include "online/network/two_call_request.h"

#include <vector>

#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using game::online::poll_two_call_request;
using game::online::RequestBuffer;
using game::online::start_two_call_request;
using game::online::TwoCallOutcome;
using game::online::TwoCallRequest;

// Drives start_two_call_request and poll_two_call_request over words in guest memory. The
// fixture's request() supplies both calls as lambdas: the first writes a chosen size and gives a
// chosen answer, the second logs what it is handed in `issued`. The tests compare that log with
// the owner's buffer and capacity words, which carry over from one start to the next within a
// test, so the order of the starts matters. The poll needs no request and reads a completion block
// filled in by hand.
constexpr uint32_t kOwner = 0x83E51000;  // +0 buffer word, +4 capacity word
constexpr uint32_t kBlock = 0x83E51100;

class TwoCallRequestTest : public GameTest {
 protected:
  struct Issued {
    uint32_t buffer, size;
  };
  // A request whose first call answers `answer` with `size`.
  TwoCallRequest request(uint32_t answer, uint32_t size, RequestBuffer reuse, bool capacity) {
    TwoCallRequest r;
    // The answer and size are captured by value because the query runs after request() has
    // returned, when references to its parameters would dangle.
    r.query = [this, answer, size](uint32_t size_word) {
      put_u32(size_word, size);
      return answer;
    };
    r.issue = [this](uint32_t buffer, uint32_t size) {
      issued.push_back({buffer, size});
      return 997u;
    };
    // With 0 here a first answer of 0 and a size of 300 goes on to the second call, while an
    // answer of 1627 is refused even though it comes with a size.
    r.sized_answer = 0;
    r.buffer_word = kOwner;
    r.capacity_word = capacity ? kOwner + 4 : 0;
    r.reuse = reuse;
    return r;
  }
  std::vector<Issued> issued;
};

TEST_F(TwoCallRequestTest, RefusedOrSizelessFirstCallIssuesNothing) {
  put_u32(kOwner, 0x4000ABC0);  // a buffer the refusal must leave alone
  for (auto [answer, size] : {std::pair{1627u, 64u}, std::pair{0u, 0u}}) {
    const auto start =
        start_two_call_request(ctx, base, request(answer, size, RequestBuffer::kFresh, false));
    EXPECT_EQ(start.outcome, TwoCallOutcome::kRefused);
    EXPECT_EQ(start.answer, answer);
  }
  EXPECT_TRUE(issued.empty());
  EXPECT_EQ(u32(kOwner), 0x4000ABC0u);
}

TEST_F(TwoCallRequestTest, GrowingBufferIsKeptWhileLargeEnoughAndHandedWhole) {
  auto first = start_two_call_request(ctx, base, request(0, 300, RequestBuffer::kGrow, true));
  ASSERT_EQ(first.outcome, TwoCallOutcome::kIssued);
  EXPECT_EQ(first.answer, 997u);
  const uint32_t buffer = u32(kOwner);
  ASSERT_NE(buffer, 0u);
  EXPECT_EQ(u32(kOwner + 4), 300u);
  // A smaller need reuses the buffer and hands over all 300 bytes.
  start_two_call_request(ctx, base, request(0, 120, RequestBuffer::kGrow, true));
  // The capacity word still says 300, so a need of 120 neither allocates nor lowers the size
  // passed to the second call.
  EXPECT_EQ(u32(kOwner), buffer);
  // A larger one replaces it.
  start_two_call_request(ctx, base, request(0, 301, RequestBuffer::kGrow, true));
  EXPECT_NE(u32(kOwner), 0u);
  EXPECT_EQ(u32(kOwner + 4), 301u);
  ASSERT_EQ(issued.size(), 3u);
  EXPECT_EQ(issued[0].size, 300u);
  EXPECT_EQ(issued[1].buffer, buffer);
  EXPECT_EQ(issued[1].size, 300u);
  EXPECT_EQ(issued[2].size, 301u);
  // The heap may round a block up, so its size is only required to reach the 301 bytes asked for.
  EXPECT_GE(crt::heap_block_size(base, u32(kOwner)), 301u);
}

TEST_F(TwoCallRequestTest, WithoutCapacityWordTheHeapBlockDecidesAndNewBuffersAreCleared) {
  auto r = request(0, 4000, RequestBuffer::kGrow, false);
  r.zero_fill = true;
  start_two_call_request(ctx, base, r);
  const uint32_t small = u32(kOwner);
  for (uint32_t i = 0; i < 4000; i += 997) EXPECT_EQ(u8(small + i), 0) << i;
  // Dirties the old block, so a larger buffer that carried over its contents or its memory without
  // clearing would show 0x5A in its first byte.
  put_u8(small, 0x5A);
  auto larger = request(0, 9000, RequestBuffer::kGrow, false);
  larger.zero_fill = true;
  start_two_call_request(ctx, base, larger);
  const uint32_t grown = u32(kOwner);
  EXPECT_GE(crt::heap_block_size(base, grown), 9000u);
  EXPECT_EQ(u8(grown), 0);
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[1].size, 9000u) << "without a capacity word the needed size is handed";
}

TEST_F(TwoCallRequestTest, FreshBufferIsReplacedEveryTimeWithTheNeededSize) {
  start_two_call_request(ctx, base, request(0, 500, RequestBuffer::kFresh, false));
  const uint32_t first = u32(kOwner);
  start_two_call_request(ctx, base, request(0, 200, RequestBuffer::kFresh, false));
  EXPECT_NE(first, 0u);
  // Under kGrow the 500-byte block would have been large enough for 200 and kept; a block smaller
  // than 500 shows that it was not.
  EXPECT_LT(crt::heap_block_size(base, u32(kOwner)), 500u) << "a fresh block of the new size";
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[1].size, 200u);
  EXPECT_EQ(issued[1].buffer, u32(kOwner));
}

TEST_F(TwoCallRequestTest, PollReadsErrorThenLengthOnlyAfterThePendingWord) {
  struct Case {
    uint32_t status, extended, length;
    bool done;
    uint32_t error, items;
  };
  const Case cases[] = {
      {997, 0, 7, false, 0, 0},
      {0, 0, 7, true, 0, 7},
      {1223, 0x800704C7, 7, true, 0x800704C7, 0},
  };
  // The length word holds 7 in all three cases, but only the finished request without an error
  // reports it. For 997 nothing is reported; for 1223 the error comes from the word at +24 and the
  // length is given as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    put_u32(kBlock, c.status);
    put_u32(kBlock + 4, c.length);
    put_u32(kBlock + 24, c.extended);
    const auto poll = poll_two_call_request(ctx, base, kBlock);
    EXPECT_EQ(poll.done, c.done);
    EXPECT_EQ(poll.error, c.error);
    EXPECT_EQ(poll.length, c.items);
  }
}

}  // namespace
}  // namespace velra::test
