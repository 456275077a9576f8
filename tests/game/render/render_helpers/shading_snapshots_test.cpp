// Shading-state snapshots: finding or appending the current state, restoring
// a snapshot into the current state and the shader-state cache, the bounds
// the array sets, and the draw method that restores before it draws.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/engine/shader_state_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArray = 0x40010000;
constexpr uint32_t kSnapshot = sizeof(ShadingState);
constexpr uint32_t kCurrent = kLightSet + kCurrentShadingState;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Image floats as this fixture places them: the w the restore gives the light
// directions and spot directions (K0) and the light vectors (K1).
constexpr float kW0 = -2.5f, kW1 = 4.5f;

void put(GuestVec4& v, float x, float y, float z, float w) {
  v.v[0] = x, v.v[1] = y, v.v[2] = z, v.v[3] = w;
}

// A state in which every field differs from every other: slot 0 enabled with
// kind 0, slot 1 enabled with kind 1, slot 2 disabled with kind 2 (a spot),
// slot 3 disabled with kind 0. `seed` moves every value.
void fill_state(ShadingState& s, float seed) {
  float n = seed;
  auto next = [&n] { return n += 1.0f; };
  auto vec = [&](GuestVec4& v) { put(v, next(), next(), next(), next()); };
  vec(s.ambient_a);
  vec(s.ambient_b);
  const uint32_t enabled[4] = {1, 1, 0, 0}, kinds[4] = {0, 1, 2, 0};
  for (int j = 0; j < 4; ++j) {
    s.directional[j] = enabled[j];
    s.local_type[j] = kinds[j];
    vec(s.directions[j]);
    vec(s.directional_colours[j]);
    vec(s.positions[j]);
    vec(s.local_colours[j]);
    vec(s.light_vectors[j]);
    vec(s.spot_directions[j]);
    s.light_floats_a[j] = next();
    s.light_floats_b[j] = next();
  }
}

class ShadingSnapshotsTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_f32(kK0, kW0);
    put_f32(kK1, kW1);
    use_array(kArray, 8, 8);
    fill_state(current(), 100.0f);
  }
  // The table as the reset leaves it: the array, what it holds (+4) and the
  // search's capacity (+12); no snapshot taken yet.
  void use_array(uint32_t array, uint32_t allocated, uint32_t requested) {
    set().entries = array;
    set().entries_allocated = allocated;
    set().entries_requested = requested;
    set().entries_used = 0;
  }
  LightSet& set() { return guest::at<LightSet>(base, kLightSet); }
  ShadingState& current() { return guest::at<ShadingState>(base, kCurrent); }
  ShadingState& entry(uint32_t i) { return guest::at<ShadingState>(base, kArray + kSnapshot * i); }
  uint32_t snapshot() {
    ctx.r3 = kLightSet;
    call(sub_82745E08);
    return static_cast<uint32_t>(ctx.r3);
  }
  void restore(uint32_t index) {
    ctx.r3 = kLightSet;
    ctx.r4 = index;
    call(sub_827460F0);
  }
  std::vector<uint8_t> current_bytes() const { return bytes(kCurrent, kSnapshot); }
};

TEST_F(ShadingSnapshotsTest, EmptyTableAppendsTheCurrentStateAsSnapshotZero) {
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 1u);
  EXPECT_EQ(bytes(kArray, kSnapshot), current_bytes());
  // The same state again is found, not appended.
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 1u);
}

TEST_F(ShadingSnapshotsTest, SearchAnswersTheFirstEqualSnapshot) {
  EXPECT_EQ(snapshot(), 0u);
  current().ambient_a.v[0] = -1.0f;
  EXPECT_EQ(snapshot(), 1u);
  current().ambient_a.v[0] = -2.0f;
  EXPECT_EQ(snapshot(), 2u);
  current().ambient_a.v[0] = -1.0f;
  EXPECT_EQ(snapshot(), 1u);
  fill_state(current(), 100.0f);
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 3u);
  EXPECT_EQ(entry(2).ambient_a.v[0], -2.0f);
}

// One change to the current state after snapshot 0 was taken of it, and
// whether the changed state still shares snapshot 0.
struct StateChange {
  std::string name;
  std::function<void(ShadingState&)> change;
  bool shares;
};

TEST_F(ShadingSnapshotsTest, OnlyComparedFieldsTellStatesApart) {
  const std::vector<StateChange> cases = {
      // Not compared: w of the ambient colours and of vectors that compare
      // three lanes, everything of a disabled slot, and what a kind does not use.
      {"ambient A w", [](ShadingState& s) { s.ambient_a.v[3] = 7.0f; }, true},
      {"ambient B w", [](ShadingState& s) { s.ambient_b.v[3] = kNaN; }, true},
      {"direction w", [](ShadingState& s) { s.directions[0].v[3] = 7.0f; }, true},
      {"directional colour w", [](ShadingState& s) { s.directional_colours[1].v[3] = 7.0f; }, true},
      {"local colour w", [](ShadingState& s) { s.local_colours[1].v[3] = 7.0f; }, true},
      {"light vector w", [](ShadingState& s) { s.light_vectors[1].v[3] = 7.0f; }, true},
      {"disabled slot direction", [](ShadingState& s) { s.directions[2].v[0] = kNaN; }, true},
      {"disabled slot colour", [](ShadingState& s) { s.directional_colours[3].v[1] = 7.0f; }, true},
      {"kind 0 position", [](ShadingState& s) { s.positions[0].v[0] = 7.0f; }, true},
      {"kind 0 colour", [](ShadingState& s) { s.local_colours[3].v[2] = 7.0f; }, true},
      {"kind 0 light vector", [](ShadingState& s) { s.light_vectors[0].v[1] = 7.0f; }, true},
      {"kind 0 spot scalar", [](ShadingState& s) { s.light_floats_a[3] = 7.0f; }, true},
      {"kind 1 spot direction", [](ShadingState& s) { s.spot_directions[1].v[0] = 7.0f; }, true},
      {"kind 1 spot scalar a", [](ShadingState& s) { s.light_floats_a[1] = 7.0f; }, true},
      {"kind 1 spot scalar b", [](ShadingState& s) { s.light_floats_b[1] = kNaN; }, true},
      {"spot direction w", [](ShadingState& s) { s.spot_directions[2].v[3] = 7.0f; }, true},
      // Compared.
      {"ambient A x", [](ShadingState& s) { s.ambient_a.v[0] = 7.0f; }, false},
      {"ambient A z", [](ShadingState& s) { s.ambient_a.v[2] = 7.0f; }, false},
      {"ambient B y", [](ShadingState& s) { s.ambient_b.v[1] = 7.0f; }, false},
      {"slot enabled", [](ShadingState& s) { s.directional[3] = 1; }, false},
      {"slot disabled", [](ShadingState& s) { s.directional[0] = 0; }, false},
      {"slot kind", [](ShadingState& s) { s.local_type[3] = 3; }, false},
      {"direction x", [](ShadingState& s) { s.directions[0].v[0] = 7.0f; }, false},
      {"directional colour z", [](ShadingState& s) { s.directional_colours[1].v[2] = 7.0f; },
       false},
      {"position w", [](ShadingState& s) { s.positions[1].v[3] = 7.0f; }, false},
      {"local colour x", [](ShadingState& s) { s.local_colours[2].v[0] = 7.0f; }, false},
      {"light vector z", [](ShadingState& s) { s.light_vectors[1].v[2] = 7.0f; }, false},
      {"spot direction y", [](ShadingState& s) { s.spot_directions[2].v[1] = 7.0f; }, false},
      {"spot scalar a", [](ShadingState& s) { s.light_floats_a[2] = 7.0f; }, false},
      {"spot scalar b", [](ShadingState& s) { s.light_floats_b[2] = 7.0f; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill_state(current(), 100.0f);
    set().entries_used = 0;
    ASSERT_EQ(snapshot(), 0u);
    c.change(current());
    const std::vector<uint8_t> changed = current_bytes();
    EXPECT_EQ(snapshot(), c.shares ? 0u : 1u);
    EXPECT_EQ(set().entries_used, c.shares ? 1u : 2u);
    if (!c.shares) {
      EXPECT_EQ(bytes(kArray + kSnapshot, kSnapshot), changed);
    }
  }
}

TEST_F(ShadingSnapshotsTest, FloatsCompareByValue) {
  current().ambient_b.v[1] = 0.0f;
  current().light_floats_a[2] = -0.0f;
  EXPECT_EQ(snapshot(), 0u);
  current().ambient_b.v[1] = -0.0f;
  current().light_floats_a[2] = 0.0f;
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 1u);
}

TEST_F(ShadingSnapshotsTest, NaNInAComparedFloatAppendsEveryTime) {
  const std::vector<StateChange> cases = {
      {"ambient A x", [](ShadingState& s) { s.ambient_a.v[0] = kNaN; }, false},
      {"direction y", [](ShadingState& s) { s.directions[1].v[1] = kNaN; }, false},
      {"position w", [](ShadingState& s) { s.positions[2].v[3] = kNaN; }, false},
      {"spot scalar b", [](ShadingState& s) { s.light_floats_b[2] = kNaN; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill_state(current(), 100.0f);
    c.change(current());
    set().entries_used = 0;
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(snapshot(), i);
    EXPECT_EQ(set().entries_used, 3u);
  }
}

TEST_F(ShadingSnapshotsTest, FullTableAnswersItsLastIndexAndAppendsNothing) {
  use_array(kArray, 3, 3);
  for (uint32_t i = 0; i < 3; ++i) {
    current().ambient_a.v[0] = static_cast<float>(i);
    ASSERT_EQ(snapshot(), i);
  }
  const std::vector<uint8_t> before = bytes(kArray, 4 * kSnapshot);
  current().ambient_a.v[0] = 9.0f;
  EXPECT_EQ(snapshot(), 2u);
  // Even a state equal to snapshot 0 is not searched for any more.
  current().ambient_a.v[0] = 0.0f;
  EXPECT_EQ(snapshot(), 2u);
  EXPECT_EQ(set().entries_used, 3u);
  EXPECT_EQ(bytes(kArray, 4 * kSnapshot), before);
}

// The capacities the array and the search were given, and the snapshot
// count at which the table counts as full.
struct Capacity {
  uint32_t allocated, requested, full_at;
};

TEST_F(ShadingSnapshotsTest, AppendsStopAtWhatTheArrayHolds) {
  // {4, 32}: the reset after a halved allocation stores 32 as the search's
  // capacity; the snapshots past the fourth would lie beyond the array.
  const Capacity cases[] = {{4, 32, 4}, {1, 32, 1}, {8, 2, 2}, {5, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.allocated) + " allocated, " + std::to_string(c.requested) +
                 " requested");
    use_array(kArray, c.allocated, c.requested);
    std::memset(guest::host_ptr(base, kArray), 0, 40 * kSnapshot);
    const uint32_t guard = kArray + kSnapshot * c.allocated;
    std::memset(guest::host_ptr(base, guard), 0xA5, kSnapshot);
    const std::vector<uint8_t> guarded = bytes(guard, kSnapshot);
    for (uint32_t i = 0; i < c.full_at + 3; ++i) {
      current().ambient_a.v[0] = static_cast<float>(1000 + i);
      EXPECT_EQ(snapshot(), std::min(i, c.full_at - 1)) << i;
    }
    EXPECT_EQ(set().entries_used, c.full_at);
    EXPECT_EQ(bytes(guard, kSnapshot), guarded);
  }
}

TEST_F(ShadingSnapshotsTest, AfterTheResetTheTableHoldsWhatWasAllocated) {
  use_array(0, 0, 0);
  ctx.r3 = kLightSet;
  call(sub_82745710);
  ASSERT_NE(set().entries, 0u);
  const uint32_t held = set().entries_allocated;
  ASSERT_GT(held, 0u);
  EXPECT_EQ(set().entries_requested, 32u);
  fill_state(current(), 100.0f);
  for (uint32_t i = 0; i < held + 2; ++i) {
    current().ambient_a.v[1] = static_cast<float>(i);
    EXPECT_EQ(snapshot(), std::min(i, held - 1)) << i;
  }
  EXPECT_EQ(set().entries_used, held);
}

TEST_F(ShadingSnapshotsTest, CountBeyondTheArrayIsTakenAsFull) {
  use_array(kArray, 4, 32);
  set().entries_used = 10;
  const std::vector<uint8_t> before = bytes(kArray, 12 * kSnapshot);
  EXPECT_EQ(snapshot(), 3u);
  EXPECT_EQ(set().entries_used, 10u);
  EXPECT_EQ(bytes(kArray, 12 * kSnapshot), before);
}

TEST_F(ShadingSnapshotsTest, WithoutAnArrayNothingIsTakenOrRestored) {
  // Every allocation failed: no array, nothing held, the search's 32 kept.
  use_array(0, 0, 32);
  const std::vector<uint8_t> low = bytes(0, 2 * kSnapshot);
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 0u);
  EXPECT_EQ(bytes(0, 2 * kSnapshot), low);

  const std::vector<uint8_t> state = current_bytes();
  set().ambient_changed = 0;
  set().lights_changed = 0;
  restore(0);
  EXPECT_EQ(current_bytes(), state);
  EXPECT_EQ(set().ambient_changed, 0u);
  EXPECT_EQ(set().lights_changed, 0u);
  EXPECT_EQ(calls("SetVertexShaderConstantB"), 0u);
}

TEST_F(ShadingSnapshotsTest, RestoreCopiesWhatEachSlotUses) {
  fill_state(entry(2), 500.0f);
  ShadingState& e = entry(2);
  fill_state(current(), 100.0f);
  // The current state's slots differ from the snapshot's, so that the copy of
  // the slot words is seen and the snapshot's words decide what is copied.
  current().directional[2] = 1, current().local_type[0] = 2, current().local_type[3] = 1;
  const ShadingState before = current();
  for (int j = 0; j < 4; ++j) {
    put(cache().local_parameters[j], -1, -1, -1, -1);
    cache().cone_a[j] = -1.0f, cache().cone_b[j] = -1.0f;
  }
  set().ambient_changed = 0;
  set().lights_changed = 0;
  restore(2);
  ShadingState& k = current();

  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(k.directional[j], e.directional[j]) << j;
    EXPECT_EQ(k.local_type[j], e.local_type[j]) << j;
  }
  EXPECT_EQ(get(k.ambient_a), get(e.ambient_a));
  EXPECT_EQ(get(k.ambient_b), get(e.ambient_b));
  EXPECT_EQ(set().ambient_changed, 1u);
  EXPECT_EQ(set().lights_changed, 1u);

  auto with_w = [](const GuestVec4& v, float w) { return Vec4{v.v[0], v.v[1], v.v[2], w}; };
  // Enabled slots 0 and 1: direction (w = K0) and colour.
  for (int j : {0, 1}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(get(k.directions[j]), with_w(e.directions[j], kW0));
    EXPECT_EQ(get(k.directional_colours[j]), get(e.directional_colours[j]));
  }
  // Disabled slots 2 and 3 keep their direction and colour.
  for (int j : {2, 3}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(get(k.directions[j]), get(before.directions[j]));
    EXPECT_EQ(get(k.directional_colours[j]), get(before.directional_colours[j]));
  }
  // Kinds 1 and 2: position, colour, light vector (w = K1), also in the cache.
  for (int j : {1, 2}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(get(k.positions[j]), get(e.positions[j]));
    EXPECT_EQ(get(k.local_colours[j]), get(e.local_colours[j]));
    EXPECT_EQ(get(k.light_vectors[j]), with_w(e.light_vectors[j], kW1));
    EXPECT_EQ(get(cache().local_parameters[j]), with_w(e.light_vectors[j], kW1));
  }
  // Kind 2 only: spot direction (w = K0) and the two scalars, also in the cache.
  EXPECT_EQ(get(k.spot_directions[2]), with_w(e.spot_directions[2], kW0));
  EXPECT_EQ(k.light_floats_a[2], e.light_floats_a[2]);
  EXPECT_EQ(k.light_floats_b[2], e.light_floats_b[2]);
  EXPECT_EQ(cache().cone_a[2], e.light_floats_a[2]);
  EXPECT_EQ(cache().cone_b[2], e.light_floats_b[2]);
  // Kind 1 keeps its spot data; kind 0 slots keep all their light data.
  EXPECT_EQ(get(k.spot_directions[1]), get(before.spot_directions[1]));
  EXPECT_EQ(k.light_floats_a[1], before.light_floats_a[1]);
  EXPECT_EQ(k.light_floats_b[1], before.light_floats_b[1]);
  EXPECT_EQ(cache().cone_a[1], -1.0f);
  for (int j : {0, 3}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(get(k.positions[j]), get(before.positions[j]));
    EXPECT_EQ(get(k.local_colours[j]), get(before.local_colours[j]));
    EXPECT_EQ(get(k.light_vectors[j]), get(before.light_vectors[j]));
    EXPECT_EQ(get(k.spot_directions[j]), get(before.spot_directions[j]));
    EXPECT_EQ(k.light_floats_a[j], before.light_floats_a[j]);
    EXPECT_EQ(get(cache().local_parameters[j]), (Vec4{-1, -1, -1, -1}));
    EXPECT_EQ(cache().cone_a[j], -1.0f);
  }

  // The cache's light lists follow the restored slots: lights 0 and 1 lit,
  // local lights 1 and 2, light 2 a spot.
  EXPECT_EQ(cache().directional_count, 2u);
  EXPECT_EQ(cache().local_count, 2u);
  const auto sent = booleans("SetVertexShaderConstantB");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<uint64_t>{kDevice, 5, 8, 1, 1, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(sent[1], (std::vector<uint64_t>{kDevice, 24, 4, 0, 0, 1, 0}));
}

TEST_F(ShadingSnapshotsTest, RestoreWithoutLitSlotsAsksOnlyForTheAmbientSetUp) {
  fill_state(entry(0), 500.0f);
  for (int j = 0; j < 4; ++j) entry(0).directional[j] = 0, entry(0).local_type[j] = 0;
  set().ambient_changed = 0;
  set().lights_changed = 0;
  restore(0);
  EXPECT_EQ(set().ambient_changed, 1u);
  EXPECT_EQ(set().lights_changed, 0u);
  EXPECT_EQ(cache().directional_count, 0u);
  EXPECT_EQ(cache().local_count, 0u);
}

TEST_F(ShadingSnapshotsTest, RestoredStateIsFoundAgain) {
  EXPECT_EQ(snapshot(), 0u);
  const ShadingState queued = current();
  // The camera moves on and lights the scene differently.
  fill_state(current(), 300.0f);
  current().directional[3] = 1;
  EXPECT_EQ(snapshot(), 1u);
  restore(0);
  EXPECT_EQ(get(current().ambient_a), get(queued.ambient_a));
  EXPECT_EQ(current().directional[3], 0u);
  EXPECT_EQ(snapshot(), 0u);
  EXPECT_EQ(set().entries_used, 2u);
}

TEST_F(ShadingSnapshotsTest, RestoreIsBoundedByTheArrayNotByTheCount) {
  use_array(kArray, 4, 32);
  fill_state(entry(3), 500.0f);
  fill_state(entry(4), 700.0f);
  const std::vector<uint8_t> state = current_bytes();
  set().ambient_changed = 0;
  for (uint32_t index : {4u, 31u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    restore(index);
    EXPECT_EQ(current_bytes(), state);
    EXPECT_EQ(set().ambient_changed, 0u);
    EXPECT_EQ(calls("SetVertexShaderConstantB"), 0u);
  }
  // Index 3 lies in the array although no snapshot was taken this frame.
  restore(3);
  EXPECT_EQ(get(current().ambient_a), get(entry(3).ambient_a));
  EXPECT_EQ(set().ambient_changed, 1u);
}

class ShadingDrawTest : public ShadingSnapshotsTest {
 protected:
  static constexpr uint32_t kObject = 0x40020000, kTable = 0x40021000;
  static constexpr uint32_t kContent = 0x40022000, kContentTable = 0x40023000;
  static constexpr uint32_t kRecord = 0x40024000, kMatrix = 0x40025000;
  static constexpr uint32_t kMatrixSlot = 0x82410200, kContentDraw = 0x82410204;
  void SetUp() override {
    ShadingSnapshotsTest::SetUp();
    put_u32(kObject, kTable);
    put_u32(kTable + 28, kMatrixSlot);
    put_u32(kContent, kContentTable);
    put_u32(kContentTable + 8, kContentDraw);
    put_u32(kObject + 16, 1);
    fill_state(entry(1), 500.0f);
    fake(kMatrixSlot, [this](PPCContext& c, uint8_t*) {
      matrix_calls.push_back(static_cast<uint32_t>(c.r3));
      c.r3 = matrix_answer;
    });
    fake(kContentDraw, [this](PPCContext& c, uint8_t*) {
      content_calls.push_back(static_cast<uint32_t>(c.r3));
      c.r3 = 0x55;
    });
    for (uint32_t s = 0; s < 8; ++s) put_matrix(kTransformSlots + 64 * s, identity());
    put_matrix(kMatrix, translation(3, 4, 5));
  }
  uint32_t draw() {
    ctx.r3 = kObject;
    call(sub_8275A800);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t matrix_answer = kMatrix;
  std::vector<uint32_t> matrix_calls, content_calls;
};

TEST_F(ShadingDrawTest, RestoresPublishesAndDrawsTheContent) {
  put_u32(kObject + 4, kContent);
  put_u32(kObject + 8, kRecord);
  put_u32(kRecord + 56, 2);
  const uint64_t sp = ctx.r1;
  EXPECT_EQ(draw(), 0x55u);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(get(current().ambient_a), get(entry(1).ambient_a));
  EXPECT_EQ(cache().palette_count, 2u);
  const auto sent = booleans("SetVertexShaderConstantB");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (std::vector<uint64_t>{kDevice, 16, 3, 0, 0, 1}));
  EXPECT_EQ(matrix_calls, (std::vector<uint32_t>{kObject, kObject}));
  EXPECT_EQ(bytes(kTransformSlots + 128, 64), bytes(kMatrix, 64));
  EXPECT_EQ(content_calls, (std::vector<uint32_t>{kContent}));
}

TEST_F(ShadingDrawTest, WithoutMatrixRecordOrContentOnlyRestores) {
  matrix_answer = 0;
  const std::vector<uint8_t> world = bytes(kTransformSlots + 128, 64);
  cache().palette_count = 7;
  EXPECT_EQ(draw(), 1u);
  EXPECT_EQ(get(current().ambient_a), get(entry(1).ambient_a));
  EXPECT_EQ(cache().palette_count, 7u);
  EXPECT_EQ(matrix_calls, (std::vector<uint32_t>{kObject}));
  EXPECT_EQ(bytes(kTransformSlots + 128, 64), world);
  EXPECT_TRUE(content_calls.empty());
}

}  // namespace
}  // namespace velra::test
