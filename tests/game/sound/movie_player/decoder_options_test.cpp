// Option words of the decoder instances: the broadcast through instance 0
// (defaults and current values, never the retained copies), the component
// rule of options 5 and 6, the public read and write of a failed instance,
// the refusal of option numbers past the arrays, and the state query.
#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

// Tests tell the copies of an option apart by their values: `seed` pokes the current and retained
// words straight into memory, and `write` then goes through the public entry, where instance 0
// stands for the defaults and the broadcast.
class DecoderOptionsTest : public DecoderInstanceTest {
 protected:
  uint32_t write(uint32_t instance, uint32_t k, uint32_t v) {
    return run(sub_829C51A0, instance, k, v);
  }
  void seed(uint32_t instance, uint32_t k, uint32_t current, uint32_t kept) {
    put_u32(instance + VDI::kOptions + 4 * k, current);
    put_u32(instance + VDI::kRetained + 4 * k, kept);
  }
  void component(uint32_t instance, uint32_t k) {
    // The fixture's presence answer only tests this word for non-zero, so the address itself does
    // not matter.
    put_u32(instance + VDI::kComponents + PlayerNode::kSize * k + PlayerNode::kTable, 0x82A71000);
  }
};

TEST_F(DecoderOptionsTest, InstanceZeroWritesDefaultsAndLiveCurrentValues) {
  // Registry entries 1, 3 and 6 leave gaps, so the broadcast has to step over empty entries as
  // well as the registered instance in state 0.
  const uint32_t a = live_instance(1, 4);
  const uint32_t dead = live_instance(3, 0);
  const uint32_t b = live_instance(6, -5);  // failed but open: still served
  for (uint32_t i : {a, dead, b}) seed(i, 71, 7, 7);
  EXPECT_EQ(write(0, 71, 1), 0u);
  EXPECT_EQ(u32(kOptionDefaults + 4 * 71), 1u);
  EXPECT_EQ(option(a, 71), 1u);
  EXPECT_EQ(option(b, 71), 1u);
  EXPECT_EQ(option(dead, 71), 7u);
  for (uint32_t i : {a, dead, b}) EXPECT_EQ(retained(i, 71), 7u);
  // The neighbouring words stay 0, which shows that only option 71 was touched.
  EXPECT_EQ(option(a, 70), 0u);
  EXPECT_EQ(option(a, 72), 0u);
}

TEST_F(DecoderOptionsTest, OptionsFiveAndSixNeedTheirComponent) {
  struct Case {
    uint32_t k, v, present, stored;
  };
  // Both copies start at 9, so a stored 9 means the write was dropped. Value 1 needs component 2
  // for option 5 and component 3 for option 6; the values 0 and 2 and option 7 are stored without
  // one.
  const Case cases[] = {
      {5, 1, 0, 9}, {5, 1, 2, 1}, {5, 1, 3, 9}, {5, 0, 0, 0}, {5, 2, 0, 2},
      {6, 1, 0, 9}, {6, 1, 3, 1}, {6, 1, 2, 9}, {6, 0, 0, 0}, {7, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " = " << c.v << " with component " << c.present);
    // Removes the component of the previous row. It must come before `live_instance`, whose state
    // word it would otherwise wipe.
    guest::fill_guest(base, kArea, 0, VDI::kSize);
    const uint32_t i = live_instance(0, 1);
    if (c.present != 0) component(i, c.present);
    seed(i, c.k, 9, 9);
    // A dropped write still answers 0 and differs from a stored one only in the option words.
    EXPECT_EQ(write(i, c.k, c.v), 0u);
    EXPECT_EQ(option(i, c.k), c.stored);
    EXPECT_EQ(retained(i, c.k), c.stored);
  }
  // Through instance 0 the refused value still becomes the default.
  guest::fill_guest(base, kArea, 0, VDI::kSize);
  const uint32_t i = live_instance(0, 1);
  seed(i, 5, 9, 9);
  EXPECT_EQ(write(0, 5, 1), 0u);
  EXPECT_EQ(option(i, 5), 9u);
  EXPECT_EQ(u32(kOptionDefaults + 4 * 5), 1u);
}

TEST_F(DecoderOptionsTest, ReadAnswersDefaultsAndRefusesFailedInstances) {
  constexpr uint32_t kOut = 0x83E02000;
  put_u32(kOptionDefaults + 4 * 15, 2);
  put_u32(kOut, 0xAAAAAAAA);
  EXPECT_EQ(run(sub_829C5068, 0, 15, kOut), 0u);
  EXPECT_EQ(u32(kOut), 2u);

  const uint32_t i = live_instance(0, 4);
  // The copies differ so that the answer 3 proves the read takes the current value, not the
  // retained 4.
  seed(i, 15, 3, 4);
  EXPECT_EQ(run(sub_829C5068, i, 15, kOut), 0u);
  EXPECT_EQ(u32(kOut), 3u);

  put_u32(kOut, 0xAAAAAAAA);
  put_u32(i + VDI::kState, 0);
  EXPECT_EQ(run(sub_829C5068, i, 15, kOut), kErrReadCheck);
  EXPECT_EQ(u32(kOut), 0xAAAAAAAAu);
  EXPECT_EQ(write(i, 15, 1), kErrWriteCheck);
  EXPECT_EQ(option(i, 15), 3u);
  // Both codes arrive with user 0, the module's error record, and not with the instance as user.
  EXPECT_EQ(errors,
            (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrReadCheck}, {0, kErrWriteCheck}}));
}

TEST_F(DecoderOptionsTest, OptionNumbersPastTheArraysAreRefused) {
  constexpr uint32_t kOut = 0x83E02000;
  const uint32_t i = live_instance(0, 1);
  // Option 100 would be retained option 0; -1 the word before the array.
  seed(i, 0, 11, 12);
  // Guard words on either side: for k = 0xFFFFFFFF, 4 * k wraps to -4 and would hit the 13, while
  // default 100 would hit the 14.
  put_u32(i + VDI::kOptions - 4, 13);
  put_u32(kOptionDefaults + 4 * kOptionCount, 14);
  for (uint32_t k : {100u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(k);
    errors.clear();
    EXPECT_EQ(write(i, k, 5), kErrWriteCheck);
    EXPECT_EQ(write(0, k, 5), kErrWriteCheck);
    put_u32(kOut, 0xAAAAAAAA);
    EXPECT_EQ(run(sub_829C5068, i, k, kOut), kErrReadCheck);
    EXPECT_EQ(run(sub_829C5068, 0, k, kOut), kErrReadCheck);
    EXPECT_EQ(u32(kOut), 0xAAAAAAAAu);
    EXPECT_EQ(run(sub_829C4FB0, i, k), 0u);
    EXPECT_EQ(run(sub_829C4FF8, i, k, 5), 0u);
    // The four errors come from the two public writes and two public reads; the two calls just
    // above answer 0 and record nothing.
    EXPECT_EQ(errors.size(), 4u);
  }
  EXPECT_EQ(option(i, 0), 11u);
  EXPECT_EQ(retained(i, 0), 12u);
  EXPECT_EQ(u32(i + VDI::kOptions - 4), 13u);
  EXPECT_EQ(u32(kOptionDefaults + 4 * kOptionCount), 14u);
  // Option 99 is the last one served.
  EXPECT_EQ(write(i, 99, 6), 0u);
  EXPECT_EQ(run(sub_829C4FB0, i, 99), 6u);
}

TEST_F(DecoderOptionsTest, StateQuery) {
  const uint32_t i = live_instance(0, 4);
  EXPECT_EQ(run(sub_829C4EF0, i), 4u);
  // A negative state is still open, so it is answered unchanged and without an error; only state 0
  // adds the one recorded below.
  put_u32(i + VDI::kState, static_cast<uint32_t>(-4));
  EXPECT_EQ(run(sub_829C4EF0, i), static_cast<uint32_t>(-4));
  put_u32(i + VDI::kState, 0);
  EXPECT_EQ(run(sub_829C4EF0, i), 0u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrStateCheck}}));
}

}  // namespace
}  // namespace velra::test
