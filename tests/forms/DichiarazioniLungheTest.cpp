// Each declaration window filled with the longest values an Italian archive
// holds, typed into its boxes, and printed by its own "Stampa": on the
// recording printer no text is under 6 points, near the paper's edge, over
// another text or crossed by a rule, and as a PDF every value the boxes keep
// reads whole, however many lines it takes.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <functional>

#include "Dichiarazione.h"
#include "FormsTestUtil.h"
#include "PdfText.h"
#include "PrintLayoutChecks.h"
#include "TextBox.h"
#include "Printer.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmTargaProva.h"

using namespace formstest;

namespace {

// A value of its kind for each box a declaration has, longer than most
// boxes keep; no two start alike, so that each is told from the others.
const QMap<QString, QString> &valoriLunghi()
{
    static const QMap<QString, QString> v = {
        {"Targa", "MG823QW"},
        {"Sottoscritto",
         "Dell'Acqua Sforza Visconti di Modrone Castelbarco Maria Ludovica Benedetta Niccolò"},
        {"LuogoNascita", "San Giovanni in Persiceto frazione Decima di Bologna"},
        {"DataNascita", "29/02/1984"},
        {"LuogoResidenza", "Castel San Giorgio di Montesilvano Marina in Strada Provinciale Adriatica Sedici "
                           "km 412/bis"},
        {"IndirizzoResidenza", "Via Sant'Antonio da Padova e dei Santissimi Martiri Cristiani 1234/B"},
        {"NDocumento", "AX1234567/2026-DUPLICATO-99999"},
        {"DataRilascio", "31/12/2026"},
        {"EnteRilascio", "Comune di San Valentino in Abruzzo Citeriore (PE)"},
        {"Qualita", "D'Alessandro Sant'Ambrogio della Gherardesca Pierluigi Maria Giovanni Battista Niccolò"},
        {"Veicolo", "Mercedes-Benz Sprinter 319 CDI Furgone Tetto Alto Passo Lungo Telaio "
                    "WDB9066331S123456789012AB"},
        {"Societa", "Autonoleggi Riuniti dell'Alto Sangro e del Fucino S.r.l."},
        {"Ditta", "Società Cooperativa Autotrasporti, Noleggi e Commercio Veicoli dell'Alto Sangro a r.l."},
        {"Sede", "San Valentino in Abruzzo Citeriore frazione Sant'Egidio alla Vibrata di Pescara"},
        {"Indirizzo", "Viale della Circonvallazione Nord-Orientale di Sant'Egidio alla Vibrata 1234/B scala "
                      "C"},
        {"CodiceFiscale", "DLLMLD84B69L428W - 02345678901"},
        {"Registro", "Chieti-Pescara sezione ordinaria REA PE-123456 iscrizione del 31/12/2026"},
        {"Rappresentante", "Socio accomandatario e legale rappresentante pro tempore"},
        {"TipoConsulenza", "Passaggio di proprietà con ritiro dell'usato, revisione e trascrizione al PRA"},
        {"StudioConsulenza", "Agenzia Pratiche Auto Sant'Egidio di Rossi Pierluigi Via Roma 1 Pescara"},
        {"UfficioProvinciale", "L'Aquila sede distaccata di Avezzano"},
        {"Destinazione", "Trasporto di persone e di cose"},
        {"Uso", "Uso proprio e di terzi con conducente"},
        {"Nazione", "Repubblica Federale di Germania"},
        {"NFattura", "FT-2026/99999999-BIS"},
        {"DataFattura", "31/12/2026"},
        {"Km", "123456"},
    };
    return v;
}

// Boxes a page does not print: the annexes name the vehicle by its line,
// and the legal representative's page says the role in its own words.
bool nonStampata(const QString &finestra, const QString &casella)
{
    return (casella == QLatin1String("Targa") &&
            (finestra == QLatin1String("frmAllegatoD") || finestra == QLatin1String("frmAllegato2"))) ||
           (casella == QLatin1String("Rappresentante") && finestra == QLatin1String("frmRappresentante"));
}

// Pastes each value, as much of it as its box holds, into its box as the
// operator would; returns what each box the page prints keeps.
QStringList riempi(Dichiarazione *w)
{
    QStringList tenuti;
    for (const moduli::CasellaDichiarazione &c : w->config().caselle) {
        if (nonStampata(w->objectName(), c.nome))
            continue;
        const auto v = valoriLunghi().constFind(c.nome);
        if (v == valoriLunghi().cend()) {
            tenuti << w->testo(c.nome); // a choice left as the window offers it
            continue;
        }
        // A paste longer than its box would be refused whole: the box's length of it.
        if (auto *e = qobject_cast<QLineEdit *>(w->casella(c.nome))) {
            e->selectAll();
            e->insert(maxLengthOf(e) > 0 ? primiCaratteri(*v, maxLengthOf(e)) : *v);
        } else if (auto *cb = qobject_cast<QComboBox *>(w->casella(c.nome)); cb && cb->isEditable()) {
            cb->lineEdit()->selectAll();
            const int n = maxLengthOf(cb->lineEdit());
            cb->lineEdit()->insert(n > 0 ? primiCaratteri(*v, n) : *v);
        }
        tenuti << w->testo(c.nome);
    }
    tenuti.removeAll(QString());
    return tenuti;
}

// The PDF's text in drawing order, without blanks or line breaks.
QString testoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return testsupport::confrontabile(QString::fromUtf8(p.readAllStandardOutput()));
}

class DichiarazioniLunghe : public FormsTest
{
protected:
    void TearDown() override
    {
        Printer::instance().restoreDefaults();
        FormsTest::TearDown();
    }
};

} // namespace

TEST_F(DichiarazioniLunghe, EveryValueTypedPrintsWholeAndReadable)
{
    const std::function<Dichiarazione *()> finestre[] = {
        [] { return new frmTargaProva; },     [] { return new frmAllegatoD; },
        [] { return new frmAllegato2; },      [] { return new frmEsenzioneIpt; },
        [] { return new frmModTT; },          [] { return new frmResidenza; },
        [] { return new frmRappresentante; },
    };
    for (const auto &apri : finestre) {
        Dichiarazione *w = apri();
        w->show();
        SCOPED_TRACE(w->objectName().toStdString());
        const QStringList tenuti = riempi(w);
        {
            ScopedPrintRecorder rec;
            w->cdmStampa->click();
            ASSERT_EQ(rec.jobs().size(), 1);
            const QList<PrintItem> &items = rec.jobs().first().items;
            const QSizeF a4(210, 297);
            EXPECT_EQ(testsupport::testiIllegibili(items), QStringList());
            EXPECT_EQ(testsupport::testiSulBordo(items, a4), QStringList());
            EXPECT_EQ(testsupport::testiSovrapposti(items, a4), QStringList());
            EXPECT_EQ(testsupport::testiBarrati(items), QStringList());
            EXPECT_EQ(testsupport::testiTagliati(items, tenuti, {}), QStringList());
        }
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
        w->cdmStampa->click();
        const QString pdf = Printer::instance().lastPdfFile();
        ASSERT_TRUE(QFile::exists(pdf));
        if (const QString copia = qEnvironmentVariable("RUK_FORMS_PDF"); !copia.isEmpty())
            QFile::copy(pdf, copia + QLatin1Char('/') + w->objectName() + QStringLiteral("_lungo.pdf"));
        const QString testo = testoPdf(pdf);
        ASSERT_FALSE(testo.isEmpty());
        for (const QString &t : tenuti)
            EXPECT_TRUE(testo.contains(testsupport::confrontabile(t)))
                << "non stampato intero: " << t.toStdString();
        EXPECT_FALSE(testo.contains(QChar(0x2026)));
        w->unload();
    }
    EXPECT_TRUE(messages().isEmpty());
}

// The IPT declaration: the signer's name and the residence, long enough to
// take two lines, print on their lines after their captions, a second line
// under the value and never under the caption, and above the next line's
// caption. Read back from the PDF.
TEST_F(DichiarazioniLunghe, NameAndResidenceWrapUnderTheirValues)
{
    auto *w = new frmEsenzioneIpt;
    w->show();
    riempi(w);
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    w->cdmStampa->click();
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(pdf));
    const QList<pdftext::Word> parole = pdftext::words(pdf);
    const auto trova = [&parole](const QString &t, double dopoY = 0) -> const pdftext::Word * {
        for (const pdftext::Word &p : parole)
            if (p.text == t && p.yMin > dopoY)
                return &p;
        return nullptr;
    };
    const struct {
        const char *didascalia; // the caption's last word
        const char *seguente;   // the first word of the next line's caption
        const char *valore;
    } casi[] = {
        {"sottoscritto/a", "nato/a", "Sottoscritto"},
        {"a", "nella", "LuogoResidenza"},
    };
    const pdftext::Word *residente = trova(QStringLiteral("residente"));
    ASSERT_NE(residente, nullptr);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.valore);
        const pdftext::Word *didascalia = QLatin1String(c.didascalia) == QLatin1String("a")
                                              ? trova(QStringLiteral("a"), residente->yMin - 0.5)
                                              : trova(QString::fromLatin1(c.didascalia));
        const pdftext::Word *seguente =
            trova(QString::fromLatin1(c.seguente), didascalia ? didascalia->yMin : 0);
        ASSERT_NE(didascalia, nullptr);
        ASSERT_NE(seguente, nullptr);
        const QString valore = w->testo(QString::fromLatin1(c.valore));
        QStringList lette;
        for (const pdftext::Word &p : parole)
            if (p.yMin > didascalia->yMin - 1 && p.yMax < seguente->yMin + 1 && p.xMin > didascalia->xMax) {
                lette << p.text;
                EXPECT_LE(p.yMax, seguente->yMin) << p.text.toStdString();
            }
        // pdftotext writes its words as XML.
        EXPECT_EQ(lette.join(u' ')
                      .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                      .replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                  valore.simplified());
        // Nothing of the value under or over the caption.
        for (const pdftext::Word &p : parole) {
            if (p.yMin > didascalia->yMax && p.yMax < seguente->yMin) {
                EXPECT_GT(p.xMin, didascalia->xMax) << p.text.toStdString();
            }
        }
    }
    w->unload();
}
