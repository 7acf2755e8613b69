/*
 * Registers one sample printout for each listing definition, under the name "Elenco" and its code.
 * Registering prints nothing: each entry stores a function that later builds rows from the sample
 * data it is handed and passes them to StampaElenco(), with no database involved.
 */
#include "StampeElenchi.h"

#include <QDate>

#include "ElencoStampa.h"
#include "Parse.h"
#include "RegistroStampe.h"

void elenchi::registraStampeElenchi()
{
    for (const elenchi::DefinizioneElenco &definizione : elenchi::definizioniElenchi()) {
        // Copied so that the stored function holds a plain number and not a reference to the loop
        // variable; the definition is looked up again by this code at print time.
        const int codice = definizione.codice;
        registraStampa(QStringLiteral("Elenco %1").arg(codice), [codice](Stampa &s, const CampioneStampa &c) {
            // A sample date that does not parse becomes a null QDate.
            const QDate giorno = dataconv::parseDate(c.data).value_or(QDate());
            const QString nominativo = c.cognome + QLatin1Char(' ') + c.nome;
            elenchi::DatiElenco d;
            for (int i = 0; i < c.righe; ++i) {
                elenchi::RigaElenco r;
                // Every row carries the fields of all listings together, so one set of rows serves
                // each definition.
                r.insert(QStringLiteral("Marca"), c.marca);
                r.insert(QStringLiteral("IntCognome"), c.cognome);
                r.insert(QStringLiteral("Modello"), c.modello);
                r.insert(QStringLiteral("IntNome"), c.nome);
                r.insert(QStringLiteral("Targa"), c.targa);
                r.insert(QStringLiteral("Colore"), c.colore);
                r.insert(QStringLiteral("Fornitore"), c.ragioneSociale);
                r.insert(QStringLiteral("Canale"), c.ragioneSociale);
                r.insert(QStringLiteral("LavoroAgenzia"), c.descrizione);
                r.insert(QStringLiteral("Km"), QStringLiteral("123.456"));
                r.insert(QStringLiteral("NumFatturaVendita"), c.numero);
                for (const char *campo :
                     {"DataCarico", "DataImmatricolazione", "DataScadenzaBollo", "DataVendita",
                      "DataFattVendita", "DataFatturaAcquisto", "DataCdp", "DataRitCdp"})
                    r.insert(QString::fromLatin1(campo), giorno);
                for (const char *campo : {"PrezzoAcquisto", "PrezzoVendita", "PrezzoEsposto",
                                          "CostiSostenuti", "ImportoPagamento"})
                    r.insert(QString::fromLatin1(campo), QVariant::fromValue(c.importo));
                // Even rows are true and odd ones false: with 3 rows, true, false, true. At least
                // two rows are needed to print both cases.
                r.insert(QStringLiteral("IvaAcquisto"), i % 2 == 0); // with VAT and without
                d.righe.append(r);
            }
            d.etichetta = QStringLiteral("Registro Iva di ") + c.ragioneSociale;
            // The same sample date serves as both ends of the period.
            d.filtro = {c.data, c.data, nominativo};
            if (const elenchi::DefinizioneElenco *e = elenchi::definizioneElenco(codice))
                elenchi::StampaElenco(*e, d, s);
        });
    }
}
