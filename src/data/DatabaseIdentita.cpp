#include "DatabaseIdentita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>
#include <sqlite3.h>

#include "Database.h"
#include "Schema.h"

#include <cerrno>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace identita {

namespace {

QString baseOf(const QString &name)
{
    QString n = QFileInfo(name).fileName();
    if (n.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        n.chop(4);
    else if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n.chop(3);
    return n;
}

// The tables of the file, each with its columns, names case-folded.
QHash<QString, QSet<QString>> tablesOf(sqlite3 *db)
{
    QHash<QString, QSet<QString>> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                           "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out[QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toCaseFolded()]
                .insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))
                            .toCaseFolded());
    sqlite3_finalize(st);
    return out;
}

// The table every archive with kept numbers has: it tells none from another.
bool shared(const TableDef &t)
{
    return t.name.compare(kTabellaNumeriTenuti, Qt::CaseInsensitive) == 0;
}

} // namespace

QString nomeArchivio(const QString &name)
{
    static const QHash<QString, QString> descritti = {
        {QStringLiteral("tabelle"), QStringLiteral("delle tabelle (intestazione, parametri, fornitori)")},
        {QStringLiteral("pratiche"), QStringLiteral("delle pratiche")},
        {QStringLiteral("scadenze"), QStringLiteral("delle scadenze")},
        {QStringLiteral("veicoli"), QStringLiteral("dei veicoli a noleggio")},
        {QStringLiteral("esenzione"), QStringLiteral("delle sospensioni del bollo")},
        {QStringLiteral("contratti"), QStringLiteral("dei contratti")},
        {QStringLiteral("clienti"), QStringLiteral("dei clienti")},
        {QStringLiteral("noleggio"), QStringLiteral("del noleggio")},
        {QStringLiteral("primanota"), QStringLiteral("della prima nota")},
        {QStringLiteral("fattureiva"), QStringLiteral("delle fatture")},
        {QStringLiteral("fattureesenti"), QStringLiteral("delle fatture esenti")},
        {QStringLiteral("utente"), QStringLiteral("dell'utente")},
        {QStringLiteral("postit"), QStringLiteral("dei post-it")},
        {QStringLiteral("parfat"), QStringLiteral("dei parametri delle fatture")},
        {QStringLiteral("coordinate"), QStringLiteral("delle coordinate dei moduli")},
        {QStringLiteral("comuni"), QStringLiteral("dei comuni")},
        {QStringLiteral("cap"), QStringLiteral("dei codici postali")},
        {QStringLiteral("archivio"), QStringLiteral("delle prenotazioni")},
        {QStringLiteral("trasporto"), QStringLiteral("dei documenti di trasporto")},
        {QStringLiteral("preventivi"), QStringLiteral("dei preventivi")},
    };
    const QString base = baseOf(name);
    const QString file = base + QStringLiteral(".db");
    const auto found = descritti.constFind(base.toCaseFolded());
    return found == descritti.cend() ? file : QStringLiteral("%1 (%2)").arg(*found, file);
}

quint32 marchio(const QString &name)
{
    // FNV-1a of the name as the program spells it, never 0 (unmarked).
    quint32 h = 2166136261u;
    for (const char c : baseOf(name).toCaseFolded().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h == 0 ? 1 : h;
}

quint32 marchioDelFile(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    quint32 v = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = quint32(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return v;
}

QString archivioSbagliato(sqlite3 *db, const QString &name, const QString &path)
{
    QList<TableDef> own = Schema::tables(name);
    own.removeIf(shared);
    if (own.isEmpty())
        return {};
    const auto sbagliato = [&](const QString &other) {
        return QStringLiteral(
                   "Il file %1 non è l'archivio %2: è l'archivio %3. È stato sostituito da un altro "
                   "archivio: ripristinarlo da una copia di sicurezza.")
            .arg(QDir::toNativeSeparators(path), nomeArchivio(name), nomeArchivio(other));
    };
    // Marked: the archive says which it is (two archives may have tables of
    // one layout, as the invoice registers do).
    if (const quint32 segno = marchioDelFile(db); segno != 0) {
        if (segno == marchio(name))
            return {};
        for (const QString &d : Schema::databases())
            if (!Schema::sameDatabase(d, name) && marchio(d) == segno)
                return sbagliato(d);
    }
    // Each table of the file is the archive's whose declaration it fits
    // best (two archives may have a table of one name), this one's first.
    QStringList archives{name};
    for (const QString &d : Schema::databases())
        if (!Schema::sameDatabase(d, name))
            archives.append(d);
    const QHash<QString, QSet<QString>> tables = tablesOf(db);
    QList<qsizetype> held(archives.size(), 0);
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        qsizetype best = -1;
        double bestFit = 0.5;
        for (qsizetype a = 0; a < archives.size(); ++a) {
            const TableDef *t = Schema::table(archives[a], it.key());
            if (!t || shared(*t) || t->fields.isEmpty())
                continue;
            qsizetype present = 0;
            for (const FieldDef &f : t->fields)
                present += it->contains(f.name.toCaseFolded()) ? 1 : 0;
            const double fit = double(present) / double(t->fields.size());
            if (fit > bestFit || (best < 0 && fit >= bestFit)) {
                best = a;
                bestFit = fit;
            }
        }
        if (best >= 0)
            ++held[best];
    }
    // Another archive's tables outnumber its own: a copy of that archive (an
    // older version of this one lacks some of its tables, never has another's).
    qsizetype other = 0;
    for (qsizetype a = 1; a < archives.size(); ++a)
        if (held[a] > held[other])
            other = a;
    if (other == 0)
        return {};
    return sbagliato(archives[other]);
}

void marca(sqlite3 *db, const QString &name)
{
    if (Schema::tables(name).isEmpty() || marchioDelFile(db) != 0)
        return;
    const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(qint32(marchio(name)));
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

namespace {

constexpr quint32 kFirmaSegno = 0x52u; // 'R', in the mark's top byte

quint32 leggi32(const char *p)
{
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) |
           quint32(quint8(p[3]));
}

// `n` bytes at `offset` of the open file, all of them or none.
bool leggiIn(int fd, QByteArray *out, qint64 offset, qsizetype n)
{
    out->resize(n);
    qsizetype got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out->data() + got, size_t(n - got), off_t(offset + got));
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// A plain file opened for reading; -1 when missing. A pipe or a device
// would hold the start up (or read what is no file): refused by name.
int apriFile(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DbError(QStringLiteral("Al posto del file %1 c'è un file speciale (una coda o un dispositivo), "
                                     "non un file: spostarlo, poi riavviare il programma.")
                          .arg(QDir::toNativeSeparators(path)),
                      3049, path);
    }
    return fd;
}

// SQLite's checksum of a log, carried on over `data`.
void somma(const QByteArray &data, bool bigEndian, quint32 *s1, quint32 *s2)
{
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
        const char *p = data.constData() + i;
        quint32 x0 = leggi32(p), x1 = leggi32(p + 4);
        if (!bigEndian) {
            x0 = qbswap(x0);
            x1 = qbswap(x1);
        }
        *s1 += x0 + *s2;
        *s2 += x1 + *s1;
    }
}

// What SQLite would read of the log at `wal`: the first page of the
// archive each frame up to the last commit holds (the first frame's
// whole), and whether the first frame is a commit of that page alone.
struct Lettura {
    bool valido = false; // a header and at least one commit
    quint32 paginaDelPrimo = 0;
    bool primoDaSolo = false;
    QList<QByteArray> primePagine; // each frame of page 1, in order
};

Lettura leggiLog(const QString &wal)
{
    Lettura out;
    const int fd = apriFile(wal);
    if (fd < 0)
        return out;
    QByteArray testa;
    if (!leggiIn(fd, &testa, 0, 32)) {
        ::close(fd);
        return out;
    }
    const quint32 magia = leggi32(testa.constData());
    const quint32 pagina = leggi32(testa.constData() + 8);
    if ((magia != 0x377f0682u && magia != 0x377f0683u) || pagina < 512 || pagina > 65536 ||
        (pagina & (pagina - 1)) != 0) {
        ::close(fd);
        return out;
    }
    const bool bigEndian = (magia & 1) != 0;
    quint32 s1 = 0, s2 = 0;
    somma(testa.left(24), bigEndian, &s1, &s2);
    if (s1 != leggi32(testa.constData() + 24) || s2 != leggi32(testa.constData() + 28)) {
        ::close(fd);
        return out;
    }
    QList<QByteArray> prime;
    QByteArray frame;
    for (qint64 n = 0;; ++n) {
        if (!leggiIn(fd, &frame, 32 + n * (24 + qint64(pagina)), 24 + qsizetype(pagina)))
            break;
        const char *h = frame.constData();
        if (leggi32(h + 8) != leggi32(testa.constData() + 16) ||
            leggi32(h + 12) != leggi32(testa.constData() + 20))
            break;
        somma(frame.left(8), bigEndian, &s1, &s2);
        somma(frame.mid(24), bigEndian, &s1, &s2);
        if (s1 != leggi32(h + 16) || s2 != leggi32(h + 20))
            break;
        const quint32 numero = leggi32(h);
        const bool commit = leggi32(h + 4) != 0;
        if (n == 0) {
            out.paginaDelPrimo = numero;
            out.primoDaSolo = commit;
        }
        if (numero == 1)
            prime.append(frame.mid(24));
        if (commit) {
            out.valido = true;
            out.primePagine = prime;
        }
    }
    ::close(fd);
    return out;
}

// The first page of the archive at `path`, `size` bytes; empty when shorter.
QByteArray primaPagina(const QString &path, qsizetype size)
{
    QByteArray out;
    const int fd = apriFile(path);
    if (fd < 0)
        return {};
    const bool ok = leggiIn(fd, &out, 0, size);
    ::close(fd);
    return ok ? out : QByteArray();
}

quint32 segnoDi(const QByteArray &pagina)
{
    return pagina.size() >= 64 ? leggi32(pagina.constData() + 60) : 0;
}

// The first page the log began with is the archive's: its mark aside, and
// SQLite's change counter, which the first write may carry on by one (and
// the size it rewrites when the file's own is out of date).
bool stessaBase(const QByteArray &archivio, const QByteArray &inizio)
{
    if (archivio.size() != inizio.size() || archivio.size() < 100)
        return false;
    const bool misuraVecchia = archivio.mid(92, 4) != archivio.mid(24, 4);
    for (qsizetype i = 0; i < archivio.size(); ++i) {
        if ((i >= 24 && i < 28) || (i >= 60 && i < 64) || (i >= 92 && i < 100))
            continue;
        if (misuraVecchia && i >= 28 && i < 32)
            continue;
        if (archivio.at(i) != inizio.at(i))
            return false;
    }
    const quint32 contatore = leggi32(archivio.constData() + 24);
    const quint32 dopo = leggi32(inizio.constData() + 24);
    return (dopo == contatore || dopo == contatore + 1) &&
           (segnoDi(inizio) >> 12 & 0xFFF) == (segnoDi(archivio) & 0xFFF);
}

// An archive's file as an older version of the program recorded it.
struct Identita {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 contatore = 0;
    bool certa = true;
};

// That record: one line per archive, "<file>\t<device>\t<inode>\t<counter>\t<1|0>".
std::optional<Identita> registrata(const QString &path)
{
    const QString file = QFileInfo(path).dir().filePath(QStringLiteral("IdentitaArchivi.txt"));
    const int fd = apriFile(file);
    if (fd < 0)
        return std::nullopt;
    QByteArray content;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() < 1024 * 1024)
        content.append(buffer, n);
    ::close(fd);
    for (const QByteArray &line : content.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5 || QString::fromUtf8(f[0]) != QFileInfo(path).fileName())
            continue;
        bool a = false, b = false, c = false;
        const Identita id{f[1].toULongLong(&a), f[2].toULongLong(&b), f[3].toUInt(&c), f[4] == "1"};
        if (a && b && c)
            return id;
    }
    return std::nullopt;
}

// An unmarked log beside a file other than the one that record names.
bool estraneoPerIlRegistroVecchio(const QString &path)
{
    const std::optional<Identita> noto = registrata(path);
    if (!noto)
        return false;
    struct stat st = {};
    const QByteArray testa = primaPagina(path, 100);
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || testa.size() < 28)
        return false;
    const quint32 contatore = leggi32(testa.constData() + 24);
    return !(quint64(st.st_dev) == noto->device && quint64(st.st_ino) == noto->inode &&
             (!noto->certa || contatore == noto->contatore));
}

// Where SQLite's unix locking marks a file in use: on a -shm the byte every
// live connection holds shared (its index is live, its log is being
// written); on a database the range each connection holds a byte of while
// it reads (for as long as it is open, in WAL mode) or all of exclusively.
constexpr off_t kShmInUso = 128;
constexpr off_t kCondivisoPrimo = 0x40000002;
constexpr off_t kCondivisoMisura = 510;

// Whether someone holds a lock on `misura` bytes at `inizio` of the open
// file `fd`. An open file description's test conflicts with every lock,
// this process's own POSIX ones too, and takes none.
bool bloccato(int fd, off_t inizio, off_t misura)
{
    struct flock prova = {};
    prova.l_type = F_WRLCK;
    prova.l_whence = SEEK_SET;
    prova.l_start = inizio;
    prova.l_len = misura;
    return ::fcntl(fd, F_OFD_GETLK, &prova) == 0 && prova.l_type != F_UNLCK;
}

// Whether the file at `path` is locked there. A descriptor this process
// already has is asked: closing one of its own would drop the POSIX locks
// SQLite holds on the file in this process; with none open, this process
// holds none, and a descriptor of its own is opened and closed.
bool fileBloccato(const QString &path, off_t inizio, off_t misura)
{
    struct stat voluto = {};
    if (::stat(QFile::encodeName(path).constData(), &voluto) != 0)
        return false;
    if (DIR *aperti = ::opendir("/proc/self/fd")) {
        while (const dirent *voce = ::readdir(aperti)) {
            bool numero = false;
            const int fd = QByteArray(voce->d_name).toInt(&numero);
            struct stat st = {};
            if (numero && fd != ::dirfd(aperti) && ::fstat(fd, &st) == 0 && st.st_dev == voluto.st_dev &&
                st.st_ino == voluto.st_ino) {
                const bool esito = bloccato(fd, inizio, misura);
                ::closedir(aperti);
                return esito;
            }
        }
        ::closedir(aperti);
    }
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    const bool esito = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && bloccato(fd, inizio, misura);
    ::close(fd);
    return esito;
}

// A connection is open on the archive at `path`, of another program or of
// this one: the log beside it is the one it reads and writes.
bool logInUso(const QString &path)
{
    return fileBloccato(path + QStringLiteral("-shm"), kShmInUso, 1) ||
           fileBloccato(path, kCondivisoPrimo, kCondivisoMisura);
}

} // namespace

quint32 segnoSeguente(quint32 attuale)
{
    quint32 segno = attuale;
    while (segno == attuale)
        segno = (kFirmaSegno << 24) | ((attuale & 0xFFF) << 12) | QRandomGenerator::global()->bounded(4096u);
    return segno;
}

Registro controllaLog(const QString &path, QStringList *messiDaParte)
{
    const QString wal = path + QStringLiteral("-wal");
    struct stat st = {};
    if (::lstat(QFile::encodeName(wal).constData(), &st) != 0)
        return Registro::Nessuno;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        apriFile(wal); // refused by name
    // Held open (another program on the archive, as the sqlite3 shell): the
    // log is the archive's own, and SQLite shares it. Put aside, that
    // program's saves would be lost.
    if (logInUso(path))
        return Registro::Suo;
    const Lettura log = leggiLog(wal);
    if (!log.valido)
        return Registro::Nessuno;
    const qsizetype misura = log.primePagine.isEmpty() ? 0 : log.primePagine.first().size();
    const QByteArray archivio = misura > 0 ? primaPagina(path, misura) : QByteArray();
    const bool segnato =
        log.paginaDelPrimo == 1 && log.primoDaSolo && (segnoDi(log.primePagine.first()) >> 24) == kFirmaSegno;
    bool suo = false;
    // Written back into the file, whole or in part: the file holds one of
    // its states, and the log brings it to the last.
    for (const QByteArray &p : log.primePagine)
        suo = suo || (!archivio.isEmpty() && p == archivio);
    if (!suo && segnato)
        suo = stessaBase(archivio, log.primePagine.first());
    if (suo)
        return Registro::Suo;
    if (!segnato && !estraneoPerIlRegistroVecchio(path))
        return Registro::SenzaSegno;
    QStringList asides;
    for (const char *suffix : {"-wal", "-shm"})
        if (const QString aside = Database::putAside(path + QLatin1String(suffix)); !aside.isEmpty())
            asides.append(aside);
    if (::lstat(QFile::encodeName(wal).constData(), &st) == 0)
        throw DbError(
            QStringLiteral("Il file %1 è il registro delle modifiche di un altro file, non dell'archivio "
                           "%2 che gli sta accanto, e non si può mettere da parte: spostarlo, poi "
                           "riavviare il programma.")
                .arg(QDir::toNativeSeparators(wal), QDir::toNativeSeparators(path)),
            3049, path);
    qWarning("Il registro %s non è dell'archivio che gli sta accanto: messo da parte come %s.",
             qPrintable(wal), qPrintable(asides.join(QStringLiteral(", "))));
    if (messiDaParte)
        messiDaParte->append(asides);
    return Registro::Nessuno;
}

} // namespace identita
