# One helper for every subsystem library, so that each folder's CMakeLists only
# lists sources and dependencies. Core libraries link Qt Core/Network only and
# therefore cannot include widget headers; window libraries link Widgets.

set(MILLORA_PCH_CORE <QString> <QByteArray> <QList> <QStringList> <QHash> <QDateTime> <QFile> <QDir> <QFileInfo> <functional> <memory> <vector>)
set(MILLORA_PCH_UI ${MILLORA_PCH_CORE} <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox>)

# millora_library(<target> [UI|GUI] SOURCES ... [DEPS ...])
function(millora_library target)
  cmake_parse_arguments(ML "UI;GUI" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ML_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ML_UI)
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ML_DEPS})
    target_precompile_headers(${target} PRIVATE ${MILLORA_PCH_UI})
  elseif(ML_GUI)
    # Gui without widgets: cursors, images, painting, screens.
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui ${ML_DEPS})
    target_precompile_headers(${target} PRIVATE ${MILLORA_PCH_CORE})
  else()
    target_link_libraries(${target} PUBLIC Qt6::Core ${ML_DEPS})
    target_precompile_headers(${target} PRIVATE ${MILLORA_PCH_CORE})
  endif()
endfunction()

# millora_test(<subsystem> SOURCES ... DEPS ...): one test program per subsystem.
function(millora_test name)
  cmake_parse_arguments(MT "" "" "SOURCES;DEPS" ${ARGN})
  set(target test_${name})
  add_executable(${target} ${MT_SOURCES})
  target_link_libraries(${target} PRIVATE millora_testsupport ${MT_DEPS})
  target_precompile_headers(${target} PRIVATE ${MILLORA_PCH_UI} <gtest/gtest.h>)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MILLORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
               TIMEOUT 300)
endfunction()

# Window libraries that define methods of the main window (the hub) register
# here; the program and window tests link them all as one group, since the
# hub and these libraries call each other.
function(millora_hub_library target)
  set_property(GLOBAL APPEND PROPERTY MILLORA_HUB_LIBS ${target})
endfunction()
