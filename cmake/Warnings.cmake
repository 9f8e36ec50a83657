# Our own targets build with every useful warning, as errors. System headers (Qt, QCustomPlot,
# matio, GoogleTest) are included as system headers and are not affected.
function(kav_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()
