# One helper for every subsystem library, so that each folder's CMakeLists only
# lists sources and dependencies. Core libraries link Qt Core/Network only and
# therefore cannot include widget headers; window libraries link Widgets.

set(MILLORA_PCH_CORE <QString> <QByteArray> <QList> <QStringList> <QHash> <QDateTime> <QFile> <QDir> <QFileInfo> <functional> <memory> <vector>)
set(MILLORA_PCH_UI ${MILLORA_PCH_CORE} <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox>)

set(MILLORA_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# MILLORA_SANITIZE=ON (scripts/build and scripts/test with MILLORA_SANITIZE=1):
# AddressSanitizer and UndefinedBehaviorSanitizer everywhere, stopping at the
# first report; every program gets the default options of cmake/sanitize.
option(MILLORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MILLORA_SANITIZE)
  # Without the dynamic type check: it reports objects whose classes live in
  # libraries built without it (libstdc++'s exceptions, the 7-Zip library).
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds the sanitizer's default options to every program below dir.
function(millora_sanitize_programme dir)
  get_property(ziele DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(ziel IN LISTS ziele)
    get_target_property(art ${ziel} TYPE)
    if(art STREQUAL "EXECUTABLE")
      target_sources(${ziel} PRIVATE ${MILLORA_CMAKE_DIR}/sanitize/Optionen.cpp)
    endif()
  endforeach()
  get_property(unter DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(u IN LISTS unter)
    millora_sanitize_programme(${u})
  endforeach()
endfunction()
set_source_files_properties(${MILLORA_CMAKE_DIR}/sanitize/Optionen.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# Release (the default of scripts/build): -O2 like RelWithDebInfo, without the
# debug info that makes objects, precompiled headers and links several times larger.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# lld links the large static test programs much faster than ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MILLORA_LLD)
if(MILLORA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Precompiled headers: one per kind (core, windows, test programs), built once by
# a small target of its own and shared by every target of that kind. A header is
# only used with the flags it was built with, so each owner links just the Qt
# modules every user of its kind has (users may define more macros, never fewer).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/leer.cpp CONTENT "// Only builds the shared precompiled header.\n")
add_library(millora_pch_core OBJECT ${CMAKE_BINARY_DIR}/pch/leer.cpp)
target_link_libraries(millora_pch_core PRIVATE Qt6::Core)
target_precompile_headers(millora_pch_core PRIVATE ${MILLORA_PCH_CORE})
add_library(millora_pch_ui OBJECT ${CMAKE_BINARY_DIR}/pch/leer.cpp)
target_link_libraries(millora_pch_ui PRIVATE Qt6::Widgets)
target_precompile_headers(millora_pch_ui PRIVATE ${MILLORA_PCH_UI})
add_library(millora_pch_test OBJECT ${CMAKE_BINARY_DIR}/pch/leer.cpp)
target_link_libraries(millora_pch_test PRIVATE Qt6::Widgets Qt6::Test GTest::gtest)
target_precompile_headers(millora_pch_test PRIVATE ${MILLORA_PCH_UI} <gtest/gtest.h>
  ${CMAKE_SOURCE_DIR}/tests/support/QtWarten.h)
# Test code itself needs no -O2 (the libraries under test keep it); -O1 compiles
# the large test sources about a fifth faster.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  target_compile_options(millora_pch_test PRIVATE -O1)
endif()
# The precompiled header is only used where every macro matches. Qt Test defines
# the test's own build and source folders (one value for all: QFINDTESTDATA is
# unused), and each further Qt module its QT_<MODULE>_LIB (only QtTest's
# toString helpers read them), so tests set the same values as the header.
target_compile_options(millora_pch_test PRIVATE
  -UQT_TESTCASE_BUILDDIR "-DQT_TESTCASE_BUILDDIR=\"${CMAKE_BINARY_DIR}\""
  -UQT_TESTCASE_SOURCEDIR "-DQT_TESTCASE_SOURCEDIR=\"${CMAKE_SOURCE_DIR}\""
  -UQT_NETWORK_LIB -UQT_PRINTSUPPORT_LIB -UQT_DBUS_LIB -UQT_CONCURRENT_LIB -UQT_PDF_LIB
  -UQT_MULTIMEDIA_LIB -UQT_MULTIMEDIAWIDGETS_LIB -UQT_SVG_LIB -UQT_XML_LIB -UQT_OPENGL_LIB)
set_target_properties(millora_pch_core millora_pch_ui millora_pch_test PROPERTIES AUTOMOC OFF)

# The collected moc output of a test or benchmark program is mostly empty; loading
# a precompiled header for it would cost more than it saves.
function(millora_moc_ohne_pch target)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# millora_library(<target> [UI|GUI] SOURCES ... [DEPS ...])
function(millora_library target)
  cmake_parse_arguments(ML "UI;GUI" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ML_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ML_UI)
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ML_DEPS})
    target_precompile_headers(${target} REUSE_FROM millora_pch_ui)
  elseif(ML_GUI)
    # Gui without widgets: cursors, images, painting, screens.
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui ${ML_DEPS})
    target_precompile_headers(${target} REUSE_FROM millora_pch_core)
  else()
    target_link_libraries(${target} PUBLIC Qt6::Core ${ML_DEPS})
    target_precompile_headers(${target} REUSE_FROM millora_pch_core)
  endif()
endfunction()

# millora_test(<subsystem> SOURCES ... DEPS ...): one test program per subsystem.
# ctest gets one entry per test suite, <subsystem>.<suite> (see GTestSuites.cmake).
# A suite may take 600 s: the preview suites need about 100 s each on a machine
# busy with a build and twice as many tests as cores, and more at its peaks.
function(millora_test name)
  cmake_parse_arguments(MT "" "" "SOURCES;DEPS" ${ARGN})
  set(target test_${name})
  add_executable(${target} ${MT_SOURCES})
  target_link_libraries(${target} PRIVATE millora_testsupport ${MT_DEPS})
  target_precompile_headers(${target} REUSE_FROM millora_pch_test)
  get_target_property(optionen millora_pch_test COMPILE_OPTIONS)
  if(optionen)
    target_compile_options(${target} PRIVATE ${optionen})
  endif()
  millora_moc_ohne_pch(${target})
  set(suiten ${CMAKE_CURRENT_BINARY_DIR}/${target}_suiten.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${suiten}
    COMMAND ${CMAKE_COMMAND}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_PREFIX=${name}
      -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      -D TEST_TIMEOUT=600
      -D TEST_ENVIRONMENT=QT_QPA_PLATFORM=offscreen
      -D TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data
      -D CTEST_FILE=${suiten}
      -P ${MILLORA_CMAKE_DIR}/GTestSuites.cmake
    VERBATIM)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake CONTENT
"if(EXISTS \"${suiten}\")
  include(\"${suiten}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
endfunction()

# Window libraries that define methods of the main window (the hub) register
# here; the program and window tests link them all as one group, since the
# hub and these libraries call each other.
function(millora_hub_library target)
  set_property(GLOBAL APPEND PROPERTY MILLORA_HUB_LIBS ${target})
endfunction()
