// The scene workers: the starter's six threads and their chain order, the
// scene worker's pass over the current location's object, and one pass of a
// scene job worker over the two slots.
#include "core/main_loop/main_loop_test.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

constexpr uint32_t kClass = 0x83E00000;       // class table of the test's scene objects
constexpr uint32_t kObjects = 0x83E00400;     // 0x40 per object
constexpr uint32_t kPassMethod = 0x82A79300;  // fake code for the class methods
constexpr uint32_t kJobEntry = 0x825C3D40;    // the location job workers' entry
constexpr uint32_t kSceneEntry = 0x825C3C78;  // the scene worker's entry
constexpr uint32_t kTestRecord = 0x83E01000;  // start record of a lone scene worker
constexpr uint32_t kTestWorkerEntry = 0x82A79200;

uint32_t object(uint32_t n) { return kObjects + 0x40 * n; }

class SceneWorkerTest : public WorkerLoopTest {
 protected:
  // Scene objects 0 to 15 of one class; entry e of the table holds object e.
  void put_scene_objects(uint8_t* b) {
    for (uint32_t e = 0; e < 16; ++e) {
      guest::store_u32(b, object(e), kClass);
      guest::store_u32(b, scn::kLocationSceneTable + 4 * e, object(e));
    }
  }
  // Makes class word `method` mark "<method> <object>" when called, with
  // " <r4>" for the methods that take the job word.
  void fake_method(uint32_t method) {
    const uint32_t code = kPassMethod + 4 * method;
    guest::store_u32(base, kClass + 4 * method, code);
    fake(code, [this, method](PPCContext& c, uint8_t*) {
      std::string text = fmt::format("{} {:08X}", method, static_cast<uint32_t>(c.r3));
      if (method != 37) text += fmt::format(" {}", static_cast<uint32_t>(c.r4));
      mark(text);
      if (on_call) on_call();
    });
  }
  std::function<void()> on_call;

  struct PassRow {
    uint8_t run;
    int32_t code;
    uint32_t slot;
    int32_t expected;  // object number called, -1 for none
  };
  // One worker with `entry_body` on index 0 over a 36-byte record of the
  // test whose job word is 3: each row is one released pass, after which the
  // marks must name the expected object's `method` (with the job word for
  // the methods that take it). Entry 10 of the table is null. The last pass
  // closes the release event, so the worker ends.
  void run_location_passes(PPCFunc* entry_body, uint32_t method, const std::vector<PassRow>& rows) {
    fake_method(method);
    fake(kTestWorkerEntry, [this, entry_body](PPCContext& c, uint8_t* b) {
      ++alive;
      entry_body(c, b);  // returns once its turn can no longer be waited for
      --alive;
    });
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      create_events(b);
      put_scene_objects(b);
      guest::store_u32(b, scn::kLocationSceneTable + 4 * 10, 0);
      auto& sync = velra::game::worker_sync(b);
      const uint32_t release = sync.chain_end[0];
      guest::store_u32(b, kTestRecord + 32, 3);
      start_worker(c, b, kTestWorkerEntry, kTestRecord, 1, 0);
      const uint32_t done = guest::at<velra::game::WorkerParams>(b, kTestRecord).done_event;
      guest::fill_guest(b, kTestRecord, 0, 36);  // the worker reads only its copy
      for (const auto& row : rows) {
        guest::store_u8(b, scn::kSceneRunByte, row.run);
        guest::store_u32(b, scn::kCurrentLocation, static_cast<uint32_t>(row.code));
        guest::store_u32(b, scn::kCurrentSlot, row.slot);
        clear_trace();
        kernel.SetEvent(release);
        ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess) << row.code;
        std::vector<std::string> expected;
        if (row.expected >= 0) {
          expected.push_back(
              fmt::format("{} {:08X}", method, object(static_cast<uint32_t>(row.expected))));
          if (method != 37) expected.back() += " 3";
        }
        EXPECT_EQ(marks(), expected) << int(row.run) << " " << row.code << " " << row.slot;
      }
      on_call = [this, release] { kernel.CloseHandle(release); };
      guest::store_u8(b, scn::kSceneRunByte, 1);
      guest::store_u32(b, scn::kCurrentLocation, 1);
      kernel.SetEvent(release);
    });
  }
};

// The entries are faked by workers that mark their entry and record, copy
// the record as the real entries do (a second start refills it), then keep
// their place in their chain every frame until the fixture releases them.
TEST_F(SceneWorkerTest, TheStarterRunsSixWorkersInChainOrderAndASecondCallStartsSixMore) {
  std::atomic<uint32_t> copies{0};
  auto entry = [this, &copies](const char* kind) {
    return [this, &copies, kind](PPCContext& c, uint8_t* b) {
      const uint32_t record = static_cast<uint32_t>(c.r3);
      const uint32_t copy = 0x83E02000 + 0x40 * copies++;
      guest::copy_guest(b, copy, record, 32);
      c.r3 = copy;
      worker(fmt::format("{} {:08X}", kind, record))(c, b);
    };
  };
  fake(kJobEntry, entry("job"));
  fake(kSceneEntry, entry("scene"));
  const std::vector<std::string> order = {"job 83DC92A4 entered", "job 83DC9280 entered",
                                          "job 83DC925C entered", "job 83DC9238 entered",
                                          "job 83DC9214 entered", "scene 83DC91F4 entered"};
  const uint32_t records[5] = {0x83DC92A4, 0x83DC9280, 0x83DC925C, 0x83DC9238, 0x83DC9214};
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    auto& sync = velra::game::worker_sync(b);
    const uint32_t first_tail = sync.chain_end[0];
    sub_825C3E10(c, b);
    EXPECT_EQ(marks(), order);
    EXPECT_EQ(guest::load_u32(b, 0x83DC92C8), 0x3Fu);
    for (uint32_t i = 0; i < 5; ++i) {
      const auto& p = guest::at<velra::game::WorkerParams>(b, records[i]);
      EXPECT_EQ(guest::load_u32(b, records[i] + 32), i) << "job word of index " << i;
      EXPECT_EQ(p.gate_count.get(), 1u);
      EXPECT_EQ(p.gates[0].get(), sync.gate[0].get()) << "every worker waits on gate 0";
      EXPECT_EQ(sync.count[i].get(), i == 0 ? 2u : 1u);
    }
    const auto& a = guest::at<velra::game::WorkerParams>(b, records[0]);
    const auto& f = guest::at<velra::game::WorkerParams>(b, 0x83DC91F4);
    EXPECT_EQ(a.start_event.get(), first_tail);
    EXPECT_EQ(f.start_event.get(), a.done_event.get()) << "the scene worker runs behind A";
    EXPECT_EQ(sync.chain_end[0].get(), f.done_event.get());

    // Second call: the job words are not stored again, six more start.
    guest::store_u32(b, records[2] + 32, 7);
    clear_trace();
    sub_825C3E10(c, b);
    EXPECT_EQ(marks(), order);
    EXPECT_EQ(guest::load_u32(b, records[2] + 32), 7u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(sync.count[i].get(), i == 0 ? 4u : 2u);
    release_workers(b);
  });
}

// One scene worker on index 0 over a record of the test: each released pass
// calls word 37 of the object for (location, slot) only while a scene runs
// and a location is current; codes from 44 take the slot's entry of code 0;
// a slot without an object is skipped.
TEST_F(SceneWorkerTest, EachPassCallsWordThirtySevenOfTheCurrentLocationsObject) {
  run_location_passes(sub_825C3C78, 37,
                      {
                          {0, 3, 1, -1},
                          {1, -1, 0, -1},
                          {1, 3, 1, 7},
                          {1, 0, 0, 0},
                          {1, 44, 1, 1},
                          {1, 60, 0, 0},
                          {1, 5, 0, -1},  // entry 10 is null
                          {2, 4, 0, 8},
                      });
}

// The location job worker: each released pass hands the job word of its
// copy to word 38 of the current location's object under the same rules.
TEST_F(SceneWorkerTest, EachLocationJobPassHandsItsJobWordToWordThirtyEight) {
  run_location_passes(sub_825C3D40, 38,
                      {
                          {0, 3, 1, -1},
                          {1, -1, 0, -1},
                          {1, 3, 1, 7},
                          {1, 44, 1, 1},
                          {1, 5, 0, -1},  // entry 10 is null
                          {1, 2, 0, 4},
                      });
}

// The scene job worker runs one scene job pass over its copy per release.
TEST_F(SceneWorkerTest, EachSceneJobReleaseRunsOnePassOverTheCopy) {
  fake_method(36);
  fake(kTestWorkerEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_825C35F8(c, b);
    --alive;
  });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    put_scene_objects(b);
    guest::store_u32(b, scn::kWorkerPassEnable, 1);
    guest::store_u8(b, scn::kSlotLocationCodes, 3);
    guest::store_u8(b, 0x8394743C, 255);
    guest::store_u8(b, 0x8394743C + 3, 3);
    guest::store_u32(b, 0x839478A0, 0x1234);
    auto& sync = velra::game::worker_sync(b);
    const uint32_t release = sync.chain_end[0];
    guest::store_u32(b, kTestRecord + 32, 4);
    start_worker(c, b, kTestWorkerEntry, kTestRecord, 1, 0);
    const uint32_t done = guest::at<velra::game::WorkerParams>(b, kTestRecord).done_event;
    guest::fill_guest(b, kTestRecord, 0, 36);
    for (int pass = 0; pass < 2; ++pass) {
      clear_trace();
      kernel.SetEvent(release);
      ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess);
      EXPECT_EQ(marks(), std::vector<std::string>{fmt::format("36 {:08X} 4", object(6))});
    }
    on_call = [this, release] { kernel.CloseHandle(release); };
    kernel.SetEvent(release);
  });
}

class SceneJobPassTest : public SceneWorkerTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E01100;
  // Slot s holds location code, ready or not.
  void put_slot(uint32_t slot, uint8_t code, bool ready) {
    put_u8(scn::kSlotLocationCodes + slot, code);
    put_u8(0x8394743C + 16 * slot, ready ? 255 : 0);
    put_u8(0x8394743C + 16 * slot + 3, code);
    put_u32(0x839478A0 + 4 * slot, 0x1234);
  }
  std::vector<std::string> pass() {
    clear_trace();
    ctx.r3 = kRecord;
    sub_825C34E0(ctx, base);
    return marks();
  }
  std::string call(uint32_t n) { return fmt::format("36 {:08X} 9", object(n)); }
};

TEST_F(SceneJobPassTest, APassServesTheReadySlotsObjectsByTheTwoSlotRules) {
  fake_method(36);
  put_u32(kRecord + 32, 9);
  const struct {
    const char* name;
    uint32_t enable, two_slots, current;
    uint8_t code0, code1;
    bool ready0, ready1;
    uint32_t second_location;
    std::vector<uint32_t> calls;  // object numbers in call order
  } rows[] = {
      {"passes off", 0, 1, 0, 3, 4, true, true, 99, {}},
      {"one slot", 1, 0, 0, 3, 4, true, true, 99, {6}},
      {"one slot, current slot 1", 1, 0, 1, 3, 4, true, true, 99, {9}},
      {"current slot not ready", 1, 0, 0, 3, 4, false, true, 99, {}},
      {"two slots", 1, 1, 0, 3, 4, true, true, 99, {6, 9}},
      {"two slots from slot 1", 1, 1, 1, 3, 4, true, true, 99, {9, 6}},
      {"two slots, same location", 1, 1, 0, 3, 3, true, true, 99, {6}},
      {"two slots, current is the second location", 1, 1, 0, 3, 4, true, true, 3, {6}},
      {"two slots, other not ready", 1, 1, 0, 3, 4, true, false, 99, {6}},
      {"two slots, current not ready", 1, 1, 0, 3, 4, false, true, 99, {9}},
      {"codes from 44 take code 0's entries", 1, 1, 0, 50, 44, true, true, 99, {0, 1}},
      {"a null object is skipped", 1, 1, 0, 5, 4, true, true, 99, {9}},  // entry 10 is null
  };
  for (const auto& row : rows) {
    put_scene_objects(base);
    put_u32(scn::kLocationSceneTable + 4 * 10, 0);
    put_u32(scn::kWorkerPassEnable, row.enable);
    put_u32(scn::kTwoSlotFlag, row.two_slots);
    put_u32(scn::kSecondLocation, row.second_location);
    put_u8(scn::kActiveSlotByte, static_cast<uint8_t>(row.current));
    put_slot(0, row.code0, row.ready0);
    put_slot(1, row.code1, row.ready1);
    std::vector<std::string> expected;
    for (const uint32_t n : row.calls) expected.push_back(call(n));
    EXPECT_EQ(pass(), expected) << row.name;
  }
}

// Readiness of a slot: no pending load, its location held, and its resource
// loaded or none needed; 255 asks for the current slot.
TEST_F(SceneJobPassTest, ASlotIsReadyWhenItsGroupHoldsItsLoadedLocation) {
  auto ready = [this](uint32_t slot) {
    ctx.r3 = slot;
    sub_826713D8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  put_slot(1, 6, true);
  EXPECT_EQ(ready(1), 1u);
  put_u8(scn::kActiveSlotByte, 1);
  EXPECT_EQ(ready(255), 1u);
  EXPECT_EQ(ready(0), 0u) << "slot 0 holds no location";
  put_u32(0x839478A0 + 4, 0);
  EXPECT_EQ(ready(1), 0u) << "resource missing";
  put_u16(0x82B20B90 + 4 * 6, 0xFFFF);
  EXPECT_EQ(ready(1), 1u) << "the location needs no resource";
  put_u8(0x8394743C + 16 + 3, 7);
  EXPECT_EQ(ready(1), 0u) << "the group holds another location";
  put_u8(0x8394743C + 16 + 3, 6);
  put_u8(0x8394743C + 16, 1);
  EXPECT_EQ(ready(1), 0u) << "a load is pending";
}

}  // namespace
}  // namespace velra::test
