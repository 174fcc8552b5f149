// Two decimals hide the order of addition, so the real main is linked against this printer, which
// sees every bit. A wrong argument comes out as a write error and fails the run.
#include "platform/printer.h"

#include <algorithm>
#include <array>

platform::WriteResult platform::print(std::string_view format, std::span<const double> list,
                                      double number) {
    constexpr std::array expected{37.81, 21.87, 27.93, 279.9, 281.0,
                                  33.17, 31.47, 22.33, 20.23, 197.9};
    if (format != "Элементы массива: %.2f\nСумма %.2f\n") {
        return {Outcome::failed, "wrong template"};
    }
    if (!std::ranges::equal(list, expected)) {
        return {Outcome::failed, "wrong list"};
    }
    // Adding from last to first ends one step below this.
    if (number != 953.61) {
        return {Outcome::failed, "wrong total"};
    }
    return {Outcome::written};
}
