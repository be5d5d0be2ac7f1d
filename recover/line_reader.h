// The line reader: eight reads of one line each from a text stream into a line store of
// 15 characters and a NUL.
//  - A read takes characters up to an LF, which it consumes and does not store.
//  - A line longer than 15 characters keeps its first 15; the rest of it, through its LF,
//    is consumed and dropped, so read k always holds line k of the file.
//  - At the end of the file a read keeps what it took; once a read has met the end,
//    every later read yields the empty text without touching the stream.
#ifndef ORVREC32_LINE_READER_H
#define ORVREC32_LINE_READER_H

#include <cstddef>
#include <cstdint>

#include "decode.h"
#include "text_stream.h"

namespace orv::rec {

using LineStore = char[kLineCapacity + 1];

// What one read found; the library needs only the store, the parameter tool the rest.
struct LineRead {
  std::size_t stored = 0;    // characters in the store, NUL bytes included: 0 to 15
  std::uint64_t length = 0;  // characters of the whole line, before its line end
  bool present = false;      // the file has this line (a character or an LF was taken)
  bool ended_by_lf = false;  // the line ended at an LF rather than the end of the file
};

class LineReader {
 public:
  explicit LineReader(TextStream& stream) : stream_(stream) {}

  // Reads the next line into STORE, NUL-terminated.
  LineRead read(LineStore& store);

 private:
  TextStream& stream_;
  bool met_end_ = false;
};

}  // namespace orv::rec

#endif
