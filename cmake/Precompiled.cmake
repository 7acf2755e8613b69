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
# compiles its sources as they are. The tests' set is given its own
# threshold (ruk_precompile(... MIN n ...)).
set(RUK_PCH_MIN_SOURCES 6 CACHE STRING "Fewest sources of an area given precompiled headers")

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
      list(LENGTH _sources _count)
      if(NOT _type STREQUAL "INTERFACE_LIBRARY" AND _count GREATER_EQUAL P_MIN)
        target_precompile_headers(${t} PRIVATE ${_ruk_pch_${kind}})
      endif()
    endif()
  endforeach()
endfunction()
