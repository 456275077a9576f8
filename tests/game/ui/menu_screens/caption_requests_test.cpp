// Caption start and stop: which text a request shows, the length rules, the
// primed characters and backdrop box, the placement bits, the fit into the
// maximum width, the refused slot index, and which slots a stop reaches.
#include "caption_fixture.h"

namespace velra::test {
namespace {

using namespace game::captions;

class CaptionStartTest : public CaptionSlotTest {};
class CaptionStopTest : public CaptionSlotTest {};

TEST_F(CaptionStartTest, TextComesFromTheRequestTheIdOrTheFixedText) {
  put_wide(kDirectText, u"Direct");
  struct Case {
    const char* name;
    uint32_t text, id;
    std::u16string want;
  } cases[] = {
      {"direct text ignores the id", kDirectText, 0x0100, u"Direct"},
      {"id with a message", 0, 0x0100, u"MSG"},
      {"unknown id", 0, 0x0999, u"??"},
      {"id without a text of its own", 0, 0x0201, u"??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_request(c.text, c.id);
    start(1);
    EXPECT_EQ(wide(slot_at(1) + 80), c.want);
    EXPECT_EQ(slot(1).count, c.want.size());
    EXPECT_EQ(slot(1).item.text.get(), slot_at(1) + 80);
    EXPECT_EQ(slot(1).active, 1);
  }
}

TEST_F(CaptionStartTest, LengthDecidesWhetherTheSlotStarts) {
  struct Case {
    uint32_t length;
    uint8_t active, count, state;
  } cases[] = {{50, 1, 50, kCaptionRunning},
               {51, 0, 51, kCaptionStopping},
               {70, 0, 63, kCaptionStopping},
               {0, 1, 0, kCaptionRunning}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    slot(2).state = kCaptionStopping;
    slot(2).request.x = -1.0f;
    start_text(2, std::u16string(c.length, u'a'));
    EXPECT_EQ(slot(2).active, c.active);
    EXPECT_EQ(slot(2).count, c.count);
    EXPECT_EQ(slot(2).state, c.state);  // a refused start keeps the old state
    EXPECT_EQ(wide(slot_at(2) + 80), std::u16string(c.count, u'a'));
    EXPECT_EQ(slot(2).style.get(), kStyle);
    EXPECT_FLOAT_EQ(slot(2).opacity, 1.0f);
    // Only a started caption takes the request.
    EXPECT_FLOAT_EQ(slot(2).request.x, c.active ? 100.0f : -1.0f);
  }
}

TEST_F(CaptionStartTest, CharactersStartThreeFramesApartAndTheBoxFramesTheText) {
  for (uint32_t i = 0; i < 50; ++i) slot(0).glyphs[i].frame = 77;
  start_text(0, u"Hello");
  const CaptionSlot& s = slot(0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.glyphs[i].frame, -3 * i);
    EXPECT_EQ(s.glyphs[i].sprite, -1);
    EXPECT_FLOAT_EQ(s.glyphs[i].position, kSpringStart);
    EXPECT_FLOAT_EQ(s.glyphs[i].velocity, 0.0f);
    EXPECT_EQ(s.glyphs[i].started, 0);
  }
  EXPECT_EQ(s.glyphs[5].frame, 77);  // past the text: untouched
  EXPECT_EQ(s.frame, 0u);
  EXPECT_EQ(s.state, kCaptionRunning);
  // Width 5 x 8, height 16; margins 1 and 2, extra width 8, travel 10 + 1.
  EXPECT_FLOAT_EQ(s.backdrop.left, 99.0f);
  EXPECT_FLOAT_EQ(s.backdrop.top, 198.0f);
  EXPECT_FLOAT_EQ(s.backdrop.width, 48.0f);
  EXPECT_FLOAT_EQ(s.backdrop.height, 27.0f);
  EXPECT_EQ(s.backdrop.b0, 1);
  EXPECT_EQ(s.backdrop.b1, 1);
  EXPECT_EQ(s.backdrop.b2, 0);
  EXPECT_FLOAT_EQ(f32(0x833DE52C), 0.0f);  // the letter spacing is back at zero
}

TEST_F(CaptionStartTest, PlacementBitsAlignTheText) {
  put_wide(kDirectText, u"Hello");  // 40 x 16
  struct Case {
    uint8_t placement;
    float x, y;
  } cases[] = {
      {0x80, 60.0f, 200.0f},   // right: x - w
      {0x20, 100.0f, 184.0f},  // bottom: y - h
      {0x40, 80.0f, 200.0f},   // centring: trunc(40 x 0.5 + 0.5) = 20
      {0x10, 100.0f, 192.0f},  // centring: trunc(16 x 0.5 + 0.5) = 8
      {0xC0, 100.0f, 200.0f}, {0x30, 100.0f, 200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.placement));
    put_request(kDirectText, 0, c.placement);
    start(3);
    EXPECT_FLOAT_EQ(slot(3).request.x, c.x);
    EXPECT_FLOAT_EQ(slot(3).request.y, c.y);
    EXPECT_FLOAT_EQ(slot(3).backdrop.left, c.x - 1.0f);
  }
}

TEST_F(CaptionStartTest, WideTextIsShrunkIntoTheMaximumWidth) {
  put_f32(0x823EC030, 20.0f);
  start_text(4, u"Hello");  // 40 wide at scale 1
  EXPECT_FLOAT_EQ(slot(4).request.scale, 0.5f);
  EXPECT_FLOAT_EQ(slot(4).backdrop.width, 28.0f);
  EXPECT_FLOAT_EQ(slot(4).backdrop.height, 8.0f + 11.0f);
}

TEST_F(CaptionStartTest, SlotIndexOutsideTheTableIsRefused) {
  put_u32(0x83C10B78, 0x5A5A5A5A);  // just past the table
  put_u32(0x83C10B78 + 208, 0x5A5A5A5A);
  put_wide(kDirectText, u"x");
  put_request(kDirectText, 0);
  start(5);
  EXPECT_EQ(u32(0x83C10B78), 0x5A5A5A5Au);
  EXPECT_EQ(u32(0x83C10B78 + 208), 0x5A5A5A5Au);
  EXPECT_EQ(u16(0x83C10B78 + 80), 0u);
}

TEST_F(CaptionStopTest, AnIdStopsOnlyTheSlotItNames) {
  struct Case {
    const char* name;
    uint32_t slot, running_id, stop_id;
    bool stops;
  } cases[] = {
      {"own slot", 2, 0x0212, 0x0212, true},
      {"id names slot 2, caption runs in 3", 3, 0x0212, 0x0212, false},
      {"other id in the slot", 2, 0x0213, 0x0212, false},
      {"slot 5 and above match nothing", 4, 0x0512, 0x0512, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_text(c.slot, u"abc", c.running_id);
    for (uint32_t i = 0; i < 3; ++i) slot(c.slot).glyphs[i].frame = 40;
    slot(c.slot).frame = 99;
    stop(c.stop_id);
    EXPECT_EQ(slot(c.slot).state, c.stops ? kCaptionStopping : kCaptionRunning);
    EXPECT_EQ(slot(c.slot).frame, c.stops ? 1u : 99u);
    EXPECT_EQ(slot(c.slot).glyphs[2].frame, c.stops ? 0 : 40);
  }
}

TEST_F(CaptionStopTest, AllStopsEveryRunningSlotAndOnlyItsCharacters) {
  start_text(0, u"ab", 0x0001);
  start_text(1, u"", 0x0101);
  start_text(3, u"abcd", 0x0301);
  slot(3).state = kCaptionStopping;
  slot(3).frame = 7;
  for (uint32_t s : {0u, 1u, 3u}) {
    for (uint32_t i = 0; i < 50; ++i) slot(s).glyphs[i].frame = 40;
  }
  stop(0xFF);
  EXPECT_EQ(slot(0).state, kCaptionStopping);
  EXPECT_EQ(slot(0).frame, 1u);
  EXPECT_EQ(slot(0).glyphs[1].frame, 0);
  EXPECT_EQ(slot(0).glyphs[2].frame, 40);      // past the text
  EXPECT_EQ(slot(1).state, kCaptionStopping);  // no characters: state and counter only
  EXPECT_EQ(slot(1).frame, 1u);
  EXPECT_EQ(slot(1).glyphs[0].frame, 40);
  EXPECT_EQ(slot(3).frame, 7u);  // already stopping: left alone
  EXPECT_EQ(slot(3).glyphs[0].frame, 40);
  EXPECT_EQ(slot(2).state, kCaptionIdle);
}

TEST_F(CaptionStopTest, StoppingALongRefusedTextStaysInsideItsSlot) {
  // A running caption replaced by a refused 63-character text keeps running
  // with 63 counted characters; its stop resets only the 50 glyph states.
  start_text(1, u"abc", 0x0101);
  start_text(1, std::u16string(70, u'a'), 0x0101);
  ASSERT_EQ(slot(1).count, 63);
  ASSERT_EQ(slot(1).state, kCaptionRunning);
  // Characters 50 and 51 would have their counters at +20 and +44 of slot 2.
  put_u32(slot_at(2) + 20, 0xABCDEF01);
  put_u32(slot_at(2) + 44, 0x12345678);
  stop(0xFF);
  EXPECT_EQ(slot(1).state, kCaptionStopping);
  EXPECT_EQ(slot(1).glyphs[49].frame, 0);
  EXPECT_EQ(u32(slot_at(2) + 20), 0xABCDEF01u);
  EXPECT_EQ(u32(slot_at(2) + 44), 0x12345678u);
}

}  // namespace
}  // namespace velra::test
