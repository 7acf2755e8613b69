/*
 * Registers a sample invoice printout for each of three invoice windows. A helper turns the sample
 * record it is given into the print data of an invoice, and the registered callback calls that
 * helper whenever it runs, so the three entries print the same data and differ in their name and
 * window value.
 */
#include "StampeFatture.h"

#include "Importo.h"
#include "RegistroStampe.h"
#include "StampaFattura.h"

namespace {

fatture::DatiStampaFattura fattura(const CampioneStampa &c)
{
    fatture::DatiStampaFattura d;
    d.ditta = c.ditta;
    d.cliente = c.cognome + QLatin1Char(' ') + c.nome;
    d.prendiDestinatario(c);
    d.tipoDocumento = QStringLiteral("TD01 - Fattura");
    d.numero = c.numero;
    // The year is cut from the end of the date text, so the sample date has to end in a four-digit
    // year.
    d.anno = c.data.right(4);
    d.data = c.data;
    d.descrizione = c.marca + QLatin1Char(' ') + c.modello + QStringLiteral(" targata ") + c.targa +
                    QStringLiteral(" telaio ") + c.telaio + QLatin1Char('\n') + c.descrizione;
    d.tipo = QStringLiteral("1");
    // VAT at 22 %, or zero when importo::iva gives no result: an amount of 1.000,00 gives 220,00
    // and a total of 1.220,00.
    const Currency iva = importo::iva(c.importo, Currency::fromUnits(22)).value_or(Currency());
    d.imponibile = importo::mostra(c.importo);
    d.esente = importo::mostra(c.importo);
    d.iva = importo::mostra(iva);
    d.ritenuta = importo::mostra(iva);
    d.totale = importo::mostra(importo::somma(c.importo, iva));
    d.aliquotaIva = QStringLiteral("22");
    d.aliquotaDisabili = QStringLiteral("4");
    d.pagamento = c.note;
    return d;
}

} // namespace

void fatture::registraStampeFatture()
{
    const struct {
        const char *nome;
        fatture::FinestraFattura finestra;
    } registri[] = {
        {"Fattura veicoli", fatture::FinestraFattura::Veicoli},
        {"Fattura provvigioni", fatture::FinestraFattura::Provvigioni},
        {"Fattura del margine", fatture::FinestraFattura::Margine},
    };
    for (const auto &r : registri) {
        const fatture::FinestraFattura finestra = r.finestra;
        // The callback holds its own copy of the window value, because the table and the loop
        // variables are gone once this function returns.
        registraDocumentoATerzi(QString::fromUtf8(r.nome), [finestra](Stampa &s, const CampioneStampa &c) {
            fatture::StampaFattura(fattura(c), finestra, s);
        });
    }
}
