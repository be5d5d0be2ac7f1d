// Ordinary arguments for any export, as the 32-bit words its invoker takes (orv/invoke.h):
// the caller code given, round single-precision values, small integers. Kept on the stack,
// so building them allocates nothing and makes no system call. For the robustness tests and
// the benchmarks, which call every export of a table alike.
#ifndef ORV_TESTING_PLAUSIBLE_WORDS_H
#define ORV_TESTING_PLAUSIBLE_WORDS_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "orv/export_entry.h"

namespace orv::testing {

// The most slots an export of TABLE takes.
template <const auto& Table>
consteval std::size_t most_slots() {
  std::size_t n = 0;
  for (const ExportEntry& e : Table) n = e.args.size() > n ? e.args.size() : n;
  return n;
}

// The words for row I of TABLE with the caller code CODE.
template <const auto& Table>
std::array<std::uint32_t, most_slots<Table>()> plausible_words(std::size_t i, float code) {
  constexpr float kValues[] = {100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.0f, 0.5f};
  const ExportEntry& e = Table[i];
  std::array<std::uint32_t, most_slots<Table>()> words{};
  for (std::size_t j = 0; j < e.args.size(); ++j) {
    if (e.args[j] == kArgCode) {
      words[j] = std::bit_cast<std::uint32_t>(code);
    } else if (e.args[j] == kArgSingle) {
      words[j] = std::bit_cast<std::uint32_t>(kValues[j % std::size(kValues)]);
    } else {
      words[j] = static_cast<std::uint32_t>(j + 3);
    }
  }
  return words;
}

}  // namespace orv::testing

#endif
