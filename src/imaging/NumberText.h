#pragma once
// Reading decimal numbers and coordinates typed by the user or found in KML files, and writing
// distances for display. Numbers may use "." or "," as their decimal separator, whatever the
// user's locale, because both kinds of text reach the program.

#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/LatLon.h"

// Reads a number. With a "." (or, when there is none, a ",") the text is an integer part with an
// optional sign and at least one digit, the separator, and digits; only the first 7 decimals are
// read and whatever follows them is ignored unread ("0.123456789" reads as 0.1234567). Without a
// separator the whole text must be a floating-point number in C notation, exponent allowed
// ("1e3"); an exponent after a separator is not ("1.5e3" fails). Leading white space is skipped in
// both forms, trailing characters are not allowed. Infinities, NaNs and numbers out of the double
// range fail. On failure `value` is 0.
bool ParseNumber(std::string_view text, double& value);

// Reads KML's "longitude,latitude[,altitude...]": at least two commas; the text before the first
// comma is the longitude, the text between the first and second the latitude, both read with
// ParseNumber; whatever follows the second comma is ignored. `point` changes only on success.
bool ParseLonLat(std::string_view text, tLatLon& point);

// ParseNumber rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// `value` is 0 unless the result is true; a number whose rounding lies outside the 32-bit range
// fails.
bool ParseRounded(std::string_view text, int32_t& value);

// A distance given in metres as text: km (largeUnit) or m when metric, otherwise mi (largeUnit)
// or feet, shown as " f". Large units get 3 decimals, small ones none; the unit is appended when
// withUnit is set ("1.500 km", "4921 f"). The decimal separator is always ".": the program speaks
// English and German, and one fixed separator keeps the text independent of the process locale.
std::string FormatDistance(int32_t meters, bool metric, bool largeUnit, bool withUnit);
