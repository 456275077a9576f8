// The verification probes: the host deformation recipe and its check, the
// registry of transient objects with the draw record and its bindings, the
// instance pack check and the hierarchy packets.
#include "verification_probes.h"

#include <bit>
#include <cmath>
#include <limits>

#include "capture_stores.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using native60::DeformationRecipe;

class VerificationProbesTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_render_queue_probe", "true");
  }
  // The four inputs of deformation slot s.
  void put_inputs(uint32_t s, float a, float b, float c, float d) {
    // Slots lie 384 bytes apart, and the four inputs are not next to each other within a slot.
    put_f32(0x833A10D4 + 384 * s, a);
    put_f32(0x833A1144 + 384 * s, b);
    put_f32(0x833A11B8 + 384 * s, c);
    put_f32(0x833A11B0 + 384 * s, d);
  }
  // Writes a recipe in the guest's layout: four index words at +0 to +12, then eight float weights
  // from +16 on, 48 bytes in all.
  void put_recipe(uint32_t s, const DeformationRecipe& r) {
    const uint32_t at = native60::DeformationRecipeAddress(s);
    for (uint32_t i = 0; i < 4; ++i) put_u32(at + 4 * i, r.indices[i]);
    for (uint32_t i = 0; i < 8; ++i) put_f32(at + 16 + 4 * i, r.weights[i]);
  }
};

void plain_body(PPCContext&, uint8_t*) {}

TEST_F(VerificationProbesTest, HostRecipeFromTheSlotInputs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b, c, d;
    std::array<uint32_t, 4> indices;
    std::array<float, 8> weights;
  };
  // The weights form two groups of four: the rest to one, then the sizes of d, c and a, and again
  // with b in place of a. In the first case 1 - 0.25 - 0.1 - 0.2 = 0.45 and 1 - 0.5 - 0.1 - 0.2 =
  // 0.2. The signs choose the indices: a below zero gives 4 and above gives 1, b above gives 2 and
  // below gives 3, c above gives 5 and below gives 6. For d, -0.2 gives 6 and 0 gives 5.
  const Case cases[] = {
      {-0.25f, 0.5f, 0.1f, -0.2f, {4, 2, 5, 6}, {0.45f, 0.2f, 0.1f, 0.25f, 0.2f, 0.2f, 0.1f, 0.5f}},
      {0.3f, -0.1f, -0.2f, 0.0f, {1, 3, 6, 5}, {0.5f, 0.0f, 0.2f, 0.3f, 0.7f, 0.0f, 0.2f, 0.1f}},
  };
  for (const Case& c : cases) {
    const auto r = native60::HostDeformationRecipe(c.a, c.b, c.c, c.d);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->indices, c.indices);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(r->weights[i], c.weights[i], 1e-6f) << i;
  }
  EXPECT_FALSE(native60::HostDeformationRecipe(nan, 0.5f, 0.1f, 0.2f).has_value());
  // Each input is finite here, but three sizes of 3e38 add up past the largest float of about
  // 3.4e38.
  EXPECT_FALSE(native60::HostDeformationRecipe(3e38f, 3e38f, 3e38f, 0.2f).has_value())
      << "a base weight that is not finite";
}

DeformationRecipe g_written;
// Plays the game's recipe builder: it stores g_written in the slot named by r3, so a test decides
// whether the guest result agrees with the host's.
void recipe_body(PPCContext& c, uint8_t* base) {
  const uint32_t at = native60::DeformationRecipeAddress(guest::r32(c.r3));
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, at + 4 * i, g_written.indices[i]);
  for (uint32_t i = 0; i < 8; ++i) guest::store_f32(base, at + 16 + 4 * i, g_written.weights[i]);
}

TEST_F(VerificationProbesTest, RecipeCheckComparesTheGuestRecipeOfItsSlot) {
  put_inputs(2, -0.25f, 0.5f, 0.1f, -0.2f);
  g_written = *native60::HostDeformationRecipe(-0.25f, 0.5f, 0.1f, -0.2f);
  ctx.r3 = 2;
  native60::CheckDeformationRecipe(ctx, base, recipe_body);
  EXPECT_EQ(core_lines("VELRA deformation recipe: checked 1, skipped 0, mismatches 0, max error 0, "
                       "slot 2, indices 4 2 5 6; host comparison only")
                .size(),
            1u);
  g_written.weights[3] = 0.2501f;  // off by more than (|0.2501| + 1) x 1e-6
  native60::CheckDeformationRecipe(ctx, base, recipe_body);
  // The host weight is exactly 0.25 and the float nearest to 0.2501 lies about 9.99868e-5 above
  // it, which is why the printed error starts with 9.9986.
  EXPECT_EQ(core_lines("checked 2, skipped 0, mismatches 1, max error 9.9986").size(), 1u);

  // Slot 4 runs the body only; inputs that are not finite are skipped.
  ctx.r3 = 4;
  native60::CheckDeformationRecipe(ctx, base, recipe_body);
  put_inputs(2, std::numeric_limits<float>::infinity(), 0.5f, 0.1f, -0.2f);
  ctx.r3 = 2;
  native60::CheckDeformationRecipe(ctx, base, recipe_body);
  const auto& c = native60::ThisThreadRecipeCheckCounters();
  // Neither the slot 4 call nor the skipped one counts as checked, so this stays at the two calls
  // made before them.
  EXPECT_EQ(c.checked, 2u);
  EXPECT_EQ(c.skipped, 1u);
}

// The creator of a transient object: stores the next object at r3 + 4.
uint32_t g_object = 0;
void create_body(PPCContext& c, uint8_t* base) {
  guest::store_u32(base, guest::r32(c.r3) + 4, g_object);
}

constexpr uint32_t kOwner = 0x40040000;
constexpr uint32_t kObjectA = 0x40041000, kObjectB = 0x40042000;
constexpr uint32_t kDescriptor = 0x40043000, kDescribed = 0x40044000;

// Registers one object through the allocation wrapper. The object is known only once the body has
// stored it at the owner's +4, so g_object has to be set before the call.
void create(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  g_object = object;
  ctx.r3 = kOwner;
  ctx.r4 = slot;
  native60::RegisterTransientAllocation(ctx, base, create_body);
}

// An object registered twice makes the registry ambiguous, so it refuses new objects and matches
// no draws until the scratch reset. The entry made before the error stays counted in created.
TEST_F(VerificationProbesTest, DoubleRegistrationInvalidatesTheRegistryUntilTheReset) {
  auto& r = native60::ThisThreadTransientRegistry();
  create(ctx, base, kObjectA, 1);
  create(ctx, base, kObjectA, 1);
  EXPECT_EQ(r.created, 1u);
  EXPECT_EQ(r.rejected, 1u);
  EXPECT_EQ(r.invalid, 1u);
  create(ctx, base, kObjectB, 1);
  EXPECT_EQ(r.rejected, 2u) << "nothing registers while invalid";
  ctx.r3 = kObjectB;
  ctx.r4 = kDescriptor;
  native60::PrepareDeformationDraw(ctx, base, plain_body);
  EXPECT_EQ(r.missing_wrappers, 1u);
  EXPECT_EQ(r.matched_wrappers, 0u);

  // The scratch reset retires everything, also with the probe off.
  set_flag("velra_render_queue_probe", "false");
  // The retirement must work with the probe off; otherwise entries for memory that has been reused
  // could survive until the probe is turned on again.
  native60::RetireTransientAllocations(ctx, base, plain_body);
  set_flag("velra_render_queue_probe", "true");
  EXPECT_EQ(r.invalid, 0u);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(r.retirements, 1u);
  create(ctx, base, kObjectB, 1);
  ASSERT_EQ(r.count, 1u);
  // Object A took ticket 1 and the refused calls took none, so B gets 2 although the registry was
  // emptied in between.
  EXPECT_EQ(r.entries[0].ticket, 2u) << "tickets keep counting across resets";
  create(ctx, base, 0, 1);
  EXPECT_EQ(r.rejected, 3u);
  EXPECT_EQ(r.invalid, 0u) << "an object 0 is refused without invalidating";

  // A full registry refuses the 1,025th object and becomes invalid.
  for (uint32_t i = 1; i < 1024; ++i) create(ctx, base, 0x40100000 + 16 * i, 0);
  // kObjectB is already registered, so the loop's 1,023 distinct addresses fill the registry to
  // exactly 1,024. Being full is still valid; it takes one more object to invalidate it.
  EXPECT_EQ(r.count, 1024u);
  EXPECT_EQ(r.invalid, 0u);
  create(ctx, base, 0x40200000, 0);
  EXPECT_EQ(r.count, 1024u);
  EXPECT_EQ(r.rejected, 4u);
  EXPECT_EQ(r.invalid, 1u);
}

// The draw wrapper's body: offers five bindings, then `g_extra` one more.
struct Binding {
  uint32_t index, value;
};
std::vector<Binding> g_bindings;
native60::DeformationDrawRecord g_seen;
uint32_t g_seen_parent = 0;
// Offers the bindings while the wrapper's record is in force. Each goes through a copy of the
// context, so the caller's r4 and r5 are kept. The record and the draw parent are copied out here
// because the wrapper puts the earlier ones back on return.
void draw_body(PPCContext& c, uint8_t*) {
  for (const Binding& b : g_bindings) {
    PPCContext k = c;
    k.r4 = b.index;
    k.r5 = b.value;
    native60::CollectDeformationBinding(k);
  }
  g_seen = native60::ThisThreadDeformationDrawRecord();
  g_seen_parent = native60::draw_parent;
}

TEST_F(VerificationProbesTest, DrawWrapperPreparesTheRecordAndCollectsBindings) {
  put_inputs(1, -0.25f, 0.5f, 0.1f, -0.2f);
  put_recipe(1, *native60::HostDeformationRecipe(-0.25f, 0.5f, 0.1f, -0.2f));
  create(ctx, base, kObjectA, 1);
  // The word at the object's +16 must name the slot it was registered with, here 1. The descriptor
  // leads through its +12 to the word at +4 that each case sets.
  put_u32(kObjectA + 16, 1);
  put_u32(kDescriptor + 12, kDescribed);
  const std::vector<Binding> five = {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}};
  struct Case {
    const char* what;
    uint32_t described;  // the word at X + 4
    std::vector<Binding> extra;
    uint8_t valid;
    uint32_t mask;
  };
  // Each accepted index from 0 to 4 sets its bit, so all five give 1 + 2 + 4 + 8 + 16 = 31. Index
  // 5 sets none. A zero or a conflicting value clears the valid mark but leaves the mask at 31, so
  // the mask alone does not show that a record can be used.
  const Case cases[] = {
      {"all five", 7, {}, 1, 31},
      {"index 5 ignored, a repeat of the same value kept", 7, {{5, 0}, {1, 11}}, 1, 31},
      {"a zero value", 7, {{2, 0}}, 0, 31},
      {"a second value", 7, {{3, 99}}, 0, 31},
      {"descriptor not 7: matched, not prepared", 6, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kDescribed + 4, c.described);
    g_bindings = five;
    // The extras come after the five, so an extra with index 0 to 4 is a second value for an index
    // already bound.
    g_bindings.insert(g_bindings.end(), c.extra.begin(), c.extra.end());
    ctx.r3 = kObjectA;
    ctx.r4 = kDescriptor;
    native60::PrepareDeformationDraw(ctx, base, draw_body);
    EXPECT_EQ(g_seen_parent, 0x824B5F48u);
    EXPECT_EQ(g_seen.valid, c.valid);
    EXPECT_EQ(g_seen.binding_mask, c.mask);
    if (c.described == 7) {
      EXPECT_EQ(g_seen.object, kObjectA);
      EXPECT_EQ(g_seen.ticket, 1u);
      EXPECT_EQ(g_seen.indices, (std::array<uint32_t, 4>{4, 2, 5, 6}));
    }
    // Afterwards the record and the draw parent are those from before.
    EXPECT_EQ(native60::ThisThreadDeformationDrawRecord().object, 0u);
    EXPECT_EQ(native60::draw_parent, 0u);
  }
  const auto& counters = native60::ThisThreadDeformationRecordCounters();
  // Four of the five cases have the descriptor word 7 and count as prepared, including the two
  // whose bindings spoil the record later. The fifth counts as matched and skipped.
  EXPECT_EQ(counters.prepared, 4u) << "bindings invalidate after the preparation";
  EXPECT_EQ(counters.skipped, 1u);
  EXPECT_EQ(native60::ThisThreadTransientRegistry().matched_wrappers, 5u);

  // An object whose slot word disagrees is not valid.
  put_u32(kDescribed + 4, 7);
  // The registry holds this object under slot 1, so a slot word of 2 contradicts it.
  put_u32(kObjectA + 16, 2);
  g_bindings.clear();
  native60::PrepareDeformationDraw(ctx, base, draw_body);
  EXPECT_EQ(g_seen.valid, 0u);
}

constexpr uint32_t kPackOwner = 0x40050000, kVtable = 0x40051000;
constexpr uint32_t kSource = 0x40052000, kWeights = 0x40053000, kDestination = 0x40054000;
// Word k of an uploaded record comes from source word kOrder[k], which turns rows into columns:
// word 1 comes from source word 4. The -1 at word 12 marks the place that takes the weight's value
// instead of source word 3.
constexpr int kOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, -1, 7, 11, 15};

// Uploads the owner's two instances transposed; word 12 is 1 - weight, or
// the weight itself when `g_wrong`.
bool g_wrong = false;
// Source and destination records are 64 bytes each and the weights 4 bytes. A weight of 0.25 gives
// 0.75 in word 12, stored as its float bits, or 0.25 when g_wrong is set.
void upload_body(PPCContext&, uint8_t* base) {
  for (uint32_t i = 0; i < 2; ++i) {
    const float w = guest::load_f32(base, kWeights + 4 * i);
    for (uint32_t k = 0; k < 16; ++k) {
      const uint32_t v =
          kOrder[k] < 0
              ? std::bit_cast<uint32_t>(g_wrong ? w : 1.0f - w)
              : guest::load_u32(base, kSource + 64 * i + 4 * static_cast<uint32_t>(kOrder[k]));
      guest::store_u32(base, kDestination + 64 * i + 4 * k, v);
    }
  }
}

TEST_F(VerificationProbesTest, InstancePackChecksTheUploadedRecords) {
  // Variant 1: kind 6, slot 2 (at +28), count at +188 + 8, destination at
  // +36 + 32 + 8.
  put_u32(kPackOwner, kVtable);
  put_u32(kVtable + 40, 0x825D9FC8);
  put_u32(kPackOwner + 4, 200);
  put_u32(kPackOwner + 20, 6);
  put_u32(kPackOwner + 28, 2);
  put_u32(kPackOwner + 196, 2);
  put_u32(kPackOwner + 8, kSource);
  put_u32(kPackOwner + 12, kWeights);
  put_u32(kPackOwner + 76, kDestination);
  // All 32 source words differ, so a word copied from the wrong place cannot pass as a match.
  for (uint32_t w = 0; w < 32; ++w) put_u32(kSource + 4 * w, 0x1000 + w);
  // Neither weight is 0.5, where the weight and one minus the weight would be equal and g_wrong
  // would change nothing.
  put_f32(kWeights, 0.25f);
  put_f32(kWeights + 4, 0.75f);
  ctx.r3 = kPackOwner;
  ctx.lr = 0x82001234;
  native60::CheckInstancePack(ctx, base, upload_body, 1);
  EXPECT_EQ(core_lines("VELRA instance pack check: uploader 825AC548, calls 1, skipped 0, checked "
                       "records 2, mismatched records 0; latest owner 40050000, caller 82001234, "
                       "getter 825D9FC8, count 2, skip none; host comparison only")
                .size(),
            1u);

  // A count of 129 is refused, so this call adds to the skipped ones and checks no records. The
  // totals below are 2 + 0 + 2 = 4 checked, with both records of the last call wrong.
  put_u32(kPackOwner + 196, 129);
  native60::CheckInstancePack(ctx, base, upload_body, 1);
  put_u32(kPackOwner + 196, 2);
  g_wrong = true;
  native60::CheckInstancePack(ctx, base, upload_body, 1);
  g_wrong = false;
  EXPECT_EQ(core_lines("calls 3, skipped 1, checked records 4, mismatched records 2;").size(), 1u);
  const auto& c = native60::ThisThreadInstancePackCounters(1);
  EXPECT_EQ(c.skipped, 1u);

  const auto store = native60::combined_capture_store.Read();
  ASSERT_EQ(store.used, 1u);
  // The three calls share one capture entry, the skipped one included; its latest values come from
  // the third call.
  EXPECT_EQ(store.entries[0].calls, 3u);
  EXPECT_EQ(store.entries[0].latest.fn, 0x825AC548u);
  EXPECT_EQ(store.entries[0].latest.a1, kDestination);
  EXPECT_EQ(store.entries[0].latest.result, 2u);

  struct Refusal {
    uint32_t address, value;
    const char* reason;
  };
  // Each row spoils a single word of the valid owner, so the logged reason belongs to that word
  // alone. For the last, two records need 128 bytes, but only 64 remain between FFFFFFC0 and the
  // end of the 32-bit address space.
  const Refusal refusals[] = {
      {kPackOwner + 196, 129, "count exceeds capacity or verifier limit"},
      {kPackOwner + 4, 0, "empty capacity"},
      {kPackOwner + 20, 3, "non-matrix kind"},
      {kVtable + 40, 0x825AD898, "unclassified count getter"},
      {kPackOwner + 28, 3, "slot out of range"},
      {kPackOwner + 196, 0, "empty count"},
      {kPackOwner + 76, 0xFFFFFFC0, "invalid address range"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.reason);
    const uint32_t saved = u32(r.address);
    put_u32(r.address, r.value);
    // The 120th call logs with the reason.
    while (native60::ThisThreadInstancePackCounters(1).calls % 120 != 119) {
      native60::CheckInstancePack(ctx, base, plain_body, 1);
    }
    native60::CheckInstancePack(ctx, base, plain_body, 1);
    const auto lines = core_lines("VELRA instance pack check:");
    EXPECT_NE(lines.back().find(std::string("count 0, skip ") + r.reason), std::string::npos)
        << lines.back();
    // The word is put back, or the next row would be refused for this reason too.
    put_u32(r.address, saved);
  }
}

// A packet body submitting the nodes of g_nodes.
std::vector<uint32_t> g_nodes;
// Submits the nodes from inside the packet's body, where they are collected for that packet. Each
// has its own context copy, with the node in r3 and its position in r4.
void packet_body(PPCContext& c, uint8_t* base) {
  for (uint32_t i = 0; i < g_nodes.size(); ++i) {
    PPCContext k = c;
    k.r3 = g_nodes[i];
    k.r4 = i;
    native60::TraceHierarchyNode(k, base, plain_body);
  }
}

TEST_F(VerificationProbesTest, HierarchyPacketWithANodeTwiceIsRejected) {
  ctx.r3 = 0x40060000;
  g_nodes = {0x40061000, 0x40062000};
  native60::TraceHierarchyPacket(ctx, base, packet_body);
  EXPECT_EQ(core_lines("VELRA hierarchy packet: calls 1, rejected 0, latest manager 40060000, "
                       "nodes 2, complete true")
                .size(),
            1u);
  // The third node repeats the first. It is not added, so the count stays at 2, and the whole
  // packet is reported as rejected and incomplete.
  g_nodes = {0x40061000, 0x40062000, 0x40061000};
  native60::TraceHierarchyPacket(ctx, base, packet_body);
  EXPECT_EQ(
      core_lines("calls 2, rejected 1, latest manager 40060000, nodes 2, complete false").size(),
      1u);
  // The parent set for a packet must not outlast it, also after a rejection.
  EXPECT_EQ(native60::capture_parent, 0u);
  const auto store = native60::combined_capture_store.Read();
  ASSERT_EQ(store.used, 1u);
  EXPECT_EQ(store.entries[0].latest.fn, 0x825B8AD8u);
  // The rejected packet is still captured, in the same entry as the first.
  EXPECT_EQ(store.entries[0].calls, 2u);
}

}  // namespace
}  // namespace velra::test
