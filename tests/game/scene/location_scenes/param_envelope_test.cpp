// The envelope of an animated parameter record over the four spans of its
// time.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E40000;

class ParamEnvelopeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821CE398, 0.5f);   // H
    put_f32(0x82064320, 3.0f);   // W
    put_f32(0x82063DE0, 1.0f);   // C
    put_f32(0x823E9434, 0.25f);  // the held phase
    put_f32(kRecord, 4.0f);
    put_f32(kRecord + 24, 2.0f);
    put_f32(kRecord + 28, 5.0f);
    put_f32(kRecord + 32, 9.0f);
  }
};

TEST_F(ParamEnvelopeTest, ThePhaseRisesHoldsAndFallsBackOverTheSpans) {
  struct Case {
    float t;
    float a;
  } cases[] = {
      {0.0f, -3.0f},   // start of the rise
      {1.0f, -1.5f},   // (1 / 2 - 1) x 3
      {2.0f, 0.25f},   // held
      {4.99f, 0.25f},  //
      {7.0f, 1.5f},    // (7 - 5) / (9 - 5) x 3
      {9.0f, 3.0f},    // past the last span
      {NAN, 3.0f},     // no compare holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    put_f32(kRecord + 44, c.t);
    ctx.r3 = kRecord;
    sub_82614FC0(ctx, base);
    EXPECT_NEAR(ctx.f1, 0.5f * 4.0f * (std::cos(c.a) + 1.0f), 1e-5);
  }
}

}  // namespace
}  // namespace velra::test
