// Every place that stores an invoice keeps the rules the electronic file
// and the books apply: over every register's window and every type its
// table has, an invoice that the file would refuse is refused at Salva,
// with the focus on the box to correct. The places and types are the
// program's own lists, so a type added later is covered.
#include <QApplication>

#include "ControlloFattura.h"
#include "FatturaVeicoliTestUtil.h"
#include "FinestraFattura.h"
#include "Importo.h"
#include "MsgBox.h"
#include "TabellaTipi.h"
#include "Varianti.h"

using namespace fatturetest;
using registrifatture::RegistroFatture;

namespace {

// One rule broken on a stored invoice, the box that must be named.
enum class Regola { Iva, Totale, Esente, Numero };

struct Importi {
    Currency imponibile, iva, esente, totale;
};

// Amounts that every rule of the type accepts: the VAT at the rate its file
// charges, an exempt amount only where its total counts one.
Importi importiGiusti(RegistroFatture r, const QString &codice)
{
    Importi i;
    i.imponibile = Currency::fromUnits(1000);
    if (const fatturapa::Variante *v = fatturapa::varianteDelTipo(r, codice)) {
        if (v->aliquota == fatturapa::Variante::Aliquota::Ordinaria)
            i.iva = Currency::fromUnits(220);
        else if (v->aliquota == fatturapa::Variante::Aliquota::Disabili)
            i.iva = Currency::fromUnits(40);
    }
    const regolefatture::FormulaTotale f = regolefatture::formulaDelTipo(codice);
    if (f.esente)
        i.esente = Currency::fromUnits(100);
    i.totale = *importo::somma({i.imponibile, i.iva, i.esente});
    return i;
}

QString anno()
{
    return QDate::currentDate().toString("yyyy");
}

bool rentale(RegistroFatture r, const QString &codice)
{
    const regolefatture::TipoRegistro *t = regolefatture::tipoRegistro(r, codice);
    return t && t->ricerca && t->ricerca->sezione == regolefatture::Sezione::Noleggio;
}

void archivia(RegistroFatture r, int numero, const QString &codice, const Importi &i)
{
    addRow(registrifatture::databaseRegistro(r), registrifatture::tabellaRegistro(r),
           {{"NumeroFattura", numero},
            {"TipoFattura", anno()},
            {"DataFattura", QDate::currentDate()},
            {"TipoDocumento", "TD01 - Fattura"},
            {"FlagFattura", codice},
            // A rental invoice names its letter where a sale names a plate.
            {"Targa", rentale(r, codice) ? "7" : "FG512KL"},
            {"Riferimento Pratica", "7"},
            {"Cliente", "Dell'Orco Nicolò"},
            {"CodFiscCliente", "DLLNCL80A01D704X"},
            {"Descrizione1", "Vendita veicolo Alfa Romeo Giulietta"},
            {"Imponibile", importo::mostra(i.imponibile)},
            {"Iva", importo::mostra(i.iva)},
            {"Esente", i.esente == Currency() ? QString() : importo::mostra(i.esente)},
            {"Totale", importo::mostra(i.totale)}});
}

class OgniLuogoFattura : public FatturaVeicoliTest
{
protected:
    void SetUp() override
    {
        FatturaVeicoliTest::SetUp();
        // The rental letter a rental invoice bills.
        addRow("Noleggio.mdb", "Noleggio", {{"NLettera", 7}, {"Cognome", "Dell'Orco"}, {"Nome", "Nicolò"}});
    }

    // Invoice 1 of the type stored with good amounts, invoice 2 beside it;
    // invoice 1 changed by Modifica to break `regola`, then Salva. The box
    // the focus went to, nullptr when it was stored.
    QWidget *rifiutata(RegistroFatture r, const QString &codice, Regola regola, bool *salvata)
    {
        testsupport::closeAllForms();
        for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture())
            Database::open(d.database)->execute("delete from [" + d.tabella + "]");
        const Importi giusti = importiGiusti(r, codice);
        archivia(r, 1, codice, giusti);
        archivia(r, 2, codice, giusti);
        FormFattura *w = testsupport::finestraFattura(r);
        w->datPrimaryRS->refresh();
        EXPECT_TRUE(w->datPrimaryRS->findFirst("[NumeroFattura] = ?", {1}));
        w->Command1->click();
        const Currency euro = Currency::fromUnits(5);
        switch (regola) {
        case Regola::Iva:
            // The total follows, so that only the VAT is wrong.
            w->Text4->setText(importo::mostra(*importo::somma(giusti.iva, euro)));
            w->Text5->setText(importo::mostra(*importo::somma(giusti.totale, euro)));
            break;
        case Regola::Totale:
            w->Text5->setText(importo::mostra(*importo::somma(giusti.totale, euro)));
            break;
        case Regola::Esente:
            w->Text1->setText("77,48");
            break;
        case Regola::Numero:
            w->txtFields(fatture::casellafattura::NumeroFattura)->setText("2");
            break;
        }
        testsupport::messages().clear();
        *salvata = w->salva();
        return *salvata ? nullptr : w->focusWidget();
    }
};

} // namespace

TEST_F(OgniLuogoFattura, OgniFinestraEOgniTipoRifiutanoCiòCheIlFileRifiuterebbe)
{
    int provati = 0;
    for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture()) {
        for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(d.registro)) {
            const fatturapa::Variante *v = fatturapa::varianteDelTipo(d.registro, t.codice);
            const bool conIva = v && v->aliquota != fatturapa::Variante::Aliquota::Zero;
            const bool senzaEsente = !regolefatture::formulaDelTipo(t.codice).esente;
            for (const Regola regola : {Regola::Iva, Regola::Totale, Regola::Esente, Regola::Numero}) {
                if ((regola == Regola::Iva && !conIva) || (regola == Regola::Esente && !senzaEsente))
                    continue; // a rule the type's file has no part in
                SCOPED_TRACE(QStringLiteral("%1, tipo %2, regola %3")
                                 .arg(d.etichetta, t.codice)
                                 .arg(int(regola))
                                 .toStdString());
                bool salvata = true;
                QWidget *casella = rifiutata(d.registro, t.codice, regola, &salvata);
                FormFattura *w = testsupport::finestraFattura(d.registro);
                QWidget *attesa = regola == Regola::Iva      ? static_cast<QWidget *>(w->Text4)
                                  : regola == Regola::Totale ? static_cast<QWidget *>(w->Text5)
                                  : regola == Regola::Esente
                                      ? static_cast<QWidget *>(w->Text1)
                                      : w->txtFields(fatture::casellafattura::NumeroFattura);
                EXPECT_FALSE(salvata) << testsupport::messageTexts().join(" | ").toStdString();
                EXPECT_EQ(casella, attesa) << testsupport::messageTexts().join(" | ").toStdString();
                ++provati;
            }
        }
    }
    EXPECT_GE(provati, 100);
    testsupport::closeAllForms();
}

// The amounts every rule accepts are stored: the refusals above are the
// rules', not the fixture's.
TEST_F(OgniLuogoFattura, GliImportiGiustiSiSalvano)
{
    for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture())
        for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(d.registro)) {
            SCOPED_TRACE(QStringLiteral("%1, tipo %2").arg(d.etichetta, t.codice).toStdString());
            testsupport::closeAllForms();
            for (const registrifatture::DatiRegistro &e : registrifatture::registriFatture())
                Database::open(e.database)->execute("delete from [" + e.tabella + "]");
            archivia(d.registro, 1, t.codice, importiGiusti(d.registro, t.codice));
            FormFattura *w = testsupport::finestraFattura(d.registro);
            w->datPrimaryRS->refresh();
            ASSERT_TRUE(w->datPrimaryRS->findFirst("[NumeroFattura] = ?", {1}));
            w->Command1->click();
            w->Text6->setPlainText("Vendita veicolo Alfa Romeo Giulietta, tagliando compreso");
            testsupport::messages().clear();
            EXPECT_TRUE(w->salva()) << testsupport::messageTexts().join(" | ").toStdString();
        }
    testsupport::closeAllForms();
}
