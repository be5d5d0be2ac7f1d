/*
 * Moves one line per call from the stream into the caller's store, remembering the end between
 * calls.
 */
#include "line_reader.h"

namespace orv::rec {

LineRead LineReader::read(LineStore& store) {
  LineRead line;
  while (!met_end_) {
    const int c = stream_.next();
    if (c == TextStream::kEnd) {
      met_end_ = true;
      break;
    }
    line.present = true;
    if (c == '\n') {
      line.ended_by_lf = true;
      break;
    }
    // A 20-character line gives stored 15 and length 20, so index 15 stays free for the NUL.
    if (line.stored < kLineCapacity) store[line.stored++] = static_cast<char>(c);
    ++line.length;
  }
  store[line.stored] = '\0';
  return line;
}

}  // namespace orv::rec
