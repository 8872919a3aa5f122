# Every target of the project compiles with the same warnings. They stop the build only where
# WENDREL_WARNINGS_AS_ERRORS is on: in the presets, scripts/test and CI. A packager's plain configure, with
# whatever compiler and optimisation, reports them and goes on.
option(WENDREL_WARNINGS_AS_ERRORS "Stop the build at the first compiler warning" OFF)

# GCC 12's -Wnull-dereference reports paths inside std::function and std::unique_ptr that optimisation
# creates but that never run, so in its optimised builds it stays a warning even then. Clang decides it
# before optimising, on what the code says.
function(wendrel_warnings target)
    # The project's own targets, for the precompiled headers (cmake/BuildSpeed.cmake).
    set_property(GLOBAL APPEND PROPERTY WENDREL_WARNED_TARGETS ${target})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wnull-dereference)
    if(WENDREL_WARNINGS_AS_ERRORS)
        set(optimised_gcc "$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>")
        target_compile_options(${target} PRIVATE -Werror $<${optimised_gcc}:-Wno-error=null-dereference>)
    endif()
endfunction()

# The code qmlcachegen compiles a QML module's files into, and the loader of that code (a target of its
# own that Qt builds with the module's options), are not held to the project's warnings.
function(wendrel_quiet_qml_cache target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "/\\.rcc/qmlcache/")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-w")
        endif()
    endforeach()
    if(TARGET ${target}_qmlcache)
        target_compile_options(${target}_qmlcache PRIVATE -w)
    endif()
endfunction()
