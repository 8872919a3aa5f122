# Every target of the project compiles with the same warnings. They stop the build only where
# WENDREL_WARNINGS_AS_ERRORS is on: in the presets, scripts/test and CI. A packager's plain configure, with
# whatever compiler and optimisation, reports them and goes on.
option(WENDREL_WARNINGS_AS_ERRORS "Stop the build at the first compiler warning" OFF)

# GCC 12's -Wnull-dereference reports paths inside std::function and std::unique_ptr that optimisation
# creates but that never run, so in optimised builds it stays a warning even then.
function(wendrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wnull-dereference)
    if(WENDREL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror
                                                 $<$<NOT:$<CONFIG:Debug>>:-Wno-error=null-dereference>)
    endif()
endfunction()
