#pragma once
// Shared fixtures: a fresh data folder with every database, recorded
// message boxes, and helpers to find controls by name.
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "MsgBox.h"

struct sqlite3;

// Readable failures: texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testsupport {

// Settings in memory, message boxes answered "Yes"/"OK" and recorded,
// files never opened with the desktop, PDFs never shown.
void initHeadless();

// Every message box shown since the last clear().
QList<MsgRecord> &messages();
// The texts of those messages, in order.
QStringList messageTexts();
// Answers the next message boxes in order (then Yes/OK again).
void answerNext(QList<int> answers);

// Makes `dir` the data folder with every declared database, as the program
// makes them. The databases are built once per set of declared tables and
// copied: each folder is its own, the same as one built anew.
void makeDataFolder(const QString &dir);

// A temporary data folder with every declared database created.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString dataDir() const { return m_dir->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A data folder with windows on it. At the end every window still loaded
// closes, the edits left on its screen dropped first: closing must not
// store them, and the next test makes its own windows.
class WindowTest : public DataFolderTest
{
protected:
    void TearDown() override;
};

// Closes every loaded window, dropping the edits left on screen; a window
// that a save or a question still keeps open is closed again answering No.
void closeAllForms();

// Finds a named child control of a window, failing the test when missing.
template <class T> T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << "no control named " << name.toStdString();
    return c;
}

// Adds a record to `table` of `db`, field by field; returns its field `key`
// when one is named.
QVariant addRow(const QString &db, const QString &table, const QVariantMap &values, const QString &key = {});
// Every record of `source` (a table in table order, or a select), as maps
// of its fields.
QList<QVariantMap> rowsOf(const QString &db, const QString &source);

// Byte for byte against the golden file at `path`. A missing golden fails;
// RUK_WRITE_GOLDEN=1 writes it for review (and still fails).
void compareGolden(const QString &path, const QByteArray &actual);

// Today as the windows show a date (dd/MM/yyyy).
QString oggi();

// Processes pending events (deferred deletes, queued signals).
void pump();

// Runs `work` and returns the statements it ran on `db` that name `table`,
// each with its query plan (EXPLAIN QUERY PLAN, steps joined by "; ").
struct Plan {
    QString sql, plan;
};
QList<Plan> plansOf(sqlite3 *db, const QString &table, const std::function<void()> &work);
// The same, every statement as often as it ran, in the order it ran.
QList<Plan> everyPlanOf(sqlite3 *db, const QString &table, const std::function<void()> &work);
// The statements `work` ran that read `table` whole or sort its rows apart,
// each as "statement -> plan": none where an index serves the order.
QStringList scansOrSortsOf(sqlite3 *db, const QString &table, const std::function<void()> &work);

// The running test without the system library `soname` (e.g.
// "libsodium.so.23"), which the program loads only when first used: the
// test is run again in a program of its own, whose library path finds first,
// under that name, a file that is no library. There this returns true, once
// it checked that the library cannot be loaded, and the test's body goes on
// to assert what the program does without it. Here it returns false once
// that program has ended, its failures this test's:
//   if (!testsupport::senzaLibreria("libsodium.so.23"))
//       return;
bool senzaLibreria(const char *soname);

} // namespace testsupport
