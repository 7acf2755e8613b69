#include "DatabaseIdentita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sqlite3.h>

#include "Database.h"
#include "Schema.h"

#include <cerrno>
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

quint32 contatoreDi(const QByteArray &header)
{
    if (header.size() < 28)
        return 0;
    quint32 v = 0;
    for (int i = 24; i < 28; ++i)
        v = (v << 8) | quint8(header.at(i));
    return v;
}

std::optional<Identita> identitaDelFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    QByteArray header(100, '\0');
    const bool ok = ::fstat(fd, &st) == 0 && ::pread(fd, header.data(), size_t(header.size()), 0) == 100;
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return Identita{quint64(st.st_dev), quint64(st.st_ino), contatoreDi(header), true};
}

QString registroIdentita(const QString &path)
{
    return QFileInfo(path).dir().filePath(QStringLiteral("IdentitaArchivi.txt"));
}

namespace {

// The record: one line per archive, "<file>\t<device>\t<inode>\t<counter>\t<1|0>".
QHash<QString, Identita> leggiRegistro(const QString &file)
{
    QHash<QString, Identita> out;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return out;
    QByteArray content;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() < 1024 * 1024)
        content.append(buffer, n);
    ::close(fd);
    for (const QByteArray &line : content.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5)
            continue;
        bool a = false, b = false, c = false;
        const Identita id{f[1].toULongLong(&a), f[2].toULongLong(&b), f[3].toUInt(&c), f[4] == "1"};
        if (a && b && c)
            out.insert(QString::fromUtf8(f[0]), id);
    }
    return out;
}

} // namespace

std::optional<Identita> registrata(const QString &path)
{
    const QHash<QString, Identita> all = leggiRegistro(registroIdentita(path));
    const auto found = all.constFind(QFileInfo(path).fileName());
    if (found == all.cend())
        return std::nullopt;
    return *found;
}

void annota(const QString &path, const Identita &id)
{
    const QString file = registroIdentita(path);
    QHash<QString, Identita> all = leggiRegistro(file);
    const QString name = QFileInfo(path).fileName();
    if (const auto found = all.constFind(name); found != all.cend() && *found == id)
        return;
    all.insert(name, id);
    QStringList names = all.keys();
    names.sort();
    QByteArray content;
    for (const QString &n : std::as_const(names)) {
        const Identita &i = all[n];
        content += n.toUtf8() + '\t' + QByteArray::number(i.device) + '\t' + QByteArray::number(i.inode) +
                   '\t' + QByteArray::number(i.contatore) + '\t' + (i.certa ? "1" : "0") + '\n';
    }
    // Written under another name and renamed over it: a kill leaves the old
    // record or the new one. A folder that takes no file keeps the old.
    const QByteArray temp =
        QFile::encodeName(QFileInfo(file).dir().filePath(QStringLiteral(".IdentitaArchivi.txt.nuovo")));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    if (!written || ::rename(temp.constData(), QFile::encodeName(file).constData()) != 0)
        ::unlink(temp.constData());
}

QStringList logEstraneo(const QString &path)
{
    const QString wal = path + QStringLiteral("-wal");
    struct stat st = {};
    if (::lstat(QFile::encodeName(wal).constData(), &st) != 0)
        return {};
    const std::optional<Identita> noto = registrata(path);
    if (!noto)
        return {};
    const std::optional<Identita> ora = identitaDelFile(path);
    if (!ora)
        return {};
    if (ora->device == noto->device && ora->inode == noto->inode &&
        (!noto->certa || ora->contatore == noto->contatore))
        return {};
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
    return asides;
}

} // namespace identita
