#include "kavplm-curve/results_in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kav::curvecmd {
namespace {

// Items that take unequal times (later ones often quicker, so helpers finish out of order)
// come back in order; no more than `ahead` are made and not yet taken at any time; an item
// whose work throws throws in its own place and the items after it still come.
TEST(ResultsInOrder, HandsBackEveryItemInOrderAndMakesOnlyAFewAhead) {
    constexpr std::size_t count = 40;
    for (const unsigned helpers : {0u, 1u, 3u}) {
        for (const std::size_t ahead : {std::size_t{1}, std::size_t{4}}) {
            SCOPED_TRACE(std::to_string(helpers) + " helpers, " + std::to_string(ahead) + " ahead");
            std::atomic<std::size_t> made{0};
            std::atomic<std::size_t> taken{0};
            std::atomic<std::size_t> mostWaiting{0};
            const auto work = [&](std::size_t i) {
                std::this_thread::sleep_for(std::chrono::microseconds((count - i) % 7 * 100));
                const std::size_t waiting = ++made - taken;
                for (std::size_t m = mostWaiting; waiting > m;) {
                    mostWaiting.compare_exchange_weak(m, waiting);
                }
                if (i % 9 == 5) {
                    throw std::runtime_error("item " + std::to_string(i));
                }
                return "item " + std::to_string(i);
            };
            ResultsInOrder<std::string, decltype(work)> results(count, helpers, ahead, work);
            for (std::size_t i = 0; i < count; ++i) {
                std::string got;
                try {
                    got = results.next();
                } catch (const std::runtime_error& e) {
                    got = std::string("thrown: ") + e.what();
                }
                ++taken;
                EXPECT_EQ(got, (i % 9 == 5 ? "thrown: item " : "item ") + std::to_string(i));
            }
            EXPECT_EQ(made, count);
            // `ahead` waiting, and one more while next() hands an item back before the count
            // here is raised.
            EXPECT_LE(mostWaiting, ahead + 1);
        }
    }
}

// A caller that stops taking early (its output failed) leaves no helper behind: the
// destructor lets each finish its item and returns.
TEST(ResultsInOrder, StopsWithItemsLeftUntaken) {
    std::atomic<std::size_t> made{0};
    const auto work = [&](std::size_t i) {
        ++made;
        return i;
    };
    {
        ResultsInOrder<std::size_t, decltype(work)> results(1000, 2, 3, work);
        EXPECT_EQ(results.next(), 0u);
    }
    EXPECT_LE(made, 1u + 3u);  // the one taken and at most three after it
}

}  // namespace
}  // namespace kav::curvecmd
