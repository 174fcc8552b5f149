#pragma once

#include "platform/system.h"

#include <span>
#include <string>
#include <string_view>

namespace platform {

// "279.90": the exact value rounded to nearest, a tie to the even digit.
std::string two_decimals(double number);

// "[279.90 281.00]"
std::string two_decimals(std::span<const double> list);

// Writes the format to standard output. It must hold "%.2f" twice: for the list, then the number.
WriteResult print(std::string_view format, std::span<const double> list, double number);

} // namespace platform
