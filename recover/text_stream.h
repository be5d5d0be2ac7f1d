// The text stream: the bytes of a parameter file as the line reader sees them.
//  - The first byte 0x1A ends the file; it and everything after it are never seen.
//  - CR LF is seen as LF alone, wherever the pair falls, across the edge of a read too.
//  - Every other byte, a lone CR or a NUL included, is a character 0 to 255.
//  - A read error ends the file, and so does the read bound: a stream takes at most
//    kReadLimit bytes of its source, and past them the file ends as if it ended there.
// The stream pulls bytes through a read function into a buffer of its own (no heap), so
// a small file costs one read, and it reads no further than the characters taken.
#ifndef ORVREC32_TEXT_STREAM_H
#define ORVREC32_TEXT_STREAM_H

#include <cstddef>
#include <cstdint>

namespace orv::rec {

// Reads up to CAPACITY bytes into BUFFER: the count read, 0 at the end of the file, or a
// negative number on an error.
using ReadBytes = std::ptrdiff_t (*)(void* source, unsigned char* buffer, std::size_t capacity);

class TextStream {
 public:
  static constexpr int kEnd = -1;
  static constexpr std::size_t kBufferSize = 512;
  // The most one stream reads: 1 MiB. A file the tool writes has at most 8 lines of 15
  // characters and their line ends, 128 bytes, and a hand-made file of eight lines needs no
  // more; yet whatever stands at the path (a sparse file of gigabytes, a /proc file that
  // never ends, a line without an end) costs a call at most 2048 reads of the buffer.
  static constexpr std::size_t kReadLimit = std::size_t{1} << 20;

  // A stream over SOURCE; with a null READ it is an empty stream (a file that failed to
  // open).
  TextStream(ReadBytes read, void* source) : read_(read), source_(source), ended_(!read) {}
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // The next character, 0 to 255, or kEnd once the stream has ended.
  int next();

  bool ended() const { return ended_; }
  // Whether the stream ended at a byte 0x1A (rather than the file's end or an error).
  bool ended_at_eof_marker() const { return eof_marker_; }
  // Whether the stream ended at the read bound, with kReadLimit bytes taken.
  bool ended_at_limit() const { return ended_ && left_ == 0 && !eof_marker_; }

 private:
  // Makes at least one unread byte available; false at the end of the file or on error.
  bool fill();

  ReadBytes read_;
  void* source_;
  bool ended_;
  bool eof_marker_ = false;
  std::size_t left_ = kReadLimit;  // bytes the stream may still read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  unsigned char buffer_[kBufferSize];
};

}  // namespace orv::rec

#endif
