// Number and text conversions in the language's own formats, and path helpers.
#pragma once
#include <cstdint>
#include <string>

std::string intToText(int32_t value);
// Six significant digits; fixed notation from 10^-3 to 10^8, exponent form
// ("1.23e-004") outside; one digit always kept after the point.
std::string floatToText(float value);
// Leading white space, an optional sign, decimal digits; no digits give 0.
int32_t textToInt(const std::string& text);
// Leading white space, an optional sign, digits with an optional point and an
// optional exponent; no number gives 0.
double textToFloat(const std::string& text);
std::string lowerCased(const std::string& text);

// Paths as programs name them: "\" and "/" both separate. Results use "/".
std::string absolutePath(const std::string& name);
// The folder of the full path, with its trailing separator; "" when the
// full path has no file-name part.
std::string directoryPart(const std::string& name);
// The text after the last separator of the full path; "" when none.
std::string fileNamePart(const std::string& name);
