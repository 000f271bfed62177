#pragma once

namespace mivora {

// Widths of entry fields, drop-down boxes and buttons are given in average characters of the
// widget's own font; the toolkit adds what it draws around the text (frame, padding, arrow).
constexpr int width_in_chars(int chars, int average_char_width, int frame) {
    return chars * average_char_width + frame;
}

// Heights given in text lines (the list view, the Enable button), plus what is drawn around them.
constexpr int height_in_lines(int lines, int line_height, int frame) {
    return lines * line_height + frame;
}

// A length in device-independent pixels (96 per inch) on a screen of `dpi` dots per inch, rounded
// to the nearest pixel.
constexpr int scaled(int length, int dpi) {
    const long long product = static_cast<long long>(length) * dpi;
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

}  // namespace mivora
