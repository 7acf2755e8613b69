#include "PasswordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "TestSupport.h"

using programma::PasswordFile;

namespace {

class PasswordFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name = QStringLiteral("Utpw.pd")) const { return m_dir.filePath(name); }
    PasswordFile file(const QString &p) const { return PasswordFile(p, PasswordFile::Cost::Minimal); }

    static void writeRaw(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static bool ownerOnly(const QString &p)
    {
        const QFileDevice::Permissions perms = QFileInfo(p).permissions();
        const QFileDevice::Permissions others = QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                                QFile::ExeOther;
        return perms.testFlags(QFile::ReadOwner | QFile::WriteOwner) && !(perms & others);
    }
    static QByteArray readRaw(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

struct Attempt {
    const char *typed;
    bool accepted;
};

struct LegacyCase {
    const char *name;
    QByteArray content; // a password file of the old kind
    std::vector<Attempt> attempts;
};

// The log-in rule over the old plain files, and the same rule after the
// first accepted log-in has rewritten the file hashed.
TEST_F(PasswordFileTest, CaseRuleHoldsOnPlainFilesAndAfterTheirRewrite)
{
    const std::vector<LegacyCase> cases = {
        {"mixed case stored",
         "PassWord\r\n",
         {{"PASSWORD", true}, {"password", true}, {"PassWord", false}, {"passWord", false}}},
        {"small letters stored", "ruk\r\n", {{"ruk", true}, {"RUK", true}, {"Ruk", false}, {"rUk", false}}},
        {"trailing blanks count",
         "ruk  \r\n",
         {{"ruk", false}, {"ruk  ", true}, {"RUK  ", true}, {"ruk ", false}}},
        {"a long text just under 1 KB",
         QByteArray(1000, 'x') + "\r\nultima\r\n",
         {{"ULTIMA", true}, {"x", false}}},
        {"only the last of several lines",
         "vecchia\r\naltra\r\nnuova\r\n",
         {{"nuova", true}, {"vecchia", false}, {"altra", false}}},
        {"no final line end", "prima\r\nultima", {{"ultima", true}, {"prima", false}}},
        {"unix line ends", "prima\nultima\n", {{"ULTIMA", true}, {"prima", false}}},
        {"ANSI accented letters",
         QByteArray("caff\xe8\r\n"),
         {{"caff\xc3\xa8", true}, {"CAFF\xc3\x88", true}, {"caffe", false}}},
        {"only refusals leave the file alone", "Segreta\r\n", {{"Segreta", false}, {"", false}}},
    };

    for (const LegacyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path();
        writeRaw(p, c.content);
        PasswordFile pf = file(p);

        bool anyAccepted = false;
        for (const Attempt &a : c.attempts) {
            const auto out = pf.check(QString::fromUtf8(a.typed));
            EXPECT_EQ(out.result == PasswordFile::Result::Accepted, a.accepted) << a.typed;
            anyAccepted = anyAccepted || a.accepted;
        }

        const QByteArray after = readRaw(p);
        if (!anyAccepted) {
            EXPECT_EQ(after, c.content);
            continue;
        }
        const QList<QByteArray> lines = after.split('\n');
        ASSERT_EQ(lines.size(), 4) << after.constData();
        EXPECT_EQ(lines[0], "ruk-password 1");
        EXPECT_TRUE(lines[1].startsWith("$argon2id$"));
        EXPECT_TRUE(lines[2].startsWith("$argon2id$"));
        EXPECT_TRUE(ownerOnly(p));
        for (const Attempt &a : c.attempts) {
            if (qstrlen(a.typed) >= 5) {
                EXPECT_FALSE(lines[1].contains(a.typed) || lines[2].contains(a.typed))
                    << "plain text left in the file: " << a.typed;
            }
            const auto out = pf.check(QString::fromUtf8(a.typed));
            EXPECT_EQ(out.result == PasswordFile::Result::Accepted, a.accepted) << "hashed: " << a.typed;
            EXPECT_FALSE(out.upgraded);
        }
        QFile::remove(p);
    }
}

TEST_F(PasswordFileTest, NewPasswordIsHashedInBothCasesAndOwnerOnly)
{
    const QString p = path(QStringLiteral("sub/dir/Utpw.pd"));
    PasswordFile pf = file(p);
    ASSERT_EQ(pf.change(QStringLiteral("Segreta1")), QString());

    const QByteArray content = readRaw(p);
    EXPECT_FALSE(content.contains("Segreta1"));
    EXPECT_FALSE(content.contains("SEGRETA1"));
    EXPECT_FALSE(content.contains("segreta1"));
    EXPECT_TRUE(ownerOnly(p));

    EXPECT_EQ(pf.check(QStringLiteral("SEGRETA1")).result, PasswordFile::Result::Accepted);
    EXPECT_EQ(pf.check(QStringLiteral("segreta1")).result, PasswordFile::Result::Accepted);
    EXPECT_EQ(pf.check(QStringLiteral("Segreta1")).result, PasswordFile::Result::Refused);
    EXPECT_EQ(pf.check(QString()).result, PasswordFile::Result::Refused);
}

TEST_F(PasswordFileTest, PasswordsTheLogInCannotTakeAreRefusedAndTheOldOneStays)
{
    const QString p = path();
    PasswordFile pf = file(p);
    ASSERT_EQ(pf.change(QStringLiteral("vecchia")), QString());
    const QByteArray before = readRaw(p);

    struct Case {
        QString password;
        bool refused;
    };
    const Case cases[] = {
        {QString(), true},
        {QString(17, QLatin1Char('a')), true},
        {QString(40, QLatin1Char('x')), true},
        {QString(16, QLatin1Char('a')), false},
        {QStringLiteral(" "), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(!PasswordFile::refusal(c.password).isEmpty(), c.refused);
        if (c.refused) {
            EXPECT_FALSE(pf.change(c.password).isEmpty());
            EXPECT_EQ(readRaw(p), before);
            EXPECT_EQ(pf.check(QStringLiteral("vecchia")).result, PasswordFile::Result::Accepted);
        }
    }
    EXPECT_EQ(PasswordFile::refusal(QString()), QStringLiteral("Inserire la nuova password !!!"));
    EXPECT_EQ(PasswordFile::refusal(QString(17, QLatin1Char('a'))),
              QStringLiteral("La password non può superare 16 caratteri !!!"));
}

// A name whose temporary sibling is longer than a file name may be makes
// every write fail, whoever runs the tests (root included).
TEST_F(PasswordFileTest, FailedWriteKeepsTheOldPasswordValid)
{
    const QString p = path(QString(250, QLatin1Char('p')));
    writeRaw(p, "vecchia\r\n");
    PasswordFile pf = file(p);

    const QString error = pf.change(QStringLiteral("nuova"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile memorizzare la password")))
        << error.toStdString();
    EXPECT_EQ(readRaw(p), QByteArray("vecchia\r\n"));

    // The plain file still admits; its rewrite fails the same way and is tried next time.
    const auto out = pf.check(QStringLiteral("VECCHIA"));
    EXPECT_EQ(out.result, PasswordFile::Result::Accepted);
    EXPECT_FALSE(out.upgraded);
    EXPECT_EQ(readRaw(p), QByteArray("vecchia\r\n"));
    EXPECT_EQ(pf.check(QStringLiteral("nuova")).result, PasswordFile::Result::Refused);
}

TEST_F(PasswordFileTest, FirstStartCreatesTheFileFromTheDefaultOnlyOnce)
{
    const QString p = path(QStringLiteral("nuova/cartella/Utpw.pd"));
    PasswordFile pf = file(p);
    ASSERT_FALSE(pf.exists());
    ASSERT_EQ(pf.createIfMissing(QStringLiteral("ruk")), QString());
    EXPECT_EQ(pf.check(QStringLiteral("RUK")).result, PasswordFile::Result::Accepted);

    ASSERT_EQ(pf.change(QStringLiteral("altra")), QString());
    ASSERT_EQ(pf.createIfMissing(QStringLiteral("ruk")), QString());
    EXPECT_EQ(pf.check(QStringLiteral("ruk")).result, PasswordFile::Result::Refused);
    EXPECT_EQ(pf.check(QStringLiteral("altra")).result, PasswordFile::Result::Accepted);
}

TEST_F(PasswordFileTest, UnreadableOrDamagedFilesAreReportedNotAccepted)
{
    // A folder where the file should be, a missing file, a hashed file cut short.
    QDir(m_dir.path()).mkdir(QStringLiteral("cartella"));
    const QString damaged = path(QStringLiteral("rotto.pd"));
    writeRaw(damaged, "ruk-password 1\n$argon2id$v=19$m=8,t=1,p=1$abc\n");

    for (const QString &p : {path(QStringLiteral("cartella")), path(QStringLiteral("manca.pd")), damaged}) {
        SCOPED_TRACE(p.toStdString());
        const auto out = file(p).check(QString());
        EXPECT_EQ(out.result, PasswordFile::Result::Unreadable);
        EXPECT_FALSE(out.error.isEmpty());
    }
}

// The password file an earlier Ruk kept in ~/.config/ruk comes into the
// data folder once, as it was and owner-only; a data folder that has its own
// keeps it, and a failure writes nothing and leaves the old file in place.
TEST_F(PasswordFileTest, AnOlderFileIsCarriedIntoTheDataFolderOnce)
{
    const QByteArray plain = "Vecchia password\r\nPàssword2026\r\n";
    const QByteArray hashed =
        "ruk-password 1\n" +
        PasswordFile::hash(QStringLiteral("SEGRETA"), PasswordFile::Cost::Minimal).toLatin1() + "\n" +
        PasswordFile::hash(QStringLiteral("segreta"), PasswordFile::Cost::Minimal).toLatin1() + "\n";
    struct Caso {
        const char *nome;
        std::optional<QByteArray> vecchio; // nullopt: no old file; empty: a folder in its place
        std::optional<QByteArray> nuovo;   // the data folder's own file
        QString nuovoNome;                 // the data folder's file name
        bool errore;
        std::optional<QByteArray> nuovoDopo; // what the data folder holds after
        bool vecchioResta;
        const char *accettata; // a password the log-in then takes
    };
    const Caso casi[] = {
        {"plain file", plain, std::nullopt, "Utpw.pd", false, plain, false, "PÀSSWORD2026"},
        {"hashed file", hashed, std::nullopt, "Utpw.pd", false, hashed, false, "segreta"},
        {"the folder has its own", plain, QByteArray("Mia\r\n"), "Utpw.pd", false, QByteArray("Mia\r\n"),
         true, "MIA"},
        {"no old file", std::nullopt, std::nullopt, "Utpw.pd", false, std::nullopt, false, nullptr},
        {"old file unreadable", QByteArray(), std::nullopt, "Utpw.pd", true, std::nullopt, true, nullptr},
        {"data folder refuses the file", plain, std::nullopt, "file/Utpw.pd", true, std::nullopt, true,
         nullptr},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString cartella = path(QStringLiteral("caso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/config/ruk")));
        ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/dati")));
        const QString vecchio = cartella + QStringLiteral("/config/ruk/Utpw.pd");
        const QString nuovo = cartella + QStringLiteral("/dati/") + c.nuovoNome;
        if (c.vecchio && c.vecchio->isEmpty())
            ASSERT_TRUE(QDir().mkpath(vecchio));
        else if (c.vecchio)
            writeRaw(vecchio, *c.vecchio);
        if (c.nuovo)
            writeRaw(nuovo, *c.nuovo);
        // A file where the data folder's subfolder should be: no one can write there.
        writeRaw(cartella + QStringLiteral("/dati/file"), "occupato");

        PasswordFile pf = file(nuovo);
        const QString errore = pf.carryOver(vecchio);
        EXPECT_EQ(!errore.isEmpty(), c.errore) << errore.toStdString();
        EXPECT_EQ(QFileInfo::exists(nuovo), c.nuovoDopo.has_value());
        if (c.nuovoDopo) {
            EXPECT_EQ(readRaw(nuovo), *c.nuovoDopo);
            if (!c.nuovo) {
                EXPECT_TRUE(ownerOnly(nuovo));
            }
        }
        EXPECT_EQ(QFileInfo::exists(vecchio), c.vecchioResta);
        if (c.accettata) {
            EXPECT_EQ(pf.check(QString::fromUtf8(c.accettata)).result, PasswordFile::Result::Accepted);
        }
        // Once: a second start finds nothing more to do.
        if (!c.errore) {
            EXPECT_EQ(pf.carryOver(vecchio), QString());
        }
    }
    // The same file named twice is left alone.
    const QString stesso = path(QStringLiteral("stesso.pd"));
    writeRaw(stesso, plain);
    EXPECT_EQ(file(stesso).carryOver(stesso), QString());
    EXPECT_EQ(readRaw(stesso), plain);
}

// A password file the program could not have written (empty, a link to
// nothing, unreadable, a hashed file cut short, one holding no password or
// no text), in the data folder or as
// the one an older Ruk kept: the start says so naming it and does not go on,
// nothing is written or carried, and the log-in lets nobody in, an empty
// password included.
TEST_F(PasswordFileTest, ADamagedFileStopsTheStartAndLetsNobodyIn)
{
    struct Stato {
        const char *nome;
        std::function<void(const QString &)> fai;
        const char *detto; // what the message says of it
    };
    const Stato stati[] = {
        {"empty", [](const QString &p) { writeRaw(p, QByteArray()); }, "è vuoto"},
        {"dangling link",
         [](const QString &p) {
             ASSERT_TRUE(QFile::link(QFileInfo(p).absolutePath() + QStringLiteral("/sparito.pd"), p));
         },
         "che non esiste"},
        {"unreadable (a folder)", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "Impossibile leggere il file della password"},
        {"hashed file cut short",
         [](const QString &p) { writeRaw(p, "ruk-password 1\n$argon2id$v=19$m=8,t=1,p=1$abc\n"); },
         "è danneggiato"},
        // No password in it: its empty last line would admit an empty one.
        {"only a line end", [](const QString &p) { writeRaw(p, "\n"); }, "non contiene nessuna password"},
        {"only CR LF", [](const QString &p) { writeRaw(p, "\r\n"); }, "non contiene nessuna password"},
        {"an empty last line", [](const QString &p) { writeRaw(p, "ruk\n\n"); },
         "non contiene nessuna password"},
        {"blank lines only", [](const QString &p) { writeRaw(p, "\r\n\r\n\r\n"); },
         "non contiene nessuna password"},
        // Not a text the program or an older one wrote.
        {"200 random bytes",
         [](const QString &p) {
             QByteArray rumore(200, '\0');
             quint32 x = 2463534242u;
             for (char &c : rumore) {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 c = char(x & 0xFF);
             }
             writeRaw(p, rumore);
         },
         "non è un file di password"},
        {"a NUL inside a text", [](const QString &p) { writeRaw(p, QByteArray("ruk\0ruk\r\n", 9)); },
         "non è un file di password"},
        {"a text of 1 KB", [](const QString &p) { writeRaw(p, QByteArray(1022, 'a') + "\r\n"); },
         "non è un file di password"},
    };
    int n = 0;
    for (const Stato &st : stati)
        for (const bool vecchio : {false, true}) {
            SCOPED_TRACE(std::string(st.nome) + (vecchio ? ", carried from ~/.config/ruk" : ", data folder"));
            const QString cartella = path(QStringLiteral("caso%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/config/ruk")));
            ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/dati")));
            const QString vecchioFile = cartella + QStringLiteral("/config/ruk/Utpw.pd");
            const QString nuovo = cartella + QStringLiteral("/dati/Utpw.pd");
            const QString danneggiato = vecchio ? vecchioFile : nuovo;
            st.fai(danneggiato);
            const QFileInfo prima(danneggiato);

            PasswordFile pf = file(nuovo);
            const QString errore = pf.prepare(vecchioFile);
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(danneggiato))) << errore.toStdString();
            EXPECT_TRUE(errore.contains(QString::fromUtf8(st.detto))) << errore.toStdString();
            // Nothing carried; no default password written over a damaged one.
            if (vecchio) {
                EXPECT_FALSE(QFileInfo(nuovo).exists() || QFileInfo(nuovo).isSymLink());
            } else {
                EXPECT_EQ(pf.createIfMissing(QStringLiteral("ruk")), QString());
            }
            const QFileInfo dopo(danneggiato);
            EXPECT_TRUE(dopo.exists() || dopo.isSymLink());
            EXPECT_EQ(dopo.size(), prima.size());
            if (!vecchio)
                for (const char *typed : {"", "ruk", "RUK"}) {
                    const auto out = pf.check(QString::fromLatin1(typed));
                    EXPECT_EQ(out.result, PasswordFile::Result::Unreadable) << typed;
                    EXPECT_TRUE(out.error.contains(QDir::toNativeSeparators(nuovo))) << typed;
                }
        }
}

// The program's hashed form is a password whatever it holds: a hashed
// empty password (never written by the password window, which asks for one)
// is not the damage an empty plain line is.
TEST_F(PasswordFileTest, AHashedEmptyPasswordStaysValid)
{
    const QString p = path();
    writeRaw(p, "ruk-password 1\n" + PasswordFile::hash(QString(), PasswordFile::Cost::Minimal).toLatin1() +
                    "\n" + PasswordFile::hash(QString(), PasswordFile::Cost::Minimal).toLatin1() + "\n");
    PasswordFile pf = file(p);
    EXPECT_EQ(pf.damage(), QString());
    EXPECT_EQ(pf.prepare(path(QStringLiteral("nessuno.pd"))), QString());
    EXPECT_EQ(pf.check(QString()).result, PasswordFile::Result::Accepted);
    EXPECT_EQ(pf.check(QStringLiteral("ruk")).result, PasswordFile::Result::Refused);
}

TEST_F(PasswordFileTest, LastLineRule)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},          {"\r\n", ""},    {"a", "a"},      {"a\r\n", "a"},
        {"a\r\n\r\n", ""}, {"a\r\nb", "b"}, {"a\rb\r", "b"}, {" b \r\n", " b "},
    };
    for (const auto &[content, expected] : cases)
        EXPECT_EQ(PasswordFile::lastLine(content), expected) << content.toStdString();
}

// The hashing library is loaded by the first check or write. Without it
// each says which library to install and leaves the file as it was; an old
// plain file still opens, and stays plain until the library is there.
TEST_F(PasswordFileTest, WithoutTheHashingLibraryEachUseNamesItAndNothingStoredChanges)
{
    if (!testsupport::senzaLibreria("libsodium.so.23"))
        return;
    const QString manca = QStringLiteral("Manca la libreria di sistema \"libsodium.so.23\"");
    // "Chiave", hashed as the program stores it.
    const QByteArray hashed = "ruk-password 1\n"
                              "$argon2id$v=19$m=8,t=1,p=1$he2TGJWHi97jiAKq7/QwJQ$"
                              "Sd0OuA8XzkXm3WsZefGgW9kPxrQwtK0nNVvjRq3hkdM\n"
                              "$argon2id$v=19$m=8,t=1,p=1$2Mg1/ngKh9E6aodg9vSBnQ$"
                              "N9PQYD8BZhEiiDGVITibuyNu6S7b7aFcPx3M0kD1nEI\n";
    const struct {
        const char *nome;
        QByteArray contenuto;
        const char *digitata;
        PasswordFile::Result esito;
    } casi[] = {
        {"hashed, right password", hashed, "CHIAVE", PasswordFile::Result::Unreadable},
        {"hashed, wrong password", hashed, "Chiave", PasswordFile::Result::Unreadable},
        {"plain, right password", "Forlì\r\n", "FORLÌ", PasswordFile::Result::Accepted},
        {"plain, wrong password", "Forlì\r\n", "Forlì", PasswordFile::Result::Refused},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        writeRaw(path(), c.contenuto);
        for (int volta = 0; volta < 2; ++volta) {
            const PasswordFile::Outcome esito = file(path()).check(QString::fromUtf8(c.digitata));
            EXPECT_EQ(esito.result, c.esito);
            EXPECT_EQ(esito.error.startsWith(manca), c.esito == PasswordFile::Result::Unreadable)
                << esito.error.toStdString();
            EXPECT_FALSE(esito.upgraded);
            EXPECT_EQ(readRaw(path()), c.contenuto);
        }
        const QString cambio = file(path()).change(QStringLiteral("Nuova"));
        EXPECT_TRUE(cambio.startsWith(QStringLiteral("Impossibile memorizzare la password in ")));
        EXPECT_TRUE(cambio.contains(manca)) << cambio.toStdString();
        EXPECT_EQ(readRaw(path()), c.contenuto);
    }
    const QString primo = path(QStringLiteral("primo.pd"));
    EXPECT_TRUE(file(primo).createIfMissing(QStringLiteral("ruk")).contains(manca));
    EXPECT_FALSE(QFileInfo::exists(primo));
}

} // namespace
