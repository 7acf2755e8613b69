// Every printout comes out the same whatever was printed before it: after
// each landscape printout and after each portrait one, each printout has its
// own paper and orientation and every element, down to the last of its last
// page, where it has when printed first.
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "Contratto.h"
#include "ContrattoNoleggio.h"
#include "ElencoStampa.h"
#include "OrdineAcquisto.h"
#include "PrintRecorder.h"
#include "Stampa.h"
#include "StampaBolla.h"
#include "StampaContabile.h"
#include "StampaElencoEsenzione.h"
#include "StampaFattura.h"
#include "StampaFatturaPratica.h"
#include "StampaPreventivo.h"
#include "StampaProva.h"
#include "StampaScadenze.h"
#include "StampaSchedaPratica.h"
#include "TestSupport.h"

namespace {

// Pairs a printing routine with the orientation it must end up in. The Stampa comes in from
// outside, so the test decides whether two printouts share one object or each have their own.
struct Printout {
    QString name;
    // 2 is landscape, checked as 297 x 210 mm; 1 is portrait, checked as 210 x 297 mm.
    int orientation; // what it prints in
    std::function<void(Stampa &)> print;
};

// Each movement has its own description and amount ("Fattura 1" with 101 up to "Fattura 45" with
// 145), so no two rows are alike.
QList<scadenze::Movimento> movimenti()
{
    QList<scadenze::Movimento> list;
    for (int i = 1; i <= 45; ++i) { // two pages
        scadenze::Movimento m;
        // The remainder keeps the day between 1 and 28, so the date exists: i = 27 gives 28, i =
        // 28 gives 01, i = 45 gives 18. The rows are therefore not in date order.
        m.dataMovimento = QStringLiteral("%1/03/2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        m.nominativo = QStringLiteral("Rossi Mario");
        m.causale = QStringLiteral("Incasso");
        m.descrizione = QStringLiteral("Fattura %1").arg(i);
        m.dare = Currency::fromUnits(100 + i);
        list.append(m);
    }
    return list;
}

// The amounts agree with each other: 22% of 1000 is 220, and the total is 1220.
fatture::DatiStampaFattura fattura()
{
    fatture::DatiStampaFattura d;
    d.ditta.ragioneSociale = QStringLiteral("AUTO SRL");
    d.cliente = QStringLiteral("Rossi Mario");
    d.indirizzo = QStringLiteral("Via Roma 1");
    d.cap = QStringLiteral("00100");
    d.citta = QStringLiteral("Roma");
    d.provincia = QStringLiteral("RM");
    d.tipoDocumento = QStringLiteral("TD01 - Fattura");
    d.numero = QStringLiteral("3");
    d.anno = QStringLiteral("2026");
    d.data = QStringLiteral("14/12/2026");
    d.descrizione = QStringLiteral("Fiat Panda targata AB123CD");
    d.tipo = QStringLiteral("1");
    d.imponibile = QStringLiteral("1000");
    d.iva = QStringLiteral("220");
    d.totale = QStringLiteral("1220");
    d.aliquotaIva = QStringLiteral("22");
    // The line break makes the payment terms a text of two lines.
    d.pagamento = QStringLiteral("Bonifico bancario\n30 giorni data fattura");
    return d;
}

// Fills only the first description and price; the other slots keep their defaults. The description
// breaks its line with CR LF, unlike the plain LF used in fattura().
DatiStampaFatturaPratica fatturaPratica()
{
    DatiStampaFatturaPratica d;
    d.cognome = QStringLiteral("Rossi");
    d.nome = QStringLiteral("Mario");
    d.numero = QStringLiteral("3");
    d.anno = QStringLiteral("2026");
    d.data = QStringLiteral("14/12/2026");
    d.descrizioni[0] = QStringLiteral("Fiat Panda\r\ntargata AB123CD");
    d.prezzi[0] = QStringLiteral("1000");
    d.imponibile = QStringLiteral("1000");
    d.iva = QStringLiteral("220");
    d.totale = QStringLiteral("1220");
    d.pagamento = QStringLiteral("Contanti");
    d.aliquotaIva = QStringLiteral("22");
    return d;
}

// One set of rows serves every list definition, whichever it is. Values are found by field name,
// and the prices are numbers, not texts: 1000 to 1049 and 2000 to 2049.
elenchi::DatiElenco elenco()
{
    elenchi::DatiElenco d;
    for (int i = 0; i < 50; ++i) // more than a page
        d.righe.append(elenchi::RigaElenco{{QStringLiteral("Targa"), QStringLiteral("AB%1CD").arg(i)},
                                           {QStringLiteral("Marca"), QStringLiteral("Fiat")},
                                           {QStringLiteral("Modello"), QStringLiteral("Panda")},
                                           {QStringLiteral("PrezzoAcquisto"), 1000 + i},
                                           {QStringLiteral("PrezzoVendita"), 2000 + i}});
    d.filtro = {QStringLiteral("01/01/2026"), QStringLiteral("31/12/2026"), QString()};
    return d;
}

// The closures build their data anew at each call, so two runs of a printout get equal input and
// can differ only through what an earlier print left behind. A new printout added here is taken up
// by all the passes of the test.
QList<Printout> printouts()
{
    QList<Printout> list;
    list.append({QStringLiteral("prima nota"), 2, [](Stampa &s) {
                     // The dates made by movimenti() run from 01 to 28 March, so all 45 rows lie
                     // within the period asked for.
                     scadenze::stampaPrimaNota(s, 15, "01/03/2026", "31/03/2026", movimenti());
                 }});
    list.append({QStringLiteral("estratto conto"), 2, [](Stampa &s) {
                     scadenze::stampaEstrattoConto(s, 15, scadenze::Conto::Cliente,
                                                   QStringLiteral("Rossi Mario"), movimenti());
                 }});
    // The closure keeps a reference to e, not a copy: the definitions must outlive the returned
    // list. The orientation comes from the definition itself, so these lists can fall on either
    // side.
    for (const elenchi::DefinizioneElenco &e : elenchi::definizioniElenchi())
        list.append({QStringLiteral("elenco %1").arg(e.codice), e.orientamento,
                     [&e](Stampa &s) { elenchi::StampaElenco(e, elenco(), s); }});
    list.append({QStringLiteral("fattura"), 1,
                 [](Stampa &s) { fatture::StampaFattura(fattura(), fatture::FinestraFattura::Veicoli, s); }});
    list.append({QStringLiteral("fattura della pratica"), 1,
                 [](Stampa &s) { StampaFatturaPratica(fatturaPratica(), s); }});
    list.append({QStringLiteral("scheda pratica"), 1, [](Stampa &s) {
                     pratica::DatiSchedaPratica d;
                     d.numRif = QStringLiteral("12");
                     d.marca = QStringLiteral("Fiat");
                     d.lavori = QStringLiteral("Tagliando\nFreni");
                     // The body is printed with the margin and width this call returns, so the
                     // page has to be set up first, and on the same object.
                     const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
                     pratica::StampaSchedaPratica(d, s, p.MargineSinistro, p.LarghezzaUtile);
                 }});
    list.append({QStringLiteral("contratto di noleggio"), 1, [](Stampa &s) {
                     vendite::DatiContrattoNoleggio d;
                     d.caselle.insert(0, QStringLiteral("4"));
                     d.ragioneSociale = QStringLiteral("AUTO SRL");
                     vendite::StampaContrattoNoleggio(s, d);
                 }});
    list.append({QStringLiteral("preventivo"), 1, [](Stampa &s) {
                     vendite::DatiStampaPreventivo d;
                     d.numero = QStringLiteral("7");
                     d.descrizione = QStringLiteral("Fiat Panda");
                     d.prezzo = QStringLiteral("1500");
                     vendite::StampaPreventivo(s, d);
                 }});
    list.append({QStringLiteral("documento di trasporto"), 1, [](Stampa &s) {
                     vendite::DatiBolla d;
                     d.cliente = QStringLiteral("Rossi Mario");
                     d.numero = QStringLiteral("7");
                     d.descrizione = QStringLiteral("Fiat Panda");
                     vendite::StampaBolla(s, d);
                 }});
    list.append({QStringLiteral("foglio di prova"), 1, [](Stampa &s) { vendite::StampaProva(s); }});
    // Two routines print on the same object, the order and then its general conditions. record()
    // keeps the last job only.
    list.append({QStringLiteral("ordine d'acquisto"), 1, [](Stampa &s) {
                     vendite::DatiOrdine d;
                     d.contratto.caselle.insert(vendite::casellacontratto::Nominativo,
                                                QStringLiteral("Rossi Mario"));
                     // A fixed day, so that a run across midnight cannot give two prints different
                     // dates.
                     d.oggi = QDate(2026, 12, 14);
                     vendite::StampaOrdineAcquisto(s, d);
                     vendite::StampaCondizioniGenerali(s, d);
                 }});
    list.append({QStringLiteral("scadenze"), 1, [](Stampa &s) {
                     QList<scadenze::RigaScadenza> righe;
                     for (int i = 0; i < 45; ++i)
                         righe.append({QStringLiteral("01/04/2026"), QStringLiteral("Rossi Mario"),
                                       QString::number(i), QStringLiteral("01/03/2026"),
                                       QStringLiteral("100,00")});
                     scadenze::stampaScadenze(s, righe);
                 }});
    list.append({QStringLiteral("sospensioni bollo"), 1, [](Stampa &s) {
                     QList<esenzione::RigaEsenzione> righe;
                     // 55 rows told apart by plate, AB0CD to AB54CD; only the plate and the
                     // loading date are set.
                     for (int i = 0; i < 55; ++i) {
                         esenzione::RigaEsenzione r;
                         r.targa = QStringLiteral("AB%1CD").arg(i);
                         r.dataCarico = QDate(2026, 3, 1);
                         righe.append(r);
                     }
                     esenzione::DatiStampaEsenzione d;
                     d.denominazione = QStringLiteral("AUTO SRL");
                     d.oggi = QDate(2026, 12, 14);
                     const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
                     esenzione::stampaElencoEsenzione(s, p.MargineSinistro, p.LarghezzaUtile, d, righe);
                 }});
    return list;
}

// What a printout put on paper, element by element.
struct Result {
    // Left at the defaults, like the page count and the elements, if the printout sent no job.
    PrinterSettings settings;
    int pages = 0;
    QStringList elements;
};

// Makes one line of text from an item, so that two prints can be compared as string lists and a
// failure can be read. Positions and sizes are rounded to a hundredth of a millimetre: 12.001 and
// 12.004 both give 12.00 and count as equal. The text goes in last, because arg() would take a
// "%1" inside it for a marker still to be filled.
QString describe(const PrintItem &i)
{
    return QStringLiteral("%1 p%2 %3,%4 %5x%6 %7")
        .arg(int(i.kind))
        .arg(i.page)
        .arg(i.xMm, 0, 'f', 2)
        .arg(i.yMm, 0, 'f', 2)
        .arg(i.wMm, 0, 'f', 2)
        .arg(i.hMm, 0, 'f', 2)
        .arg(i.text);
}

// Prints p on s and returns what reached the recorder. The recorder is cleared first, otherwise a
// printout that sends nothing would return the job of the one before.
Result record(PrintRecorder &rec, const Printout &p, Stampa &s)
{
    rec.clear();
    p.print(s);
    Result r;
    // last() must not be called on an empty list; the callers catch this case by checking that
    // there are elements.
    if (rec.jobs().isEmpty())
        return r;
    const RecordedJob &job = rec.jobs().last();
    r.settings = job.settings;
    r.pages = job.pages;
    for (const PrintItem &i : job.items)
        r.elements.append(describe(i));
    return r;
}

// Works in three passes: each printout alone for reference, each ordered pair on separate objects,
// then each landscape printout followed by each printout on one shared object.
TEST(PrintoutsInAnyOrder, EachPrintoutIsTheSameAfterALandscapeOrAPortraitOne)
{
    ScopedPrintRecorder rec;
    testsupport::answerNext({});
    const QList<Printout> all = printouts();
    int landscape = 0, portrait = 0;
    // Printed first, on the printer's defaults.
    QList<Result> alone;
    // alone gets one result for each printout in the same order, so alone[i] is the reference for
    // all[i] in the later passes.
    for (const Printout &p : all) {
        Stampa s;
        alone.append(record(rec, p, s));
        SCOPED_TRACE(p.name.toStdString());
        // Two empty results would compare equal later on, so an empty reference stops the test
        // here.
        ASSERT_FALSE(alone.last().elements.isEmpty());
        EXPECT_EQ(alone.last().settings.orientation, p.orientation);
        EXPECT_EQ(alone.last().settings.paperMm(), p.orientation == 2 ? QSizeF(297, 210) : QSizeF(210, 297));
        (p.orientation == 2 ? landscape : portrait)++;
    }
    // Both kinds must be there for the pairs to mean anything. Two landscape and ten portrait
    // printouts are written out above, so at least one list definition has to be landscape.
    ASSERT_GE(landscape, 3);
    ASSERT_GE(portrait, 10);

    // Every window keeps its print object open while the others print.
    std::vector<std::unique_ptr<Stampa>> windows;
    for (qsizetype i = 0; i < all.size(); ++i)
        windows.push_back(std::make_unique<Stampa>());
    // Takes each ordered pair, a printout after itself included; in that case the same object
    // prints twice.
    for (qsizetype before = 0; before < all.size(); ++before) {
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Printout &p = all[i];
            SCOPED_TRACE(p.name.toStdString() + " after " + all[before].name.toStdString());
            // This result is dropped: the print matters only for the state it leaves behind.
            record(rec, all[before], *windows[size_t(before)]);
            const Result r = record(rec, p, *windows[size_t(i)]);
            EXPECT_EQ(r.settings.paperMm(), alone[i].settings.paperMm());
            EXPECT_EQ(r.pages, alone[i].pages);
            // Guards the last() on the next line, which needs at least one element.
            ASSERT_FALSE(r.elements.isEmpty());
            EXPECT_EQ(r.elements.last(), alone[i].elements.last()); // the last element of the last page
            EXPECT_EQ(r.elements, alone[i].elements);
            // Stops at the first pair that fails, instead of repeating the same fault over all the
            // others. A failed expectation of the first pass counts here too.
            if (testing::Test::HasFailure())
                return;
        }
    }
    // A window printing two printouts on one object.
    for (qsizetype before = 0; before < all.size(); ++before) {
        // Only landscape printouts go first here: a portrait one that kept their orientation would
        // show up with paper of 297 x 210.
        if (all[before].orientation != 2)
            continue;
        for (qsizetype i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i].name.toStdString() + " on the object of " + all[before].name.toStdString());
            // A new object for each pair, so its state comes from a single earlier print.
            Stampa s;
            record(rec, all[before], s);
            const Result r = record(rec, all[i], s);
            EXPECT_EQ(r.settings.paperMm(), alone[i].settings.paperMm());
            // The page count needs no check of its own here, as each element's text carries its
            // page number.
            EXPECT_EQ(r.elements, alone[i].elements);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
