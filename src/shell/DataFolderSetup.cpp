#include "DataFolderSetup.h"

#include "DataFolderLock.h"
#include "Database.h"
#include "MotivoDiSistema.h"
#include "MsgBox.h"
#include "OperazioneDueFile.h"
#include "ReferenceTables.h"
#include "Schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace programma {

namespace {

// Opening of every electronic invoice file: the XML declaration and the
// root element for transmission format FPR12.
const QString kVersioneFpr12 =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   "<p:FatturaElettronica versione=\"FPR12\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
                   "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xsi:schemaLocation=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 "
                   "http://www.fatturapa.gov.it/export/fatturazione/sdi/fatturapa/v1.2/"
                   "Schema_del_file_xml_FatturaPA_versione_1.2.xsd\">");

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A folder copied from elsewhere may spell a name in other case ("img",
// "sfondo.bmp"): that entry is the one meant, and no second one is made.
bool hasEntry(const QDir &dir, const QString &name)
{
    if (dir.exists(name))
        return true;
    const QStringList all =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : all)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Without a parameter record the program cannot start: a new data folder
// gets the usual Italian rates and the electronic invoice opening.
void seedParametri(Database &tabelle)
{
    auto rs = tabelle.openRecordset(QStringLiteral("Parametri"));
    if (rs->recordCount() > 0)
        return;
    rs->addNew();
    rs->setValue(QStringLiteral("Ritenuta di acconto"), 23);
    rs->setValue(QStringLiteral("IVA"), 22);
    rs->setValue(QStringLiteral("IVADisabili"), 4);
    rs->setValue(QStringLiteral("Euro"), true);
    rs->setValue(QStringLiteral("IdPaese"), QStringLiteral("IT"));
    rs->setValue(QStringLiteral("CodiceTrasmittente"), QString(""));
    rs->setValue(QStringLiteral("Versione"), kVersioneFpr12);
    rs->update();
}

// Pictures and templates go next to the databases, where the windows look
// for them by name; a file the operator already has is never replaced.
bool copyShipped(const QDir &dir, QString *error)
{
    for (const QString &folder : {QStringLiteral(":/ruk/pictures"), QStringLiteral(":/ruk/templates")}) {
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            const QFileInfo source(it.next());
            if (hasEntry(dir, source.fileName()))
                continue;
            const QString target = dir.filePath(source.fileName());
            errno = 0;
            if (!QFile::copy(source.filePath(), target))
                return fail(error,
                            QStringLiteral("Impossibile copiare il file \"%1\" nella cartella dei dati: %2.")
                                .arg(source.fileName(), motivoDiSistema(errno)));
            // Resources copy read-only; the operator may replace them.
            QFile::setPermissions(target, kOwnerFile);
        }
    }
    return true;
}

// The list of the archives as it was found.
struct ArchiveList {
    enum class State { Missing, Unreadable, Folder, Special, Read };
    State state = State::Missing;
    QStringList files; // Read: the archives it names, by file name
};

// The list's first line: a list naming no archive yet (a first start under
// way) is told from one emptied from outside.
const QByteArray kListHeader = "# Ruk: archivi della cartella dei dati";

// The list is read only as a file of its own: a link is not followed (it is
// no list of this folder), and what is not a short text of archive names,
// or is empty, is no list either.
ArchiveList readArchiveList(const QString &dir)
{
    ArchiveList out;
    const QByteArray path = QFile::encodeName(archiveListFile(dir));
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0) {
        out.state = errno == ENOENT ? ArchiveList::State::Missing : ArchiveList::State::Unreadable;
        return out;
    }
    if (S_ISDIR(st.st_mode)) {
        out.state = ArchiveList::State::Folder;
        return out;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        out.state = ArchiveList::State::Special;
        return out;
    }
    out.state = ArchiveList::State::Unreadable;
    if (!S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > 64 * 1024)
        return out;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    QByteArray content(qsizetype(st.st_size), '\0');
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got != content.size())
        return out;
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*\\.db$"),
                                         QRegularExpression::CaseInsensitiveOption);
    bool header = false;
    QStringList files;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == kListHeader) {
            header = true;
            continue;
        }
        if (line.isEmpty())
            continue;
        const QString file = QString::fromUtf8(line);
        if (!name.match(file).hasMatch())
            return out;
        files.append(file);
    }
    if (!header && files.isEmpty())
        return out;
    out.state = ArchiveList::State::Read;
    out.files = files;
    return out;
}

// Written whole under another name and renamed over the list: a reader
// finds the old list or the new one, and a link in its place is replaced by
// the file, never written through.
bool writeArchiveList(const QString &dir, const QStringList &files, QString *error)
{
    const QString path = archiveListFile(dir);
    const QString temp = QDir(dir).filePath(QStringLiteral(".ElencoArchivi.txt.nuovo"));
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray content = kListHeader + '\n' + files.join(QLatin1Char('\n')).toUtf8() +
                               (files.isEmpty() ? QByteArray() : QByteArray("\n"));
    const auto failed = [&](int why) {
        ::unlink(tempName.constData());
        return fail(error, QStringLiteral("Impossibile scrivere l'elenco degli archivi %1: %2")
                               .arg(QDir::toNativeSeparators(path), motivoDiSistema(why)));
    };
    // What an interrupted write left (a file, or a link someone put there) goes.
    ::unlink(tempName.constData());
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(errno);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            return failed(why);
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const int why = errno;
        ::close(fd);
        return failed(why);
    }
    ::close(fd);
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        return failed(errno);
    const int folder = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// An archive the program reads and never writes, filled from outside: one
// missing holds nothing of the program's, and is made empty.
bool riempitoDaFuori(const QString &declared)
{
    return Schema::sameDatabase(declared, QStringLiteral("Fatture.mdb"));
}

// The archives that came after the program's first version: a folder with
// records whose list does not name one was made before it came, and gets
// it as on a first start. Every other archive came with the first version,
// and one missing from a folder with records is asked about. None yet.
QStringList archiviAggiunti()
{
    return {};
}

// Whether an archive of the folder holds records the operator stored: what
// a first start puts in (the places, the postcodes, the working
// parameters) is not counted, so that one interrupted goes on.
bool holdsRecords()
{
    for (const QString &declared : Schema::databases()) {
        const QString path = Database::filePath(declared);
        if (riempitoDaFuori(declared) || Schema::sameDatabase(declared, QStringLiteral("Comuni.mdb")) ||
            Schema::sameDatabase(declared, QStringLiteral("Cap.mdb")) || !QFileInfo(path).isFile())
            continue;
        if (Database::haRecord(path, {QStringLiteral("Parametri")}) != 0)
            return true;
    }
    return false;
}

// Before any archive is opened: each log not begun on its archive's content
// is put aside, and the operator is told which, where it is and what to do
// before anything else is written. True when one was.
bool registriMessiDaParte(const QString &dir)
{
    QStringList righe;
    for (const QString &declared : Schema::databases()) {
        const QString path = Database::filePath(declared);
        if (!QFileInfo(path).isFile())
            continue;
        const QStringList asides = Database::mettiDaParteRegistroEstraneo(path);
        for (const QString &a : asides)
            if (a.contains(QStringLiteral("-wal.")))
                righe.append(QStringLiteral("- %1: il registro è ora %2")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(a)));
    }
    if (righe.isEmpty())
        return false;
    MsgBox(QStringLiteral(
               "Nella cartella dei dati \"%1\" il registro delle modifiche di questi archivi non era "
               "stato scritto sul contenuto che l'archivio ha ora:\n%2\n\nL'archivio è stato "
               "rimesso da una copia più vecchia, o la cartella è una copia presa mentre il programma "
               "era aperto. Le modifiche contenute in quei registri NON sono negli archivi: i registri "
               "sono stati messi da parte, sotto i nomi indicati, e non sono stati letti.\n\nPer "
               "riavere quelle modifiche: chiudere il programma e avviarlo sulla cartella da cui "
               "vengono gli archivi e i loro registri, oppure ripristinare tutti gli archivi dalla "
               "stessa copia di sicurezza. Dopo l'accesso verranno controllati i legami tra gli "
               "archivi.")
               .arg(QDir::toNativeSeparators(dir), righe.join(QLatin1Char('\n'))),
           vb::OKOnly | vb::Exclamation, QStringLiteral("Registri messi da parte"));
    return true;
}

// Read only, before anything else is written: archives put back alone from
// an older copy than the others are named, with what to do. True when any.
bool archiviPiuVecchiDetti(const QString &dir)
{
    QStringList righe;
    for (const legami::ArchivioPiuVecchio &a : legami::archiviPiuVecchi()) {
        const QString riga =
            QStringLiteral("- %1: più vecchio di %2")
                .arg(QDir::toNativeSeparators(a.archivio), QDir::toNativeSeparators(a.altro));
        if (!righe.contains(riga))
            righe.append(riga);
    }
    if (righe.isEmpty())
        return false;
    MsgBox(QStringLiteral(
               "Nella cartella dei dati \"%1\" questi archivi sono più vecchi degli altri:\n%2\n\nSono "
               "stati rimessi da una copia di sicurezza più vecchia di quella degli altri archivi: le "
               "modifiche salvate dopo quella copia insieme nell'uno e nell'altro archivio NON sono in "
               "essi, e gli archivi possono non accordarsi (fatture che nominano pratiche o rate che non "
               "ci sono, pratiche vendute senza la loro fattura).\n\nPer avere archivi che si accordano: "
               "chiudere il programma e ripristinare tutti gli archivi dalla stessa copia di sicurezza. "
               "Dopo l'accesso verranno controllati i legami tra gli archivi.")
               .arg(QDir::toNativeSeparators(dir), righe.join(QLatin1Char('\n'))),
           vb::OKOnly | vb::Exclamation, QStringLiteral("Archivi più vecchi degli altri"));
    return true;
}

bool &legamiDaVerificare()
{
    static bool daVerificare = false;
    return daVerificare;
}

// Whether the folder holds any archive of the program (or a log left by one).
bool holdsArchives()
{
    for (const QString &declared : Schema::databases()) {
        const QString path = Database::filePath(declared);
        for (const char *suffix : {"", "-wal", "-journal"}) {
            const QFileInfo info(path + QLatin1String(suffix));
            if (info.exists() || info.isSymLink())
                return true;
        }
    }
    return false;
}

// The archives of the list missing from the folder. What was left beside
// each (its log, its index) is put aside at once, whatever the operator
// answers: it is never read into a file made anew.
QStringList missingArchives(const QStringList &listed, QStringList *asides)
{
    QStringList missing;
    for (const QString &declared : Schema::databases()) {
        const QString path = Database::filePath(declared);
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink() || !listed.contains(info.fileName(), Qt::CaseInsensitive))
            continue;
        missing.append(path);
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (const QString aside = Database::putAside(path + QLatin1String(suffix)); !aside.isEmpty())
                asides->append(aside);
    }
    return missing;
}

} // namespace

bool verificaLegamiDopoLAvvio()
{
    return legamiDaVerificare();
}

QString archiveListFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("ElencoArchivi.txt"));
}

unsigned restrictNewFilesToOwner()
{
    return ::umask(S_IRWXG | S_IRWXO);
}

QStringList dataSubfolders()
{
    return {QStringLiteral("Docs"), QStringLiteral("Img"), QStringLiteral("Fatture"),
            QStringLiteral("Sospensioni"), QStringLiteral("Stampe")};
}

bool prepareDataFolder(const QString &dir, QString *error, DataFolderLock *lock)
{
    if (dir.trimmed().isEmpty())
        return fail(error, QStringLiteral("Cartella dei dati non indicata."));
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return fail(error, QStringLiteral("Impossibile creare la cartella dei dati \"%1\": "
                                          "esiste già un file con questo nome.")
                               .arg(QDir::toNativeSeparators(path)));
    const bool created = !info.exists();
    errno = 0;
    if (!QDir().mkpath(path) || (created && !QFile::setPermissions(path, kOwnerFolder)))
        return fail(error, QStringLiteral("Impossibile creare la cartella dei dati \"%1\": %2.")
                               .arg(QDir::toNativeSeparators(path), motivoDiSistema(errno)));
    if (!QFileInfo(path).isWritable())
        return fail(error, QStringLiteral("La cartella dei dati \"%1\" non è scrivibile.")
                               .arg(QDir::toNativeSeparators(path)));
    if (lock && !lock->acquire(path, error))
        return false;

    const QDir data(path);
    for (const QString &sub : dataSubfolders()) {
        if (hasEntry(data, sub))
            continue;
        errno = 0;
        if (!data.mkdir(sub, kOwnerFolder))
            return fail(error,
                        QStringLiteral("Impossibile creare la cartella \"%1\" nella cartella dei dati: %2.")
                            .arg(sub, motivoDiSistema(errno)));
    }
    return true;
}

bool prepareArchives(const QString &dir, QString *error)
{
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    const QDir data(path);
    try {
        if (QDir::cleanPath(Database::folder()) != path) {
            Database::closeAll();
            Database::setFolder(path);
        }
        // A list that is a folder cannot be replaced by the list: said
        // before anything is made or asked.
        const ArchiveList list = readArchiveList(path);
        if (list.state == ArchiveList::State::Folder)
            return fail(error, QStringLiteral("Al posto dell'elenco degli archivi %1 c'è una cartella: "
                                              "spostarla o rimuoverla, poi riavviare il programma.")
                                   .arg(QDir::toNativeSeparators(archiveListFile(path))));
        if (list.state == ArchiveList::State::Special)
            return fail(error, QStringLiteral("Al posto dell'elenco degli archivi %1 c'è un file speciale "
                                              "(una coda o un dispositivo), non un file: spostarlo o "
                                              "rimuoverlo, poi riavviare il programma.")
                                   .arg(QDir::toNativeSeparators(archiveListFile(path))));
        // Logs not begun on their archives' content, and archives put back
        // from an older copy than the others: told before anything is
        // written, the logs put aside.
        legamiDaVerificare() = false;
        if (registriMessiDaParte(path))
            legamiDaVerificare() = true;
        if (archiviPiuVecchiDetti(path))
            legamiDaVerificare() = true;
        QStringList listed = list.files;
        bool rebuilt = false;
        if (list.state != ArchiveList::State::Read) {
            if (holdsArchives()) {
                // Not a first start: the list is rebuilt from the archives
                // there, and every one the program uses and the folder
                // lacks is asked about.
                rebuilt = true;
                for (const QString &declared : Schema::databases())
                    listed.append(QFileInfo(Database::filePath(declared)).fileName());
            } else {
                // A first start: the list says so before any archive is
                // made, so that one interrupted goes on where it stopped.
                if (!writeArchiveList(path, {}, error))
                    return false;
            }
        }
        // A folder with records holds every archive the program has, whatever
        // its list says (cut short, of an earlier form).
        const QStringList dichiarati = Schema::databases();
        const bool manca = std::any_of(dichiarati.cbegin(), dichiarati.cend(), [](const QString &d) {
            const QFileInfo info(Database::filePath(d));
            return !riempitoDaFuori(d) && !info.exists() && !info.isSymLink();
        });
        if (manca && holdsRecords()) {
            const QStringList aggiunti = archiviAggiunti();
            for (const QString &declared : Schema::databases()) {
                const QString file = QFileInfo(Database::filePath(declared)).fileName();
                const bool aggiunto = std::any_of(aggiunti.cbegin(), aggiunti.cend(), [&](const QString &a) {
                    return Schema::sameDatabase(a, declared);
                });
                if (!riempitoDaFuori(declared) && !(aggiunto && !listed.contains(file, Qt::CaseInsensitive)))
                    listed.append(file);
            }
        }
        listed.removeIf([](const QString &f) { return riempitoDaFuori(f); });
        // An archive the folder held and misses now is restored from a
        // copy; made anew it would restart numbering and hide what was in it.
        QStringList asides;
        const QStringList missing = missingArchives(listed, &asides);
        if (!missing.isEmpty()) {
            QStringList names;
            for (const QString &m : missing)
                names.append(QDir::toNativeSeparators(m));
            QString text =
                QStringLiteral(
                    "Nella cartella dei dati \"%1\" mancano questi archivi, che la cartella "
                    "conteneva:\n%2\n\nSono stati rimossi o spostati: ripristinarli da una copia di "
                    "sicurezza. Creati di nuovo sarebbero vuoti: i dati che contenevano non si "
                    "vedrebbero più e la numerazione ripartirebbe da capo.")
                    .arg(QDir::toNativeSeparators(path), names.join(QLatin1Char('\n')));
            if (rebuilt)
                text += QStringLiteral("\n\nL'elenco degli archivi della cartella (%1) manca o non si legge; "
                                       "la cartella contiene gli altri archivi del programma, quindi non è "
                                       "un primo avvio.")
                            .arg(QDir::toNativeSeparators(archiveListFile(path)));
            if (!asides.isEmpty()) {
                QStringList asideNames;
                for (const QString &a : asides)
                    asideNames.append(QDir::toNativeSeparators(a));
                text += QStringLiteral("\n\nI file rimasti accanto agli archivi mancanti sono stati messi da "
                                       "parte:\n%1")
                            .arg(asideNames.join(QLatin1Char('\n')));
            }
            const int answer =
                MsgBox(text + QStringLiteral("\n\nCreare di nuovo, vuoti, gli archivi mancanti?"),
                       vb::YesNo | vb::Critical | vb::DefaultButton2, QStringLiteral("Archivi mancanti"));
            if (answer != vb::Yes)
                return fail(error, text);
        }
        // A new archive is made with its seed rows, whole or not at all.
        Database::createAll([](Database &db) {
            if (riferimenti::fillReferenceArchive(db))
                return;
            if (Schema::sameDatabase(db.name(), QStringLiteral("Tabelle.mdb")))
                seedParametri(db);
        });
        // Existing archives get what they lack.
        riferimenti::loadReferenceData();
        seedParametri(*Database::open(QStringLiteral("Tabelle.mdb")));
        // Every archive is there now: the folder says so for the next start.
        QStringList files;
        for (const QString &declared : Schema::databases())
            files.append(QFileInfo(Database::filePath(declared)).fileName());
        if (!writeArchiveList(path, files, error))
            return false;
        // The record older versions kept beside the archives: every log
        // now begins with its archive's mark.
        QFile::remove(data.filePath(QStringLiteral("IdentitaArchivi.txt")));
    } catch (const DbError &e) {
        return fail(error,
                    QStringLiteral("Impossibile preparare gli archivi nella cartella dei dati \"%1\":\n%2")
                        .arg(QDir::toNativeSeparators(path), e.message()));
    }
    return copyShipped(data, error);
}

bool ensureDataFolder(const QString &dir, QString *error, DataFolderLock *lock)
{
    return prepareDataFolder(dir, error, lock) && prepareArchives(dir, error);
}

} // namespace programma
