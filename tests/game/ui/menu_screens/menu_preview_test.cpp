// The preview panel record: its set-up (columns, slots, the twelve preview
// textures on page boundaries) and the keeping of the twelve preview slots
// in the asset streaming manager's object model slots.
#include "platform/d3d/d3d.h"
#include "ppc/unbuilt_routine.h"
#include "render/render_passes/render_pass_test.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/menu_screens/menu_preview.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

namespace ms = game::menu_screens;
constexpr uint32_t kRecord = game::side_select::kPreview;
constexpr uint32_t kWantedTable = 0x83E0F000;
constexpr int32_t kNone = ms::kNoItemAsset;

class MenuPreviewSetUpTest : public RenderPassTest {
 protected:
  ms::MenuPreviewRecord& record() { return ms::preview_record(base, kRecord); }
  void set_up() {
    platform::d3d::CallLog().clear();
    ctx.r3 = kRecord;
    sub_824EB1E0(ctx, base);
  }
  void expect_columns_and_slots_reset() {
    const int32_t portraits[4] = {1, 4, 0, 6};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(record().portrait_fade_in[k], 0.5f) << k;
      EXPECT_EQ(record().portrait_fade_out[k], 0.5f) << k;
      EXPECT_EQ(record().card_opacity[k], 0.5f) << k;
      EXPECT_EQ(record().item_opacity[k], 0.5f) << k;
      EXPECT_EQ(record().portrait[k], portraits[k]) << k;
      EXPECT_EQ(record().previous_portrait[k], 9) << k;
      EXPECT_EQ(record().word176[k], 9) << k;
      EXPECT_EQ(record().word192[k], 0) << k;
      EXPECT_EQ(record().model[k], kNone) << k;
      EXPECT_EQ(record().previous_model[k], kNone) << k;
      EXPECT_EQ(record().model_fade_in[k], 0.5f) << k;
      EXPECT_EQ(record().model_fade_out[k], 0.5f) << k;
    }
    for (int w = 0; w < 8; ++w) EXPECT_EQ(record().wanted[w], -1) << w;
    for (int j = 0; j < 12; ++j) {
      EXPECT_EQ(record().slot_id[j], -1) << j;
      EXPECT_EQ(record().slot_state[j], ms::kSlotFree) << j;
    }
  }
  void SetUp() override {
    RenderPassTest::SetUp();
    put_f32(0x823E9434, 0.5f);  // the low level, told apart from zeroed memory
  }
};

TEST_F(MenuPreviewSetUpTest, WithoutTextureMemoryTheRecordIsResetAndNoTextureIsMade) {
  guest::fill_guest(base, kRecord, 0xAA, sizeof(ms::MenuPreviewRecord));
  put_u32(ms::kPreviewTextureMemory, 0);
  set_up();
  expect_columns_and_slots_reset();
  EXPECT_EQ(record().texture_memory, 0u);
  EXPECT_EQ(u32(kRecord + ms::kCaptureTargetOffset + 8), 0xAAAAAAAAu) << "target kept";
  EXPECT_EQ(u32(kRecord + 76), 0xAAAAAAAAu) << "panel opacity is the callers'";
  EXPECT_EQ(u32(kRecord + 1556), 0xAAAAAAAAu) << "blink counters are the item column's";
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
}

TEST_F(MenuPreviewSetUpTest, TexturesStartOnPageBoundariesAndASecondSetUpStartsAgain) {
  constexpr uint32_t kMemory = 0xA0000010;  // not on a page boundary
  put_u32(ms::kPreviewTextureMemory, kMemory);
  for (int pass = 0; pass < 2; ++pass) {
    record().portrait[2] = 8;
    record().slot_state[5] = ms::kSlotReady;
    set_up();
    expect_columns_and_slots_reset();
    EXPECT_EQ(record().texture_memory, kMemory);
    const auto placed = platform::d3d::CallLog().records("OffsetResourceAddress");
    ASSERT_EQ(placed.size(), 12u);
    // 256 x 256 texels of 4 bytes: 64 pages each, one after another.
    for (uint32_t j = 0; j < 12; ++j) {
      const uint32_t header = kRecord + ms::kTextureHeaderOffset + 52 * j;
      EXPECT_EQ(placed[j].args[0], header) << j;
      EXPECT_EQ(placed[j].args[1], 0xA0001000u + 0x40000u * j) << j;
      const uint32_t target = kRecord + ms::kCaptureTargetOffset + 44 * j;
      EXPECT_EQ(u32(target + 8), header) << j;
    }
  }
}

// Slot keeping. The asset slots' requests are read from the object model
// slots; a creation that runs for a slot's buffer is a record of the model
// creation queue (`creating`); requests and releases are read from the
// asset slots.
class MenuPreviewSlotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int j = 0; j < 12; ++j) {
      record().slot_id[j] = -1;
      put_u32(0x833B88D8 + 12 * j, 0x100 + j);  // request word of asset slot j
      put_u16(0x83947744 + 20 * j, 0xFFFF);     // nothing loaded
    }
    for (uint32_t j = 0; j < 17; ++j) {
      put_u8(0x83947740 + 20 * j, 0xFF);  // idle, nothing requested
      put_u16(0x83947742 + 20 * j, 0xFFFF);
    }
  }
  ms::MenuPreviewRecord& record() { return ms::preview_record(base, kRecord); }
  void keep(std::vector<int32_t> wanted) {
    wanted.resize(8, kNone);
    for (uint32_t w = 0; w < 8; ++w) put_u32(kWantedTable + 4 * w, wanted[w]);
    requests.clear();
    releases.clear();
    std::vector<uint16_t> asked;
    for (uint32_t j = 0; j < 17; ++j) asked.push_back(u16(0x83947742 + 20 * j));
    ctx.r3 = kRecord;
    ctx.r4 = kWantedTable;
    sub_824EB998(ctx, base);
    // The requests made: the asset slots whose requested model changed; the
    // releases: the slots whose request was stopped (no model requested).
    for (uint32_t j = 0; j < 17; ++j) {
      const uint16_t now = u16(0x83947742 + 20 * j);
      if (now == asked[j]) continue;
      if (now == 0xFFFF) {
        releases.push_back(j);
      } else {
        requests.emplace_back(j, now);
      }
    }
  }
  // Asset slot j has its model loaded.
  void arrive(int j) { put_u16(0x83947744 + 20 * j, static_cast<uint16_t>(record().slot_id[j])); }
  std::vector<int32_t> states() {
    std::vector<int32_t> out;
    for (int j = 0; j < 12; ++j) out.push_back(record().slot_state[j]);
    return out;
  }
  std::vector<int32_t> ids() {
    std::vector<int32_t> out;
    for (int j = 0; j < 12; ++j) out.push_back(record().slot_id[j]);
    return out;
  }

  // A model is being created from `buffer` (the next record of the creation queue).
  void creating(uint32_t buffer) {
    namespace sm = game::sound_manager;
    ASSERT_LT(creations, sm::kCreateRingCount);
    const uint32_t at = sm::kCreateRing + sizeof(sm::CreateRingEntry) * creations++;
    put_u32(at, 2);
    put_u32(at + 8, buffer);
  }
  void no_creations() {
    namespace sm = game::sound_manager;
    guest::fill_guest(base, sm::kCreateRing, 0, sizeof(sm::CreateRingEntry) * sm::kCreateRingCount);
    creations = 0;
  }

  std::vector<std::pair<uint32_t, uint32_t>> requests;  // slot, id
  std::vector<uint32_t> releases;
  uint32_t creations = 0;
};

TEST_F(MenuPreviewSlotsTest, OnlyItemIdsAreWantedAndOneIdTakesOneSlot) {
  keep({627, 628, 690, 691, -1, 0, 628, 1000});
  const int32_t wanted[8] = {kNone, 628, 690, kNone, kNone, kNone, 628, kNone};
  for (int w = 0; w < 8; ++w) EXPECT_EQ(record().wanted[w], wanted[w]) << w;
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 628}, {1, 690}}));
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MenuPreviewSlotsTest, EightWantedIdsLeaveFourSlotsForKeptModelsAndAKeptModelReturnsAtOnce) {
  const std::vector<int32_t> a = {630, 631, 632, 633, 634, 635, 636, 637};
  keep(a);
  ASSERT_EQ(requests.size(), 8u);
  keep(a);  // still loading: nothing arrived
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
  for (int j = 0; j < 8; ++j) arrive(j);
  keep(a);
  EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0}));
  EXPECT_TRUE(requests.empty());

  // Four columns switch to other items: their old models are kept and the
  // new ones fill the four spare slots.
  const std::vector<int32_t> b = {640, 641, 642, 643, 634, 635, 636, 637};
  keep(b);
  EXPECT_EQ(states(), (std::vector<int32_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
  EXPECT_EQ(requests.size(), 4u);
  EXPECT_TRUE(releases.empty());

  // Back to the first items: ready again in the same frame, no request.
  keep(a);
  EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4}));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(releases, (std::vector<uint32_t>{8, 9, 10, 11}));
}

TEST_F(MenuPreviewSlotsTest, AnIdWithoutAFreeSlotFreesTheFirstKeptOneAndIsRequestedNextFrame) {
  // Slots 0..7 ready (slot 3 kept), slots 8..11 releasing and still listed.
  for (int j = 0; j < 12; ++j) {
    record().slot_id[j] = 650 + j;
    record().slot_state[j] = j < 8 ? ms::kSlotReady : ms::kSlotReleasing;
    creating(0x100 + j);
  }
  record().slot_state[3] = ms::kSlotKept;
  const std::vector<int32_t> wanted = {650, 651, 652, 670, 654, 655, 656, 657};
  keep(wanted);
  EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 0, 2, 2, 2, 2, 4, 4, 4, 4}));
  EXPECT_TRUE(requests.empty());
  keep(wanted);
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 670}}));
  EXPECT_EQ(record().slot_id[3], 670);
  EXPECT_EQ(record().slot_state[3], ms::kSlotLoading);

  // A releasing slot still holds its id for the wanted one: it waits there.
  keep({650, 651, 652, 670, 654, 655, 656, 660});
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(record().slot_state[10], ms::kSlotReleasing);
  EXPECT_EQ(record().slot_state[7], ms::kSlotKept);

  // Every slot busy and none kept: the new id waits, nothing is requested.
  record().slot_state[7] = ms::kSlotReady;
  const auto before = ids();
  // The word after the twelve states reads like a kept state: it is no slot.
  put_u32(kRecord + ms::kCaptureTargetOffset, ms::kSlotKept);
  keep({650, 651, 652, 671, 654, 655, 656, 657});
  EXPECT_EQ(u32(kRecord + ms::kCaptureTargetOffset), static_cast<uint32_t>(ms::kSlotKept));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(releases, std::vector<uint32_t>{3}) << "670 is no longer wanted while loading";
  EXPECT_EQ(ids(), before);
  EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 4, 2, 2, 2, 2, 4, 4, 4, 4}));
}

TEST_F(MenuPreviewSlotsTest, ReleasedSlotsBecomeFreeWhenTheManagerHasLetGo) {
  const struct {
    int32_t state;
    bool listed, buffer_released;
    int32_t after;
  } rows[] = {
      {ms::kSlotReleasing, true, false, ms::kSlotReleasing},
      {ms::kSlotReleasing, false, false, ms::kSlotFree},
      {ms::kSlotReleaseWait, false, false, ms::kSlotReleaseWait},
      {ms::kSlotReleaseWait, false, true, ms::kSlotFree},
  };
  for (const auto& row : rows) {
    no_creations();
    record().slot_id[4] = 640;
    record().slot_state[4] = row.state;
    // A slot waiting for its release is let go once no creation runs for its
    // buffer (and it holds no object).
    const bool busy = row.state == ms::kSlotReleaseWait ? !row.buffer_released : row.listed;
    if (busy) creating(0x104);
    keep({});
    EXPECT_EQ(record().slot_state[4], row.after) << row.state << row.listed;
  }
}

}  // namespace
}  // namespace velra::test
