# Every target of the project compiles with warnings as errors. GCC 12's -Wnull-dereference reports
# paths inside std::function and std::unique_ptr that optimisation creates but that never run, so in
# optimised builds it stays a warning.
function(wendrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wnull-dereference -Werror
                                             $<$<NOT:$<CONFIG:Debug>>:-Wno-error=null-dereference>)
endfunction()
