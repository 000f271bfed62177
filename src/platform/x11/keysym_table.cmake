# Builds the table of traditional keysyms that stand for one Unicode character each, from the
# machine-readable comments of keysymdef.h ("/* U+20AC EURO SIGN */"). Latin-1 and the Unicode
# keysym range follow a rule and need no table; parenthesised (not one-to-one) entries are left out.
function(mivora_generate_keysym_table header output)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "keysymdef.h not found at ${header} (x11proto-dev)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} lines REGEX "^#define XK_[a-zA-Z_0-9]+[ \t]+0x[0-9a-fA-F]+[ \t]*/\\* U\\+[0-9A-F]+ ")
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "0x([0-9a-fA-F]+)[ \t]*/\\* U\\+([0-9A-F]+) " match "${line}")
    set(keysym "0x${CMAKE_MATCH_1}")
    set(code_point "0x${CMAKE_MATCH_2}")
    math(EXPR value "${keysym}")
    if(value GREATER_EQUAL 256 AND value LESS 16777216)
      string(APPEND entries "    {${keysym}, ${code_point}},\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "// Generated from keysymdef.h by keysym_table.cmake.
#include \"platform/x11/keysym_unicode_table.h\"

namespace mivora::x11 {

const KeysymCharacter keysym_characters[] = {
${entries}};

const std::size_t keysym_character_count = sizeof(keysym_characters) / sizeof(keysym_characters[0]);

}  // namespace mivora::x11
" @ONLY)
endfunction()
