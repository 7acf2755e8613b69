// Stamp duty by one rule for every type, on paper and in the file: 2,00 when
// the amounts outside VAT (exempt, excluded, not subject) exceed 77,47, and
// never otherwise.
#include "Importo.h"
#include "EinvoiceTestUtil.h"
#include "Importo.h"
#include "StampaFattura.h"
#include "Importo.h"
#include "TotaliFattura.h"

using namespace eitest;

namespace {

struct CasoBollo {
    const char *tipo;
    enum Dove { Imponibile, Esente } dove; // the record field of the amount A
    int aliquota;                          // VAT on A (Imponibile); 0 none
    bool fuoriIva;                         // A is outside VAT: the duty goes above 77,47
};

const CasoBollo kCasi[] = {
    {"2", CasoBollo::Imponibile, 22, false},
    {"20", CasoBollo::Imponibile, 22, false},
    {"30", CasoBollo::Imponibile, 22, false},
    {"3", CasoBollo::Imponibile, 0, false},
    {"4", CasoBollo::Imponibile, 22, false},
    {"9", CasoBollo::Imponibile, 4, false},
    {"6", CasoBollo::Esente, 0, false},
    {"7", CasoBollo::Esente, 0, false},
    {"5", CasoBollo::Imponibile, 0, true},
    {"15", CasoBollo::Imponibile, 0, true},
    {"16", CasoBollo::Esente, 0, true},
    {"8", CasoBollo::Esente, 22, true},
    {"10", CasoBollo::Esente, 4, true},
    // The free invoice with a taxable amount and an amount in ESENTE.
    {"30", CasoBollo::Esente, 22, true},
};

QString euro(Currency c)
{
    return importo::mostra(c);
}

} // namespace

TEST_F(EinvoiceTest, BolloSecondoLaRegolaPerOgniTipo)
{
    int numero = 0;
    for (const CasoBollo &c : kCasi) {
        for (const char *testo : {"77,47", "77,48"}) {
            SCOPED_TRACE(std::string("tipo ") + c.tipo + " importo " + testo);
            const Currency a = *importo::leggi(QString::fromLatin1(testo));
            // Types "8", "10" and "30" carry an amount with VAT beside the sum outside it.
            const Currency imponibile = c.dove == CasoBollo::Imponibile ? a
                                        : c.aliquota                    ? Currency::fromUnits(100)
                                                                        : Currency();
            const Currency esente = c.dove == CasoBollo::Esente ? a : Currency();
            const Currency iva = *importo::iva(imponibile, Currency::fromUnits(c.aliquota));
            // The free invoice's total is net of its withholding: none here.
            const Currency ritenuta = QLatin1String(c.tipo) == QLatin1String("30")
                                          ? Currency()
                                          : *importo::proporzione(imponibile, 23, 200);
            const Currency totale = *importo::somma({imponibile, iva, esente});
            QVariantMap f{
                {"FlagFattura", c.tipo},           {"Imponibile", euro(imponibile)}, {"Iva", euro(iva)},
                {"Esente", euro(esente)},          {"Ritenuta", euro(ritenuta)},     {"Totale", euro(totale)},
                {"ImportoPagamento", euro(totale)}};
            fattura(++numero, f);
            const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
            ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
            EXPECT_TRUE(accettatoDaXmllint(e.percorso));
            const bool dovuto = c.fuoriIva && QLatin1String(testo) == QLatin1String("77,48");
            const QByteArray xml = leggi(e.percorso);
            EXPECT_EQ(valore(xml, "ImportoBollo"),
                      dovuto ? QStringLiteral("2.00") : QStringLiteral("<none>"));
            EXPECT_EQ(valore(xml, "BolloVirtuale"), dovuto ? QStringLiteral("SI") : QStringLiteral("<none>"));

            // The paper invoice of the same record says the same.
            fatture::DatiStampaFattura carta;
            carta.tipo = QString::fromLatin1(c.tipo);
            carta.imponibile = euro(imponibile);
            carta.esente = euro(esente);
            const std::optional<Currency> bollo =
                fatture::bolloFattura(carta, fatture::FinestraFattura::Veicoli);
            EXPECT_EQ(bollo.has_value(), dovuto);
            if (bollo) {
                EXPECT_EQ(*bollo, Currency::fromUnits(2));
            }
        }
    }
}
