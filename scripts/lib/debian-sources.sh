# Debian source packages for the C libraries we build ourselves: the deb-src entry that lets apt-get fetch
# them (install scripts) and the fetch itself (build scripts). Sourced, not run.

# Adds a deb-src entry for the archive and suite the machine already installs from, unless one exists.
# Sets deb_src_added=1 when it wrote one (apt-get update is then due). Needs $sudo.
ensure_deb_src() {
  deb_src_added=0
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
    return 0
  fi
  local codename uri
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(awk -v suite="$codename" 'BEGIN { RS = "" }
        $0 ~ "Suites:[^\n]*" suite "([ \n]|$)" && match($0, /URIs:[ ]*[^ \n]+/) {
          u = substr($0, RSTART, RLENGTH); sub(/URIs:[ ]*/, "", u); print u; exit }' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$uri" ]; then
    uri=$(awk -v suite="$codename" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i ~ /:\/\//) { if ($(i + 1) == suite) { print $i; exit } } }' \
          /etc/apt/sources.list 2>/dev/null || true)
  fi
  if [ -z "$uri" ]; then
    echo "$(basename "$0"): no package source for $codename found to add its source packages beside" >&2
    return 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$codename" | $sudo tee /etc/apt/sources.list.d/pairo-deb-src.sources >/dev/null
  deb_src_added=1
}

# The version of source package PACKAGE to fetch: PINNED when the archive still holds it, else the
# archive's newest for the machine's own suite, said in one line on stderr (the pin stays the version
# tested). Fails, saying so, only when the suite has no such source package at all.
source_version() {  # source_version PACKAGE PINNED LABEL
  local suite versions newest v
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  versions=$(apt-cache madison "$1" 2>/dev/null |
             awk -F' *[|] *' -v p="$1" -v s="$suite" '{ sub(/^ +/, "", $1) }
               $1 == p && $3 ~ (" " s "/[^ ]+ Sources$") { print $2 }')
  if [ -z "$versions" ]; then
    echo "$3: the archive has no source package $1 for $suite (pinned $2 in web/sources.txt; is there a deb-src entry? scripts/install-deps adds one)" >&2
    return 1
  fi
  if grep -qxF -- "$2" <<<"$versions"; then
    echo "$2"
    return 0
  fi
  newest=""
  for v in $versions; do
    if [ -z "$newest" ] || dpkg --compare-versions "$v" gt "$newest"; then newest=$v; fi
  done
  echo "$3: $1: pinned $2 not in the archive, using $newest" >&2
  echo "$newest"
}

# Unpacks PACKAGE at its pinned VERSION (or the archive's, see source_version) into SRC_DIR unless it is
# there; prints the source folder, whose name ends in the upstream version used.
fetch_source() {  # fetch_source SRC_DIR PACKAGE VERSION LABEL
  local version upstream dir
  version=$(source_version "$2" "$3" "$4") || return 1
  upstream=${version#*:}; upstream=${upstream%-*}
  dir=$1/$2-$upstream
  if [ ! -d "$dir" ]; then
    echo "$4: fetching $2 $version" >&2
    ( cd "$1" && apt-get source -q "$2=$version" >"$1/$2.fetch.log" 2>&1 ) ||
      { echo "$4: cannot fetch $2 $version (see $1/$2.fetch.log)" >&2; return 1; }
  fi
  echo "$dir"
}
