// Every printout the program has, taken from its own list of printouts, on
// the recording printer: with the values a real archive holds at their
// longest and with ordinary ones, no text crosses another text or a rule,
// leaves the paper or comes near its edge, prints under 6 points or is cut
// (a description only with "…"), and a document for a third party names
// its issuer.
#include <QDate>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iostream>
#include <optional>
#include <gtest/gtest.h>

#include "PdfText.h"
#include "Percorsi.h"
#include "PrintLayoutChecks.h"
#include "Settings.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "RegistroStampe.h"
#include "Stampa.h"
#include "TestSupport.h"
#include "TutteLeStampe.h"
#include "TutteLeTabelle.h"

namespace {

// Printouts whose layout is mended on another branch, or whose path is not
// yet right: named here with the reason, skipped until the mend is merged,
// then taken off this table.
const QMap<QString, QString> &difettiNoti()
{
    static const QMap<QString, QString> d = {};
    return d;
}

// The longest values of a real archive: names of 60 to 90 characters, long
// addresses and towns, a 25-character chassis number, amounts near a
// billion, accents and apostrophes.
CampioneStampa lunghi()
{
    CampioneStampa c;
    c.cognome = QStringLiteral("Dell'Acqua Sforza Visconti di Modrone Castelbarco");
    c.nome = QStringLiteral("Maria Ludovica Benedetta Niccolò");
    c.ragioneSociale = QStringLiteral(
        "Società Cooperativa Autotrasporti, Noleggi e Commercio Veicoli dell'Alto Sangro a r.l.");
    c.indirizzo = QStringLiteral("Via Sant'Antonio da Padova e dei Santissimi Martiri Cristiani 1234/B");
    c.cap = QStringLiteral("66040");
    c.citta = QStringLiteral("San Valentino in Abruzzo Citeriore");
    c.provincia = QStringLiteral("PE");
    c.luogoNascita = QStringLiteral("Trinità d'Agultu e Vignola");
    c.dataNascita = QStringLiteral("29/02/1984");
    c.codiceFiscale = QStringLiteral("DLLMLD84B69L428W");
    c.partitaIva = QStringLiteral("02345678901");
    c.telefono = QStringLiteral("+39 0871 123456789");
    c.marca = QStringLiteral("Mercedes-Benz Veicoli Commerciali");
    c.modello = QStringLiteral("Sprinter 319 CDI Furgone Tetto Alto Passo Lungo");
    c.targa = QStringLiteral("MG823QW");
    c.telaio = QStringLiteral("WDB9066331S123456789012AB");
    c.colore = QStringLiteral("Grigio Selenite Metallizzato Perlato");
    c.descrizione = QStringLiteral("Ritiro dell'usato, passaggio di proprietà, revisione, tagliando e "
                                   "garanzia di dodici mesi sull'intero veicolo");
    c.note = QStringLiteral("Bonifico bancario su conto corrente intestato alla società venditrice\n"
                            "Scadenza a 30 giorni data fattura fine mese\n"
                            "Rif. ordine n. 123/2026 dell'11/12/2026");
    c.numero = QStringLiteral("99999");
    c.data = QStringLiteral("31/12/2026");
    c.importo = Currency::fromCents(99999999999); // 999.999.999,99
    c.righe = 45;                                 // more than a page of a listing
    c.ditta.ragioneSociale =
        QStringLiteral("Concessionaria Autoveicoli Industriali e Commerciali F.lli D'Alessandro S.p.A.");
    c.ditta.indirizzo = QStringLiteral("Strada Statale Adriatica Sedici chilometro 412/bis");
    c.ditta.cap = QStringLiteral("65015");
    c.ditta.citta = QStringLiteral("Montesilvano Marina");
    c.ditta.provincia = QStringLiteral("PE");
    c.ditta.partitaIva = QStringLiteral("01987654321");
    c.ditta.codiceFiscale = QStringLiteral("98765432109");
    return c;
}

CampioneStampa ordinari()
{
    CampioneStampa c;
    c.cognome = QStringLiteral("Rossi");
    c.nome = QStringLiteral("Mario");
    c.ragioneSociale = QStringLiteral("Autosalone D'Angelo S.r.l.");
    c.indirizzo = QStringLiteral("Via Roma 1");
    c.cap = QStringLiteral("65100");
    c.citta = QStringLiteral("Pescara");
    c.provincia = QStringLiteral("PE");
    c.luogoNascita = QStringLiteral("Chieti");
    c.dataNascita = QStringLiteral("01/01/1980");
    c.codiceFiscale = QStringLiteral("RSSMRA80A01C632X");
    c.partitaIva = QStringLiteral("01234567890");
    c.telefono = QStringLiteral("085 123456");
    c.marca = QStringLiteral("Fiat");
    c.modello = QStringLiteral("Panda");
    c.targa = QStringLiteral("AB123CD");
    c.telaio = QStringLiteral("ZFA31200000123456");
    c.colore = QStringLiteral("Blu");
    c.descrizione = QStringLiteral("Tagliando");
    c.note = QStringLiteral("Contanti");
    c.numero = QStringLiteral("12");
    c.data = QStringLiteral("14/12/2026");
    c.importo = Currency::fromCents(1250000);
    c.righe = 3;
    c.ditta.ragioneSociale = QStringLiteral("Adriatica Motori S.r.l.");
    c.ditta.indirizzo = QStringLiteral("Viale Europa 5");
    c.ditta.cap = QStringLiteral("65121");
    c.ditta.citta = QStringLiteral("Pescara");
    c.ditta.provincia = QStringLiteral("PE");
    c.ditta.partitaIva = QStringLiteral("02468101214");
    c.ditta.codiceFiscale = QStringLiteral("02468101214");
    return c;
}

// `testo` without its blanks, at most `n` characters: one word as long as a
// box takes. Each text says no word twice, so that no part of the word can
// be taken for its start where a line breaks it.
QString unaParola(const QString &testo, int n)
{
    return QString(testo).remove(u' ').left(n);
}

// Every value the longest its box takes, written as one word without a
// blank: what the archive's field or the window's box refuses is left out
// by them, as the operator would see it. Identifiers at their longest.
CampioneStampa unaParolaSola()
{
    CampioneStampa c = lunghi();
    constexpr int n = 130;
    c.cognome = unaParola(QStringLiteral("Dell'Acqua Sforza Visconti di Modrone Castelbarco Sant'Angelo de' "
                                         "Medici Pallavicino Trivulzio Borromeo Arese Gonzaga di Vescovato "
                                         "Colonna Orsini Caetani"),
                          n);
    c.nome = unaParola(
        QStringLiteral("Maria Ludovica Benedetta Niccolò Addolorata Filomena Immacolata Concetta "
                       "Annunziata Rosaria Giuseppina Assunta Carmela Antonietta Gelsomina Ortensia"),
        n);
    c.ragioneSociale =
        unaParola(QStringLiteral("Società Cooperativa Autotrasporti Noleggi e Commercio Veicoli "
                                 "Industriali dell'Alto Sangro e della Valle del Sagittario Aterno "
                                 "Pescara"),
                  n);
    c.indirizzo =
        unaParola(QStringLiteral("Via Sant'Antonio da Padova e dei Santissimi Martiri Cristiani della "
                                 "Circonvallazione Nord-Orientale di Sant'Egidio alla Vibrata 1234/B"),
                  n);
    c.citta =
        unaParola(QStringLiteral("San Valentino in Abruzzo Citeriore frazione Sambuceto di Chieti Scalo "
                                 "Montesilvano Colle Spoltore Cepagatti Rosciano Nocciano Catignano"),
                  n);
    c.luogoNascita =
        unaParola(QStringLiteral("Trinità d'Agultu e Vignola Castelsardo Valledoria Badesi "
                                 "Viddalba Santa Maria Coghinas Perfugas Laerru Bulzi Sedini Tergu"),
                  n);
    c.telefono = unaParola(QStringLiteral("+390871123456789"), 20);
    c.marca = unaParola(QStringLiteral("Mercedes-Benz Veicoli Commerciali Industriali Autobus Rimorchi "
                                       "Semirimorchi Allestimenti Speciali Trasformazioni Carrozzerie"),
                        n);
    c.modello =
        unaParola(QStringLiteral("Sprinter 319 CDI Furgone Tetto Alto Passo Lungo Trazione Posteriore "
                                 "Ruote Gemellate Cambio Automatico Sette Rapporti Euro Sei"),
                  n);
    c.colore = unaParola(QStringLiteral("Grigio Selenite Metallizzato Perlato Opaco Tristrato con Tetto Nero "
                                        "Lucido e Specchietti Cromati Satinati Pinzature Rosse"),
                         n);
    c.descrizione = unaParola(QStringLiteral("Ritiro dell'usato passaggio di proprietà revisione tagliando e "
                                             "garanzia di dodici mesi sull'intero veicolo compresi ricambi"),
                              n);
    c.note = unaParola(QStringLiteral("Bonifico bancario su conto corrente intestato alla società venditrice "
                                      "presso la filiale di Pescara Centro entro trenta giorni"),
                       n) +
             u'\n' +
             unaParola(QStringLiteral("Scadenza a trenta giorni data fattura fine mese con addebito degli "
                                      "interessi di mora al tasso legale vigente maggiorato"),
                       n);
    c.ditta.ragioneSociale =
        unaParola(QStringLiteral("Concessionaria Autoveicoli Industriali e Commerciali F.lli D'Alessandro di "
                                 "Montesilvano Marina e di Città Sant'Angelo S.p.A. Sede"),
                  n);
    c.ditta.indirizzo =
        unaParola(QStringLiteral("Strada Statale Adriatica Sedici chilometro 412/bis località "
                                 "Villa Carmine presso il Centro Commerciale Ipercoop"),
                  n);
    c.ditta.citta = unaParola(QStringLiteral("Montesilvano Marina"), n);
    return c;
}

// A name of 130 characters with blanks wherever a name is printed: the
// person's, the company's, the issuer's; no word said twice, so that no
// part of a name can be taken for its start.
CampioneStampa nomiDi130()
{
    CampioneStampa c = lunghi();
    c.cognome = QStringLiteral("Dell'Acqua Sforza Visconti di Modrone Castelbarco Sant'Angelo de' Medici "
                               "Pallavicino Trivulzio Borromeo Arese Gonzaga di Vescovato");
    c.nome = QStringLiteral("Maria Ludovica Benedetta Niccolò Addolorata Filomena Immacolata Concetta "
                            "Annunziata Rosaria Giuseppina Assunta Carmela Antonietta.");
    c.ragioneSociale = QStringLiteral("Società Cooperativa Autotrasporti, Noleggi e Commercio Veicoli "
                                      "Industriali dell'Alto Sangro e della Valle del Sagittario a r.l. Bis");
    c.ditta.ragioneSociale =
        QStringLiteral("Concessionaria Autoveicoli Industriali e Commerciali F.lli "
                       "D'Alessandro di Montesilvano Marina e di Città Sant'Angelo S.p.A. "
                       "Sede");
    return c;
}

// What a printout must print whole: names, addresses, towns, identifiers.
QStringList interi(const CampioneStampa &c)
{
    return {c.cognome,         c.nome,         c.ragioneSociale,   c.indirizzo,
            c.citta,           c.luogoNascita, c.codiceFiscale,    c.partitaIva,
            c.telefono,        c.targa,        c.telaio,           c.ditta.ragioneSociale,
            c.ditta.indirizzo, c.ditta.citta,  c.ditta.partitaIva, c.ditta.codiceFiscale};
}

// What may end in "…" where it does not fit.
QStringList descrizioni(const CampioneStampa &c)
{
    return {c.marca, c.modello, c.colore, c.descrizione, c.note};
}

// The issuer as a document for a third party names it.
QStringList emittente(const CampioneStampa &c)
{
    return {c.ditta.ragioneSociale, c.ditta.indirizzo, c.ditta.citta, c.ditta.partitaIva,
            c.ditta.codiceFiscale};
}

// The values of `mostrati` that none of the jobs prints: not even their
// start (ten characters) is on a page.
QStringList testiMancanti(const QList<RecordedJob> &jobs, const QStringList &mostrati)
{
    QString tutto;
    for (const RecordedJob &job : jobs)
        for (const QString &pagina : testsupport::flussoPerPagina(job.items))
            tutto += testsupport::confrontabile(pagina);
    QStringList errori;
    for (const QString &v : mostrati)
        if (const QString inizio = testsupport::confrontabile(v).left(10);
            !inizio.isEmpty() && !tutto.contains(inizio))
            errori << QStringLiteral("non stampato: \"%1\"").arg(v);
    return errori;
}

const QList<StampaRegistrata> &tutte()
{
    static const bool registrate = [] {
        programma::registraTutteLeStampe();
        return true;
    }();
    Q_UNUSED(registrate);
    return stampeRegistrate();
}

// A window printed as shown: its picture stays inside the paper's printable
// area and 10 mm from the paper's edges.
QStringList immaginiSulBordo(const RecordedJob &job)
{
    QStringList out;
    const QSizeF carta = job.settings.paperMm();
    const QPointF inizio(std::max(10.0, job.settings.originMm.x()),
                         std::max(10.0, job.settings.originMm.y()));
    const QRectF dentro(inizio, QPointF(carta.width() - inizio.x(), carta.height() - inizio.y()));
    for (const PrintItem &i : job.items)
        if (i.kind == PrintItem::Picture &&
            !dentro.adjusted(-0.05, -0.05, 0.05, 0.05).contains(QRectF(i.xMm, i.yMm, i.wMm, i.hMm)))
            out << QStringLiteral("immagine fuori dal margine (pag. %1, x %2, y %3, %4 x %5 mm)")
                       .arg(i.page)
                       .arg(i.xMm)
                       .arg(i.yMm)
                       .arg(i.wMm)
                       .arg(i.hMm);
    return out;
}

// The printouts reached through their windows, as the operator prints them:
// each area's file adds its own.
const Percorsi &percorsi()
{
    static const Percorsi p = [] {
        Percorsi m;
        percorsiVendite(m);
        percorsiAltri(m);
        percorsiFatture(m);
        percorsiCertificato(m);
        return m;
    }();
    return p;
}

enum class DallaFinestra { No, Si };

// Prints one printout of the program's list with the sample on a cleared
// recorder: through its window where the list of window paths has a way to
// it and `finestra` asks for it, else from the sample's values. Returns what
// the printout must print whole and what it may cut.
Tenuto stampa(const StampaRegistrata &voce, const CampioneStampa &campione, ScopedPrintRecorder &rec,
              DallaFinestra finestra)
{
    rec.clear();
    testsupport::messages().clear();
    if (const auto percorso = percorsi().constFind(voce.nome);
        finestra == DallaFinestra::Si && percorso != percorsi().cend())
        return (*percorso)(campione);
    Stampa s;
    voce.stampa(s, campione);
    return {interi(campione), descrizioni(campione), {}};
}

// What is wrong with one printout of the list printed with the sample: each
// fault as a line, empty when it is clean.
QStringList difettiDi(const StampaRegistrata &voce, const CampioneStampa &campione, ScopedPrintRecorder &rec)
{
    const Tenuto tenuto = stampa(voce, campione, rec, DallaFinestra::Si);
    if (rec.jobs().isEmpty())
        return {QStringLiteral("nessuna stampa; messaggi: ") + testsupport::messageTexts().join(" | ")};
    QStringList errori;
    for (const RecordedJob &job : rec.jobs()) {
        if (!job.ended || job.killed)
            errori << job.title + QStringLiteral(": stampa non conclusa");
        if (job.items.isEmpty())
            errori << job.title + QStringLiteral(": pagina vuota");
        const QSizeF carta = job.settings.paperMm();
        QStringList e = testsupport::testiSovrapposti(job.items, carta);
        e << testsupport::testiIllegibili(job.items) << testsupport::testiSulBordo(job.items, carta)
          << testsupport::testiBarrati(job.items)
          << testsupport::testiTagliati(job.items, tenuto.interi, tenuto.descrizioni);
        e << testsupport::identificativiSpezzati(
            job.items, {campione.targa, campione.telaio, campione.codiceFiscale, campione.partitaIva});
        if (voce.aTerzi)
            e << testsupport::senzaEmittente(job.items, emittente(campione));
        if (voce.finestra)
            e << immaginiSulBordo(job);
        for (const QString &riga : std::as_const(e))
            errori << job.title + QStringLiteral(": ") + riga;
    }
    errori << testiMancanti(rec.jobs(), tenuto.mostrati);
    return errori;
}

// Prints every registered printout with the sample and checks each page of
// each job it made: through its window where the program's list has a way to
// it, else from the sample's values. The printouts of `noti` are known to
// fail with this sample: each is reported, and one that passes now fails
// the test until it is taken off the table.
void controllaTutte(CampioneStampa campione, const QMap<QString, QString> &noti = {})
{
    campione.ditta = scriviDitta(campione.ditta);
    ScopedPrintRecorder rec;
    int provate = 0;
    for (const StampaRegistrata &voce : tutte()) {
        if (difettiNoti().contains(voce.nome)) {
            std::cout << "[ SALTATA  ] " << voce.nome.toStdString() << ": "
                      << difettiNoti().value(voce.nome).toStdString() << std::endl;
            continue;
        }
        if (voce.provaStampante)
            continue; // shows where the paper ends by running past it
        SCOPED_TRACE(voce.nome.toStdString());
        const QStringList errori = difettiDi(voce, campione, rec);
        ++provate;
        if (noti.contains(voce.nome)) {
            std::cout << "[ DIFETTO NOTO ] " << voce.nome.toStdString() << ": "
                      << noti.value(voce.nome).toStdString() << " (" << errori.size() << " difetti)"
                      << std::endl;
            for (const QString &e : errori)
                std::cout << "    " << e.toStdString() << std::endl;
            EXPECT_FALSE(errori.isEmpty()) << "ora passa: va tolta dalla tabella dei difetti noti";
            continue;
        }
        EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
    }
    EXPECT_GT(provate, 0);
    for (auto it = noti.cbegin(); it != noti.cend(); ++it)
        EXPECT_TRUE(std::any_of(tutte().cbegin(), tutte().cend(), [&](const StampaRegistrata &v) {
            return v.nome == it.key();
        })) << it.key().toStdString();
}

// Printouts that still fail with one-word values as long as their boxes
// take, each with what is wrong: reported by the test, never skipped in
// silence, and taken off when mended.
const QMap<QString, QString> &difettiValoriDiUnaParola()
{
    static const QMap<QString, QString> d = {};
    return d;
}

// Printouts that still fail with names of 130 characters, alike.
const QMap<QString, QString> &difettiNomiDi130()
{
    static const QMap<QString, QString> d = {};
    return d;
}

// The folder of the printouts' texts of reference, one file a printout.
QString cartellaRiferimenti()
{
    return QStringLiteral(RUK_SOURCE_DIR "/tests/printouts/golden");
}

// A printout's file: its name with what a file name should not hold made
// plain ("Elenco 2000" -> "Elenco_2000.txt").
QString fileDi(const QString &nome)
{
    QString f = nome;
    f.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return f + QStringLiteral(".txt");
}

// Every job of a printout as text: its paper, then each page's lines. The
// day and time it was printed read as placeholders, so that the text is the
// same on any day.
QByteArray testoDi(const QList<RecordedJob> &jobs)
{
    QStringList out;
    for (const RecordedJob &job : jobs) {
        const QSizeF carta = job.settings.paperMm();
        out << QStringLiteral("= %1 | %2 x %3 mm")
                   .arg(job.title, testsupport::mm(carta.width()), testsupport::mm(carta.height()));
        for (int pagina = 1; pagina <= job.pages; ++pagina) {
            out << QStringLiteral("-- pagina %1").arg(pagina);
            out << testsupport::printLines(job.items, pagina);
        }
    }
    QString testo = out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QDate oggi = QDate::currentDate();
    for (const char *forma : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "dd-MM-yyyy", "yyyyMMdd"})
        testo.replace(oggi.toString(QString::fromLatin1(forma)), QStringLiteral("<oggi>"));
    testo.replace(QRegularExpression(QStringLiteral("\\b\\d{2}:\\d{2}(:\\d{2})?\\b")),
                  QStringLiteral("<ora>"));
    return testo.toUtf8();
}

// A data folder with every archive the program declares: the windows
// printed as shown open on it.
class OgniStampa : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        testsupport::WindowTest::SetUp();
    }
};

} // namespace

// Each printout of the program's list, filled with ordinary values, as text
// lines: a change of layout shows as a diff of its file, and a printout
// added later fails until its file is written (RUK_WRITE_GOLDEN=1) and
// looked over. A file left for a printout the program no longer has fails
// too.
TEST_F(OgniStampa, OgniStampaHaIlSuoTestoDiRiferimento)
{
    ScopedPrintRecorder rec;
    QSet<QString> file;
    for (const StampaRegistrata &voce : tutte()) {
        SCOPED_TRACE(voce.nome.toStdString());
        const QString nome = fileDi(voce.nome);
        EXPECT_FALSE(file.contains(nome)) << "due stampe nello stesso file " << nome.toStdString();
        file.insert(nome);
        stampa(voce, ordinari(), rec, DallaFinestra::No);
        ASSERT_FALSE(rec.jobs().isEmpty())
            << "nessuna stampa; messaggi: " << testsupport::messageTexts().join(" | ").toStdString();
        testsupport::compareGolden(QDir(cartellaRiferimenti()).filePath(nome), testoDi(rec.jobs()));
    }
    for (const QString &avanzo :
         QDir(cartellaRiferimenti()).entryList({QStringLiteral("*.txt")}, QDir::Files))
        EXPECT_TRUE(file.contains(avanzo)) << "nessuna stampa per " << avanzo.toStdString();
}

TEST_F(OgniStampa, ValoriLunghiRestanoNeiLoroRiquadriESullaCarta)
{
    controllaTutte(lunghi());
}

// Every value one word as long as its box takes it, and names of 130
// characters: each printout wraps them onto its lines, at 6 points or more,
// and cuts only a description, with "…".
TEST_F(OgniStampa, ValoriDiUnaParolaSolaRestanoNeiLoroRiquadri)
{
    controllaTutte(unaParolaSola(), difettiValoriDiUnaParola());
}

TEST_F(OgniStampa, NomiDi130CaratteriRestanoNeiLoroRiquadri)
{
    controllaTutte(nomiDi130(), difettiNomiDi130());
}

TEST_F(OgniStampa, ValoriOrdinariRestanoNeiLoroRiquadriESullaCarta)
{
    controllaTutte(ordinari());
}

// A handful of the list's printouts, with every value one word as long as
// its box takes, printed on the PDF printer and read back from the file:
// every word lies on its page and is 6 points high or more (a word's box is
// its face's ascent and descent, never less than its size). Each is printed
// through its window, as the operator prints it, and from the list's values,
// which go past what a window's boxes take.
TEST_F(OgniStampa, ValoriDiUnaParolaSulPdfStannoSullaCartaA6PuntiOPiu)
{
    CampioneStampa campione = unaParolaSola();
    campione.ditta = scriviDitta(campione.ditta);
    Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
    const QDir stampe(QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Stampe")));
    constexpr double seiPunti = 6 * pdftext::mmPerPt;
    for (const char *nome : {"Contratto di noleggio", "Prima nota", "Scadenze", "Documento di trasporto",
                             "Fattura veicoli", "Ordine d'acquisto"}) {
        const auto voce = std::find_if(tutte().cbegin(), tutte().cend(), [&](const StampaRegistrata &v) {
            return v.nome == QString::fromUtf8(nome);
        });
        ASSERT_NE(voce, tutte().cend()) << nome;
        for (const DallaFinestra finestra : {DallaFinestra::Si, DallaFinestra::No}) {
            const bool conPercorso = percorsi().contains(voce->nome);
            if (finestra == DallaFinestra::Si && !conPercorso)
                continue;
            SCOPED_TRACE(std::string(nome) +
                         (finestra == DallaFinestra::Si ? " dalla finestra" : " dai valori"));
            testsupport::messages().clear();
            const QStringList prima = stampe.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            if (finestra == DallaFinestra::Si)
                percorsi().value(voce->nome)(campione);
            else {
                Stampa s;
                voce->stampa(s, campione);
            }
            QStringList nuovi = stampe.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QString &f : prima)
                nuovi.removeAll(f);
            ASSERT_FALSE(nuovi.isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
            QStringList errori;
            for (const QString &file : std::as_const(nuovi)) {
                SCOPED_TRACE(file.toStdString());
                const QString pdf = stampe.filePath(file);
                const QList<QSizeF> pagine = pdftext::pageSizes(pdf);
                const QList<pdftext::Word> parole = pdftext::words(pdf);
                ASSERT_FALSE(pagine.isEmpty());
                EXPECT_GT(parole.size(), 5);
                for (const pdftext::Word &p : parole) {
                    ASSERT_TRUE(p.page >= 1 && p.page <= pagine.size());
                    const QSizeF carta = pagine.at(p.page - 1);
                    if (!(p.xMin >= 0 && p.yMin >= 0 && p.xMax <= carta.width() && p.yMax <= carta.height()))
                        errori << QStringLiteral("fuori dalla carta: %1 a %2, %3 pag. %4")
                                      .arg(p.text)
                                      .arg(p.xMin)
                                      .arg(p.yMin)
                                      .arg(p.page);
                    if (p.yMax - p.yMin < seiPunti - 0.02)
                        errori << QStringLiteral("sotto 6 punti: %1 pag. %2").arg(p.text).arg(p.page);
                }
            }
            EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
        }
    }
}

// Each print button of the list's windows pressed twice (the second click of
// a double click, or Return, while the printout is drawn; a double click's
// second press and Return right after) makes the documents one press makes,
// on the recording printer and on the PDF printer.
TEST_F(OgniStampa, OgniPulsanteDiStampaPremutoDueVolteStampaUnaVolta)
{
    const CampioneStampa campione = ordinari();
    scriviDitta(campione.ditta);
    const QDir stampe(QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Stampe")));
    for (const bool registratore : {true, false}) {
        SCOPED_TRACE(registratore ? "stampante che registra" : "stampante PDF");
        std::optional<ScopedPrintRecorder> rec;
        if (registratore)
            rec.emplace();
        else
            Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
        const auto documenti = [&] {
            return registratore ? int(rec->jobs().size())
                                : int(stampe.entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
        };
        int provate = 0;
        for (const StampaRegistrata &voce : tutte()) {
            const auto percorso = percorsi().constFind(voce.nome);
            if (percorso == percorsi().cend() || voce.provaStampante || difettiNoti().contains(voce.nome))
                continue;
            SCOPED_TRACE(voce.nome.toStdString());
            testsupport::messages().clear();
            pressione(Pressione::Una);
            int prima = documenti();
            (*percorso)(campione);
            const int una = documenti() - prima;
            if (pressioni() == 0)
                continue; // printed by the list's own routine, not by a button of the path
            pressione(Pressione::Doppia);
            prima = documenti();
            (*percorso)(campione);
            const int doppia = documenti() - prima;
            EXPECT_GE(una, 1);
            EXPECT_EQ(doppia, una) << "messaggi: " << testsupport::messageTexts().join(" | ").toStdString();
            ++provate;
        }
        pressione(Pressione::Una);
        EXPECT_GT(provate, 10);
    }
}

// The list covers every area's printouts, and each known fault names a
// printout the program still has.
TEST_F(OgniStampa, IlRegistroHaOgniStampaDelProgramma)
{
    QStringList nomi;
    for (const StampaRegistrata &voce : tutte())
        nomi << voce.nome;
    for (const char *attesa : {"Fattura veicoli", "Prima nota", "Scadenze", "Elenco 0", "Elenco 2000",
                               "Scheda pratica", "Documento di trasporto", "Elenco sospensioni bollo",
                               "Modello TT2120", "Delega targa prova", "Codice fiscale", "Modello NP-1B"})
        EXPECT_TRUE(nomi.contains(QString::fromUtf8(attesa))) << attesa;
    EXPECT_EQ(nomi.removeDuplicates(), 0);
    for (auto it = difettiNoti().cbegin(); it != difettiNoti().cend(); ++it)
        EXPECT_TRUE(nomi.contains(it.key())) << it.key().toStdString();
    for (auto it = percorsi().cbegin(); it != percorsi().cend(); ++it)
        EXPECT_TRUE(nomi.contains(it.key())) << it.key().toStdString();
}
