// Set-up of the blend slots' shape blending: jobs started and reset, the
// five jobs of a slot bound to shape files, files and packs relocated once,
// layer-set resets with the blink countdown, the shape graph and key tables
// installed, and the frame's pre-step.
#include "game_test.h"
#include "render/model_instances/shape_blend.h"

namespace velra::test {
namespace {

namespace sb = velra::game::shape_blend;

constexpr uint32_t kChannels = 0x833B3AC8, kLayerSets = 0x833A2F18;
constexpr uint32_t kSharedFile = 0x833B89B0, kSharedState = 0x83947430, kSharedIndex = 0x83947434;
constexpr uint32_t kSetUpDone = 0x8398404C, kRebind = 0x833A1D2C;
constexpr uint32_t kModels = 0x834262C4, kSecondModels = 0x834262D4, kActive = 0x833B8510;

// Fixture data.
constexpr uint32_t kFile = 0x83E00000;  // shape file, its sets at +0x100 x k
// Entry offsets are counted from kPackBase, not from kPack, so keeping the two apart shows which
// base was added.
constexpr uint32_t kPack = 0x83E10000;  // shape pack, entries from kPackBase
constexpr uint32_t kPackBase = 0x83E20000;
constexpr uint32_t kJob = 0x83E30000;
constexpr uint32_t kModelA = 0x83E31000, kModelB = 0x83E32000;

// A slot has two channel records of 176 bytes, and the job starts 20 bytes into its record.
// channel_job(2, 1) is therefore kChannels + 704 + 176 + 20, and tests subtract 20 to reach the
// words of the channel itself.
uint32_t channel_job(uint32_t slot, uint32_t c) { return kChannels + 352 * slot + 176 * c + 20; }
uint32_t layer_set(uint32_t slot) { return kLayerSets + 588 * slot; }

class ShapeBlendSetupTest : public GameTest {
 protected:
  // The reset requests are cleared after the set-up call, so front_end_resets() reports only what
  // the test itself raises.
  void SetUp() override {
    GameTest::SetUp();
    guest::store_f32(base, sb::kK0, 0.0f);
    guest::store_f32(base, sb::kK1, 1.0f);
    put_u32(kSetUpDone, 0);
    sub_824B0E70(ctx, base);
    for (uint32_t slot = 0; slot < 4; ++slot) put_u32(reset_requests(slot), 0);
  }

  // A shape file in offset form with `sets` entries; entry k (below `filled`)
  // is a shape set of two shapes.
  void put_file(uint32_t sets, uint32_t filled) {
    // Entry k holds the offset 0x100 * (k + 1), so entry 1 holds 0x200 and becomes kFile + 0x200
    // once relocated. Set data is written for unfilled entries too; only the zero in the table
    // marks such an entry as absent. The zeros at +8 of the file and of each set are the marks
    // that relocation turns into 1.
    put_u32(kFile, 0x4D505600);
    put_u32(kFile + 8, 0);
    put_u32(kFile + 32, sets);
    for (uint32_t k = 0; k < sets; ++k) {
      const uint32_t set = 0x100 * (k + 1);
      put_u32(kFile + 36 + 4 * k, k < filled ? set : 0);
      put_u32(kFile + set, 0x4D505000);
      put_u32(kFile + set + 8, 0);
      put_u32(kFile + set + 20, 2);
      put_u32(kFile + set + 24, 0x40);
      put_u32(kFile + set + 28, 0x50);
      put_u32(kFile + set + 32, 0);
    }
  }
  uint32_t set_of(uint32_t k) const { return kFile + 0x100 * (k + 1); }
  // The state byte is 255 either way, so the index word alone separates an idle shared file from a
  // busy one.
  void share_file(bool idle) {
    put_u32(kSharedFile, kFile);
    put_u32(kSharedIndex, idle ? 0 : 0xFFFFFFFFu);
    put_u8(kSharedState, 255);
  }
  void start(uint32_t job, uint32_t set, uint32_t model) {
    ctx.r3 = job;
    ctx.r4 = set;
    ctx.r5 = model;
    sub_824B2FE0(ctx, base);
  }
  // Both bindings take the slot in r3 and the file in r4. The file in r4 does not serve the
  // channel jobs, which go through the shared file, so tests call share_file() first.
  void bind(uint32_t slot, bool all) {
    ctx.r3 = slot;
    ctx.r4 = kFile;
    ctx.r5 = 0;
    if (all)
      sub_824B37C0(ctx, base);
    else
      sub_824B3990(ctx, base);
  }
  // The secondary-motion reset requests that the front-end's per-slot reset raises.
  static uint32_t reset_requests(uint32_t slot) { return 0x833A10D0 + 384 * slot + 344; }
  // Slots whose secondary motion the deformation front-end was asked to reset.
  std::vector<uint32_t> front_end_resets() const {
    // Slots come out in ascending order, which lets callers compare the whole vector.
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < 4; ++slot)
      if (u32(reset_requests(slot)) != 0) slots.push_back(slot);
    return slots;
  }
};

TEST_F(ShapeBlendSetupTest, AStartedJobShowsShapeZeroAndIsPendingOnlyWithASetAndAModel) {
  put_file(1, 1);
  ctx.r3 = kFile;
  sub_824B4020(ctx, base);
  // The shape count follows the set alone: 2 whenever there is a set, even without a model.
  // Pending 3 has one bit for each buffer parity, and it needs both the set and the model.
  const struct {
    uint32_t set, model, pending;
    int32_t count;
  } rows[] = {{set_of(0), kModelA, 3, 2}, {0, kModelA, 0, 0}, {set_of(0), 0, 0, 2}};
  for (const auto& row : rows) {
    // With every byte at 0xAB beforehand, a field that the start leaves unwritten cannot pass as a
    // zero or a one.
    guest::fill_guest(base, kJob, 0xAB, 84);
    start(kJob, row.set, row.model);
    const auto& j = guest::at<sb::ShapeBlendJob>(base, kJob);
    EXPECT_EQ(j.shape_set, row.set);
    EXPECT_EQ(j.shape_count, row.count);
    EXPECT_EQ(j.model, row.model);
    EXPECT_EQ(j.pending, row.pending);
    EXPECT_EQ(j.list_count, 0);
    for (uint32_t k = 0; k < 8; ++k) {
      EXPECT_EQ(j.index[k], 0);
      EXPECT_EQ(j.weight[k], k == 0 ? 1.0f : 0.0f);
    }
  }
}

// A file of three sets: the check-binding takes the two channel jobs from
// the shared file (the same file here) and layer 1 from entry 2; layer 2 and
// the slot job record's job keep their binding. The full binding empties
// them.
TEST_F(ShapeBlendSetupTest, BindingTakesTheEntriesAFileHasAndTheFullBindingEmptiesTheRest) {
  constexpr uint32_t kSlot = 2;
  // Giving the two model tables different models shows which table serves which job: the channel
  // jobs and the slot record's job take kModelA, the two layers kModelB.
  put_u32(kModels + 4 * kSlot, kModelA);
  put_u32(kSecondModels + 4 * kSlot, kModelB);
  const uint32_t layer1 = layer_set(kSlot) + 352, layer2 = layer_set(kSlot) + 92;
  const uint32_t record = sb::slot_job_record(kSlot);
  // These jobs begin on a set outside the file, so a check-binding that touched them would show at
  // once.
  for (const uint32_t job : {layer2, record}) start(job, 0x83E38000, kModelA);
  put_file(3, 3);
  share_file(true);
  bind(kSlot, false);
  EXPECT_EQ(u32(kFile + 8), 1u) << "relocated";
  const struct {
    uint32_t job, set, model;
  } bound[] = {{channel_job(kSlot, 0), set_of(0), kModelA},
               {channel_job(kSlot, 1), set_of(1), kModelA},
               {layer1, set_of(2), kModelB},
               {layer2, 0x83E38000, kModelA},
               {record, 0x83E38000, kModelA}};
  for (const auto& b : bound) {
    EXPECT_EQ(u32(b.job), b.set) << std::hex << b.job;
    EXPECT_EQ(u32(b.job + 8), b.model) << std::hex << b.job;
    EXPECT_EQ(u32(b.job + 80), 3u);
  }
  // The file has entries 0 to 2 only, so these two jobs find none. An emptied job still gets its
  // model written: layer 2 was started with kModelA and holds kModelB afterwards.
  bind(kSlot, true);
  for (const uint32_t job : {layer2, record}) {
    EXPECT_EQ(u32(job), 0u);
    EXPECT_EQ(u32(job + 80), 0u) << "an empty job is never run";
  }
  EXPECT_EQ(u32(record + 8), kModelA);
  EXPECT_EQ(u32(layer2 + 8), kModelB);

  // A busy shared-file slot: the channel jobs are emptied by the full binding.
  put_u32(kSharedIndex, 0xFFFFFFFFu);
  bind(kSlot, true);
  EXPECT_EQ(u32(channel_job(kSlot, 0)), 0u);
  // Layer 1 reads the file passed in r4, so a busy shared file does not affect it.
  EXPECT_EQ(u32(layer1), set_of(2));

  // Unbinding empties every slot's channel jobs, model kept.
  share_file(true);
  bind(kSlot, false);
  // The call consumes this flag, which has to read 0 again afterwards.
  put_u32(kRebind, 1);
  sub_824B3C88(ctx, base);
  EXPECT_EQ(u32(channel_job(kSlot, 1)), 0u);
  EXPECT_EQ(u32(channel_job(kSlot, 1) + 8), kModelA);
  EXPECT_EQ(u32(kRebind), 0u);
}

TEST_F(ShapeBlendSetupTest, AFileThatIsNoShapeFileBindsNothing) {
  put_file(5, 5);
  // Only the low byte of the first word differs from a valid file. All five entries are filled, so
  // an empty job cannot be put down to a short file.
  put_u32(kFile, 0x4D505601);
  share_file(true);
  bind(1, true);
  EXPECT_EQ(u32(kFile + 36), 0x100u) << "not relocated";
  for (const uint32_t job : {channel_job(1, 0), layer_set(1) + 352, sb::slot_job_record(1)})
    EXPECT_EQ(u32(job), 0u) << "no offset is taken for an address";
}

TEST_F(ShapeBlendSetupTest, FilesAndPacksAreRelocatedOnce) {
  put_file(2, 1);
  // Relocation adds the base to an offset in place. A second addition would turn entry 0 from
  // kFile + 0x100 into twice kFile + 0x100, so the values are compared only after two passes.
  for (int pass = 0; pass < 2; ++pass) {
    ctx.r3 = kFile;
    sub_824B4020(ctx, base);
  }
  EXPECT_EQ(u32(kFile + 36), set_of(0));
  // A zero entry means no set and must stay zero, unlike the zero shape word inside a set checked
  // below.
  EXPECT_EQ(u32(kFile + 40), 0u);
  EXPECT_EQ(u32(set_of(0) + 24), set_of(0) + 0x40);
  EXPECT_EQ(u32(set_of(0) + 28), set_of(0) + 0x50);
  EXPECT_EQ(u32(set_of(0) + 32), set_of(0)) << "a zero shape word is relocated too";
  EXPECT_EQ(u32(set_of(0) + 8), 1u);

  // A key pack: entry 0 none, entry 1 with a key table and two records.
  put_u32(kPack, sb::kKeyPack);
  put_u32(kPack + 4, 2);
  put_u32(kPack + 8, 0);
  put_u32(kPack + 12, 0x100);
  const uint32_t entry = kPackBase + 0x100;
  put_u32(entry, 7);
  put_u32(entry + 4, 0x200);
  put_u32(entry + 8, 2);
  put_u32(entry + 12, 0x300);
  // The records are 8 bytes each with their offset at +4, so the second one's lies at 0x30C. Its
  // zero stays zero, while 0x400 becomes kPackBase + 0x400.
  put_u32(kPackBase + 0x300 + 4, 0x400);
  put_u32(kPackBase + 0x308 + 4, 0);
  for (int pass = 0; pass < 2; ++pass) {
    ctx.r3 = kPack;
    ctx.r4 = kPackBase;
    sub_824B34F0(ctx, base);
  }
  EXPECT_EQ(u32(kPack), 0x21617061u);
  EXPECT_EQ(u32(kPack + 8), 0u);
  EXPECT_EQ(u32(kPack + 12), entry);
  EXPECT_EQ(u32(entry + 4), kPackBase + 0x200);
  EXPECT_EQ(u32(entry + 12), kPackBase + 0x300);
  EXPECT_EQ(u32(kPackBase + 0x304), kPackBase + 0x400);
  EXPECT_EQ(u32(kPackBase + 0x30C), 0u);
}

TEST_F(ShapeBlendSetupTest, LayerSetResetsKeepEitherTheJobsOrTheKeyTables) {
  const uint32_t r = layer_set(0);
  for (const uint32_t job : {r + 92, r + 352}) {
    // Shape 5 and a pending mask of 0 differ from what a restarted job holds, 0 and 3, so a kept
    // job and a reset one can be told apart.
    start(job, 0x83E38000, kModelA);
    put_u32(job + 12, 5);
    put_u32(job + 80, 0);
  }
  // The pass with r4 = 0 has to come first, because it expects the jobs still at shape 5 and the
  // other pass resets them. The key table words are refilled on each pass.
  for (const bool full : {false, true}) {
    for (const uint32_t o : {560u, 564u, 568u, 572u}) put_u32(r + o, 0x55);
    ctx.r3 = r;
    ctx.r4 = full ? 1 : 0;
    sub_824B3340(ctx, base);
    for (const uint32_t o : {560u, 564u, 568u, 572u}) EXPECT_EQ(u32(r + o), full ? 0x55u : 0u);
    for (const uint32_t job : {r + 92, r + 352}) {
      EXPECT_EQ(u32(job + 12), full ? 0u : 5u) << full;
      EXPECT_EQ(u32(job + 80), full ? 3u : 0u) << full;
    }
    // Both kinds of reset draw a new countdown, and only its range of 30 to 150 is fixed.
    const uint32_t countdown = u32(r + 548);
    EXPECT_GE(countdown, 30u);
    EXPECT_LE(countdown, 150u);
  }
}

TEST_F(ShapeBlendSetupTest, TheBlinkModeFollowsTheGameMode) {
  // Blinking needs mode 0, the condition set and the blocker clear. Each later row breaks exactly
  // one of the three.
  const struct {
    uint8_t mode, condition, blocker;
    uint32_t blink;
  } rows[] = {{0, 1, 0, 1}, {1, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}};
  for (const auto& row : rows) {
    put_u8(0x833B4C68, row.mode);
    put_u8(0x833B7452, row.condition);
    put_u8(0x833B745E, row.blocker);
    ctx.r3 = 1;
    sub_824B3760(ctx, base);
    EXPECT_EQ(u32(layer_set(1) + 540), row.blink);
    EXPECT_EQ(u32(0x833B4048 + 4), 1u) << "the slot's reset is requested";
  }
}

TEST_F(ShapeBlendSetupTest, ASlotResetWaitsForItsAssetsAndRaisesTheResetMark) {
  constexpr uint32_t kSlot = 1;
  const uint32_t record = sb::slot_job_record(kSlot);
  start(channel_job(kSlot, 0), 0x83E38000, kModelA);
  put_u32(channel_job(kSlot, 0) + 12, 4);
  put_u32(channel_job(kSlot, 0) - 20 + 4, 9);  // the channel's motion request
  // The state is prepared once, before the loop, so the only row that resets stands last. The two
  // rows before it must leave shape 4 and request 9 as they are.
  const struct {
    uint8_t request, loaded;
    bool reset;
  } rows[] = {{0, 0, false}, {255, 255, false}, {255, 0, true}};
  for (const auto& row : rows) {
    put_u8(0x839472E0 + 48 * kSlot, row.request);
    put_u8(0x839472E5 + 48 * kSlot, row.loaded);
    ctx.r3 = kSlot;
    sub_824B0F50(ctx, base);
    EXPECT_EQ(u32(record + 112), row.reset ? 1u : 0u);
    EXPECT_EQ(u32(channel_job(kSlot, 0) + 12), row.reset ? 0u : 4u);
    EXPECT_EQ(u32(channel_job(kSlot, 0) - 16), row.reset ? 0u : 9u);
    // The count-and-value constructor gives an empty vector for a row without a reset and one
    // element, kSlot, for the row with it.
    EXPECT_EQ(front_end_resets(), std::vector<uint32_t>(row.reset ? 1 : 0, kSlot))
        << "the front-end's per-slot reset";
  }
}

// The channel reset with the default graph does not wait for the assets and
// keeps the channels' jobs.
TEST_F(ShapeBlendSetupTest, TheDefaultGraphResetDropsTheKeyTablesAndKeepsTheJobs) {
  constexpr uint32_t kSlot = 3;
  put_u8(0x839472E0 + 48 * kSlot, 0);  // assets not ready
  for (const uint32_t c : {0u, 1u}) {
    const uint32_t ch = channel_job(kSlot, c) - 20;
    start(ch + 20, 0x83E38000, kModelA);
    // +136 is the channel's transition table, +140 its key table and +144 the number of key pairs.
    // All start with values the reset must replace.
    put_u32(ch + 136, 0);
    put_u32(ch + 140, 0x83E50000);
    put_u32(ch + 144, 12);
    put_u32(ch + 8, 4);
  }
  ctx.r3 = kSlot;
  sub_824B3630(ctx, base);
  for (const uint32_t c : {0u, 1u}) {
    const uint32_t ch = channel_job(kSlot, c) - 20;
    EXPECT_EQ(u32(ch + 136), 0x833A3848u);
    EXPECT_EQ(u32(ch + 140), 0u);
    EXPECT_EQ(u32(ch + 144), 0u);
    EXPECT_EQ(u32(ch + 8), 0u);
    EXPECT_EQ(u32(ch + 20), 0x83E38000u) << "the job stays";
    EXPECT_EQ(u32(ch + 20 + 80), 3u);
  }
  EXPECT_EQ(u32(0x833B4048 + 4 * kSlot), 1u);
  EXPECT_EQ(u32(sb::slot_job_record(kSlot) + 112), 1u);
  EXPECT_EQ(front_end_resets(), std::vector<uint32_t>{kSlot});
}

TEST_F(ShapeBlendSetupTest, TheShapeGraphAndAPacksKeyTablesAreInstalled) {
  put_u32(0x82C345DC, 12);
  put_u32(0x82C345E0, 0x83E50000);
  put_u32(0x82C345E4, 3);
  put_u32(0x82C345E8, 0x83E51000);
  put_u32(kPack, sb::kKeyPack);
  put_u32(kPack + 4, 3);
  put_u32(kPack + 8, 0);
  put_u32(kPack + 12, 0x100);
  put_u32(kPack + 16, 0x200);
  // An entry's first word is its count and its second the offset of its table. Entry 1 should
  // yield kPackBase + 0x110 and 1, entry 2 kPackBase + 0x210 and 2.
  for (const uint32_t e : {0x100u, 0x200u}) {
    put_u32(kPackBase + e, e / 0x100);
    put_u32(kPackBase + e + 4, e + 0x10);
  }
  // With r6 = 1 the layer set's four key table words read 0; with r6 = 0 they take entries 1 and
  // 2. The channel words checked after the loop do not come from the pack.
  for (const uint32_t keep : {1u, 0u}) {
    ctx.r3 = 3;
    ctx.r4 = kPack;
    ctx.r5 = kPackBase;
    ctx.r6 = keep;
    sub_824B3B60(ctx, base);
    const uint32_t r = layer_set(3);
    EXPECT_EQ(u32(r + 560), keep ? 0u : kPackBase + 0x110);
    EXPECT_EQ(u32(r + 564), keep ? 0u : 1u);
    EXPECT_EQ(u32(r + 568), keep ? 0u : kPackBase + 0x210);
    EXPECT_EQ(u32(r + 572), keep ? 0u : 2u);
  }
  for (const uint32_t c : {0u, 1u}) {
    const uint32_t ch = kChannels + 352 * 3 + 176 * c;
    EXPECT_EQ(u32(ch + 136), 0x833A3848u);
    EXPECT_EQ(u32(ch + 140), 0x83E50000u);
    EXPECT_EQ(u32(ch + 144), 12u);
  }
}

TEST_F(ShapeBlendSetupTest, ThePreStepCopiesTheBytesRebindsActiveSlotsAndSwitchesTheQueue) {
  put_u32(sb::kQueueCurrent, 0);
  put_u8(0x833B74B1, 1);
  put_u8(0x833B4C68, 2);
  put_u8(0x833B4C71, 0x5A);
  put_file(2, 2);
  share_file(true);
  // There is one active byte per slot, and only slot 0 is marked, so slot 1 shows what an inactive
  // slot is left with.
  put_u8(kActive + 0, 1);
  put_u8(kActive + 1, 0);
  put_u32(kRebind, 1);
  sub_824B10C0(ctx, base);
  EXPECT_EQ(u8(0x832D474A), 1u);
  EXPECT_EQ(u8(0x832D4749), 0x50u);
  EXPECT_EQ(u32(channel_job(0, 1)), set_of(1)) << "an active slot is rebound";
  EXPECT_EQ(u32(channel_job(1, 1)), 0u);
  EXPECT_EQ(u32(kRebind), 0u);
  EXPECT_EQ(u32(sb::kQueueCurrent), 1u);
  // The second call changes only the mode byte, from 2 to 0. The queue index flips on each call,
  // here from 0 to 1 and back to 0.
  put_u8(0x833B4C68, 0);
  sub_824B10C0(ctx, base);
  EXPECT_EQ(u8(0x832D4749), 0xF0u);
  EXPECT_EQ(u32(sb::kQueueCurrent), 0u);
}

}  // namespace
}  // namespace velra::test
