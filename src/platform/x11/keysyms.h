#pragma once

#include "model/key.h"

#include <X11/X.h>

#include <string>

namespace mivora::x11 {

// The keysym of a named key. Every named key has one.
KeySym named_key_keysym(NamedKey key);

// The keysym to put on a spare key to type `c`: a Latin-1 keysym for Latin-1 characters, the
// traditional keysym where one stands for exactly `c`, else the Unicode keysym. NoSymbol when no
// keysym can carry `c` (surrogates, unassigned controls, beyond U+10FFFF).
KeySym character_keysym(char32_t c);

// The one character a keysym types, or 0 when it types none (function keys, modifiers, dead keys).
char32_t keysym_character(KeySym sym);

// "U+20AC (€)" or "U+0001": a character for messages.
std::string describe_character(char32_t c);

// X's number of a mouse button: Button1, Button2 or Button3.
unsigned x_button(MouseButton button);

}  // namespace mivora::x11
