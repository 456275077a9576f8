// The call log of the Direct3D routines.
#include "d3d.h"

#include <spdlog/logger.h>

#include "orun/logging.h"

namespace velra::platform::d3d {

void CallLogStore::append(CallRecord record) {
  std::lock_guard lock(mutex_);
  // While the log fills, next_ stays 0, so index 0 remains the oldest record.
  if (records_.size() < kCapacity) {
    records_.push_back(std::move(record));
    return;
  }
  // Once full, the oldest record is overwritten and the slot after it becomes the oldest; from
  // next_ = 65535 the index wraps to 0.
  records_[next_] = std::move(record);
  next_ = (next_ + 1) % kCapacity;
}

std::vector<CallRecord> CallLogStore::records() const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> out;
  out.reserve(records_.size());
  // With next_ = 3 in a full log, this copies slots 3 to 65535, then 0 to 2; before that, the
  // second copy is empty.
  const auto oldest = records_.begin() + static_cast<ptrdiff_t>(next_);
  out.insert(out.end(), oldest, records_.end());
  out.insert(out.end(), records_.begin(), oldest);
  return out;
}

std::vector<CallRecord> CallLogStore::records(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> out;
  for (size_t k = 0; k < records_.size(); ++k) {
    // An empty log never gets here, so the modulus is never by zero.
    const CallRecord& record = records_[(next_ + k) % records_.size()];
    if (record.name == name) out.push_back(record);
  }
  return out;
}

size_t CallLogStore::size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

void CallLogStore::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
  // A stale next_ would put the oldest position past the end of the refilling vector.
  next_ = 0;
}

CallLogStore& CallLog() {
  static CallLogStore log;
  return log;
}

}  // namespace velra::platform::d3d

namespace velra::platform::d3d {

void record_call(uint32_t address, std::string_view name, std::vector<uint64_t> args) {
  CallLog().append({address, std::string(name), std::move(args)});
}

void log_error(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(orun::GetCategoryLogger("d3d"), spdlog::level::err, where, text);
}

GpuDevice* device_of(PPCContext& ctx, uint8_t* base, std::string_view routine) {
  const uint32_t address = guest::r32(ctx.r3);
  if (address == 0) {
    // All routines share this call site, so the routine name in the text keeps their repeat counts
    // apart.
    log_error(std::string(routine) + " called without a device");
    return nullptr;
  }
  return &guest::at<GpuDevice>(base, address);
}

}  // namespace velra::platform::d3d
