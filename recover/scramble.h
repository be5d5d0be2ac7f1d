// The scramble of this build: the character offset of every line position and the
// subtrahend of every line of every recovery export, from the build-time settings. The
// library reads its files with them; the parameter tool, the tests, the benchmark and the
// fuzz targets write and check files with the same.
#ifndef ORVREC32_SCRAMBLE_H
#define ORVREC32_SCRAMBLE_H

#include <cstddef>
#include <cstdint>

#include "decode.h"
#include "orvrec32_settings.h"
#include "param_path.h"

namespace orv::rec {

static_assert(kSubtrahends.size() == static_cast<std::size_t>(kFileCount * kLineCount));

// The character offset of the line at zero-based position N.
constexpr std::uint8_t offset_of_line(int n) { return line_offset(kOffsetBase, kOffsetStep, n); }

// The subtrahend of the line at zero-based position N of file FILE_INDEX: the settings
// list RECOVER21's eight, then RECOVER22's, and so on.
constexpr std::int32_t subtrahend_of(int file_index, int n) {
  return kSubtrahends[static_cast<std::size_t>(file_index * kLineCount + n)];
}

}  // namespace orv::rec

#endif
