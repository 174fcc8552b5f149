#include <doctest.h>

#include "platform/printer.h"

#include <limits>
#include <utility>
#include <vector>

using platform::two_decimals;

TEST_CASE("a number is rounded from its exact value to two decimals") {
    const std::vector<std::pair<double, std::string>> cases{
        {281, "281.00"},   // trailing zeros stay
        {27.93, "27.93"},  // stored a little below 27.93
        {0.125, "0.12"},   // an exact tie, down to the even digit
        {0.375, "0.38"},   // an exact tie, up to the even digit
        {2.675, "2.67"},   // stored a little below the tie
        {0.005, "0.01"},   // stored a little above the tie
        {9.999, "10.00"},  // a carry into a new digit
        {-0.125, "-0.12"}, // a sign for a negative value
        {-0.0, "0.00"},    // but none for zero
    };
    for (const auto& [number, text] : cases) {
        CHECK(two_decimals(number) == text);
    }
}

TEST_CASE("the longest number is written in full") {
    const std::string text = two_decimals(std::numeric_limits<double>::lowest());
    CHECK(text.starts_with("-17976931348623157"));
    CHECK(text.ends_with("858368.00"));
    CHECK(text.size() == 313);
}

TEST_CASE("a list has blanks only between its numbers") {
    CHECK(two_decimals(std::vector<double>{}) == "[]");
    CHECK(two_decimals(std::vector{1.0, -2.5}) == "[1.00 -2.50]");
}
