/*
 * Enters the suspension list in the register of printouts, paired with a function that prints it
 * from sample data. Registering draws nothing; when that function runs, it fills the same rows and
 * header structure the drawing code takes, sets up the page and prints.
 */
#include "StampeSospensioni.h"

#include "Esenzione.h"
#include "Importo.h"
#include "Parse.h"
#include "RegistroStampe.h"
#include "Stampa.h"
#include "StampaElencoEsenzione.h"

void esenzione::registraStampeSospensioni()
{
    registraStampa(QStringLiteral("Elenco sospensioni bollo"), [](Stampa &s, const CampioneStampa &c) {
        // A date that cannot be read becomes a null QDate, which then goes into both dates of each
        // row and the print date.
        const QDate giorno = dataconv::parseDate(c.data).value_or(QDate());
        QList<esenzione::RigaEsenzione> righe;
        for (int i = 0; i < c.righe; ++i) {
            esenzione::RigaEsenzione r;
            r.operazione = i % 2 ? QStringLiteral("V") : QStringLiteral("A");
            r.targa = c.targa;
            r.categoria = QStringLiteral("AA");
            r.categoria1 = QStringLiteral("AA");
            r.dataCarico = giorno;
            r.dataScarico = giorno;
            r.cfFornitore = c.codiceFiscale;
            r.provincia = c.provincia;
            r.cfNotaio = c.codiceFiscale;
            r.repertorio = c.numero;
            righe.append(r);
        }
        esenzione::DatiStampaEsenzione d;
        d.denominazione = c.ragioneSociale;
        d.comune = c.citta;
        d.partitaIva = c.partitaIva;
        d.provincia = c.provincia;
        d.importo = importo::mostra(c.importo);
        d.quietanza = c.numero;
        d.dataVersamento = c.data;
        // Replaces the default, the current date, so one sample prints the same date on any day.
        d.oggi = giorno;
        const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
        esenzione::stampaElencoEsenzione(s, p.MargineSinistro, p.LarghezzaUtile, d, righe);
    });
}
