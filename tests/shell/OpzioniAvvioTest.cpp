// The command line read with no display: a wrong option is said in the
// program's words, not Qt's, and the help names the settings file where
// the program reads it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and judges it from outside, by exit code and by what
// it prints on each stream. Both tests go through one helper that fills this struct; a code of -1
// stands for a run that crashed, so it cannot pass for the 0 or 2 the tests expect.
struct Esito {
    int codice = -1;
    QString uscita, errori;
};

Esito avviaSenzaSchermo(const QStringList &argomenti)
{
    // Starts from the caller's environment so the child keeps paths and locale, and loses just the
    // variables that would give Qt a screen or a platform plugin.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RUK_PROGRAMMA), argomenti);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(OpzioniAvvio, AWrongOptionIsSaidInItalianWithoutADisplay)
{
    QTemporaryDir dati;
    // Each reason is the start of the error text. The last case passes an existing folder to
    // --data, so the complaint can only be about -x.
    const struct {
        QStringList argomenti;
        const char *motivo;
    } casi[] = {
        {{QStringLiteral("--dati"), QStringLiteral("x")}, "ruk: opzione sconosciuta: --dati."},
        {{QStringLiteral("--data")}, "ruk: manca la cartella dopo --data."},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--data")},
         "ruk: manca la cartella dopo --data."},
        {{QStringLiteral("--data"), dati.path(), QStringLiteral("-x")}, "ruk: opzione sconosciuta: -x."},
    };
    for (const auto &c : casi) {
        const Esito e = avviaSenzaSchermo(c.argomenti);
        EXPECT_EQ(e.codice, 2) << c.motivo << e.errori.toStdString();
        // Matching from the first character also fails if anything, such as a Qt message, is
        // printed before the reason.
        EXPECT_TRUE(e.errori.startsWith(QString::fromUtf8(c.motivo))) << e.errori.toStdString();
        EXPECT_TRUE(e.errori.contains(QStringLiteral("Uso: ruk [--data CARTELLA]")))
            << e.errori.toStdString();
    }
}

TEST(OpzioniAvvio, TheHelpNamesTheSettingsFileWhereItIsRead)
{
    const Esito e = avviaSenzaSchermo({QStringLiteral("--help")});
    EXPECT_EQ(e.codice, 0);
    EXPECT_TRUE(e.uscita.contains(QStringLiteral("$XDG_CONFIG_HOME/ruk/ruk.conf"))) << e.uscita.toStdString();
}

} // namespace
