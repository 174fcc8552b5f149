#include "platform/printer.h"
#include "platform/system.h"

#include <array>
#include <cfloat>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <vector>

static_assert(FLT_EVAL_METHOD == 0, "each addition must round to double: on x86, build with SSE2");

namespace {

constexpr std::array table{37.81, 21.87, 27.93, 279.9, 281.0, 33.17, 31.47, 22.33, 20.23, 197.9};
constexpr std::string_view report_template = "Элементы массива: %.2f\nСумма %.2f\n";

// A report that nobody waits for is no loss, so only a failed write is an error.
int conclude(const platform::WriteResult& result) {
    if (result.outcome != platform::Outcome::failed) {
        return EXIT_SUCCESS;
    }
    // If this write fails too, the status is all that is left to tell it.
    platform::write(platform::Stream::error, "array-total: write error: " + result.reason + "\n");
    return EXIT_FAILURE;
}

} // namespace

int main() {
    platform::prepare_process();

    const std::vector<double> mas(table.begin(), table.end());
    const double total = std::accumulate(mas.begin(), mas.end(), 0.0);
    return conclude(platform::print(report_template, mas, total));
}
