// Animation managers: binding to the arena, start, the phase writers, the
// node evaluator and the evaluation into the parts' instance matrix lists.
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "animation_manager_layout.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Builds a manager, its arena and its instance lists as raw guest memory, then calls the guest
// functions on them through ctx. The virtual tables point at fakes that record each call, so a
// test reads the outcome from list_calls, manager_calls and the words left in memory. SetUp leaves
// the active word at manager +48 unwritten, so a test that wants an evaluation sets it first.
class AnimationManagerTest : public GameTest {
 protected:
  // The blocks are packed closely, which limits what a test may lay out. The rest block holds five
  // nodes (0x200 / 96), and a track has room for sixteen keys (0x100 / 16 offsets, 0x40 / 4 target
  // indices). Going past a limit overwrites the next block without any error.
  static constexpr uint32_t kManager = 0x83E00000;
  static constexpr uint32_t kManagerTable = 0x83E00040;
  static constexpr uint32_t kParameters = 0x83E00080;
  static constexpr uint32_t kHeader = 0x83E000C0;
  static constexpr uint32_t kGroups = 0x83E00100;  // 12 bytes each
  static constexpr uint32_t kRest = 0x83E00400;    // 96 bytes each
  static constexpr uint32_t kPose = 0x83E00600;    // 80 bytes each
  static constexpr uint32_t kArena = 0x83E00800;
  static constexpr uint32_t kArenaTable = 0x83E00840;
  static constexpr uint32_t kDescriptors = 0x83E00900;  // 16 bytes each
  static constexpr uint32_t kTargets = 0x83E00A00;      // 40 bytes each
  static constexpr uint32_t kPartTransforms = 0x83E00C00;
  // Each group gets 0x10 bytes, so a group has at most four parts, and four groups fill the block
  // up to kTracks.
  static constexpr uint32_t kTrackWords = 0x83E00D00;
  static constexpr uint32_t kTracks = 0x83E00D40;         // 16 bytes each
  static constexpr uint32_t kKeyOffsets = 0x83E01000;     // 0x100 per track
  static constexpr uint32_t kTargetIndices = 0x83E02000;  // 0x40 per track
  static constexpr uint32_t kEntries = 0x83E03000;
  static constexpr uint32_t kLists = 0x83E04000;
  static constexpr uint32_t kPool = 0x83E10000;
  static constexpr uint32_t kListTable = 0x823BFB8C;
  static constexpr uint32_t kCode = 0x82A60000;  // fake code, 4 bytes per slot

  // One record serves both tables, but the fields come from different registers. For a list,
  // object is r3. For the manager's matrix methods r3 is the address of the result, so object is
  // r4 and the r4 field holds r5, the node or group index.
  struct Call {
    uint32_t object, slot, r4, r5;
    double f1, f2;
    // Stays all zero for calls that carry no matrix.
    Matrix matrix;  // the appended matrix, or W of the node output call
  };

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.125f);  // start phase and unattached node value
    put_f32(0x82063DE0, 1.0f);    // appended with every matrix
    put_f32(0x82E2DD44, 0.5f);    // frame step
    // Lists: start +8, finish +12, current slot +28, clear +48, append +56.
    for (uint32_t slot : {8u, 12u, 28u, 48u, 56u}) {
      // The fake code address encodes the slot offset. Lists use kCode + slot, the manager kCode +
      // 0x100 + slot and the arena 0x200 upwards, so the ranges do not meet.
      put_u32(kListTable + slot, kCode + slot);
      fake(kCode + slot, [this, slot](PPCContext& c, uint8_t* b) {
        Call call{guest::r32(c.r3), slot, guest::r32(c.r4), guest::r32(c.r5), c.f1, c.f2, {}};
        // r5 is only a guest address, so the sixteen floats are copied during the call, before the
        // caller can reuse that memory for the next key.
        if (slot == 56)
          for (uint32_t i = 0; i < 16; ++i) call.matrix[i] = guest::load_f32(b, call.r5 + 4 * i);
        // The answer selects which count word of an entry the evaluation uses: +12 for slot 0, +16
        // for slot 1. The call was recorded above, before r3 is overwritten.
        if (slot == 28) c.r3 = current_slot;
        list_calls.push_back(call);
      });
    }
    // Manager: start hook +16, node matrix +28 (N), node output +32 (Q =
    // identity, records W), group matrix +36 (C = identity).
    put_u32(kManager, kManagerTable);
    for (uint32_t slot : {16u, 28u, 32u, 36u}) {
      put_u32(kManagerTable + slot, kCode + 0x100 + slot);
      fake(kCode + 0x100 + slot, [this, slot](PPCContext& c, uint8_t* b) {
        Call call{guest::r32(c.r4), slot, guest::r32(c.r5), 0, c.f1, c.f2, {}};
        if (slot == 16) call.r4 = u32(kManager + 48);  // active word at the hook
        if (slot == 32) {
          // W arrives by value as eight doublewords: five in r6 to r10, which must be adjacent
          // members of PPCContext for this indexing, and three on the stack from r1 + 88. Each
          // holds two floats, the high word first. For k = 6 the load is at r1 + 96 and yields
          // elements 12 and 13, so the x and y translation come from the stack.
          for (uint32_t k = 0; k < 8; ++k) {
            const uint64_t d =
                k < 5 ? (&c.r6)[k] : guest::load_u64(b, guest::r32(c.r1) + 88 + 8 * (k - 5));
            call.matrix[2 * k] = std::bit_cast<float>(static_cast<uint32_t>(d >> 32));
            call.matrix[2 * k + 1] = std::bit_cast<float>(static_cast<uint32_t>(d));
          }
        }
        // The start hook at +16 returns no matrix, so its r3 must not be written through. The
        // three other methods store sixteen floats at the result address.
        if (slot >= 28) {
          const Matrix& m = slot == 28 ? node_matrix : kIdentity;
          for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, guest::r32(c.r3) + 4 * i, m[i]);
        }
        manager_calls.push_back(call);
      });
    }
    // Arena: method +4 takes r4 bytes from its general area.
    put_u32(kArena, kArenaTable);
    put_u32(kArenaTable + 4, kCode + 0x200);
    fake(
        kCode + 0x200, +[](PPCContext& c, uint8_t* b) {
          // A bump allocator: it returns the old cursor from arena +16 and moves the cursor by the
          // requested size. It does not test for a zero cursor, so a test that finds the word
          // still 0 afterwards knows that no bytes were taken.
          const uint32_t arena = guest::r32(c.r3);
          const uint32_t at = guest::load_u32(b, arena + 16);
          guest::store_u32(b, arena + 16, at + guest::r32(c.r4));
          c.r3 = at;
        });
    put_u32(kManager + 8, kRest);
    put_u32(kManager + 12, kPose);
    put_u32(kManager + 20, kHeader);
    put_u32(kManager + 24, kParameters);
    put_u32(kHeader + 8, kGroups);
    // Step, phase and the other constants are sums of powers of two, so the expected phases are
    // exact and can be compared with EXPECT_EQ.
    put_f32(kParameters + 28, 0.25f);  // phase step
    put_f32(kManager + 28, 1.0f);      // phase
  }

  // Positional initialisation: the order must follow the members of AnimationManagerLayout. All
  // are uint32_t, so a swapped pair would still compile.
  static constexpr AnimationManagerLayout kLayout{
      kManager,    kHeader, kGroups,     kRest,          kPartTransforms,
      kTrackWords, kTracks, kKeyOffsets, kTargetIndices, kTargets};
  void nodes(uint32_t n) { lay_out_nodes(base, kLayout, n); }
  // Call with g rising from 0, because the header's group count becomes g + 1 each time. Track
  // numbers continue across calls through track_count, so groups do not share key storage.
  void group(uint32_t g, std::vector<std::vector<uint32_t>> targets) {
    lay_out_group(base, kLayout, g, targets, track_count);
  }
  // Parts drawing the given target indices, each with `lists` lists of
  // capacity `cap`, built as the initialisation leaves them.
  void parts(std::vector<uint32_t> drawn, uint32_t cap, uint32_t lists) {
    put_u32(kManager + 32, kEntries);
    put_u32(kManager + 36, kDescriptors);
    put_u32(kManager + 40, static_cast<uint32_t>(drawn.size()));
    for (uint32_t q = 0; q < drawn.size(); ++q) {
      // The descriptor is the input, the 20-byte entry the running state: first list, list count,
      // capacity of one list, then a count word for each of the two slots. Capacity is per list,
      // so cap 4 with three lists takes twelve matrices in all.
      put_u32(kDescriptors + 16 * q, cap);
      put_u32(kDescriptors + 16 * q + 4, lists);
      put_u32(kDescriptors + 16 * q + 12, kTargets + 40 * drawn[q]);
      const uint32_t e = kEntries + 20 * q;
      put_u32(e, list(q, 0));
      put_u32(e + 4, lists), put_u32(e + 8, cap), put_u32(e + 12, 0), put_u32(e + 16, 0);
      for (uint32_t j = 0; j < lists; ++j) put_u32(list(q, j), kListTable);
    }
  }
  // Lists are 140 bytes apart and parts 0x1000 apart, which leaves room for 29 lists a part. Part
  // 1 starts at 0x83E05000, an address some tests use for their own data, so those tests do not
  // call parts().
  uint32_t list(uint32_t part, uint32_t j) const { return kLists + 0x1000 * part + 140 * j; }
  void matrix(uint32_t a, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  // Keeps the order of the calls, which the tests rely on when they index the result.
  std::vector<Call> calls_to(const std::vector<Call>& calls, uint32_t slot) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.slot == slot) out.push_back(c);
    return out;
  }
  void evaluate() {
    ctx.r3 = kManager;
    sub_825B0050(ctx, base);
  }

  uint32_t current_slot = 0;
  uint32_t track_count = 0;
  Matrix node_matrix = kIdentity;
  std::vector<Call> list_calls, manager_calls;
};

TEST_F(AnimationManagerTest, StoppedManagerEvaluatesNothing) {
  nodes(2);
  group(0, {{0, 0}});
  parts({0}, 4, 1);
  // A nonzero count that a running evaluation would reset. The 0x4000 bytes compared below reach
  // from the manager up to kLists and so include the entries.
  put_u32(kEntries + 12, 3);
  const auto before = bytes(kManager, 0x4000);
  evaluate();
  EXPECT_TRUE(list_calls.empty());
  EXPECT_TRUE(manager_calls.empty());
  EXPECT_EQ(bytes(kManager, 0x4000), before);
}

TEST_F(AnimationManagerTest, EveryKeyOfEveryPartOfEveryNodeIsAppended) {
  // 3 nodes, 1 group, 2 parts of 4 keys: part 0 keys draw target 0, part 1
  // keys target 1; two parts draw targets 0 and 1 with room for all.
  put_u32(kManager + 48, 1);
  current_slot = 1;
  nodes(3);
  group(0, {{0, 0, 0, 0}, {1, 1, 1, 1}});
  parts({0, 1}, 16, 1);
  put_u32(kEntries + 12, 5), put_u32(kEntries + 16, 9);  // slot 1 emptied, slot 0 kept
  evaluate();
  const auto appends = calls_to(list_calls, 56);
  // 3 nodes x 1 group x 2 parts x 4 keys = 24.
  ASSERT_EQ(appends.size(), 24u);
  for (uint32_t n = 0; n < 24; ++n) {
    // The expected nesting is node, then part, then key. Append 13 is node 1: 13 / 4 = 3 is odd,
    // so part 1, and 13 % 4 gives key 1.
    const uint32_t part = (n / 4) % 2, key = n % 4;
    EXPECT_EQ(appends[n].object, list(part, 0)) << n;
    EXPECT_EQ(appends[n].r4, 1u) << n;
    EXPECT_EQ(appends[n].f1, 1.0) << n;
    // Node, group and part matrices are all identity, so the x translation is the key's own
    // offset, which equals its number.
    EXPECT_EQ(appends[n].matrix[12], static_cast<float>(key)) << n;
  }
  EXPECT_EQ(u32(kEntries + 12), 5u);
  // The count restarts from 0 instead of the 9 set above, and each part then receives 3 nodes x 4
  // keys = 12.
  EXPECT_EQ(u32(kEntries + 16), 12u);
  EXPECT_EQ(u32(kEntries + 20 + 16), 12u);
  // Each list: cleared for slot 1 first, finished last.
  const auto clears = calls_to(list_calls, 48), finishes = calls_to(list_calls, 12);
  ASSERT_EQ(clears.size(), 2u);
  ASSERT_EQ(finishes.size(), 2u);
  EXPECT_EQ(clears[0].r4, 1u);
  // The slot must be known before anything is cleared, and the last finish comes after the last
  // append.
  EXPECT_EQ(list_calls.front().slot, 28u);
  EXPECT_EQ(list_calls.back().slot, 12u);
  // The node matrix is fetched once a node, the group matrix once for each node and group. With a
  // single group both come to 3.
  EXPECT_EQ(calls_to(manager_calls, 28).size(), 3u);
  EXPECT_EQ(calls_to(manager_calls, 36).size(), 3u);
}

TEST_F(AnimationManagerTest, FullListsAndUnmatchedTargetsDropMatrices) {
  struct Case {
    const char* what;
    std::vector<uint32_t> drawn;
    uint32_t cap, lists, keys, target;
    std::vector<uint32_t> per_list;  // appends per list of part 0
  } cases[] = {
      {"capacity 4, three lists: the 13th is dropped", {0}, 4, 3, 13, 0, {4, 4, 4}},
      {"second descriptor with the same target unused", {0, 0}, 8, 1, 5, 0, {5}},
      {"no part draws the target", {1}, 8, 1, 3, 0, {0}},
      {"capacity 0 takes nothing", {0}, 0, 2, 3, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list_calls.clear();
    manager_calls.clear();
    // Makes each case write its keys into track 0 again.
    track_count = 0;
    put_u32(kManager + 48, 1);
    nodes(1);
    group(0, {std::vector<uint32_t>(c.keys, c.target)});
    parts(c.drawn, c.cap, c.lists);
    evaluate();
    const auto appends = calls_to(list_calls, 56);
    // Runs on across the lists, because a list is filled before the next one is used. In the first
    // case list 1 starts at n = 4, so its first matrix carries offset 4.
    uint32_t n = 0;
    for (uint32_t j = 0; j < c.lists; ++j) {
      for (uint32_t k = 0; k < c.per_list[j]; ++k, ++n) {
        ASSERT_LT(n, appends.size());
        EXPECT_EQ(appends[n].object, list(0, j));
        EXPECT_EQ(appends[n].matrix[12], static_cast<float>(n));
      }
    }
    EXPECT_EQ(appends.size(), n);
    // The entry counts the matrices of all its lists together and leaves out dropped ones: 12
    // after thirteen keys in the first case.
    EXPECT_EQ(u32(kEntries + 12), n);
    if (c.drawn.size() > 1) {
      // The first descriptor that matches the target takes all five keys, even though a second one
      // names the same target.
      EXPECT_EQ(u32(kEntries + 20 + 12), 0u);
    }
  }
}

TEST_F(AnimationManagerTest, GroupsRunAtPhasePlusNodeAndGroupSteps) {
  // Two nodes, two groups: node 0 unattached; node 1 attached, its pose pivot
  // 2 beyond its rest pivot in x and its node matrix moving x by 3.
  put_u32(kManager + 48, 1);
  nodes(2);
  // Any index other than 0xFFFFFFFF marks the node as attached. It must be set after nodes(),
  // which writes the unattached value.
  put_u32(kRest + 96 + 80, 0);
  put_f32(kRest + 96 + 64, 1.0f), put_f32(kPose + 80 + 64, 3.0f);
  Matrix rest = kIdentity;
  rest[0] = 2.0f;
  // Writes just the first 64 bytes of the node's rest record, so the pivot at +64 and the
  // attachment word at +80 set above survive.
  matrix(kRest + 96, rest);
  node_matrix = kIdentity;
  node_matrix[12] = 3.0f;
  // Groups without parts append nothing, yet their group matrix is still requested, and that call
  // carries the phase and value under test.
  group(0, {});
  group(1, {});
  evaluate();
  const auto groups = calls_to(manager_calls, 36);
  ASSERT_EQ(groups.size(), 4u);
  struct Expect {
    uint32_t node, group;
    // The phase is 1 + 0.25 x (node + group), so node 1 with group 1 gives 1.5. The value for node
    // 1 is the pivot distance 3 - 1 plus the node matrix's 3, which is 5. An unattached node gets
    // the constant 0.125.
    float phase, value;
  } expected[] = {
      {0, 0, 1.0f, 0.125f}, {0, 1, 1.25f, 0.125f}, {1, 0, 1.25f, 5.0f}, {1, 1, 1.5f, 5.0f}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(groups[n].object, kManager);
    EXPECT_EQ(groups[n].r4, expected[n].group) << n;
    EXPECT_EQ(groups[n].f1, expected[n].phase) << n;
    EXPECT_EQ(groups[n].f2, expected[n].value) << n;
  }
  EXPECT_EQ(groups[1].f1, groups[2].f1);  // node 0/group 1 and node 1/group 0
  // W handed by value: the rest matrix itself, then rest x node matrix.
  const auto outputs = calls_to(manager_calls, 32);
  ASSERT_EQ(outputs.size(), 2u);
  // Node 0 is unattached, so the x shift of 3 in node_matrix must not show up in its W.
  EXPECT_EQ(outputs[0].matrix, kIdentity);
  Matrix w = rest;
  // The order of the product matters: rest x node scales first and then moves, leaving 3. The
  // reverse order would scale the shift as well and give 6.
  w[12] = 3.0f;
  EXPECT_EQ(outputs[1].matrix, w);
  EXPECT_EQ(outputs[1].r4, 1u);
}

TEST_F(AnimationManagerTest, InitialiseCarvesEntriesAndLists) {
  // Every list is set up for its part's draw object from the manager's arena:
  // the lists' header getters, the arena's stream memory (in a virtual
  // allocation, for its page protections) and its advance method, and two
  // draw objects (part 0 and part 1 of one model) whose first elements ask
  // for stream kinds 2 and 1.
  constexpr uint32_t kTargetTable = 0x83E05000, kModelWord = 0x83E05100;
  constexpr uint32_t kModel = 0x83E05110, kData = 0x83E05200, kDirectory = kData + 0x40;
  constexpr uint32_t kRecords = 0x83E05300, kElementArrays = 0x83E05500;
  constexpr uint32_t kElements = 0x83E05600;
  constexpr uint32_t kElementWords[2] = {1, 32}, kKinds[2] = {2, 1};
  put_u32(kListTable + 0, 0x825AD850);
  put_u32(kListTable + 4, 0x825AD858);
  auto& kernel = orun::CurrentKernelState();
  // Sixteen pages of 0x1000 bytes. The stream addresses are checked further down for lying inside
  // this range and on a page boundary.
  const uint32_t streams =
      kernel.AllocateVirtual(0, 16 * 0x1000, orun::kMemCommit | orun::kMemReserve, 0x402).address;
  ASSERT_NE(streams, 0u);
  put_u32(kArena + 20, streams);
  put_u32(kArenaTable + 8, kCode + 0x204);
  fake(
      kCode + 0x204, +[](PPCContext& c, uint8_t* b) {
        const uint32_t arena = guest::r32(c.r3);
        guest::store_u32(b, arena + 20, guest::load_u32(b, arena + 20) + guest::r32(c.r4));
      });
  put_u32(kTargetTable + 4, kCode + 0x208);
  fake(
      kCode + 0x208, +[](PPCContext& c, uint8_t*) { c.r3 = kModelWord; });
  put_u32(kModelWord, kModel);
  put_u32(kModel, kData);
  // Stored as an offset from the start of the data block, not as an address.
  put_u32(kData + 36, kDirectory - kData);
  put_u32(kDirectory + 32, 2);
  put_u32(kDirectory + 44, kRecords);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t object = kTargets + 40 * k, record = kRecords + 0x80 * k;
    put_u32(object, kTargetTable);
    put_u32(object + 20, k);
    // Record 0 starts at the same address as this pointer table. That works because the table
    // fills bytes 0 to 7, while the record fields written here are at +20 and +32.
    put_u32(kRecords + 4 * k, record);
    put_u32(record + 20, 1);
    put_u32(record + 32, kElementArrays + 16 * k);
    put_u32(kElementArrays + 16 * k, kElements + 0x40 * k);
    put_u32(kElements + 0x40 * k + 48, kElementWords[k]);
  }

  put_u32(kArena + 16, kPool);
  put_u32(kDescriptors, 6), put_u32(kDescriptors + 4, 2), put_u32(kDescriptors + 12, kTargets);
  put_u32(kDescriptors + 16, 3), put_u32(kDescriptors + 20, 1);
  put_u32(kDescriptors + 28, kTargets + 40);
  // The two entries take 40 bytes, so this is word +132 of part 0's first list. The 7 proves that
  // the word is cleared and was not just zero already.
  put_u32(kPool + 40 + 132, 7);  // list count words are cleared
  // Starts out active so that the check for 0 at +48 shows initialisation stopping the manager.
  put_u32(kManager + 48, 1);
  ctx.r3 = kManager, ctx.r4 = kArena, ctx.r5 = 0x1234, ctx.r6 = 2, ctx.r7 = kDescriptors;
  sub_825AFDA8(ctx, base);
  EXPECT_EQ(u32(kManager + 4), kArena);
  EXPECT_EQ(u32(kManager + 32), kPool);
  EXPECT_EQ(u32(kManager + 36), kDescriptors);
  EXPECT_EQ(u32(kManager + 40), 2u);
  EXPECT_EQ(u32(kManager + 44), 0x1234u);
  EXPECT_EQ(u32(kManager + 48), 0u);
  EXPECT_EQ(u32(kPool), kPool + 40);  // part 0's lists right after the entries
  const uint32_t expect[2][3] = {{2, 6, 0}, {1, 3, 0}};
  for (uint32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const uint32_t e = kPool + 20 * k;
    EXPECT_EQ(u32(e + 4), expect[k][0]);
    EXPECT_EQ(u32(e + 8), expect[k][1]);
    EXPECT_EQ(u32(e + 12), 0u);
    EXPECT_EQ(u32(e + 16), 0u);
    for (uint32_t j = 0; j < expect[k][0]; ++j) {
      SCOPED_TRACE(j);
      const uint32_t l = u32(e) + 140 * j;
      EXPECT_EQ(u32(l), kListTable);
      EXPECT_EQ(u32(l + 4), expect[k][1]);
      EXPECT_EQ(u32(l + 132), 0u);
      EXPECT_EQ(u32(l + 136), 0u);
      // Set up for the part's own draw object: its stream kind, both streams
      // with their headers, and the matrix area taken from the manager's
      // arena behind the part's lists.
      EXPECT_EQ(u32(l + 16), kKinds[k]);
      EXPECT_EQ(u32(l + 20), expect[k][1]);
      EXPECT_EQ(u32(l + 24), 1u);
      // The two 32-byte stream headers sit inside the list at +60 and +92. Each is referenced
      // twice, from the words at +28 and from those at +124, directly behind the second header.
      for (uint32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(u32(l + 28 + 4 * s), l + 60 + 32 * s);
        EXPECT_EQ(u32(l + 124 + 4 * s), l + 60 + 32 * s);
        const uint32_t target = u32(l + 36 + 4 * s);
        EXPECT_GE(target, streams);
        EXPECT_LT(target, streams + 16 * 0x1000);
        EXPECT_EQ(target % 0x1000, 0u);
      }
      // Matrices follow all of the part's lists, 64 bytes each, one full capacity per list. For
      // part 0 the lists start at kPool + 40 and take 280 bytes, so list 0's matrices begin at
      // kPool + 320 and list 1's 6 x 64 = 384 bytes later, at kPool + 704.
      EXPECT_EQ(u32(l + 8), u32(e) + 140 * expect[k][0] + 64 * expect[k][1] * j);
    }
  }
  kernel.FreeVirtual(streams);
}

TEST_F(AnimationManagerTest, CarvedListsGetTheirTableAndClearedWords) {
  struct Case {
    const char* what;
    uint32_t free, count, result;
  } cases[] = {{"two lists", kPool, 2, kPool}, {"no free area", 0, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Covers both 140-byte lists with a pattern, so that cleared words, written words and
    // untouched words can be told apart.
    for (uint32_t i = 0; i < 280; i += 4) put_u32(kPool + i, 0x55555555u);
    put_u32(kArena + 16, c.free);
    ctx.r3 = kArena;
    ctx.r4 = c.count;
    sub_825B0F98(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    for (uint32_t j = 0; j < 2; ++j) {
      const uint32_t l = kPool + 140 * j;
      // With a free pointer of 0 the result is 0 and the pool must keep its pattern.
      EXPECT_EQ(u32(l), c.free ? kListTable : 0x55555555u);
      for (uint32_t word : {4u, 8u, 12u, 124u, 128u, 132u, 136u})
        EXPECT_EQ(u32(l + word), c.free ? 0u : 0x55555555u) << word;
      EXPECT_EQ(u32(l + 16), 0x55555555u);  // the rest is left for the set-up
    }
  }
}

TEST_F(AnimationManagerTest, ArenaWithoutFreeAreaLeavesTheManagerWithoutParts) {
  struct Case {
    const char* what;
    uint32_t n, advanced;
  } cases[] = {{"three parts", 3, 0}, {"no parts", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kArena + 16, 0);
    put_u32(kDescriptors + 4, 2);
    // Stale values, so the zeros expected below have to be written by the call.
    put_u32(kManager + 32, 0xDEAD), put_u32(kManager + 48, 1);
    ctx.r3 = kManager, ctx.r4 = kArena, ctx.r5 = 5, ctx.r6 = c.n, ctx.r7 = kDescriptors;
    sub_825AFDA8(ctx, base);
    EXPECT_EQ(u32(kManager + 40), 0u);
    EXPECT_EQ(u32(kManager + 32), 0u);
    EXPECT_EQ(u32(kManager + 48), 0u);
    EXPECT_EQ(u32(kManager + 44), 5u);
    EXPECT_EQ(u32(kArena + 16), c.advanced);
    // A later evaluation and start find no parts.
    ctx.r3 = kManager;
    // The start has to come before the evaluation: it sets the active word again, so evaluate()
    // gets past the stopped test and really meets the part count of 0.
    sub_825AFF68(ctx, base);
    evaluate();
    EXPECT_TRUE(list_calls.empty());
  }
}

TEST_F(AnimationManagerTest, StartResetsThePhaseOnceAndCallsTheHookWhenActive) {
  parts({0, 1}, 4, 2);
  put_f32(kManager + 28, 7.0f);
  ctx.r3 = kManager;
  sub_825AFF68(ctx, base);
  EXPECT_EQ(f32(kManager + 28), 0.125f);
  EXPECT_EQ(u32(kManager + 48), 1u);
  ASSERT_EQ(list_calls.size(), 4u);
  EXPECT_EQ(list_calls[0].object, list(0, 0));
  // Two parts of two lists are started part by part, so the fourth call is part 1's second list.
  EXPECT_EQ(list_calls[3].object, list(1, 1));
  for (const auto& c : list_calls) EXPECT_EQ(c.slot, 8u);
  ASSERT_EQ(manager_calls.size(), 1u);
  EXPECT_EQ(manager_calls[0].slot, 16u);
  EXPECT_EQ(manager_calls[0].r4, 1u);  // active when the hook runs
  // Running: nothing more.
  put_f32(kManager + 28, 7.0f);
  ctx.r3 = kManager;
  sub_825AFF68(ctx, base);
  EXPECT_EQ(f32(kManager + 28), 7.0f);
  EXPECT_EQ(list_calls.size(), 4u);
  EXPECT_EQ(manager_calls.size(), 1u);
}

TEST_F(AnimationManagerTest, PhaseWritersAddTheFrameStep) {
  struct Case {
    const char* what;
    PPCFunc* writer;
    uint32_t active;
    float after;
  } cases[] = {
      {"running manager", sub_825B0028, 1, 1.5f},
      {"stopped manager", sub_825B0028, 0, 1.0f},
      {"alternate writer has no test", sub_825AE0E8, 0, 1.5f},
      {"phase reset", sub_825AE0D8, 0, 0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(kManager + 28, 1.0f);
    put_u32(kManager + 48, c.active);
    // Taken after the inputs are written. The 52 bytes run through the active word at +48, and the
    // loop below masks bytes 28 to 31, so the phase is the one word allowed to change.
    const auto before = bytes(kManager, 52);
    ctx.r3 = kManager;
    c.writer(ctx, base);
    EXPECT_EQ(f32(kManager + 28), c.after);
    auto after = bytes(kManager, 52);
    for (int i = 28; i < 32; ++i) after[i] = before[i];
    EXPECT_EQ(after, before);
  }
}

TEST_F(AnimationManagerTest, DestructorRestoresTheBaseTable) {
  ctx.r3 = kManager;
  ctx.r4 = 0;
  sub_825AE090(ctx, base);
  // SetUp stored kManagerTable here, so a different table address can only come from the call.
  EXPECT_EQ(u32(kManager), 0x823BFBC8u);
  EXPECT_EQ(guest::r32(ctx.r3), kManager);
}

TEST_F(AnimationManagerTest, NodeEvaluatorConjugatesTheSwayOfTheNodePhase) {
  // Phase 1 + 2 x 0.25 for node 2; a uniform scale as the rest frame leaves
  // the sway as it is.
  put_f32(0x821CE4A4, 1.0f);
  put_f32(0x820BD90C, 0.5f);
  // Fills +12 to +24 with 0.5, 1.5, 2.5 and 3.5, stopping just before the phase step at +28 that
  // SetUp wrote.
  for (uint32_t i = 0; i < 4; ++i) put_f32(kParameters + 12 + 4 * i, 0.5f + i);
  Matrix rest = kIdentity;
  rest[0] = rest[5] = rest[10] = 2.0f;
  matrix(kRest + 2 * 96, rest);
  // The reference matrix comes from calling the sway function directly with the parameters and the
  // phase worked out by hand, 1.5. The node evaluator has to derive the same phase from the
  // manager and node 2.
  ctx.r3 = 0x83E05000;
  ctx.r4 = kParameters;
  ctx.f1 = 1.5;
  sub_825B0E70(ctx, base);
  ctx.r3 = 0x83E05100;
  ctx.r4 = kManager;
  ctx.r5 = 2;
  sub_825AF158(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x83E05100u);
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_NEAR(f32(0x83E05100 + 4 * i), f32(0x83E05000 + 4 * i), 1e-6) << i;
  // Guards against an empty comparison: if the reference had no sway in this element, a node
  // evaluator that ignored the phase might still match.
  EXPECT_NE(f32(0x83E05000 + 24), 0.0f);
}

}  // namespace
}  // namespace velra::test
