#pragma once
// Fixture of the invoice-tab tests: the dossier window with its invoice
// controller attached, the registers declared, a VAT rate of 22 in Parametri.
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

#include "FatturaPratica.h"
#include "InvoicingTables.h"
#include "PraticaTestUtil.h"
#include "PrintLines.h"
#include "PrintRecorder.h"

namespace fatturatest {

using namespace praticatest;

// The records of a register in table order, as maps of every field.
inline QList<QVariantMap> registro(const QString &db, const QString &table)
{
    return testsupport::rowsOf(db, table);
}
inline QList<QVariantMap> fattureIva()
{
    return registro(QStringLiteral("FattureIva.mdb"), QStringLiteral("FattureIva"));
}
inline QList<QVariantMap> fattureEsenti()
{
    return registro(QStringLiteral("FattureEsenti.mdb"), QStringLiteral("FattureEsenti"));
}

using testsupport::oggi;
inline QString annoCorrente()
{
    return QString::number(QDate::currentDate().year());
}

using testsupport::mm;
using testsupport::printLines;

// A word of a PDF page, from pdftotext -bbox, in mm.
struct ParolaPdf {
    QString testo;
    double xMin, yMin, xMax, yMax;
};
inline QList<ParolaPdf> parolePdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    constexpr double mmPerPt = 25.4 / 72;
    QList<ParolaPdf> out;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt,
                    m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt});
    }
    return out;
}
inline const ParolaPdf *parola(const QList<ParolaPdf> &parole, const QString &testo, int occorrenza = 0)
{
    for (const ParolaPdf &p : parole)
        if (p.testo == testo && occorrenza-- == 0)
            return &p;
    return nullptr;
}

class FatturaPraticaTest : public PraticaTest
{
protected:
    void SetUp() override
    {
        PraticaTest::SetUp();
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"), {{QStringLiteral("IVA"), 22.0}});
    }

    // A dossier with a buyer and a vehicle sold at `prezzo`, opened with its
    // invoice tab working.
    frmPratica *apriVendita(const QVariant &prezzo = 10000, bool margine = false)
    {
        const QVariant id = addPratica({{"NumRif", 7},
                                        {"Marca", "FIAT"},
                                        {"Modello", "PANDA"},
                                        {"Targa", "AB123CD"},
                                        {"Telaio", "ZFA123"},
                                        {"PrezzoVendita", prezzo},
                                        {"IvaAcquisto", margine},
                                        {"IntCognome", "ROSSI"},
                                        {"IntNome", "MARIO"},
                                        {"IndirizzoIntestatario", "VIA ROMA 1"},
                                        {"CittaIntestatario", "ROMA"},
                                        {"CapIntestatario", "00100"},
                                        {"ProvIntestatario", "RM"},
                                        {"PIvaIntestatario", "01234567890"},
                                        {"CodFiscIntestatario", "RSSMRA80A01H501U"},
                                        {"TipoPagamento", "Bonifico a 30 giorni"}});
        m_id = id;
        frmPratica *w = apri(id);
        pratica::collegaFatturaPratica(w);
        return w;
    }

    // Types a price and leaves the box, as the operator does.
    void prezzo(frmPratica *w, int box, const QString &testo)
    {
        QLineEdit *b = w->Text(box);
        b->setText(testo);
        lasciaCasella(b);
    }
    void archivio1(frmPratica *w) { w->Option(16)->setChecked(true); }
    void crea(frmPratica *w) { w->Command(16)->click(); }
    void salvaFattura(frmPratica *w) { w->Command(4)->click(); }
    // Any box of the window by name, single- or multi-line.
    QString t(frmPratica *w, int n)
    {
        return casellapratica::testoCasella(w, QStringLiteral("Text%1").arg(n));
    }
    void scrivi(frmPratica *w, const QString &box, const QString &testo)
    {
        casellapratica::scrivi(w, box, testo);
    }

    QVariant m_id;
};

} // namespace fatturatest
