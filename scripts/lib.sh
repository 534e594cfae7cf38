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

# The libFuzzer targets, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz.
build_fuzzers() {
  configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQZ_FUZZ=ON \
    -DQZ_SANITIZE="address;undefined" -DQZ_BENCH=OFF -DQZ_BOARD_ONLY=ON
  cmake --build build-fuzz -j"$1" --target frame_fuzz dispatch_fuzz
}

# The committed seed corpus of a fuzz target: <folder>/fuzz/corpus/<target>.
seed_corpus() {
  find . -path './build*' -prune -o -type d -path "*/fuzz/corpus/$1" -print
}

# Every fuzz target of the folder runs from its seed corpus (new inputs go to
# a scratch folder) with the given libFuzzer options; a crash, leak,
# sanitizer report, input over the time-out or over the memory limit fails
# the run. Prints each target's last status line and run count.
run_fuzzers() {
  local bin=$1
  shift
  for f in "$bin"/*_fuzz; do
    [ -x "$f" ] || continue
    local name corpus
    name=$(basename "$f")
    corpus=$(mktemp -d)
    # shellcheck disable=SC2046  # one argument per seed folder
    "$f" -max_len=4096 -seed=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$corpus." "$@" \
      "$corpus" $(seed_corpus "$name") >"$corpus.log" 2>&1 || {
      tail -40 "$corpus.log"
      echo "fuzz target $name failed"
      return 1
    }
    echo "$name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$corpus.log" | tail -1)"
    echo "$name: $(grep -E '^Done' "$corpus.log" || tail -1 "$corpus.log")"
    grep -E '^stat::' "$corpus.log" | sed "s/^/$name: /" || true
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
