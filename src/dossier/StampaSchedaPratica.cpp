#include "StampaSchedaPratica.h"

#include "FatturaPratica.h"
#include "Format.h"
#include "Importo.h"
#include "PraticaSnapshot.h"
#include "Stampa.h"
#include "frmPratica.h"

namespace {

// A date box as dd/mm/yyyy; empty prints nothing, other text as typed.
QString D(const QString &testo)
{
    return dataconv::formatDate(QVariant(testo));
}

// An amount box as #,##0.00; empty prints nothing, other text as typed.
QString A(const QString &testo)
{
    return importo::riscrivi(testo);
}

// Where the right column of the sheet begins, and how far down the notes go.
constexpr float colonnaDestra = 130;
constexpr float fondoPagina = 287;

void titoletto(Stampa &s, float x, float y, const QString &testo)
{
    s.FontBold(true);
    s.Fontsize(12);
    s.PrintLeft(x, y, testo, 0, 0);
    s.FontBold(false);
    s.Fontsize(10);
}

} // namespace

void pratica::StampaSchedaPratica(const pratica::DatiSchedaPratica &d, Stampa &s, float MargineSinistro,
                                  float LarghezzaUtile)
{
    // A thin line with a thick one 1 mm below it, across the usable width.
    auto coppiaRighe = [&](float y) {
        s.DrawWidth(1);
        s.PrintShape(MargineSinistro, y, LarghezzaUtile, 0, 0);
        s.DrawWidth(3);
        s.PrintShape(MargineSinistro, y + 1, LarghezzaUtile, 0, 0);
    };
    auto testo = [&s](float x, float y, const QString &t) { s.PrintLeft(x, y, t, 0, 0); };
    // A label and its value in its column: the left one up to the right one,
    // the right one up to the end of the rules. It wraps onto the second line
    // the 10 mm between the rows leave, and prints smaller rather than lose
    // any of a name or a number.
    const float destra = MargineSinistro + LarghezzaUtile;
    auto campo = [&](float x, float y, const QString &t, int righe = 2) {
        const float fine = x < colonnaDestra ? colonnaDestra - 2 : destra;
        s.PrintBox(x, y, fine - x, t, Stampa::BoxAlign::Left, righe, Stampa::BoxFit::Shrink);
    };

    s.Titolo(QStringLiteral("Scheda pratica ") + d.numRif.trimmed());

    s.FontName(QStringLiteral("Arial"));
    s.FontBold(true);
    s.Fontsize(15);
    testo(75, 15, QStringLiteral("SCHEDA PRATICA"));
    // Underlined by a rule where the title's underscores used to print over it.
    s.DrawWidth(2);
    s.PrintShape(75, 22.5f, 47, 0, 0);
    s.FontBold(false);
    s.Fontsize(10);

    coppiaRighe(35);
    titoletto(s, 85, 40, QStringLiteral("Dati Acquisto"));
    campo(16, 50, QStringLiteral("Riferimento Pratica : ") + d.numRif);
    campo(130, 50, QStringLiteral("N° Registro : ") + d.numReg);
    campo(16, 60, QStringLiteral("Veicolo : ") + d.marca + QLatin1Char(' ') + d.modello);
    campo(130, 60, QStringLiteral("Targa : ") + d.targa);
    campo(16, 70, QStringLiteral("Telaio : ") + d.telaio);
    campo(130, 70, QStringLiteral("Immatricolazione : ") + D(d.dataImmatricolazione));
    campo(16, 80, QStringLiteral("Fornitore : ") + d.fornitore);
    campo(130, 80, QStringLiteral("Data Carico : ") + D(d.dataCarico));
    campo(16, 90, QStringLiteral("Costi : ") + A(d.prezzoAcquisto));
    campo(130, 90, QStringLiteral("Scadenza Bollo : ") + D(d.scadenzaBollo));
    campo(16, 100, QStringLiteral("In esenzione il : ") + D(d.scadenzaEsenzione));
    campo(130, 100, QStringLiteral("Prezzo di Listino : ") + A(d.prezzoEsposto));
    campo(16, 110, QStringLiteral("N° Repertorio : ") + d.repertorioAcquisto);
    campo(130, 110, QStringLiteral("N° Bolla : ") + d.numeroBolla);
    // The last row before the rules has room for one line.
    campo(16, 120, QStringLiteral("N° Fattura : ") + d.numeroFatturaAcquisto, 1);
    campo(130, 120, QStringLiteral("Data Documento : ") + D(d.dataFatturaAcquisto), 1);

    coppiaRighe(125);
    titoletto(s, 90, 130, QStringLiteral("Dati Vendita"));
    campo(16, 140, QStringLiteral("Cliente : ") + d.cognome + QLatin1Char(' ') + d.nome);
    campo(130, 140, QStringLiteral("Telefono : ") + d.telefono);
    campo(16, 150, QStringLiteral("Data Consegna : ") + D(d.dataVendita));
    campo(130, 150, QStringLiteral("Importo Concordato : ") + A(d.prezzoVendita));
    campo(16, 160, QStringLiteral("Finanziaria : ") + d.finanziaria);
    campo(130, 160, QStringLiteral("Agenzia : ") + d.agenzia);
    // The invoice date as the box holds it.
    campo(16, 170,
          QStringLiteral("Fattura n° : ") + d.numFatturaVendita + QStringLiteral(" del ") +
              d.dataFatturaVendita);
    campo(130, 170, QStringLiteral("Data Atto di Vendita : ") + D(d.dataAttoVendita));
    campo(16, 180, QStringLiteral("Repertorio Atto : ") + d.repertorioNotaio);
    campo(130, 180, QStringLiteral("Scadenza Comun.: ") + D(d.scadenzaComunicazione));
    campo(16, 190,
          QStringLiteral("Veicolo Permuta : ") + d.marcaPermuta + QLatin1Char(' ') + d.modelloPermuta);
    campo(130, 190, QStringLiteral("Targa Permuta : ") + d.targaPermuta);
    campo(16, 200, QStringLiteral("Importo Permuta : ") + A(d.importoPermuta));
    campo(130, 200, QStringLiteral("Costi Sostenuti : ") + A(d.costiRiparazioni));

    coppiaRighe(210);
    titoletto(s, 90, 215, QStringLiteral("Nota Spese"));
    // The notes down to the foot of the page; a line wider than the rules wraps.
    const int righe = int((fondoPagina - 220) / s.PassoRiga());
    s.PrintBox(16, 220, destra - 16, d.lavori, Stampa::BoxAlign::Left, righe, Stampa::BoxFit::Mark);
    s.EndDoc();
}

pratica::DatiSchedaPratica pratica::datiSchedaPratica(const PraticaSnapshot &p)
{
    pratica::DatiSchedaPratica d;
    d.numRif = p.numRif;
    d.numReg = p.numReg;
    d.marca = p.marca;
    d.modello = p.modello;
    d.targa = p.targa;
    d.telaio = p.telaio;
    d.dataImmatricolazione = p.dataImmatricolazione;
    d.fornitore = p.fornitore;
    d.dataCarico = p.dataCarico;
    d.prezzoAcquisto = p.prezzoAcquisto;
    d.scadenzaBollo = p.dataScadenzaBollo;
    d.scadenzaEsenzione = p.dataScadenzaEsenzione;
    d.prezzoEsposto = p.prezzoEsposto;
    d.repertorioAcquisto = p.repertorioAcquisto;
    d.numeroBolla = p.numeroBollaAcquisto;
    d.numeroFatturaAcquisto = p.numeroFatturaAcquisto;
    d.dataFatturaAcquisto = p.dataFatturaAcquisto;
    d.cognome = p.intCognome;
    d.nome = p.intNome;
    d.telefono = p.telIntestatario;
    d.dataVendita = p.dataVendita;
    d.prezzoVendita = p.prezzoVendita;
    d.finanziaria = p.finanziaria;
    d.agenzia = p.agenzia;
    d.numFatturaVendita = p.numFatturaVendita;
    d.dataFatturaVendita = p.dataFattVendita;
    d.dataAttoVendita = p.dataRepertorioNotaio;
    d.repertorioNotaio = p.repertorioNotaio;
    d.scadenzaComunicazione = p.dataScadenzaComunicazione;
    d.marcaPermuta = p.marcaPermuta;
    d.modelloPermuta = p.modelloPermuta;
    d.targaPermuta = p.targaPermuta;
    d.importoPermuta = p.importoPermuta;
    d.costiRiparazioni = p.costiRiparazioni;
    d.lavori = p.lavori;
    return d;
}

void pratica::StampaSchedaPratica(frmPratica *w)
{
    if (!w)
        return;
    const pratica::DatiSchedaPratica dati = pratica::datiSchedaPratica(w->snapshot());
    Stampa &s = fatturapratica::oggettoStampa(w);
    pratica::StampaSchedaPratica(dati, s, w->MargineSinistro, w->LarghezzaUtile);
}
