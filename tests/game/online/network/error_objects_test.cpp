// The network layer's standard error object and its narrow text string:
// construction around a copy of the message, the base destructor, the string
// made from a zero-terminated text, and the library's assignments (inline up
// to 15 bytes, the heap and its growth beyond, a part of a string, a string
// assigned from its own text, the range and length errors).
#include <string>

#include "platform/crt/crt.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = 0x83E70000;
constexpr uint32_t kMessage = 0x83E70100;
constexpr uint32_t kText = 0x83E70200;

struct StringErrorEnded {
  int code;
};

class NetworkErrorObjectTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    previous_ = crt::set_end_title_handler([](int code) { throw StringErrorEnded{code}; });
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_);
    AnsweredCallsFixture::TearDown();
  }
  // The characters of the TextString at `at`: inline while the capacity is
  // 15, else at the heap address in +4; up to its length, then its
  // terminator byte.
  uint32_t data(uint32_t at) const { return u32(at + 24) > 15 ? u32(at + 4) : at + 4; }
  std::string text(uint32_t at) const {
    std::string out;
    for (uint32_t i = 0; i < u32(at + 20); ++i) out.push_back(static_cast<char>(u8(data(at) + i)));
    EXPECT_EQ(u8(data(at) + u32(at + 20)), 0u) << "terminated";
    return out;
  }
  void put_text(uint32_t at, const std::string& t) {
    for (size_t i = 0; i <= t.size(); ++i)
      put_u8(at + static_cast<uint32_t>(i), i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
  }
  // A string holding `t`, made from a zero-terminated copy of it.
  void make(uint32_t at, const std::string& t) {
    put_text(kText, t);
    ctx.r3 = at;
    ctx.r4 = kText;
    sub_8252D3B0(ctx, base);
  }
  void assign(uint32_t at, uint32_t source, uint32_t count) {
    ctx.r3 = at;
    ctx.r4 = source;
    ctx.r5 = count;
    sub_8252D508(ctx, base);
  }
  void assign_part(uint32_t at, uint32_t source, uint32_t position, uint32_t count) {
    ctx.r3 = at;
    ctx.r4 = source;
    ctx.r5 = position;
    ctx.r6 = count;
    sub_8252C770(ctx, base);
  }

 private:
  crt::EndTitleHandler previous_;
};

TEST_F(NetworkErrorObjectTest, ConstructionCopiesTheWholeMessageIntoAnEmptyString) {
  for (const std::string message : {"link lost", "the session host left the game early"}) {
    SCOPED_TRACE(message);
    make(kMessage, message);
    put_u32(kObject + 8 + 24, 99);
    put_u32(kObject + 8 + 20, 5);
    ctx.r3 = kObject;
    ctx.r4 = kMessage;
    sub_82525598(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kObject);
    EXPECT_EQ(u32(kObject), 0x823BD3DCu);
    EXPECT_EQ(u32(kObject + 4), 0x823BD394u);
    EXPECT_EQ(text(kObject + 8), message);
    EXPECT_EQ(text(kMessage), message) << "the message itself is kept";
    if (message.size() > 15) {
      EXPECT_NE(u32(kObject + 8 + 4), u32(kMessage + 4)) << "a heap text of its own";
    }
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(NetworkErrorObjectTest, AssignmentStaysInlineUpToFifteenBytesThenGrowsOnTheHeap) {
  // 15 bytes stay inline; 16 go to a heap block of 16n - 1 bytes (31); a
  // later growth past it takes half as much again when that is more than
  // the next step (47 -> 48 bytes: 47 + 23 = 70, not 63).
  make(kMessage, "fifteen bytes!!");
  EXPECT_EQ(u32(kMessage + 24), 15u);
  EXPECT_EQ(text(kMessage), "fifteen bytes!!");
  put_text(kText, "sixteen bytes!!!");
  assign(kMessage, kText, 16);
  EXPECT_EQ(u32(kMessage + 24), 31u);
  EXPECT_EQ(text(kMessage), "sixteen bytes!!!");
  const std::string long_text(40, 'a'), longer_text(48, 'b');
  put_text(kText, long_text);
  assign(kMessage, kText, 40);
  EXPECT_EQ(u32(kMessage + 24), 47u);
  put_text(kText, longer_text);
  assign(kMessage, kText, 48);
  EXPECT_EQ(u32(kMessage + 24), 70u);
  EXPECT_EQ(text(kMessage), longer_text);
  // A shorter text keeps the capacity; 0 bytes leave it empty.
  put_text(kText, "hello world");
  assign(kMessage, kText, 5);
  EXPECT_EQ(u32(kMessage + 24), 70u);
  EXPECT_EQ(text(kMessage), "hello");
  assign(kMessage, kText, 0);
  EXPECT_EQ(text(kMessage), "");
}

TEST_F(NetworkErrorObjectTest, PartsAndSelfAssignment) {
  make(kMessage, "network error 1167");
  make(kObject, "");
  assign_part(kObject, kMessage, 8, 5);
  EXPECT_EQ(text(kObject), "error");
  assign_part(kObject, kMessage, 14, 0xFFFFFFFF);  // -1: to the end
  EXPECT_EQ(text(kObject), "1167");
  assign_part(kObject, kMessage, 18, 3);  // at the end: nothing left
  EXPECT_EQ(text(kObject), "");
  // A string assigned from itself keeps only that part; the assignment of
  // bytes inside its own text takes the same road.
  assign_part(kMessage, kMessage, 8, 5);
  EXPECT_EQ(text(kMessage), "error");
  assign(kMessage, data(kMessage) + 1, 3);
  EXPECT_EQ(text(kMessage), "rro");
  EXPECT_TRUE(calls.empty());
}

TEST_F(NetworkErrorObjectTest,
       APositionPastTheSourceRaisesTheRangeErrorAndAHugeLengthTheLengthError) {
  make(kMessage, "abc");
  make(kObject, "kept");
  EXPECT_THROW(assign_part(kObject, kMessage, 4, 1), StringErrorEnded);
  EXPECT_EQ(text(kObject), "kept");
  EXPECT_THROW(assign(kObject, kText, 0xFFFFFFFF), StringErrorEnded);
  EXPECT_EQ(text(kObject), "kept");
}

TEST_F(NetworkErrorObjectTest, DestructorFreesOnlyAHeapMessage) {
  ctx.r3 = 64;
  sub_829A5078(ctx, base);
  const uint32_t heap = guest::r32(ctx.r3);
  put_u32(kObject, 0x823BD5F0);
  put_u32(kObject + 8 + 4, heap);
  put_u32(kObject + 8 + 20, 40);
  put_u32(kObject + 8 + 24, 47);
  ctx.r3 = kObject;
  sub_82525600(ctx, base);
  EXPECT_EQ(u32(kObject), 0x823BD3DCu) << "the base class table";
  EXPECT_EQ(u32(kObject + 8 + 24), 15u);
  EXPECT_EQ(u32(kObject + 8 + 20), 0u);
  ctx.r3 = 64;
  sub_829A5078(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), heap) << "the heap text was given back";

  put_u32(kObject + 8 + 4, 0x41424344);  // inline text: nothing to free
  ctx.r3 = kObject;
  sub_82525600(ctx, base);
  EXPECT_EQ(u32(kObject + 8 + 20), 0u);
}

TEST_F(NetworkErrorObjectTest, TextStringFromTextMeasuresIt) {
  // The text ends at its first zero byte; the string starts empty whatever
  // the storage held.
  put_bytes(kText, {'o', 'u', 't', ' ', 'o', 'f', 0, 'x'});
  put_u32(kMessage + 24, 31);
  put_u32(kMessage + 20, 9);
  ctx.r3 = kMessage;
  ctx.r4 = kText;
  sub_8252D3B0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kMessage);
  EXPECT_EQ(u32(kMessage + 24), 15u);
  EXPECT_EQ(text(kMessage), "out of");
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velra::test
