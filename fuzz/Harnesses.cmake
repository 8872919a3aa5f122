# The fuzz harnesses: each one's sources in fuzz/ and the project libraries its code under test lives in.
# Included by fuzz/CMakeLists.txt (libFuzzer builds) and tests/fuzz/CMakeLists.txt (the replay tests).
set(WENDREL_FUZZ_HARNESSES ics csv legacyjson joinlink settings effects)
set(WENDREL_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

set(WENDREL_FUZZ_ics_SOURCE IcsHarness.cpp)
set(WENDREL_FUZZ_ics_LIBS wendrel_ics)
set(WENDREL_FUZZ_csv_SOURCE CsvHarness.cpp PunctualityLogChecks.cpp PunctualityLogChecks.h)
set(WENDREL_FUZZ_csv_LIBS wendrel_domain)
set(WENDREL_FUZZ_legacyjson_SOURCE LegacyJsonHarness.cpp PunctualityLogChecks.cpp PunctualityLogChecks.h)
set(WENDREL_FUZZ_legacyjson_LIBS wendrel_domain)
set(WENDREL_FUZZ_joinlink_SOURCE JoinLinkHarness.cpp)
set(WENDREL_FUZZ_joinlink_LIBS wendrel_domain)
set(WENDREL_FUZZ_settings_SOURCE SettingsHarness.cpp)
set(WENDREL_FUZZ_settings_LIBS wendrel_platform)
set(WENDREL_FUZZ_effects_SOURCE EffectsHarness.cpp)
set(WENDREL_FUZZ_effects_LIBS wendrel_domain)

# The sources of harness `name`, shared helpers included.
function(wendrel_fuzz_sources name out)
    set(files)
    foreach(file IN LISTS WENDREL_FUZZ_${name}_SOURCE ITEMS FuzzSupport.cpp FuzzSupport.h)
        list(APPEND files ${WENDREL_FUZZ_DIR}/${file})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
