// Ruk's start until its log-in window is on screen ("Avvio/recordset")
// against a plain Qt dialog that opens one SQLite file of the same data
// folder ("Avvio/sqlite"): each a process of its own, timed from its launch
// to its end (wall time: the work is the child's). The data folder is the
// list benchmarks' (ArchivioPratiche.h), after one untimed start of each.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "ArchivioPratiche.h"
#include "Database.h"

namespace {

QString cartellaAvvio()
{
    static const QString c = [] {
        const QString dir = archivio::cartella();
        archivio::apri(dir).reset();
        Database::closeAll();
        return dir;
    }();
    return c;
}

QProcessEnvironment ambiente()
{
    // The workplace settings of a user of its own, never the one running this.
    static QTemporaryDir impostazioni;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), impostazioni.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool avvia(const QString &programma, const QStringList &argomenti, QString *errore, int attesaMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(ambiente());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programma, argomenti);
    if (!p.waitForFinished(attesaMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        *errore = QStringLiteral("%1: uscito con %2").arg(programma).arg(p.exitCode());
        return false;
    }
    return true;
}

void avvio(benchmark::State &state, const QString &programma, const QStringList &argomenti)
{
    QString errore;
    // The first start on the folder makes what a start makes once (the
    // subfolders), untimed.
    if (!avvia(programma, argomenti, &errore, 30 * 60 * 1000)) {
        state.SkipWithError(errore.toStdString().c_str());
        return;
    }
    for (auto _ : state)
        if (!avvia(programma, argomenti, &errore)) {
            state.SkipWithError(errore.toStdString().c_str());
            break;
        }
}

void Avvio_recordset(benchmark::State &state)
{
    avvio(state, QStringLiteral(RUK_AVVIO), {QStringLiteral("--data"), cartellaAvvio()});
}

void Avvio_sqlite(benchmark::State &state)
{
    avvio(state, QStringLiteral(RUK_AVVIO_PIANO), {cartellaAvvio()});
}

} // namespace

BENCHMARK(Avvio_recordset)->Name("Avvio/recordset")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Avvio_sqlite)->Name("Avvio/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
