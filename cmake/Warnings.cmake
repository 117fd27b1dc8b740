# Warnings for the project's own code. No fast-math: the NaN checks and the
# exact stopping rules of the Newton solvers depend on IEEE semantics.
add_library(quaro_warnings INTERFACE)
target_compile_options(quaro_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-cpp)
