// FormatRecordTest: StreamLayerTest with one StreamFormatRecord in the table,
// its decode job idle, and host stand-ins for its three callbacks: the output
// query writes the position and room a test chose, the consumed and progress
// callbacks log their arguments.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/stream_layer/format_records.h"
#include "stream_layer_fixture.h"

namespace velra::test {

namespace sl = game::stream_layer;

class FormatRecordTest : public StreamLayerTest {
 protected:
  static constexpr uint32_t kRecord = sl::kFormatRecordTable + 5 * sl::kFormatRecordSize;
  static constexpr uint32_t kJob = 0x83DD2CC0 + 3 * 60;
  static constexpr uint32_t kQuery = 0x82500200;
  static constexpr uint32_t kConsumed = 0x82500210;
  static constexpr uint32_t kProgress = 0x82500220;
  static constexpr uint32_t kUser = 0x4000AA00;

  struct Call {
    uint32_t r3, r4, r5;
    bool operator==(const Call&) const = default;
  };

  void SetUp() override {
    StreamLayerTest::SetUp();
    auto& r = record();
    r.in_use = 1;
    r.job = kJob;
    r.query = kQuery;
    r.query_user = kUser;
    r.consumed = kConsumed;
    r.consumed_user = kUser + 4;
    fake(kQuery, [this](PPCContext& c, uint8_t* b) {
      ++queries;
      guest::store_u32(b, guest::r32(c.r4), static_cast<uint32_t>(query_position));
      guest::store_u32(b, guest::r32(c.r5), static_cast<uint32_t>(query_room));
    });
    fake(kConsumed, [this](PPCContext& c, uint8_t*) { consumed.push_back(call_of(c)); });
    fake(kProgress, [this](PPCContext& c, uint8_t*) { progress.push_back(call_of(c)); });
  }

  sl::StreamFormatRecord& record() { return sl::format_record_at(base, kRecord); }

  void call(PPCFunc* routine) {
    ctx.r3 = kRecord;
    routine(ctx, base);
  }

  int32_t query_position = 0;
  int32_t query_room = 0;
  int queries = 0;
  std::vector<Call> consumed;
  std::vector<Call> progress;

 private:
  static Call call_of(const PPCContext& c) {
    return {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)};
  }
};

}  // namespace velra::test
