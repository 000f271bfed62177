# Shared by scripts/test-windows and scripts/package-windows. Sourced after lib.sh, not run.

# The DLLs a portable mivora.exe may import: those every Windows installation has. Anything else
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, a Qt DLL) would have to be shipped
# beside the executable, which a single downloaded file cannot do. msvcrt.dll is the C runtime
# MinGW-w64 builds against; it is part of Windows.
WINDOWS_SYSTEM_DLLS=(advapi32.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll imm32.dll kernel32.dll
                     msvcrt.dll ole32.dll oleacc.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll
                     version.dll winmm.dll)

# The largest a shipped mivora.exe may be, in bytes (3 MB).
WINDOWS_EXE_BUDGET=3000000

# The sizes of the application's icon, in pixels: each one Windows may ask for, from the 16 px of a
# title bar to the 256 px of Explorer's large views.
WINDOWS_ICON_SIZES=(16 24 32 48 64 128 256)

# Checks, with icoutils (not Windows), that the executable given carries the application's icon as
# its first icon, the one Explorer shows, at every size of WINDOWS_ICON_SIZES.
check_exe_icon() {
  local work sizes
  work="$(mktemp -d)" || return 1
  # Type 14 is RT_GROUP_ICON: wrestool puts a group back together as an .ico file.
  if ! wrestool --extract --type=14 --output="$work" "$1" 2>"$work/error" \
      || ! sizes="$(find "$work" -name '*.ico' | sort | head -n 1 | xargs -r icotool --list \
                    | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | tr '\n' ' ')" \
      || [ -z "$sizes" ]; then
    echo "$1 carries no icon: $(cat "$work/error")" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
  local wanted="" size
  for size in "${WINDOWS_ICON_SIZES[@]}"; do wanted+="${size}x${size} "; done
  if [ "$sizes" != "$wanted" ]; then
    echo "the icon of $1 has the sizes $sizes; it should have $wanted" >&2
    return 1
  fi
  echo "$(basename "$1") carries its icon at $sizes"
}

# The DLLs an executable imports, one a line, in lower case, as its import table names them.
windows_imports() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]'
}

# Checks that each executable given imports only system DLLs, naming every one that does not.
check_system_imports() {
  local exe dll imports foreign status=0
  for exe in "$@"; do
    if ! imports="$(windows_imports "$exe")" || [ -z "$imports" ]; then
      echo "cannot read the import table of $exe" >&2
      status=1
      continue
    fi
    foreign=0
    while read -r dll; do
      if [[ " ${WINDOWS_SYSTEM_DLLS[*]} " != *" $dll "* ]]; then
        echo "$exe imports $dll, which is no system DLL: it would have to be shipped beside it" >&2
        foreign=1
      fi
    done <<<"$imports"
    if [ $foreign -eq 0 ]; then
      echo "$(basename "$exe") imports only system DLLs: $(tr '\n' ' ' <<<"$imports")"
    else
      status=1
    fi
  done
  return $status
}

# Checks that the executable given is within WINDOWS_EXE_BUDGET, and prints its size.
check_exe_size() {
  local size
  size="$(stat -c %s "$1")" || return 1
  echo "$(basename "$1"): $size bytes (at most $WINDOWS_EXE_BUDGET)"
  if [ "$size" -gt "$WINDOWS_EXE_BUDGET" ]; then
    echo "$1 is larger than $WINDOWS_EXE_BUDGET bytes" >&2
    return 1
  fi
}

# Signs a Windows executable with Authenticode: sign_windows_exe IN OUT CERT KEY [PASSWORD_FILE]
# [TIMESTAMP_URL]. SHA-256, with the description "Mivora"; OUT is written only when
# signing succeeded. Prints who signed it.
sign_windows_exe() {
  local in="$1" out="$2" cert="$3" key="$4" password_file="${5:-}" timestamp="${6:-}"
  local args=(sign -h sha256 -n Mivora -certs "$cert" -key "$key")
  [ -n "$password_file" ] && args+=(-readpass "$password_file")
  [ -n "$timestamp" ] && args+=(-ts "$timestamp")
  rm -f "$out.signing"
  if ! osslsigncode "${args[@]}" -in "$in" -out "$out.signing" >"$out.log" 2>&1; then
    cat "$out.log" >&2
    rm -f "$out.signing" "$out.log"
    echo "signing $in with $cert failed" >&2
    return 1
  fi
  rm -f "$out.log"
  mv "$out.signing" "$out"
  echo "$(basename "$out") signed by $(openssl x509 -in "$cert" -noout -subject 2>/dev/null ||
                                         openssl x509 -inform DER -in "$cert" -noout -subject)"
}
