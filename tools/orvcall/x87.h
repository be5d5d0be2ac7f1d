// The x87 precision control of the calling thread, for running the same calls with the
// 53-bit precision a library sets at load and with the 64 bits a MinGW program starts at.
#ifndef ORVCALL_X87_H
#define ORVCALL_X87_H

namespace orvcall {

// Sets the x87 precision control of the calling thread to 53 or 64 bits. Returns false
// where there is no x87 unit to set (anything but 32-bit x86).
bool set_x87_precision(int bits);
// The x87 precision control of the calling thread in bits (24, 53 or 64), or 0 where there
// is no x87 unit in use.
int x87_precision();

}  // namespace orvcall

#endif
