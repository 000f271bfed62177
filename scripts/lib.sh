# Shared by scripts/run and scripts/test. Sourced, not run.

# Installs the Debian packages given that are not installed yet: as root directly, otherwise
# through sudo, otherwise it names them and stops.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Mivora needs these packages, and installing them needs root: ${missing[*]}" >&2
      echo "Install them with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  # The package lists may be missing or stale on a fresh machine; refresh them once.
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# What building and running Mivora needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libx11-dev libxtst-dev libxi-dev libxcb1-dev
                libxcb-xinput-dev libglib2.0-dev
                libgtest-dev fonts-liberation2 fonts-open-sans fonts-dejavu-core)

# What the tests need on top: an X server of their own and independent tools to drive it, and
# ImageMagick's import for scripts/screenshot, and python3 for the scripts of tests/reliability; a
# private session bus with the real xdg-desktop-portal and a fake portal backend in python3-gi for
# the Wayland backend's tests (tests/platform/wayland).
TEST_PACKAGES=(xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3 dbus-daemon xdg-desktop-portal
               python3-gi)

# What bench/run needs on top: the peers it measures Mivora against (xdotool is above), the plot, and
# what its Wayland witness is built with (it also needs WAYLAND_TEST_PACKAGES to run).
BENCH_PACKAGES=(python3-pynput python3-matplotlib libwayland-dev wayland-protocols)

# What the Wayland steps of scripts/test need on top: a headless GNOME session (mutter with XWayland,
# the accessibility bus, xdg-desktop-portal with GNOME's backend, the bus-started permission store and
# document portal), wev as the native Wayland client that receives, and the Python bindings with
# which the tests talk to the portal and answer its dialog (GIO's D-Bus, AT-SPI).
WAYLAND_TEST_PACKAGES=(mutter xwayland xdg-desktop-portal xdg-desktop-portal-gnome wev at-spi2-core
                       python3-pyatspi python3-gi gir1.2-glib-2.0 dbus-daemon dbus-bin fuse3 coreutils python3)

# What the KDE Plasma step needs on top: KWin's Wayland compositor (with its virtual output), KDE's
# portal backend, and Qt 5's Wayland platform, on which that backend runs.
KDE_TEST_PACKAGES=(kwin-wayland xdg-desktop-portal-kde qtwayland5)

# The clang of the sanitizer and fuzz builds, as its version N (clang++-N): the newest installed,
# otherwise the one Debian's clang package stands for, so that no version is written into a script
# that outlives the release it was written on. Prints nothing when there is neither.
find_clang_version() {
  local installed
  installed="$(compgen -c clang++- | sed -n 's/^clang++-\([0-9][0-9]*\)$/\1/p' | sort -n | tail -1)"
  if [ -n "$installed" ]; then
    echo "$installed"
    return
  fi
  apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -1
}
CLANG_VERSION="$(find_clang_version)"

# Names clang++-N, or fails saying why.
clang_compiler() {
  if [ -z "$CLANG_VERSION" ]; then
    echo "No clang++-N is installed and apt offers no clang package; install clang" >&2
    return 1
  fi
  echo "clang++-$CLANG_VERSION"
}

# What the reliability steps of scripts/test need on top: clang with its sanitizer and libFuzzer
# runtimes (scripts/test-sanitizers, tests/fuzz/run) and llvm-symbolizer for readable reports.
FUZZ_PACKAGES=()
[ -n "$CLANG_VERSION" ] && FUZZ_PACKAGES=("clang-$CLANG_VERSION" "libclang-rt-$CLANG_VERSION-dev" "llvm-$CLANG_VERSION")

# What scripts/test-windows needs: the MinGW-w64 cross compiler, GoogleTest's sources to build
# for Windows, wine to run the result, and icoutils to read the executable's icon.
WINDOWS_TEST_PACKAGES=(g++-mingw-w64-x86-64 googletest wine wine64 icoutils)

# What scripts/test-package-windows needs on top of what scripts/package-windows installs: openssl
# to make a throwaway certificate, osslsigncode to sign with it and verify, unzip to read the zip.
WINDOWS_PACKAGE_TEST_PACKAGES=(osslsigncode openssl unzip)

# What scripts/package needs on top of BUILD_PACKAGES: dpkg-shlibdeps, which finds the package's
# dependencies, and file, with which CPack finds the executables to give it.
PACKAGE_PACKAGES=(dpkg-dev file)

# What scripts/test-package needs on top: the validators of desktop entries, AppStream metainfo
# and Debian packages.
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream lintian)

MIVORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Runs wine in the prefix given from now on, creating it first when needed: a prefix of our own,
# kept with the build so that only the first run pays for creating it. Mono and Gecko are not
# needed, and their installers would ask questions.
use_wine_prefix() {
  export WINEPREFIX="$1"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
  export WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the wine prefix $WINEPREFIX"
    local started=$SECONDS
    timeout 300 wineboot -i >/dev/null 2>&1
    # A crashing program prints its backtrace and ends instead of waiting for a click on a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    echo "wine prefix ready after $((SECONDS - started)) s"
  fi
}

# Configures and builds the given build directory; extra arguments go to cmake.
build_mivora() {
  local dir="$1"; shift
  cmake -S "$MIVORA_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

# Configures the given build directory and builds only the mivora executable and the libraries it
# links; extra arguments (-DNAME=VALUE only) go to cmake. A build directory that is configured with
# these values already is not configured again: that costs seconds and gains nothing, as the build
# itself reconfigures when a CMakeLists.txt changes.
build_mivora_app() {
  local dir="$1"; shift
  if ! configured_with "$dir" "$@"; then
    cmake -S "$MIVORA_ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" --target mivora --parallel "$(nproc)"
}

# True when the build directory is a Ninja build of this source tree whose cache holds every
# -DNAME=VALUE given.
configured_with() {
  local dir="$1"; shift
  local cache="$dir/CMakeCache.txt" arg name value
  [ -f "$dir/build.ninja" ] && [ -f "$cache" ] || return 1
  grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$MIVORA_ROOT" "$cache" || return 1
  for arg in "$@"; do
    case "$arg" in
      -D[A-Za-z_]*=*) ;;
      *) return 1 ;;
    esac
    name="${arg#-D}"
    value="${name#*=}"
    name="${name%%=*}"
    name="${name%%:*}"  # -DNAME:TYPE=VALUE
    grep -q "^${name}:[A-Z]*=" "$cache" || return 1
    [ "$(sed -n "s/^${name}:[A-Z]*=//p" "$cache")" = "$value" ] || return 1
  done
}

# Starts a private Xvfb and exports DISPLAY; stop_xvfb ends it. The server picks a free display
# number itself and writes it to the pipe once it accepts connections (-displayfd): no two servers
# can take the same number, and there is nothing to poll. The screen is 1280x1024 unless another
# size is given ("2560x2048").
start_xvfb() {
  local size="${1:-1280x1024}"
  local dir n=""
  dir="$(mktemp -d)" || return 1
  mkfifo "$dir/display" || { rm -rf "$dir"; return 1; }
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
  XVFB_PID=$!
  # Ends with nothing read if the server exits first; 30 s is far more than it ever takes.
  read -r -t 30 n <"$dir/display" || true
  if [ -z "$n" ]; then
    echo "Xvfb did not start:" >&2
    sed 's/^/  /' "$dir/log" >&2
    rm -rf "$dir"
    stop_xvfb
    return 1
  fi
  rm -rf "$dir"
  export DISPLAY=":${n}"
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  fi
}

# The steps of scripts/test: run_step runs a command under a header line and remembers its status
# and duration; print_summary lists every step and fails if any did.
STEP_NAMES=()
STEP_RESULTS=()
run_step() {
  local name="$1"; shift
  echo
  echo "=== ${name} ==="
  local started=$SECONDS
  "$@"
  local status=$?
  STEP_NAMES+=("$name")
  STEP_RESULTS+=("${status} $((SECONDS - started))")
  return "$status"
}

print_summary() {
  local i status seconds passed=0 failed=0
  echo
  echo "=== summary ==="
  for i in "${!STEP_NAMES[@]}"; do
    read -r status seconds <<<"${STEP_RESULTS[$i]}"
    if [ "$status" -eq 0 ]; then
      passed=$((passed + 1))
      printf '  %-52s ok          %5ss\n' "${STEP_NAMES[$i]}" "$seconds"
    else
      failed=$((failed + 1))
      printf '  %-52s FAILED (%s) %5ss\n' "${STEP_NAMES[$i]}" "$status" "$seconds"
    fi
  done
  echo "steps: ${passed} passed, ${failed} failed"
  [ "$failed" -eq 0 ]
}
