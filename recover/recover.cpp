// RECOVER21 to RECOVER24: open the export's parameter file, read and decode its first eight
// lines, close it and return the result of the line asked for. Everything a call uses
// lives on its own stack: nothing is allocated, cached or shared between calls.
#include <cstddef>
#include <cstdint>

#include "decode.h"
#include "exports.h"
#include "line_reader.h"
#include "orv/caller_code.h"
#include "orvrec32.h"
#include "orvrec32_settings.h"
#include "param_file.h"
#include "param_path.h"
#include "scramble.h"
#include "text_stream.h"

namespace orv::rec {
namespace {

// Exact equality with the library's caller code, tested on the bits: no floating-point
// operation, so no caller state can make it trap.
static_assert(is_library_code(kCallerCode));

// The recovery exports share one refusal value, the line result of a refused call.
constexpr std::int32_t kRefused =
    static_cast<std::int32_t>(find_export(kExports, "RECOVER21").refusal);

// FILE_INDEX 0 to 3 picks the export's subtrahends.
std::int32_t recover(int file_index, const char* path, std::int32_t line, float code) {
  const bool ok = code_matches(code, kCallerCode);
  ParamFile file(path);
  TextStream stream(file.is_open() ? &ParamFile::read : nullptr, &file);
  LineReader reader(stream);
  LineStore store;
  std::int32_t results[kLineCount];
  for (int n = 0; n < kLineCount; ++n) {
    reader.read(store);
    const std::int32_t value = decode_line(store, sizeof(store), offset_of_line(n));
    results[n] = ok ? subtract_wrapping(value, subtrahend_of(file_index, n)) : kRefused;
  }
  // The file closes when FILE goes out of scope, after the pick.
  if (line < 1 || line > kLineCount) return 0;
  return results[line - 1];
}

// The export of file INDEX, which reads the path built for it at compile time.
template <int Index>
std::int32_t recover_file(std::int32_t line, float code) {
  static_assert(find_export(kExports, export_name(Index).data()).refusal == kRefused);
  static constexpr auto kPath = param_path(kParamDir, Index);
  return recover(Index, kPath.data(), line, code);
}

}  // namespace
}  // namespace orv::rec

extern "C" std::int32_t ORVREC32_CALL RECOVER21(std::int32_t p1, float code) {
  return orv::rec::recover_file<0>(p1, code);
}
extern "C" std::int32_t ORVREC32_CALL RECOVER22(std::int32_t p1, float code) {
  return orv::rec::recover_file<1>(p1, code);
}
extern "C" std::int32_t ORVREC32_CALL RECOVER23(std::int32_t p1, float code) {
  return orv::rec::recover_file<2>(p1, code);
}
extern "C" std::int32_t ORVREC32_CALL RECOVER24(std::int32_t p1, float code) {
  return orv::rec::recover_file<3>(p1, code);
}
