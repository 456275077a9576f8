// The lobby's notice step, the posting of a text and the count of the texts
// held in the ring.
#include <string>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

// Checks the lobby's notices and its text ring by writing their guest memory by hand and calling
// the routines on it. shown() hands out the active notice until its time is up, then retires it to
// the free list and moves on. post() stores a text beside the ring and starts a check on it, while
// texts() counts from the ring's two positions.
constexpr uint32_t kNotices = 0x83C11D80;  // seven records of 56 bytes
constexpr uint32_t kFree = 0x83C11F40;
constexpr uint32_t kActive = 0x83C11F44;
constexpr uint32_t kRing = 0x83C11FC8;
// Both hold guest addresses of 160-byte entries, not indexes; a write position of 0 means the ring
// is not set up.
constexpr uint32_t kWrite = kRing + 5120, kRead = kRing + 5124;
constexpr uint32_t kPendingText = kRing + 5140, kTag = kRing + 5144, kText = kRing + 5146;
constexpr uint32_t kCheck = 0x83E40000;
// The check object: descriptors {u16 length, u32 text} at +56 and +62, the
// state word at +76 (0 until a check starts).
constexpr uint32_t kCheckState = kCheck + 76;
constexpr uint32_t kPosted = 0x83E41000;

// A record's first word links to the next; +48 is the tick it was first shown and +52 tells
// whether this call was the first to hand it out.
uint32_t notice(uint32_t i) { return kNotices + 56 * i; }

class NoticeQueueTest : public NetworkSessionFixture {
 protected:
  uint32_t shown() {
    sub_82523330(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The result is 1 whether the text is stored or ignored, so the tests look at the stored words
  // instead.
  uint32_t post(std::u16string_view text, uint32_t tag) {
    for (uint32_t i = 0; i < text.size(); ++i) put_u16(kPosted + 2 * i, text[i]);
    put_u16(kPosted + 2 * static_cast<uint32_t>(text.size()), 0);
    ctx.r3 = kPosted;
    ctx.r4 = tag;
    sub_82522D48(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t texts() {
    sub_82522DC0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(NoticeQueueTest, NoticeIsShownForThreeSecondsThenTheNextAtOnce) {
  EXPECT_EQ(shown(), 0u) << "nothing queued";
  put_u32(kActive, notice(2));
  put_u32(notice(2), notice(5));
  put_u32(kFree, notice(0));
  put_u64(notice(2) + 40, kA);
  put_u16(notice(2) + 8, u'N');
  EXPECT_EQ(shown(), notice(2));
  EXPECT_LE(now() - u32(notice(2) + 48), 100u);
  EXPECT_EQ(u32(notice(2) + 52), 1u) << "first handed out in this call";
  EXPECT_EQ(shown(), notice(2));
  EXPECT_EQ(u32(notice(2) + 52), 0u);

  // Setting the stamp back replaces sleeping; 2,900 leaves 100 ms to spare.
  put_u32(notice(2) + 48, now() - 2900);
  EXPECT_EQ(shown(), notice(2)) << "within 3,000 ms";
  put_u32(notice(2) + 48, now() - 3001);
  EXPECT_EQ(shown(), notice(5)) << "the next one in the same call";
  EXPECT_EQ(u32(notice(5) + 52), 1u);
  EXPECT_EQ(u32(kFree), notice(2)) << "retired to the free list";
  // Retiring pushes onto the front: the free list was notice 0 and is now 2, then 0.
  EXPECT_EQ(u32(notice(2)), notice(0));
  EXPECT_EQ(u16(notice(2) + 8), 0u);
  EXPECT_EQ(u64(notice(2) + 40), 0u);
  EXPECT_EQ(u32(notice(2) + 48), 0u);
}

TEST_F(NoticeQueueTest, TextIsPostedOnlyToAReadyRingWithNothingPending) {
  put_u32(kRing + 5136, kCheck);
  EXPECT_EQ(post(u"hi", 7), 1u);
  EXPECT_EQ(u32(kPendingText), 0u) << "the ring is not set up";
  EXPECT_EQ(u32(kCheckState), 0u) << "no check started";

  put_u32(kWrite, kRing + 160);
  std::u16string long_text(70, u'x');
  // The last of the 63 units kept, so a cut one place off would show.
  long_text[62] = u'y';
  EXPECT_EQ(post(long_text, 0x12345), 1u);
  EXPECT_EQ(u32(kPendingText), 1u);
  EXPECT_EQ(u16(kTag), 0x2345u);
  EXPECT_EQ(guest::read_wstring(base, kText, 80), long_text.substr(0, 63));
  // The check started on the stored text, in both locales.
  EXPECT_NE(u32(kCheckState), 0u);
  for (uint32_t at : {kCheck + 56, kCheck + 62}) {
    EXPECT_EQ(u16(at), 63u);
    EXPECT_EQ(u32(at + 2), kText);
  }
  put_u16(kCheck + 56, 0x7777);

  EXPECT_EQ(post(u"again", 9), 1u);
  EXPECT_EQ(u16(kTag), 0x2345u) << "a pending text is not replaced";
  EXPECT_EQ(u16(kText), u'x');
  EXPECT_EQ(u16(kCheck + 56), 0x7777u) << "no second check";
}

TEST_F(NoticeQueueTest, RingCountsTheEntriesBetweenReadAndWrite) {
  // Equal positions mean empty, so 31 is the largest true count. With write behind read the count
  // goes round the end: 1 - 30 + 32 = 3.
  struct Case {
    const char* what;
    uint32_t write, read, count;
  } cases[] = {
      {"empty", 5, 5, 0},
      {"write ahead", 7, 2, 5},
      {"write wrapped behind the read", 1, 30, 3},
      {"full circle but one", 0, 1, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kWrite, kRing + 160 * c.write);
    put_u32(kRead, kRing + 160 * c.read);
    EXPECT_EQ(texts(), c.count);
  }
  // A read position between entries is never reached: the count stops at
  // the ring's 32 entries.
  put_u32(kWrite, kRing + 160 * 4);
  // This is 328 bytes in; steps of 160 keep the extra 8 and miss the write position at 640.
  put_u32(kRead, kRing + 160 * 2 + 8);
  EXPECT_EQ(texts(), 32u);
}

}  // namespace
}  // namespace velra::test
