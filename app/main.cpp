// Ruk: start-up. Chooses the data folder, prepares it on first start and
// hands over to the log-in window.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "Legami.h"
#include "Applicazione.h"
#include "Contabilita.h"
#include "ContrattiFinestre.h"
#include "frmAutoNoleggio.h"
#include "DataFolderLock.h"
#include "DataFolderSetup.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "Lingua.h"
#include "PasswordFile.h"
#include "Printer.h"
#include "Settings.h"
#include "Shell.h"

namespace {

// Why the program cannot start, said before it ends.
void avvioImpossibile(const QString &motivo)
{
    QMessageBox::critical(nullptr, QStringLiteral("Ruk"),
                          QStringLiteral("Impossibile avviare Ruk.\n\n%1").arg(motivo));
}

// What --help prints; Qt's own help and messages are in English.
const char *const kAiuto = "Uso: ruk [--data CARTELLA]\n"
                           "\n"
                           "Ruk: gestione pratiche di veicoli usati, noleggio e fatturazione.\n"
                           "\n"
                           "Opzioni:\n"
                           "  -h, --help        Mostra questo aiuto.\n"
                           "  --data CARTELLA   La cartella dei dati (archivi, immagini, modelli). Senza,\n"
                           "                    quella della variabile RUK_DATA, altrimenti quella di\n"
                           "                    dataFolder= in $XDG_CONFIG_HOME/ruk/ruk.conf (senza la\n"
                           "                    variabile ~/.config/ruk/ruk.conf), altrimenti\n"
                           "                    ~/.local/share/ruk.\n";

// The window system's own options, which Qt takes out of the command line
// before the program reads it: those that take a value, and the others.
const char *const kOpzioniQtConValore =
    "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle display "
    "geometry style stylesheet session name title visual ncols cmap im inputstyle fn font bg background fg "
    "foreground btn button";
const char *const kOpzioniQt = "reverse widgetcount nograb dograb sync testability";

// The command line without the window system's options, as Qt leaves it.
QStringList senzaOpzioniQt(int argc, char **argv)
{
    const QStringList conValore = QString::fromLatin1(kOpzioniQtConValore).split(QLatin1Char(' '));
    const QStringList senzaValore = QString::fromLatin1(kOpzioniQt).split(QLatin1Char(' '));
    QStringList restano;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i > 0 && arg.startsWith(QLatin1Char('-'))) {
            const QString nome = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            if (conValore.contains(nome)) {
                ++i;
                continue;
            }
            if (senzaValore.contains(nome) || nome.startsWith(QLatin1String("qmljsdebugger")))
                continue;
        }
        restano << arg;
    }
    return restano;
}

// What is wrong with the command line, in the program's words; empty when
// the parser took it.
QString opzioniSbagliate(QCommandLineParser &parser, const QStringList &argomenti)
{
    if (parser.parse(argomenti))
        return {};
    const QStringList sconosciute = parser.unknownOptionNames();
    if (!sconosciute.isEmpty())
        return QStringLiteral("opzione sconosciuta: %1%2.")
            .arg(sconosciute.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                 sconosciute.first());
    if (argomenti.constLast() == QLatin1String("--data"))
        return QStringLiteral("manca la cartella dopo --data.");
    return QStringLiteral("opzioni non valide: %1.").arg(argomenti.mid(1).join(QLatin1Char(' ')));
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything is written: the archives, documents and printouts are private.
    programma::restrictNewFilesToOwner();

    QCommandLineParser parser;
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption dataOption(QStringLiteral("data"), QString(), QStringLiteral("CARTELLA"));
    parser.addOption(helpOption);
    parser.addOption(dataOption);

    // The help needs no display: answer it before the windowing starts.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help") {
            std::fputs(kAiuto, stdout);
            return 0;
        }
    }
    // Nor does a wrong option: said before Qt looks for a display, which
    // without one would end the program in its own words.
    const auto rifiuta = [](const QString &perche) {
        std::fprintf(stderr, "ruk: %s\n\n%s", qPrintable(perche), kAiuto);
        return 2;
    };
    if (const QString perche = opzioniSbagliate(parser, senzaOpzioniQt(argc, argv)); !perche.isEmpty())
        return rifiuta(perche);

    // Its guard keeps any error of a window from ending the program.
    Applicazione app(argc, argv);
    // No display name: Qt would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Ruk"));
    // What the window system's options leave, as Qt took them.
    if (const QString perche = opzioniSbagliate(parser, QApplication::arguments()); !perche.isEmpty())
        return rifiuta(perche);

    installFontSubstitutions();
    // No dialog may open the archives it lists: that would drop their locks.
    installFileDialogGuard();
    installaTraduzioniQt();

    Settings &settings = Settings::instance();
    if (parser.isSet(dataOption))
        settings.setDataFolder(QDir(parser.value(dataOption)).absolutePath());
    const QString dataDir = QDir(settings.dataFolder()).absolutePath();

    Database::setFolder(dataDir);

    QString error;
    // Held until the program ends: one program per data folder.
    programma::DataFolderLock folderLock;
    if (!programma::prepareDataFolder(dataDir, &error, &folderLock)) {
        avvioImpossibile(error);
        return 1;
    }
    // The password of an older Ruk, kept outside the data folder, comes
    // along once; without it the log-in would make the default password. A
    // damaged password file is said before the log-in, never an open door.
    const QString passwordError =
        programma::PasswordFile(settings.passwordFile())
            .prepare(QDir(Settings::configFolder()).filePath(QStringLiteral("Utpw.pd")));
    if (!passwordError.isEmpty()) {
        avvioImpossibile(passwordError);
        return 1;
    }
    // Pictures and templates are found by bare name, as the windows name them.
    QDir::setCurrent(dataDir);
    // The default printer as the session starts: one removed before the
    // first printout is named when its printouts become PDFs. Its library
    // and the question to the print service are not the log-in's to wait for.
    programma::mentreSiAccede([] { Printer::instance().noteDefaultQueue(); });

    // The hooks through which one area opens another's windows, set once: the
    // dossier opens the contract window and the fleet entry of sales, the
    // invoices the instalment window and the registers their accounts page.
    vendite::collegaContratti();
    vendite::collegaFlotta();
    scadenze::collegaContabilita();
    // Every delete and every change of a key asks the declared links what names the record.
    legami::sorvegliaLegami();
    // The log-in needs none of the archives: they are opened, checked, made
    // or brought up to date once the password is accepted, before the main
    // window or any other reads them.
    programma::dopoLAccesso([dataDir] {
        QString errore;
        if (programma::preparaArchiviDellAvvio(dataDir, &errore))
            return true;
        avvioImpossibile(errore);
        return false;
    });
    return programma::runShell();
}
