"""The calling thread's floating-point states of the other tests, set through the C
library (fesetround, feenableexcept, and on x86 glibc's environment that flushes
subnormals and reads them as zero), and the whole environment read back with fegetenv."""
import contextlib
import ctypes
import platform

import numpy as np

_libc = ctypes.CDLL(None)
_X86 = platform.machine() in ("x86_64", "AMD64", "i386", "i686")

if _X86:
    FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW = 0x01, 0x04, 0x08
    FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO = 0x400, 0x800, 0xC00
else:  # aarch64
    FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW = 0x01, 0x02, 0x04
    FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO = 0x800000, 0x400000, 0xC00000

_TRAPS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW


def environment():
    """The thread's floating-point controls as fegetenv gives them: on x86 the x87 control
    word and the control bits of MXCSR, elsewhere FPCR. Not the flags: NumPy clears those
    around each ufunc call, and np.errstate(all="raise") checks what a loop leaves raised."""
    buffer = ctypes.create_string_buffer(64)
    assert _libc.fegetenv(buffer) == 0
    raw = buffer.raw
    if _X86:
        mxcsr = int.from_bytes(raw[28:32], "little") & 0xFFC0
        return raw[0:2], mxcsr
    return raw[0:4]


def _ftz_daz():
    # glibc's x86-64 fenv_t ends with MXCSR, which fesetenv loads: FTZ is bit 15, DAZ bit 6.
    buffer = ctypes.create_string_buffer(64)
    assert _libc.fegetenv(buffer) == 0
    mxcsr = int.from_bytes(buffer.raw[28:32], "little") | 0x8040
    ctypes.memmove(ctypes.addressof(buffer) + 28, mxcsr.to_bytes(4, "little"), 4)
    assert _libc.fesetenv(buffer) == 0
    assert int.from_bytes(environment()[1].to_bytes(4, "little"), "little") & 0x8040 == 0x8040


# NAME -> function that changes the state from the default one.
STATES = {
    "rounding_down": lambda: _libc.fesetround(FE_DOWNWARD),
    "rounding_up": lambda: _libc.fesetround(FE_UPWARD),
    "rounding_toward_zero": lambda: _libc.fesetround(FE_TOWARDZERO),
}
if _X86 and platform.architecture()[0] == "64bit":
    STATES["ftz_daz"] = _ftz_daz
    STATES["traps"] = lambda: _libc.feenableexcept(_TRAPS)

    def _everything():
        _ftz_daz()
        _libc.fesetround(FE_UPWARD)
        _libc.feenableexcept(_TRAPS)

    STATES["everything_changed"] = _everything


@contextlib.contextmanager
def state(name):
    """Runs the block in state NAME (None: the default) with every floating-point flag that
    the block leaves raised an error, checks that it left the controls as it found them,
    and restores the default."""
    saved = environment()
    try:
        if name is not None:
            STATES[name]()
        before = environment()
        with np.errstate(all="raise"):
            yield
        after = environment()
    finally:
        _libc.fedisableexcept(0x3F)
        assert _libc.fesetenv(ctypes.c_void_p(-1)) == 0  # FE_DFL_ENV
    assert after == before, f"the floating-point environment changed in state {name}"
    assert environment() == saved
