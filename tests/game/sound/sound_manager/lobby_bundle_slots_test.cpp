// Lobby character slots and bundle slots: the recorded sections of a lobby
// slot's packed file, the lobby slot's frame step with its banks and model,
// the bundle slot's frame step, stop and texture binding, and the cancel and
// release of the resource-object slot.
#include <cstddef>

#include "asset_streaming_fixture.h"
#include "core/engine_audio/sound_instance.h"
#include "engine_sound_chain.h"

namespace velra::test {
namespace {

constexpr uint32_t kFileName = 0x823E5854;
constexpr char kName[] = "LOBYPACK";
constexpr uint32_t kFile = 0x63000000;  // a lobby slot's packed file
constexpr uint32_t kGuard = 0xA5A5A5A5;

class LobbyBundleSlotTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    put_bytes(kFileName, kName, 8);
    // Buffers of these slots away from the guest heap, which the cells and
    // models come from.
    for (uint32_t i = 0; i < sm::kLobbyCharacterSlotCount; ++i)
      put_u32(sm::kBufferPlan + 852 + 36 * i, 0x60000000 + 0x10000 * i);
    for (uint32_t i = 0; i < sm::kBundleSlotCount; ++i) {
      put_u32(sm::kBufferPlan + 544 + 8 * i, model_buffer(i));
      put_u32(sm::kBufferPlan + 548 + 8 * i, bundle_buffer(i));
    }
    put_u32(sm::kBufferPlan + 1496, kObjectBuffer);
  }
  static constexpr uint32_t kObjectBuffer = 0x62000000;
  static uint32_t model_buffer(uint32_t i) { return 0x61000000 + 0x10000 * i; }
  static uint32_t bundle_buffer(uint32_t i) { return 0x61800000 + 0x10000 * i; }
  sm::AssetStreamManager& m() { return sm::asset_manager(base); }

  // A packed file at `file` with the given section offsets (0: an empty
  // table entry), the size record at +0x300 (its +20 = size) unless
  // `size_record` is false, and an unprepared header that passes the test.
  void put_file(uint32_t file, const std::vector<uint32_t>& sections, uint32_t size,
                bool size_record = true) {
    put_bytes(file, kName, 8);
    put_u8(file + 8, 0xFF);
    put_u8(file + 9, 0);
    put_u8(file + 10, 1);
    put_u32(file + 20, static_cast<uint32_t>(sections.size()));
    put_u32(file + 32, 0x200);
    put_u32(file + 36, size_record ? 0x300 : 0);
    put_u32(file + 0x300 + 20, size);
    for (size_t k = 0; k < sections.size(); ++k) put_u32(file + 0x200 + 4 * k, sections[k]);
  }
  sm::BankAssetSections& sections(uint32_t slot) { return sm::bank_asset_sections(base, slot); }
  void fill_sections(uint32_t slot, uint32_t value) {
    for (uint32_t w = 4; w < 36; w += 4) put_u32(sm::kBufferPlan + 852 + 36 * slot + w, value);
  }
  // A heap cell as the slots make them (4 bytes, 0).
  uint32_t new_cell() {
    ctx.r3 = 4;
    sub_829A5078(ctx, base);
    put_u32(guest::r32(ctx.r3), 0);
    return guest::r32(ctx.r3);
  }
  // Runs the manager's frame update (every slot, then one creation-queue
  // step) until `done` holds, at most `frames` times; the frames run.
  template <typename Done>
  int run_frames(Done done, int frames = 40) {
    for (int n = 0; n < frames; ++n) {
      if (done()) return n;
      m().work_pending = 1;
      call(sub_8266E618);
    }
    return frames;
  }
  // The first request in the queue for a buffer, or nullptr.
  const sm::LoadRequest* request_for(uint32_t buffer) {
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
      if (request(i).state != sm::kRequestFree && request(i).buffer == buffer) return &request(i);
    }
    return nullptr;
  }
  // Marks every queued request as loaded in the table (size 0x800).
  void load_queued() {
    uint32_t row = 0;
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
      if (request(i).state == sm::kRequestFree) continue;
      put_loaded(row++, request(i).resource_id, request(i).buffer, 0x800);
      free_request(i);
    }
  }
};

// ---- Sections of a lobby slot's file

TEST_F(LobbyBundleSlotTest, SectionsComeFromTheTableAsFarAsItReaches) {
  // Section 4 + 0x60 is its area record; the five words +20 to +36 are
  // summed (the words around them are not).
  auto put_area = [&](uint32_t section4) {
    put_u32(kFile + section4 + 24, 0x60);
    const uint32_t record = kFile + section4 + 0x60;
    const uint32_t words[] = {0x200000, 1, 0x10, 0x100, 0x1000, 0x10000, 0x3000000};
    for (uint32_t w = 0; w < 7; ++w) put_u32(record + 16 + 4 * w, words[w]);
  };
  // A word at guest address 24, where section 4's area offset would be read
  // without a section 4.
  put_u32(24, 0x100);
  struct Case {
    std::vector<uint32_t> table;
    uint32_t size;
    bool size_record;
    bool area;
    uint32_t expect_data_end;  // from the file
    uint32_t expect_second;    // past the data end
  };
  const Case cases[] = {
      // One section: 1 to 5 are 0, no data, the default second area.
      {{0x400}, 0x2000, true, false, 0, 0x41000},
      // Six sections, a size on a 4096 boundary (not padded), an area record.
      {{0x400, 0x480, 0x500, 0x580, 0x600, 0x1000}, 0x2000, true, true, 0x3000, 0x11111},
      // Seven sections, a size one past a boundary: padded to the next one.
      {{0x400, 0x480, 0x500, 0x580, 0x600, 0x1000, 0x700}, 0x2001, true, false, 0x4000, 0x41000},
      // No size record: size 0.
      {{0x400, 0x480, 0x500, 0x580, 0x600, 0x1000}, 0x2001, false, false, 0x1000, 0x41000},
      // Five sections: no section 5, so no size either.
      {{0x400, 0x480, 0x500, 0x580, 0x600}, 0x2001, true, true, 0, 0x11111},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    for (uint32_t w = 0; w < 0x2000; w += 4) put_u32(kFile + w, 0);
    put_file(kFile, k.table, k.size, k.size_record);
    if (k.area) put_area(k.table[4]);
    sections(3).file = kFile;
    fill_sections(3, kGuard);
    call(sub_8266B008, 3);
    auto at = [&](size_t i) { return i < k.table.size() ? kFile + k.table[i] : 0u; };
    const sm::BankAssetSections& s = sections(3);
    EXPECT_EQ(s.section0, at(0)) << c;
    EXPECT_EQ(s.section1, at(1)) << c;
    EXPECT_EQ(s.section2, at(2)) << c;
    EXPECT_EQ(s.section3, at(3)) << c;
    EXPECT_EQ(s.section4, at(4)) << c;
    EXPECT_EQ(s.model_data, at(5)) << c;
    const uint32_t data_end = k.table.size() > 5 ? kFile + k.expect_data_end : k.expect_data_end;
    EXPECT_EQ(s.model_data_end, data_end) << c;
    EXPECT_EQ(s.second_area_end, data_end + k.expect_second) << c;
    EXPECT_EQ(s.file, kFile) << c;
  }
}

TEST_F(LobbyBundleSlotTest, AFileFailingItsHeaderLeavesTheSectionsAlone) {
  put_file(kFile, {0x400, 0x480, 0x500, 0x580, 0x600, 0x1000}, 0x2000);
  sections(1).file = kFile;
  for (int bad = 0; bad < 2; ++bad) {
    if (bad == 0) put_u8(kFile + 8, 0xFE);  // marker
    if (bad == 1) {
      put_u8(kFile + 8, 0xFF);
      put_u8(kFile + 7, 'X');  // tag
    }
    fill_sections(1, kGuard);
    call(sub_8266B008, 1);
    for (uint32_t w = 4; w < 36; w += 4) EXPECT_EQ(u32(sm::kBufferPlan + 852 + 36 + w), kGuard);
  }
  // Slot 17 is past the records: the record after slot 16's is not touched.
  put_u8(kFile + 7, 'K');
  put_u32(sm::kBufferPlan + 852 + 36 * 17, kFile);
  put_u32(sm::kBufferPlan + 852 + 36 * 17 + 32, kGuard);
  call(sub_8266B008, 17);
  EXPECT_EQ(u32(sm::kBufferPlan + 852 + 36 * 17 + 32), kGuard);
  EXPECT_EQ(u8(kFile + 9), 0) << "the file was not even prepared";
}

// ---- Lobby slot frame step

TEST_F(LobbyBundleSlotTest, StepZeroHandsBothBanksBackAndDetachesTheirVoices) {
  // Sound 0 plays from bank a through its first bank word, sound 1 from
  // bank b through its second; sound 2 from neither.
  constexpr uint32_t kBankA = 0x40A00000, kBankB = 0x40A00100, kClass = 0x40A01000;
  constexpr uint32_t kDestroyA = 0x82A79300, kDestroyB = 0x82A79310;
  EngineSoundChain::install(ctx, base, {11, 12, 13});
  put_u32(EngineSoundChain::sound(0) + 980, kBankA);
  put_u32(EngineSoundChain::sound(1) + 984, kBankB);
  put_u32(kBankA, kClass);
  put_u32(kBankB, kClass);
  put_u32(kClass, kDestroyA);
  put_u32(kClass + 16, kDestroyB);
  std::vector<uint32_t> destroyed_a, destroyed_b;
  fake(kDestroyA, [&](PPCContext& c, uint8_t*) { destroyed_a.push_back(guest::r32(c.r3)); });
  fake(kDestroyB, [&](PPCContext& c, uint8_t*) { destroyed_b.push_back(guest::r32(c.r3)); });

  sm::LobbyCharacterSlot& s = m().lobby[5];
  s.state = 0;
  s.byte3 = 9;
  s.sound_bank_a = kBankA;
  s.sound_bank_b = kBankB;
  put_u32(sm::kLobbyCharacterWords + 4 * 5, 0x1234);
  EXPECT_EQ(call(sub_8266AB98, 5), 1u);
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(s.byte3, 0xFF);
  EXPECT_EQ(s.sound_bank_a, 0u);
  EXPECT_EQ(s.sound_bank_b, 0u);
  EXPECT_EQ(u32(sm::kLobbyCharacterWords + 4 * 5), 0u);
  EXPECT_EQ(destroyed_a, std::vector<uint32_t>{kBankA});
  EXPECT_EQ(destroyed_b, std::vector<uint32_t>{kBankB});
  EXPECT_EQ(EngineSoundChain::cleared_ids(base, 3), (std::vector<uint32_t>{11, 12}));
  constexpr auto kFaded = offsetof(game::audio::SoundInstance, stop_when_faded);
  EXPECT_EQ(u32(EngineSoundChain::sound(0) + kFaded), 1u) << "bank a stops as the first kind";
  EXPECT_EQ(u32(EngineSoundChain::sound(1) + kFaded), 1u) << "bank b stops as the second kind";
  EXPECT_EQ(u32(EngineSoundChain::sound(2) + kFaded), 0u);
}

TEST_F(LobbyBundleSlotTest, TheStepLoadsTheItemsFileAndBuildsTheModelOnlyFromAValidFile) {
  constexpr uint32_t kSlot = 2;
  const uint32_t file = sm::bank_asset_sections(base, kSlot).file;  // the plan's buffer
  put_u16(sm::kBankAssetFileIds + 2 * 6, 0x0345);
  struct Case {
    const char* what;
    std::vector<uint32_t> table;
    bool valid;
    bool model;
  };
  const Case cases[] = {
      {"six sections", {0x400, 0x480, 0x500, 0x580, 0x600, 0x1000}, true, true},
      {"no section 5", {0x400, 0x480, 0x500, 0x580, 0x600}, true, false},
      {"an empty entry 5", {0x400, 0x480, 0x500, 0x580, 0x600, 0}, true, false},
      {"a bad header", {0x400, 0x480, 0x500, 0x580, 0x600, 0x1000}, false, false},
  };
  for (const Case& c : cases) {
    for (uint32_t w = 0; w < 0x1800; w += 4) put_u32(file + w, 0);
    put_file(file, c.table, 0x100);
    if (!c.valid) put_u8(file + 8, 0);
    // Model data that an earlier file left in the record.
    sections(kSlot).model_data = file + 0x1000;
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) put_loaded(i, 0xFFFF, 0xFFFFFFFF, 0);
    sm::LobbyCharacterSlot& s = m().lobby[kSlot];
    s.state = 0;
    s.byte1 = 3;
    s.byte2 = 6;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(call(sub_8266AB98, kSlot), 1u) << c.what;
    EXPECT_EQ(s.state, 3) << c.what;
    EXPECT_EQ(s.holder, 0u) << c.what;
    EXPECT_EQ(call(sub_8266AB98, kSlot), 1u);
    const uint32_t cell = s.holder;
    ASSERT_NE(cell, 0u) << c.what;
    EXPECT_EQ(u32(cell), 0u);
    const sm::LoadRequest* r = request_for(file);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->resource_id, 0x0345) << c.what;
    EXPECT_EQ(r->priority, 3) << c.what;
    EXPECT_EQ(r->parameter, 0u) << c.what;
    for (int n = 0; n < 2; ++n) call(sub_8266AB98, kSlot);
    EXPECT_EQ(s.state, 4) << c.what << ": waits while the file is not loaded";
    load_queued();
    EXPECT_EQ(call(sub_8266AB98, kSlot), 1u);
    EXPECT_EQ(s.state, 6) << c.what;
    EXPECT_EQ(u32(cell) != 0, c.model) << c.what;
    EXPECT_EQ(u32(sm::kLobbyCharacterWords + 4 * kSlot), c.model ? cell : 0u) << c.what;
    EXPECT_EQ(call(sub_8266AB98, kSlot), 0u);
    EXPECT_EQ(s.state, 0xFF);
    EXPECT_EQ(s.byte3, 6) << c.what;
    // The next load destroys this cell in its state 2.
    s.state = 2;
    call(sub_8266AB98, kSlot);
    EXPECT_EQ(s.holder, 0u);
  }
  EXPECT_EQ(call(sub_8266AB98, 17), 0u);
}

// ---- Bundle slots

class BundleSlotTest : public LobbyBundleSlotTest {
 protected:
  // A bundle with one USER entry whose name lies at +0x40 of its area.
  void put_bundle(uint32_t bundle) {
    put_u32(bundle, 0x58505232);
    put_u32(bundle + 4, 0x100);
    put_u32(bundle + 8, 0);
    put_u32(bundle + 12, 1);
    put_u32(bundle + 16, 0x55534552);
    put_u32(bundle + 20, 0x40);
    put_u32(bundle + 28, 0x40);
  }
  uint32_t ring_state(uint32_t i) { return u32(sm::kCreateRing + 12 * i); }
};

TEST_F(BundleSlotTest, AnItemMayLackEitherFileAndStillFinishes) {
  constexpr uint32_t kSlot = 1, kItem = 4;
  struct Case {
    uint16_t model, bundle;
  };
  for (const Case& c : {Case{0x0111, 0x0222}, Case{0xFFFF, 0x0222}, Case{0x0111, 0xFFFF}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.model << " " << c.bundle);
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) put_loaded(i, 0xFFFF, 0xFFFFFFFF, 0);
    for (uint32_t i = 0; i < sm::kCreateRingCount * 3; ++i) put_u32(sm::kCreateRing + 4 * i, 0);
    put_u16(sm::kPackedFileIds + 4 * kItem, c.model);
    put_u16(sm::kPackedFileIds + 4 * kItem + 2, c.bundle);
    put_bundle(bundle_buffer(kSlot));
    sm::BundleSlot& s = m().bundles[kSlot];
    s.state = 0;
    s.byte1 = 2;
    s.requested_asset = kItem;
    s.holder = 0;
    put_u32(sm::kBundleWords + 4 * kSlot, 0x1234);
    run_frames([&] { return s.state == 5; });
    EXPECT_EQ(u32(sm::kBundleWords + 4 * kSlot), 0u);
    const sm::LoadRequest* model = request_for(model_buffer(kSlot));
    const sm::LoadRequest* bundle = request_for(bundle_buffer(kSlot));
    EXPECT_EQ(model != nullptr, c.model != 0xFFFF);
    EXPECT_EQ(bundle != nullptr, c.bundle != 0xFFFF);
    if (model != nullptr) {
      EXPECT_EQ(model->resource_id, c.model);
      EXPECT_EQ(model->priority, 2);
    }
    if (bundle != nullptr) {
      EXPECT_EQ(bundle->resource_id, c.bundle);
      EXPECT_EQ(bundle->priority, 0);
    }
    EXPECT_EQ(s.holder != 0, c.model != 0xFFFF);
    load_queued();
    EXPECT_LT(run_frames([&] { return s.state == 0xFF; }), 40);
    EXPECT_EQ(s.byte3, kItem);
    EXPECT_EQ(s.ring_entry, -1) << "no index of a collected request is kept";
    EXPECT_EQ(u32(sm::kBundleWords + 4 * kSlot), s.holder.get());
    if (c.model != 0xFFFF) {
      EXPECT_NE(u32(s.holder), 0u) << "the model is in the cell";
    }
    // A registered bundle's entry names are addresses.
    EXPECT_EQ(u32(bundle_buffer(kSlot) + 28),
              c.bundle != 0xFFFF ? bundle_buffer(kSlot) + 12 + 0x40 : 0x40u);
    for (uint32_t i = 0; i < sm::kCreateRingCount; ++i) EXPECT_EQ(ring_state(i), 0u);
    // The next load drops this slot's cell before it queues anything.
    s.state = 0;
    run_frames([&] { return s.state == 4 || s.state == 5; });
    EXPECT_EQ(u32(sm::kBundleWords + 4 * kSlot), 0u);
    s.state = 0xFF;
    s.holder = 0;
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) free_request(i);
  }
}

TEST_F(BundleSlotTest, AFullCreationQueueHoldsStateFiveAndARunningCreationHoldsStateThree) {
  constexpr uint32_t kSlot = 0, kItem = 2;
  put_u16(sm::kPackedFileIds + 4 * kItem, 0x0111);
  put_u16(sm::kPackedFileIds + 4 * kItem + 2, 0xFFFF);
  sm::BundleSlot& s = m().bundles[kSlot];
  s.state = 3;
  s.requested_asset = kItem;
  put_u32(sm::kCreateRing + 12 * 7, 2);  // a creation from the model buffer runs
  put_u32(sm::kCreateRing + 12 * 7 + 8, model_buffer(kSlot));
  EXPECT_EQ(call(sub_8266B600, kSlot), 1u);
  EXPECT_EQ(s.state, 3);
  put_u32(sm::kCreateRing + 12 * 7, 3);
  EXPECT_EQ(call(sub_8266B600, kSlot), 1u);
  EXPECT_EQ(s.state, 5) << "states 3 and 4 in one call";
  load_queued();
  for (uint32_t i = 0; i < sm::kCreateRingCount; ++i) put_u32(sm::kCreateRing + 12 * i, 1);
  EXPECT_EQ(call(sub_8266B600, kSlot), 1u);
  EXPECT_EQ(s.state, 5);
  put_u32(sm::kCreateRing + 12 * 9, 0);
  EXPECT_EQ(call(sub_8266B600, kSlot), 1u);
  EXPECT_EQ(s.state, 6);
  EXPECT_EQ(s.ring_entry, 9);
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 9 + 4), s.holder.get());
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 9 + 8), model_buffer(kSlot));
  EXPECT_EQ(call(sub_8266B600, kSlot), 1u) << "waits for the creation";
  EXPECT_EQ(call(sub_8266B600, 4), 0u);
}

TEST_F(BundleSlotTest, AStopCancelsOnlyTheModelFileAndItsCreationRequest) {
  constexpr uint32_t kSlot = 2;
  sm::BundleSlot& s = m().bundles[kSlot];
  const uint32_t cell = new_cell();
  auto busy = [&] {
    s.state = 5;
    s.requested_asset = 3;
    s.byte3 = 1;
    s.holder = cell;
    s.ring_entry = 6;
    put_request(0, 1, sm::kRequestQueued, 0x111, model_buffer(kSlot));
    put_request(1, 0, sm::kRequestQueued, 0x222, bundle_buffer(kSlot));
    put_u32(sm::kCreateRing + 12 * 6, 1);
    put_u32(sm::kCreateRing + 12 * 6 + 8, model_buffer(kSlot));
    put_u32(sm::kBundleWords + 4 * kSlot, cell);
  };
  busy();
  call(sub_8266B958, kSlot, 1);
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(s.requested_asset, 0xFF);
  EXPECT_EQ(s.byte3, 0xFF);
  EXPECT_EQ(s.ring_entry, -1);
  EXPECT_EQ(ring_state(6), 0u);
  EXPECT_EQ(request_for(model_buffer(kSlot)), nullptr);
  ASSERT_NE(request_for(bundle_buffer(kSlot)), nullptr);
  EXPECT_EQ(s.holder, cell);
  EXPECT_EQ(u32(sm::kBundleWords + 4 * kSlot), cell);
  // An idle slot changes nothing, even with the wait flag.
  busy();
  s.state = 0xFF;
  call(sub_8266B958, kSlot, 1);
  EXPECT_EQ(s.requested_asset, 3);
  EXPECT_EQ(ring_state(6), 1u);
  EXPECT_NE(request_for(model_buffer(kSlot)), nullptr);
}

// A model in a cell: parts (the model block's entries) of batches, each
// with 64-byte texture references.
class TextureBindingTest : public LobbyBundleSlotTest {
 protected:
  static constexpr uint32_t kCell = 0x64000000, kModel = 0x64000100, kModelBundle = 0x64000200;
  static constexpr uint32_t kBlock = 0x64000400, kParts = 0x64000500;
  static constexpr uint32_t kBundle = 0x65000000;

  // Part p at kParts + 0x1000 p with the given batches; batch b at part +
  // 0x100 + 0x400 b with its references at +0x80 (index words given).
  void put_model(const std::vector<std::vector<std::vector<uint32_t>>>& parts) {
    put_u32(kCell, kModel);
    put_u32(kModel, kModelBundle);
    put_u32(kModelBundle + 20 + 16, kBlock - kModelBundle - 12);  // resource 1: the block
    put_u32(kBlock + 20, static_cast<uint32_t>(parts.size()));
    put_u32(kBlock + 32, kBlock + 0x40);
    for (uint32_t p = 0; p < parts.size(); ++p) {
      const uint32_t part = kParts + 0x1000 * p;
      put_u32(kBlock + 0x40 + 4 * p, part);
      put_u32(part + 20, static_cast<uint32_t>(parts[p].size()));
      put_u32(part + 32, part + 0x40);
      for (uint32_t b = 0; b < parts[p].size(); ++b) {
        const uint32_t batch = part + 0x100 + 0x400 * b;
        put_u32(part + 0x40 + 4 * b, batch);
        put_u32(batch + 24, static_cast<uint32_t>(parts[p][b].size()));
        put_u32(batch + 28, 0x80);
        for (uint32_t j = 0; j < parts[p][b].size(); ++j) {
          put_u32(batch + 0x80 + 64 * j + 8, parts[p][b][j]);
          put_u32(batch + 0x80 + 64 * j + 12, kGuard);
        }
      }
    }
  }
  static uint32_t texture_word(uint32_t p, uint32_t b, uint32_t j) {
    return kParts + 0x1000 * p + 0x100 + 0x400 * b + 0x80 + 64 * j + 12;
  }
  // A bundle of entries whose headers lie at the given offsets from +12.
  void put_entries(const std::vector<uint32_t>& offsets) {
    put_u32(kBundle + 12, static_cast<uint32_t>(offsets.size()));
    for (uint32_t k = 0; k < offsets.size(); ++k) put_u32(kBundle + 16 + 16 * k + 4, offsets[k]);
  }
};

TEST_F(TextureBindingTest, EveryReferenceNamingAnEntryGetsItsTextureHeader) {
  put_model({{{1, 0xFFFFFFFF, 0}, {2}}, {{0, 1}}});
  put_entries({0x300, 0x700});
  call(sub_8266BB48, kCell, kBundle);
  const uint32_t first = kBundle + 12 + 0x300, second = kBundle + 12 + 0x700;
  EXPECT_EQ(u32(texture_word(0, 0, 0)), second);
  EXPECT_EQ(u32(texture_word(0, 0, 1)), kGuard) << "index -1 is skipped";
  EXPECT_EQ(u32(texture_word(0, 0, 2)), first);
  EXPECT_EQ(u32(texture_word(0, 1, 0)), kGuard) << "index 2 names no entry of two";
  EXPECT_EQ(u32(texture_word(1, 0, 0)), first) << "the second part is walked too";
  EXPECT_EQ(u32(texture_word(1, 0, 1)), second);
}

TEST_F(TextureBindingTest, NoCellOrNoModelBindsNothing) {
  put_model({{{0}}});
  put_entries({0x300});
  put_u32(kCell, 0);  // the model was never created
  call(sub_8266BB48, kCell, kBundle);
  EXPECT_EQ(u32(texture_word(0, 0, 0)), kGuard);
  call(sub_8266BB48, 0, kBundle);
  EXPECT_EQ(u32(texture_word(0, 0, 0)), kGuard);
}

// ---- Resource-object slot

TEST_F(LobbyBundleSlotTest, ObjectCancelResetsABusySlotAndReleaseDestroysItsCell) {
  const uint32_t buffer = kObjectBuffer;
  sm::ResourceObjectSlot& s = m().resource_object;
  auto busy = [&] {
    s.state = 4;
    s.requested_index = 3;
    s.current_index = 2;
    s.buffer = buffer;
    s.byte_size = 0x800;
    put_request(0, 0, sm::kRequestQueued, 0x99, buffer);
  };
  busy();
  call(sub_8266B3D8);
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(s.requested_index, 255);
  EXPECT_EQ(s.current_index, 255);
  EXPECT_EQ(s.buffer, 0u);
  EXPECT_EQ(s.byte_size, 0u);
  EXPECT_EQ(request_for(buffer), nullptr);
  // Idle: the cancel leaves everything.
  busy();
  s.state = 0xFF;
  call(sub_8266B3D8);
  EXPECT_EQ(s.requested_index, 3);
  EXPECT_NE(request_for(buffer), nullptr);

  // The release of the idle slot with a model: the cell goes, the published
  // word is cleared, the record reset and the buffer forgotten.
  free_request(0);
  const uint32_t cell = new_cell();
  s.holder = cell;
  put_u32(sm::kResourceObjectHolder, cell);
  put_loaded(0, 0x99, buffer, 0x800);
  call(sub_8266B440);
  EXPECT_EQ(s.holder, 0u);
  EXPECT_EQ(u32(sm::kResourceObjectHolder), 0u);
  EXPECT_EQ(s.requested_index, 255);
  EXPECT_EQ(s.byte_size, 0u);
  EXPECT_EQ(loaded(0).byte_size, 0u);
  // Without a cell the published word is not touched.
  put_u32(sm::kResourceObjectHolder, 0x77);
  call(sub_8266B440);
  EXPECT_EQ(u32(sm::kResourceObjectHolder), 0x77u);
}

}  // namespace
}  // namespace velra::test
