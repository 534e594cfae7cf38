# Shared helpers of the project scripts.

step() { printf '\n=== %s ===\n' "$*"; }

# Installs the Debian packages that are missing (needs root, as on CI).
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    step "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Every fuzz target runs a fixed number of inputs; a crash, leak or
# sanitizer report fails the run.
run_fuzzers() {
  local bin=$1
  for f in "$bin"/*_fuzz; do
    [ -x "$f" ] || continue
    local corpus
    corpus=$(mktemp -d)
    "$f" -runs=200000 -max_total_time=120 -max_len=4096 -seed=1 "$corpus" >"$corpus.log" 2>&1 || {
      tail -40 "$corpus.log"
      echo "fuzz target $(basename "$f") failed"
      return 1
    }
    echo "$(basename "$f"): $(grep -E '^Done' "$corpus.log" || tail -1 "$corpus.log")"
    rm -rf "$corpus" "$corpus.log"
  done
}

# wine32 (the i386 build of wine, which runs 32-bit Windows programs) needs
# the i386 architecture in dpkg and a fresh package list first.
ensure_wine32() {
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" && return
  step "installing wine32:i386"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq wine32:i386
}
