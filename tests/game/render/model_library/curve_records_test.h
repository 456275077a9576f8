// A small guest-memory fixture for curve records: the library's second heap
// over a test area, the default curve with a release slot that leaves it in
// place, scripted curves whose slots answer from their own fields, one
// channel block with its target animator, and stand-ins for the curve
// binders that are answered through the unbuilt-routine observer.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"

namespace velra::test {

constexpr uint32_t kHeapArea = 0x83400000, kHeapSize = 0x2000;
constexpr uint32_t kBlock = 0x83200000, kValues = 0x83200100;
constexpr uint32_t kAnimator = 0x83210000, kChannelTable = 0x83210100;
constexpr uint32_t kScriptedTable = 0x83300000;
constexpr uint32_t kCurves = 0x83310000;    // scripted curves, 32 bytes each
constexpr uint32_t kSlotCode = 0x82A78000;  // fake code, one address per slot
constexpr uint32_t kDefaultSlot0 = 0x82A78100, kDefaultSlot3 = 0x82A7810C;
// Fake code for the library curves' release and for the ramp's slot 4.
constexpr uint32_t kCurveReleaseSlot = 0x82A78300, kRampOffsetSlot = 0x82A78304;

// A scripted curve: its value is base + t, it reports its end when its end
// word is non-zero, and slots 5 and 6 answer its length and end time.
struct ScriptedCurve {
  guest::be<uint32_t> class_table;
  guest::be<float> value;
  guest::be<uint32_t> ends;
  guest::be<float> length;
  guest::be<float> end_time;
  guest::be<uint32_t> evaluations;
};

class CurveRecordsTest : public GameTest {
 protected:
  static constexpr float kOrigin = 1.0f;
  static constexpr float kZero = 0.0f;
  static constexpr uint32_t kChannels = 4;

  // A binder stand-in: arguments seen at the call, and what it answers.
  struct BinderCall {
    uint32_t address, record;
    uint64_t r4, r7;
    double f[5];
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::kCurveTimeOrigin, kOrigin);
    put_f32(game::kCurveZeroCoefficient, kZero);
    ctx.r3 = game::kCurveHeap;
    ctx.r4 = kHeapArea;
    ctx.r5 = kHeapSize;
    sub_827510B8(ctx, base);
    ASSERT_EQ(ctx.r3, 1u);

    put_u32(game::kDefaultCurve, game::kCurveBaseClassTable);
    put_u32(game::kCurveBaseClassTable, kDefaultSlot0);
    put_u32(game::kCurveBaseClassTable + 12, kDefaultSlot3);
    fake(kDefaultSlot0, std::function<void(PPCContext&, uint8_t*)>(
                            [this](PPCContext&, uint8_t*) { ++default_releases; }));
    fake(kDefaultSlot3, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           guest::store_u8(b, guest::r32(c.r5), 1);
           c.f1 = 0.0;
         }));

    for (uint32_t slot = 0; slot < 7; ++slot)
      put_u32(kScriptedTable + 4 * slot, kSlotCode + 4 * slot);
    fake(kSlotCode + 0, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           released.push_back(guest::r32(c.r3));
         }));
    auto value = [](PPCContext& c, uint8_t* b) {
      auto& curve = guest::at<ScriptedCurve>(b, guest::r32(c.r3));
      curve.evaluations = curve.evaluations + 1;
      c.f1 = static_cast<double>(static_cast<float>(curve.value + static_cast<float>(c.f1)));
    };
    fake(kSlotCode + 8, std::function<void(PPCContext&, uint8_t*)>(value));
    fake(kSlotCode + 12,
         std::function<void(PPCContext&, uint8_t*)>([value](PPCContext& c, uint8_t* b) {
           const auto ends = guest::at<ScriptedCurve>(b, guest::r32(c.r3)).ends;
           guest::store_u8(b, guest::r32(c.r5), ends != 0 ? 1 : 0);
           value(c, b);
         }));
    fake(kSlotCode + 20, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           c.f1 = guest::at<ScriptedCurve>(b, guest::r32(c.r3)).length;
         }));
    fake(kSlotCode + 24, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           c.f1 = guest::at<ScriptedCurve>(b, guest::r32(c.r3)).end_time;
         }));

    put_u32(kBlock + game::kBlockCount, kChannels);
    put_u32(kBlock + game::kBlockValues, kValues);
    put_u32(kAnimator, kBlock);
    put_u8(kAnimator + 4, 1);
    put_u32(kAnimator + 12, kChannelTable);

    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      BinderCall call{address, guest::r32(c.r3), c.r4, c.r7, {c.f1, c.f2, c.f3, c.f4, c.f5}};
      binder_calls.push_back(call);
      if (binder_curve == 0) return;
      // A binder that succeeds replaces the record's curve and sets its
      // parameter and step factor.
      auto& record = guest::at<game::CurveRecord>(b, call.record);
      record.curve = binder_curve;
      record.parameter = 0.5f;
      record.step = 2.0f;
      c.r3 = 1;
    });
  }

  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void put_u8(uint32_t a, uint8_t v) { guest::store_u8(base, a, v); }

  // The class tables of the curves the library builds, with the library's
  // own methods in the slots they use. Their release records the curve in
  // `released` and returns its block to the heap; the ramp's slot 4 answers
  // the zero coefficient.
  void put_curve_classes() {
    fake(kCurveReleaseSlot,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           released.push_back(guest::r32(c.r3));
           game::release_library_block(b, guest::r32(c.r3));
         }));
    fake(kRampOffsetSlot,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.f1 = 0.0; }));
    auto slots = [this](uint32_t table, std::initializer_list<std::pair<uint32_t, uint32_t>> list) {
      for (const auto& [slot, code] : list) put_u32(table + 4 * slot, code);
    };
    slots(game::kCurveCursorClassTable, {{2, 0x8275D190}, {3, 0x8275D840}});
    slots(game::kKeyCurveClassTable, {{0, kCurveReleaseSlot}, {2, 0x8275D190}, {3, 0x8275D840}});
    slots(game::kWindowedKeyCurveClassTable,
          {{0, kCurveReleaseSlot}, {2, 0x8275D190}, {3, 0x8275D0B0}});
    slots(game::kRampCurveBaseClassTable, {{5, 0x8275D1C0}});
    slots(game::kRampCurveClassTable, {{0, kCurveReleaseSlot},
                                       {2, 0x8275D190},
                                       {3, 0x8275E0E8},
                                       {4, kRampOffsetSlot},
                                       {5, 0x8275D1C0},
                                       {6, 0x8275D228}});
    slots(game::kTransitionCurveClassTable, {{0, 0x8275FEA0}, {3, 0x8275E2B0}});
  }

  uint32_t curve(int n, float value, bool ends = false) {
    const uint32_t address = kCurves + 32 * static_cast<uint32_t>(n);
    put_u32(address, kScriptedTable);
    put_f32(address + 4, value);
    put_u32(address + 8, ends ? 1 : 0);
    return address;
  }

  // A record from the heap, constructed for channel and given curve.
  uint32_t new_record(uint32_t channel, uint32_t curve_object = 0) {
    ctx.r3 = game::kCurveHeap;
    ctx.r4 = game::kCurveRecordSize;
    sub_82751120(ctx, base);
    const uint32_t record = guest::r32(ctx.r3);
    EXPECT_NE(record, 0u);
    ctx.r3 = record;
    ctx.r4 = channel;
    sub_8275FF60(ctx, base);
    if (curve_object != 0) put_u32(record, curve_object);
    return record;
  }

  uint32_t install(uint32_t record, uint32_t channel) {
    ctx.r3 = kAnimator;
    ctx.r4 = record;
    ctx.r5 = channel;
    sub_82760F00(ctx, base);
    return guest::r32(ctx.r3);
  }

  void evaluate() {
    ctx.r3 = kAnimator;
    sub_82761470(ctx, base);
  }

  uint32_t entry(uint32_t channel) const { return u32(kChannelTable + 4 * channel); }
  uint32_t first() const { return u32(kAnimator + 8); }
  uint32_t prev(uint32_t record) const { return u32(record + 16); }
  uint32_t next(uint32_t record) const { return u32(record + 20); }
  bool in_use(uint32_t payload) const { return u32(payload - 12) == 1; }
  uint8_t changed() const { return guest::load_u8(base, kBlock + game::kBlockChanged); }

  int default_releases = 0;
  std::vector<uint32_t> released;
  std::vector<BinderCall> binder_calls;
  uint32_t binder_curve = 0;  // 0: the binders refuse
};

}  // namespace velra::test
