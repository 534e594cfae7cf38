# Shared helpers of the project scripts.

step() { printf '\n=== %s === (%d s)\n' "$*" "$SECONDS"; }

# apt-get as root (through sudo otherwise), waiting for the package
# manager's locks, which a fresh machine's own updates often hold while it
# boots: dpkg's through apt's lock timeout, the package lists' lock (which
# that timeout does not cover) by trying again while apt finds it taken.
# At most APT_LOCK_WAIT seconds for each (default 900).
apt_get() {
  local sudo="" wait=${APT_LOCK_WAIT:-900} start=$SECONDS out rc
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  while :; do
    rc=0
    out=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>&1) || rc=$?
    if [ $rc -ne 0 ] && grep -q "Could not get lock" <<<"$out" && [ $((SECONDS - start)) -lt "$wait" ]; then
      sleep 2
      continue
    fi
    [ -z "$out" ] || printf '%s\n' "$out"
    return $rc
  done
}

# Installs the Debian packages that are missing (needs root, as on CI).
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    step "installing ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq "${missing[@]}"
  fi
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Every libFuzzer target of the tree (the CMake target `fuzzers`: all
# programs named *_fuzz), built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/bin.
build_fuzzers() {
  configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQZ_FUZZ=ON \
    -DQZ_SANITIZE="address;undefined" -DQZ_BENCH=OFF -DQZ_BOARD_ONLY=OFF
  cmake --build build-fuzz -j"$1" --target fuzzers
}

# The committed seed corpus of a fuzz target, if it has one: the folders
# <folder>/fuzz/corpus/<target> of the source tree.
seed_corpus() {
  find . -path './build*' -prune -o -type d -path "*/fuzz/corpus/$1" -print
}

# One line of figures from a libFuzzer log: runs, seconds, speed, coverage,
# corpus and peak resident memory. The final status line separates its run
# count from the rest with a tab; the stat:: lines give the totals.
fuzz_figures() {
  local name=$1 log=$2 ms=$3
  tr '\t' ' ' <"$log" | awk -v name="$name" -v ms="$ms" '
    / DONE / { for (i = 1; i < NF; i++) if ($i == "cov:" || $i == "ft:" || $i == "corp:") v[$i] = $(i + 1) }
    /^stat::number_of_executed_units:/ { runs = $2 }
    /^stat::peak_rss_mb:/ { rss = $2 }
    END {
      if (ms < 1) ms = 1
      printf "%s: %d runs in %.1f s (%d runs/s), cov %s, ft %s, corpus %s, peak rss %s MB\n",
        name, runs, ms / 1000, runs * 1000 / ms, v["cov:"], v["ft:"], v["corp:"], rss
    }'
}

# One fuzz target from its seed corpus (new inputs go to a scratch folder)
# with the given libFuzzer options; a crash, leak, sanitizer report, input
# over the time-out or over the memory limit fails the run. Prints its
# figures.
run_fuzzer() {
  local f=$1 name corpus start
  shift
  name=$(basename "$f")
  corpus=$(mktemp -d)
  start=$(date +%s%N)
  # shellcheck disable=SC2046  # one argument per seed folder
  "$f" -max_len=4096 -seed=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$corpus." -print_final_stats=1 "$@" \
    "$corpus" $(seed_corpus "$name") >"$corpus.log" 2>&1 || {
    tail -40 "$corpus.log"
    echo "fuzz target $name failed (input and log kept in $corpus.*)"
    return 1
  }
  fuzz_figures "$name" "$corpus.log" $((($(date +%s%N) - start) / 1000000))
  rm -rf "$corpus" "$corpus.log"
}

# Every fuzz target of the folder, one after the other, with the given
# libFuzzer options.
run_fuzzers() {
  local bin=$1
  shift
  for f in "$bin"/*_fuzz; do
    [ -x "$f" ] || continue
    run_fuzzer "$f" "$@" || return 1
  done
}

# Whether the kernel runs 32-bit x86 programs (some kernels of these machines
# do not: every one fails with "Exec format error", wine32 included). A
# three-instruction program made with binutils alone answers; QZ_NO_I386=1
# answers no, so that both paths can be tried anywhere.
kernel_runs_i386() {
  [ "${QZ_NO_I386:-}" = 1 ] && return 1
  local dir rc=0
  dir=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$dir/probe.s"
  { as --32 "$dir/probe.s" -o "$dir/probe.o" && ld -m elf_i386 "$dir/probe.o" -o "$dir/probe" &&
    "$dir/probe"; } >/dev/null 2>&1 || rc=1
  rm -rf "$dir"
  return $rc
}

# Chooses how Windows programs run: where the kernel runs 32-bit programs,
# Debian's `wine` with wine32 (i686 and x86_64 programs); elsewhere the
# 64-bit loader called directly (Debian's script would pick the 32-bit one
# whenever wine32 is installed), x86_64 programs only. Sets wine_i386 (1 or
# 0) and wine_loader, the command to give CMake as its emulator and to put
# in front of every Windows program.
select_wine() {
  if kernel_runs_i386; then
    ensure_wine32
    wine_i386=1
    wine_loader=$(command -v wine)
  else
    wine_i386=0
    wine_loader=/usr/lib/wine/wine64
    export WINELOADER=$wine_loader
  fi
}

# wine32 (the i386 build of wine, which runs 32-bit Windows programs) needs
# the i386 architecture in dpkg and a fresh package list first.
ensure_wine32() {
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" && return
  step "installing wine32:i386"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture i386
  apt_get update -qq
  apt_get install -y -qq wine32:i386
}

# A virtual X display for the Windows programs' windows under wine, on a free
# display number; DISPLAY is exported. Ended by its process id.
start_virtual_display() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  local tries=0
  until [ -e "/tmp/.X11-unix/X$n" ] || [ $tries -ge 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start on :$n"; return 1; }
}

stop_virtual_display() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# A prefix whose windows look as on Windows: wine draws their frames and
# title bars itself (there is no window manager), and has its own fonts
# (the title bar's buttons, MS Sans Serif, Fixedsys) where programs find them.
# With `unmanaged`, its windows are not left to a window manager either:
# wine would wait for one (2 s) at every hiding of a window; but a window
# that comes by itself (a message box without an owner) is then not made
# active, so pictures are taken without it.
prepare_window_prefix() {
  "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
  if [ "${1:-}" = unmanaged ]; then
    "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  fi
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
