// The event pause menu: opening (the first ten titles listed, the window's
// fields, the caption and the description box), the caption's fade, the
// selection and the refresh that copy into a shown box, the confirmation's
// pop-up request with its spare bytes cleared, the close that leaves a
// closing window alone, and the re-show that restarts the fade.
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

// Drives the menu's routines through one menu block in guest memory and checks what they leave in
// the list, the transition, the description box and the pop-up request. Opening fills the block,
// and the fade, selection, confirmation, close and re-show calls then work on it, so each test
// opens the menu first. The fixture supplies texts in two languages, an entry list with an end
// mark, fake window callbacks and a linear fade curve.
constexpr uint32_t kMenu = 0x8341FA30;
constexpr uint32_t kEntries = 0x82BE4A70;
constexpr uint32_t kTexts = 0x83E60000;
// A message row is 36 bytes with one text pointer per language, so message 751 in language 2 is
// found at 36 * 751 + 8.
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint32_t kSaveData = 0x83E5F000;
constexpr uint32_t kHintLine = 0x833DE328;
constexpr uint32_t kBoxShown = 0x83984154, kBoxBody = 0x83984160, kBoxHint = 0x83984460;
constexpr uint32_t kTransition = 0x833B9474;
constexpr uint32_t kOpenCallback = 0x82A79640, kCloseCallback = 0x82A79650;
constexpr uint32_t kPopupRequest = 0x833B938C, kPopupOpen = 0x833B93A0;
constexpr uint32_t kListCount = 0x833B9448, kListTexts = 0x833B944C;

struct CallbackCall {
  uint32_t function, r3, r4;
};

class EventPauseMenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EC17C, 96.0f);
    put_f32(0x822002C8, 0.75f);
    put_f32(0x82200B40, 1.25f);
    put_f32(0x823EBFF8, 3.5f);
    put_f32(0x82064468, 0.5f);
    put_f32(0x82003290, 0.25f);
    wide(0x822A761C, u"");
    // One button character with its text, or two such pairs: the first gives the hint "AOK", the
    // second "AOKBNO".
    wide(0x822009A4, u"%c%s");
    wide(0x8220097C, u"%c%s%c%s");
    // Two more entries than the menu lists. Each text ends in its own letter, so a wrong index
    // shows: entry 3 has the title "Td" and the description "Dd".
    for (uint32_t i = 0; i < 12; ++i) {
      message(100 + i, u"T" + std::u16string(1, char16_t(u'a' + i)));
      message(200 + i, u"D" + std::u16string(1, char16_t(u'a' + i)));
    }
    entries(12);
    message(751, u"OK");
    message(752, u"NO");
    message(1167, u"CAP");
    message(1171, u"N");
    message(1172, u"Y");
    message(1178, u"SURE");
    put_u32(0x833B9774, kOpenCallback);
    put_u32(0x833B977C, kCloseCallback);
    put_u32(0x833B9780, 0x4242);
    for (uint32_t f : {kOpenCallback, kCloseCallback}) {
      fake(f, std::function<void(PPCContext&, uint8_t*)>([this, f](PPCContext& c, uint8_t*) {
             callbacks.push_back({f, guest::r32(c.r3), guest::r32(c.r4)});
           }));
    }
    // The fade curve: a + t (b - a) with t = r3 / r4.
    velra::game::set_unbuilt_observer([](uint32_t address, PPCContext& c, uint8_t* b) {
      // The observer is handed the address of the routine being called, so everything but the
      // curve is left alone. r5 points at the two floats a and b, and the answer goes back in f1.
      if (address != 0x8244EB40) return;
      const float a = guest::load_f32(b, guest::r32(c.r5));
      const float z = guest::load_f32(b, guest::r32(c.r5) + 4);
      const float t = static_cast<float>(static_cast<int32_t>(c.r3)) /
                      static_cast<float>(static_cast<int32_t>(c.r4));
      c.f1 = a + t * (z - a);
    });
  }
  void TearDown() override {
    // The observer is set through a free function, not held by the fixture, so it would outlast
    // this test if it were not cleared.
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void wide(uint32_t at, const std::u16string& s) {
    // The loop runs one step past the last character to write the terminating zero that read()
    // stops at.
    for (size_t i = 0; i <= s.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < s.size() ? s[i] : 0);
  }
  std::u16string read(uint32_t at) {
    std::u16string out;
    for (uint16_t c; (c = u16(at)) != 0; at += 2) out += static_cast<char16_t>(c);
    return out;
  }
  // Message `id` in language columns 0 and 2 (the latter in lower case).
  void message(uint32_t id, const std::u16string& s) {
    // A slot is 0x20 bytes, which is 15 characters and the terminator; a longer text would run
    // into the next slot. Each message takes two slots, one per language.
    const uint32_t at = kTexts + 0x20 * next_++;
    wide(at, s);
    put_u32(kTextTable + 36 * id, at);
    std::u16string lower = s;
    for (auto& c : lower) c = (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
    const uint32_t other = kTexts + 0x20 * next_++;
    wide(other, lower);
    put_u32(kTextTable + 36 * id + 8, other);
  }
  uint32_t text(uint32_t id) { return u32(kTextTable + 36 * id); }
  void entries(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      put_u32(kEntries + 8 * i, 100 + i);
      put_u32(kEntries + 8 * i + 4, 200 + i);
    }
    put_u32(kEntries + 8 * n, 0xFFFFFFFF);
    // The end mark gets a description as well. With n = 0 it is message 200, which is why an empty
    // list still expects "Da" in the box.
    put_u32(kEntries + 8 * n + 4, 200 + n);
  }
  void call(PPCFunc* routine, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = kMenu;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
  }
  int32_t word(uint32_t offset) { return static_cast<int32_t>(u32(kMenu + offset)); }

  std::vector<CallbackCall> callbacks;
  uint32_t next_ = 0;
};

TEST_F(EventPauseMenuTest, OpenListsAtMostTenTitlesAndRaisesTheFirstDescription) {
  struct Case {
    uint32_t entries;
    uint8_t quiet;
    uint32_t lock;
    uint32_t listed;
  };
  const Case cases[] = {{12, 0, 0, 10}, {3, 0, 0, 3}, {0, 0, 0, 0}, {12, 1, 0, 10}};
  for (const Case& c : cases) {
    entries(c.entries);
    put_u32(kListCount, 0);
    put_u32(0x833B948C, c.lock);
    // A marker text: a quiet open must leave it standing, while any other open replaces it with
    // the first description.
    wide(kBoxBody, u"old");
    put_u32(kTransition, 4);
    callbacks.clear();
    // Bit 8 of r5 is set in every case to prove that only the low byte decides about quiet; with
    // 0x100 the box must still be raised.
    call(sub_824F4518, 0x1234, 0x100 | c.quiet);
    EXPECT_EQ(u32(kListCount), c.listed) << c.entries;
    for (uint32_t i = 0; i < c.listed; ++i) EXPECT_EQ(u32(kListTexts + 4 * i), text(100 + i)) << i;
    EXPECT_EQ(read(kBoxBody), c.quiet ? u"old" : u"Da") << c.entries;
    if (!c.quiet) {
      EXPECT_EQ(read(kBoxHint), u"AOK");
    }
    EXPECT_EQ(u8(kMenu + 28), c.quiet) << "the low byte of r5";
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].function, kOpenCallback);
    EXPECT_EQ(callbacks[0].r3, kTransition);
    EXPECT_EQ(callbacks[0].r4, 0x4242u);
  }
  EXPECT_EQ(word(0), 0);
  EXPECT_EQ(word(4), 255);
  EXPECT_EQ(word(8), 0);
  EXPECT_EQ(word(16), 8);
  EXPECT_EQ(word(20), 0);
  EXPECT_EQ(u32(kMenu + 24), kEntries);
  EXPECT_EQ(u8(kMenu + 29), 1);
  EXPECT_EQ(u32(kTransition), 1u);
  EXPECT_EQ(u16(kTransition + 14), 10u);
  EXPECT_EQ(u32(kTransition + 8), 1u);
  EXPECT_EQ(u16(0x833B93FA), 46u);
  EXPECT_EQ(f32(0x833B94A0), 1.0f);
  EXPECT_EQ(f32(0x833B94A4), 0.5f);
  EXPECT_EQ(u32(0x833B94B4), 1u);
  // The caption.
  const uint32_t caption = kMenu + 32;
  EXPECT_EQ(u16(caption), 36u);
  EXPECT_EQ(u16(caption + 2), 0x0109u);
  EXPECT_EQ(u32(caption + 4), text(1167));
  EXPECT_EQ(f32(caption + 12), 96.0f);
  EXPECT_EQ(u32(caption + 16), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(caption + 20, 4), (std::vector<uint8_t>{0x55, 2, 0x21, 0xB0}));
  EXPECT_EQ(f32(caption + 24), 0.75f);
  EXPECT_EQ(f32(caption + 32), 1.25f);
}

TEST_F(EventPauseMenuTest, FadeRisesInEightStepsAndThenHoldsItsTarget) {
  call(sub_824F4518, 0, 1);
  // Step n gives 255 * n / 8 cut to a whole number: 0, 31.875 as 31, 63.75 as 63, up to 255 at n =
  // 8. The tenth call repeats 255 because the counter no longer moves.
  const int32_t expected[] = {0, 31, 63, 95, 127, 159, 191, 223, 255, 255};
  for (int32_t value : expected) {
    call(sub_824F4870);
    EXPECT_EQ(word(8), value);
    EXPECT_EQ(u8(kMenu + 32 + 16), static_cast<uint8_t>(value));
    EXPECT_EQ(f32(0x833B949C), 0.25f * static_cast<float>(value));
  }
  EXPECT_EQ(word(12), 8) << "the counter stops at the count";
  // Re-show restarts from where the fade stands.
  put_u32(kMenu + 8, 100);
  call(sub_824F4FA0);
  EXPECT_EQ(word(0), 100);
  EXPECT_EQ(word(4), 255);
  EXPECT_EQ(word(12), 0);
  // The first step after a restart has t = 0 and so shows the start value 100 again; the rise
  // begins with the second.
  call(sub_824F4870);
  EXPECT_EQ(word(8), 100);
  call(sub_824F4870);
  EXPECT_EQ(word(8), 119) << "100 + 155 / 8";
}

TEST_F(EventPauseMenuTest, SelectionAndRefreshCopyIntoTheBoxOnlyWhileItIsShown) {
  call(sub_824F4518, 0, 1);
  // Guest words are big-endian, so the 2 in the top byte lands at offset 4, where the language is
  // read. From here on the texts come from the lower-case column, while the button letters stay
  // capitals.
  put_u32(kSaveData + 4, 0x02000000);  // language byte 2
  put_u32(0x82E95C64, kSaveData);
  wide(kBoxBody, u"old");
  call(sub_824F4988, 3);
  EXPECT_EQ(word(20), 3);
  EXPECT_EQ(u32(0x833B93E4), 3u);
  EXPECT_EQ(u32(0x833B93E8), 3u);
  EXPECT_EQ(u16(0x833B9402), 3u);
  EXPECT_EQ(read(kHintLine), u"Aok") << "the hint is formatted even with no box";
  EXPECT_EQ(read(kBoxBody), u"old");
  put_u32(kBoxShown, 1);
  call(sub_824F4988, 4);
  EXPECT_EQ(read(kBoxBody), u"de");
  EXPECT_EQ(read(kBoxHint), u"Aok");

  wide(kBoxBody, u"old");
  call(sub_824F4D10, 6);
  EXPECT_EQ(read(kBoxBody), u"old") << "no pop-up open: nothing";
  call(sub_824F4B90);
  EXPECT_EQ(u32(kPopupOpen), 1u);
  EXPECT_EQ(read(kBoxBody), u"sure");
  EXPECT_EQ(read(kBoxHint), u"AokBno");
  // The argument 6 does not choose the text: the box returns to "de" of the selected entry 4, not
  // to "dg".
  call(sub_824F4D10, 6);
  EXPECT_EQ(u32(kPopupOpen), 0u);
  EXPECT_EQ(read(kBoxBody), u"de") << "the selected entry's description again";
  EXPECT_EQ(read(kBoxHint), u"Aok");
}

TEST_F(EventPauseMenuTest, ConfirmationRequestSetsEveryByteAndClearsTheSpareOnes) {
  call(sub_824F4518, 0, 1);
  // Stale bytes where the request is built.
  const uint32_t r1 = guest::r32(ctx.r1);
  // The routine's stack frame lies below r1, so a byte of the request that it failed to set would
  // be copied out as 0xAA and fail the byte comparison.
  for (uint32_t a = r1 - 0x400; a < r1; a += 4) put_u32(a, 0xAAAAAAAA);
  call(sub_824F4B90);
  EXPECT_EQ(u16(kPopupRequest + 0), 540u);
  EXPECT_EQ(u16(kPopupRequest + 2), 360u + 192u);
  EXPECT_EQ(bytes(kPopupRequest + 4, 8), (std::vector<uint8_t>{0, 0, 1, 1, 255, 0, 0, 0}));
  EXPECT_EQ(u32(kPopupRequest + 12), text(1172));
  EXPECT_EQ(u32(kPopupRequest + 16), text(1171));
}

// The hint line is the text layer's shared buffer of 256 units: two long
// button texts are cut there and the word after the buffer stays.
TEST_F(EventPauseMenuTest, TheHintLineIsCutAtItsBuffer) {
  // With both button letters the full line would be 402 units. The buffer keeps 255 and a
  // terminator: 1 + 200 + 1 leaves room for 53 of the second text.
  constexpr uint32_t kLong = 0x83E70000;
  wide(kLong, std::u16string(200, u'y'));
  wide(kLong + 0x1000, std::u16string(200, u'n'));
  for (uint32_t column : {0u, 2u}) {
    put_u32(kTextTable + 36 * 751 + 4 * column, kLong);
    put_u32(kTextTable + 36 * 752 + 4 * column, kLong + 0x1000);
  }
  // The buffer's 256 units take 512 bytes, so this guard word is the first thing an overrun would
  // hit.
  put_u32(kHintLine + 512, 0x5A5A5A5A);
  call(sub_824F4518, 0, 1);
  call(sub_824F4B90);
  EXPECT_EQ(read(kHintLine), u"A" + std::u16string(200, u'y') + u"B" + std::u16string(53, u'n'));
  EXPECT_EQ(u32(kHintLine + 512), 0x5A5A5A5Au);
}

TEST_F(EventPauseMenuTest, CloseStartsTheClosingUnlessTheWindowIsClosingOrClosed) {
  for (uint32_t state = 0; state <= 7; ++state) {
    call(sub_824F4518, 0, 1);
    // Opening sets the transition to 1, so the state under test has to be written after it. States
    // 3 to 6 must stay as they are; the others go to 5.
    put_u32(kTransition, state);
    // 9 is neither the 10 that opening stores nor the 0 that closing stores, so it tells an
    // untouched counter from a reset one.
    put_u16(kTransition + 14, 9);
    put_u32(kBoxShown, 1);
    wide(kBoxBody, u"old");
    put_u32(0x833B93D0, 3);
    // Drops the open callback recorded by the open above, leaving only what the close calls.
    callbacks.clear();
    call(sub_824F4AA8);
    const bool closes = state < 3 || state > 6;
    EXPECT_EQ(u8(kMenu + 29), 0);
    EXPECT_EQ(u32(0x833B93D0), 0u);
    EXPECT_EQ(u32(kTransition), closes ? 5u : state) << state;
    EXPECT_EQ(u16(kTransition + 14), closes ? 0u : 9u) << state;
    EXPECT_EQ(callbacks.size(), closes ? 1u : 0u) << state;
    if (closes) {
      EXPECT_EQ(callbacks[0].function, kCloseCallback);
    }
    EXPECT_EQ(read(kBoxBody), u"") << "the description is emptied";
  }
}

TEST_F(EventPauseMenuTest, ReshowRaisesTheBoxUnlessQuiet) {
  for (uint8_t quiet : {0, 1}) {
    call(sub_824F4518, 0, quiet);
    // Selecting entry 2 before the re-show proves that the box gets the selected description,
    // "Dc", and not the first one again.
    call(sub_824F4988, 2);
    wide(kBoxBody, u"old");
    call(sub_824F4FA0);
    EXPECT_EQ(read(kBoxBody), quiet ? u"old" : u"Dc") << int{quiet};
    EXPECT_EQ(word(16), 8);
  }
}

}  // namespace
}  // namespace velra::test
