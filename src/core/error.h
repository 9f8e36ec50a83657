#pragma once

#include <stdexcept>
#include <string>

namespace kav {

// An error that ends the current action. Its message is written for the engineer at the
// screen: it says what was wrong and with which file, field or curve.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kav
