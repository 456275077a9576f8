// The local racer's point popups and captions: the popup ring, the
// projection beside the racer, the watch of the racer's states, the ageing
// and drawing of the popups and the caption requests.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/racer_fixture.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using engine::Vec4;

constexpr uint32_t kRing = 0x834D8B18;
constexpr uint32_t kRingNext = 0x834D8B00;
constexpr uint32_t kCaption = 0x82E253F4;
constexpr uint32_t kH = 0x600;
constexpr uint32_t kRacer = 1;
constexpr uint32_t kDisplay = 0x834E6CB0 + 56 * kRacer;
constexpr uint32_t kSlots = 0x50000000;

class RacePopupsTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f64(0x823EB800, 0.0);
    // Queue clamps: x within [-100, 600), y within [-50, 640).
    put_f32(0x821E2778, -100.0f);
    put_f64(0x823EB930, -99.0);
    put_f32(0x821CE020, -50.0f);
    put_f64(0x823EBAE0, -49.0);
    put_f32(0x8219441C, 640.0f);  // upper y clamp, also the screen's half width
    put_f64(0x823EBAD8, 639.0);
    put_f32(0x823EBACC, 600.0f);
    put_f64(0x823EBAD0, 599.0);
    put_f32(0x82200B4C, 33.0f);  // y of the fixed-place popups
    put_u32(kH, kRacer);
    put_u32(kLocalRacer.address, kRacer);
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 9);  // no current camera slot
  }
  void queue(int32_t value, int32_t style, float x, float y) {
    ctx.r5 = static_cast<uint32_t>(value);
    ctx.r6 = static_cast<uint32_t>(style);
    ctx.f1 = x;
    ctx.f2 = y;
    sub_8263FCE8(ctx, base);
  }
  struct Entry {
    float x, y;
    int32_t style, value, life;
  };
  Entry entry(uint32_t i) const {
    const uint32_t e = kRing + 20 * i;
    return {f32(e), f32(e + 4), static_cast<int32_t>(u32(e + 8)), static_cast<int32_t>(u32(e + 12)),
            static_cast<int32_t>(u32(e + 16))};
  }
  void watch() {
    ctx.r3 = kH;
    sub_8263F148(ctx, base);
  }
  // Progress state and race state of the watched racer for the next watch.
  void states(int32_t progress, int32_t race) {
    put_u32(0x834D9D00 + 288 * kRacer + 4, static_cast<uint32_t>(progress));
    put_u32(0x834D8CA0 + 44 * kRacer + 16, static_cast<uint32_t>(race));
  }
  uint32_t live_count() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 10; ++i) n += entry(i).life > 0;
    return n;
  }
};

TEST_F(RacePopupsTest, TheRingOfTenOverwritesTheOldestAndClampsTheirPlace) {
  for (int32_t v = 1; v <= 11; ++v) queue(v, 80, 10.0f, 20.0f);
  EXPECT_EQ(u32(kRingNext), 1u);
  EXPECT_EQ(entry(0).value, 11);  // the eleventh took the first one's place
  EXPECT_EQ(entry(1).value, 2);
  EXPECT_EQ(entry(9).value, 10);
  const Entry e = entry(0);
  EXPECT_EQ(e.x, 10.0f);
  EXPECT_EQ(e.y, 20.0f);
  EXPECT_EQ(e.style, 80);
  EXPECT_EQ(e.life, 120);
  struct Case {
    float x, y, want_x, want_y;
  } cases[] = {{-101.0f, 0.0f, -99.0f, 0.0f},
               {0.0f, -51.0f, 0.0f, -49.0f},
               {600.0f, 640.0f, 599.0f, 639.0f},
               {-100.0f, -50.0f, -100.0f, -50.0f}};
  for (const Case& c : cases) {
    put_u32(kRingNext, 4);
    queue(5, 16, c.x, c.y);
    EXPECT_EQ(entry(4).x, c.want_x) << c.x;
    EXPECT_EQ(entry(4).y, c.want_y) << c.y;
  }
  // A ring index past the ring starts it over instead of writing past it.
  put_u32(kRingNext, 77);
  queue(6, 16, 0.0f, 0.0f);
  EXPECT_EQ(entry(0).value, 6);
  EXPECT_EQ(u32(kRingNext), 1u);
}

TEST_F(RacePopupsTest, ProjectionThroughTheLocalRacersCameraSlot) {
  put_f32(0x823EB93C, 0.5f);  // smallest depth divided by
  put_f32(0x821E30F4, 360.0f);
  const auto project = [&](const Vec4& p) {
    engine::set_vreg(ctx, 1, p);
    ctx.r3 = 0x700;
    ctx.r4 = 0x704;
    sub_82640268(ctx, base);
    return std::make_tuple(f32(0x700), f32(0x704), static_cast<float>(ctx.f1));
  };
  // No running slot: the identity; w = 2 halves the point.
  EXPECT_EQ(project({0.5f, -1.0f, 3.0f, 2.0f}),
            std::make_tuple((0.25f + 1.0f) * 640.0f, 360.0f * 1.5f, 1.5f));
  // The local racer's slot (1) running: its view matrix scales x by 2 and
  // puts z into w; slot 0 (the one a racer index of 0 would take) is not it.
  const uint32_t slot = kSlots + 4144 * kRacer;
  put_u32(slot + 3620, 1);
  const uint32_t m = slot + 640;
  engine::store_vec4(base, m, {2.0f, 0.0f, 0.0f, 0.0f});
  engine::store_vec4(base, m + 16, {0.0f, 1.0f, 0.0f, 0.0f});
  engine::store_vec4(base, m + 32, {0.0f, 0.0f, 1.0f, 1.0f});
  engine::store_vec4(base, m + 48, {0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(project({0.5f, 0.5f, 4.0f, 1.0f}),
            std::make_tuple((0.25f + 1.0f) * 640.0f, 360.0f * 0.875f, 1.0f));
  // A depth below the threshold takes the image's replacement scale (0).
  EXPECT_EQ(project({0.5f, 0.5f, 0.25f, 1.0f}), std::make_tuple(640.0f, 360.0f, 0.0f));
}

TEST_F(RacePopupsTest, TheWatchQueuesTheFixedPlacePopupsInOrderButNotWhilePaused) {
  put_u32(kDisplay + 44, 300);
  put_u32(kDisplay + 52, 50);
  states(2, 2);
  put_u8(kPauseByte.address, 1);
  watch();
  EXPECT_EQ(live_count(), 0u);
  EXPECT_EQ(u32(kH + 40), 0u);  // the states were not copied either
  put_u8(kPauseByte.address, 0);
  watch();
  EXPECT_EQ(live_count(), 2u);
  EXPECT_EQ(entry(0).value, 300);
  EXPECT_EQ(entry(1).value, 50);
  EXPECT_EQ(entry(1).style, 80);
  EXPECT_EQ(entry(1).x, 599.0f);  // 640 is past the upper x clamp
  EXPECT_EQ(entry(1).y, 33.0f);
  EXPECT_EQ(u32(kH + 40), 2u);
  EXPECT_EQ(u32(kH + 48), 2u);
}

TEST_F(RacePopupsTest, TheNearPopupGoesBesideTheRacersObjectOnTheSideItIsSeen) {
  put_f32(0x8228AD70, 320.0f);  // screen x from which the popup goes right
  put_f32(0x82B49774, 500.0f);
  put_f32(0x82B49770, 100.0f);
  put_f32(0x821CE340, 77.0f);
  put_f32(0x834F7ECC, 0.5f);  // water level
  put_f32(0x821E30F4, 360.0f);
  put_f32(0x823EB93C, -1.0f);
  put_u32(kDisplay + 28, 1);
  put_u32(kDisplay + 32, 0x800);
  put_u32(kDisplay + 40, 25);
  states(2, 2);
  // The object at x = 0.5: 0.5 + 1 over the half width 640 is right of 320.
  engine::store_vec4(base, 0x800 + 64, {0.5f, 0.0f, 0.0f, 1.0f});
  watch();
  ASSERT_EQ(live_count(), 1u);
  EXPECT_EQ(entry(0).value, 25);
  EXPECT_EQ(entry(0).style, 144);
  EXPECT_EQ(entry(0).x, 500.0f);
  EXPECT_EQ(entry(0).y, 77.0f);
  EXPECT_EQ(u32(kH + 32), 1u);
  EXPECT_EQ(u32(kH + 16), 147u);  // 150, run down in the same call
  // At x = -0.75 it is left: style 16.
  engine::store_vec4(base, 0x800 + 64, {-0.75f, 0.0f, 0.0f, 1.0f});
  watch();
  EXPECT_EQ(entry(1).style, 16);
  EXPECT_EQ(entry(1).x, 100.0f);
  // Another near value is remembered but queues nothing; not racing queues
  // nothing and stops the timer.
  put_u32(kDisplay + 28, 2);
  watch();
  EXPECT_EQ(live_count(), 2u);
  EXPECT_EQ(u32(kH + 32), 2u);
  states(3, 2);
  watch();
  EXPECT_EQ(live_count(), 2u);
  EXPECT_EQ(u32(kH + 16), 0u);
}

TEST_F(RacePopupsTest, StateTimersStartOnTheChangeAndRunDown) {
  states(3, 2);
  watch();
  EXPECT_EQ(u32(kH + 8), 537u);
  watch();  // no change: it only runs down
  EXPECT_EQ(u32(kH + 8), 534u);
  states(5, 2);
  watch();
  EXPECT_EQ(u32(kH + 12), 537u);
  EXPECT_EQ(u32(kH + 8), 531u);
  // Shown time: +3 per call while the display word is set; the long flag
  // above 90, unless the racer's state is above 10.
  put_u32(kDisplay + 20, 1);
  put_u32(kH + 20, 88);
  watch();
  EXPECT_EQ(u32(kH + 20), 91u);
  EXPECT_EQ(u32(kH + 24), 1u);
  put_u32(racer_address(kRacer) + 72, 11);
  watch();
  EXPECT_EQ(u32(kH + 24), 0u);
  put_u32(kDisplay + 20, 0);
  watch();
  EXPECT_EQ(u32(kH + 20), 0u);
}

TEST_F(RacePopupsTest, PopupsAgeAndDriftInTheirLastUnits) {
  put_f32(0x821CB16C, -2.0f);
  put_u32(kRing + 16, 46);
  put_f32(kRing + 4, 100.0f);
  put_u32(kRing + 20 + 16, 50);
  put_f32(kRing + 20 + 4, 100.0f);
  put_u32(kRing + 40 + 16, 2);
  sub_8263FEB0(ctx, base);
  EXPECT_EQ(entry(0).life, 43);
  EXPECT_EQ(entry(0).y, 98.0f);
  EXPECT_EQ(entry(1).life, 47);
  EXPECT_EQ(entry(1).y, 100.0f);
  EXPECT_EQ(entry(2).life, 0);
  put_u8(kPauseByte.address, 1);
  sub_8263FEB0(ctx, base);
  EXPECT_EQ(entry(0).life, 43);
}

TEST_F(RacePopupsTest, CaptionsForTheStartOnlyWhileTheRaceIsYoung) {
  struct Case {
    int32_t time, previous_race, race, previous_progress, progress, caption;
  } cases[] = {
      {89, 0, 1, 2, 2, 1},   {89, 1, 2, 2, 2, 2},   {90, 1, 2, 2, 2, -1},  {89, 2, 2, 2, 2, -1},
      {500, 2, 2, 2, 3, 11}, {500, 2, 2, 2, 5, 10}, {500, 2, 2, 3, 3, -1},
  };
  for (const Case& c : cases) {
    put_u32(kCaption, 0xFFFFFFFF);
    put_u32(0x83CA4FD0 + 4 * kRacer, static_cast<uint32_t>(c.time));
    put_u32(kH + 44, static_cast<uint32_t>(c.previous_race));
    put_u32(kH + 48, static_cast<uint32_t>(c.race));
    put_u32(kH + 36, static_cast<uint32_t>(c.previous_progress));
    put_u32(kH + 40, static_cast<uint32_t>(c.progress));
    ctx.r3 = kH;
    sub_8263F588(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kCaption)), c.caption) << c.time << " " << c.race;
    EXPECT_EQ(u8(0x8340F341), 5u);
  }
}

TEST_F(RacePopupsTest, DrawingFadesTheLastUnitsAndFormatsTheValue) {
  put_bytes(0x822A362C, {0x00, '%', 0x00, 'd', 0x00, 0x00});
  put_f32(0x823EC8EC, 0.02f);
  put_u32(kRing + 20 * 3 + 16, 30);
  put_f32(kRing + 20 * 3, 12.0f);
  put_f32(kRing + 20 * 3 + 4, 34.0f);
  put_u32(kRing + 20 * 3 + 12, 250);
  sub_82640158(ctx, base);
  EXPECT_EQ(f32(0x8340F320), 12.0f);
  EXPECT_EQ(f32(0x8340F324), 34.0f);
  EXPECT_FLOAT_EQ(f32(0x8340F334), 0.6f);
  EXPECT_EQ(bytes(0x833DE328, 8), (std::vector<uint8_t>{0, '2', 0, '5', 0, '0', 0, 0}));
  EXPECT_EQ(u8(0x8340F341), 8u);
}

TEST_F(RacePopupsTest, CallbacksRunOnlyWhileTheRaceIsShown) {
  for (const uint32_t event : {0u, 1u}) {
    calls.clear();
    put_u32(0x833B7454, event);
    put_u32(kH, 0xFFFF);
    put_u16(0x834D8ADC + 2, 0);
    ctx.r4 = kH;
    sub_8263EFC8(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    // The view record is filled for the local racer, the text template reset.
    EXPECT_EQ(u32(kH), event ? kRacer : 0xFFFFu);
    EXPECT_EQ(u16(0x834D8ADC + 2), event ? 265u : 0u);
    states(3, 2);
    put_u32(kH + 40, 2);
    ctx.r4 = kH;
    sub_8263F008(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    // The watch ran and the captions saw its change.
    EXPECT_EQ(u32(kCaption), event ? 11u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
