// The scene-sound stop of the vacation screens: the sound groups but level
// 10's stopped, every voice outside the events 649-706 released.
#include "sound/sound_manager/sound_play_fixture.h"

namespace velra::test {
namespace {

class VacSceneSoundStopTest : public SoundPlayTest {};

TEST_F(VacSceneSoundStopTest, StopsAllButLevel10AndReleasesVoicesOutsideTheEventRange) {
  struct Voice {
    uint32_t event, category;
    bool released, stopped;
  };
  const Voice voices[] = {
      {648, 3, true, true}, {649, 10, false, false}, {706, 3, false, true}, {707, 10, true, false}};
  std::vector<uint32_t> v, i;
  for (uint32_t n = 0; n < std::size(voices); ++n) {
    v.push_back(add_voice(n));
    put_u32(v[n] + 20, voices[n].event);
    i.push_back(add_instance(v[n], n, voices[n].category));
  }
  sub_826D7800(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  for (uint32_t n = 0; n < std::size(voices); ++n) {
    SCOPED_TRACE(voices[n].event);
    EXPECT_EQ(u32(v[n] + 44), voices[n].released ? 1u : 0u);
    if (voices[n].released) {
      EXPECT_EQ(u32(v[n] + 100), 6u);
    }
    EXPECT_EQ(u32(i[n] + 168), voices[n].stopped ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
