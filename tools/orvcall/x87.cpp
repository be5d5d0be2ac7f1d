/*
 * Reads and sets the precision field, bits 8 and 9 of the x87 control word, on 32-bit x86; other
 * builds get stubs returning false and 0.
 */
#include "x87.h"


#include "orv/fp_control.h"

namespace orvcall {

#if defined(__i386__)
bool set_x87_precision(int bits) {
  unsigned cw = orv::fp::read_x87_control();
  // Both bits are cleared first, so that 0x0200 can replace 0x0300.
  cw = (cw & ~0x0300u) | (bits == 64 ? 0x0300u : 0x0200u);
  orv::fp::write_x87_control(static_cast<std::uint16_t>(cw));
  return true;
}

int x87_precision() {
  switch ((orv::fp::read_x87_control() >> 8) & 3) {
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
