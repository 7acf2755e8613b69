// The dossier invoice without a window: line totals, price formatting, the
// totals of "Crea Fattura", the descriptions and the register record.
#include <gtest/gtest.h>

#include "FatturaPratica.h"
#include "Importo.h"

using namespace registrifatture;

using namespace fatturapratica;

namespace {

// Runs the calculation and checking of a dossier invoice on plain values, with no window. Tables
// of cases go through the line totals, the rewriting of prices and the totals at creation, where
// amounts are texts in Italian form, point for thousands and comma for decimals. The functions get
// the earlier content of the totals boxes too, because some inputs leave part of it standing. The
// record tests start from the valid invoice of fatturaIva(), change a few fields and look at the
// fields, or the box and message, that recordFattura() returns.
const Totali kDesign{"0,00", "0,00", "0,00"};

// One call of CalcolaTotaliRighe: the five prices as typed, the margin box with its three states,
// the VAT rate, which may be missing or no number, and the totals boxes before and after. "prima"
// is part of the input, since a line that cannot be read makes the result depend on what the boxes
// held.
struct CasoTotali {
    const char *nome;
    std::array<QString, 5> prezzi;
    Qt::CheckState check4;
    QVariant iva;
    Totali prima;
    Totali atteso;
};

} // namespace

// Shown by gtest when totals differ.
namespace fatturapratica {
// gtest finds this function through the namespace of its argument, so it must stay in the one of
// Totali; in the unnamed namespace above it would not be used.
void PrintTo(const Totali &t, std::ostream *os)
{
    *os << "{" << t.imponibile.toStdString() << " | " << t.iva.toStdString() << " | "
        << t.totale.toStdString() << "}";
}
} // namespace fatturapratica

TEST(FatturaPraticaTotali, LineTotalsByVatModeAndBadInput)
{
    // With VAT, a line that is no number keeps the taxable amount of before and recalculates the
    // rest: 2.000,00 gives 440,00 and 2.440,00, whatever the other two boxes held. Under the
    // margin scheme the same input sets the taxable amount to 0,00, and the total is the VAT box
    // alone, 10,00. If that box holds letters, only the taxable amount is rewritten, and "xyz" and
    // 7,00 stay.
    const CasoTotali casi[] = {
        {"vat at 22",
         {"1.000,00", "500,50", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         kDesign,
         {"1.500,50", "330,11", "1.830,61"}},
        // 0,25 x 22% is 0,055 exactly: half a cent rounds up, as does the total 0,305.
        {"half cent rounds away",
         {"0,25", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         kDesign,
         {"0,25", "0,06", "0,31"}},
        {"vat below half a cent",
         {"100,01", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         kDesign,
         {"100,01", "22,00", "122,01"}},
        {"rate with decimals",
         {"100,10", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         4.5,
         kDesign,
         {"100,10", "4,50", "104,60"}},
        {"large amounts",
         {"999.999,99", "1.000.000,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         kDesign,
         {"1.999.999,99", "440.000,00", "2.439.999,99"}},
        {"unformatted prices read",
         {"1500", "1500,5", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         kDesign,
         {"3.000,50", "660,11", "3.660,61"}},
        {"rate unreadable counts as 0",
         {"1.000,00", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         QVariant(),
         kDesign,
         {"1.000,00", "0,00", "1.000,00"}},
        {"rate not a number counts as 0",
         {"1.000,00", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         QStringLiteral("ventidue"),
         kDesign,
         {"1.000,00", "0,00", "1.000,00"}},
        // A line that holds no number: the taxable box keeps its amount.
        {"vat, line holds letters",
         {"1.000,00", "abc", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         {"2.000,00", "1,00", "9,99"},
         {"2.000,00", "440,00", "2.440,00"}},
        {"vat, line emptied",
         {"", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         {"2.000,00", "1,00", "9,99"},
         {"2.000,00", "440,00", "2.440,00"}},
        {"vat, no sum and no taxable amount",
         {"", "0,00", "0,00", "0,00", "0,00"},
         Qt::Unchecked,
         22.0,
         {"abc", "1,00", "9,99"},
         {"0,00", "0,00", "0,00"}},
        {"margin",
         {"100,50", "200,25", "0,00", "0,00", "0,00"},
         Qt::Checked,
         22.0,
         kDesign,
         {"300,75", "0,00", "300,75"}},
        {"margin adds the vat box",
         {"100,50", "200,25", "0,00", "0,00", "0,00"},
         Qt::Checked,
         22.0,
         {"0,00", "10,00", "0,00"},
         {"300,75", "10,00", "310,75"}},
        {"grey counts as margin",
         {"100,50", "200,25", "0,00", "0,00", "0,00"},
         Qt::PartiallyChecked,
         22.0,
         {"0,00", "10,00", "0,00"},
         {"300,75", "10,00", "310,75"}},
        {"margin, line holds letters",
         {"100,50", "abc", "0,00", "0,00", "0,00"},
         Qt::Checked,
         22.0,
         {"500,00", "10,00", "510,00"},
         {"0,00", "10,00", "10,00"}},
        {"margin, vat box holds letters",
         {"100,50", "200,25", "0,00", "0,00", "0,00"},
         Qt::Checked,
         22.0,
         {"0,00", "xyz", "7,00"},
         {"300,75", "xyz", "7,00"}},
    };
    for (const CasoTotali &c : casi) {
        // Names the case in a failure message, which otherwise would show only the two sets of
        // totals.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CalcolaTotaliRighe(c.prezzi, c.check4, c.iva, c.prima), c.atteso);
    }
}

// Two prices of 500.000.000.000.000,00 once gave a taxable amount of
// -844.674.407.370.955,16: now the boxes show nothing rather than a wrapped
// figure, and the row that took the sum past the limit is named.
TEST(FatturaPraticaTotali, PricesPastTheLimitLeaveNoTotals)
{
    // Filled with ordinary amounts so that a result which merely kept the old boxes would be
    // noticed. The two prices add up to 1.000.000.000.000.000,00. Further down,
    // 800.000.000.000.000 is accepted as a price, but its VAT of 176.000.000.000.000 brings the
    // total to 976.000.000.000.000, and that also empties all three.
    const Totali prima{"1,00", "0,22", "1,22"};
    const std::array<QString, 5> prezzi = {"500.000.000.000.000,00", "500.000.000.000.000,00", "0", "0", "0"};
    // The limit concerns the sum of the lines, so it must hold with VAT and under the margin
    // scheme alike.
    for (Qt::CheckState check4 : {Qt::Unchecked, Qt::Checked}) {
        SCOPED_TRACE(int(check4));
        EXPECT_EQ(CalcolaTotaliRighe(prezzi, check4, 22, prima), Totali());
    }
    // The row is counted from 0, so 1 is the second line: the first price fits by itself, and
    // adding the second goes past the limit.
    EXPECT_EQ(rigaOltreIlLimite(prezzi), 1);
    // The sum is taken in row order. After two rows it is 499.999.999.999.999, and the third makes
    // it 999.999.999.999.999, so row 2 is named and not the largest or the last price.
    EXPECT_EQ(rigaOltreIlLimite({"500.000.000.000.000,00", "-1", "500.000.000.000.000,00", "0", "0"}), 2);
    // No row is named when the sum fits; an empty optional keeps that apart from row 0.
    EXPECT_EQ(rigaOltreIlLimite({"1", "2", "3", "4", "5"}), std::nullopt);
    // The VAT of a price within the limit whose total is not.
    EXPECT_EQ(CalcolaTotaliRighe({"800.000.000.000.000", "0", "0", "0", "0"}, Qt::Unchecked, 22, prima),
              Totali());
    // Fractions of a cent are rounded as the price is read, once.
    EXPECT_EQ(CalcolaTotaliRighe({"1234,565", "0,004", "0", "0", "0"}, Qt::Unchecked, 22, prima),
              (Totali{"1.234,57", "271,61", "1.506,18"}));
}

TEST(FatturaPraticaTotali, PriceBoxesAreRewrittenOnlyWhenTheyHoldANumber)
{
    // A point separates thousands, so "12.500" is twelve thousand five hundred, and "0,005" rounds
    // up to 0,01. A text already in form comes back the same, so leaving a box twice changes
    // nothing. Empty, blank or lettered boxes keep their content, and the operator can still see
    // and correct what was typed.
    const std::pair<QString, QString> casi[] = {
        {"1500", "1.500,00"},
        {"1500,5", "1.500,50"},
        {"1.500,00", "1.500,00"},
        {"12.500", "12.500,00"},
        {"0,005", "0,01"},
        {"-3", "-3,00"},
        {"", ""},
        {"abc", "abc"},
        {"  ", "  "},
    };
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(importo::riscrivi(testo), atteso) << testo.toStdString();
}

TEST(FatturaPraticaTotali, CreationTotalsFromTheSalePrice)
{
    // One call of totaliCreazione, run with a rate of 22. The register matters as well as the
    // margin box, and "prima" is what the boxes show before the invoice is created, because in
    // some cases they must be left alone.
    struct Caso {
        const char *nome;
        RegistroFatture archivio;
        QString prezzo;
        Qt::CheckState check4;
        Totali prima;
        Totali atteso;
    } casi[] = {
        {"vat register, vat vehicle",
         RegistroFatture::FattureIva,
         "10000",
         Qt::Unchecked,
         kDesign,
         {"10.000,00", "2.200,00", "12.200,00"}},
        {"vat register, margin vehicle",
         RegistroFatture::FattureIva,
         "10000",
         Qt::Checked,
         kDesign,
         {"10.000,00", "0,00", "10.000,00"}},
        // The sale price stays the total; the taxable amount is what is left
        // after the amount the operator put in the VAT box.
        {"margin vehicle, vat box filled",
         RegistroFatture::FattureIva,
         "10000",
         Qt::Checked,
         {"1,00", "500,00", "2,00"},
         {"9.500,00", "500,00", "10.000,00"}},
        {"grey is margin",
         RegistroFatture::FattureIva,
         "10000",
         Qt::PartiallyChecked,
         kDesign,
         {"10.000,00", "0,00", "10.000,00"}},
        {"no sale price",
         RegistroFatture::FattureIva,
         "",
         Qt::Unchecked,
         {"1,00", "2,00", "3,00"},
         {"", "2,00", "3,00"}},
        {"margin register, margin vehicle",
         RegistroFatture::FattureEsenti,
         "8.000,00",
         Qt::Checked,
         kDesign,
         {"8.000,00", "0,00", "8.000,00"}},
        {"margin register, vat vehicle: no totals",
         RegistroFatture::FattureEsenti,
         "8.000,00",
         Qt::Unchecked,
         {"1,00", "2,00", "3,00"},
         {"1,00", "2,00", "3,00"}},
        {"margin register, grey: no totals",
         RegistroFatture::FattureEsenti,
         "8.000,00",
         Qt::PartiallyChecked,
         {"1,00", "2,00", "3,00"},
         {"1,00", "2,00", "3,00"}},
    };
    // With VAT the sale price is the taxable amount and the tax goes on top: 10.000 + 2.200 =
    // 12.200. For a margin vehicle the price is the total, and the VAT box is taken off it: 10.000
    // - 500 = 9.500. An empty price empties only the taxable amount. In the margin register only a
    // fully ticked box gives totals; there grey changes nothing, while the VAT register treats it
    // as margin.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(totaliCreazione(c.archivio, c.prezzo, c.check4, 22.0, c.prima), c.atteso);
    }
}

TEST(FatturaPraticaTotali, DescriptionsOfLineOne)
{
    // The form in one row, which the VAT record also stores as its first description. Letters
    // stand in for the vehicle so that a swapped argument would show at once.
    EXPECT_EQ(descrizioneRiga("M", "N", "P", "C"),
              QStringLiteral("Vendita veicolo:M N - Targa: P - Telaio n°: C"));
    // The same four values over four rows with \r\n between them, and with an introduction of its
    // own.
    EXPECT_EQ(descrizioneMargine("M", "N", "P", "C"),
              QStringLiteral("Vi emettiamo fattura per vendita veicolo:\r\nM N\r\nTarga: P\r\nTelaio n°: C"));
}

namespace {

// A VAT invoice that passes all checks, so a test that changes one thing gets the message about
// that thing. The amounts are consistent: 10.000,00 + 12.500,00 + 150,50 = 22.650,50, at 22% the
// VAT is 4.983,11, and the total 27.633,61. Whoever edits a price here must adjust the three
// totals.
DatiFattura fatturaIva()
{
    DatiFattura d;
    d.numero = "15";
    d.anno = "2026";
    d.data = "12/12/2026";
    // The first text says what is expected of it: the record builds its first description from
    // make, model, plate and chassis, so this one must not turn up there. The third is empty on
    // purpose, to see that it is stored as an empty text.
    d.descrizioni = {"testo del riquadro, non salvato", "Passaggio", "", "Garanzia", ""};
    d.prezzi = {"10.000,00", "12.500,00", "0,00", "150,50", "0,00"};
    d.totali = {"22.650,50", "4.983,11", "27.633,61"};
    d.numRif = "7";
    d.marca = "FIAT";
    d.modello = "PANDA";
    d.targa = "AB123CD";
    d.telaio = "ZFA123";
    d.cognome = "ROSSI";
    d.nome = "MARIO";
    d.indirizzo = "VIA ROMA 1";
    d.citta = "ROMA";
    d.cap = "00100";
    d.provincia = "RM";
    d.partitaIva = "01234567890";
    d.codiceFiscale = "RSSMRA80A01H501U";
    d.tipoPagamento = "Bonifico a 30 giorni";
    // The blanks around the code are there to be trimmed: the record must hold "5".
    d.codiceCliente = " 5 ";
    return d;
}

// Looks a field up by name. A field that was not written gives a marker text and not an empty
// QVariant, so it cannot pass for a field that was stored empty.
QVariant valore(const RecordFattura &r, const QString &campo)
{
    for (const CampoFattura &c : r.campi)
        if (c.campo == campo)
            return c.valore;
    return QStringLiteral("<non scritto>");
}

// The field names in the order of the record, repeated ones included, so comparing the list shows
// a missing, extra, doubled or moved field.
QStringList campi(const RecordFattura &r)
{
    QStringList out;
    for (const CampoFattura &c : r.campi)
        out << c.campo;
    return out;
}

} // namespace

TEST(FatturaPraticaRecord, VatInvoiceFieldByField)
{
    const RecordFattura r = recordFattura(fatturaIva(), RegistroFatture::FattureIva);
    ASSERT_TRUE(r.ok) << r.messaggio.toStdString();
    // The whole list in order. The numbering differs between the two groups: Descrizione1 belongs
    // with Costo, Descrizione2 with Costo1, and so on to Descrizione5 with Costo4. Iva is in the
    // list because this is a VAT invoice; margin invoices leave it out.
    EXPECT_EQ(campi(r), QStringList({"NumeroFattura",
                                     "TipoFattura",
                                     "DataFattura",
                                     "Riferimento Pratica",
                                     "Targa",
                                     "Cliente",
                                     "IndirizzoCliente",
                                     "CittaCliente",
                                     "CapCliente",
                                     "ProvCliente",
                                     "PIvaCliente",
                                     "CodFiscCliente",
                                     "TipoPagamento",
                                     "TipoDocumento",
                                     "CondizioniPagamento",
                                     "ModalitaPagamento",
                                     "CodiceCliente",
                                     "Descrizione1",
                                     "Costo",
                                     "Descrizione2",
                                     "Descrizione3",
                                     "Descrizione4",
                                     "Descrizione5",
                                     "Costo1",
                                     "Costo2",
                                     "Costo3",
                                     "Costo4",
                                     "FlagFattura",
                                     "Imponibile",
                                     "Iva",
                                     "Totale"}));
    // The number is stored as an integer although the box holds text, whereas the year on the next
    // line remains text.
    EXPECT_EQ(valore(r, "NumeroFattura"), QVariant(qint64(15)));
    EXPECT_EQ(valore(r, "TipoFattura"), QVariant("2026"));
    EXPECT_EQ(valore(r, "DataFattura"), QVariant(QDate(2026, 12, 12)));
    EXPECT_EQ(valore(r, "Riferimento Pratica"), QVariant("7"));
    EXPECT_EQ(valore(r, "Targa"), QVariant("AB123CD"));
    // Surname and first name share one field, with a blank between them.
    EXPECT_EQ(valore(r, "Cliente"), QVariant("ROSSI MARIO"));
    EXPECT_EQ(valore(r, "IndirizzoCliente"), QVariant("VIA ROMA 1"));
    EXPECT_EQ(valore(r, "CittaCliente"), QVariant("ROMA"));
    EXPECT_EQ(valore(r, "CapCliente"), QVariant("00100"));
    EXPECT_EQ(valore(r, "ProvCliente"), QVariant("RM"));
    EXPECT_EQ(valore(r, "PIvaCliente"), QVariant("01234567890"));
    EXPECT_EQ(valore(r, "CodFiscCliente"), QVariant("RSSMRA80A01H501U"));
    EXPECT_EQ(valore(r, "TipoPagamento"), QVariant("Bonifico a 30 giorni"));
    EXPECT_EQ(valore(r, "CodiceCliente"), QVariant("5"));
    // Built from the dossier, not taken from the tab's first line.
    EXPECT_EQ(valore(r, "Descrizione1"),
              QVariant("Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123"));
    EXPECT_EQ(valore(r, "Descrizione2"), QVariant("Passaggio"));
    // An empty description is written as an empty text and not skipped.
    EXPECT_EQ(valore(r, "Descrizione3"), QVariant(""));
    EXPECT_EQ(valore(r, "Descrizione4"), QVariant("Garanzia"));
    // The prices become Currency values, while the three totals further down are stored as
    // formatted text; a reader of the register has to expect both kinds.
    EXPECT_EQ(valore(r, "Costo").value<Currency>(), Currency::fromUnits(10000));
    EXPECT_EQ(valore(r, "Costo1").value<Currency>(), Currency::fromUnits(12500));
    EXPECT_EQ(valore(r, "Costo2").value<Currency>(), Currency());
    EXPECT_EQ(valore(r, "Costo3").value<Currency>(), Currency::fromCents(15050));
    // "2" marks an invoice with VAT, "3" one under the margin scheme, as the next test expects.
    EXPECT_EQ(valore(r, "FlagFattura"), QVariant("2"));
    EXPECT_EQ(valore(r, "Imponibile"), QVariant("22.650,50"));
    EXPECT_EQ(valore(r, "Iva"), QVariant("4.983,11"));
    EXPECT_EQ(valore(r, "Totale"), QVariant("27.633,61"));
}

TEST(FatturaPraticaRecord, MarginInvoicesStoreNoVat)
{
    DatiFattura d = fatturaIva();
    // Written without decimals so that the stored "1.500,00" and "1.700,00" show that the record
    // formats them. The 200,00 of VAT must be there, because 1.500 + 200 has to give the 1.700 of
    // the total.
    d.totali = {"1500", "200,00", "1.700"};
    struct Caso {
        const char *nome;
        RegistroFatture archivio;
        Qt::CheckState check4;
    } casi[] = {{"vat register, margin vehicle", RegistroFatture::FattureIva, Qt::Checked},
                {"vat register, grey", RegistroFatture::FattureIva, Qt::PartiallyChecked},
                {"margin register, vat vehicle", RegistroFatture::FattureEsenti, Qt::Unchecked}};
    // Three ways to a margin invoice: in the VAT register a ticked or a grey box is enough, and in
    // the margin register the box does not matter. d is reused, and only the state of the box
    // changes from case to case.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        d.ivaMargine = c.check4;
        const RecordFattura r = recordFattura(d, c.archivio);
        ASSERT_TRUE(r.ok) << r.messaggio.toStdString();
        EXPECT_EQ(valore(r, "FlagFattura"), QVariant("3"));
        EXPECT_EQ(valore(r, "Totale"), QVariant("1.700,00"));
        EXPECT_EQ(valore(r, "Imponibile"), QVariant("1.500,00"));
        // The field is missing altogether, not stored as zero. The total still includes the 200,00
        // from the VAT box.
        EXPECT_FALSE(campi(r).contains("Iva"));
    }
    // Under the margin scheme a VAT box that holds no amount counts as none:
    // the total is then the taxable amount alone, as the file checks it.
    d.totali = {"1500", "n.d.", "1.500"};
    // Set again because the last case of the loop left the box unticked. In the VAT register that
    // would make this an ordinary VAT invoice, for which "n.d." is an invalid amount.
    d.ivaMargine = Qt::Checked;
    EXPECT_TRUE(recordFattura(d, RegistroFatture::FattureIva).ok);
    // With the VAT box counted as 0, the sum is 1.500,00, so a total of 1.700 no longer agrees,
    // and the message points to the total's box.
    d.totali.totale = "1.700";
    const RecordFattura r = recordFattura(d, RegistroFatture::FattureIva);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.casella, "Text28");
    EXPECT_TRUE(r.messaggio.contains("IMPONIBILE + IVA fa 1.500,00")) << r.messaggio.toStdString();
}

TEST(FatturaPraticaRecord, WhatCannotBeStoredNamesItsBox)
{
    // Each case damages a copy of the valid invoice. cambia is a plain function pointer, so the
    // lambdas must not capture anything. The not created case blanks number and year together and
    // expects the hint to create the invoice first; with only the year blank the message is about
    // the year.
    struct Caso {
        const char *nome;
        void (*cambia)(DatiFattura &);
        const char *casella;
        const char *messaggio;
    } casi[] = {
        {"not created", [](DatiFattura &d) { d.numero = " ", d.anno = " "; }, "Text29",
         "Premere prima Crea Fattura: la fattura non ha numero !!!"},
        {"number letters", [](DatiFattura &d) { d.numero = "1a"; }, "Text29",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"FATTURA N°\": 1a !!!"},
        {"number zero", [](DatiFattura &d) { d.numero = "0"; }, "Text29",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"FATTURA N°\": 0 !!!"},
        {"number too long", [](DatiFattura &d) { d.numero = "123456789"; }, "Text29",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"FATTURA N°\": 123456789 !!!"},
        {"number pasted far too long", [](DatiFattura &d) { d.numero = "99999999999999999999999"; }, "Text29",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"FATTURA N°\": "
         "99999999999999999999999 !!!"},
        {"year of another date", [](DatiFattura &d) { d.anno = "2025"; }, "Text30",
         "L'anno 2025 della casella anno (accanto a FATTURA N°) non è l'anno della casella DEL (12/12/2026): "
         "il "
         "numero di una fattura è dell'anno della sua data, correggere l'anno o la data !!!"},
        {"date of the next year", [](DatiFattura &d) { d.data = "10/01/2027"; }, "Text30",
         "L'anno 2026 della casella anno (accanto a FATTURA N°) non è l'anno della casella DEL (10/01/2027): "
         "il "
         "numero di una fattura è dell'anno della sua data, correggere l'anno o la data !!!"},
        {"no amount at all",
         [](DatiFattura &d) {
             // Prices and totals go to zero together. The sums then still agree, and the missing
             // amount is the only thing wrong.
             d.prezzi = {"0,00", "0,00", "0,00", "0,00", "0,00"};
             d.totali = {"0,00", "0,00", "0,00"};
         },
         "Text28",
         "La fattura non ha nessun importo: scrivere i prezzi delle righe, che formano il TOTALE !!!"},
        {"no year", [](DatiFattura &d) { d.anno = ""; }, "Text30", "Manca l'anno della fattura !!!"},
        {"bad date", [](DatiFattura &d) { d.data = "31/02/2026"; }, "Text31",
         "Data non valida (gg/mm/aaaa) nella casella \"DEL\": 31/02/2026 !!!"},
        {"price of line 4", [](DatiFattura &d) { d.prezzi[3] = "cento"; }, "Text23",
         "Importo non valido nella casella \"PREZZO riga 4\": cento !!!"},
        {"empty price of line 1", [](DatiFattura &d) { d.prezzi[0] = ""; }, "Text20",
         "Importo non valido nella casella \"PREZZO riga 1\" !!!"},
        {"taxable amount", [](DatiFattura &d) { d.totali.imponibile = ""; }, "Text25",
         "Importo non valido nella casella \"IMPONIBILE\" !!!"},
        {"vat", [](DatiFattura &d) { d.totali.iva = "x"; }, "Text27",
         "Importo non valido nella casella \"IVA\": x !!!"},
        {"total", [](DatiFattura &d) { d.totali.totale = "x"; }, "Text28",
         "Importo non valido nella casella \"TOTALE\": x !!!"},
        {"prices past the limit",
         [](DatiFattura &d) { d.prezzi[1] = d.prezzi[3] = "500.000.000.000.000,00"; }, "Text23",
         "La somma dei prezzi è troppo grande: correggere il prezzo della riga 4 !!!"},
        {"total that does not add up", [](DatiFattura &d) { d.totali.totale = "27.633,62"; }, "Text28",
         "Il TOTALE 27.633,62 non torna: IMPONIBILE + IVA fa 27.633,61 !!! Correggere gli importi."},
        {"no buyer", [](DatiFattura &d) { d.cognome = d.nome = " "; }, "txtCognome",
         "La fattura non indica il cliente: scrivere il COGNOME INTESTATARIO / RAGIONE SOCIALE nella scheda "
         "DATI VENDITA prima di salvarla !!!\nUna fattura senza intestatario non può avere la sua fattura "
         "elettronica e il suo numero non si può dare ad altri."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new invoice for each case, so that no change carries over into the next one.
        DatiFattura d = fatturaIva();
        c.cambia(d);
        const RecordFattura r = recordFattura(d, RegistroFatture::FattureIva);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.casella, QString::fromLatin1(c.casella));
        // The messages contain accents and the degree sign, so they are read as UTF-8; the box
        // names are plain ASCII.
        EXPECT_EQ(r.messaggio, QString::fromUtf8(c.messaggio)) << r.messaggio.toStdString();
        // A refused invoice carries no fields at all, so a caller cannot store half a record by
        // mistake.
        EXPECT_TRUE(r.campi.isEmpty());
    }
}

TEST(FatturaPraticaRecord, NumberYearAndDateAreTheBoxesTrimmed)
{
    DatiFattura d = fatturaIva();
    d.numero = " 77 ";
    // The year is changed together with the date, since a year other than that of the date would
    // be refused.
    d.anno = " 2025 ";
    // Day and month may have one digit, and the day comes first: "1/2/2025" is the first of
    // February.
    d.data = "1/2/2025";
    const RecordFattura r = recordFattura(d, RegistroFatture::FattureIva);
    ASSERT_TRUE(r.ok) << r.messaggio.toStdString();
    // Number, year and date are also returned as values of their own beside the list of fields,
    // already trimmed and converted.
    EXPECT_EQ(r.numero, 77);
    EXPECT_EQ(r.anno, "2025");
    EXPECT_EQ(r.data, QDate(2025, 2, 1));
    EXPECT_EQ(valore(r, "TipoFattura"), QVariant("2025"));
}
