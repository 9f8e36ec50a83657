// Any bytes as a car file: either a car whose every number is allowed, which saved again
// (with the input's other keys kept) reads back to the same car, or one kav::Error with a
// message, nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/formats/car_file.h"

namespace {

bool allowed(const kav::DampingTargets& t) {
    const auto ratio = [](double r) { return r >= 0.0 && r <= 5.0; };
    return t.knee > 0.0 && ratio(t.bump.low) && ratio(t.bump.high) && ratio(t.rebound.low) &&
           ratio(t.rebound.high);
}

bool allowed(const kav::Car& car) {
    for (kav::Corner c : kav::allCorners) {
        const kav::CornerSpec& s = car.corner(c);
        const auto targets = car.targetsOf(c);
        if (!(s.sprungMass > 0.0 && s.wheelRate > 0.0) || (s.tyreRate && !(*s.tyreRate > 0.0)) ||
            !targets || !allowed(*targets)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kav::Car car;
    try {
        car = kav::parseCar(text);
    } catch (const kav::Error& e) {
        if (std::string_view(e.what()).empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (!allowed(car) || !(kav::parseCar(kav::carFileText(car, text)) == car)) {
        __builtin_trap();
    }
    return 0;
}
