#!/usr/bin/env bash
# Checks that a build is reproducible: for each preset, builds the libraries, the tools and
# the package twice, from two copies of the source tree at different paths (one with the
# files' times kept, one with them all new), under different umasks and time zones, and
# compares what they made byte for byte: the package, each file in it, and the libraries,
# import libraries and tools of the build tree. Prints each file that differs and how.
# The copies and their builds stay in build/reproducible/ for a look after a failure.
# Usage: scripts/reproducible.sh [PRESET...]   (default: native win32 win64)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(native win32 win64)
fi
for preset in "${presets[@]}"; do
  scripts/install-deps.sh "$preset"
done

top=$PWD/build/reproducible
rm -rf "$top"
mkdir -p "$top"

# The copies are no git checkouts, so each build is told the commit it was copied from, as
# a user's rebuild of a deployed file records it: the libraries carry it (and "unknown"
# outside a checkout).
commit=unknown
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  commit=$(git rev-parse HEAD)
fi

# The two builds, as "folder|umask|time zone". The folder names differ in length, so that
# a leaked path also moves everything after it.
sides=("one|022|UTC" "the-second-build|002|Pacific/Kiritimati")

# The source as the checkout holds it, edits included: the files git tracks or would track.
source_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard --deduplicate |
      while IFS= read -r -d '' f; do
        if [ -e "$f" ]; then printf '%s\0' "$f"; fi
      done
  else
    find . -path ./build -prune -o -path ./.git -prune -o -type f -print0
  fi
}

# Compares two archives entry by entry and prints what differs, with both values: the
# entries or their order, and for each entry its mode, owner, time, extra fields or content;
# for a .tar.gz also the gzip header's time and system.
compare_archives() {
  python3 - "$1" "$2" <<'EOF'
import hashlib, sys, tarfile, zipfile

def entries(path):
    out = []
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            for i in z.infolist():
                out.append((i.filename, {
                    "attributes": "%08x" % i.external_attr,
                    "time": "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time,
                    "extra": i.extra.hex(),
                    "system": i.create_system,
                    "content": "-" if i.is_dir() else hashlib.sha256(z.read(i)).hexdigest()[:16]}))
    else:
        with open(path, "rb") as f:
            head = f.read(10)
        out.append(("(gzip header)", {"time": int.from_bytes(head[4:8], "little"),
                                      "system": head[9]}))
        with tarfile.open(path) as t:
            for i in t.getmembers():
                out.append((i.name, {
                    "type": i.type.decode(), "mode": "%o" % i.mode,
                    "owner": "%d:%d %s:%s" % (i.uid, i.gid, i.uname, i.gname),
                    "time": i.mtime, "link": i.linkname,
                    "content": hashlib.sha256(t.extractfile(i).read()).hexdigest()[:16]
                               if i.isfile() else "-"}))
    return out

a, b = entries(sys.argv[1]), entries(sys.argv[2])
names_a, names_b = [n for n, _ in a], [n for n, _ in b]
if names_a != names_b:
    print("the entries or their order differ (first | second):")
    width = max(len(names_a), len(names_b))
    pairs = zip(names_a + [""] * (width - len(names_a)), names_b + [""] * (width - len(names_b)))
    for x, y in [p for p in pairs if p[0] != p[1]][:10]:
        print("  %s | %s" % (x, y))
fields_b = dict(b)
differing = [(n, f) for n, f in a if n in fields_b and f != fields_b[n]]
for name, f in differing[:20]:
    g = fields_b[name]
    print(name + ": " + "; ".join("%s %s | %s" % (k, f[k], g.get(k)) for k in f if f[k] != g.get(k)))
if len(differing) > 20:
    print("... and %d more entries" % (len(differing) - 20))
EOF
}

# Says how two files differ: the number of differing bytes and the first few of them, the
# headers as objdump reads them, and the printable strings of one that the other lacks (a
# leaked path or time shows there; an import library's member headers are left out, the
# headers name its members).
explain() {
  local a=$1 b=$2
  if [ ! -e "$b" ]; then
    echo "    only in the first build"
    return
  fi
  local sa sb
  sa=$(stat -c %s "$a")
  sb=$(stat -c %s "$b")
  echo "    sizes $sa and $sb; $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ; first differences (offset, octal bytes):"
  cmp -l "$a" "$b" 2>/dev/null | head -n 5 | sed 's/^/      /' || true
  diff <(objdump -p "$a" 2>/dev/null | sed "s|$a|FILE|") <(objdump -p "$b" 2>/dev/null | sed "s|$b|FILE|") |
    grep '^[<>]' | head -n 10 | sed 's/^/      headers: /' || true
  diff <(strings -a -n 6 "$a" | sort -u) <(strings -a -n 6 "$b" | sort -u) | grep '^[<>]' |
    grep -v '^. /[0-9/]* ' | head -n 10 | sed 's/^/      strings: /' || true
}

failed=()
for preset in "${presets[@]}"; do
  echo "=== reproducible: $preset ==="
  start=$SECONDS
  dirs=()
  for side in "${sides[@]}"; do
    IFS='|' read -r name mask zone <<<"$side"
    src=$top/$preset/$name/src
    mkdir -p "$src"
    keep_times=()
    if [ "$name" != one ]; then keep_times=(--touch); fi
    source_files | tar --null -T - -cf - | tar -x "${keep_times[@]}" -f - -C "$src"
    (
      cd "$src"
      umask "$mask"
      export TZ=$zone
      cmake --preset "$preset" -DORV_BUILD_TESTS=OFF -DORV_BUILD_COMMIT="$commit" >/dev/null
      cmake --build --preset "$preset" >/dev/null
      cd "build/$preset"
      cpack >/dev/null
    ) || { echo "build in $src failed" >&2; failed+=("$preset"); continue 2; }
    dirs+=("$src/build/$preset")
  done

  a=${dirs[0]}
  b=${dirs[1]}
  differ=0
  compared=0
  # The package, then each file in it.
  for pkg in "$a"/orv-*.zip "$a"/orv-*.tar.gz; do
    [ -e "$pkg" ] || continue
    rel=${pkg#"$a"/}
    compared=$((compared + 1))
    if cmp -s "$pkg" "$b/$rel"; then continue; fi
    differ=1
    echo "differs: $rel"
    if [ -e "$b/$rel" ]; then
      compare_archives "$pkg" "$b/$rel" | sed 's/^/    /'
    else
      echo "    only in the first build"
    fi
  done
  # The build tree's libraries, import libraries and tools.
  while IFS= read -r -d '' f; do
    rel=${f#"$a"/}
    compared=$((compared + 1))
    if cmp -s "$f" "$b/$rel"; then continue; fi
    differ=1
    echo "differs: $rel"
    explain "$f" "$b/$rel"
  done < <(find "$a/signal" "$a/recover" "$a/tools" -maxdepth 2 -type f \
             \( -name '*.dll' -o -name '*.dll.a' -o -name '*.so' -o -name '*.exe' \
                -o -name orvcall -o -name orvparam \) -print0 | sort -z)
  # The packaged files themselves, to name the one that differs.
  if [ "$differ" -ne 0 ]; then
    for d in "$a" "$b"; do
      rm -rf "$d/unpacked"
      mkdir -p "$d/unpacked"
      for pkg in "$d"/orv-*.zip "$d"/orv-*.tar.gz; do
        if [ -e "$pkg" ]; then (cd "$d/unpacked" && cmake -E tar xf "$pkg"); fi
      done
    done
    while IFS= read -r -d '' f; do
      rel=${f#"$a/unpacked"/}
      if ! cmp -s "$f" "$b/unpacked/$rel"; then
        echo "differs in the package: $rel"
        explain "$f" "$b/unpacked/$rel"
      fi
    done < <(find "$a/unpacked" -type f -print0 | sort -z)
  fi

  if [ "$compared" -lt 3 ]; then
    echo "found nothing to compare in $a" >&2
    differ=1
  fi
  if [ "$differ" -ne 0 ]; then
    failed+=("$preset")
  else
    echo "$preset: $compared files the same in both builds ($((SECONDS - start)) s)"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "not reproducible: ${failed[*]}" >&2
  exit 1
fi
echo "reproducible: ${presets[*]}"
