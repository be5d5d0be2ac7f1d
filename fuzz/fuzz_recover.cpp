// Fuzz target: the input as a parameter file, read through RECOVER21 to RECOVER24 (compiled
// in, with a parameter folder inside the fuzz build) and compared with the plain model. The
// model decodes on its own; which subtrahend belongs to which line is the settings' layout,
// taken from the library's scramble.h.
//   bytes 0-3  the read settings of fuzz_reader, not used here: both targets start from
//              the same seeds (fuzz/corpus/)
//   the rest   the file, written for every export
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exports.h"
#include "orvrec32.h"
#include "orvrec32_settings.h"
#include "param_path.h"
#include "reference_model.h"
#include "scramble.h"

namespace {

using Recover = std::int32_t (*)(std::int32_t, float);

// F at file index INDEX of TO, or nowhere for an export without a file (INDEX -1).
template <int Index, typename F>
constexpr void place(std::array<Recover, orv::rec::kFileCount>& to, F f) {
  if constexpr (Index >= 0) to[Index] = f;
}

// The recovery exports by file index: every row of the export table that reads a file.
constexpr std::array<Recover, orv::rec::kFileCount> kRecover = [] {
  std::array<Recover, orv::rec::kFileCount> recover{};
#define FUZZ_RECOVER_PLACE(name, ...) place<orv::rec::file_index_of(#name)>(recover, &::name);
  ORVREC32_ROWS(FUZZ_RECOVER_PLACE)
#undef FUZZ_RECOVER_PLACE
  return recover;
}();

[[noreturn]] void mismatch(int which, std::int32_t line, float code, long long got,
                           long long want) {
  std::fprintf(stderr, "mismatch: %s(%d, %.9g): library %lld, model %lld\n",
               orv::rec::export_name(which).data(), line, static_cast<double>(code), got, want);
  std::abort();
}

void write_file(const char* path, const std::string& file) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::perror(path);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string file(reinterpret_cast<const char*>(data + 4), size - 4);
  const auto lines = orv::fuzz::model_lines(file);
  const float code = orv::rec::kCallerCode;

  for (int which = 0; which < orv::rec::kFileCount; ++which) {
    const Recover recover = kRecover[static_cast<std::size_t>(which)];
    write_file(orv::rec::param_path(ORV_FUZZ_PARAM_DIR, which).data(), file);
    for (std::int32_t p1 = -1; p1 <= 9; ++p1) {
      std::int32_t want = 0;
      if (p1 >= 1 && p1 <= 8) {
        const int n = p1 - 1;
        const std::int32_t value = orv::fuzz::model_value(
            orv::fuzz::model_store(lines[static_cast<std::size_t>(n)]),
            orv::fuzz::model_offset(orv::rec::kOffsetBase, orv::rec::kOffsetStep, n));
        const std::int64_t sub = orv::rec::subtrahend_of(which, n);
        const std::int64_t r = (static_cast<std::int64_t>(value) - sub) & 0xFFFFFFFFll;
        want = static_cast<std::int32_t>(r >= (1ll << 31) ? r - (1ll << 32) : r);
      }
      const std::int32_t got = recover(p1, code);
      if (got != want) mismatch(which, p1, code, got, want);
    }
    // Caller codes one unit in the last place away are refused on every line.
    for (float wrong : {std::nextafter(code, 0.0f), std::nextafter(code, 2.0f * code)}) {
      for (std::int32_t p1 = 1; p1 <= 8; ++p1) {
        const std::int32_t got = recover(p1, wrong);
        if (got != 0) mismatch(which, p1, wrong, got, 0);
      }
    }
  }
  return 0;
}
