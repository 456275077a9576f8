// The location slots: the load of a location through its model creation, the
// hand-over to the location's scene object (items from 44 on use item 0's),
// readiness with 255 as no location, unload, look-up, the wait and making a
// location current.
#include "asset_streaming_fixture.h"
#include "sound/sound_manager/asset_streaming.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kFiles = 0x82B20B90;         // {u16 model file, u16 second file} per item
constexpr uint32_t kSceneObjects = 0x82B82CF8;  // per item two words, one per slot
constexpr uint32_t kRegistered = 0x839478A0;
constexpr uint32_t kLocationBytes = 0x833B851C;
constexpr uint32_t kCurrentSlot = 0x833B745F;
constexpr uint32_t kDataReady = 0x82A79200;  // test code: the scene class's method +44
constexpr uint32_t kSceneClass = 0x40700000;

class LocationSlotTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    put_u32(kSceneClass + 44, kDataReady);
    fake(kDataReady, [this](PPCContext& c, uint8_t*) { ready_calls.push_back(guest::r32(c.r3)); });
  }
  sm::LocationSlot& slot(uint32_t s) { return sm::asset_manager(base).locations[s]; }
  // Buffer record of slot s: +0 second file, +4 third word, +8 model file.
  static uint32_t second_buffer(uint32_t s) { return plan_buffer(0x110 + 12 * s); }
  static uint32_t third_word(uint32_t s) { return plan_buffer(0x114 + 12 * s); }
  static uint32_t model_buffer(uint32_t s) { return plan_buffer(0x118 + 12 * s); }
  void put_files(uint8_t item, uint16_t model, uint16_t second) {
    put_u16(kFiles + 4 * item, model);
    put_u16(kFiles + 4 * item + 2, second);
  }
  // A scene object of the location class at `address` for table word `word`.
  void put_object(uint32_t word, uint32_t address) {
    put_u32(kSceneObjects + 4 * word, address);
    put_u32(address, kSceneClass);
  }
  uint32_t step(uint32_t s) { return call(sub_82670AE8, s); }
  // The queued request for a buffer: its id, or 0xFFFF.
  uint32_t queued_id(uint32_t buffer) {
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
      if (request(i).state != sm::kRequestFree && request(i).buffer == buffer)
        return request(i).resource_id;
    }
    return 0xFFFF;
  }
  std::vector<uint32_t> ready_calls;
};

TEST_F(LocationSlotTest, ItemsFrom44OnHandTheirDataToItem0sSceneObjects) {
  struct Case {
    uint8_t item;
    uint32_t slot;
    uint32_t object_word;  // table word of the object that gets the data
  } cases[] = {{3, 1, 2 * 3 + 1}, {43, 0, 2 * 43}, {44, 1, 1}, {200, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.item});
    ready_calls.clear();
    const uint32_t object = 0x40710000 + 0x100 * c.item;
    const bool own_row = c.object_word == 2u * c.item + c.slot;
    if (!own_row) {
      put_object(2 * c.item + c.slot, 0x40780000);  // where the item's own row would be
      put_u32(0x40780000 + 32, 0xAAAA);
    }
    put_object(c.object_word, object);
    put_files(c.item, 0xFFFF, 0xFFFF);  // nothing to load or create
    sm::LocationSlot& s = slot(c.slot);
    s.state = 5;
    s.requested_location = c.item;
    EXPECT_EQ(step(c.slot), 0u) << "5, 6 and 7 run in one step without files";
    EXPECT_EQ(s.state, 0xFF);
    EXPECT_EQ(s.current_location, c.item);
    EXPECT_EQ(u8(kLocationBytes + c.slot), c.item);
    EXPECT_EQ(ready_calls, std::vector<uint32_t>{object});
    EXPECT_EQ(u32(object + 32), c.item);
    EXPECT_EQ(u32(object + 36), c.slot);
    EXPECT_EQ(u32(object + 12), model_buffer(c.slot));
    EXPECT_EQ(u32(object + 16), second_buffer(c.slot));
    EXPECT_EQ(u32(object + 20), third_word(c.slot));
    if (!own_row) {
      EXPECT_EQ(u32(0x40780000 + 32), 0xAAAAu) << "an entry past the 44 rows is not read";
    }
  }
}

TEST_F(LocationSlotTest, ALoadWaitsForEachFileAndTheCreationBeforeRegisteringTheModel) {
  put_files(7, 0x611, 0x612);
  put_object(2 * 7 + 1, 0x40720000);
  answer(0x8266A258, 0x611);  // the model file's request stays in the queue
  sm::LocationSlot& s = slot(1);
  s.state = 0;
  s.priority = 3;
  s.requested_location = 7;
  s.current_location = 0xFF;
  put_u32(kRegistered + 4, 0x40730000);
  EXPECT_EQ(step(1), 1u);
  EXPECT_EQ(u32(kRegistered + 4), 0u) << "state 0 withdraws the registered model";
  step(1);
  step(1);
  put_u32(sm::kCreateRing + 8, model_buffer(1));  // a creation from the model buffer runs
  put_u32(sm::kCreateRing, 2);
  step(1);
  EXPECT_EQ(s.state, 3) << "the old model is still being built";
  put_u32(sm::kCreateRing, 0);
  EXPECT_EQ(step(1), 1u);  // 3 and 4: the cell and both loads
  EXPECT_EQ(s.state, 5);
  ASSERT_NE(s.holder, 0u);
  EXPECT_EQ(queued_id(model_buffer(1)), 0x611u);
  EXPECT_EQ(queued_id(second_buffer(1)), 0x612u);
  EXPECT_EQ(request(0).priority, 3);

  step(1);
  EXPECT_EQ(s.state, 5) << "the model file has not arrived";
  put_loaded(0, 0x611, model_buffer(1), 0x800);
  step(1);
  EXPECT_EQ(s.state, 6) << "the second file has not arrived";
  EXPECT_EQ(u32(sm::kCreateRing + 12 * static_cast<uint32_t>(s.ring_entry.get()) + 4),
            s.holder.get());
  put_loaded(1, 0x612, second_buffer(1), 0x800);
  step(1);
  EXPECT_EQ(s.state, 7) << "the model is not created yet";
  EXPECT_TRUE(ready_calls.empty());
  put_u32(sm::kCreateRing + 12 * static_cast<uint32_t>(s.ring_entry.get()), 3);  // created
  EXPECT_EQ(step(1), 0u);
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(s.ring_entry, -1);
  EXPECT_EQ(u32(kRegistered + 4), s.holder.get());
  EXPECT_EQ(u32(0x40720000 + 40), s.holder.get());
  EXPECT_EQ(ready_calls, std::vector<uint32_t>{0x40720000});
}

TEST_F(LocationSlotTest, ReadinessTakes255AsNoLocationAndLocation0AsALocation) {
  put_files(0, 0x601, 0xFFFF);
  put_files(9, 0xFFFF, 0x602);  // no model file: ready without a model
  struct Case {
    uint8_t slot_arg, state, current, location_byte;
    uint32_t registered;
    uint32_t ready, fully_ready;
  } cases[] = {
      {0, 0xFF, 0, 0, 0x40740000, 1, 1},
      {0, 0xFF, 0, 0, 0, 1, 0},
      {0, 0xFF, 9, 9, 0, 1, 1},
      {0, 0xFF, 9, 4, 0, 1, 0},
      {0, 0xFF, 0xFF, 0xFF, 0x40740000, 0, 0},
      {0, 3, 0, 0, 0x40740000, 0, 0},
      {2, 0xFF, 0, 0, 0x40740000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.slot_arg} << " " << int{c.current});
    slot(0).state = c.state;
    slot(0).current_location = c.current;
    put_u8(kLocationBytes, c.location_byte);
    put_u32(kRegistered, c.registered);
    EXPECT_EQ(call(sub_82670F70, c.slot_arg), c.ready);
    EXPECT_EQ(call(sub_826713D8, c.slot_arg), c.fully_ready);
  }
  put_u8(kCurrentSlot, 0);
  put_u32(kRegistered, 0);
  EXPECT_EQ(call(sub_826713D8, 0xFF), 0u) << "255 asks for the current slot, 0 here";
  put_u32(kRegistered, 0x40740000);
  put_u8(kLocationBytes, 4);
  EXPECT_EQ(call(sub_826713D8, 0xFF), 0u);
  put_u8(kLocationBytes, 0);
  EXPECT_EQ(call(sub_826713D8, 0xFF), 1u);
  put_u8(kCurrentSlot, 7);
  EXPECT_EQ(call(sub_826713D8, 0xFF), 0u) << "a current slot byte past the slots";
}

TEST_F(LocationSlotTest, FindTakesOnlyIdleSlotsAndUnloadEmptiesTheSlot) {
  slot(0).state = 4;
  slot(0).current_location = 12;
  slot(1).current_location = 12;
  EXPECT_EQ(call(sub_82671250, 12), 1u);
  slot(1).current_location = 13;
  EXPECT_EQ(call(sub_82671250, 12), 0xFFFFFFFFu) << "the busy slot's last location";

  // Slot 1 holds 13 and loads again: its loads are cancelled, both buffers
  // forgotten and the record emptied.
  slot(1).state = 5;
  slot(1).requested_location = 14;
  put_request(0, 0, sm::kRequestQueued, 0x620, second_buffer(1));
  put_loaded(0, 0x621, model_buffer(1), 0x800);
  const std::vector<uint8_t> banks = bytes(0x8394743C + 32, 24);
  call(sub_82671110, 2);
  EXPECT_EQ(bytes(0x8394743C + 32, 24), banks) << "slot 2 is past the slots: nothing";
  EXPECT_EQ(slot(1).state, 5);
  call(sub_82671110, 1);
  EXPECT_EQ(slot(1).state, 0xFF);
  EXPECT_EQ(slot(1).requested_location, 0xFF);
  EXPECT_EQ(slot(1).current_location, 0xFF);
  EXPECT_EQ(request(0).state, sm::kRequestFree);
  EXPECT_EQ(call(sub_8266A208, model_buffer(1)), 0xFFFFFFFFu);
  EXPECT_EQ(slot(0).state, 4) << "the other slot is untouched";
}

TEST_F(LocationSlotTest, TheWaitPausesTheTasksUntilTheSlotHoldsItsLocation) {
  put_u8(sm::kPauseByte, 0);
  slot(0).state = 2;
  slot(0).requested_location = 6;
  std::vector<uint8_t> pause_seen;
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [&] {
        pause_seen.push_back(u8(sm::kPauseByte));
        if (task.frames == 2) {
          slot(0).state = 0xFF;
          slot(0).current_location = 6;
        }
      });
  call(sub_82670FA8, 0);
  EXPECT_EQ(task.frames, 2);
  EXPECT_EQ(pause_seen, (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(u8(sm::kPauseByte), 0) << "restored";
  call(sub_82670FA8, 0);  // ready: no frame
  call(sub_82670FA8, 2);  // no such slot: no frame
  EXPECT_EQ(task.frames, 2);
}

// A slot whose load never arrives (the queue refused it) is not waited for
// for ever: the wait gives up after its frame bound, resumes the tasks and
// the caller goes on with the slot still busy.
TEST_F(LocationSlotTest, TheWaitGivesUpOnASlotThatNeverBecomesReady) {
  put_u8(sm::kPauseByte, 0);
  slot(0).state = 2;
  slot(0).requested_location = 6;
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  call(sub_82670FA8, 0);
  EXPECT_EQ(task.frames, static_cast<int>(sm::kMostPausedFrames));
  EXPECT_EQ(u8(sm::kPauseByte), 0) << "the tasks resumed";
  EXPECT_EQ(slot(0).state, 2);
}

TEST_F(LocationSlotTest, MakeCurrentRequestsAMissingLocationAndWaitsForIt) {
  put_u32(sm::kBufferPlan + sm::kPlanLocationCount, 2);
  put_u8(kCurrentSlot, 0);
  slot(0).current_location = 3;  // idle with the current location
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [&] {
        sm::LocationSlot& s = slot(1);
        if (s.state != 0xFF) {
          s.state = 0xFF;
          s.current_location = s.requested_location;
        }
      });
  call(sub_82671360, 8);
  EXPECT_EQ(slot(1).requested_location, 8) << "requested into the other slot";
  EXPECT_EQ(slot(1).priority, 30);
  EXPECT_EQ(task.frames, 1);
  EXPECT_EQ(u8(kCurrentSlot), 1);
  EXPECT_EQ(u8(kLocationBytes + 1), 8);

  call(sub_82671360, 3);  // held already: current at once
  EXPECT_EQ(task.frames, 1);
  EXPECT_EQ(u8(kCurrentSlot), 0);
  EXPECT_EQ(u8(kLocationBytes), 3);

  call(sub_82671360, 0xFF);  // none: an empty slot would never become ready
  EXPECT_EQ(task.frames, 1);
  EXPECT_EQ(u8(kCurrentSlot), 0);
}

}  // namespace
}  // namespace velra::test
