#pragma once

// The two unit systems of the program: SI (m/s and N) and US (inches/s and lbs), with the
// pound-force taken as 4.45374 N throughout. Curves are kept in m/s and N and shown in the
// system in force.

namespace kav {

enum class UnitSystem { SI, US };

// Display units. Velocities are multiplied by `velocity` (display units per m/s), forces are
// divided by `force` (N per display unit). SI: m/s and N. US: inches/s and lbs.
struct UnitFactors {
    double velocity = 1.0;
    double force = 1.0;

    static constexpr UnitFactors si() { return {1.0, 1.0}; }
    static constexpr UnitFactors us() { return {39.37007874015748, 4.45374}; }
    static constexpr UnitFactors of(UnitSystem system) {
        return system == UnitSystem::SI ? si() : us();
    }
    static constexpr UnitFactors of(bool siUnits) {
        return of(siUnits ? UnitSystem::SI : UnitSystem::US);
    }
};

// Names for messages: "metric" or "imperial".
constexpr const char* systemName(UnitSystem system) {
    return system == UnitSystem::SI ? "metric" : "imperial";
}
constexpr const char* velocityUnit(UnitSystem system) {
    return system == UnitSystem::SI ? "m/s" : "inches/s";
}
constexpr const char* forceUnit(UnitSystem system) {
    return system == UnitSystem::SI ? "N" : "lbs";
}

// Axis labels of the force-velocity plots.
constexpr const char* velocityAxisLabel(UnitSystem system) {
    return system == UnitSystem::SI ? "Velocity (m/s)" : "Velocity (inches/s)";
}
constexpr const char* forceAxisLabel(UnitSystem system) {
    return system == UnitSystem::SI ? "Force (N)" : "Force (lbs)";
}

constexpr UnitSystem otherSystem(UnitSystem system) {
    return system == UnitSystem::SI ? UnitSystem::US : UnitSystem::SI;
}

}  // namespace kav
