// Keyed parameter-set interpolation: a phase byte (0 to 255) becomes a
// 52-byte parameter set (13 floats) interpolated in a table of sets placed at
// ascending key positions, piecewise-linearly or in Newton form. Both are
// built on element-wise sum, difference and scaling of sets, each float
// rounded to single precision. The operations compute the whole set before
// they store it, so an output may be one of the inputs.
#include <array>

#include "render/model_instances/item_parameters.h"
#include "velra_pch.h"

using guest::r32;

namespace {

using velra::game::model_instances::kParameterSetFloats;

constexpr uint32_t kK0 = 0x823E9434;  // the zero factor of the scaling
constexpr uint32_t kK1 = 0x82063DE0;  // the unit factor of the scaling
constexpr uint32_t kSetBytes = 4 * kParameterSetFloats;

using ParameterSet = std::array<float, kParameterSetFloats>;

ParameterSet load_set(const uint8_t* base, uint32_t address) {
  ParameterSet set;
  for (uint32_t i = 0; i < kParameterSetFloats; ++i)
    set[i] = guest::load_f32(base, address + 4 * i);
  return set;
}

void store_set(uint8_t* base, uint32_t address, const ParameterSet& set) {
  for (uint32_t i = 0; i < kParameterSetFloats; ++i)
    guest::store_f32(base, address + 4 * i, set[i]);
}

ParameterSet add(const ParameterSet& a, const ParameterSet& b) {
  ParameterSet sum;
  for (uint32_t i = 0; i < kParameterSetFloats; ++i) sum[i] = a[i] + b[i];
  return sum;
}

ParameterSet subtract(const ParameterSet& a, const ParameterSet& b) {
  ParameterSet difference;
  for (uint32_t i = 0; i < kParameterSetFloats; ++i) difference[i] = a[i] - b[i];
  return difference;
}

// A factor equal to the image's zero gives a zero set (whatever A holds),
// one equal to its unit a copy of A; the comparisons are ordered, so a NaN
// factor multiplies.
ParameterSet scale(const uint8_t* base, const ParameterSet& a, double factor) {
  ParameterSet scaled{};
  if (factor == static_cast<double>(guest::load_f32(base, kK0))) return scaled;
  if (factor == static_cast<double>(guest::load_f32(base, kK1))) return a;
  for (uint32_t i = 0; i < kParameterSetFloats; ++i) {
    scaled[i] = static_cast<float>(static_cast<double>(a[i]) * factor);
  }
  return scaled;
}

// The distance of the phase from a key position, as a single-precision value.
float key_distance(int32_t phase, int32_t key) { return static_cast<float>(phase - key); }

}  // namespace

// Sum of two parameter sets: r3 = output, r4 = A, r5 = B; r3 = output.
PPC_FUNC_IMPL(__imp__sub_824B07C0) {
  store_set(base, r32(ctx.r3), add(load_set(base, r32(ctx.r4)), load_set(base, r32(ctx.r5))));
}

// Difference of two parameter sets: r3 = output, r4 = A, r5 = B (A - B);
// r3 = output.
PPC_FUNC_IMPL(__imp__sub_824B0910) {
  store_set(base, r32(ctx.r3), subtract(load_set(base, r32(ctx.r4)), load_set(base, r32(ctx.r5))));
}

// A parameter set scaled: r3 = output, r5 = A, f1 = factor; r3 = output.
PPC_FUNC_IMPL(__imp__sub_824B0A60) {
  store_set(base, r32(ctx.r3), scale(base, load_set(base, r32(ctx.r5)), ctx.f1));
}

// Piecewise-linear interpolation: r3 = output, r4 = phase (byte), r5 = key
// positions (bytes, ascending), r6 = the sets (52 bytes each, one per key),
// r7 = key count (byte, at least 1); r3 = output. A phase outside the keys
// extrapolates along the first or last interval; a phase the search lands on
// gives that key's set as it stands.
PPC_FUNC_IMPL(__imp__sub_824B0CE0) {
  const uint32_t output = r32(ctx.r3), positions = r32(ctx.r5), values = r32(ctx.r6);
  const int32_t phase = static_cast<int32_t>(ctx.r4 & 0xFF);
  const int32_t count = static_cast<int32_t>(ctx.r7 & 0xFF);
  auto key = [&](int32_t k) {
    return static_cast<int32_t>(guest::load_u8(base, positions + static_cast<uint32_t>(k)));
  };
  auto set_address = [&](int32_t k) { return values + kSetBytes * static_cast<uint32_t>(k); };
  if (count == 1) {
    guest::copy_guest(base, output, values, kSetBytes);
    return;
  }
  int32_t lo = 0, hi = 1;
  if (phase < key(0)) {
    lo = 0, hi = 1;
  } else if (phase > key(count - 1)) {
    lo = count - 2, hi = count - 1;
  } else {
    lo = 0, hi = count - 1;
    while (lo < hi && lo != hi - 1) {
      const int32_t mid = (lo + hi) / 2;
      if (phase < key(mid)) {
        hi = mid;
      } else if (phase == key(mid)) {
        guest::copy_guest(base, output, set_address(mid), kSetBytes);
        return;
      } else {
        lo = mid;
      }
    }
  }
  const ParameterSet low = load_set(base, set_address(lo));
  const ParameterSet difference = subtract(load_set(base, set_address(hi)), low);
  const float t = key_distance(phase, key(lo)) / key_distance(key(hi), key(lo));
  store_set(base, output, add(low, scale(base, difference, t)));
}

// Interpolation in Newton form: the arguments of the linear routine, the sets
// being the Newton coefficients of the keys as nodes; r3 = output.
// R = V[n-1], then R = V[k] + (phase - K[k]) R for k = n-2 down to 0.
PPC_FUNC_IMPL(__imp__sub_824B0C18) {
  const uint32_t output = r32(ctx.r3), positions = r32(ctx.r5), values = r32(ctx.r6);
  const int32_t phase = static_cast<int32_t>(ctx.r4 & 0xFF);
  const int32_t count = static_cast<int32_t>(ctx.r7 & 0xFF);
  ParameterSet result = load_set(base, values + kSetBytes * static_cast<uint32_t>(count - 1));
  for (int32_t k = count - 2; k >= 0; --k) {
    const uint32_t kk = static_cast<uint32_t>(k);
    const float distance = key_distance(phase, guest::load_u8(base, positions + kk));
    result = add(scale(base, result, distance), load_set(base, values + kSetBytes * kk));
  }
  store_set(base, output, result);
}
