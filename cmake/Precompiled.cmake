# Most of a source's compile time is spent in Qt's and the test framework's
# headers; parsed once per target, not once per source, the build fits a
# small machine. A target gets the headers its links reach.
set(_ruk_pch_core <QString> <QStringList> <QList> <QHash> <QVariant> <QDate> <QDateTime> <QDir> <QFile>
  <QFileInfo> <QRegularExpression> <functional> <memory> <optional> <vector>)
set(_ruk_pch_widgets ${_ruk_pch_core} <QApplication> <QWidget> <QLineEdit> <QPlainTextEdit> <QPushButton>
  <QLabel> <QComboBox> <QCheckBox> <QImage> <QPointer>)
set(_ruk_pch_tests ${_ruk_pch_widgets} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# The headers cost about 30 s of CPU per target to precompile and save about
# 5 s per library source (user time down by more, system time up: each
# source maps the 150-200 MB file), so an area of fewer sources than this
# compiles its sources as they are (a batch of a unity build counts as one
# source). The tests' set is given its own
# threshold (ruk_precompile(... MIN n ...)).
set(RUK_PCH_MIN_SOURCES 6 CACHE STRING "Fewest sources of an area given precompiled headers")

# How many compiler runs a target's sources make: one a source, or with
# UNITY_BUILD one a batch plus one for each source that compiles alone.
function(ruk_compile_units target out)
  list(LENGTH ARGN _count)
  get_target_property(_unity ${target} UNITY_BUILD)
  if(_unity)
    get_target_property(_batch ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT _batch AND NOT _batch STREQUAL "0")
      set(_batch 8) # CMake's default
    endif()
    set(_alone 0)
    foreach(_s IN LISTS ARGN)
      get_source_file_property(_skip ${_s} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(_skip)
        math(EXPR _alone "${_alone} + 1")
      endif()
    endforeach()
    if(_batch GREATER 0)
      math(EXPR _count "${_alone} + (${_count} - ${_alone} + ${_batch} - 1) / ${_batch}")
    else()
      math(EXPR _count "${_alone} + 1")
    endif()
  endif()
  set(${out} ${_count} PARENT_SCOPE)
endfunction()

function(ruk_precompile kind)
  cmake_parse_arguments(P "" "MIN" "" ${ARGN})
  if(NOT DEFINED P_MIN)
    set(P_MIN ${RUK_PCH_MIN_SOURCES})
  endif()
  foreach(t IN LISTS P_UNPARSED_ARGUMENTS)
    if(TARGET ${t})
      get_target_property(_type ${t} TYPE)
      get_target_property(_sources ${t} SOURCES)
      list(FILTER _sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
      ruk_compile_units(${t} _count ${_sources})
      if(NOT _type STREQUAL "INTERFACE_LIBRARY" AND _count GREATER_EQUAL P_MIN)
        target_precompile_headers(${t} PRIVATE ${_ruk_pch_${kind}})
      endif()
    endif()
  endforeach()
endfunction()
