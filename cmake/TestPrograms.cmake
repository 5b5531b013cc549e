# How the test programs are compiled, to keep the test command fast.
#
# Precompiled headers: most of a test file's compile time goes to GoogleTest, the standard
# library and, for the window tests, Qt's widget headers; every test program reuses one of two
# precompiled headers made once per build folder: one with Qt's widget headers (compiled
# position-independent, as Qt wants) and one without. A precompiled header only serves files
# compiled with the same options and with no macro of its own headers defined differently, so
# QtTest stays out (it reads a macro that names each test program's folder) and so does anything
# a test program defines for itself.
#
# Optimisation: in an optimised build the test files themselves are compiled at -O1, which
# takes a quarter less time than -O2; the code under test keeps the build's level.

set(slidewright_test_pch_headers
  <gmock/gmock.h> <gtest/gtest.h>
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <iterator> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <utility> <vector>)
set(slidewright_qt_test_pch_headers
  <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDialog>
  <QDir> <QImage> <QLabel> <QLineEdit> <QPushButton> <QString> <QTimer> <QUrl> <QWidget>)

# Whether target is compiled with Qt's options: whether one of Qt's libraries reaches it
# through what carries compile options, its own links and, from there on, what the libraries
# pass on to those that use them. The private links of a static library travel on only as
# $<LINK_ONLY:...>, which carries no compile options, so they are not followed.
function(slidewright_links_qt target result)
  get_target_property(pending "${target}" LINK_LIBRARIES)
  if(NOT pending)
    set(pending "")
  endif()
  set(seen "")
  set(found FALSE)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR current MATCHES "^\\$<|^-")
      continue()
    endif()
    list(APPEND seen "${current}")
    if(current MATCHES "^Qt6?::")
      set(found TRUE)
      break()
    endif()
    if(TARGET "${current}")
      get_target_property(passed "${current}" INTERFACE_LINK_LIBRARIES)
      if(passed)
        list(APPEND pending ${passed})
      endif()
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# -O1 in the optimised configurations (the precompiled headers are made the same way).
function(slidewright_test_optimisation target)
  target_compile_options("${target}" PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
endfunction()

function(slidewright_add_test_pch_holders)
  set(holder_source "${CMAKE_CURRENT_BINARY_DIR}/slidewright_pch_holder.cpp")
  file(CONFIGURE OUTPUT "${holder_source}" CONTENT "// Only carries the precompiled header.\n")
  add_library(slidewright_test_pch OBJECT "${holder_source}")
  target_link_libraries(slidewright_test_pch PRIVATE GTest::gmock GTest::gtest slidewright_options)
  slidewright_test_optimisation(slidewright_test_pch)
  target_precompile_headers(slidewright_test_pch PRIVATE ${slidewright_test_pch_headers})
  if(TARGET Qt6::Widgets)
    # Qt's modules each define a macro of their own (QT_WIDGETS_LIB, ...) in the programs that
    # use them, and a precompiled header made with a macro serves no file compiled without it.
    # So this one is made with Qt Core's options alone (what every Qt program has) and finds the
    # widget headers by their folders.
    add_library(slidewright_qt_test_pch OBJECT "${holder_source}")
    target_link_libraries(slidewright_qt_test_pch PRIVATE GTest::gmock GTest::gtest Qt6::Core slidewright_options)
    target_include_directories(slidewright_qt_test_pch SYSTEM PRIVATE
                               $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
                               $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(slidewright_qt_test_pch PRIVATE ${slidewright_test_pch_headers}
                              ${slidewright_qt_test_pch_headers})
    slidewright_test_optimisation(slidewright_qt_test_pch)
  endif()
endfunction()

# Every test program (an executable linking GoogleTest) of the folders given reuses the matching
# precompiled header and is compiled at the test programs' level.
function(slidewright_tune_test_programs)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type "${target}" TYPE)
      get_target_property(links "${target}" LINK_LIBRARIES)
      if(NOT type STREQUAL "EXECUTABLE" OR NOT "${links}" MATCHES "GTest::")
        continue()
      endif()
      slidewright_links_qt("${target}" uses_qt)
      if(uses_qt AND TARGET slidewright_qt_test_pch)
        target_precompile_headers("${target}" REUSE_FROM slidewright_qt_test_pch)
      elseif(NOT uses_qt)
        target_precompile_headers("${target}" REUSE_FROM slidewright_test_pch)
      else()
        continue()
      endif()
      # With the standard library's headers read from a precompiled header, GCC 12 no longer
      # takes the bounds warnings it finds in their inlined string copies for a system header's
      # own, and reports its known false alarms about them in the test files.
      target_compile_options("${target}" PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                             -Wno-stringop-overread -Wno-restrict)
      slidewright_test_optimisation("${target}")
    endforeach()
  endforeach()
endfunction()
