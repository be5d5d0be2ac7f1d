#!/bin/sh
# Runs an aarch64 Linux program under qemu-user with the cross toolchain's libraries as the
# target's root: the emulator of the aarch64 build, one program so that it can stand in
# any command line.
exec "${ORV_QEMU_AARCH64:-qemu-aarch64}" -L "${ORV_AARCH64_SYSROOT:-/usr/aarch64-linux-gnu}" "$@"
