// The text check: its start in two locales, its poll over the two completion
// blocks and result buffers, and its destruction.
#include "online/network/network_root.h"
#include "platform/crt/crt.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCheck = 0x83E48000;
constexpr uint32_t kResults0 = 0x83E48100;
constexpr uint32_t kResults1 = 0x83E48120;
constexpr uint32_t kArray0 = 0x83E48140;
constexpr uint32_t kArray1 = 0x83E48150;
constexpr uint32_t kText = 0x83E48200;
constexpr uint32_t kWord = 0x83E48300;
constexpr uint32_t kVerify = 0x829817A0;
constexpr uint32_t kRejected = 0x80004005;

class TextCheckTest : public AnsweredCallsFixture {
 protected:
  // A check in `state` with both requests finished: request i's block has
  // the extended error errors[i] and its one string the result results[i].
  void put_check(uint32_t state, uint32_t error0 = 0, uint32_t error1 = 0, uint32_t result0 = 0,
                 uint32_t result1 = 0) {
    guest::fill_guest(base, kCheck, 0, 80);
    put_u32(kCheck + 24, error0);
    put_u32(kCheck + 28 + 24, error1);
    put_u32(kCheck + 68, kResults0);
    put_u32(kCheck + 72, kResults1);
    put_u32(kCheck + 76, state);
    const uint32_t results[] = {kResults0, kResults1}, arrays[] = {kArray0, kArray1};
    const uint32_t strings[] = {result0, result1};
    for (int i = 0; i < 2; ++i) {
      put_u16(results[i], 1);
      put_u32(results[i] + 2, arrays[i]);
      put_u32(arrays[i], strings[i]);
    }
  }
  uint32_t poll() {
    ctx.r3 = kCheck;
    sub_8252B238(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t state() { return u32(kCheck + 76); }
};

TEST_F(TextCheckTest, AFinishedCheckAnswersItsVerdict) {
  struct Case {
    uint32_t state, answer;
  };
  for (const Case c : {Case{2, 0}, {3, kRejected}, {4, kRejected}, {0, 1}, {5, 1}}) {
    put_check(c.state);
    EXPECT_EQ(poll(), c.answer) << c.state;
    EXPECT_EQ(state(), c.state);
  }
  ctx.r3 = 0;
  sub_8252B238(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u) << "no check";
}

TEST_F(TextCheckTest, AVerifyingCheckWaitsForBothRequestsThenJudgesBothLocales) {
  struct Case {
    const char* what;
    uint32_t error0, error1, result0, result1, answer;
  };
  const Case cases[] = {
      {"accepted in both", 0, 0, 0, 0, 0},
      {"rejected in the second locale", 0, 0, 0, 1, kRejected},
      {"rejected in the first locale", 0, 0, 3, 0, kRejected},
      {"an extended error", 0x80070490, 0, 0, 0, kRejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_check(1, c.error0, c.error1, c.result0, c.result1);
    EXPECT_EQ(poll(), c.answer);
    EXPECT_EQ(state(), c.answer == 0 ? 2u : 4u);
    EXPECT_EQ(poll(), c.answer) << "the verdict stays";
  }

  // The first request failed, the second still runs.
  put_check(1, 0x80070490);
  put_u32(kCheck + 28, 997);
  EXPECT_EQ(poll(), 997u);
  EXPECT_EQ(state(), 1u);
}

// Only the string asked for is read, whatever count the result buffer gives.
TEST_F(TextCheckTest, AResultCountAboveOneReadsOneString) {
  put_check(1);
  put_u16(kResults0, 0xFFFF);
  put_u32(kArray0 + 4, 1);  // a second "string" that was never asked for
  EXPECT_EQ(poll(), 0u);
}

TEST_F(TextCheckTest, CreatingDescribesTheTextToBothRequests) {
  const char16_t text[] = u"Hi there";
  for (uint32_t i = 0; i < 9; ++i) put_u16(kText + 2 * i, text[i]);
  answer(kVerify, 1627);  // the offline console refuses the request
  ctx.r3 = kText;
  sub_8252BE78(ctx, base);
  const uint32_t check = guest::r32(ctx.r3);
  ASSERT_NE(check, 0u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(guest::load_u16(base, check + 56 + 6 * i), 8u) << i;
    EXPECT_EQ(guest::load_u32(base, check + 58 + 6 * i), kText) << i;
  }
  // A request refused before it started never fills its block: failed.
  EXPECT_EQ(guest::load_u32(base, check + 76), 4u);
  ctx.r3 = check;
  sub_8252B238(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kRejected);
}

TEST_F(TextCheckTest, DestroyingCancelsARunningRequestFreesAndClearsTheWord) {
  put_u32(kWord, 0);
  ctx.r3 = kWord;
  sub_8252BED8(ctx, base);
  EXPECT_EQ(u32(kWord), 0u);

  const uint32_t check = crt::heap_allocate(base, 80);
  const uint32_t buffer = crt::heap_allocate(base, 14);
  guest::fill_guest(base, check, 0, 80);
  put_u32(check + 28, 997);  // request 1 still runs
  put_u32(check + 72, buffer);
  put_u32(kWord, check);
  ctx.r3 = kWord;
  sub_8252BED8(ctx, base);
  EXPECT_EQ(u32(kWord), 0u);
  EXPECT_NE(u32(check + 28), 997u) << "cancelled before the block is freed";
  EXPECT_EQ(crt::heap_block_size(base, buffer), 0u);
  EXPECT_EQ(crt::heap_block_size(base, check), 0u);
}

}  // namespace
}  // namespace velra::test
