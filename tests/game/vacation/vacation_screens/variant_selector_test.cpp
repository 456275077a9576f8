// The shop's variant selector: moves with their wrap and direction, the slide
// and its buffered input, the results after confirm and cancel frame by
// frame, and the option fades.
#include <vector>

#include "drawn_2d_reader.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_screens/variant_selector.h"

namespace velra::test {
namespace {

namespace v = game::vacation;

constexpr uint32_t kPad = 0x839848D8;  // the pad record of an unbound slot
constexpr uint32_t kLeft = 0x04, kRight = 0x08, kConfirm = 0x10, kCancel = 0x20;
constexpr uint32_t kLayoutHolder = 0x83E80000, kLayout = 0x83E80100;  // strip x positions

class VacVariantSelectorTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    for (uint32_t k = 0; k < 10; ++k) put_u32(0x82AB0108 + 16 * k, 700 + 3 * k);
    put_u32(0x82C08E24, kLayoutHolder);
    put_u32(kLayoutHolder + 0x20, kLayout);
    for (uint32_t k = 0; k < 3; ++k) put_u16(kLayout + 0x28 + 2 * k, 200 + 100 * k);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u16(kLayout + 0x08 + 2 * k, 100 + 100 * k);  // a slide to the lower neighbour
      put_u16(kLayout + 0x18 + 2 * k, 200 + 100 * k);  // a slide to the higher one
    }
    put_u16(kLayout + 0x10, 500);
    put_u16(kLayout + 0x20, 600);
  }
  v::VariantSelector& sel() { return v::variant_selector(base); }
  void open_at(int32_t option) {
    sel().state = 1;
    sel().open_counter = 11;
    sel().selected = option;
    sel().previous = option;
    sel().buffered = option;
    sel().direction = 0;
    put_u32(v::selector_fade_address(static_cast<uint32_t>(option)), 1);
  }
  int32_t frame(uint32_t buttons = 0) {
    put_u32(kPad + 8, buttons);
    return call(sub_826D8FB8);
  }
  uint32_t fade_state(uint32_t k) { return u32(v::selector_fade_address(k)); }
};

TEST_F(VacVariantSelectorTest, MovesWrapAndTakeTheirDirection) {
  struct Case {
    int32_t from;
    uint32_t buttons;
    int32_t to, direction;
  };
  for (const Case c : {Case{0, kLeft, 9, 1}, Case{9, kRight, 0, 2}, Case{0, kRight, 1, 2},
                       Case{9, kLeft, 8, 1}, Case{5, kLeft, 4, 1}, Case{5, kRight, 6, 2}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.buttons);
    open_at(c.from);
    EXPECT_EQ(frame(c.buttons), -1);
    EXPECT_EQ(sel().selected.get(), c.to);
    EXPECT_EQ(sel().previous.get(), c.from);
    EXPECT_EQ(sel().direction.get(), c.direction);
    EXPECT_EQ(sel().state.get(), 2);
    EXPECT_EQ(sel().slide_counter.get(), 1);
    EXPECT_EQ(fade_state(static_cast<uint32_t>(c.from)), 2u);
    EXPECT_EQ(fade_state(static_cast<uint32_t>(c.to)), 1u);
  }
}

// The move frame sets the slide counter to 1; three frames follow in the
// slide. Held input is buffered and taken after the slide; a release drops it.
TEST_F(VacVariantSelectorTest, SlideLastsFourFramesAndBuffersHeldInput) {
  open_at(5);
  frame(kRight);
  put_u32(game::screens::kMenuInputUsers + 4, 1);  // held
  frame(kRight);
  EXPECT_EQ(sel().buffered.get(), 7);
  frame();
  frame();
  EXPECT_EQ(sel().state.get(), 1);
  EXPECT_EQ(sel().direction.get(), 0);
  frame();  // the buffered move
  EXPECT_EQ(sel().selected.get(), 7);
  EXPECT_EQ(sel().previous.get(), 6);

  open_at(5);
  frame(kRight);
  frame(kRight);
  put_u32(game::screens::kMenuInputUsers + 4, 0);  // released
  frame();
  EXPECT_EQ(sel().buffered.get(), 6);
}

TEST_F(VacVariantSelectorTest, ConfirmGivesTheValueFromTheTwelfthFrame) {
  open_at(4);
  EXPECT_EQ(frame(kConfirm), -1);
  EXPECT_EQ(sel().state.get(), 3);
  EXPECT_EQ(fade_state(4), 1u);
  EXPECT_EQ(fade_state(3), 3u);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(frame(), -1) << k;
  EXPECT_EQ(sel().state.get(), 5);
  EXPECT_EQ(frame(), 712);
  EXPECT_EQ(frame(), 712);
}

TEST_F(VacVariantSelectorTest, CancelGivesTenFromTheTwelfthFrame) {
  open_at(4);
  EXPECT_EQ(frame(kCancel), -1);
  EXPECT_EQ(sel().state.get(), 4);
  EXPECT_EQ(fade_state(4), 3u);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(frame(), -1) << k;
  EXPECT_EQ(frame(), 10);
  EXPECT_EQ(frame(), 10);
}

TEST_F(VacVariantSelectorTest, OptionFadesStepTowardsTheirLevel) {
  struct Case {
    int32_t state, alpha, after, next_state;
  };
  for (const Case c :
       {Case{0, 60, 70, 0}, Case{0, 75, 80, 2}, Case{1, 250, 255, 1}, Case{1, 255, 255, 1},
        Case{2, 85, 80, 2}, Case{2, 60, 60, 2}, Case{3, 5, 0, 3}, Case{7, 33, 33, 7}}) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.alpha);
    const uint32_t r = v::selector_fade_address(0);
    put_u32(r, static_cast<uint32_t>(c.state));
    put_u32(r + 4, 9);
    put_u32(r + 8, static_cast<uint32_t>(c.alpha));
    call(sub_826D8EB8, r);
    EXPECT_EQ(static_cast<int32_t>(u32(r)), c.next_state);
    EXPECT_EQ(u32(r + 4), 10u);
    EXPECT_EQ(static_cast<int32_t>(u32(r + 8)), c.after);
  }
}

// Every frame steps each of the ten option fades once, and nothing that
// follows the strip (where an eleventh record would lie).
TEST_F(VacVariantSelectorTest, AFrameStepsTheTenFadesAndNothingPastThem) {
  open_at(4);
  const uint32_t past = v::selector_fade_address(10);
  for (uint32_t k = 0; k < 3; ++k) put_u32(past + 4 * k, 0xA5A5A5A5);
  frame();
  for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(u32(v::selector_fade_address(k) + 4), 1u) << k;
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(past + 4 * k), 0xA5A5A5A5u) << k;
}

// A slide to the lower neighbour draws four icons from previous - 2, each
// moved from its start towards its end by the slide fraction, the selected
// one in front and the ones far from the centre faded; then the two arrows
// around the centre x.
TEST_F(VacVariantSelectorTest, SlideDrawsFourIconsOnTheirWay) {
  set_up_drawn_2d_world(base);
  put_f32(0x821CE554, 0.25f);
  put_f32(0x82289470, 255.0f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x82194838, 1.0f);
  put_f32(0x821CE348, 1.0f);
  put_f32(0x82064468, 1.0f);
  put_f32(0x823EC0C8, 1.0f / 64);  // the fade towards the strip's ends
  open_at(0);
  sel().openness = 1.0f;
  frame(kLeft);  // 0 -> 9, slide counter 1
  struct Seen {
    uint32_t frame, layer, alpha;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  std::vector<float> xs;
  for (const Drawn2D& d : drawn_2d(base)) {
    if (d.frame == 0) continue;
    seen.push_back({d.frame, d.layer, d.colour >> 24});
    xs.push_back(d.x + d.width / 2);
  }
  const uint32_t bank = 0x17u << 16;
  // Option 8 lies 175 from the centre: 16 short of the fade's end, alpha
  // 16 / 64 x 255.
  const std::vector<Seen> expected = {{bank | 16, 5, 63},  {bank | 18, 4, 255}, {bank | 15, 5, 255},
                                      {bank | 17, 5, 255}, {329, 5, 255},       {330, 5, 255}};
  EXPECT_EQ(seen, expected);
  // 100 + 100 / 4, 200 + 100 / 4, ...; the centre x 300 -/+ 207.
  EXPECT_EQ(xs, (std::vector<float>{125.0f, 225.0f, 325.0f, 425.0f, 93.0f, 507.0f}));
}

}  // namespace
}  // namespace velra::test
