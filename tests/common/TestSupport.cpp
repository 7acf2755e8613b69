#include "TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <sqlite3.h>

#include "Database.h"
#include "Recordset.h"
#include "Desktop.h"
#include "Settings.h"

namespace testsupport {

namespace {
QList<int> g_pending;
}

QList<MsgRecord> &messages()
{
    static QList<MsgRecord> list;
    return list;
}

void answerNext(QList<int> answers)
{
    g_pending = std::move(answers);
}

void initHeadless()
{
    Settings::instance().useMemoryOnly();
    Settings::instance().setOpenPdfAfterPrint(false);
    // Never the machine's default printer: tests that want a queue name one.
    Settings::instance().setPrinterName(QStringLiteral("PDF"));
    setMsgAnswerer([](const MsgRecord &m) {
        messages().append(m);
        // Every delete question, in any window, keeps the record on Enter.
        const QString t = m.text.trimmed();
        if ((t.startsWith(QStringLiteral("Cancellare")) || t.startsWith(QStringLiteral("Eliminare"))) &&
            m.style != (vb::YesNo | vb::Question | vb::DefaultButton2))
            ADD_FAILURE() << "delete question without No as its default button: " << t.toStdString();
        if (!g_pending.isEmpty())
            return g_pending.takeFirst();
        const int buttons = m.style & 7;
        return (buttons == vb::YesNo || buttons == vb::YesNoCancel) ? int(vb::Yes) : int(vb::OK);
    });
    setInputAnswerer([](const QString &) { return QString(); });
    setFileOpener([](const QString &) { return true; });
}

QVariant addRow(const QString &db, const QString &table, const QVariantMap &values, const QString &key)
{
    auto rs = Database::open(db)->openRecordset(table);
    rs->addNew();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    if (key.isEmpty())
        return {};
    rs->setBookmark(rs->lastModified());
    return rs->value(key);
}

QList<QVariantMap> rowsOf(const QString &db, const QString &table)
{
    QList<QVariantMap> out;
    auto rs = Database::open(db)->openRecordset(table, RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        QVariantMap r;
        for (const QString &f : rs->fieldNames())
            r.insert(f, rs->value(f));
        out << r;
    }
    return out;
}

void DataFolderTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    Database::closeAll();
    Settings::instance().setDataFolder(m_dir->path());
    Database::setFolder(m_dir->path());
    Database::createAll();
    messages().clear();
    g_pending.clear();
}

void DataFolderTest::TearDown()
{
    pump();
    Database::closeAll();
    m_dir.reset();
}

QList<Plan> plansOf(sqlite3 *db, const QString &table, const std::function<void()> &work)
{
    QStringList ran;
    auto trace = [](unsigned, void *ctx, void *p, void *) -> int {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(p));
        if (sql)
            static_cast<QStringList *>(ctx)->append(QString::fromUtf8(sql));
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace, &ran);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    QList<Plan> out;
    ran.removeDuplicates();
    for (const QString &sql : ran) {
        if (!sql.contains(table) || !sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            continue;
        sqlite3_stmt *st = nullptr;
        const QByteArray eqp = "EXPLAIN QUERY PLAN " + sql.toUtf8();
        if (sqlite3_prepare_v2(db, eqp.constData(), -1, &st, nullptr) != SQLITE_OK) {
            out.append({sql, QStringLiteral("(error) ") + QString::fromUtf8(sqlite3_errmsg(db))});
            continue;
        }
        QStringList steps;
        while (sqlite3_step(st) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        out.append({sql, steps.join(QStringLiteral("; "))});
    }
    return out;
}

void pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace testsupport
