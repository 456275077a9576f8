// The capture stores (merging by identity, the bound of their tables) and the
// three recording hooks with their parent words.
#include <functional>
#include <thread>

#include "capture_stores.h"
#include "native60_test.h"
#include "pass_trace.h"

namespace velra::test {
namespace {

using native60::CaptureCall;
using native60::CaptureEdgeStore;

// Checks the edge stores first by feeding them calls directly, then through the hooks that fill
// them. A store keeps one entry per identity, in order of first arrival, with a call count, the
// first epoch and the latest call. The hooks run around stub routines with the probe flag on:
// uploads and bindings inside a traced render root reach the geometry store, while draw callbacks,
// and uploads made during them, reach the shader store. The stubs share g_body and g_body_runs,
// which the fixture resets for each test.
std::function<void(PPCContext&, uint8_t*)> g_body;
int g_body_runs = 0;
// Counts the run before looking at g_body, so a call is counted even when no routine is set.
void body(PPCContext& ctx, uint8_t* base) {
  ++g_body_runs;
  if (g_body) g_body(ctx, base);
}
// Used for hooks called from within g_body: passing `body` there would enter g_body again without
// end.
void bare_body(PPCContext&, uint8_t*) { ++g_body_runs; }

class CaptureStoresTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    g_body = nullptr;
    g_body_runs = 0;
  }
  // Routines set by the tests may capture locals by reference, and those are gone once the test
  // returns, so the global must not keep them.
  void TearDown() override {
    g_body = nullptr;
    Native60Test::TearDown();
  }
  // Function and parent are fixed and the thread is the calling one, so two calls made on one
  // thread can differ only in caller, epoch and a0.
  static CaptureCall call(uint32_t caller, uint64_t epoch, uint32_t a0) {
    CaptureCall c;
    c.fn = 0x825B0050;
    c.caller = caller;
    c.parent = 0x825A4550;
    c.thread = native60::ThreadTag();
    c.epoch = epoch;
    c.a0 = a0;
    return c;
  }
  // Runs `inner` inside a traced render root.
  void in_render_root(std::function<void(PPCContext&, uint8_t*)> inner) {
    // The flag must be on before the root runs, or the hooks inside it record nothing. `inner`
    // runs through `body` within the trace call, so g_body can be cleared as soon as that returns.
    set_flag("velra_render_queue_probe", "true");
    g_body = std::move(inner);
    native60::RenderRootPassTrace(ctx, base, &body);
    g_body = nullptr;
  }
};

TEST_F(CaptureStoresTest, TheSameIdentityMergesKeepingItsFirstEpoch) {
  CaptureEdgeStore store{256};
  store.Note(call(0x825B016C, 3, 0x11));
  // Epoch, a0 and result all differ from the first call, yet it merges: none of them is part of
  // the identity.
  CaptureCall second = call(0x825B016C, 5, 0x22);
  second.result = 9;
  store.Note(second);
  store.Note(call(0x825B0170, 6, 0x33));  // another call site: another edge
  const auto contents = store.Read();
  ASSERT_EQ(contents.used, 2u);
  EXPECT_EQ(contents.events, 3u);
  EXPECT_EQ(contents.dropped, 0u);
  // Everything in `latest` comes from the second call; only first_epoch still holds the 3 of the
  // first.
  const auto& edge = contents.entries[0];
  EXPECT_EQ(edge.calls, 2u);
  EXPECT_EQ(edge.first_epoch, 3u);
  EXPECT_EQ(edge.latest.epoch, 5u);
  EXPECT_EQ(edge.latest.a0, 0x22u);
  EXPECT_EQ(edge.latest.result, 9u);
  EXPECT_EQ(contents.entries[1].calls, 1u);
  EXPECT_EQ(contents.entries[1].first_epoch, 6u);
}

TEST_F(CaptureStoresTest, AFullStoreDropsNewIdentitiesAndStillMergesKnownOnes) {
  struct Case {
    CaptureEdgeStore* store;
    uint64_t capacity;
  };
  const Case cases[] = {{&native60::combined_capture_store, 256},
                        {&native60::geometry_input_store, 256},
                        {&native60::shader_input_store, 128}};
  for (const Case& c : cases) {
    // The loop includes i == capacity, one identity too many: a store of 256 gets 257, and the
    // last is dropped.
    for (uint32_t i = 0; i <= c.capacity; ++i) c.store->Note(call(0x82500000 + 4 * i, 1, i));
    c.store->Note(call(0x82500000, 2, 0));  // the first identity again
    const auto contents = c.store->Read();
    EXPECT_EQ(contents.used, c.capacity);
    EXPECT_EQ(contents.dropped, 1u);
    // Dropped and merged calls count as events too: 257 + 1 = 258 for a capacity of 256, and 130
    // for 128.
    EXPECT_EQ(contents.events, c.capacity + 2);
    ASSERT_EQ(contents.entries.size(), c.capacity);
    EXPECT_EQ(contents.entries[0].calls, 2u);
    // The last entry is still the one with i = capacity - 1, so the dropped identity did not push
    // out an older one.
    EXPECT_EQ(contents.entries.back().latest.caller, 0x82500000 + 4 * (c.capacity - 1));
  }
}

TEST_F(CaptureStoresTest, TwoThreadsMakeTwoEdges) {
  // The tag hashes the id's bytes lowest first.
  EXPECT_EQ(native60::ThreadTagOf(0x12345678), 0xCCCFD053E47C3365ull);
  CaptureEdgeStore store{256};
  store.Note(call(0x825B016C, 1, 0));
  uint64_t other_tag = 0;
  // The new thread notes the same caller and epoch, so only its thread tag can make a second edge.
  // The main thread's note comes before it starts, which fixes the order of the entries.
  std::thread other([&] {
    other_tag = native60::ThreadTag();
    store.Note(call(0x825B016C, 1, 0));
  });
  // The join makes other_tag and the store's contents safe to read here; a thread destroyed while
  // still joinable would end the program.
  other.join();
  const auto contents = store.Read();
  ASSERT_EQ(contents.used, 2u);
  EXPECT_EQ(contents.entries[0].latest.thread, native60::ThreadTag());
  EXPECT_EQ(contents.entries[1].latest.thread, other_tag);
  EXPECT_NE(other_tag, native60::ThreadTag());
}

TEST_F(CaptureStoresTest, ConstantUploadsOutsideTheRootAndDrawCallbacksRecordNothing) {
  set_flag("velra_render_queue_probe", "true");
  ctx.r4 = 12;
  native60::CaptureShaderConstants(ctx, base, &bare_body);
  native60::CaptureBinding(ctx, base, &bare_body);
  // Recording nothing must not stop the wrapped routines: both still run.
  EXPECT_EQ(g_body_runs, 2);
  EXPECT_EQ(native60::geometry_input_store.Read().events, 0u);
  EXPECT_EQ(native60::shader_input_store.Read().events, 0u);
}

TEST_F(CaptureStoresTest, InsideTheRenderRootUploadsAndBindingsGoToTheGeometryStore) {
  // The upload picks up this epoch, checked as 7 below.
  native60::capture_epoch.store(7);
  in_render_root([](PPCContext& c, uint8_t* b) {
    c.lr = 0x8273E040;
    c.r3 = 0x40010000;  // device
    c.r4 = 20;          // start register
    c.r5 = 0x40020000;  // source
    c.r6 = 4;           // register count
    native60::CaptureShaderConstants(c, b, &bare_body);
    c.lr = 0x8273E100;
    c.r4 = 3;  // binding index
    // Only lr, r4 and r5 are set again. r3 still holds the device from the upload, and it returns
    // as the binding's a1.
    c.r5 = 0x40030000;
    native60::CaptureBinding(c, b, &bare_body);
  });
  const auto geometry = native60::geometry_input_store.Read();
  ASSERT_EQ(geometry.used, 2u);
  // In this store `parent` holds the start register from r4, not a parent word. The count, source
  // and device follow as a0 to a2.
  const CaptureCall& upload = geometry.entries[0].latest;
  EXPECT_EQ(upload.fn, 0x826FA7D0u);
  EXPECT_EQ(upload.caller, 0x8273E040u);
  EXPECT_EQ(upload.parent, 20u);
  EXPECT_EQ(upload.a0, 4u);
  EXPECT_EQ(upload.a1, 0x40020000u);
  EXPECT_EQ(upload.a2, 0x40010000u);
  EXPECT_EQ(upload.epoch, 7u);
  // Here too `parent` carries r4, the binding index. The count left in r6 is not recorded, so a2
  // is 0.
  const CaptureCall& binding = geometry.entries[1].latest;
  EXPECT_EQ(binding.fn, 0x82703AD0u);
  EXPECT_EQ(binding.caller, 0x8273E100u);
  EXPECT_EQ(binding.parent, 3u);
  EXPECT_EQ(binding.a0, 0x40030000u);
  EXPECT_EQ(binding.a1, 0x40010000u);
  EXPECT_EQ(binding.a2, 0u);
  EXPECT_EQ(native60::shader_input_store.Read().events, 0u) << "no draw parent";
}

TEST_F(CaptureStoresTest, DrawCallbacksSetTheDrawParentOfTheirUploadsAndRestoreIt) {
  constexpr uint32_t kOuter = 0x40100000, kInner = 0x40100100;
  put_u32(kOuter + 8, 0x82B00010);   // parent words
  put_u32(kOuter + 12, 0x40200000);  // payload
  put_u32(kInner + 8, 0x82B00020);
  put_u32(kInner + 12, 0x40200100);
  set_flag("velra_render_queue_probe", "true");
  uint32_t inside_outer_after_inner = 0;
  g_body = [&](PPCContext& c, uint8_t* b) {
    // The nested callback runs the same `body` with r3 = kInner; returning here keeps it from
    // nesting again.
    if (static_cast<uint32_t>(c.r3) != kOuter) return;
    // Works on a copy of the registers, so the nested call leaves the outer r3 and lr as they
    // were.
    PPCContext inner = c;
    inner.r3 = kInner;
    inner.lr = 0x825B3F00;
    native60::CaptureDrawCallback(inner, b, &body);
    // Read after the nested callback has returned: it must be the outer word again, neither
    // 0x82B00020 nor 0.
    inside_outer_after_inner = native60::draw_parent;
    PPCContext upload = c;
    upload.lr = 0x825B3E80;
    upload.r4 = 8;
    upload.r5 = 0x40300000;
    upload.r6 = 2;
    native60::CaptureShaderConstants(upload, b, &bare_body);
  };
  ctx.r3 = kOuter;
  ctx.r4 = 0x40400000;  // material
  ctx.lr = 0x825C0000;
  native60::CaptureDrawCallback(ctx, base, &body);
  // Once the outermost callback ends, the parent goes back to 0, the value that keeps later
  // uploads out of the shader store.
  EXPECT_EQ(inside_outer_after_inner, 0x82B00010u);
  EXPECT_EQ(native60::draw_parent, 0u);

  const auto shader = native60::shader_input_store.Read();
  ASSERT_EQ(shader.used, 3u);
  // The outer callback is the first entry although the other two calls happen inside it, so it is
  // noted before its body runs.
  const CaptureCall& outer = shader.entries[0].latest;
  EXPECT_EQ(outer.fn, 0x825B3E10u);
  EXPECT_EQ(outer.caller, 0x825C0000u);
  EXPECT_EQ(outer.parent, 0x82B00010u);
  EXPECT_EQ(outer.a0, kOuter);
  EXPECT_EQ(outer.a1, 0x40200000u);
  EXPECT_EQ(outer.a2, 0x40400000u);
  EXPECT_EQ(shader.entries[1].latest.parent, 0x82B00020u);
  // The layout differs from the geometry store: `parent` is the draw parent here, so the start
  // register moves to a0, the count to a1 and the source to a2.
  const CaptureCall& upload = shader.entries[2].latest;
  EXPECT_EQ(upload.fn, 0x826FA7D0u);
  EXPECT_EQ(upload.parent, 0x82B00010u);
  EXPECT_EQ(upload.a0, 8u);
  EXPECT_EQ(upload.a1, 2u);
  EXPECT_EQ(upload.a2, 0x40300000u);

  // Probe off: only the body runs.
  set_flag("velra_render_queue_probe", "false");
  g_body_runs = 0;
  native60::CaptureDrawCallback(ctx, base, &bare_body);
  EXPECT_EQ(g_body_runs, 1);
  // Still the three events from before the flag was turned off.
  EXPECT_EQ(native60::shader_input_store.Read().events, 3u);
}

}  // namespace
}  // namespace velra::test
