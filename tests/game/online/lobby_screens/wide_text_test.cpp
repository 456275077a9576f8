// The guest library's wide string (growth, insert, erase, assign, the
// checked position and its errors) and the request list of the kana method.
#include <string>

#include "online/lobby_screens/text_entry.h"
#include "online/lobby_screens/wide_text.h"
#include "online_screen_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

namespace on = game::online;

// Checks the guest library's wide string and a linked request list by calling the routines with
// raw register values and reading guest memory back. Range and length errors end the title, so the
// fixture installs a handler that throws this type, and ends_title turns the throw into a result
// the tests can expect. Strings are first built with make(), which uses the library's own growth,
// so inline and separately stored texts both occur. The list test links its nodes around a
// sentinel it sets up itself.
struct WideTextEnded {
  int code;
};

constexpr uint32_t kString = 0x83E70000;
constexpr uint32_t kOther = 0x83E70100;
constexpr uint32_t kChars = 0x83E70200;
// Two words, an owner and an address inside it. The checked position is returned in this form, and
// the list routines take and return positions the same way.
constexpr uint32_t kPair = 0x83E70300;

class WideTextStringTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // Throwing leaves the guest routine at the point of the error instead of letting it run on.
    // The earlier handler is kept for TearDown.
    previous_ = crt::set_end_title_handler([](int code) { throw WideTextEnded{code}; });
  }
  void TearDown() override {
    // The handler outlives the fixture, so leaving it in place would make later tests throw a type
    // they do not catch.
    crt::set_end_title_handler(previous_);
    OnlineScreenFixture::TearDown();
  }
  on::WideTextString& w(uint32_t at = kString) { return guest::at<on::WideTextString>(base, at); }
  // A string holding `text` with the library's own growth.
  void make(std::u16string_view text, uint32_t at = kString) {
    on::wide_text_make_empty(base, at);
    on::wide_text_assign_units(ctx, base, at, text);
  }
  std::u16string text(uint32_t at = kString) { return on::wide_text_units(base, at); }
  void put_wide(uint32_t at, std::u16string_view units) {
    for (size_t i = 0; i <= units.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < units.size() ? units[i] : 0);
  }
  // Arguments not given are set to 0, so no register value from an earlier call reaches the
  // routine.
  void call(void (*routine)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0,
            uint64_t r6 = 0, uint64_t r7 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    routine(ctx, base);
  }
  // Only the fixture's own exception counts as the title ending; anything else passes through and
  // fails the test. The routine is left midway, so a string should be built anew before its text
  // is checked again.
  bool ends_title(void (*routine)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0,
                  uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0) {
    try {
      call(routine, r3, r4, r5, r6, r7);
    } catch (const WideTextEnded&) {
      return true;
    }
    return false;
  }

  crt::EndTitleHandler previous_;
};

TEST_F(WideTextStringTest, GrowthTakesEightNMinusOneOrHalfAsMuchAgain) {
  struct Case {
    uint32_t capacity, grow_to, want;
  };
  // 7 -> 8: 8 | 7 = 15. 40 -> 41: 47 / 3 is below 20, so 40 + 20. 15 -> 40:
  // 47 / 3 = 15 is not below 7, so 47.
  const Case cases[] = {{7, 8, 15}, {40, 41, 60}, {15, 40, 47}, {15, 15, 15}};
  for (const Case& c : cases) {
    make(u"abcdefg");
    if (c.capacity > 7) {
      // A heap buffer of exactly that capacity, as the string may hold one.
      const uint32_t chars = on::wide_text_data(base, kString);
      // The buffer needs room for the terminator too: capacity 40 takes 2 * 41 = 82 bytes.
      ctx.r3 = 2 * (c.capacity + 1);
      sub_829A5078(ctx, base);
      const uint32_t heap = guest::r32(ctx.r3);
      // The seven characters and their terminator are 16 bytes. They must be copied before the
      // buffer's address is stored at +4, because it overwrites the first inline characters.
      guest::copy_guest(base, heap, chars, 16);
      put_u32(kString + 4, heap);
      w().capacity = c.capacity;
    }
    call(sub_82558E40, kString, c.grow_to, 0);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(w().capacity, c.want) << c.capacity << " -> " << c.grow_to;
    EXPECT_EQ(text(), u"abcdefg") << "the text is kept";
    EXPECT_EQ(u16(on::wide_text_data(base, kString) + 14), 0u);
  }
  call(sub_82558E40, kString, 0, 0);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(w().length, 0u) << "growing to 0 empties";
  // 0x7FFFFFFF characters and a terminator would take 2^32 bytes, more than a 32-bit size can
  // express.
  EXPECT_TRUE(ends_title(sub_82558E40, kString, 0x7FFFFFFF, 0)) << "the length error";
}

TEST_F(WideTextStringTest, InsertEraseAndAppendMoveTheTail) {
  make(u"abcdef");
  call(sub_82558688, kString, 6, 1, u'g');
  EXPECT_EQ(text(), u"abcdefg") << "at the length: appends";
  call(sub_82558688, kString, 2, 1, u'X');
  EXPECT_EQ(text(), u"abXcdefg") << "before the character at the position";
  // The eighth character no longer fits inline, and 8 | 7 gives the new capacity of 15.
  EXPECT_EQ(w().capacity, 15u);
  call(sub_82558790, kString, 1, 2);
  EXPECT_EQ(text(), u"acdefg");
  // A count larger than what remains is cut, so 0xFFFFFFFF erases from position 4 to the end.
  call(sub_82558790, kString, 4, 0xFFFFFFFF);
  EXPECT_EQ(text(), u"acde");

  make(u"xy", kOther);
  call(sub_825589C8, kString, 1, kOther, 1, 0xFFFFFFFF);
  EXPECT_EQ(text(), u"aycde") << "the source's tail from its offset";
  // Source and target are the same string, and making room at 3 moves its tail. The first three
  // characters "ayc" must still arrive as they were, giving "ayc" + "ayc" + "de".
  call(sub_825589C8, kString, 3, kString, 0, 3);
  EXPECT_EQ(text(), u"aycaycde") << "a string inserted into itself gives its old characters";

  put_wide(kChars, u"12345");
  call(sub_825590E0, kString, kChars, 3);
  EXPECT_EQ(text(), u"aycaycde123");
  // The source address is the string's second character, so two characters from there are "yc".
  // The length becomes 13, which puts the terminator at byte 26.
  call(sub_82558BA0, kString, on::wide_text_data(base, kString) + 2, 0, 2);
  EXPECT_EQ(text(), u"aycaycde123yc") << "an append from its own characters";
  EXPECT_EQ(u16(on::wide_text_data(base, kString) + 26), 0u);

  // Position 15 is past the length of 13, for the insert and for the erase. In the third call the
  // target position is valid, but offset 3 is past the two characters of "xy".
  EXPECT_TRUE(ends_title(sub_82558688, kString, 15, 1, u'z')) << "past the length";
  EXPECT_TRUE(ends_title(sub_82558790, kString, 15, 1));
  EXPECT_TRUE(ends_title(sub_825589C8, kString, 0, kOther, 3, 1)) << "past the source";
}

TEST_F(WideTextStringTest, AssignKeepsOnlyTheChosenPart) {
  make(u"0123456789");
  // Taking a part of itself keeps four characters from index 3 and drops both ends.
  call(sub_82559248, kString, kString, 3, 4);
  EXPECT_EQ(text(), u"3456") << "from its own middle";
  make(u"0123456789", kOther);
  call(sub_82559248, kString, kOther, 8, 5);
  EXPECT_EQ(text(), u"89") << "the count is cut to what remains";
  EXPECT_TRUE(ends_title(sub_82559248, kString, kOther, 11, 1));

  make(u"abcdefghij");
  // The source lies inside the buffer being assigned to, starting at its third character, so it
  // must be read correctly although the target is the same memory.
  call(sub_82559350, kString, on::wide_text_data(base, kString) + 4, 3);
  EXPECT_EQ(text(), u"cde") << "characters of its own";
  put_wide(kChars, u"pqrstuvwxyz");
  call(sub_82559350, kString, kChars, 9);
  EXPECT_EQ(text(), u"pqrstuvwx");

  // Read before the reset, which turns the word at +4 back into inline characters.
  const uint32_t heap = u32(kString + 4);
  call(sub_82558638, kString);
  EXPECT_EQ(w().capacity, 7u);
  EXPECT_EQ(w().length, 0u);
  EXPECT_EQ(u16(kString + 4), 0u);
  EXPECT_NE(heap, kString + 4);
}

TEST_F(WideTextStringTest, CheckedPositionTrapsOutsideTheCharacters) {
  make(u"abc");
  const uint32_t data = on::wide_text_data(base, kString);
  // The characters and their terminator pass; the trap is logged for the
  // first address outside them.
  for (const uint32_t at : {data, data + 6}) {
    // Byte 6 is the terminator of "abc", the last address accepted; byte 8 is the first outside.
    // The accepted ones run first, so the check for no trap cannot see the one provoked below.
    call(sub_82559568, kPair, at, kString);
    EXPECT_FALSE(logged("cpu", "trap hit (type 22)")) << std::hex << at;
    EXPECT_EQ(u32(kPair), kString);
    EXPECT_EQ(u32(kPair + 4), at);
  }
  call(sub_82559568, kPair, data + 8, kString);
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
}

TEST_F(WideTextStringTest, RequestListInsertsBeforeTheNodeAndErasesOne) {
  constexpr uint32_t kList = 0x83E70400;  // {+4 sentinel, +8 count}
  constexpr uint32_t kSentinel = 0x83E70500;
  constexpr uint32_t kElement = 0x83E70600;
  put_u32(kList + 4, kSentinel);
  // An empty list is a sentinel linked to itself, with next at +0 and previous at +4. A node's
  // element begins at +8.
  put_u32(kSentinel, kSentinel);
  put_u32(kSentinel + 4, kSentinel);
  std::vector<uint32_t> nodes;
  for (uint32_t status : {11u, 22u, 33u}) {
    put_u32(kElement, status);
    put_u32(kElement + 24, status + 1);
    put_u32(kPair, kList);
    // Inserting before the sentinel appends, so the nodes stay in the order 11, 22, 33. The words
    // at +0 and +24 are the first and last of the 28-byte element.
    put_u32(kPair + 4, kSentinel);
    call(sub_82558ED8, kList, kPair, kElement);
    nodes.push_back(guest::r32(ctx.r3));
  }
  EXPECT_EQ(u32(kList + 8), 3u);
  EXPECT_EQ(u32(kSentinel), nodes[0]);
  EXPECT_EQ(u32(nodes[0]), nodes[1]);
  EXPECT_EQ(u32(nodes[2] + 4), nodes[1]);
  EXPECT_EQ(u32(nodes[1] + 8), 22u);
  EXPECT_EQ(u32(nodes[1] + 8 + 24), 23u) << "all 28 bytes copied";

  // Erasing the middle node must join its neighbours in both directions, which the two link checks
  // below confirm.
  call(sub_8252C500, kPair, kList, nodes[1]);
  EXPECT_EQ(guest::r32(ctx.r3), kPair);
  EXPECT_EQ(u32(kPair + 4), nodes[2]) << "the position after it";
  EXPECT_EQ(u32(kList + 8), 2u);
  EXPECT_EQ(u32(nodes[0]), nodes[2]);
  EXPECT_EQ(u32(nodes[2] + 4), nodes[0]);
  call(sub_8252C500, kPair, kList, kSentinel);
  EXPECT_EQ(u32(kList + 8), 2u) << "the end position is no node";
  EXPECT_EQ(u32(kSentinel + 4), nodes[2]);

  // 0x09249249 is 153391689, and times 28 bytes that is 4294967292, just under 2^32. One more
  // element would exceed a 32-bit size, so the insert must end in the error. Only the count is
  // set; the list still has two nodes.
  put_u32(kList + 8, 0x09249249);
  EXPECT_TRUE(ends_title(sub_82558ED8, kList, kPair, kElement)) << "at the largest count";
}

}  // namespace
}  // namespace velra::test
