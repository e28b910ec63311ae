#!/usr/bin/env bash
# A version pinned in web/sources.txt that the archive no longer holds: the builds take the archive's
# version of the same package for the machine's suite and say so in one line; only a package the archive
# lacks altogether fails. Quick: it asks the package index (apt-cache, apt-get source --print-uris) and
# fetches nothing. Exits 77 (skipped) where no source-package entry is set up. With --build it also builds
# the desktop's codec libraries in a scratch copy of the scripts with their pin made unavailable.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/debian-sources.sh"
pkg=libsdl2-mixer
pinned=$(awk -v p=$pkg '$1 == p { print $2 }' "$root/web/sources.txt")
if ! apt-cache madison "$pkg" 2>/dev/null | grep -q ' Sources$'; then
  echo "source_pins: no source-package entry for $pkg (scripts/install-deps adds one); skipped"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# The archive's newest of the package for the suite, as the fallback must choose it.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
archive=$(apt-cache madison "$pkg" | awk -F' *[|] *' -v s="$suite" '$3 ~ (" " s "/[^ ]+ Sources$") { print $2 }' |
          sort -V | tail -n1)

# PINNED EXPECTED_VERSION EXPECTED_LINE (empty: none); one case a line.
gone="$pinned+gone1"
while IFS='|' read -r pin want line; do
  got=$(source_version "$pkg" "$pin" "test" 2>"$scratch/err")
  rc=$?
  said=$(cat "$scratch/err")
  if [ $rc -ne 0 ] || [ "$got" != "$want" ]; then
    fail "pin $pin: got '$got' (exit $rc), want $want"
  elif [ "$said" != "$line" ]; then
    fail "pin $pin: said '$said', want '$line'"
  else
    ok "pin $pin: $got${line:+, saying so}"
  fi
done <<CASES
$pinned|$pinned|$( [ "$pinned" = "$archive" ] || echo "test: $pkg: pinned $pinned not in the archive, using $archive")
$gone|$archive|test: $pkg: pinned $gone not in the archive, using $archive
0.0.1-1|$archive|test: $pkg: pinned 0.0.1-1 not in the archive, using $archive
CASES

# The version taken is one apt-get can fetch.
if apt-get source --print-uris -q "$pkg=$archive" 2>/dev/null | grep -q "\.dsc'\? "; then
  ok "apt-get source finds $pkg=$archive"
else
  fail "apt-get source does not find $pkg=$archive"
fi

# The source folder is named after the version taken; one already unpacked is not fetched again.
upstream=${archive#*:}; upstream=${upstream%-*}
mkdir -p "$scratch/src/$pkg-$upstream"
dir=$(fetch_source "$scratch/src" "$pkg" "$gone" "test" 2>"$scratch/err")
if [ "$dir" = "$scratch/src/$pkg-$upstream" ] && [ "$(wc -l <"$scratch/err")" -eq 1 ]; then
  ok "fetch_source of a gone pin uses $pkg-$upstream, in one line"
else
  fail "fetch_source of a gone pin: '$dir', said: $(cat "$scratch/err")"
fi

# A package the archive does not have fails, naming it.
if out=$(source_version pairo-no-such-source 1.0-1 "test" 2>&1 >/dev/null); then
  fail "a missing package was accepted"
elif [[ "$out" == *"no source package pairo-no-such-source"* ]]; then
  ok "a missing package fails: $out"
else
  fail "a missing package fails without naming it: $out"
fi

# The whole desktop codec build from a copy whose pin is gone (fetches and compiles; a minute or two).
if [ "${1:-}" = "--build" ]; then
  mkdir -p "$scratch/tree/web"
  cp -r "$root/scripts" "$scratch/tree/"
  sed "s/^$pkg .*/$pkg $gone/" "$root/web/sources.txt" >"$scratch/tree/web/sources.txt"
  prefix=$("$scratch/tree/scripts/build-codec-libs" "$scratch/cache" "${2:-2}" 2>"$scratch/build.err")
  said=$(grep -c "pinned $gone not in the archive, using $archive" "$scratch/build.err")
  if [ -n "$prefix" ] && [ -f "$prefix/lib/libSDL2_mixer_wav.a" ] && [ "$said" -eq 1 ]; then
    ok "build-codec-libs with a gone pin built $prefix/lib/libSDL2_mixer_wav.a, saying so once:"
    grep "not in the archive" "$scratch/build.err"
  else
    fail "build-codec-libs with a gone pin: prefix '$prefix', the line $said times:"
    cat "$scratch/build.err"
  fi
fi
[ $failures -eq 0 ] || { echo "source_pins: $failures failed"; exit 1; }
echo "source_pins: all passed"
