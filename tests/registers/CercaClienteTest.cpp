#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <memory>

#include "DBGrid.h"
#include "DataControl.h"
#include "RegisterTestUtil.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "TextBox.h"
#include "frmCercaCliente.h"
#include "frmClientiListe.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

const QString kDb = QStringLiteral("Clienti.mdb");

// Object names of the boxes an invoice window has, with the index in parentheses as part of the
// name; testo() finds a box by exactly this text.
const QStringList boxFattura = {"txtFields(6)",  "Text11",        "txtFields(25)", "txtFields(29)",
                                "txtFields(28)", "txtFields(30)", "txtFields(1)",  "txtFields(17)"};
const QStringList boxPrimaNota = {"txtFields(1)", "txtFields(15)"};
// The masked birth date box is not listed, because chiamante() adds it separately. The loops over
// this list therefore do not look at it.
const QStringList boxPratica = {"txtCognome",    "txtNome",          "Text26",        "txtFields(34)",
                                "txtFields(31)", "txtFields(32)",    "txtFields(30)", "txtFields(35)",
                                "txtNascita",    "txtCodiceFiscale", "Text12"};

// A caller window named after its class, with boxes under the names its
// real window uses, each holding "prima" to begin with: the picker hands a
// record back and must never write them.
std::unique_ptr<QWidget> chiamante(const QString &nome, const QStringList &caselle)
{
    // The boxes are children of this widget and die with it, so resetting the returned pointer is
    // how a test closes the caller window.
    auto w = std::make_unique<QWidget>();
    w->setObjectName(nome);
    for (const QString &c : caselle) {
        auto *box = new QLineEdit(w.get());
        box->setObjectName(c);
        box->setText("prima");
    }
    // The dossier's birth date is a masked box.
    if (nome == "frmPratica") {
        auto *data = new MaskEdBox(w.get());
        data->setObjectName("txtDataNascita");
        data->setMask("##/##/####");
    }
    return w;
}

// A field of the record handed back, by name; the derived ones too.
QString campo(const ClienteScelto &c, const QString &nome)
{
    // Telephone, birth date and birthplace are not in this map; the dossier test reads them
    // straight from the record.
    const QMap<QString, QString> campi = {
        {"idCliente", c.idCliente},
        {"denominazione", c.denominazione},
        {"cognome", c.cognome},
        {"nome", c.nome},
        {"indirizzo", c.indirizzo},
        {"citta", c.citta},
        {"cap", c.cap},
        {"provincia", c.provincia},
        {"codiceFiscale", c.codiceFiscale},
        {"partitaIva", c.partitaIva},
        {"cognomeNome", c.cognomeNome()},
        {"intestazione", c.intestazione()},
        {"siglaProvincia", c.siglaProvincia()},
    };
    // A name not in the map gives a text no customer has. With an empty text instead, a misspelt
    // name would pass wherever an empty field is expected.
    return campi.value(nome, QStringLiteral("<assente>"));
}

// Returns the text of the box with that object name, mask characters included for a masked box. A
// box that does not exist gives "<assente>", which differs from "prima" and so fails the check
// instead of crashing.
QString testo(QWidget *w, const QString &box)
{
    QLineEdit *e = w->findChild<QLineEdit *>(box);
    // The cast of a null pointer gives null, so a missing box falls through to the last line.
    if (auto *m = qobject_cast<MaskEdBox *>(e))
        return m->formattedText();
    return e ? e->text() : QStringLiteral("<assente>");
}

// Stores the six customers before each test and holds the helpers to launch the picker, read its
// list and choose a row. The order of storing matters: tests expect ROSSI in row 0 and BIANCHI in
// row 1.
class CercaCliente : public RegistriTest
{
protected:
    void SetUp() override
    {
        RegistriTest::SetUp();
        // The private customer with all the fields filled but the company name. The fiscal code is
        // stored as the VAT number too, so a search for "RSS" in PIva finds this row.
        addRow(kDb, "Clienti",
               {{"Cognome", "ROSSI"},
                {"Nome", "MARIA"},
                {"Indirizzo", "VIA ROMA 1"},
                {"Città", "AGRIGENTO"},
                {"CAP", "92100"},
                {"Provincia", "AG - Agrigento"},
                {"Telefono", "0922 1"},
                {"DataNascita", QDate(1980, 7, 3)},
                {"LuogoNascita", "ROMA"},
                {"CFisc", "RSSMRA80L43H501I"},
                {"PIva", "RSSMRA80L43H501I"}});
        // A company that also has a surname and a name, so that cognomeNome() and intestazione()
        // give different results: "BIANCHI LUCA" and "ACME SRL".
        addRow(kDb, "Clienti",
               {{"Denominazione", "ACME SRL"},
                {"Cognome", "BIANCHI"},
                {"Nome", "LUCA"},
                {"Indirizzo", "VIA MILANO 2"},
                {"Città", "MILANO"},
                {"CAP", "20100"},
                {"Provincia", "MI - Milano"},
                {"CFisc", "01234567890"},
                {"PIva", "01234567890"}});
        // The company name is an empty text here, while the fields not given stay Null; both must
        // count as empty. The apostrophe tests the quoting of the search.
        addRow(kDb, "Clienti", {{"Denominazione", ""}, {"Cognome", "D'AMICO"}});
        // No surname at all: the list shows it as an empty cell.
        addRow(kDb, "Clienti", {{"Denominazione", "SENZA NOME"}});
        // This surname and the next contain wildcard characters as ordinary letters, to tell a
        // literal match from a pattern.
        addRow(kDb, "Clienti", {{"Cognome", "RO%SSI"}});
        addRow(kDb, "Clienti", {{"Cognome", "RO*SA"}});
    }

    // Launches the picker for w in the given mode. If a picker is already open, form() returns
    // that same one and the new launch replaces the old one. The last two numbers are the window's
    // position in twips.
    static frmCercaCliente *apri(QWidget *w, const QString &modo, frmCercaCliente::Ricevitore ricevi,
                                 const QString &campo, const QString &prefisso)
    {
        frmCercaCliente *p = form<frmCercaCliente>();
        p->cerca(w, modo, std::move(ricevi), campo, prefisso, 3200, 4000);
        return p;
    }
    // A receiver that keeps what it is handed.
    static frmCercaCliente::Ricevitore in(QList<ClienteScelto> &ricevuti)
    {
        // Keeps a reference to the list, so the list must live as long as the picker can still
        // call the receiver. Appending, not assigning, lets a test see a customer handed over
        // twice.
        return [&ricevuti](const ClienteScelto &c) { ricevuti << c; };
    }
    // Reads a column as the grid shows it, from the top; column 1 is the surname.
    static QStringList elenco(frmCercaCliente *p, int col)
    {
        QStringList out;
        for (int r = 0; r < p->DBGrid1->rowCountShown(); ++r)
            out << p->DBGrid1->cellText(r, col);
        return out;
    }
    // Makes the row current without a mouse click; "Inserisci" then takes that row.
    static void scegli(frmCercaCliente *p, int row)
    {
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(row, 0));
    }
    // The register assigns the id, so the tests look it up instead of writing a number. The
    // surname is passed as a parameter, which lets D'AMICO through without escaping, and must be
    // one that is stored.
    static QString id(const char *cognome)
    {
        auto rs = Database::open(kDb)->openRecordset("select * from [Clienti] where [Cognome] = ?",
                                                     RecordsetType::Snapshot, {QString::fromUtf8(cognome)});
        return rs->value("IdCliente").toString();
    }
};

// Every mode hands the chosen customer back to its caller, which lays it
// out itself: the cash book by surname and name, an invoice by
// intestazione() and siglaProvincia().
TEST_F(CercaCliente, EachModeAsksItsQuestionAndHandsBackTheChosenCustomer)
{
    struct Caso {
        const char *modo;
        const char *finestra;
        QStringList caselle;
        const char *cognome; // the customer chosen, by surname
        const char *domanda;
        // Pairs of a field name known to campo() and the value expected; fields left out are not
        // checked.
        QList<QPair<QString, QString>> attesi;
    };
    const QString rossi = id("ROSSI");
    const QString bianchi = id("BIANCHI");
    const QString damico = id("D'AMICO");
    const Caso casi[] = {
        {"1",
         "frmPrimaNota",
         boxPrimaNota,
         "ROSSI",
         "Memorizzare il cliente in prima nota ???",
         {{"cognomeNome", "ROSSI MARIA"}, {"idCliente", rossi}}},
        // The cash book takes surname and name also for a company.
        {"1",
         "frmPrimaNota",
         boxPrimaNota,
         "BIANCHI",
         "Memorizzare il cliente in prima nota ???",
         {{"cognomeNome", "BIANCHI LUCA"}, {"idCliente", bianchi}}},
        {"2",
         "frmFatturaVeicoli",
         boxFattura,
         "ROSSI",
         "Memorizzare il cliente in fattura ???",
         {{"intestazione", "ROSSI MARIA"},
          {"idCliente", rossi},
          {"indirizzo", "VIA ROMA 1"},
          {"citta", "AGRIGENTO"},
          {"cap", "92100"},
          {"siglaProvincia", "AG"},
          {"codiceFiscale", "RSSMRA80L43H501I"},
          {"partitaIva", "RSSMRA80L43H501I"}}},
        {"3",
         "frmFatturaIva1",
         boxFattura,
         "BIANCHI",
         "Memorizzare il cliente in fattura ???",
         {{"intestazione", "ACME SRL"},
          {"idCliente", bianchi},
          {"siglaProvincia", "MI"},
          {"partitaIva", "01234567890"}}},
        // An empty company name is a private customer; Null fields arrive empty.
        {"4",
         "frmFatturaSenza",
         boxFattura,
         "D'AMICO",
         "Memorizzare il cliente in fattura ???",
         {{"intestazione", "D'AMICO "}, {"idCliente", damico}, {"indirizzo", ""}, {"siglaProvincia", ""}}},
    };
    // Each case has its own caller window and its own picker, as the one before closed when its
    // customer was taken.
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string("mode '") + c.modo + "' " + c.cognome);
        auto w = chiamante(c.finestra, c.caselle);
        // Without this the count of one message below would include the questions of earlier
        // cases.
        messages().clear();
        QList<ClienteScelto> ricevuti;
        frmCercaCliente *p = apri(w.get(), c.modo, in(ricevuti), "Cognome", QString::fromUtf8(c.cognome));
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->Text1->text(), c.modo);
        // The launch gives twips, while pos() is in pixels, hence the conversion.
        EXPECT_EQ(p->pos(), QPoint(tw(3200), tw(4000)));
        // The full surname leaves a single row, so the button takes the right customer without a
        // call to scegli(). "ROSSI" does not match "RO%SSI".
        ASSERT_EQ(elenco(p, 1), QStringList{c.cognome});

        // No answer is queued, and the question then counts as accepted: the record arrives below.
        p->Command1->click();
        testsupport::pump();

        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, c.domanda);
        EXPECT_EQ(messages()[0].title, "Conferma");
        EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Question);
        ASSERT_EQ(ricevuti.size(), 1);
        for (const auto &[nome, valore] : c.attesi)
            EXPECT_EQ(campo(ricevuti.first(), nome), valore) << nome.toStdString();
        // The record went to the receiver only; a box changed here would mean the picker wrote
        // into the caller by name.
        for (const QString &b : c.caselle)
            EXPECT_EQ(testo(w.get(), b), "prima") << b.toStdString();
        EXPECT_FALSE(formLoaded<frmCercaCliente>());
    }
}

// After "No" the picker stays open on the chosen row with nothing handed over. A launch by the
// dossier then takes over that open picker, and the customer goes to the dossier's receiver alone.
TEST_F(CercaCliente, NoWritesNothingAndTheNextCallerGetsTheCopy)
{
    auto fattura = chiamante("frmFatturaVeicoli", boxFattura);
    auto pratica = chiamante("frmPratica", boxPratica);

    QList<ClienteScelto> allaFattura;
    // An empty prefix filters nothing out, so the rows come in the order stored and row 1 is
    // BIANCHI.
    frmCercaCliente *p = apri(fattura.get(), "2", in(allaFattura), "CFisc", "");
    scegli(p, 1);
    // The answer has to be queued before the click, because the question is asked while the click
    // is handled.
    testsupport::answerNext({vb::No});
    p->Command1->click();
    testsupport::pump();
    ASSERT_TRUE(formLoaded<frmCercaCliente>());
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Text3->text(), "BIANCHI"); // still on the row chosen
    EXPECT_TRUE(allaFattura.isEmpty());
    for (const QString &b : boxFattura)
        EXPECT_EQ(testo(fattura.get(), b), "prima") << b.toStdString();

    // The dossier reuses the open picker with its own mode.
    QStringList ricevuti;
    frmCercaCliente *q = form<frmCercaCliente>();
    // Searches another column than the first launch: "RSS" in PIva finds ROSSI, although BIANCHI
    // was the row chosen before.
    q->cercaPer(
        pratica.get(), [&](const ClienteScelto &c) { ricevuti << c.cognome; }, "PIva", "RSS", 3200, 4000);
    EXPECT_EQ(q, p);
    // The dossier's mode is the empty text, so the invoice's "2" must be gone.
    EXPECT_EQ(p->Text1->text(), "");
    p->Command1->click();
    testsupport::pump();
    // The list was not cleared in between: the first message is the invoice's question, the second
    // the dossier's.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1].text, "Memorizzare il cliente nella pratica ???");
    EXPECT_EQ(ricevuti, QStringList{"ROSSI"});
    EXPECT_TRUE(allaFattura.isEmpty());
    for (const QString &b : boxFattura)
        EXPECT_EQ(testo(fattura.get(), b), "prima") << b.toStdString();
}

// The dossier takes the customer as a record, every field as stored (Null
// empty, the birth date as a date), and lays it out itself.
TEST_F(CercaCliente, DossierModeHandsBackTheChosenCustomer)
{
    struct Caso {
        const char *cognome;
        ClienteScelto atteso;
        bool privato;
    };
    // The values go in by position, in the order in which the fields are declared; a field
    // inserted in the middle of ClienteScelto would shift them. The stored date of 3 July 1980 is
    // expected as "03/07/1980", day first.
    ClienteScelto rossi{
        id("ROSSI"),      "",       "ROSSI",      "MARIA", "VIA ROMA 1",       "AGRIGENTO",       "92100",
        "AG - Agrigento", "0922 1", "03/07/1980", "ROMA",  "RSSMRA80L43H501I", "RSSMRA80L43H501I"};
    ClienteScelto bianchi{id("BIANCHI"), "ACME SRL", "BIANCHI", "LUCA", "VIA MILANO 2", "MILANO",     "20100",
                          "MI - Milano", "",         "",        "",     "01234567890",  "01234567890"};
    ClienteScelto damico{id("D'AMICO"), "", "D'AMICO", "", "", "", "", "", "", "", "", "", ""};
    // Only BIANCHI has a company name, so only that customer is not private.
    const Caso casi[] = {{"ROSSI", rossi, true}, {"BIANCHI", bianchi, false}, {"D'AMICO", damico, true}};
    auto pratica = chiamante("frmPratica", boxPratica);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.cognome);
        messages().clear();
        QList<ClienteScelto> ricevuti;
        frmCercaCliente *p = form<frmCercaCliente>();
        p->cercaPer(
            pratica.get(), [&](const ClienteScelto &k) { ricevuti << k; }, "Cognome",
            QString::fromUtf8(c.cognome), 3200, 3000);
        EXPECT_EQ(p->Text1->text(), "");
        ASSERT_EQ(elenco(p, 1), QStringList{c.cognome});
        p->Command1->click();
        testsupport::pump();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, "Memorizzare il cliente nella pratica ???");
        ASSERT_EQ(ricevuti.size(), 1);
        const ClienteScelto &r = ricevuti.first();
        // Both lists name the thirteen fields in the same order. Comparing them whole shows all
        // the values at once when one differs; a new field has to be added to both.
        const QStringList letti = {r.idCliente,    r.denominazione, r.cognome,   r.nome,     r.indirizzo,
                                   r.citta,        r.cap,           r.provincia, r.telefono, r.dataNascita,
                                   r.luogoNascita, r.codiceFiscale, r.partitaIva};
        const ClienteScelto &a = c.atteso;
        const QStringList attesi = {a.idCliente,    a.denominazione, a.cognome,   a.nome,     a.indirizzo,
                                    a.citta,        a.cap,           a.provincia, a.telefono, a.dataNascita,
                                    a.luogoNascita, a.codiceFiscale, a.partitaIva};
        EXPECT_EQ(letti, attesi);
        EXPECT_EQ(r.privato(), c.privato);
        EXPECT_FALSE(formLoaded<frmCercaCliente>());
        // The dossier's boxes are written by the dossier, never by name from here.
        for (const QString &b : boxPratica)
            EXPECT_EQ(testo(pratica.get(), b), "prima") << b.toStdString();
    }
}

// The receiver belongs to the launch that gave it: "No" hands nothing back, a
// later launch with another mode drops it, and a dossier closed meanwhile
// receives nothing.
TEST_F(CercaCliente, DossierReceiverOnlyForItsOwnLaunchAndWindow)
{
    // One counter serves the first and the last launch, and it must still be 0 at the end: in no
    // step may the dossier's receiver run.
    int ricevuti = 0;
    const auto ricevi = [&ricevuti](const ClienteScelto &) { ++ricevuti; };
    auto pratica = chiamante("frmPratica", boxPratica);
    auto fattura = chiamante("frmFatturaVeicoli", boxFattura);

    frmCercaCliente *p = form<frmCercaCliente>();
    p->cercaPer(pratica.get(), ricevi, "Cognome", "ROSSI", 3200, 3000);
    testsupport::answerNext({vb::No});
    p->Command1->click();
    testsupport::pump();
    EXPECT_EQ(ricevuti, 0);
    // The next step needs this picker still open, otherwise the invoice would start a new one and
    // there would be no old receiver to drop.
    ASSERT_TRUE(formLoaded<frmCercaCliente>());

    // The invoice takes over the open picker, then someone writes the
    // dossier's mode back: nobody asked for a record, nothing is handed back.
    QList<ClienteScelto> allaFattura;
    apri(fattura.get(), "2", in(allaFattura), "Cognome", "ROSSI");
    // The picker now shows the dossier's mode while its launch was made with "2". Neither the
    // earlier dossier receiver nor the invoice's may be called.
    p->Text1->setText("");
    messages().clear();
    p->Command1->click();
    testsupport::pump();
    EXPECT_EQ(ricevuti, 0);
    EXPECT_TRUE(allaFattura.isEmpty());
    // A single message, the warning: the question is not asked when there is nobody to hand the
    // customer to.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              "La finestra che ha chiesto il cliente non è più aperta: cliente non copiato !!!");
    for (const QString &b : boxFattura)
        EXPECT_EQ(testo(fattura.get(), b), "prima") << b.toStdString();

    // The dossier window is gone before "Inserisci".
    p = form<frmCercaCliente>();
    p->cercaPer(pratica.get(), ricevi, "Cognome", "ROSSI", 3200, 3000);
    // Destroys the window while the picker still has it as its caller. The picker has to notice
    // this before it calls the receiver.
    pratica.reset();
    messages().clear();
    p->Command1->click();
    testsupport::pump();
    EXPECT_EQ(ricevuti, 0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              "La finestra che ha chiesto il cliente non è più aperta: cliente non copiato !!!");
}

// Only the window that launched the picker, in the mode it launched it
// with, receives the customer; an open window of the mode's class is no
// receiver of its own.
TEST_F(CercaCliente, OnlyTheLaunchingWindowInItsModeReceives)
{
    const QString nonAperta =
        "La finestra che ha chiesto il cliente non è più aperta: cliente non copiato !!!";
    // Open throughout the test as a decoy: it has the class name that mode "1" goes with, yet it
    // launched nothing and must stay as it is.
    auto primaNota = chiamante("frmPrimaNota", boxPrimaNota);
    QList<ClienteScelto> allaFattura;

    // The invoice's launch, then the cash book's mode written in the picker.
    auto fattura = chiamante("frmFatturaVeicoli", boxFattura);
    frmCercaCliente *p = apri(fattura.get(), "2", in(allaFattura), "Cognome", "ROSSI");
    // Launch and mode now disagree: the launch was the invoice's with "2", the text says "1". The
    // customer goes to neither window.
    p->Text1->setText("1");
    p->Command1->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, nonAperta);
    EXPECT_TRUE(allaFattura.isEmpty());
    // After this warning the picker closes, unlike after a "No", so the next step launches a new
    // one.
    EXPECT_FALSE(formLoaded<frmCercaCliente>());

    // The invoice window closed before "Inserisci".
    p = apri(fattura.get(), "2", in(allaFattura), "Cognome", "ROSSI");
    fattura.reset();
    messages().clear();
    p->Command1->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, nonAperta);
    EXPECT_TRUE(allaFattura.isEmpty());

    // A picker prepared by hand, with no launch, copies to nobody.
    p = form<frmCercaCliente>();
    // Loads the row directly through the data control, so a customer is there to take. The refusal
    // below is then due to the lack of a launch and not to an empty list.
    p->Data1->setRecordSource("select * from [Clienti] where [Cognome] like 'ROSSI*'");
    p->Data1->refresh();
    p->Text1->setText("1");
    p->show();
    messages().clear();
    p->Command1->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, nonAperta);
    for (const QString &b : boxPrimaNota)
        EXPECT_EQ(testo(primaNota.get(), b), "prima") << b.toStdString();
}

// How the callers lay a customer out, on the edges of the stored texts.
TEST(ClienteSceltoTest, NameAndProvinceAsTheCallersShowThem)
{
    struct Caso {
        const char *denominazione, *cognome, *nome, *provincia;
        bool privato;
        const char *cognomeNome, *intestazione, *sigla;
    };
    // Surname and name are joined by a space even when one is empty: "VERDI" alone gives "VERDI "
    // and two empty texts give " ". The heading is the company name unless that is blank, in which
    // case it is the joined name.
    const Caso casi[] = {
        {"", "ROSSI", "MARIA", "AG - Agrigento", true, "ROSSI MARIA", "ROSSI MARIA", "AG"},
        {"L'ANCORA SRL", "D'URSO", "NICOLÒ", "CT - Catania", false, "D'URSO NICOLÒ", "L'ANCORA SRL", "CT"},
        // A company name of blanks is no company.
        {"   ", "VERDI", "", "RM", true, "VERDI ", "VERDI ", "RM"},
        // One letter is no province: the boxes get nothing.
        {"ACME SRL", "", "", "M", false, " ", "ACME SRL", ""},
        {"", "", "", "", true, " ", " ", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.denominazione) + "/" + c.cognome);
        // The four fields set below are all that the derived texts are checked against; the others
        // stay at their defaults.
        ClienteScelto k;
        k.denominazione = QString::fromUtf8(c.denominazione);
        k.cognome = QString::fromUtf8(c.cognome);
        k.nome = QString::fromUtf8(c.nome);
        k.provincia = QString::fromUtf8(c.provincia);
        EXPECT_EQ(k.privato(), c.privato);
        EXPECT_EQ(k.cognomeNome(), QString::fromUtf8(c.cognomeNome));
        EXPECT_EQ(k.intestazione(), QString::fromUtf8(c.intestazione));
        EXPECT_EQ(k.siglaProvincia(), QString::fromUtf8(c.sigla));
    }
}

// One rule for every province text the program meets: the register's
// entries, the codes typed in the boxes, the names written in full.
TEST(SiglaProvincia, EveryFormGivesItsCodeAndAnythingElseNothing)
{
    // Case and outer blanks do not matter, and a code may stand alone or before a hyphen. A name
    // counts only when complete: "Roma" gives RM, but "ROM" is neither a code nor a full name and
    // gives nothing.
    const std::pair<const char *, const char *> casi[] = {
        {"AG - Agrigento", "AG"},
        {"  pe - Pescara", "PE"},
        {"FC - Forlì-Cesena", "FC"},
        {"RM-Roma", "RM"},
        {"mi", "MI"},
        {" MI ", "MI"},
        {"Roma", "RM"},
        {" reggio nell'emilia ", "RE"},
        {"Forlì-Cesena", "FC"},
        {"Atlantide", ""},
        {"ROM", ""},
        {"M", ""},
        {"", ""},
    };
    // Here testo is the input of the case and hides the helper function of the same name.
    for (const auto &[testo, sigla] : casi)
        EXPECT_EQ(registri::siglaProvincia(QString::fromUtf8(testo)), QString::fromUtf8(sigla)) << testo;
}

// Two ways of getting no customer that end differently: an unknown mode closes the picker without
// a word, while an empty list brings a warning and leaves the picker open for another search.
TEST_F(CercaCliente, UnknownModeClosesWithoutAskingAndNoRowAsksNothing)
{
    auto fattura = chiamante("frmFatturaVeicoli", boxFattura);
    QList<ClienteScelto> ricevuti;
    frmCercaCliente *p = apri(fattura.get(), "5", in(ricevuti), "Cognome", "ROSSI");
    p->Command1->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmCercaCliente>());
    EXPECT_TRUE(messages().isEmpty());

    p = apri(fattura.get(), "2", in(ricevuti), "Cognome", "NESSUNO");
    EXPECT_EQ(p->DBGrid1->rowCountShown(), 0);
    p->Command1->click();
    testsupport::pump();
    // Nothing was cleared since the start, so the one message also confirms that mode "5" added
    // none.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Nessun cliente selezionato !!!");
    EXPECT_TRUE(formLoaded<frmCercaCliente>());
    EXPECT_TRUE(ricevuti.isEmpty());
    for (const QString &b : boxFattura)
        EXPECT_EQ(testo(fattura.get(), b), "prima") << b.toStdString();

    p->Command2->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmCercaCliente>());
    // Still the one warning from before: "Chiudi" asks nothing.
    EXPECT_EQ(messages().size(), 1);
}

// Each prefix is searched in the surnames and the whole list is compared, order included.
TEST_F(CercaCliente, TheTypedPrefixMatchesOnlyWhatItSays)
{
    auto w = chiamante("frmPrimaNota", boxPrimaNota);
    struct Caso {
        const char *prefisso;
        QStringList cognomi;
    };
    // The operator's signs are * for any run of characters, ? for a single one and brackets for a
    // literal one: "R?S" finds ROSSI but not RO%SSI, whose third character is %. The SQL signs %
    // and _ stand for themselves, so "%" alone finds nothing, as no surname begins with it. Lower
    // case matches as well, and quotes are plain characters.
    const Caso casi[] = {
        {"D'A", {"D'AMICO"}},
        {"d'", {"D'AMICO"}},
        {"RO%", {"RO%SSI"}},
        {"RO*", {"ROSSI", "RO%SSI", "RO*SA"}}, // the operator's wildcards, as every search box
        {"RO[*]", {"RO*SA"}},
        {"R?S", {"ROSSI"}},
        {"*AMI", {"D'AMICO"}},
        {"ro", {"ROSSI", "RO%SSI", "RO*SA"}},
        {"%", {}},
        // Every surname begins with nothing: a Null is an empty surname, listed too.
        {"*", {"ROSSI", "BIANCHI", "D'AMICO", "", "RO%SSI", "RO*SA"}},
        {"'", {}},
        {"\"", {}},
        {"R_", {}},
        {"", {"ROSSI", "BIANCHI", "D'AMICO", "", "RO%SSI", "RO*SA"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.prefisso);
        // The receiver is left empty because no customer is taken here. The picker is not closed
        // between cases, so each launch must also replace the previous search.
        frmCercaCliente *p = apri(w.get(), "1", {}, "Cognome", QString::fromUtf8(c.prefisso));
        EXPECT_EQ(elenco(p, 1), c.cognomi);
    }
    // A quote that broke the search could show up as a message box, so none may have appeared.
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
}

TEST_F(CercaCliente, WindowIsTheFixedCercaWindow)
{
    frmCercaCliente *p = form<frmCercaCliente>();
    EXPECT_EQ(p->windowTitle(), "CERCA");
    EXPECT_EQ(p->widthTwips(), 11700);
    EXPECT_EQ(p->heightTwips(), 5670);
    EXPECT_EQ(p->Text1->text(), "");
    // The box that carries the mode is hidden. The picker itself has not been shown in this test,
    // so isVisible() would be false for any box; isVisibleTo() tells whether this one would appear
    // with its window.
    EXPECT_FALSE(p->Text1->isVisibleTo(p));
    EXPECT_EQ(p->Command1->text(), "Inserisci");
    EXPECT_EQ(p->Command2->text(), "Chiudi");
    const QList<GridColumn> cols = p->DBGrid1->columns();
    // Stops here on a wrong count, as the lines below index the columns. Their order matters to
    // elenco() too, which reads surnames from column 1.
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].field, "Denominazione");
    EXPECT_EQ(cols[1].field, "Cognome");
    EXPECT_EQ(cols[2].field, "Nome");
}

} // namespace

// The list takes a row as "Inserisci" does: a click makes it current, a
// double click or Enter on the list takes it, after the mode's question.
TEST_F(CercaCliente, ClickDoubleClickAndEnterTakeTheRowAsInserisci)
{
    auto primaNota = chiamante("frmPrimaNota", boxPrimaNota);
    // Qt has separate key codes for the main Enter key and the one on the keypad, so each is
    // tried.
    enum class Gesto { DoppioClic, Invio, TastierinoInvio };
    const struct {
        Gesto gesto;
        int riga;
        const char *cognome;
    } casi[] = {{Gesto::DoppioClic, 1, "BIANCHI"},
                {Gesto::Invio, 0, "ROSSI"},
                {Gesto::TastierinoInvio, 1, "BIANCHI"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.riga);
        QList<ClienteScelto> ricevuti;
        // An empty prefix keeps the order of storing: row 0 is ROSSI and row 1 is BIANCHI, as the
        // cases expect.
        frmCercaCliente *p = apri(primaNota.get(), "1", in(ricevuti), "CFisc", "");
        // The list has to be shown and laid out before visualRect() can give the place of a cell
        // to click.
        p->show();
        testsupport::pump();
        messages().clear();
        // A click makes the row current and takes nothing yet.
        const QRect cella = p->DBGrid1->visualRect(p->DBGrid1->model()->index(c.riga, 1));
        // The click goes to the viewport, since the cell's rectangle is in viewport coordinates.
        QTest::mouseClick(p->DBGrid1->viewport(), Qt::LeftButton, {}, cella.center());
        // Text3 follows the current row, which shows that the click moved it.
        EXPECT_EQ(p->Text3->text(), c.cognome);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_TRUE(ricevuti.isEmpty());
        switch (c.gesto) {
        case Gesto::DoppioClic:
            QTest::mouseDClick(p->DBGrid1->viewport(), Qt::LeftButton, {}, cella.center());
            break;
        case Gesto::Invio:
            // The key carries no position: it goes to the list and acts on the row made current by
            // the click above.
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);
            break;
        case Gesto::TastierinoInvio:
            QTest::keyClick(p->DBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
        testsupport::pump();
        // Only one question for each gesture: the double click comes after a single click on the
        // same cell and must not ask twice.
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, "Memorizzare il cliente in prima nota ???");
        ASSERT_EQ(ricevuti.size(), 1);
        EXPECT_EQ(ricevuti[0].cognome, c.cognome);
        EXPECT_FALSE(formLoaded<frmCercaCliente>());
    }
}
