// Vertex access of the soft-body exchange stages: the access records that
// the model's vertex access opens for one mesh part (at most 32, in the
// caller's frame) and closes again, with the count it gave, when the stage
// ends. A code whose record index is not among the records filled names no
// vertex.
#pragma once

#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"

namespace velra::game::soft_body {

// Both are reached through their function-table entries.
constexpr uint32_t kOpenVertices = 0x824B5608;
constexpr uint32_t kCloseVertices = 0x824B5A40;

class VertexViews {
 public:
  VertexViews(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t model, uint32_t selector,
              uint32_t second)
      : ctx_(ctx), base_(base), records_(records) {
    ctx.r3 = records;
    ctx.r4 = model;
    ctx.r5 = selector;
    ctx.r6 = second;
    ctx.r7 = 1;
    guest::call_indirect(ctx, base, kOpenVertices);
    count_ = static_cast<int32_t>(guest::r32(ctx.r3));
  }
  ~VertexViews() {
    ctx_.r3 = records_;
    ctx_.r4 = guest::sign_extend(count_);
    guest::call_indirect(ctx_, base_, kCloseVertices);
  }
  VertexViews(const VertexViews&) = delete;
  VertexViews& operator=(const VertexViews&) = delete;

  // The access record that `code` selects, or 0 when it was not filled.
  uint32_t record(uint32_t code) const {
    const int32_t r = static_cast<int32_t>(vertex_record(code));
    const int32_t filled = count_ < static_cast<int32_t>(kVertexAccessRecords)
                               ? count_
                               : static_cast<int32_t>(kVertexAccessRecords);
    if (r >= filled) return 0;
    return records_ + static_cast<uint32_t>(sizeof(VertexAccessRecord)) * static_cast<uint32_t>(r);
  }
  // The address of the vertex that `code` names, or 0.
  uint32_t vertex(uint32_t code) const {
    const uint32_t r = record(code);
    return r == 0 ? 0 : guest::at<VertexAccessRecord>(base_, r).data + vertex_offset(code);
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t records_;
  int32_t count_ = 0;
};

}  // namespace velra::game::soft_body
