#pragma once

// Work on the other processors, handed over in order: while one thread writes the curve of a
// set-up, helper threads already compute the set-ups after it.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kav::curvecmd {

// The results of work(0) ... work(count - 1), made on up to `helpers` threads and taken one
// after the other with next(). At most `ahead` results are made and not yet taken at any time,
// so the memory held stays that of a few results however many items there are. What `work`
// throws is thrown by next() in its item's place. Without helpers (none asked for, or none
// could be started) next() does the work itself.
template <typename Result, typename Work>
class ResultsInOrder {
public:
    ResultsInOrder(std::size_t count, unsigned helpers, std::size_t ahead, Work work)
        : count_(count),
          ahead_(std::max<std::size_t>(ahead, 1)),
          work_(std::move(work)),
          waiting_(ahead_) {
        const std::size_t threads = std::min<std::size_t>(helpers, count);
        helpers_.reserve(threads);  // so that no thread has started when this may throw
        try {
            for (std::size_t t = 0; t < threads; ++t) {
                helpers_.emplace_back([this] { help(); });
            }
        } catch (const std::system_error&) {
            // The system gives no more threads: those started do the work.
        }
    }

    ResultsInOrder(const ResultsInOrder&) = delete;
    ResultsInOrder& operator=(const ResultsInOrder&) = delete;

    // Lets the helpers finish the item each is on, and waits for them.
    ~ResultsInOrder() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }

    // The result of the next item, waiting for it when it is not made yet. Called at most
    // `count` times.
    Result next() {
        if (helpers_.empty()) {
            return work_(taken_++);
        }
        std::unique_lock lock(mutex_);
        Made& slot = waiting_[taken_ % ahead_];
        changed_.wait(lock, [&] { return slot.result || slot.failure; });
        Made made = std::exchange(slot, Made{});
        ++taken_;
        lock.unlock();
        changed_.notify_all();
        if (made.failure) {
            std::rethrow_exception(made.failure);
        }
        return std::move(*made.result);
    }

private:
    // An item's result, or what its work threw; neither while it is not made.
    struct Made {
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    // Takes the next item that may be made (no more than `ahead` beyond the one to be taken),
    // makes it without holding the lock, and puts it where next() finds it.
    void help() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stopping_ || started_ >= count_ || started_ < taken_ + ahead_;
            });
            if (stopping_ || started_ >= count_) {
                return;
            }
            const std::size_t item = started_++;
            lock.unlock();
            Made made;
            try {
                made.result.emplace(work_(item));
            } catch (...) {
                made.failure = std::current_exception();
            }
            lock.lock();
            // Item `item - ahead` has been taken, so its place is free.
            waiting_[item % ahead_] = std::move(made);
            changed_.notify_all();
        }
    }

    const std::size_t count_;
    const std::size_t ahead_;
    Work work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Made> waiting_;  // item i in place i % ahead_
    std::size_t started_ = 0;    // items handed to a helper
    std::size_t taken_ = 0;      // items handed back by next()
    bool stopping_ = false;
    std::vector<std::thread> helpers_;  // last: started once everything above is set
};

}  // namespace kav::curvecmd
