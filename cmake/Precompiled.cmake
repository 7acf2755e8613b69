# Most of a source's compile time is spent in Qt's and the test framework's
# headers; parsed once per target, not once per source, the build fits a
# small machine. A target gets the headers its links reach.
set(_ruk_pch_core <QString> <QStringList> <QList> <QHash> <QVariant> <QDate> <QDateTime> <QDir> <QFile>
  <QFileInfo> <QRegularExpression> <functional> <memory> <optional> <vector>)
set(_ruk_pch_widgets ${_ruk_pch_core} <QApplication> <QWidget> <QLineEdit> <QPlainTextEdit> <QPushButton>
  <QLabel> <QComboBox> <QCheckBox> <QImage> <QPointer>)
set(_ruk_pch_tests ${_ruk_pch_widgets} <QTemporaryDir> <QTest> <gtest/gtest.h>)

function(ruk_precompile kind)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      get_target_property(_type ${t} TYPE)
      if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        target_precompile_headers(${t} PRIVATE ${_ruk_pch_${kind}})
      endif()
    endif()
  endforeach()
endfunction()
