#include "text_stream.h"

namespace orv::rec {
namespace {
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kEofMarker = 0x1A;
}  // namespace

bool TextStream::fill() {
  if (pos_ < len_) return true;
  if (ended_ || left_ == 0) {
    ended_ = true;
    return false;
  }
  const std::size_t wanted = left_ < kBufferSize ? left_ : kBufferSize;
  const std::ptrdiff_t got = read_(source_, buffer_, wanted);
  if (got <= 0 || static_cast<std::size_t>(got) > wanted) {
    ended_ = true;  // the end of the file, or a read error, which counts as the end
    return false;
  }
  left_ -= static_cast<std::size_t>(got);
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  return true;
}

int TextStream::next() {
  if (!fill()) {
    ended_ = true;
    return kEnd;
  }
  const unsigned char c = buffer_[pos_++];
  if (c == kEofMarker) {
    ended_ = true;
    eof_marker_ = true;
    pos_ = len_;
    return kEnd;
  }
  // A CR is an LF when the byte after it, perhaps in the next read, is an LF. fill()
  // refills only once this buffer is used up, so the CR needs no keeping.
  if (c == kCR && fill() && buffer_[pos_] == kLF) {
    ++pos_;
    return kLF;
  }
  return c;
}

}  // namespace orv::rec
