#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QEventLoop>
#include <QPointer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DataControl.h"
#include "Database.h"
#include "Form.h"
#include "InterruzioneDiProva.h"
#include "Legami.h"
#include "LibreriaDinamica.h"
#include "Recordset.h"
#include "Schema.h"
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

QStringList messageTexts()
{
    QStringList out;
    for (const MsgRecord &m : messages())
        out << m.text;
    return out;
}

void answerNext(QList<int> answers)
{
    g_pending = std::move(answers);
}

void initHeadless()
{
    // Every delete and key change asks the declared links first, as in the program.
    legami::sorvegliaLegami();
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
        // So does every question whose Yes gives typed or stored work up.
        if ((t.contains(QStringLiteral("bbandonar"), Qt::CaseInsensitive) ||
             t.contains(QStringLiteral("perdendo"), Qt::CaseInsensitive)) &&
            m.style != (vb::YesNo | vb::Question | vb::DefaultButton2) &&
            m.style != (vb::YesNoCancel | vb::Question | vb::DefaultButton2))
            ADD_FAILURE() << "discarding question without No as its default button: " << t.toStdString();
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

namespace {

// What createAll() makes depends only on the declared tables: their text is
// the key of the folder made once for them.
QByteArray schemaKey()
{
    QByteArray key;
    for (const QString &db : Schema::databases())
        for (const TableDef &t : Schema::tables(db)) {
            key += (t.database + QLatin1Char('/') + t.name + QLatin1Char('(')).toUtf8();
            for (const FieldDef &f : t.fields)
                key += (f.name + QLatin1Char(' ') + QString::number(int(f.type)) + QLatin1Char(' ') +
                        QString::number(f.size) + QLatin1Char(' ') +
                        QString::fromLatin1(f.defaultValue.typeName()) + f.defaultValue.toString() +
                        QLatin1Char(f.defaultValue.isNull() ? 'N' : 'V') + QLatin1Char(';'))
                           .toUtf8();
            for (const IndexDef &i : t.indexes)
                key += (QLatin1Char('[') + i.name + QLatin1Char(':') + i.fields.join(QLatin1Char(',')) +
                        QLatin1Char(i.unique ? 'u' : '-') + QLatin1Char(i.primary ? 'p' : '-') +
                        QLatin1Char(i.trimmed ? 't' : '-') + QLatin1Char(']'))
                           .toUtf8();
            key += ")\n";
        }
    return key;
}

// `from` copied to a new file `to` with its permissions. Not synced: a
// test's copy need not outlive the machine, and a sync per file is what
// most of a copy's time would be on a busy disk.
bool copyFile(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st = {};
    const int out = ::fstat(in, &st) == 0
                        ? ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                 st.st_mode & 07777)
                        : -1;
    bool ok = out >= 0;
    for (off_t left = st.st_size; ok && left > 0;) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            n = ::sendfile(out, in, nullptr, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        left -= n;
    }
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

// Every file under `from` copied into `to`, permissions kept.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from), target(to);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target.filePath(source.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !copyFile(file, copy))
            return false;
    }
    return true;
}

// Held while a test program's folder is made: the other runs of the program
// started at the same moment wait for it instead of each making its own.
// The kernel lets go of it when the holder ends, even by a crash.
class FolderLock
{
public:
    explicit FolderLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

// The folder of every declared database, made once per test program and
// set of declared tables. It is kept beside the program for its other runs
// (each test runs in a process of its own), named after the program's build
// and the tables. One run makes it, under the program's lock, while the
// runs started with it wait; it is made under a temporary name, so that a
// run that finds it finds it whole. Folders of an older build are removed.
QString templateFolder()
{
    static std::map<QByteArray, QString> made;
    const QByteArray key = schemaKey();
    const auto known = made.find(key);
    if (known != made.end())
        return known->second;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString build = program.fileName() + QLatin1Char('-') +
                          QString::number(program.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
                          QString::number(program.size());
    const QString name =
        build + QLatin1Char('-') +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    QDir all(program.absolutePath() + QStringLiteral("/cartelle-prova"));
    const QString path = all.filePath(name);
    if (!QFileInfo::exists(path)) {
        if (!all.mkpath(QStringLiteral(".")))
            return {};
        const FolderLock lock(all.filePath(QLatin1Char('.') + program.fileName() + QStringLiteral(".lock")));
        if (!QFileInfo::exists(path)) {
            for (const QString &old : all.entryList({program.fileName() + QStringLiteral("-*")}, QDir::Dirs))
                if (!old.startsWith(build))
                    QDir(all.filePath(old)).removeRecursively();
            QTemporaryDir temp(all.filePath(QStringLiteral(".in-corso-XXXXXX")));
            if (!temp.isValid())
                return {};
            Database::setFolder(temp.path());
            Database::createAll(); // kept only once whole
            Database::closeAll();
            if (!QDir().rename(temp.path(), path))
                return {};
            temp.setAutoRemove(false);
        }
    }
    made.emplace(key, path);
    return path;
}

} // namespace

void makeDataFolder(const QString &dir)
{
    Database::closeAll();
    // A test that stages a crash while the archives are made sees them made.
    const QString ready = interruzioneDiProva ? QString() : templateFolder();
    ASSERT_TRUE(ready.isEmpty() || copyFolder(ready, dir)) << "cannot copy " << ready.toStdString();
    Settings::instance().setDataFolder(dir);
    Database::setFolder(dir);
    Database::createAll();
}

void DataFolderTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    makeDataFolder(m_dir->path());
    if (HasFatalFailure())
        return;
    messages().clear();
    g_pending.clear();
}

void DataFolderTest::TearDown()
{
    pump();
    Database::closeAll();
    m_dir.reset();
}

void closeAllForms()
{
    QList<QPointer<Form>> aperte;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(w))
            aperte.append(f);
    // A window kept open by a save that failed, or by an entry it asks
    // about, is closed a second time with the typed work given up.
    for (int volta = 0; volta < 2 && !aperte.isEmpty(); ++volta) {
        if (volta == 1)
            answerNext({vb::No, vb::No, vb::No, vb::No});
        QList<QPointer<Form>> rifiutate;
        for (const QPointer<Form> &f : aperte) {
            if (!f)
                continue;
            for (DataControl *dc : f->findChildren<DataControl *>())
                dc->updateControls();
            if (!f->unload())
                rifiutate.append(f);
        }
        if (volta == 1)
            answerNext({});
        pump();
        aperte = rifiutate;
    }
    setHourglass(false);
}

void WindowTest::TearDown()
{
    closeAllForms();
    DataFolderTest::TearDown();
}

namespace {

QList<Plan> plansRun(sqlite3 *db, const QString &table, const std::function<void()> &work, bool repeats)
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
    if (!repeats)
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

} // namespace

QList<Plan> plansOf(sqlite3 *db, const QString &table, const std::function<void()> &work)
{
    return plansRun(db, table, work, false);
}

QList<Plan> everyPlanOf(sqlite3 *db, const QString &table, const std::function<void()> &work)
{
    return plansRun(db, table, work, true);
}

QStringList scansOrSortsOf(sqlite3 *db, const QString &table, const std::function<void()> &work)
{
    const QRegularExpression tutta(QStringLiteral("\\bSCAN %1(?! USING)").arg(table));
    QStringList out;
    for (const Plan &p : everyPlanOf(db, table, work))
        if (p.plan.contains(tutta) || p.plan.contains(QLatin1String("TEMP B-TREE")))
            out.append(p.sql + QStringLiteral(" -> ") + p.plan);
    return out;
}

void compareGolden(const QString &path, const QByteArray &actual)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (qEnvironmentVariableIsSet("RUK_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile w(path);
            if (w.open(QIODevice::WriteOnly))
                w.write(actual);
        }
        ADD_FAILURE() << "golden file missing: " << path.toStdString();
        return;
    }
    EXPECT_EQ(actual.toStdString(), f.readAll().toStdString()) << "differs from " << path.toStdString();
}

QString oggi()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

void pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool senzaLibreria(const char *soname)
{
    static const char *const kSenza = "RUK_PROVA_SENZA_LIBRERIA";
    if (qgetenv(kSenza) == soname) {
        QString errore;
        const bool manca = !libreria::disponibile(soname, &errore);
        EXPECT_TRUE(manca) << soname << " still loads";
        return manca;
    }
    QTemporaryDir finta;
    EXPECT_TRUE(finta.isValid());
    QFile file(finta.filePath(QString::fromLatin1(soname)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("non è una libreria\n") > 0);
    file.close();

    const ::testing::TestInfo *prova = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSenza), QString::fromLatin1(soname));
    const QString percorso = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
               percorso.isEmpty() ? finta.path() : finta.path() + QLatin1Char(':') + percorso);
    QProcess programma;
    programma.setProcessEnvironment(env);
    programma.setProcessChannelMode(QProcess::MergedChannels);
    programma.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(prova->test_suite_name()), QString::fromUtf8(prova->name()))});
    const bool finito = programma.waitForFinished(240000);
    const QString uscita = QString::fromLocal8Bit(programma.readAll());
    EXPECT_TRUE(finito && programma.exitStatus() == QProcess::NormalExit && programma.exitCode() == 0)
        << uscita.toStdString();
    // Not a test that found nothing to run.
    EXPECT_TRUE(uscita.contains(QStringLiteral("[  PASSED  ] 1 test."))) << uscita.toStdString();
    return false;
}

} // namespace testsupport
