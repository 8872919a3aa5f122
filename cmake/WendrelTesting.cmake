# The web engine's sandbox refuses to start as root (CI containers): tests that run web pages add this
# to their ENVIRONMENT, which turns it off there for the test process only.
set(WENDREL_WEB_ENGINE_TEST_ENVIRONMENT)
execute_process(COMMAND id -u OUTPUT_VARIABLE wendrel_build_user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(wendrel_build_user STREQUAL "0")
    set(WENDREL_WEB_ENGINE_TEST_ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1")
endif()

# wendrel_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [NEEDS display|dbus|pulse|dbus-daemon...]
#                  [TIMEOUT <seconds>] [LABELS <labels...>] [ENVIRONMENT <NAME=value...>])
#
# Adds a Qt Test executable run by CTest. A test without NEEDS is labelled "unit": no display, no
# services. NEEDS starts what the test uses, around the test only, and labels it "display" or "services":
#   display  a private Xvfb server (DISPLAY is set for the test)
#   dbus     a private session bus (dbus-run-session)
#   pulse    a private PulseAudio server with a null sink
#   dbus-daemon  nothing around it: the test starts its own buses with the dbus-daemon program
#   wayland  nothing around it: the test starts its own Wayland compositor (label "wayland")
function(wendrel_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;NEEDS;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} wendrel_test_support Qt6::Test)
    # A test of views registers the program's QML modules as the program does.
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^wendrel_(quick|tray|.*_views|effects_editor|effect_run)$")
            target_link_libraries(${ARG_NAME} PRIVATE wendrel_qml_modules)
            break()
        endif()
    endforeach()
    wendrel_warnings(${ARG_NAME})

    set(command $<TARGET_FILE:${ARG_NAME}>)
    set(labels ${ARG_LABELS})
    if("pulse" IN_LIST ARG_NEEDS)
        set(command ${WENDREL_TEST_SUPPORT_DIR}/with-pulse ${command})
        list(APPEND labels services)
    endif()
    if("display" IN_LIST ARG_NEEDS)
        set(command ${WENDREL_TEST_SUPPORT_DIR}/with-xvfb ${command})
        list(APPEND labels display)
    endif()
    if("dbus" IN_LIST ARG_NEEDS)
        set(command dbus-run-session -- ${command})
        list(APPEND labels services)
    endif()
    if("dbus-daemon" IN_LIST ARG_NEEDS)
        list(APPEND labels services)
    endif()
    if("wayland" IN_LIST ARG_NEEDS)
        list(APPEND labels wayland)
    endif()
    if(NOT ARG_NEEDS)
        list(APPEND labels unit)
    endif()
    list(REMOVE_DUPLICATES labels)

    add_test(NAME ${ARG_NAME} COMMAND ${command})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8"
                    "WENDREL_TEST_FIXTURES=${WENDREL_TEST_FIXTURES_DIR}")
    if("display" IN_LIST ARG_NEEDS)
        set(environment "QT_QPA_PLATFORM=xcb" "LC_ALL=C.UTF-8" "WENDREL_TEST_FIXTURES=${WENDREL_TEST_FIXTURES_DIR}")
    endif()
    # Tests run from their own folders; the effects process is the one of this build.
    list(APPEND environment "WENDREL_EFFECT_HOST=$<TARGET_FILE:wendrel-effect-host>")
    list(APPEND environment ${ARG_ENVIRONMENT})
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT}
                                                ENVIRONMENT "${environment}")
endfunction()
