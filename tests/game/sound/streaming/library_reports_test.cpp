// The library's message hook, error report, notices, decoder error channel
// and number texts.
#include <string>

#include "library_test.h"

namespace velra::test {
namespace {

using namespace game::streaming;

// The texts lie 0x400 (1,024) bytes apart, so the longest one here, 302 characters and its
// terminator, ends well before the next address.
constexpr uint32_t kText = 0x83100000;
constexpr uint32_t kSecond = 0x83100400;
constexpr uint32_t kOut = 0x83100800;
constexpr uint32_t kCallback = 0x82A70100;

class LibraryReportsTest : public LibraryTest {
 protected:
  // The context is shared by all calls of a test: r3 carries the text's address in and holds
  // whatever the routine leaves there, which AHookWordOfZeroIsTheEmptyRoutine reads back.
  void report(uint32_t address) {
    ctx.r3 = address;
    sub_829A8918(ctx, base);
  }
  void error(uint32_t address) {
    ctx.r3 = address;
    sub_829B05E0(ctx, base);
  }
};

TEST_F(LibraryReportsTest, TheHookGetsItsUserWordAndTheTextUnlessSuppressed) {
  report(text(kText, "lock failed"));
  ASSERT_EQ(hook_texts, std::vector<std::string>{"lock failed"});
  EXPECT_EQ(hook_users[0], kHookUserWord);

  // The same text is reported again with the suppress word set, so a count that stays at 1 shows
  // the second report was dropped before the hook.
  put_u32(kHookSuppress, 0xFFFFFFFF);
  report(kText);
  EXPECT_EQ(hook_texts.size(), 1u);
}

TEST_F(LibraryReportsTest, InstallingNoHookStoresTheEmptyRoutineAndStillTheUserWord) {
  // r3 is the routine to install and r4 its user word. Zero is replaced by the empty routine's
  // address, so the hook word stays callable.
  ctx.r3 = 0;
  ctx.r4 = 0x1234;
  sub_829A8950(ctx, base);
  EXPECT_EQ(u32(kHookRoutine), kEmptyRoutine);
  EXPECT_EQ(u32(kHookUser), 0x1234u);
  report(text(kText, "dropped"));
  EXPECT_TRUE(hook_texts.empty());
}

// An image whose data never installed a hook holds 0 in the hook word: a
// report is the empty routine's call, not an unresolved call per text.
TEST_F(LibraryReportsTest, AHookWordOfZeroIsTheEmptyRoutine) {
  put_u32(kHookRoutine, 0);
  put_u32(kHookUser, 0x5678);
  report(text(kText, "dropped"));
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
  // A report passes the user word in r3 and the text in r4; an r3 that still holds 0x5678 shows
  // that nothing overwrote it on the way.
  EXPECT_EQ(ctx.r3, 0x5678u) << "the empty routine leaves r3 as the user word";
}

TEST_F(LibraryReportsTest, AHookThatReportsAgainIsNotReenteredAndLaterReportsStillArrive) {
  int calls = 0;
  constexpr uint32_t kLooping = 0x82A70200;
  fake(kLooping, [&](PPCContext& c, uint8_t* b) {
    ++calls;
    // A hook receives the text in r4 while the report routine expects it in r3, so it has to be
    // moved before the nested call.
    c.r3 = c.r4;
    sub_829A8918(c, b);  // as a registry callback that passes the text back
  });
  ctx.r3 = kLooping;
  ctx.r4 = 0;
  sub_829A8950(ctx, base);
  report(text(kText, "loop"));
  EXPECT_EQ(calls, 1);
  // The second report shows that the guard against re-entry is lifted once the outer report
  // returns; a guard left set would keep the count at 1.
  report(kText);
  EXPECT_EQ(calls, 2);
}

TEST_F(LibraryReportsTest, AnErrorKeeps255CharactersAsLastErrorAnd127AsNotice) {
  // Of these 300 characters the last error keeps 200 a's and 55 b's, and the notice 127 a's, so
  // the two cuts can't be confused.
  const std::string long_text = std::string(200, 'a') + std::string(100, 'b');
  put_string(kText, long_text);
  put_u32(kErrorCallback, kCallback);
  put_u32(kErrorUser, 77);
  std::vector<std::string> seen;
  fake(kCallback, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), 77u);
    EXPECT_EQ(guest::r32(c.r4), kLastError);
    seen.push_back(guest::read_cstring(b, guest::r32(c.r4)));
  });
  error(kText);
  EXPECT_EQ(string_at(kLastError), long_text.substr(0, 255));
  EXPECT_EQ(u8(kLastError + 255), 0);
  EXPECT_EQ(string_at(kNotice), long_text.substr(0, 127));
  EXPECT_EQ(seen, std::vector<std::string>{long_text.substr(0, 255)});
  // The error callback sees the 255-character text, but the hook is handed the shorter notice, cut
  // to 127.
  EXPECT_EQ(hook_texts, std::vector<std::string>{long_text.substr(0, 127)});
}

TEST_F(LibraryReportsTest, AnErrorTextIsNeverTakenAsAFormat) {
  // Used as a format, %s and %n would take leftover registers as addresses to read from and write
  // to; the text has to arrive character for character.
  error(text(kText, "50% done %s %n %d"));
  EXPECT_EQ(string_at(kNotice), "50% done %s %n %d");
  EXPECT_EQ(string_at(kLastError), "50% done %s %n %d");
}

TEST_F(LibraryReportsTest, ANullErrorPostsTheFixedNoticeAndLeavesTheLastError) {
  text(kTextNullError, "no error text");
  put_string(kLastError, "earlier error");
  put_u32(kErrorCallback, kCallback);
  int calls = 0;
  fake(kCallback, [&](PPCContext&, uint8_t*) { ++calls; });
  error(0);
  EXPECT_EQ(string_at(kNotice), "no error text");
  EXPECT_EQ(string_at(kLastError), "earlier error");
  EXPECT_EQ(calls, 0);

  ctx.r3 = kText;  // the two-part form with either text missing
  ctx.r4 = 0;
  // The notice is emptied first, so the fixed text found afterwards must come from the two-part
  // call and not from the null error above.
  put_string(kNotice, "");
  sub_829B0660(ctx, base);
  EXPECT_EQ(string_at(kNotice), "no error text");
  EXPECT_EQ(string_at(kLastError), "earlier error");
}

TEST_F(LibraryReportsTest, ATwoPartErrorJoinsTheTextsAndCutsThemTo255) {
  const std::string first(200, 'f'), second(100, 's');
  put_string(kText, first);
  put_string(kSecond, second);
  ctx.r3 = kText;
  ctx.r4 = kSecond;
  sub_829B0660(ctx, base);
  // 200 f's leave room for 55 of the 100 s's. The notice's 127 characters end inside the first
  // text.
  EXPECT_EQ(string_at(kLastError), (first + second).substr(0, 255));
  EXPECT_EQ(string_at(kNotice), first.substr(0, 127));
}

TEST_F(LibraryReportsTest, AnErrorCallbackThatReportsAgainIsNotReentered) {
  put_u32(kErrorCallback, kCallback);
  text(kSecond, "inner");
  int calls = 0;
  fake(kCallback, [&](PPCContext& c, uint8_t* b) {
    ++calls;
    c.r3 = kSecond;
    sub_829B05E0(c, b);
  });
  error(text(kText, "outer"));
  EXPECT_EQ(calls, 1);
  // The nested error is dropped whole, not just its callback: had it been stored, "inner" would
  // have replaced the last error, which was already written when the callback ran.
  EXPECT_EQ(string_at(kLastError), "outer");
  EXPECT_EQ(hook_texts, std::vector<std::string>{"outer"});
}

TEST_F(LibraryReportsTest, AFormattedNoticeFormatsItsArgumentsAndGoesToCallbackAndHook) {
  text(kText, "handle %d of %s");
  text(kSecond, "reader");
  put_u32(kNoticeCallback, kCallback);
  put_u32(kNoticeUser, 9);
  std::vector<uint32_t> callback_args;
  fake(kCallback, [&](PPCContext& c, uint8_t*) {
    callback_args = {guest::r32(c.r3), guest::r32(c.r4)};
  });
  // The format is in r3 and its arguments follow from r4 on: 14 for %d, then the guest address of
  // "reader" for %s.
  ctx.r3 = kText;
  ctx.r4 = 14;
  ctx.r5 = kSecond;
  sub_829B0A70(ctx, base);
  EXPECT_EQ(string_at(kNotice), "handle 14 of reader");
  EXPECT_EQ(callback_args, (std::vector<uint32_t>{9, kNotice}));
  EXPECT_EQ(hook_texts, std::vector<std::string>{"handle 14 of reader"});
}

TEST_F(LibraryReportsTest, ANullNoticeOnlyCallsTheNoticeCallbackWithNoText) {
  put_string(kNotice, "kept");
  ctx.r3 = 0;
  sub_829B0B20(ctx, base);  // no callback: nothing at all
  put_u32(kNoticeCallback, kCallback);
  std::vector<uint32_t> texts;
  fake(kCallback, [&](PPCContext& c, uint8_t*) { texts.push_back(guest::r32(c.r4)); });
  ctx.r3 = 0;
  sub_829B0B20(ctx, base);
  // The callback is given address 0 itself, not the notice buffer, whose earlier text stays as it
  // was.
  EXPECT_EQ(texts, std::vector<uint32_t>{0});
  EXPECT_EQ(string_at(kNotice), "kept");
  EXPECT_TRUE(hook_texts.empty());

  put_string(kText, std::string(130, 'n'));
  ctx.r3 = kText;
  sub_829B0B20(ctx, base);
  EXPECT_EQ(string_at(kNotice), std::string(127, 'n'));
  EXPECT_EQ(texts.back(), kNotice);
}

TEST_F(LibraryReportsTest, TheDecoderChannelFormatsIntoItsBufferForItsCallbackOnly) {
  constexpr uint32_t kUser = 0x44;
  std::vector<std::string> seen;
  fake(kCallback, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), kUser);
    seen.push_back(guest::read_cstring(b, guest::r32(c.r4)));
  });
  ctx.r3 = kCallback;
  ctx.r4 = kUser;
  sub_829B1320(ctx, base);
  // Formatted in full this would be 300 d's and a 5, 301 characters; the buffer takes 255 and the
  // terminator, so the number is cut off.
  std::string format(300, 'd');
  format += "%d";
  put_string(kText, format);
  ctx.r3 = kText;
  ctx.r4 = 5;
  sub_829B1358(ctx, base);
  EXPECT_EQ(seen, std::vector<std::string>{std::string(255, 'd')});
  EXPECT_EQ(u8(kDecoderError + 255), 0);
  EXPECT_TRUE(hook_texts.empty());

  // Removing the callback clears the user word too, although r4 still passes kUser. The message
  // hook differs: it stores the user word even without a routine.
  ctx.r3 = 0;
  ctx.r4 = kUser;
  sub_829B1320(ctx, base);
  EXPECT_EQ(u32(kDecoderErrorCallback), 0u);
  EXPECT_EQ(u32(kDecoderErrorUser), 0u);
}

TEST_F(LibraryReportsTest, ANumberTextKeepsItsLeastSignificantDigitsThatFit) {
  struct Case {
    int32_t value;
    uint32_t size;
    // The size includes the terminator: 4 bytes hold three digits, so 12345 gives "345". 906 in 3
    // bytes gives "06", its inner zero kept, and a size of 1 leaves just the terminator.
    const char* expected;
  } cases[] = {{12345, 4, "345"}, {7, 1, ""}, {12345, 16, "12345"}, {906, 3, "06"}, {0, 4, "0"}};
  for (const Case& c : cases) {
    put_string(kOut, "########");
    ctx.r3 = static_cast<uint32_t>(c.value);
    ctx.r4 = kOut;
    ctx.r5 = c.size;
    sub_829B0708(ctx, base);
    EXPECT_EQ(string_at(kOut), c.expected) << c.value << " in " << c.size;
  }
  put_u8(kOut, '#');
  ctx.r3 = 5, ctx.r4 = kOut, ctx.r5 = 0;  // no room even for the terminator
  sub_829B0708(ctx, base);
  EXPECT_EQ(u8(kOut), '#');
}

TEST_F(LibraryReportsTest, TheSecondNumberGetsFourBytesLessTheTextAndNoMoreThanTheOutputHas) {
  text(kNumberSeparator, "/");
  struct Case {
    int32_t first, second;
    uint32_t size;
    // With 23 after "1/", 4 - 2 = 2 bytes remain, one digit and the terminator, hence "1/3". "12/"
    // leaves 4 - 3 = 1 byte, the terminator alone. In an output of 3 bytes, "1/" also leaves 1,
    // this time because of the output's size.
    const char* expected;
  } cases[] = {{2, 1, 16, "2/1"}, {1, 23, 16, "1/3"}, {12, 5, 16, "12/"}, {1, 23, 3, "1/"}};
  for (const Case& c : cases) {
    guest::fill_guest(base, kOut, '#', 16);
    put_u8(kOut + 16, 0);
    ctx.r3 = static_cast<uint32_t>(c.first);
    ctx.r4 = static_cast<uint32_t>(c.second);
    ctx.r5 = kOut;
    ctx.r6 = c.size;
    sub_829B07B0(ctx, base);
    EXPECT_EQ(string_at(kOut), c.expected) << c.first << "," << c.second << " in " << c.size;
    // The byte just past the given size must be untouched: still '#' for size 3, and the 0 placed
    // at kOut + 16 for size 16.
    EXPECT_EQ(u8(kOut + c.size), c.size < 16 ? '#' : 0);
  }
}

TEST_F(LibraryReportsTest, TheErrorResetClearsTheLastErrorAndItsCallback) {
  put_string(kLastError, "old");
  put_u32(kErrorCallback, kCallback);
  put_u32(kErrorUser, 3);
  // This routine is among both the module starts and the tear-downs of the library, so an error
  // callback installed before the first start-up doesn't survive it.
  sub_829B0598(ctx, base);
  EXPECT_EQ(string_at(kLastError), "");
  EXPECT_EQ(u32(kErrorCallback), 0u);
  EXPECT_EQ(u32(kErrorUser), 0u);
}

}  // namespace
}  // namespace velra::test
