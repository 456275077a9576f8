// Channel weight nodes of the model library: the active-channel lists of the
// draw bindings, the nodes built from them, the weighted accept that binds the
// extra vertex streams and writes the blend weights, and the neutral methods
// that put the base state back.
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

// Follows channel weights from a block of values to the device. A refresh lists a binding's
// non-zero channels by magnitude, a node built in scratch ring memory takes the strongest of that
// list, and the node's accept binds vertex streams for them and writes the blend weights. The
// neutral methods put weights of 1, 0, 0, 0 back and hand on to the next node if there is one.
// Building a node uses the list as it stands, so a refresh has to come first when the values have
// changed.
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kRing = 0x83DC880C;
constexpr uint32_t kStorage = 0x83200000;
constexpr uint32_t kDevice = 0x83400000;
constexpr uint32_t kBlock = 0x83100000;
constexpr uint32_t kValues = 0x83100100;
constexpr uint32_t kBinding = 0x83100800;
constexpr uint32_t kTable = 0x83100900;
constexpr uint32_t kMesh = 0x83101000;
constexpr uint32_t kStreams = 0x83101100;
constexpr uint32_t kBatch = 0x83101800;
constexpr uint32_t kPart = 0x83102000;
constexpr uint32_t kPartTable = 0x83102100;
constexpr uint32_t kNextTable = 0x83102200;

// One stream setting as read from the call log. The defaulted comparison lets a test check a whole
// sequence of them, order included.
struct StreamBind {
  uint32_t stream, buffer, offset, stride;
  uint64_t dirty;
  bool operator==(const StreamBind&) const = default;
};

// A scratch ring, a device, a block of channels behind one binding, a mesh of
// eight stream references and a batch of that mesh.
class ChannelWeightNodesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    // Offset 8 is the ring's next free position; the node size test measures how far it moves.
    put_u32(kRing + 0, kStorage);
    put_u32(kRing + 4, 256);
    put_u32(kRing + 8, kStorage);
    put_u32(kRing + 20, kStorage);
    put_u32(0x83DC4F30, kDevice);
    // A binding points to its block and to the table for its list, whose length goes to offset 8.
    // The block has a changed byte at 8, the channel count at 16 and the pointer to the values at
    // 20.
    put_u32(kBinding, kBlock);
    put_u32(kBinding + 4, kTable);
    put_u32(kBlock + 20, kValues);
    put_u32(kMesh, kStreams);
    put_u32(kBatch + 12, kMesh);
    // Stream reference s gets stride 20 + s and buffer 0x90000000 + s, so a logged call tells
    // which channel it was made for.
    for (uint32_t s = 0; s < 8; ++s) {
      put_u32(kStreams + 16 * s + 4, 20 + s);
      put_u32(kStreams + 16 * s + 8, 0x90000000 + s);
    }
    // Offsets 48 to 60 hold the declarations for one to four streams, and the one in use is at 44.
    // The last digit of the value is the number of streams.
    for (uint32_t k = 1; k <= 4; ++k) put_u32(kMesh + 44 + 4 * k, 0xDEC00000 + k);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void set_channels(const std::vector<float>& values) {
    put_u32(kBlock + 16, static_cast<uint32_t>(values.size()));
    for (size_t j = 0; j < values.size(); ++j) put_f32(kValues + 4 * uint32_t(j), values[j]);
    // Without the changed byte a refresh ignores the new values, so a test for an unchanged block
    // clears it again after this call.
    put_u8(kBlock + 8, 1);
  }
  std::vector<uint32_t> listed() const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < u32(kBinding + 8); ++k) out.push_back(u32(kTable + 4 * k));
    return out;
  }
  void refresh() {
    ctx.r3 = kBinding;
    sub_8275F278(ctx, base);
  }
  uint32_t node_of_binding() {
    ctx.r3 = kBinding;
    sub_8275F3B8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint32_t> pair_channels(uint32_t node) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < u32(node + 8); ++k) out.push_back(u32(node + 12 + 8 * k));
    return out;
  }
  // The base channel's weight comes first, then those of streams 1 to 3.
  std::vector<float> weights() const {
    return {f32(kDevice + 2576), f32(kDevice + 2580), f32(kDevice + 2584), f32(kDevice + 2588)};
  }
  bool weights_dirty() const { return (u64(kDevice) & 0x0008000000000000ull) != 0; }
  // A channel node built by hand: pairs of {channel, weight}.
  uint32_t channel_node(const std::vector<std::pair<uint32_t, float>>& pairs, uint32_t next = 0) {
    // The node has one fixed address, so a second call overwrites the first node. Pairs start at
    // offset 12 and take 8 bytes each, the channel before its weight.
    const uint32_t node = 0x83103000;
    put_u32(node, 0x823E9A20);
    put_u32(node + 4, next);
    put_u32(node + 8, static_cast<uint32_t>(pairs.size()));
    for (size_t k = 0; k < pairs.size(); ++k) {
      put_u32(node + 12 + 8 * uint32_t(k), pairs[k].first);
      put_f32(node + 16 + 8 * uint32_t(k), pairs[k].second);
    }
    return node;
  }

  // The streams set on the device, from the Direct3D call log.
  std::vector<StreamBind> stream_binds() const {
    std::vector<StreamBind> out;
    for (const auto& call : platform::d3d::CallLog().records()) {
      // Only calls to the routine that sets a stream count; the log can hold other Direct3D calls.
      if (call.address != 0x82703288) continue;
      EXPECT_EQ(call.args[0], kDevice);
      out.push_back({static_cast<uint32_t>(call.args[1]), static_cast<uint32_t>(call.args[2]),
                     static_cast<uint32_t>(call.args[3]), static_cast<uint32_t>(call.args[4]),
                     call.args[5]});
    }
    return out;
  }
};

TEST_F(ChannelWeightNodesTest, RefreshListsActiveChannelsStrongestFirst) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> values;
    std::vector<uint32_t> expected;
  };
  // The expected orders fit inserting each channel ahead of the first listed one whose magnitude
  // is not above its own. For 0.25, -0.75, 0.5 channel 2 goes ahead of 1, then 3 stops behind 2,
  // which gives 2, 3, 1. The same rule puts the later of two equals first and lets 0.5 pass the
  // NaN.
  const Case cases[] = {
      {{0.7f, 0, 0, 0}, {}},                  // the base channel is never listed
      {{1, 0, -0.5f, 0, 0, 0.5f}, {5, 2}},    // equal magnitudes: the later first
      {{1, 0.25f, -0.75f, 0.5f}, {2, 3, 1}},  // by magnitude
      {{1, 0.25f, nan, 0.5f}, {3, 2, 1}},     // a NaN is listed; no magnitude is above it
      {{1}, {}},                              // a block of the base channel only
  };
  for (const Case& c : cases) {
    set_channels(c.values);
    refresh();
    EXPECT_EQ(listed(), c.expected) << c.values.size();
    // The refresh must clear the changed byte, or the next one would build the list again from the
    // same values.
    EXPECT_EQ(u8(kBlock + 8), 0u);
  }
}

TEST_F(ChannelWeightNodesTest, RefreshLeavesTheListWhenTheBlockIsUnchanged) {
  set_channels({1, 0.5f, 0.25f});
  refresh();
  // New values would list channels 3 only, but with the changed byte cleared below the old list of
  // 1 and 2 has to stay.
  set_channels({1, 0, 0, 0.9f});
  put_u8(kBlock + 8, 0);
  refresh();
  EXPECT_EQ(listed(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(ChannelWeightNodesTest, RefreshOfALargeBlockKeepsThe63Strongest) {
  std::vector<float> values(100);
  // The magnitude equals the index while the sign alternates, so sorting by signed value would
  // give another list. From 99 down to 37 there are 99 - 37 + 1 = 63 channels.
  for (uint32_t j = 0; j < 100; ++j) values[j] = (j % 2 ? -1.0f : 1.0f) * float(j);
  set_channels(values);
  refresh();
  std::vector<uint32_t> expected;
  for (uint32_t j = 99; j >= 37; --j) expected.push_back(j);
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(u32(kTable + 4 * 63), 0u);  // nothing written past the 63 listed
}

TEST_F(ChannelWeightNodesTest, NodesOfABindingKeepThreeOrSevenStrongest) {
  struct Case {
    uint32_t active;
    uint32_t table;
    uint32_t pairs;
    uint32_t size;
  };
  // A node without pairs takes 8 bytes. Others have room for three pairs, 12 + 3 x 8 = 36 bytes,
  // or for seven, 12 + 7 x 8 = 68, so a fourth channel moves to the larger size and the twelve
  // active ones are cut to seven.
  const Case cases[] = {{0, 0x823E99FC, 0, 8},  {1, 0x823E9A20, 1, 36}, {3, 0x823E9A20, 3, 36},
                        {4, 0x823E9A20, 4, 68}, {7, 0x823E9A20, 7, 68}, {12, 0x823E9A20, 7, 68}};
  std::vector<float> values(16);
  for (uint32_t j = 0; j < 16; ++j) values[j] = 0.01f * float(j);
  set_channels(values);
  // The list is written by hand, strongest first, from channel 15 down to channel 4. The length
  // set for each case then decides how much of it the builder sees, with no refresh between.
  for (uint32_t k = 0; k < 12; ++k) put_u32(kTable + 4 * k, 15 - k);
  for (const Case& c : cases) {
    put_u32(kBinding + 8, c.active);
    const uint32_t next_before = u32(kRing + 8);
    const uint32_t node = node_of_binding();
    EXPECT_EQ(u32(node), c.table) << c.active;
    EXPECT_EQ(u32(node + 4), 0u);
    // The ring block of a node of the expected size.
    EXPECT_EQ(u32(kRing + 8) - next_before, game::scratch_block_bytes(c.size)) << c.active;
    if (c.pairs == 0) continue;
    EXPECT_EQ(u32(node + 8), c.pairs);
    for (uint32_t k = 0; k < c.pairs; ++k) {
      EXPECT_EQ(u32(node + 12 + 8 * k), 15 - k);
      EXPECT_EQ(f32(node + 16 + 8 * k), values[15 - k]);
    }
  }
}

TEST_F(ChannelWeightNodesTest, WeightedAcceptBindsAtMostThreeStreams) {
  // Pairs are taken in order: channel 2 goes to stream 1, channel 4 is passed over, channels 1 and
  // 6 take streams 2 and 3, and channel 3 finds none left. The base weight is 1 minus the bound
  // weights only, 1 - 0.25 - 0.125 - 0.0625 = 0.5625, so the weights of channels 4 and 3 stay with
  // the base.
  put_u32(kStreams + 16 * 4 + 8, 0);  // channel 4 has no vertex buffer
  const uint32_t node =
      channel_node({{2, 0.25f}, {4, 0.5f}, {1, 0.125f}, {6, 0.0625f}, {3, 0.03125f}});
  ctx.r3 = node;
  ctx.r4 = kBatch;
  sub_8275F028(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(stream_binds(), (std::vector<StreamBind>{{1, 0x90000002, 0, 22, 0x1000},
                                                     {2, 0x90000001, 0, 21, 0x1000},
                                                     {3, 0x90000006, 0, 26, 0x2000}}));
  EXPECT_EQ(weights(),
            (std::vector<float>{1.0f - 0.25f - 0.125f - 0.0625f, 0.25f, 0.125f, 0.0625f}));
  EXPECT_TRUE(weights_dirty());
  EXPECT_EQ(u32(kMesh + 44), 0xDEC00004u);  // the declaration of four streams
}

TEST_F(ChannelWeightNodesTest, WeightedAcceptWithoutStreamsWritesTheBaseState) {
  // The node's one channel has no buffer, so nothing is bound and its 0.5 must not be taken from
  // the base weight.
  put_u32(kStreams + 16 * 5 + 8, 0);
  // Offset 12 is slot 3, the accept of the next node. Its fake answers 0 because an accept without
  // a next node answers 1, so r3 shows whose answer came back.
  put_u32(kNextTable + 12, 0x82600000);
  uint32_t asked = 0;
  fake(0x82600000, [&](PPCContext& c, uint8_t*) {
    asked = static_cast<uint32_t>(c.r4);
    c.r3 = 0;
  });
  const uint32_t next = 0x83104000;
  put_u32(next, kNextTable);
  ctx.r3 = channel_node({{5, 0.5f}}, next);
  ctx.r4 = kBatch;
  sub_8275F028(ctx, base);
  EXPECT_TRUE(stream_binds().empty());
  EXPECT_EQ(weights(), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ(u32(kMesh + 44), 0xDEC00001u);
  EXPECT_EQ(asked, kBatch);
  EXPECT_EQ(ctx.r3, 0u);  // the next node's answer
}

TEST_F(ChannelWeightNodesTest, NeutralMethodsPutTheBaseStateBack) {
  struct Case {
    void (*method)(PPCContext&, uint8_t*);
    // This count decides for sub_8275ECC8: with 1 stream the declaration stays as it is, with 2
    // the one-stream declaration goes in. sub_8275EDF0 and sub_8275EF28 put it in with a count of
    // 1 too.
    uint32_t stream_count;
    bool one_stream_declaration;
    uint32_t next_slot;  // 3 (accepts) or 5 (after the batch)
  };
  const Case cases[] = {
      {sub_8275E7E8, 2, false, 3}, {sub_8275ECC8, 1, false, 3}, {sub_8275ECC8, 2, true, 3},
      {sub_8275EDF0, 1, true, 3},  {sub_8275EF28, 1, true, 5},
  };
  const uint32_t next = 0x83104000;
  put_u32(next, kNextTable);
  uint32_t called_slot = 0;
  fake(0x82600000, [&](PPCContext& c, uint8_t*) {
    called_slot = 3;
    // 7 cannot be confused with the 1 that is returned when there is no next node.
    c.r3 = 7;
  });
  fake(0x82600010, [&](PPCContext&, uint8_t*) { called_slot = 5; });
  put_u32(kNextTable + 12, 0x82600000);
  put_u32(kNextTable + 20, 0x82600010);
  const uint32_t node = 0x83103000;
  for (const Case& c : cases) {
    for (uint32_t with_next : {0u, next}) {
      // The weights, the dirty word and the declaration are spoiled before each call, so a case
      // cannot pass on what the case before it left behind.
      put_f32(kDevice + 2576, 0.3f);
      put_f32(kDevice + 2588, 0.3f);
      put_u64(kDevice, 0);
      put_u32(kMesh + 4, c.stream_count);
      put_u32(kMesh + 44, 0x12345678);
      put_u32(node, 0x823E99B4);
      put_u32(node + 4, with_next);
      called_slot = 0;
      ctx.r3 = node;
      ctx.r4 = kBatch;
      c.method(ctx, base);
      EXPECT_EQ(weights(), (std::vector<float>{1, 0, 0, 0}));
      EXPECT_TRUE(weights_dirty());
      EXPECT_EQ(u32(kMesh + 44), c.one_stream_declaration ? 0xDEC00001u : 0x12345678u);
      EXPECT_EQ(called_slot, with_next ? c.next_slot : 0u);
      if (c.next_slot == 3) {
        EXPECT_EQ(ctx.r3, with_next ? 7u : 1u);
      }
    }
  }
}

TEST_F(ChannelWeightNodesTest, DrawPartEntriesAndRefreshOfAllBindings) {
  // The draw part's own slots: 3 records its call, 4 answers two bindings,
  // 6 answers the channel count of the entry asked for.
  put_u32(kPart, kPartTable);
  uint32_t slot3_calls = 0;
  // Entry 0 has the base channel alone and entry 1 has four channels, which selects between the
  // two kinds of node below.
  uint32_t counts[2] = {1, 4};
  fake(0x82600100, [&](PPCContext&, uint8_t*) { ++slot3_calls; });
  fake(0x82600110, [&](PPCContext& c, uint8_t*) { c.r3 = 2; });
  fake(0x82600120, [&](PPCContext& c, uint8_t*) { c.r3 = counts[c.r4]; });
  put_u32(kPartTable + 12, 0x82600100);
  put_u32(kPartTable + 16, 0x82600110);
  put_u32(kPartTable + 24, 0x82600120);
  const uint32_t second = 0x83100A00;
  // Both bindings share one block. Refreshing the first clears the block's changed byte, so the
  // second is passed over and its list stays empty.
  put_u32(second, kBlock);
  put_u32(second + 4, 0x83100B00);
  put_u32(kPart + 8, 0x83102800);
  put_u32(0x83102800, kBinding);
  put_u32(0x83102804, second);
  put_u32(kPart + 16, 0x83102900);
  // This is the binding of entry 1. Entry 0 gets none, as a node for a single channel is built
  // without it.
  put_u32(0x83102904, kBinding);

  set_channels({1, 0.5f, 0, 0.75f});
  ctx.r3 = kPart;
  sub_8275EA70(ctx, base);
  EXPECT_EQ(listed(), (std::vector<uint32_t>{3, 1}));
  EXPECT_EQ(u32(second + 8), 0u);  // its block was refreshed already

  // A single channel gives a neutral node and leaves slot 3 uncalled. Entry 1 calls slot 3 once
  // and then takes its pairs from the list that the refresh made, so the refresh above has to run
  // first.
  ctx.r3 = kPart;
  ctx.r4 = 0;
  sub_8275EBE0(ctx, base);
  EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r3)), 0x823E99B4u);
  EXPECT_EQ(slot3_calls, 0u);
  ctx.r3 = kPart;
  ctx.r4 = 1;
  sub_8275EBE0(ctx, base);
  const uint32_t node = static_cast<uint32_t>(ctx.r3);
  EXPECT_EQ(u32(node), 0x823E9A20u);
  EXPECT_EQ(pair_channels(node), (std::vector<uint32_t>{3, 1}));
  EXPECT_EQ(slot3_calls, 1u);

  // This node has a class table of its own, and its next link must be cleared, since the methods
  // follow any link that is not 0.
  sub_8275F220(ctx, base);
  EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r3)), 0x823E99D8u);
  EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r3) + 4), 0u);
}

}  // namespace
}  // namespace velra::test
