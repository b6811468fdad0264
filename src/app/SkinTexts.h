#pragma once
// Texts exchanged with the skin movies: numbers, sizes, disc names.
#include <QString>

namespace lv {

// A single-precision number written the way the user's regional settings write one:
// at most seven significant digits, no trailing zeros, no separator for whole numbers,
// and the exponent form ("1,5E-05") for magnitudes below 0.0001 or of 1E+07 and more.
QString regionalSingleText(float value, const QString& decimalPoint);

// Reads a number the way the knob reports it, whatever the regional settings: blanks,
// tabs and line feeds are skipped wherever they stand, then an optional sign, digits with
// "." as the decimal point and an optional exponent; reading stops at the first character
// that cannot continue the number. A text that does not begin with a number gives 0.
// A number too large for a double fails (6, "Overflow").
double leadingNumber(const QString& text);

// A movie's "_width" or "_height" text as whole pixels; a text that is no number fails
// (13, "Type mismatch"), naming what was read.
int pixelsFromText(const QString& text, const QString& what);

// The disc label of a drive-menu caption "FILM (D:)": the caption before its last " (".
// A caption without " (" is returned whole.
QString labelOfCaption(const QString& caption);

}  // namespace lv
