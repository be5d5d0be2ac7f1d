#!/bin/sh
# Runs an aarch64 Linux program of the aarch64 build under qemu-user: the emulator of that
# build, one program so that it can stand in any command line. The programs name the cross
# toolchain's loader and libraries by their paths (aarch64-linux-gnu.cmake), so no prefix.
exec "${ORV_QEMU_AARCH64:-qemu-aarch64}" "$@"
