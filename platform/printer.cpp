/*
 * Builds the whole text in memory before any of it is written, so the report can go out in one
 * piece.
 */
#include "platform/printer.h"

#include <array>
#include <charconv>
#include <limits>

namespace platform {

std::string two_decimals(double number) {
    // Room for the longest double, so the conversion cannot fail.
    std::array<char, std::numeric_limits<double>::max_exponent10 + sizeof "-0.00"> digits{};
    // Zero is not negative, but to_chars would give -0.0 a sign.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      number == 0 ? 0.0 : number, std::chars_format::fixed, 2);
    return {digits.data(), result.ptr};
}

std::string two_decimals(std::span<const double> list) {
    std::string text = "[";
    // Empty until the first number is in, so an empty list gives "[]".
    std::string_view separator;
    for (const double number : list) {
        text += separator;
        text += two_decimals(number);
        separator = " ";
    }
    return text + "]";
}

WriteResult print(std::string_view format, std::span<const double> list, double number) {
    constexpr std::string_view conversion = "%.2f";
    std::string text(format);
    // The list's text holds no percent sign, so the second find lands on the number's own
    // conversion. With a conversion missing, find gives npos and replace throws std::out_of_range.
    text.replace(text.find(conversion), conversion.size(), two_decimals(list));
    text.replace(text.find(conversion), conversion.size(), two_decimals(number));
    return write(Stream::output, text);
}

} // namespace platform
