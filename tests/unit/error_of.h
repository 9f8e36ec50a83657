#pragma once

#include <string>

#include "core/error.h"

namespace kav::testing {

// The message of the kav::Error that `action` throws, or "no error" when it throws none.
template <class Action>
std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace kav::testing
