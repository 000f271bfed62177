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
