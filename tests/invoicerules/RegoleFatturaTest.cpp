// The one table of what an invoice type does with its money, and the money
// rules every place that stores an invoice runs.
#include <gtest/gtest.h>

#include <QSet>

#include "Importo.h"
#include "RegistriFatture.h"
#include "RegoleImporti.h"
#include "TabellaTipi.h"
#include "TabellaTipi.h"
#include "TotaliFattura.h"

using namespace regolefatture;
using registrifatture::RegistroFatture;

namespace {

Currency euro(const char *testo)
{
    return importo::leggi(QString::fromUtf8(testo)).value();
}

} // namespace

// A type a register offers and the table does not know would be totalled
// as a free invoice; a row no register offers is a rule nobody runs.
TEST(RegoleFattura, EveryTypeOfEveryRegisterHasOneRowAndNoRowIsLeftOver)
{
    QSet<QString> deiRegistri;
    for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture())
        for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(d.registro)) {
            deiRegistri.insert(t.codice);
            EXPECT_NE(regolaTipo(t.codice), nullptr) << "il tipo " << t.codice.toStdString() << " di "
                                                     << d.etichetta.toStdString() << " non ha la sua riga";
        }
    QSet<QString> dellaTabella;
    for (const RegolaTipo &r : regoleTipi()) {
        EXPECT_FALSE(dellaTabella.contains(r.codice)) << "due righe per " << r.codice.toStdString();
        dellaTabella.insert(r.codice);
        EXPECT_TRUE(deiRegistri.contains(r.codice))
            << "nessun registro ha il tipo " << r.codice.toStdString();
    }
    EXPECT_EQ(dellaTabella, deiRegistri);
}

// The dossier's tab, the links and the plate look-up name their types
// through the table: each must be a type whose register row agrees.
TEST(RegoleFattura, TheDossiersAndTheRentalsCodesAreTheRegistersOwn)
{
    using regolefatture::VarianteElettronica;
    const auto *conIva = regolefatture::tipoRegistro(RegistroFatture::FattureIva, codiceDellaPratica(true));
    const auto *margine = regolefatture::tipoRegistro(RegistroFatture::FattureIva, codiceDellaPratica(false));
    ASSERT_TRUE(conIva && margine);
    EXPECT_EQ(conIva->variante, VarianteElettronica::ConIva);
    EXPECT_EQ(margine->variante, VarianteElettronica::Margine);
    EXPECT_TRUE(conIva->segnaVenduta && margine->segnaVenduta);

    // Exactly the rental type bills a letter; a code is a whole text.
    for (const RegolaTipo &r : regoleTipi()) {
        const auto *t = regolefatture::tipoRegistro(RegistroFatture::FattureIva, r.codice);
        const bool lettera = t && t->ricerca && t->ricerca->sezione == regolefatture::Sezione::Noleggio;
        EXPECT_EQ(diNoleggio(r.codice), lettera) << r.codice.toStdString();
    }
    EXPECT_TRUE(diNoleggio(codiceNoleggio()));
    EXPECT_FALSE(diNoleggio(QStringLiteral(" ") + codiceNoleggio()));
    EXPECT_FALSE(diNoleggio(QString()));
}

// What a type's totals procedure writes, its Salva takes: every procedure a
// look-up or a box runs for a type makes boxes that add up by that type's
// formula, with no exempt amount where the total leaves it out.
TEST(RegoleFattura, WhatATypesProcedureWritesItsOwnTotalRuleTakes)
{
    IngressiTotali in;
    in.aliquotaIva = QStringLiteral("22");
    in.aliquotaDisabili = QStringLiteral("4");
    in.aliquotaProvvigioni = euro("22");
    in.aliquotaRitenuta = euro("23");
    in.lordo = euro("18.765,43");

    int provati = 0;
    // The look-up fills a new invoice, whose exempt part is still empty; a
    // box's event runs on what was typed.
    auto prova = [&](const QString &tipo, ProceduraTotali procedura, bool digitata) {
        const FormulaTotale f = formulaDelTipo(tipo);
        CaselleTotali c{f.esente && digitata ? QStringLiteral("77,48") : QString(),
                        QStringLiteral("1.234,56"), QStringLiteral("271,60"), QStringLiteral("141,97"),
                        QStringLiteral("15.000,00")};
        SCOPED_TRACE("tipo " + tipo.toStdString() + ", procedura " + std::to_string(int(procedura)));
        ASSERT_TRUE(calcolaTotali(procedura, in, c));
        const ImportiFattura importi{
            importo::leggi(c.imponibile).value_or(Currency()), importo::leggi(c.esente).value_or(Currency()),
            importo::leggi(c.iva).value_or(Currency()), importo::leggi(c.ritenuta).value_or(Currency()),
            importo::leggi(c.totale).value_or(Currency())};
        const auto rifiuto = controllaImporti(tipo, importi, QString());
        EXPECT_FALSE(rifiuto) << rifiuto->messaggio.toStdString();
        ++provati;
    };
    for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture())
        for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(d.registro))
            if (t.procedura)
                prova(t.codice, *t.procedura, false);
    for (const RegolaTipo &r : regoleTipi())
        for (const AzioniCasella *a : {&r.esente, &r.imponibile, &r.iva, &r.ritenuta})
            for (const auto &azione : {a->uscita, a->invio})
                if (azione) {
                    prova(r.codice, azione->procedura, true);
                    if (azione->seIvaPresente)
                        prova(r.codice, *azione->seIvaPresente, true);
                }
    EXPECT_GT(provati, 30);
}

// An exempt amount may be typed before the plate: the totals the look-up
// writes then must still add up by the type's formula, the typed amount kept
// inside the total unless the procedure writes the exempt part itself. A
// type whose total leaves Esente out gets none (its Salva refuses it).
TEST(RegoleFattura, WhatTheLookUpWritesAfterAnExemptAmountItsTotalRuleTakes)
{
    IngressiTotali in;
    in.aliquotaIva = QStringLiteral("22");
    in.aliquotaDisabili = QStringLiteral("4");
    in.aliquotaProvvigioni = euro("22");
    in.aliquotaRitenuta = euro("23");
    const QString esenteDigitato = QStringLiteral("2.345,67");

    int conEsente = 0;
    for (const registrifatture::DatiRegistro &d : registrifatture::registriFatture())
        for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(d.registro)) {
            if (!t.procedura)
                continue;
            const bool esente = formulaDelTipo(t.codice).esente;
            conEsente += esente;
            // A large price and an odd one, so a cent lost in the split shows.
            for (const char *prezzo : {"1.234.567,89", "18.765,43"}) {
                SCOPED_TRACE(d.etichetta.toStdString() + ", tipo " + t.codice.toStdString() + ", prezzo " +
                             prezzo);
                in.lordo = euro(prezzo);
                // The boxes as the look-up leaves them before its totals: the
                // total of a type that splits it comes from the dossier, the
                // commission's taxable amount was typed too.
                CaselleTotali c{esente ? esenteDigitato : QString(),
                                QStringLiteral("1.234,56"),
                                {},
                                {},
                                QStringLiteral("4.321,09")};
                ASSERT_TRUE(calcolaTotali(*t.procedura, in, c));
                const ImportiFattura importi{importo::leggi(c.imponibile).value_or(Currency()),
                                             importo::leggi(c.esente).value_or(Currency()),
                                             importo::leggi(c.iva).value_or(Currency()),
                                             importo::leggi(c.ritenuta).value_or(Currency()),
                                             importo::leggi(c.totale).value_or(Currency())};
                const auto rifiuto = controllaImporti(t.codice, importi, QString());
                EXPECT_FALSE(rifiuto) << rifiuto->messaggio.toStdString();
            }
        }
    // The commission window's "FATTURA IVA *" among them, the exempt amount
    // inside the dossier's price.
    EXPECT_GE(conEsente, 5);
    const auto *ivaAsterisco =
        regolefatture::tipoRegistro(RegistroFatture::FattureIva1, QStringLiteral("13"));
    ASSERT_TRUE(ivaAsterisco && ivaAsterisco->procedura);
    in.lordo = euro("18.765,43");
    CaselleTotali c{esenteDigitato, {}, {}, {}, {}};
    ASSERT_TRUE(calcolaTotali(*ivaAsterisco->procedura, in, c));
    EXPECT_EQ(c, (CaselleTotali{esenteDigitato,
                                QStringLiteral("13.458,82"),
                                QStringLiteral("2.960,94"),
                                {},
                                QStringLiteral("18.765,43")}));
}

TEST(RegoleFattura, AmountsAreRefusedOnTheBoxThatBreaksTheTypesRule)
{
    struct Caso {
        const char *tipo;
        const char *imponibile, *esente, *iva, *ritenuta, *totale;
        const char *aliquota;
        std::optional<CasellaImporto> rifiutata;
        const char *nelMessaggio = "";
    };
    using C = CasellaImporto;
    const Caso casi[] = {
        // A vehicle sale whose VAT is not its rate's.
        {"2", "1.000,00", "0", "50,00", "0", "1.050,00", "22", C::Iva, "dovrebbe essere 220,00"},
        {"2", "1.000,00", "0", "220,00", "0", "1.220,00", "22", std::nullopt},
        // Within the euro the electronic invoice allows, and just past it.
        {"2", "1.000,00", "0", "221,00", "0", "1.221,00", "22", std::nullopt},
        {"2", "1.000,00", "0", "221,01", "0", "1.221,01", "22", C::Iva},
        // The rate for disabled buyers.
        {"9", "10.000,00", "0", "400,00", "0", "10.400,00", "4", std::nullopt},
        // The free invoice: one formula with exempt amount and withholding.
        {"30", "1.000,00", "0", "220,00", "230,00", "990,00", "22", std::nullopt},
        {"30", "1.000,00", "0", "220,00", "230,00", "1.220,00", "22", C::Totale,
         "IMPONIBILE + IVA + ESENTE - RITENUTA fa 990,00"},
        {"", "1.000,00", "77,48", "220,00", "0", "1.297,48", "22", std::nullopt},
        // An exempt amount only where the total counts it.
        {"3", "4.500,00", "77,48", "0", "0", "4.577,48", "", C::Esente, "IMPONIBILE + IVA)"},
        {"4", "1.000,00", "77,48", "220,00", "115,00", "1.182,48", "22", C::Esente},
        {"12", "4.500,00", "77,48", "0", "0", "4.577,48", "", std::nullopt},
        {"6", "0", "25.000,00", "0", "0", "25.000,00", "", std::nullopt},
        // A commission: the withholding is taken off, the exempt part never counted.
        {"4", "1.000,00", "0", "220,00", "115,00", "1.105,00", "22", std::nullopt},
        {"4", "1.000,00", "0", "220,00", "115,00", "1.220,00", "22", C::Totale,
         "IMPONIBILE + IVA - RITENUTA"},
        // A total refused is refused before its VAT is looked at.
        {"2", "1.000,00", "0", "50,00", "0", "1.220,00", "22", C::Totale},
        // Parts beyond what an amount holds.
        {"30", "900.000.000.000.000,00", "0", "900.000.000.000.000,00", "0", "1,00", "", C::Totale,
         "più di quanto un importo può tenere"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.imponibile + " " + c.iva + " " + c.totale);
        const ImportiFattura importi{euro(c.imponibile), euro(c.esente), euro(c.iva), euro(c.ritenuta),
                                     euro(c.totale)};
        const auto r = controllaImporti(QString::fromUtf8(c.tipo), importi, QString::fromUtf8(c.aliquota));
        ASSERT_EQ(r.has_value(), c.rifiutata.has_value()) << (r ? r->messaggio.toStdString() : "");
        if (r) {
            EXPECT_EQ(r->casella, *c.rifiutata);
            EXPECT_TRUE(r->messaggio.contains(QString::fromUtf8(c.nelMessaggio)))
                << r->messaggio.toStdString();
        }
    }
}
