#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ferrowin {

// Numbers as text, the same in every locale: the process locale is never consulted.

// Reads a decimal number whose decimal separator is ",": blanks around it are ignored, a leading
// sign is allowed, at most one "," and an exponent part ("e" or "E", a sign, digits) may follow
// the digits, and there is no digit grouping. Nothing when the text is no such number or its
// value is too large for a double; a value too small for one reads as zero.
std::optional<double> parse_decimal_comma(QStringView text);

// Writes a number in the general format with at most 15 significant digits: fixed notation with
// trailing zeros dropped, or, where the decimal exponent is below -4 or 15 and above, a mantissa
// with "E", a sign and at least two exponent digits ("5E-05", "1,5E+20"). The decimal separator
// is ","; zero is always "0", never "-0".
QString format_general(double value);

// Writes a number in fixed notation with at most `decimals` decimals and at most 15 significant
// digits, trailing zeros dropped ("0,099", "87,5", "0,00001"); one whose whole part has more than
// 15 digits as format_general() writes it. The decimal separator is ","; zero is "0", never "-0".
QString format_decimals(double value, int decimals);

// A value typed into a field as it is written into a game file: optional blanks, an optional
// sign, at least one digit with at most one "." or "," among or after them (".5", "5." and "+5"
// count), optionally "e" or "E" with an optional sign and at least one digit, optional blanks.
// The result has no blanks and "," turned into "."; nothing else changes. Nothing when the text
// is no such number.
std::optional<QString> normalized_number(QStringView text);

// The value of a number as normalized_number() reads it, "." or "," as its decimal separator;
// nothing when the text is no such number or its value too large for a double.
std::optional<double> parse_number(QStringView text);

} // namespace ferrowin
