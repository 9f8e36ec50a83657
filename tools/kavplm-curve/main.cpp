// kavplm-curve: see curve_command.h.

#include <iostream>
#include <string>
#include <vector>

#include "kavplm-curve/curve_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kav::curvecmd::run(args, std::cout, std::cerr);
}
