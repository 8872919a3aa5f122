# What keeps a cold build short: the mold linker where it is installed, debug information kept beside the
# objects in the debug build, the compiler cache, and the standard and Qt headers compiled once per build
# tree and reused by every target (wendrel_precompile_headers(), called once every target is declared).
option(WENDREL_FAST_LINKER "Link with mold where it is installed" ON)
option(WENDREL_PRECOMPILE_HEADERS "Compile the standard and Qt headers once per build tree" ON)
option(WENDREL_UNITY_BUILD "Compile the sources of each library in batches of eight" ON)

find_program(WENDREL_MOLD mold)
if(WENDREL_FAST_LINKER AND WENDREL_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The debug information of each object stays in its .dwo file beside it instead of being copied into
# every test executable that links it; gdb reads it from there.
add_compile_options($<$<CONFIG:Debug>:-gsplit-dwarf>)

# GLib's and PulseAudio's compile flags ask for -pthread (which defines _REENTRANT); a precompiled header
# serves only sources compiled with the same definitions, so every source gets it. The program is threaded
# through Qt in any case.
add_compile_options(-pthread)

# The compiler cache cannot tell whether a precompiled header uses __DATE__ or __TIME__, nor see the
# #defines inside it; these headers use neither, which the sloppiness states. The header is compiled
# seconds before the sources that use it, hence the mtime and ctime entries. Every source hashes the
# precompiled header (some 200 MB); the inode cache keeps that hash between compilations, which takes a
# third off a warm build.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_INODECACHE=true ${CCACHE_PROGRAM})
endif()

# The headers most sources include. "gui" serves every target that links Qt Gui, "quick" those that also
# link Qt Quick. Qt Test's headers are left out: they read each test folder's own definitions.
set(WENDREL_PCH_GUI_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <optional> <utility>
    <variant> <vector>
    <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QGuiApplication> <QHash> <QImage> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QLinearGradient> <QList> <QObject> <QPainter> <QPainterPath> <QPointer> <QProcess> <QRectF>
    <QRegularExpression> <QSaveFile> <QScreen> <QSet> <QString> <QStringList> <QTemporaryDir> <QTimer>
    <QUrl> <QVariant> <QVariantMap>)
set(WENDREL_PCH_QUICK_HEADERS
    ${WENDREL_PCH_GUI_HEADERS}
    <QQmlComponent> <QQmlContext> <QQmlEngine> <QQuickItem> <QQuickPaintedItem> <QQuickWindow>
    <QtQml/qqmlregistration.h>)

# Sources that compile on their own rather than in their library's batch: a name in their anonymous
# namespace is another source's too. Sources that #undef a macro (Qt's "signals" before a GLib header)
# are found by themselves.
# The program's commands (src/cli/) each register themselves through a variable of the same name.
set(WENDREL_UNITY_SEPARATE_TARGETS wendrel)
set(WENDREL_UNITY_SEPARATE_SOURCES
    src/platform/linux/X11Overlay.cpp
    src/platform/linux/X11WindowList.cpp)

# wendrel_speed_up_targets()
#
# Called at the end of the top CMakeLists.txt, once every target is declared. Every target that went
# through wendrel_warnings() reuses the precompiled headers of the richest set whose Qt modules it links,
# directly or through its libraries; the headers are compiled by two object libraries of their own, with
# the same options. Every such target with more than one source compiles them in unity batches.
function(wendrel_speed_up_targets)
    get_property(targets GLOBAL PROPERTY WENDREL_WARNED_TARGETS)
    if(WENDREL_UNITY_BUILD)
        foreach(target IN LISTS targets)
            _wendrel_unity_build(${target})
        endforeach()
    endif()
    if(WENDREL_PRECOMPILE_HEADERS)
        _wendrel_precompile_headers("${targets}")
    endif()
endfunction()

function(_wendrel_unity_build target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(compiled)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
            list(APPEND compiled ${source})
        endif()
    endforeach()
    list(LENGTH compiled count)
    if(count LESS 2 OR target IN_LIST WENDREL_UNITY_SEPARATE_TARGETS)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch a source is an included file, for which GCC warns of types that use its anonymous
    # namespace as it would for a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    foreach(source IN LISTS compiled)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        set(separate OFF)
        if(relative IN_LIST WENDREL_UNITY_SEPARATE_SOURCES)
            set(separate ON)
        elseif(EXISTS ${source})
            file(STRINGS ${source} undefines REGEX "^[ \t]*#[ \t]*undef[ \t]")
            if(undefines)
                set(separate ON)
            endif()
        endif()
        if(separate)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(_wendrel_precompile_headers targets)
    # Qt Test defines each test's source and build folders for QFINDTESTDATA, which the tests do not use
    # (they find their fixtures through WENDREL_TEST_FIXTURES); left in, every test folder would need
    # precompiled headers of its own.
    get_target_property(test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${test_definitions}")

    foreach(target IN LISTS targets)
        if(target MATCHES "^wendrel_pch_")
            continue()
        endif()
        _wendrel_linked_targets(${target} linked)
        if("Qt6::Quick" IN_LIST linked)
            set(host quick)
            set(headers ${WENDREL_PCH_QUICK_HEADERS})
            set(modules Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
        elseif("Qt6::Gui" IN_LIST linked)
            set(host gui)
            set(headers ${WENDREL_PCH_GUI_HEADERS})
            set(modules Qt6::Core Qt6::Gui)
        else()
            continue()
        endif()
        # Tests get Qt Test's headers too. These read whether Qt Network and Qt Widgets are linked, so each
        # such combination has precompiled headers of its own.
        if("Qt6::Test" IN_LIST linked)
            _wendrel_used_targets(${target} used)
            string(APPEND host _test)
            list(APPEND headers <QTest> <QSignalSpy>)
            list(APPEND modules Qt6::Test)
            foreach(module Network Widgets)
                if("Qt6::${module}" IN_LIST used)
                    string(TOLOWER ${module} suffix)
                    string(APPEND host _${suffix})
                    list(APPEND modules Qt6::${module})
                endif()
            endforeach()
        endif()
        set(host wendrel_pch_${host})
        if(NOT TARGET ${host})
            _wendrel_precompiled_headers_host(${host} "${headers}" "${modules}")
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        _wendrel_plain_empty_moc_file(${target})
    endforeach()
endfunction()

# An object library of one empty source that compiles <headers> with the options of targets that link
# <modules>.
function(_wendrel_precompiled_headers_host host headers modules)
    set(empty_source ${CMAKE_BINARY_DIR}/generated/wendrel_pch.cpp)
    if(NOT EXISTS ${empty_source})
        file(CONFIGURE OUTPUT ${empty_source} CONTENT "// Compiles the precompiled headers only.\n")
    endif()
    add_library(${host} OBJECT ${empty_source})
    target_link_libraries(${host} PRIVATE ${modules})
    target_precompile_headers(${host} PRIVATE ${headers})
    wendrel_warnings(${host})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
endfunction()

# A target none of whose headers declares a Qt object, gadget or namespace (most tests: their test class
# is in the source) gets an empty file from AUTOMOC, which compiles in a moment without the precompiled
# headers and in a third of a second with them. AUTOMOC reads the headers the target lists and those
# beside its sources.
function(_wendrel_plain_empty_moc_file target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            return()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        if(source MATCHES "\\.cpp$")
            cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
        elseif(source MATCHES "\\.h$")
            set(header ${source})
        else()
            continue()
        endif()
        if(EXISTS ${header})
            file(STRINGS ${header} qt_objects REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
            if(qt_objects)
                return()
            endif()
        elseif(source MATCHES "\\.h$")
            return()
        endif()
    endforeach()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Every target <target> links, directly or through the libraries it links, as far as they are targets.
function(_wendrel_linked_targets target out)
    _wendrel_walk_targets(${target} ON names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The targets whose compile definitions <target> compiles with: those it links and, through their
# interfaces, those they link publicly ($<LINK_ONLY:...> marks a private one).
function(_wendrel_used_targets target out)
    _wendrel_walk_targets(${target} OFF names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(_wendrel_walk_targets target through_private out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
        endif()
        get_target_property(type ${current} TYPE)
        set(libraries)
        # A library's own LINK_LIBRARIES hold its private ones too; its users compile with its interface.
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND (through_private OR current STREQUAL target))
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND libraries ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND libraries ${interface})
        endif()
        foreach(library IN LISTS libraries)
            if(NOT through_private AND library MATCHES "^\\$<LINK_ONLY:")
                continue()
            endif()
            # $<LINK_ONLY:name> and other wrappers around a plain name.
            string(REGEX REPLACE "^\\$<[A-Z_]+:([^$<>]+)>$" "\\1" library "${library}")
            if(TARGET ${library})
                list(APPEND pending ${library})
            endif()
        endforeach()
    endwhile()
    # Qt's versionless names: Qt6::Quick and Qt::Quick are the same library.
    set(names)
    foreach(name IN LISTS seen)
        string(REGEX REPLACE "^Qt::" "Qt6::" name ${name})
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()
