// Every picker of the program, opened the way the operator opens it with
// its box left empty, lists every record of its register: a foreign company
// without a fiscal code, a private buyer without a VAT number, a supplier
// or a place whose name is missing. A Null is an empty value, never a
// reason to hide a row. A typed beginning still narrows the list.
#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "DBGrid.h"
#include "DataControl.h"
#include "Scadenziario.h"
#include "SqlTranslate.h"
#include "ShellTestUtil.h"
#include "frmCercaCliente.h"
#include "frmCercaFornitori.h"
#include "frmCercaLocalita.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "frmPratica.h"
#include "frmPraticaNolo.h"
#include "frmPrimaNota.h"

using namespace shelltest;

namespace {

class OgniPicker : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QList<QVariantMap> clienti = {
            // Foreign companies: a VAT number, no fiscal code, no surname.
            {{"Denominazione", "Société Générale d'Équipement S.A."}, {"PIva", "FR40303265045"}},
            {{"Denominazione", "Müller Autohaus GmbH"}, {"PIva", "DE811569869"}, {"Città", "München"}},
            // Private persons: a fiscal code, no VAT number, no company name.
            {{"Cognome", "D'ANGELO"}, {"Nome", "Niccolò"}, {"CFisc", "DNGNCL80A01H501X"}},
            {{"Cognome", "dell'Orto"}, {"Nome", "maria grazia"}, {"CFisc", "DLLMGR75C45F205Z"}},
            // An Italian company with both.
            {{"Denominazione", "AUTORICAMBI SANT'ELIA S.R.L."},
             {"PIva", "01234567897"},
             {"CFisc", "01234567897"}},
            // Nothing but its key.
            {},
        };
        for (const QVariantMap &c : clienti)
            addRow("Clienti.mdb", "Clienti", c);
        addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "Carrozzeria Àlfa di Rossi"}});
        addRow("Tabelle.mdb", "Fornitori", {{"Indirizzo", "Via Roma 1"}});
        addRow("Cap.mdb", "Codici", {{"Località", "L'AQUILA"}, {"Cap", "67100"}, {"Provincia", "AQ"}});
        addRow("Cap.mdb", "Codici", {{"Località", "Forlì"}, {"Cap", "47121"}, {"Provincia", "FC"}});
        addRow("Cap.mdb", "Codici", {{"Cap", "00100"}});
        addRow("Veicoli.mdb", "Veicoli", {{"Marca", "FIAT"}, {"Modello", "Panda"}, {"Targa", "AB123CD"}});
        addRow("Veicoli.mdb", "Veicoli", {{"Modello", "Ypsilon"}, {"Targa", "EF456GH"}});
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 1}, {"TipoFattura", "2026"}, {"Cliente", "Müller Autohaus GmbH"}});
        addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 2}, {"TipoFattura", "2026"}});
        addRow("Pratiche.mdb", "Pratica",
               {{"NumRif", 1}, {"Targa", "AB123CD"}, {"Fornitore", "Carrozzeria Àlfa"}});
        addRow("Pratiche.mdb", "Pratica", {{"NumRif", 2}});
    }

    static int conta(const char *database, const char *tabella)
    {
        return Database::open(QString::fromLatin1(database))
            ->scalar(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(tabella)))
            .toInt();
    }
};

// One picker: how the operator opens it, with the text of its box, and the
// grid that lists the choice.
struct Picker {
    const char *nome;
    const char *database;
    const char *tabella;
    const char *inizio; // a typed beginning
    int conInizio;      // the rows it leaves
    // The program's picker it opens (pickerDelProgramma()); nullptr for a
    // list of a whole table with nothing to search.
    const char *dichiarato;
    std::function<DBGrid *(const QString &)> apri;
};

DBGrid *clientiDellaFattura(FormFattura *w, const QString &testo)
{
    w->show();
    w->txtFields(fatture::casellafattura::CodFiscCliente)->setText(testo);
    w->cercaCliente();
    return form<frmCercaCliente>()->DBGrid1;
}

const QList<Picker> &pickers()
{
    static const QList<Picker> tutti = {
        {"FATTURE IVA, cliente", "Clienti.mdb", "Clienti", "FR", 1, "FATTURE, cliente",
         [](const QString &t) { return clientiDellaFattura(form<frmFatturaVeicoli>(), t); }},
        {"FATTURE PROVVIGIONI, cliente", "Clienti.mdb", "Clienti", "dngncl", 1, "FATTURE, cliente",
         [](const QString &t) { return clientiDellaFattura(form<frmFatturaIva1>(), t); }},
        {"FATTURE MARGINE, cliente", "Clienti.mdb", "Clienti", "0123", 1, "FATTURE, cliente",
         [](const QString &t) { return clientiDellaFattura(form<frmFatturaSenza>(), t); }},
        {"PRATICA, acquirente", "Clienti.mdb", "Clienti", "DE8", 1, "PRATICA, acquirente",
         [](const QString &t) {
             frmPratica *p = form<frmPratica>();
             p->nuovaPratica();
             casellapratica::scrivi(p, casellapratica::PIvaIntestatario, t);
             p->Command(18)->click();
             return form<frmCercaCliente>()->DBGrid1;
         }},
        {"PRATICA, località", "Cap.mdb", "Codici", "forl", 1, "PRATICA, località",
         [](const QString &t) {
             frmPratica *p = form<frmPratica>();
             p->nuovaPratica();
             p->casella(casellapratica::CittaFornitore)->setText(t);
             p->Command(21)->click();
             return form<frmCercaLocalita>()->DBGrid1;
         }},
        {"PRIMA NOTA, cliente", "Clienti.mdb", "Clienti", "d'", 1, "PRIMA NOTA, cliente",
         [](const QString &t) {
             frmPrimaNota *n = form<frmPrimaNota>();
             n->show();
             n->Combo1->setCurrentText(QStringLiteral("Attivo"));
             n->txtFields(contabilita::casellaprimanota::Nominativo)->setText(t);
             n->cerca();
             return form<frmCercaCliente>()->DBGrid1;
         }},
        {"PRIMA NOTA, fornitore", "Tabelle.mdb", "Fornitori", "carr", 1,
         "PRIMA NOTA e SCADENZIARIO PASSIVO, fornitore",
         [](const QString &t) {
             frmPrimaNota *n = form<frmPrimaNota>();
             n->show();
             n->Combo1->setCurrentText(QStringLiteral("Passivo"));
             n->txtFields(contabilita::casellaprimanota::Nominativo)->setText(t);
             n->cerca();
             return form<frmCercaFornitori>()->DBGrid1;
         }},
        {"SCADENZIARIO PASSIVO, fornitore", "Tabelle.mdb", "Fornitori", "Carrozzeria", 1,
         "PRIMA NOTA e SCADENZIARIO PASSIVO, fornitore",
         [](const QString &t) {
             frmScadenziarioPass *s = form<frmScadenziarioPass>();
             s->show();
             s->aggiungi();
             s->Text2->setText(t);
             s->Text2->setFocus();
             QTest::keyClick(s->Text2, Qt::Key_Return);
             return s->DBGrid3;
         }},
        {"SCADENZIARIO ATTIVO, fattura", "FattureIva.mdb", "FattureIva", nullptr, 0, nullptr,
         [](const QString &) {
             frmScadenziarioAtt *s = form<frmScadenziarioAtt>();
             s->show();
             s->aggiungi();
             s->Text3->setFocus();
             QTest::keyClick(s->Text3, Qt::Key_Return);
             return s->DBGrid2;
         }},
        {"SCADENZIARIO PASSIVO, pratica", "Pratiche.mdb", "Pratica", nullptr, 0, nullptr,
         [](const QString &) {
             frmScadenziarioPass *s = form<frmScadenziarioPass>();
             s->show();
             s->aggiungi();
             s->Text3->setFocus();
             QTest::keyClick(s->Text3, Qt::Key_Return);
             return s->DBGrid2;
         }},
        {"PRATICA NOLEGGIO, cliente", "Clienti.mdb", "Clienti", "DE", 1, "PRATICA NOLEGGIO, cliente",
         [](const QString &t) {
             frmPraticaNolo *l = form<frmPraticaNolo>();
             l->nuovaLettera();
             l->show();
             l->txtFields(noleggio::casellanoleggio::PIva)->setText(t);
             l->txtFields(noleggio::casellanoleggio::Cognome)->setFocus();
             QTest::keyClick(l->txtFields(noleggio::casellanoleggio::Cognome), Qt::Key_Return);
             return l->DBGrid1;
         }},
        {"PRATICA NOLEGGIO, veicolo", "Veicoli.mdb", "Veicoli", "fi", 1, "PRATICA NOLEGGIO, veicolo",
         [](const QString &t) {
             frmPraticaNolo *l = form<frmPraticaNolo>();
             l->nuovaLettera();
             l->show();
             l->txtFields(noleggio::casellanoleggio::Veicolo)->setText(t);
             l->txtFields(noleggio::casellanoleggio::Veicolo)->setFocus();
             QTest::keyClick(l->txtFields(noleggio::casellanoleggio::Veicolo), Qt::Key_Return);
             return l->DBGrid2;
         }},
    };
    return tutti;
}

// The program's picker an opener names; nullptr for a whole-table list.
const PickerDichiarato *dichiarato(const Picker &p)
{
    if (!p.dichiarato)
        return nullptr;
    for (const PickerDichiarato &d : pickerDelProgramma())
        if (d.nome == QString::fromUtf8(p.dichiarato))
            return &d;
    ADD_FAILURE() << p.nome << " opens no picker of the program: " << p.dichiarato;
    return nullptr;
}

// The program's list of pickers is the one this test takes: a picker added
// to it without a way to open it here fails, and one the program opens
// without declaring it is refused by the shared search.
TEST_F(OgniPicker, EveryPickerOfTheProgramIsOpenedHere)
{
    for (const PickerDichiarato &d : pickerDelProgramma()) {
        SCOPED_TRACE(d.nome.toStdString());
        EXPECT_TRUE(std::any_of(pickers().cbegin(), pickers().cend(), [&d](const Picker &p) {
            return p.dichiarato && d.nome == QString::fromUtf8(p.dichiarato);
        })) << "no way to open the picker in this test";
    }
    EXPECT_THROW(ricercaPicker(QStringLiteral("Agenzie"), {QStringLiteral("Nome")}, QString()),
                 std::logic_error);
    EXPECT_THROW(ricercaPicker(QStringLiteral("Clienti"), {QStringLiteral("Città")}, QString()),
                 std::logic_error);
}

TEST_F(OgniPicker, AnEmptyBoxListsEveryRecordAndATypedBeginningNarrowsIt)
{
    for (const Picker &p : pickers()) {
        SCOPED_TRACE(p.nome);
        const int tutte = conta(p.database, p.tabella);
        ASSERT_GT(tutte, 1);
        DBGrid *vuota = p.apri(QString());
        ASSERT_TRUE(vuota);
        EXPECT_EQ(vuota->rowCountShown(), tutte);
        // Listed through the program's own picker search, nothing else.
        const PickerDichiarato *d = dichiarato(p);
        if (d) {
            EXPECT_EQ(vuota->dataSource()->recordSource(),
                      ricercaPicker(d->tabella, d->campi, QString()).sql);
        }
        if (p.inizio) {
            DBGrid *ristretta = p.apri(QString::fromUtf8(p.inizio));
            ASSERT_TRUE(ristretta);
            EXPECT_EQ(ristretta->rowCountShown(), p.conInizio);
            if (d) {
                EXPECT_EQ(ristretta->dataSource()->recordSource(),
                          ricercaPicker(d->tabella, d->campi, QString::fromUtf8(p.inizio)).sql);
            }
        }
        // Whatever was typed to open the pickers is dropped.
        testsupport::answerNext(QList<int>(8, vb::No));
        testsupport::closeAllForms();
        testsupport::pump();
    }
}

// A typed beginning is a range of an index on each field the picker looks
// in, never a pass over the whole register.
TEST_F(OgniPicker, ATypedBeginningReadsEachFieldsIndex)
{
    for (const Picker &p : pickers()) {
        const PickerDichiarato *d = dichiarato(p);
        if (!d)
            continue;
        SCOPED_TRACE(p.nome);
        DatabasePtr db = Database::open(QString::fromLatin1(p.database));
        const RicercaPicker r = ricercaPicker(d->tabella, d->campi, QString::fromUtf8(p.inizio));
        const auto piani = testsupport::everyPlanOf(db->handle(), d->tabella, [&] {
            auto rs = db->openRecordset(r.sql, RecordsetType::Dynaset, r.valori);
            EXPECT_EQ(rs->recordCount(), p.conInizio);
        });
        ASSERT_FALSE(piani.isEmpty());
        for (const auto &piano : piani)
            EXPECT_FALSE(piano.plan.contains(QStringLiteral("SCAN ") + d->tabella))
                << piano.sql.toStdString();
    }
}

// The customer the operator most needs is there, and a pick hands it over
// whole: a foreign company to the invoice, a private buyer to the dossier.
TEST_F(OgniPicker, AForeignCompanyReachesTheInvoiceAndAPrivateBuyerTheDossier)
{
    frmFatturaVeicoli *fattura = form<frmFatturaVeicoli>();
    DBGrid *griglia = clientiDellaFattura(fattura, QString());
    frmCercaCliente *picker = form<frmCercaCliente>();
    ASSERT_TRUE(picker->Data1->findFirst(QStringLiteral("[PIva] = ?"), {QStringLiteral("DE811569869")}));
    ASSERT_GT(griglia->rowCountShown(), 0);
    testsupport::answerNext({vb::Yes});
    picker->inserisci();
    EXPECT_EQ(fattura->txtFields(fatture::casellafattura::Cliente)->text(),
              QStringLiteral("Müller Autohaus GmbH"));
    EXPECT_EQ(fattura->txtFields(fatture::casellafattura::PIvaCliente)->text(),
              QStringLiteral("DE811569869"));
    EXPECT_EQ(fattura->txtFields(fatture::casellafattura::CodFiscCliente)->text(), QString());
    EXPECT_FALSE(fattura->Text11->text().isEmpty());

    frmPratica *pratica = form<frmPratica>();
    pratica->nuovaPratica();
    pratica->Command(18)->click();
    picker = form<frmCercaCliente>();
    ASSERT_TRUE(
        picker->Data1->findFirst(QStringLiteral("[CFisc] = ?"), {QStringLiteral("DNGNCL80A01H501X")}));
    testsupport::answerNext({vb::Yes});
    picker->inserisci();
    EXPECT_EQ(casellapratica::testoCasella(pratica, casellapratica::IntCognome), QStringLiteral("D'ANGELO"));
    EXPECT_EQ(casellapratica::testoCasella(pratica, casellapratica::CodFiscIntestatario),
              QStringLiteral("DNGNCL80A01H501X"));
    testsupport::answerNext(QList<int>(8, vb::No));
    testsupport::closeAllForms();
}

} // namespace
