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

# Unpacks PACKAGE=VERSION into SRC_DIR unless it is there; prints the source folder.
fetch_source() {  # fetch_source SRC_DIR PACKAGE VERSION LABEL
  local upstream=${3#*:}; upstream=${upstream%-*}
  local dir=$1/$2-$upstream
  if [ ! -d "$dir" ]; then
    echo "$4: fetching $2 $3" >&2
    ( cd "$1" && apt-get source -q "$2=$3" >"$1/$2.fetch.log" 2>&1 ) ||
      { echo "$4: cannot fetch $2 $3 (see $1/$2.fetch.log; is there a deb-src entry? scripts/install-deps adds one)" >&2; return 1; }
  fi
  echo "$dir"
}
