#include "StampaSchedaPratica.h"

#include "FatturaPratica.h"
#include "Format.h"
#include "PraticaSnapshot.h"
#include "Stampa.h"
#include "frmPratica.h"

namespace {

// A date box as dd/mm/yyyy; empty prints nothing, other text as typed.
QString D(const QString &testo)
{
    return Format(testo, QStringLiteral("dd/mm/yyyy"));
}

// An amount box as #,##0.00; empty prints nothing, other text as typed.
QString A(const QString &testo)
{
    return Format(testo, QStringLiteral("#,##0.00"));
}

void titoletto(Stampa &s, float x, float y, const QString &testo)
{
    s.FontBold(true);
    s.Fontsize(12);
    s.PrintLeft(x, y, testo, 0, 0);
    s.FontBold(false);
    s.Fontsize(10);
}

} // namespace

void StampaSchedaPratica(const DatiSchedaPratica &d, Stampa &s, float MargineSinistro, float LarghezzaUtile)
{
    // A thin line with a thick one 1 mm below it, across the usable width.
    auto coppiaRighe = [&](float y) {
        s.DrawWidth(1);
        s.PrintShape(MargineSinistro, y, LarghezzaUtile, 0, 0);
        s.DrawWidth(3);
        s.PrintShape(MargineSinistro, y + 1, LarghezzaUtile, 0, 0);
    };
    auto testo = [&s](float x, float y, const QString &t) { s.PrintLeft(x, y, t, 0, 0); };

    s.Titolo(QStringLiteral("Scheda pratica ") + d.numRif.trimmed());

    s.FontName(QStringLiteral("Arial"));
    s.FontBold(true);
    s.Fontsize(15);
    testo(75, 15, QStringLiteral("SCHEDA PRATICA"));
    testo(75, 17, QStringLiteral("________________"));
    s.FontBold(false);
    s.Fontsize(10);

    coppiaRighe(35);
    titoletto(s, 85, 40, QStringLiteral("Dati Acquisto"));
    testo(16, 50, QStringLiteral("Riferimento Pratica : ") + d.numRif);
    testo(130, 50, QStringLiteral("N° Registro : ") + d.numReg);
    testo(16, 60, QStringLiteral("Veicolo : ") + d.marca + QLatin1Char(' ') + d.modello);
    testo(130, 60, QStringLiteral("Targa : ") + d.targa);
    testo(16, 70, QStringLiteral("Telaio : ") + d.telaio);
    testo(130, 70, QStringLiteral("Immatricolazione : ") + D(d.dataImmatricolazione));
    testo(16, 80, QStringLiteral("Fornitore : ") + d.fornitore);
    testo(130, 80, QStringLiteral("Data Carico : ") + D(d.dataCarico));
    testo(16, 90, QStringLiteral("Costi : ") + A(d.prezzoAcquisto));
    testo(130, 90, QStringLiteral("Scadenza Bollo : ") + D(d.scadenzaBollo));
    testo(16, 100, QStringLiteral("In esenzione il : ") + D(d.scadenzaEsenzione));
    testo(130, 100, QStringLiteral("Prezzo di Listino : ") + A(d.prezzoEsposto));
    testo(16, 110, QStringLiteral("N° Repertorio : ") + d.repertorioAcquisto);
    testo(130, 110, QStringLiteral("N° Bolla : ") + d.numeroBolla);
    testo(16, 120, QStringLiteral("N° Fattura : ") + d.numeroFatturaAcquisto);
    testo(130, 120, QStringLiteral("Data Documento : ") + D(d.dataFatturaAcquisto));

    coppiaRighe(125);
    titoletto(s, 90, 130, QStringLiteral("Dati Vendita"));
    testo(16, 140, QStringLiteral("Cliente : ") + d.cognome + QLatin1Char(' ') + d.nome);
    testo(130, 140, QStringLiteral("Telefono : ") + d.telefono);
    testo(16, 150, QStringLiteral("Data Consegna : ") + D(d.dataVendita));
    testo(130, 150, QStringLiteral("Importo Concordato : ") + A(d.prezzoVendita));
    testo(16, 160, QStringLiteral("Finanziaria : ") + d.finanziaria);
    testo(130, 160, QStringLiteral("Agenzia : ") + d.agenzia);
    // The invoice date as the box holds it.
    testo(16, 170,
          QStringLiteral("Fattura n° : ") + d.numFatturaVendita + QStringLiteral(" del ") +
              d.dataFatturaVendita);
    testo(130, 170, QStringLiteral("Data Atto di Vendita : ") + D(d.dataAttoVendita));
    testo(16, 180, QStringLiteral("Repertorio Atto : ") + d.repertorioNotaio);
    testo(130, 180, QStringLiteral("Scadenza Comun.: ") + D(d.scadenzaComunicazione));
    testo(16, 190,
          QStringLiteral("Veicolo Permuta : ") + d.marcaPermuta + QLatin1Char(' ') + d.modelloPermuta);
    testo(130, 190, QStringLiteral("Targa Permuta : ") + d.targaPermuta);
    testo(16, 200, QStringLiteral("Importo Permuta : ") + A(d.importoPermuta));
    testo(130, 200, QStringLiteral("Costi Sostenuti : ") + A(d.costiRiparazioni));

    coppiaRighe(210);
    titoletto(s, 90, 215, QStringLiteral("Nota Spese"));
    testo(16, 220, d.lavori);
    s.EndDoc();
}

DatiSchedaPratica datiSchedaPratica(const PraticaSnapshot &p)
{
    DatiSchedaPratica d;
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

void StampaSchedaPratica(frmPratica *w)
{
    if (!w)
        return;
    const DatiSchedaPratica dati = datiSchedaPratica(w->snapshot());
    Stampa &s = fatturapratica::oggettoStampa(w);
    StampaSchedaPratica(dati, s, w->MargineSinistro, w->LarghezzaUtile);
}
