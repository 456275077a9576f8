// Binding a model object to a model: one channel block per multi-stream part,
// the draw part and the animator set attached and paired both ways, default
// parts after any failure, the model counting, the fade and the destructor's
// ring link.
#include "model_library_test.h"

namespace velra::test {
namespace {

class ModelObjectBindingTest : public ModelLibraryTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(ModelObjectBindingTest, OneThreeTwoStreamModelGetsTwoBlocksPairedWithBothParts) {
  // The largest stream counts are 1, 3 and 2, so parts 1 and 2 get a block and part 0 gets none:
  // two dense entries, three indexed ones.
  build_model({{1}, {3, 2}, {1, 2}});
  ASSERT_EQ(bind(GetParam()), 1u);
  const uint32_t s = store(), d = draw_part(), a = animator_set();
  EXPECT_EQ(u32(s), game::kChannelStoreClassTable);
  EXPECT_EQ(u32(s + 12), 2u) << "dense count";
  EXPECT_EQ(u32(s + 16), 3u) << "indexed count";
  // The table at +20 packs the existing blocks together, while the one at +24 is keyed by part
  // index and holds 0 where a part has no block.
  const uint32_t b1 = entry(u32(s + 20), 0), b2 = entry(u32(s + 20), 1);
  EXPECT_EQ(entry(u32(s + 24), 0), 0u);
  EXPECT_EQ(entry(u32(s + 24), 1), b1);
  EXPECT_EQ(entry(u32(s + 24), 2), b2);
  for (const auto& [block, part_index, channels] :
       std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{b1, 1, 3}, {b2, 2, 2}}) {
    EXPECT_EQ(u32(block + 12), part_index);
    EXPECT_EQ(u32(block + 16), channels);
    EXPECT_EQ(guest::load_u8(base, block + 8), 1u);
    for (uint32_t j = 0; j < channels; ++j) EXPECT_EQ(u32(u32(block + 20) + 4 * j), 0u);
  }
  // Part and store name each other; record k and dense block k name each other.
  EXPECT_EQ(u32(s + 4), d);
  EXPECT_EQ(u32(d + 4), s);
  EXPECT_EQ(u32(s + 8), a);
  EXPECT_EQ(u32(a + 4), s);
  EXPECT_EQ(f32(a + 20), kUnit);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t block = k == 0 ? b1 : b2, channels = k == 0 ? 3 : 2;
    const uint32_t binding = entry(u32(d + 8), k), animator = entry(u32(a + 8), k);
    EXPECT_EQ(u32(binding), block);
    EXPECT_EQ(u32(block), binding);
    // Word +8 bounds the lookups in the binding's table, so a new pairing offers no entry yet,
    // whatever the channel count.
    EXPECT_EQ(u32(binding + 8), 0u);
    EXPECT_EQ(u32(animator), block);
    EXPECT_EQ(u32(block + 4), animator);
    EXPECT_EQ(guest::load_u8(base, animator + 4), 1u);
    for (uint32_t j = 0; j < channels; ++j) {
      // An unset entry is all ones in the binding's table but 0 in the animator's, so the two
      // tables cannot share one clearing routine.
      EXPECT_EQ(u32(u32(binding + 4) + 4 * j), 0xFFFFFFFFu);
      EXPECT_EQ(u32(u32(animator + 12) + 4 * j), 0u);
    }
    // The parts' own tables at +16 go by part index. Record k sits at k + 1 here because part 0
    // has no block.
    EXPECT_EQ(entry(u32(d + 16), k + 1), binding);
    EXPECT_EQ(entry(u32(a + 16), k + 1), animator);
  }
  EXPECT_EQ(entry(u32(d + 16), 0), 0u);
  EXPECT_EQ(entry(u32(a + 16), 0), 0u);
  EXPECT_EQ(u32(part(4) + 4), kData) << "the data block is handed to the holder";
}

INSTANTIATE_TEST_SUITE_P(HandleForms, ModelObjectBindingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Cell" : "Direct"; });

TEST_F(ModelLibraryTest, SingleStreamModelKeepsDefaultPartsAndNoData) {
  // The largest counts are 1, 1 and 0. With no part above one stream the bind stops before the
  // data is handed over, unlike a failed attach.
  build_model({{1}, {1, 0}, {}});
  EXPECT_EQ(bind(), 0u);
  EXPECT_TRUE(has_default_parts());
  EXPECT_TRUE(default_data.empty()) << "no data handed over";
  EXPECT_TRUE(used_blocks(game::kObjectHeap).empty());
}

TEST_F(ModelLibraryTest, EveryAllocationFailureLeavesDefaultPartsAndNoBlockInUse) {
  build_model({{1}, {3, 2}, {1, 2}});
  uint32_t failures = 0, first_success = 0;
  // Growing the heap by 16 bytes a round lets the bind fail at ever later allocations, until one
  // size holds all its blocks.
  for (uint32_t bytes = 32; bytes <= 2048 && first_success == 0; bytes += 16) {
    small_object_heap(bytes);
    // Starts the round from default parts, so that a wrong result of an earlier round cannot carry
    // over into this one.
    store_default_parts_again();
    if (bind() == 1) {
      first_success = bytes;
      EXPECT_EQ(u32(store() + 12), 2u);
      break;
    }
    ++failures;
    EXPECT_TRUE(has_default_parts()) << bytes << " bytes";
    EXPECT_TRUE(used_blocks(game::kObjectHeap).empty()) << bytes << " bytes";
  }
  // At least 21 failures mean that the sizes from 32 up to 32 + 20 * 16 = 352 bytes were all too
  // small, so the sweep met many points of failure.
  EXPECT_GT(failures, 20u);
  EXPECT_NE(first_success, 0u);
}

TEST_F(ModelLibraryTest, AFailedAttachStillHandsTheDataToTheDefaultHolder) {
  // The only block belongs to part 1, so an indexed count of 1 is just too small: index 1 is not
  // below 1.
  build_model({{1}, {3}});
  // A block whose part index lies beyond the indexed table makes the draw
  // part's attach fail.
  put_u32(game::kDrawPartClassTable + 4 * game::kDrawPartIndexedCount,
          stand_in([](PPCContext& c, uint8_t*) { c.r3 = 1; }));
  EXPECT_EQ(bind(), 0u);
  EXPECT_TRUE(has_default_parts());
  EXPECT_TRUE(used_blocks(game::kObjectHeap).empty());
  EXPECT_EQ(default_data, std::vector<uint32_t>{kData});
}

TEST_F(ModelLibraryTest, BindingAgainReleasesThePartsOfTheFirstBind) {
  build_model({{2}, {3}});
  ASSERT_EQ(bind(), 1u);
  const auto first = used_blocks(game::kObjectHeap);
  ASSERT_EQ(bind(), 1u);
  // An equal number of blocks shows that the second bind gave back what the first one held; a leak
  // would raise it.
  EXPECT_EQ(used_blocks(game::kObjectHeap).size(), first.size());
  // Resetting returns every block.
  ctx.r3 = kObject;
  sub_8275CAD0(ctx, base);
  EXPECT_TRUE(has_default_parts());
  EXPECT_TRUE(used_blocks(game::kObjectHeap).empty());
}

TEST_F(ModelLibraryTest, StreamCountsAreTheLargestOverThePartsBatches) {
  build_model({{1}, {3, 5, 2}, {}, {2}});
  // Part 1 has its largest count, 5, in the middle batch, so taking the first or last batch would
  // answer 3 or 2. Part 2 has no batches and index 4 lies past the four parts; both answer 0.
  const std::vector<std::pair<uint32_t, uint32_t>> cases = {{0, 1}, {1, 5}, {2, 0}, {3, 2}, {4, 0}};
  for (const auto& [index, streams] : cases) {
    ctx.r3 = kModel;
    ctx.r4 = index;
    sub_8275E628(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), streams) << "part " << index;
    ctx.r3 = kCell;
    ctx.r4 = index;
    sub_8275E750(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), streams) << "cell, part " << index;
  }
  ctx.r3 = kModel;
  sub_8275E5A0(ctx, base);
  // Counts the parts with more than one stream: part 1 with 5 and part 3 with 2.
  EXPECT_EQ(guest::r32(ctx.r3), 2u);
  ctx.r3 = kCell;
  sub_8275E6C0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 2u);
  ctx.r3 = 0;
  sub_8275E5A0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

struct FadeCase {
  const char* name;
  std::vector<float> values;
  // Zero is free to mean none, as the fade begins at channel 1.
  uint32_t rejected_channel;  // 0: the store accepts every channel
  size_t failing_ramp;        // 0: every ramp installs
  // Channels a ramp is requested for, in order; a ramp that fails is still listed.
  std::vector<uint32_t> ramped;
  uint32_t result;
};

class ModelObjectFadeTest : public ModelLibraryTest,
                            public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ModelObjectFadeTest, FadesChannelsAfterTheFirstUntilAFailure) {
  const FadeCase& c = GetParam();
  build_model({{static_cast<uint32_t>(c.values.size())}});
  ASSERT_EQ(bind(), 1u);
  const uint32_t block = entry(u32(store() + 20), 0);
  for (uint32_t j = 0; j < c.values.size(); ++j) put_f32(u32(block + 20) + 4 * j, c.values[j]);
  if (c.rejected_channel != 0) {
    const uint32_t reject = c.rejected_channel;
    // Offset 60 is slot 15, the channel check. It is replaced after the bind, which therefore ran
    // with the fixture's routine.
    put_u32(game::kChannelStoreClassTable + 60, stand_in([reject](PPCContext& x, uint8_t*) {
              x.r3 = guest::r32(x.r5) == reject ? 0 : 1;
            }));
  }
  ramp_failure = c.failing_ramp;
  ctx.r3 = kObject;
  ctx.r4 = 0;
  ctx.f1 = 0.25;
  sub_8275CD80(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), c.result);
  std::vector<uint32_t> ramped;
  for (const auto& r : ramps) {
    ramped.push_back(r.channel);
    EXPECT_EQ(r.block, 0u);
    EXPECT_EQ(r.from, c.values[r.channel]);
    EXPECT_EQ(r.to, kZero);
    EXPECT_EQ(r.duration, 0.25);
  }
  EXPECT_EQ(ramped, c.ramped);
}

// In the rejection case channel 1 is ramped, channel 2 is refused and the fade ends with 0,
// leaving channels 3 and 4 alone. A channel already at zero is passed over and does not end the
// fade.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelObjectFadeTest,
    ::testing::Values(FadeCase{"AllAtZero", {0.5f, 0.0f, 0.0f}, 0, 0, {}, 1},
                      FadeCase{"SkipsZeroChannels", {0.5f, 0.3f, 0.0f, 0.7f}, 0, 0, {1, 3}, 1},
                      FadeCase{
                          "RejectionAtChannelTwo", {0.5f, 0.1f, 0.2f, 0.3f, 0.4f}, 2, 0, {1}, 0},
                      FadeCase{"FailedRampStops", {0.5f, 0.1f, 0.2f, 0.3f}, 0, 2, {1, 2}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ModelLibraryTest, FadeOnAOneChannelOrMissingBlockInstallsNothing) {
  build_model({{2}});
  ASSERT_EQ(bind(), 1u);
  // Block 0 has two channels, but channel 1 still holds zero and is skipped. Parts 1 and 7 have no
  // block, which the store counts as one channel, so none follows the first.
  for (uint32_t block : {0u, 1u, 7u}) {
    ctx.r3 = kObject;
    ctx.r4 = block;
    ctx.f1 = 1.0;
    sub_8275CD80(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  EXPECT_TRUE(ramps.empty());
}

TEST_F(ModelLibraryTest, FadeStopsBeforeTheChannelCount) {
  build_model({{3}});
  ASSERT_EQ(bind(), 1u);
  // A store that answers for every channel, a non-zero value that may be
  // animated: only the count bounds the channels faded.
  std::vector<uint32_t> asked;
  put_u32(game::kChannelStoreClassTable + 4 * game::kStoreValue,
          stand_in([&asked](PPCContext& x, uint8_t*) {
            asked.push_back(guest::r32(x.r5));
            x.f1 = 0.5;
          }));
  put_u32(game::kChannelStoreClassTable + 4 * game::kStoreChannelCheck,
          stand_in([](PPCContext& x, uint8_t*) { x.r3 = 1; }));
  ctx.r3 = kObject;
  ctx.r4 = 0;
  ctx.f1 = 0.25;
  sub_8275CD80(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  std::vector<uint32_t> ramped;
  for (const auto& r : ramps) ramped.push_back(r.channel);
  EXPECT_EQ(ramped, (std::vector<uint32_t>{1, 2}));
  // The value is read twice for each faded channel. Channel 3 is not asked for, since the count is
  // 3.
  EXPECT_EQ(asked, (std::vector<uint32_t>{1, 1, 2, 2}));
}

TEST_F(ModelLibraryTest, DestructorLeavesTheRingAndMendsItsNeighbours) {
  const uint32_t a = kObject, b = kObject + 32, c = kObject + 64, lone = kObject + 96;
  for (uint32_t o : {a, b, c, lone}) {
    put_u32(o, game::kModelObjectClassTable);
    game::store_default_parts(base, o);
  }
  // Word +24 links to the previous object and +28 to the next; 0 ends the ring on either side.
  auto link = [&](uint32_t o, uint32_t prev, uint32_t next) {
    put_u32(o + 24, prev);
    put_u32(o + 28, next);
  };
  link(a, 0, b);
  link(b, a, c);
  link(c, b, 0);
  link(lone, 0, 0);
  put_u32(game::kModelObjectRing, a);
  auto destroy = [&](uint32_t o) {
    ctx.r3 = o;
    sub_8275C608(ctx, base);
  };
  destroy(lone);
  EXPECT_EQ(u32(game::kModelObjectRing), a) << "an object outside the ring changes nothing";
  destroy(b);
  EXPECT_EQ(u32(a + 28), c);
  EXPECT_EQ(u32(c + 24), a);
  EXPECT_EQ(u32(b + 24), 0u);
  EXPECT_EQ(u32(b + 28), 0u);
  // The destructor leaves the part words at 0, whereas a reset stores the default parts again.
  EXPECT_EQ(u32(b + 4), 0u) << "parts stay 0";
  // Destroying the head must move the ring word on to c and clear c's previous link, or both would
  // still name a destroyed object.
  destroy(a);
  EXPECT_EQ(u32(game::kModelObjectRing), c);
  EXPECT_EQ(u32(c + 24), 0u);
  destroy(c);
  EXPECT_EQ(u32(game::kModelObjectRing), 0u);
}

}  // namespace
}  // namespace velra::test
