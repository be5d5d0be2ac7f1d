// The x87 precision control of the calling thread, for running the same calls with the
// 53-bit precision a library sets at load and with the 64 bits a MinGW program starts at.
#include "library.h"

namespace orvcall {

#if defined(__i386__)
namespace {
unsigned short control_word() {
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
}  // namespace

bool set_x87_precision(int bits) {
  unsigned short cw = control_word();
  cw = static_cast<unsigned short>((cw & ~0x0300u) | (bits == 64 ? 0x0300u : 0x0200u));
  __asm__ volatile("fldcw %0" : : "m"(cw));
  return true;
}

int x87_precision() {
  switch ((control_word() >> 8) & 3) {
    case 0: return 24;
    case 2: return 53;
    case 3: return 64;
    default: return 0;
  }
}
#else
bool set_x87_precision(int) { return false; }
int x87_precision() { return 0; }
#endif

}  // namespace orvcall
