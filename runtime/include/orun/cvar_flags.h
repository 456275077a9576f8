// Declaring flags: typed static storage, its accessor, the per-type parse and
// format callables, and the registrar that puts the flag into the registry
// before main runs.
//
//   ORUN_DEFINE_FLAG_BOOL(velra_surface_log, false, "VELRA", "Help text");
//   ORUN_DEFINE_FLAG_DOUBLE_LIFECYCLE(velra_scale, 0.85, "VELRA", "Help text",
//                                     orun::cvar::Lifecycle::kExperimental);
//   ORUN_DECLARE_FLAG_BOOL(velra_surface_log);   // in another unit
//   if (FLAGS_velra_surface_log_storage_()) ...
//
// Use the macros at global (or one fixed namespace) scope; a declaration must
// be in the same namespace as the definition.
//
// Storage and threads. Booleans, integers and doubles are plain, naturally
// aligned words with constant initialisation; FLAGS_<name>_storage_() returns
// a reference to the value itself, so consumers read it like a variable. Only
// the flag's parse writes it, with a relaxed atomic store of the whole word, so
// a reader on another thread always sees either the old or the new value. Code
// that reads a flag while another thread may change it and wants the read to be
// atomic in the language's terms too uses orun::cvar::ReadFlag(value).
//
// A string flag's value is a function-local static string holding its default.
// parse replaces it under the flag's own mutex; a reader that can run while the
// value changes takes a copy with FLAGS_<name>_copy_(), which holds that mutex.
// Reading the reference directly is for code that runs while nothing sets the
// flag (start-up, before the settings overlay exists).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "orun/cvar.h"
#include "orun/host_sync.h"

namespace orun::cvar {

template <typename T>
inline T ReadFlag(T& value) {
  static_assert(std::is_arithmetic_v<T>);
  return std::atomic_ref<T>(value).load(std::memory_order_relaxed);
}

namespace detail {

template <typename T>
inline void StoreFlag(T& value, T new_value) {
  static_assert(std::atomic_ref<T>::is_always_lock_free);
  std::atomic_ref<T>(value).store(new_value, std::memory_order_relaxed);
}

// Booleans: true exactly for "1", "yes" and "true" (case-sensitive); any other
// text means false.
inline bool ParseBoolText(std::string_view text) {
  return text == "1" || text == "yes" || text == "true";
}
inline std::string FormatBoolText(bool value) { return value ? "true" : "false"; }

// Integers: an optional '-', then at least one digit, read up to the first
// character that is not a digit ("12abc" gives 12). Nothing for no digits, a
// leading '+' or blank, or a number outside the signed 32-bit range.
inline std::optional<int32_t> ParseInt32Text(std::string_view text) {
  size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) pos = 1;
  const size_t first_digit = pos;
  int64_t magnitude = 0;
  const int64_t limit = negative ? 2147483648ll : 2147483647ll;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) return std::nullopt;
    ++pos;
  }
  if (pos == first_digit) return std::nullopt;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
inline std::string FormatInt32Text(int32_t value) { return std::to_string(value); }

// Doubles: strtod under the C locale; accepted only when the whole text was
// converted (leading blanks, exponents, hex floats, inf and nan as strtod reads
// them; trailing characters reject). Out-of-range numbers keep strtod's result.
double StrtodCLocale(const char* text, char** end);
inline std::optional<double> ParseDoubleText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string buffer(text);
  char* end = nullptr;
  const double value = StrtodCLocale(buffer.c_str(), &end);
  if (end == buffer.c_str() || end != buffer.c_str() + buffer.size()) return std::nullopt;
  return value;
}
// "%f" (fixed, six decimals) independent of the process locale.
std::string FormatDoubleText(double value);

FlagEntry MakeEntry(const char* name, FlagType type, const char* category, const char* description,
                    std::function<bool(std::string_view)> parse,
                    std::function<std::string()> format);

inline FlagEntry MakeBoolEntry(const char* name, const char* category, const char* description,
                               bool* storage) {
  return MakeEntry(
      name, FlagType::kBool, category, description,
      [storage](std::string_view text) {
        StoreFlag(*storage, ParseBoolText(text));
        return true;
      },
      [storage] { return FormatBoolText(ReadFlag(*storage)); });
}

inline FlagEntry MakeInt32Entry(const char* name, const char* category, const char* description,
                                int32_t* storage) {
  return MakeEntry(
      name, FlagType::kInt32, category, description,
      [storage](std::string_view text) {
        const auto value = ParseInt32Text(text);
        if (!value) return false;
        StoreFlag(*storage, *value);
        return true;
      },
      [storage] { return FormatInt32Text(ReadFlag(*storage)); });
}

inline FlagEntry MakeDoubleEntry(const char* name, const char* category, const char* description,
                                 double* storage) {
  return MakeEntry(
      name, FlagType::kDouble, category, description,
      [storage](std::string_view text) {
        const auto value = ParseDoubleText(text);
        if (!value) return false;
        StoreFlag(*storage, *value);
        return true;
      },
      [storage] { return FormatDoubleText(ReadFlag(*storage)); });
}

inline FlagEntry MakeStringEntry(const char* name, const char* category, const char* description,
                                 std::string& (*storage)(), ::orun::HostMutex& (*lock)()) {
  return MakeEntry(
      name, FlagType::kString, category, description,
      [storage, lock](std::string_view text) {
        std::string value(text);
        std::lock_guard guard(lock());
        storage().swap(value);
        return true;
      },
      [storage, lock] {
        std::lock_guard guard(lock());
        return storage();
      });
}

}  // namespace detail
}  // namespace orun::cvar

#define ORUN_DETAIL_FLAG_REGISTRAR_(name, make_entry) \
  static ::orun::cvar::FlagRegistrar FLAGS_##name##_registrar_(make_entry)
#define ORUN_DETAIL_FLAG_REGISTRAR_LIFECYCLE_(name, make_entry, lifecycle_value) \
  static ::orun::cvar::FlagRegistrar FLAGS_##name##_registrar_ =                 \
      ::orun::cvar::FlagRegistrar(make_entry).lifecycle(lifecycle_value)

#define ORUN_DETAIL_FLAG_STORAGE_(cpp_type, name, default_value)     \
  static constinit cpp_type FLAGS_##name##_value_ = (default_value); \
  cpp_type& FLAGS_##name##_storage_() { return FLAGS_##name##_value_; }

#define ORUN_DETAIL_FLAG_STRING_STORAGE_(name, default_value) \
  std::string& FLAGS_##name##_storage_() {                    \
    static std::string value(default_value);                  \
    return value;                                             \
  }                                                           \
  ::orun::HostMutex& FLAGS_##name##_lock_() {                 \
    static ::orun::HostMutex lock;                            \
    return lock;                                              \
  }                                                           \
  std::string FLAGS_##name##_copy_() {                        \
    std::lock_guard guard(FLAGS_##name##_lock_());            \
    return FLAGS_##name##_storage_();                         \
  }

#define ORUN_DETAIL_BOOL_ENTRY_(name, category, description) \
  ::orun::cvar::detail::MakeBoolEntry(#name, category, description, &FLAGS_##name##_value_)
#define ORUN_DETAIL_INT32_ENTRY_(name, category, description) \
  ::orun::cvar::detail::MakeInt32Entry(#name, category, description, &FLAGS_##name##_value_)
#define ORUN_DETAIL_DOUBLE_ENTRY_(name, category, description) \
  ::orun::cvar::detail::MakeDoubleEntry(#name, category, description, &FLAGS_##name##_value_)
#define ORUN_DETAIL_STRING_ENTRY_(name, category, description)                                  \
  ::orun::cvar::detail::MakeStringEntry(#name, category, description, &FLAGS_##name##_storage_, \
                                        &FLAGS_##name##_lock_)

// Definitions: storage, accessor and registrar. The _LIFECYCLE forms also set
// the record's lifecycle after registration.
#define ORUN_DEFINE_FLAG_BOOL(name, default_value, category, description) \
  ORUN_DETAIL_FLAG_STORAGE_(bool, name, default_value)                    \
  ORUN_DETAIL_FLAG_REGISTRAR_(name, ORUN_DETAIL_BOOL_ENTRY_(name, category, description))
#define ORUN_DEFINE_FLAG_INT32(name, default_value, category, description) \
  ORUN_DETAIL_FLAG_STORAGE_(int32_t, name, default_value)                  \
  ORUN_DETAIL_FLAG_REGISTRAR_(name, ORUN_DETAIL_INT32_ENTRY_(name, category, description))
#define ORUN_DEFINE_FLAG_DOUBLE(name, default_value, category, description) \
  ORUN_DETAIL_FLAG_STORAGE_(double, name, default_value)                    \
  ORUN_DETAIL_FLAG_REGISTRAR_(name, ORUN_DETAIL_DOUBLE_ENTRY_(name, category, description))
#define ORUN_DEFINE_FLAG_STRING(name, default_value, category, description) \
  ORUN_DETAIL_FLAG_STRING_STORAGE_(name, default_value)                     \
  ORUN_DETAIL_FLAG_REGISTRAR_(name, ORUN_DETAIL_STRING_ENTRY_(name, category, description))

#define ORUN_DEFINE_FLAG_BOOL_LIFECYCLE(name, default_value, category, description, lc) \
  ORUN_DETAIL_FLAG_STORAGE_(bool, name, default_value)                                  \
  ORUN_DETAIL_FLAG_REGISTRAR_LIFECYCLE_(name,                                           \
                                        ORUN_DETAIL_BOOL_ENTRY_(name, category, description), lc)
#define ORUN_DEFINE_FLAG_INT32_LIFECYCLE(name, default_value, category, description, lc) \
  ORUN_DETAIL_FLAG_STORAGE_(int32_t, name, default_value)                                \
  ORUN_DETAIL_FLAG_REGISTRAR_LIFECYCLE_(name,                                            \
                                        ORUN_DETAIL_INT32_ENTRY_(name, category, description), lc)
#define ORUN_DEFINE_FLAG_DOUBLE_LIFECYCLE(name, default_value, category, description, lc) \
  ORUN_DETAIL_FLAG_STORAGE_(double, name, default_value)                                  \
  ORUN_DETAIL_FLAG_REGISTRAR_LIFECYCLE_(                                                  \
      name, ORUN_DETAIL_DOUBLE_ENTRY_(name, category, description), lc)
#define ORUN_DEFINE_FLAG_STRING_LIFECYCLE(name, default_value, category, description, lc) \
  ORUN_DETAIL_FLAG_STRING_STORAGE_(name, default_value)                                   \
  ORUN_DETAIL_FLAG_REGISTRAR_LIFECYCLE_(                                                  \
      name, ORUN_DETAIL_STRING_ENTRY_(name, category, description), lc)

// Declarations for other units.
#define ORUN_DECLARE_FLAG_BOOL(name) bool& FLAGS_##name##_storage_()
#define ORUN_DECLARE_FLAG_INT32(name) int32_t& FLAGS_##name##_storage_()
#define ORUN_DECLARE_FLAG_DOUBLE(name) double& FLAGS_##name##_storage_()
#define ORUN_DECLARE_FLAG_STRING(name)       \
  std::string& FLAGS_##name##_storage_();    \
  ::orun::HostMutex& FLAGS_##name##_lock_(); \
  std::string FLAGS_##name##_copy_()

// The runtime's own flags (category "ORUN"), defined in the runtime library.
ORUN_DECLARE_FLAG_STRING(game_data_root);
ORUN_DECLARE_FLAG_STRING(user_data_root);
ORUN_DECLARE_FLAG_STRING(update_data_root);
ORUN_DECLARE_FLAG_STRING(cache_root);
ORUN_DECLARE_FLAG_STRING(metadata_root);
ORUN_DECLARE_FLAG_STRING(log_file);
ORUN_DECLARE_FLAG_STRING(log_level);
ORUN_DECLARE_FLAG_BOOL(log_verbose);
ORUN_DECLARE_FLAG_BOOL(fullscreen);
ORUN_DECLARE_FLAG_INT32(oruncrt_heap_size_mb);
