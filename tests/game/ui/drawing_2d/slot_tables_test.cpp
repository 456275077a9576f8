// The 2D texture slots: the ready test, reference records of a bundle
// ('USER' entries, companions, the entry limit), registration, unloading
// with the streaming manager, and dropping or evicting slots by range.
#include "draw_list_fixture.h"
#include "load_queue_world.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

constexpr uint32_t kRefs = 0x83E00000;
constexpr uint32_t kIds = 0x83E00800;
constexpr uint32_t kBundleAt = 0x83E20000;
constexpr uint32_t kTag2D = 0x54583244, kTagUser = 0x55534552;

class SlotTablesTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    for (uint32_t s = 0; s < 84; ++s) put_u32(d2::kResource2DRefTables + 4 * s, kRefs + 0x100 * s);
    put_u32(kIds, 0x00000042);
    d2::slot_info(base, 3).ids = kIds;
    set_up_free_load_queue(base);
  }
  // A bundle whose entries carry the given tags; entry k's header lies at
  // +0x200 + 0x40 k of the header area. `companion` gives entry k the
  // format that takes the next entry as its companion.
  void put_bundle(uint32_t at, const std::vector<uint32_t>& tags,
                  const std::vector<bool>& companion = {}) {
    put_u32(at, d2::kBundleMagic);
    put_u32(at + 4, 0x200 + 0x40 * static_cast<uint32_t>(tags.size()));
    put_u32(at + 8, 0x100);
    put_u32(at + 12, static_cast<uint32_t>(tags.size()));
    for (uint32_t k = 0; k < tags.size(); ++k) {
      put_u32(at + 16 + 16 * k, tags[k]);
      put_u32(at + 20 + 16 * k, 0x200 + 0x40 * k);
      if (k < companion.size() && companion[k]) {
        // A one-level 32 x 32 texture header of the 8-bit format 0x28000102.
        const uint32_t h = header(at, k);
        put_u32(h + 28, 0x80000000);
        put_u32(h + 32, 0x00000002);
        put_u32(h + 36, (31u << 13) | 31u);
        put_u32(h + 40, 0x1400);
      }
    }
  }
  static uint32_t header(uint32_t bundle, uint32_t k) { return bundle + 12 + 0x200 + 0x40 * k; }
  uint32_t build(uint32_t bundle, uint32_t refs, int32_t expected) {
    ctx.r3 = bundle;
    ctx.r4 = refs;
    ctx.r5 = static_cast<uint64_t>(int64_t{expected});
    sub_824DBE78(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_slot(uint32_t slot, uint32_t content, uint32_t size, uint16_t expected = 0) {
    d2::slot_record(base, slot).content = content;
    d2::slot_record(base, slot).expected_count = expected;
    d2::slot_info(base, slot).size = size;
  }
  uint32_t content(uint32_t slot) { return d2::slot_record(base, slot).content; }
};

TEST_F(SlotTablesTest, ReferencesSkipUserEntriesAndTakeCompanions) {
  put_bundle(kBundleAt, {kTagUser, kTag2D, kTag2D, kTag2D, kTag2D}, {false, false, true});
  EXPECT_EQ(build(kBundleAt, kRefs, 3), 3u);
  // Entry 0 is skipped; entry 2 takes entry 3 as its companion.
  EXPECT_EQ(u32(kRefs), header(kBundleAt, 1));
  EXPECT_EQ(u32(kRefs + 4), 0u);
  EXPECT_EQ(u32(kRefs + 8), header(kBundleAt, 2));
  EXPECT_EQ(u32(kRefs + 12), header(kBundleAt, 3));
  EXPECT_EQ(u32(kRefs + 16), header(kBundleAt, 4));
  EXPECT_EQ(u32(kRefs + 20), 0u);
  // A count of 0 is refused before any entry is read.
  put_u32(kRefs + 0x80, 0x77);
  EXPECT_EQ(build(kBundleAt, kRefs + 0x80, 0), 0u);
  EXPECT_EQ(u32(kRefs + 0x80), 0x77u);
}

TEST_F(SlotTablesTest, ABundleOfUserEntriesIsRefusedAtTheEntryLimit) {
  put_bundle(kBundleAt, std::vector<uint32_t>(4096, kTagUser));
  EXPECT_EQ(build(kBundleAt, kRefs, 1), 0u);
  // A texture at index 4094 still counts; one at 4095 reaches the count
  // only as the index reaches 4096, and is refused too.
  put_u32(kBundleAt + 16 + 16 * 4095, kTag2D);
  EXPECT_EQ(build(kBundleAt, kRefs, 1), 0u);
  put_u32(kBundleAt + 16 + 16 * 4094, kTag2D);
  EXPECT_EQ(build(kBundleAt, kRefs, 1), 1u);
  EXPECT_EQ(u32(kRefs), header(kBundleAt, 4094));
}

TEST_F(SlotTablesTest, RegistrationNeedsTheMarkAndTheExpectedCount) {
  set_slot(3, kBundleAt, 0x1000, 2);
  put_bundle(kBundleAt, {kTag2D, kTag2D});
  ctx.r3 = 3;
  sub_824DC1C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kRefs + 0x300 + 8), header(kBundleAt, 1));
  put_u32(kBundleAt + 16 + 16, 0x41424344);  // an unknown tag: the engine refuses it
  ctx.r3 = 3;
  sub_824DC1C8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  put_u32(kBundleAt, 0);  // no mark: nothing written
  put_u32(kRefs + 0x300, 0);
  ctx.r3 = 3;
  sub_824DC1C8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kRefs + 0x300), 0u);
}

TEST_F(SlotTablesTest, ReadyOnlyWhenFilledRegisteredAtTheAddressAndLoaded) {
  // The loaded-resource table holds `id` in `at` with `size` bytes (size 0:
  // no record). The slot's resource is 0x42 and its content kBundleAt.
  struct Case {
    uint32_t content, registered, expected;
    uint16_t id;
    uint32_t at, size, ready;
  } cases[] = {
      {0, 1, 0, 0x42, kBundleAt, 0x800, 0},                      // empty
      {kBundleAt, 1, kBundleAt + 4, 0x42, kBundleAt, 0x800, 0},  // another address expected
      {kBundleAt, 0, 0, 0x42, kBundleAt, 0x800, 0},              // not registered
      {kBundleAt, 1, 0, 0x42, kBundleAt, 0, 0},                  // not loaded yet
      {kBundleAt, 1, 0, 0x43, kBundleAt, 0x800, 0},              // another resource there
      {kBundleAt, 1, 0, 0x42, kBundleAt + 0x1000, 0x800, 0},     // loaded elsewhere
      {kBundleAt, 1, 0, 0x42, kBundleAt, 0x800, 1},              // any address
      {kBundleAt, 1, kBundleAt, 0x42, kBundleAt, 0x800, 1},      // the expected address
  };
  for (const Case& c : cases) {
    set_up_free_load_queue(base);
    if (c.size != 0) put_loaded_resource(base, c.id, c.at, c.size);
    set_slot(3, c.content, 0x100);
    put_u32(kRefs + 0x300, c.registered);
    ctx.r3 = 3;
    ctx.r4 = c.expected;
    sub_824DBB98(ctx, base);
    EXPECT_EQ(ctx.r3, c.ready) << c.content << " " << c.expected << " " << c.id << " " << c.at;
  }
}

TEST_F(SlotTablesTest, UnloadCancelsOrForgetsAndGivesTheBundleBackReadWrite) {
  // A bundle in committed memory, read-only as registration leaves it.
  ctx.r3 = 0x10000;
  ctx.r4 = 0xFFFFFFFF;
  ctx.r5 = 4096;
  ctx.r6 = 4;
  sub_827824C8(ctx, base);
  const uint32_t bundle = guest::r32(ctx.r3);
  ASSERT_NE(bundle, 0u);
  put_bundle(bundle, {kTag2D});
  auto protect_read_only = [&] {
    ctx.r3 = bundle, ctx.r4 = 0x1000, ctx.r5 = 0x402;
    sub_82782550(ctx, base);
  };
  auto protection = [&](uint32_t at) {
    ctx.r3 = at;
    sub_82782570(ctx, base);
    return guest::r32(ctx.r3);
  };

  struct Case {
    uint32_t known;  // 0xFFFF: neither queued nor loaded
    bool loaded;
    bool cancelled, forgotten;
    uint32_t protection;
  } cases[] = {
      {0xFFFF, false, false, false, 0x402},  // unknown: cleared only
      {0x42, false, true, false, 0x402},     // still queued: cancelled
      {0x42, true, false, true, 4},          // loaded: forgotten
  };
  for (const Case& c : cases) {
    set_up_free_load_queue(base);
    auto& request = game::sound_manager::load_queue(base).requests[0];
    if (c.known != 0xFFFF) {
      request.priority = 0;
      request.state = game::sound_manager::kRequestQueued;
      request.resource_id = 0x42;
      request.buffer = bundle;
    }
    if (c.loaded) put_loaded_resource(base, 0x42, bundle, 0x800);
    set_slot(3, bundle, 0x100, 2);
    put_u32(kRefs + 0x300, 0x11), put_u32(kRefs + 0x304, 0x22);
    put_u32(kRefs + 0x308, 0x33), put_u32(kRefs + 0x310, 0x44);
    protect_read_only();
    ASSERT_EQ(protection(bundle), 0x402u);
    ctx.r3 = 3;
    sub_824DBF68(ctx, base);
    if (c.known != 0xFFFF) {
      EXPECT_EQ(request.buffer != bundle, c.cancelled);
    }
    if (c.loaded) {
      EXPECT_EQ(game::sound_manager::loaded_resource(base, 0).buffer,
                c.forgotten ? game::sound_manager::kNoBuffer : bundle);
    }
    EXPECT_EQ(content(3), 0u);
    // The first expected-count headers are cleared; companions stay.
    EXPECT_EQ(u32(kRefs + 0x300), 0u);
    EXPECT_EQ(u32(kRefs + 0x304), 0x22u);
    EXPECT_EQ(u32(kRefs + 0x308), 0u);
    EXPECT_EQ(u32(kRefs + 0x310), 0x44u);
    // Over 12 + header size + data size bytes.
    EXPECT_EQ(protection(bundle), c.protection);
  }
  // An empty slot only zeroes its reference words.
  put_u32(kRefs + 0x300, 0x11);
  ctx.r3 = 3;
  sub_824DBF68(ctx, base);
  EXPECT_EQ(u32(kRefs + 0x300), 0u);
}

TEST_F(SlotTablesTest, DropKeepsSlotsInsideTheAreaAndTheAreaEndIsOutside) {
  auto& area = guest::at<d2::Resource2DArea>(base, d2::kResource2DArea);
  area.pairs[0].start = 0x83E40000;
  area.total = 0x10000;
  set_slot(0, 0x83E40000, 0x100);   // the area's start: kept
  set_slot(1, 0x83E4FFFF, 0x100);   // its last byte: kept
  set_slot(2, 0x83E50000, 0x100);   // its end: dropped
  set_slot(83, 0x83E3FFFF, 0x100);  // below it: dropped
  sub_824DC040(ctx, base);
  EXPECT_EQ(content(0), 0x83E40000u);
  EXPECT_EQ(content(1), 0x83E4FFFFu);
  EXPECT_EQ(content(2), 0u);
  EXPECT_EQ(content(83), 0u);
}

TEST_F(SlotTablesTest, EvictionUnloadsOverlapsButNotTouchingRangesOrItself) {
  auto& area = guest::at<d2::Resource2DArea>(base, d2::kResource2DArea);
  area.pairs[0].start = 0x83E40000;
  area.total = 0x10000;
  const uint32_t b = 0x83E60000;   // outside the area
  set_slot(5, b, 0x1000);          // the slot about to load: never itself
  set_slot(6, b - 0x100, 0x100);   // ends where the new range starts
  set_slot(7, b + 0x1000, 0x80);   // starts where it ends
  set_slot(8, b - 0x10, 0x20);     // runs into its start
  set_slot(9, b + 0xFF0, 0x20);    // runs past its end
  set_slot(10, b + 0x100, 0x10);   // inside it
  set_slot(11, b, 0x1000);         // the same range
  set_slot(12, b - 0x10, 0x2000);  // around it: neither end lies strictly inside
  ctx.r3 = b;
  ctx.r4 = 5;
  sub_824DC0C0(ctx, base);
  EXPECT_EQ(content(5), b);
  EXPECT_EQ(content(6), b - 0x100);
  EXPECT_EQ(content(7), b + 0x1000);
  EXPECT_EQ(content(8), 0u);
  EXPECT_EQ(content(9), 0u);
  EXPECT_EQ(content(10), 0u);
  EXPECT_EQ(content(11), 0u);
  EXPECT_EQ(content(12), 0u);

  // A range starting in the area but running past its end evicts nothing.
  set_slot(8, 0x83E4F000, 0x100);
  set_slot(5, 0, 0x2000);
  ctx.r3 = 0x83E4F000;
  ctx.r4 = 5;
  sub_824DC0C0(ctx, base);
  EXPECT_EQ(content(8), 0x83E4F000u);
}

// A load is on its way into a slot only as the slot's own resource (id 0x42)
// in the slot's buffer: loaded there, or a request for it queued or being
// read. Another id held or awaited in the buffer, the id in another buffer,
// or a read of it that ended without data is not; the wait's re-ask then
// queues the load again, and leaves the queue alone otherwise.
TEST_F(SlotTablesTest, OnlyTheSlotsOwnResourceInItsBufferIsOnItsWay) {
  namespace sm = game::sound_manager;
  constexpr uint32_t kBuffer = 0x83E40000, kOther = 0x83E50000;
  enum class Put { kNothing, kLoaded, kRequest };
  struct Case {
    const char* name;
    Put put;
    uint16_t id;
    uint32_t buffer;
    uint32_t size;  // of a loaded record
    uint8_t state;  // of a request
    bool on_its_way;
  };
  const Case cases[] = {
      {"nothing", Put::kNothing, 0, 0, 0, 0, false},
      {"loaded", Put::kLoaded, 0x42, kBuffer, 0x100, 0, true},
      {"queued", Put::kRequest, 0x42, kBuffer, 0, sm::kRequestQueued, true},
      {"being read", Put::kRequest, 0x42, kBuffer, 0, 0, true},
      {"read without data", Put::kLoaded, 0x42, kBuffer, 0, 0, false},
      {"another id loaded", Put::kLoaded, 0x99, kBuffer, 0x100, 0, false},
      {"another id queued", Put::kRequest, 0x99, kBuffer, 0, sm::kRequestQueued, false},
      {"loaded elsewhere", Put::kLoaded, 0x42, kOther, 0x100, 0, false},
      {"queued elsewhere", Put::kRequest, 0x42, kOther, 0, sm::kRequestQueued, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_up_free_load_queue(base);
    d2::slot_record(base, 3).content = kBuffer;
    if (c.put == Put::kLoaded) put_loaded_resource(base, c.id, c.buffer, c.size);
    if (c.put == Put::kRequest) {
      sm::LoadRequest& r = sm::load_queue(base).requests[0];
      r.priority = 5;
      r.state = c.state;
      r.resource_id = c.id;
      r.buffer = c.buffer;
    }
    EXPECT_EQ(d2::slot_load_known(ctx, base, 3), c.on_its_way);
    EXPECT_EQ(d2::load_on_its_way(ctx, base, 0x42, kBuffer), c.on_its_way);
    const std::vector<std::string> before = queued_loads(base);
    d2::ask_again_if_lost(ctx, base, 0x42, kBuffer, -30);
    std::vector<std::string> after = before;
    if (!c.on_its_way) after.push_back("queue 42 83E40000 -30");
    EXPECT_EQ(queued_loads(base), after);
  }
}

}  // namespace
}  // namespace velra::test
