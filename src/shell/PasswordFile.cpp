#include "PasswordFile.h"

#include "MotivoDiSistema.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <sodium.h>
#include <stdexcept>

#include "LibreriaDinamica.h"

namespace programma {

namespace {

// The hashing library, loaded by the first password checked or written
// rather than before the log-in shows; the calls below use these, by the
// library's own names.
constexpr const char *kLibreria = "libsodium.so.23";
// The types spelled out: sodium.h marks the functions' results as not to be
// ignored, an attribute a template argument drops.
const libreria::Funzione<int()> sodium_init{kLibreria, "sodium_init"};
const libreria::Funzione<int(char *, const char *, unsigned long long, unsigned long long, size_t)>
    crypto_pwhash_str{kLibreria, "crypto_pwhash_str"};
const libreria::Funzione<int(const char *, const char *, unsigned long long)> crypto_pwhash_str_verify{
    kLibreria, "crypto_pwhash_str_verify"};
// Checked against the header without a reference to the library.
static_assert(sizeof(static_cast<int (*)()>(&::sodium_init)) > 0);
static_assert(sizeof(static_cast<int (*)(char *, const char *, unsigned long long, unsigned long long,
                                         size_t)>(&::crypto_pwhash_str)) > 0);
static_assert(sizeof(static_cast<int (*)(const char *, const char *, unsigned long long)>(
                  &::crypto_pwhash_str_verify)) > 0);

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot start");
}

} // namespace

} // namespace programma

namespace {

const QByteArray magic = "ruk-password 1";

// The old files were written in the machine's ANSI code page.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool isHash(const QByteArray &line)
{
    return line.startsWith("$argon2");
}

// What an old plain password file can hold: a short text of printable
// characters and line ends.
bool plainText(const QByteArray &content)
{
    if (content.size() >= 1024)
        return false;
    const QString text = decode(content);
    for (const QChar c : text)
        if (!c.isPrint() && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    return true;
}

} // namespace

programma::PasswordFile::PasswordFile(QString path, Cost cost) : m_path(std::move(path)), m_cost(cost) {}

bool programma::PasswordFile::exists() const
{
    const QFileInfo info(m_path);
    return info.exists() || info.isSymLink();
}

namespace {

// What is wrong with the password file at `path`; empty when sound or missing.
QString damageOf(const QString &path)
{
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("Il file della password %1 è un collegamento a %2, che non esiste: il file "
                              "della password è danneggiato. Ripristinarlo da una copia di sicurezza.")
            .arg(name, QDir::toNativeSeparators(info.symLinkTarget()));
    if (!info.exists())
        return {};
    // A pipe would hold the start up with no window: refused, never opened.
    if (!info.isFile() && !info.isDir())
        return QStringLiteral("Al posto del file della password %1 c'è un file speciale (una coda o un "
                              "dispositivo), non un file: spostarlo, poi riavviare il programma.")
            .arg(name);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossibile leggere il file della password %1: %2")
            .arg(name, info.isDir() ? QStringLiteral("è una cartella") : motivoDiSistema(errno));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Impossibile leggere il file della password %1: %2")
            .arg(name, motivoDiSistema(errno));
    if (content.isEmpty())
        return QStringLiteral("Il file della password %1 è vuoto: il file della password è danneggiato. "
                              "Ripristinarlo da una copia di sicurezza.")
            .arg(name);
    if (content.startsWith(magic)) {
        const QList<QByteArray> lines = content.trimmed().split('\n');
        if (lines.size() != 3 || lines[0].trimmed() != magic || !isHash(lines[1].trimmed()) ||
            !isHash(lines[2].trimmed()))
            return QStringLiteral("Il file della password %1 è danneggiato.").arg(name);
        return {};
    }
    // An old plain file is a short text; anything else in its place is
    // damage, never a password read from its last bytes.
    if (!plainText(content))
        return QStringLiteral("Il file della password %1 non è un file di password: il file della password "
                              "è danneggiato. Ripristinarlo da una copia di sicurezza.")
            .arg(name);
    // An empty last line would admit whoever types nothing.
    if (programma::PasswordFile::lastLine(content).isEmpty())
        return QStringLiteral("Il file della password %1 non contiene nessuna password: il file della "
                              "password è danneggiato. Ripristinarlo da una copia di sicurezza.")
            .arg(name);
    return {};
}

} // namespace

QString programma::PasswordFile::damage() const
{
    return damageOf(m_path);
}

QString programma::PasswordFile::prepare(const QString &oldPath)
{
    const QString error = carryOver(oldPath);
    return error.isEmpty() ? damage() : error;
}

QString programma::PasswordFile::createIfMissing(const QString &password)
{
    if (exists())
        return {};
    return write(password);
}

QString programma::PasswordFile::lastLine(const QByteArray &content)
{
    QString text = decode(content);
    // The end of the last line does not start another one.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const qsizetype cut = std::max(text.lastIndexOf(QLatin1Char('\n')), text.lastIndexOf(QLatin1Char('\r')));
    return text.mid(cut + 1);
}

QString programma::PasswordFile::hash(const QString &text, Cost cost)
{
    initSodium();
    const QByteArray utf8 = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        cost == Cost::Minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem =
        cost == Cost::Minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), ops, mem) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool programma::PasswordFile::verify(const QString &hash, const QString &text)
{
    initSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), utf8.size()) == 0;
}

programma::PasswordFile::Outcome programma::PasswordFile::check(const QString &typed)
{
    Outcome out;
    // An empty file or a link to nothing lets nobody in: the program never wrote it so.
    if (const QString why = damage(); !why.isEmpty()) {
        out.result = Result::Unreadable;
        out.error = why;
        return out;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.result = Result::Unreadable;
        out.error = QStringLiteral("Impossibile leggere il file della password %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), motivoDiSistema(errno));
        return out;
    }
    const QByteArray content = file.readAll();
    file.close();

    if (content.startsWith(magic)) {
        const QList<QByteArray> lines = content.trimmed().split('\n');
        if (lines.size() != 3 || lines[0].trimmed() != magic || !isHash(lines[1].trimmed()) ||
            !isHash(lines[2].trimmed())) {
            out.result = Result::Unreadable;
            out.error = QStringLiteral("Il file della password %1 è danneggiato.")
                            .arg(QDir::toNativeSeparators(m_path));
            return out;
        }
        try {
            const bool ok = verify(QString::fromLatin1(lines[1].trimmed()), typed) ||
                            verify(QString::fromLatin1(lines[2].trimmed()), typed);
            out.result = ok ? Result::Accepted : Result::Refused;
        } catch (const std::exception &e) {
            out.result = Result::Unreadable;
            out.error = QString::fromUtf8(e.what());
        }
        return out;
    }

    // Old plain file: the last line is the password.
    const QString stored = lastLine(content);
    if (typed != stored.toUpper() && typed != stored.toLower()) {
        out.result = Result::Refused;
        return out;
    }
    out.result = Result::Accepted;
    // A failed rewrite leaves the plain file as it was: it is tried again next time.
    out.upgraded = write(stored).isEmpty();
    return out;
}

QString programma::PasswordFile::refusal(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("Inserire la nuova password !!!");
    if (password.size() > maxLength)
        return QStringLiteral("La password non può superare %1 caratteri !!!").arg(maxLength);
    return {};
}

QString programma::PasswordFile::change(const QString &password)
{
    const QString why = refusal(password);
    if (!why.isEmpty())
        return why;
    return write(password);
}

QString programma::PasswordFile::write(const QString &password)
{
    const auto failure = [this](const QString &why) {
        return QStringLiteral("Impossibile memorizzare la password in %1: %2")
            .arg(QDir::toNativeSeparators(m_path), why);
    };

    QByteArray content;
    try {
        content = magic + '\n' + hash(password.toUpper(), m_cost).toLatin1() + '\n' +
                  hash(password.toLower(), m_cost).toLatin1() + '\n';
    } catch (const std::exception &e) {
        return failure(QString::fromLocal8Bit(e.what()));
    }
    return store(content);
}

QString programma::PasswordFile::carryOver(const QString &oldPath)
{
    const QFileInfo oldInfo(oldPath);
    if (oldPath.isEmpty() || exists() || (!oldInfo.exists() && !oldInfo.isSymLink()) ||
        oldInfo.absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
        return {};
    // A damaged old file is said as such: carried, or left, it would let the
    // log-in make the default password.
    if (const QString why = damageOf(oldPath); !why.isEmpty())
        return why;
    QFile old(oldPath);
    if (!old.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossibile leggere il file della password %1: %2")
            .arg(QDir::toNativeSeparators(oldPath), motivoDiSistema(errno));
    const QByteArray content = old.readAll();
    old.close();
    const QString error = store(content);
    if (!error.isEmpty())
        return error;
    // Left behind when it cannot go: the data folder's file is the one read.
    QFile::remove(oldPath);
    return {};
}

QString programma::PasswordFile::store(const QByteArray &content)
{
    const auto failure = [this](const QString &why) {
        return QStringLiteral("Impossibile memorizzare la password in %1: %2")
            .arg(QDir::toNativeSeparators(m_path), why);
    };

    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir))
        return failure(
            QStringLiteral("la cartella %1 non può essere creata").arg(QDir::toNativeSeparators(dir)));

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(motivoDiSistema(errno));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return failure(motivoDiSistema(errno));
    }
    if (!file.commit())
        return failure(motivoDiSistema(errno));
    return {};
}
