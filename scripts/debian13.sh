#!/usr/bin/env bash
# Runs the tests on Debian 13 from this Debian machine: makes a Debian 13 root with
# Debian's mmdebstrap in build/debian13/root (kept between runs and made anew when this
# script or scripts/install-deps.sh changes), gives it the machine's CA certificates, and
# runs the README's two commands inside it on a fresh clone of this checkout's HEAD, as on a
# new machine: scripts/demo.sh, then scripts/test.sh for the presets named (default: native
# wasm win32). Each installs there what scripts/install-deps.sh names for it.
# /proc, /dev and /sys are mounted into the root only inside a mount namespace of this
# script's own, and unmounted on the way out whatever happens: the rest of the machine never
# sees them, and nothing removed here can reach through them.
# Needs root (mmdebstrap, chroot, mount). Usage: scripts/debian13.sh [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(native wasm win32)
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "debian13: making and entering a Debian 13 root needs root (mmdebstrap, chroot," \
    "mount); run as root, or leave this step out: scripts/test.sh PRESET..." >&2
  exit 1
fi
scripts/install-deps.sh debian13

top=$PWD/build/debian13
root=$top/root
stamp=$top/root.stamp
source=/orv   # the clone's place inside the root

# What a fresh Debian 13 machine has beyond the base system: the certificates and git, with
# which the source was fetched. Everything else comes from scripts/install-deps.sh.
suite=trixie
mirror=http://deb.debian.org/debian
include=ca-certificates,git

# The root is kept as long as what made it is unchanged: this script and the package lists.
key=$( { cat scripts/debian13.sh scripts/install-deps.sh; echo "$suite $mirror $include"; } |
  sha256sum | cut -d' ' -f1)

# Refuses to go on when anything is mounted at or below the root in this namespace, before
# anything there is removed; rm also stays on the root's own file system.
no_mounts_below() {
  if findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1' | grep -q .; then
    echo "debian13: something is mounted below $root; unmount it first" >&2
    exit 1
  fi
}

mkdir -p "$top"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$key" ]; then
  echo "=== debian13: making the Debian 13 root in $root ==="
  no_mounts_below
  rm -f "$stamp"
  rm -rf --one-file-system "$root"
  # In a mount namespace of its own too, so that what mmdebstrap mounts while it works
  # goes with it, even when it is stopped.
  unshare --mount --propagation private mmdebstrap --quiet --include="$include" "$suite" "$root" \
    "deb $mirror $suite main" \
    "deb $mirror $suite-updates main" \
    "deb ${mirror}-security $suite-security main"
  echo "$key" >"$stamp"
else
  echo "=== debian13: the Debian 13 root in $root, made before with these package lists ==="
fi

# The machine's certificate authorities, so that apt and npm inside reach the registries as
# they do here; the ones added locally also survive a later update-ca-certificates there.
cp -RT --remove-destination /etc/ssl/certs "$root/etc/ssl/certs"
if [ -d /usr/local/share/ca-certificates ]; then
  cp -RT /usr/local/share/ca-certificates "$root/usr/local/share/ca-certificates"
fi
cp --remove-destination /etc/resolv.conf "$root/etc/resolv.conf"

# A fresh clone of HEAD: what was committed is what is tested.
no_mounts_below
rm -rf --one-file-system "${root:?}$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  if ! git diff --quiet HEAD 2>/dev/null; then
    echo "debian13: note: uncommitted changes are not tested here, only HEAD ($(git rev-parse --short HEAD))"
  fi
  git clone --quiet --no-hardlinks "$PWD" "$root$source"
else
  mkdir -p "$root$source"
  find . -path ./build -prune -o -type f -print0 | tar --null -T - -cf - | tar -xf - -C "$root$source"
fi

# Runs the steps inside the root, in a mount namespace of their own. The environment is a
# fresh one, as on a new machine, with what reaches the registries from here.
inside=$(cat <<'EOF'
set -euo pipefail
root=$1 source=$2
shift 2
unmount() {
  # Processes left running in the root (a Wine server, a browser) are ended first, by id,
  # and given up to five seconds to go.
  local p left tries=50
  while [ "$tries" -gt 0 ]; do
    left=0
    for p in /proc/[0-9]*; do
      if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then
        kill -9 "${p#/proc/}" 2>/dev/null || true
        left=1
      fi
    done
    [ "$left" = 1 ] || break
    sleep 0.1
    tries=$((tries - 1))
  done
  umount -R "$root/sys" 2>/dev/null || umount -R -l "$root/sys" || true
  umount -R "$root/dev" 2>/dev/null || umount -R -l "$root/dev" || true
  umount "$root/proc" 2>/dev/null || umount -l "$root/proc" || true
}
trap unmount EXIT
trap 'exit 143' TERM
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
# The steps run with SIGINT at its default, which a background job of a script would ignore.
run() {
  env -i --default-signal=INT HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
    NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
    ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
    ${no_proxy:+no_proxy=$no_proxy} \
    chroot "$root" /bin/bash -c "cd $source && $*"
}
# The README's two commands, in its order: on a new root the main job installs what the
# native build needs, the tests the rest. Each runs in the background, so that a TERM ends
# the wait at once and the trap above ends its processes.
status=0
run scripts/demo.sh &
wait $! || status=1
run scripts/test.sh "$@" &
wait $! || status=1
exit "$status"
EOF
)
# An interrupt or a TERM here is passed on as a TERM to the steps inside, which end their
# processes and unmount before they exit.
unshare --mount --propagation private \
  bash -c "$inside" debian13 "$root" "$source" "${presets[@]}" &
inner=$!
trap 'kill -TERM "$inner" 2>/dev/null; wait "$inner"; exit 130' INT
trap 'kill -TERM "$inner" 2>/dev/null; wait "$inner"; exit 143' TERM
wait "$inner"
