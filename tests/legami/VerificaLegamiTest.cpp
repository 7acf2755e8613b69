// The check of every declared link over a data folder: a folder whose
// records name one another finds nothing; each way a link breaks is found
// and named.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ArchivioVenduto.h"
#include "Database.h"
#include "Legami.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

using testsupport::addRow;

namespace {

// The fixture fills a fresh folder where the records name one another correctly: a customer, a
// sale with its invoice and instalments, a rented vehicle with its letter and invoice, a cash-book
// entry and a suspension row. The tests then damage or change one part of it. A row added here
// must name records that exist, or the tests that start by expecting no breaks fail first.
class VerificaLegami : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        DataFolderTest::SetUp();
        // The generated key is kept as text because the rows below store it in two ways: as a
        // number in Noleggio and PrimaNota, as text in the invoice's CodiceCliente.
        cliente = addRow("Clienti.mdb", "Clienti",
                         {{"Cognome", "Sant'Agata"}, {"Nome", "Niccolò"}, {"CFisc", "SNTNCC70A01D969X"}},
                         "IdCliente")
                      .toString();
        // The tests below count on this sale being invoice 12 of 2026 and dossier 5 with plate
        // ST678UV, paid in two instalments. The name is the customer's surname and name in
        // capitals, the form the invoice and the instalments carry.
        testsupport::scriviVenditaConRate("SANT'AGATA NICCOLÒ", cliente);
        const int veicolo =
            addRow("Veicoli.mdb", "Veicoli", {{"Marca", "CITROËN"}, {"Targa", "FL333ET"}}, "IdVeicolo")
                .toInt();
        // The letter gives the plate with blanks and the vehicle without. The two must still count
        // as one plate, since this folder has to start with no breaks.
        addRow("Noleggio.mdb", "Noleggio",
               {{"NLettera", 7},
                {"IdCliente", cliente.toInt()},
                {"IdVeicolo", veicolo},
                {"Targa", "FL 333 ET"}});
        // This is the invoice of the rental letter: both Targa and Riferimento Pratica hold the
        // letter's number, 7, rather than a plate. Deleting the letter must therefore leave
        // invoice 13 naming nothing.
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 13},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 5)},
                {"Targa", "7"},
                {"Riferimento Pratica", "7"},
                {"FlagFattura", "20"},
                {"Cliente", "SANT'AGATA NICCOLÒ"},
                {"CodiceCliente", cliente}});
        addRow(
            "PrimaNota.mdb", "PrimaNota",
            {{"DataMovimento", QDate(2026, 3, 5)}, {"Descrizione", "Acconto"}, {"CodCli", cliente.toInt()}});
        // The plate is that of the dossier sold above, so this row is a child of dossier 5 and
        // breaks when the dossier's plate changes alone.
        addRow("Esenzione.mdb", "Esenzione", {{"Targa", "ST678UV"}, {"Anno", "2026"}, {"Quadrimestre", "1"}});
    }

    // Runs the whole check again on the folder as it stands at the call. Breaks come back as their
    // text, so a failed comparison prints the messages themselves.
    static QStringList rotture()
    {
        QStringList out;
        for (const legami::Rottura &r : legami::verificaLegami())
            out << r.testo();
        return out;
    }

    // The customer's IdCliente as text, set anew by SetUp for each test.
    QString cliente;
};

// The baseline of the fixture: if this fails, the failures of the other tests say little about the
// links they try.
TEST_F(VerificaLegami, UnArchivioCheSiNominaBeneNonHaRotture)
{
    EXPECT_EQ(rotture(), QStringList());
}

// Each case changes one record with a bare statement, going round the functions that carry a
// change to the children. The check must then name the record left behind, inside a transaction
// that is not committed.
TEST_F(VerificaLegami, OgniModoDiRompereUnLegameENominato)
{
    struct Caso {
        const char *come;
        const char *sql;
        const char *archivio;
        const char *atteso;   // a fragment of the one line expected
        // Left invalid when the statement has no placeholder. Here the changed invoice date is the
        // one case that binds a value.
        QVariant valore = {}; // bound to the statement's ?
    };
    // The fragments show how keys are written. An instalment's key joins IdFattura and TipoFattura
    // with a bar, so '77' with an empty type reads «77|». A dossier's key is number and year, so
    // '12/2026' typed in dossier 6 becomes «12 2026» and collides with dossier 5. The /P/ in
    // '4/P/2026' sends the instalment to the commission register instead of FattureIva.
    const Caso casi[] = {
        {"the invoice renumbered alone", "update FattureIva set NumeroFattura = 15 where NumeroFattura = 12",
         "FattureIva.mdb",
         "la vendita della pratica (Fatture Iva): pratica n° 5 (targa ST678UV) nomina la fattura «12 2026», "
         "che non c'è"},
        {"the invoice's customer changed alone",
         "update FattureIva set Cliente = 'ROSSI' where NumeroFattura = 12", "FattureIva.mdb",
         "ha Debitore «SANT'AGATA NICCOLÒ», la fattura «12/2026|2026» ha «ROSSI»"},
        {"the invoice's date changed alone", "update FattureIva set DataFattura = ? where NumeroFattura = 12",
         "FattureIva.mdb", "pratica n° 5 (targa ST678UV) ha DataFattVendita", QDate(2026, 3, 9)},
        {"a second invoice of one number",
         "insert into FattureIva (NumeroFattura, TipoFattura) values (12, '2026')", "FattureIva.mdb",
         "è di 2 record che hanno la stessa chiave"},
        {"the dossier deleted", "delete from Pratica", "Pratiche.mdb",
         "le fatture della pratica (Fatture Iva): fattura n° 12/2026 (SANT'AGATA NICCOLÒ) nomina la pratica "
         "«5»"},
        {"the dossier's plate changed alone", "update Pratica set Targa = 'ST679UV'", "Pratiche.mdb",
         "le righe di sospensione del bollo della pratica"},
        {"an instalment of an invoice never made",
         "insert into Crediti (IdFattura, TipoFattura, Debitore) values ('77', '', 'BIANCHI')",
         "scadenze.mdb", "nomina la fattura «77|», che non c'è"},
        {"a commission invoice's instalment with no invoice",
         "insert into Crediti (IdFattura, TipoFattura, Debitore) values ('4/P/2026', '2026', 'BIANCHI')",
         "scadenze.mdb", "le scadenze della fattura (Fatture Provvigioni)"},
        {"the customer deleted", "delete from Clienti", "Clienti.mdb", "lettera di noleggio n° 7"},
        {"the fleet vehicle's plate changed alone", "update Veicoli set Targa = 'FL444ET'", "Veicoli.mdb",
         "le lettere di noleggio del veicolo: lettera di noleggio n° 7"},
        {"the rental letter deleted", "delete from Noleggio", "Noleggio.mdb",
         "la fattura della lettera di noleggio: fattura n° 13/2026"},
        {"two dossiers sold with one invoice",
         "insert into Pratica (NumRif, Targa, NumFatturaVendita) values (6, 'AB123CD', '12/2026')",
         "Pratiche.mdb", "è il secondo per «12 2026»"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        // Connections are dropped between cases, so each one opens its archives again and depends
        // on nothing held by the case before.
        Database::closeAll();
        // Each case on the whole clean folder.
        ASSERT_EQ(legami::verificaLegami().size(), 0);
        // Declared outside the inner block so that it outlives the transaction, which works on it
        // until its destructor has rolled back.
        auto db = Database::open(QString::fromUtf8(c.archivio));
        {
            // The statement has to be accepted here although some of these changes would be
            // refused if stored: OgniRegolaTest expects that for an invoice customer its
            // instalments do not carry. Nothing is committed, so the broken state lasts just for
            // the check.
            Database::Transaction tx(*db);
            db->execute(QString::fromUtf8(c.sql),
                        c.valore.isValid() ? QVariantList{c.valore} : QVariantList{});
            // The check must run before the block ends, and must see the uncommitted change; after
            // the rollback there would be nothing to find.
            const QStringList trovate = rotture();
            const QString atteso = QString::fromUtf8(c.atteso);
            // One change can break several links, so a single matching line is enough. Renumbering
            // invoice 12, for example, leaves both the dossier and the two instalments naming an
            // invoice that is gone.
            EXPECT_TRUE(std::any_of(trovate.begin(), trovate.end(), [&](const QString &t) {
                return t.contains(atteso);
            })) << trovate.join('\n').toStdString();
            // Rolled back: the next case starts clean.
        }
    }
}

// Carries a change by hand, link by link, and then writes the parent. Between the two steps the
// children name an invoice 15 that does not exist yet, so the check runs after both.
TEST_F(VerificaLegami, UnCambioPortatoAiFigliLasciaIlegamiSani)
{
    // The old row must be read before anything is written: its key is what finds the children, and
    // the new row supplies what they receive.
    const legami::Riga prima =
        testsupport::rowsOf("FattureIva.mdb", "select * from FattureIva where NumeroFattura = 12").value(0);
    legami::Riga dopo = prima;
    dopo.insert("NumeroFattura", 15);
    dopo.insert("DataFattura", QDate(2026, 3, 9));
    dopo.insert("Cliente", "D'ANNUNZIO GABRIELE");
    int portati = 0;
    for (const legami::Legame *l : legami::legamiDelPadre("FattureIva.mdb", "FattureIva")) {
        // A link with another action would not be served by portaAiFigli, so the test stops here
        // rather than count the wrong rows.
        ASSERT_EQ(l->cambio, legami::Azione::Porta) << l->nome.toStdString();
        EXPECT_TRUE(legami::cambiaPerIlLegame(*l, prima, dopo)) << l->nome.toStdString();
        // Each link opens its own child archive, because the invoice's children live in different
        // ones: instalments in scadenze.mdb, the dossier in Pratiche.mdb.
        portati += legami::portaAiFigli(*Database::open(l->figlio.archivio), *l, prima, dopo);
    }
    // One dossier and two instalments. The count also ensures that the loop over the instalments
    // below has rows to look at.
    EXPECT_EQ(portati, 3);
    Database::open("FattureIva.mdb")
        ->execute(
            "update FattureIva set NumeroFattura = 15, DataFattura = ?, Cliente = ? where NumeroFattura = 12",
            {QDate(2026, 3, 9), QStringLiteral("D'ANNUNZIO GABRIELE")});
    EXPECT_EQ(rotture(), QStringList());
    const QVariantMap pratica = testsupport::rowsOf("Pratiche.mdb", "Pratica").value(0);
    // The carried number takes the form of the column that holds it: a blank between number and
    // year in the dossier, a slash in the instalments.
    EXPECT_EQ(pratica["NumFatturaVendita"].toString(), "15 2026");
    for (const QVariantMap &rata : testsupport::rowsOf("scadenze.mdb", "Crediti")) {
        EXPECT_EQ(rata["IdFattura"].toString(), "15/2026");
        EXPECT_EQ(rata["Debitore"].toString(), "D'ANNUNZIO GABRIELE");
        EXPECT_EQ(rata["DataFattura"].toDate(), QDate(2026, 3, 9));
    }
}

// A child is found however its reference is stored (blanks, case, a number
// as text), and the paths read only the rows that may name the parent: a
// bound condition on the child's table, never the whole table.
TEST_F(VerificaLegami, IFigliSiLegganoConUnaCondizioneLegataInOgniForma)
{
    // The four updates store the same references in other forms: blanks around the number, a
    // customer id as padded text, a slash instead of a blank, a plate in lower case with blanks.
    // None of them may count as a break.
    Database::open("scadenze.mdb")
        ->execute("update Crediti set IdFattura = ' 12/2026 ' where [Numero Registrazione] = 4");
    Database::open("FattureIva.mdb")
        ->execute("update FattureIva set CodiceCliente = ? where NumeroFattura = 12",
                  {QStringLiteral(" %1 ").arg(cliente)});
    Database::open("Pratiche.mdb")->execute("update Pratica set NumFatturaVendita = ' 12/2026'");
    Database::open("Esenzione.mdb")->execute("update Esenzione set Targa = 'st 678 uv'");
    // Rows of other parents the conditions must leave out.
    addRow("scadenze.mdb", "Crediti",
           {{"IdFattura", "120/2026"},
            {"TipoFattura", "2026"},
            {"Scadenza", QDate(2026, 5, 31)},
            {"Importo", 0}});
    // These rows are near misses: ST678UX differs from ST678UV in its last letter, and 120/2026
    // begins like 12/2026. Each child is given a parent of its own, otherwise the clean check
    // below would fail.
    addRow("Pratiche.mdb", "Pratica", {{"NumRif", 6}, {"Targa", "ST678UX"}});
    addRow("Esenzione.mdb", "Esenzione", {{"Targa", "ST678UX"}, {"Anno", "2026"}, {"Quadrimestre", "2"}});
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 120}, {"TipoFattura", "2026"}});
    ASSERT_EQ(rotture(), QStringList());

    int figli = 0;
    for (const legami::Legame &l : legami::tuttiILegami()) {
        SCOPED_TRACE(l.nome.toStdString());
        EXPECT_TRUE(bool(l.filtro)) << "the link reads its whole child table";
        // The whole child table is read once as the reference: comparing keys row by row gives the
        // expected children, against which the narrowed search is measured.
        const QList<QVariantMap> tutti = testsupport::rowsOf(l.figlio.archivio, l.figlio.tabella);
        for (const QVariantMap &padre : testsupport::rowsOf(l.padre.archivio, l.padre.tabella)) {
            const QString chiave = l.chiavePadre(padre);
            int attesi = 0;
            // A parent with an empty key has no children, even where a child's key is empty too;
            // without this test two blank references would match.
            for (const QVariantMap &f : tutti)
                attesi += !chiave.isEmpty() && l.chiaveFiglio(f) == chiave;
            QList<legami::Riga> trovati;
            // The search runs inside plansOf so that the statements it sends to the child table
            // can be examined afterwards, while its result stays in trovati.
            const QList<testsupport::Plan> letture =
                testsupport::plansOf(Database::open(l.figlio.archivio)->handle(), l.figlio.tabella,
                                     [&] { trovati = legami::figliDelLegame(l, padre); });
            EXPECT_EQ(trovati.size(), attesi) << chiave.toStdString();
            for (const testsupport::Plan &p : letture)
                EXPECT_TRUE(p.sql.contains(QStringLiteral("where"), Qt::CaseInsensitive))
                    << p.sql.toStdString();
            figli += attesi;
        }
    }
    // Guards against a run in which the expected and found counts agree because nearly all of them
    // are zero.
    EXPECT_GE(figli, 10);

    // Carrying touches the parent's children and no other row.
    const legami::Legame *rate = legami::legamiDelPadre("FattureIva.mdb", "FattureIva").first();
    const legami::Riga fattura =
        testsupport::rowsOf("FattureIva.mdb", "select * from FattureIva where NumeroFattura = 12").value(0);
    legami::Riga dopo = fattura;
    dopo.insert("NumeroFattura", 15);
    auto scadenze = Database::open("scadenze.mdb");
    const qsizetype crediti = testsupport::rowsOf("scadenze.mdb", "Crediti").size();
    // Of the three rows in Crediti two belong to invoice 12, one of them stored with blanks around
    // its number; the row of invoice 120 must stay out.
    EXPECT_EQ(legami::portaAiFigli(*scadenze, *rate, fattura, dopo), 2);
    // The invoice itself was not renumbered in the archive. The link takes its key from the row it
    // is given, so the children are found under 15 and no longer under 12.
    EXPECT_EQ(legami::figliDelLegame(*rate, dopo).size(), 2);
    EXPECT_TRUE(legami::figliDelLegame(*rate, fattura).isEmpty());
    // Carrying rewrites rows in place: none is added or removed.
    EXPECT_EQ(testsupport::rowsOf("scadenze.mdb", "Crediti").size(), crediti);
}

// The files named after a record: a dossier's attachments in Img, a
// contract's document in Docs. A file whose record is gone, or that carries
// a plate or number no record has, is named; others' files are not read.
TEST_F(VerificaLegami, UnFileCheNominaUnRecordCheNonCeENominato)
{
    // A contract's document is tied by number and plate together, so both are needed here for
    // Docs/3_AB123CD_contratto.doc to have an owner.
    addRow("Contratti.mdb", "Contratti", {{"NContratto", 3}, {"Targa", "AB 123 CD"}});
    // In Img the part after the underscore is compared as a plate, whatever its case or blanks;
    // nota.txt has none and is left alone. In Docs the name has to start with a number, so
    // Passaggio_ZZ999ZZ.doc is ignored while the same plate in Img is reported. Contract 3 exists,
    // yet 3_EF456GH is named because its plate is AB123CD.
    const struct {
        const char *file;
        const char *atteso; // nullptr: the file belongs to a record, or to none of these links
    } casi[] = {
        {"Img/Libretto_ST678UV.pdf", nullptr},
        {"Img/CartaDiCircolazione_st678uv.jpg", nullptr},
        {"Img/Libretto di circolazione_ST 678 UV.pdf", nullptr},
        {"Img/nota.txt", nullptr},
        {"Docs/3_AB123CD_contratto.doc", nullptr},
        {"Docs/Passaggio_ZZ999ZZ.doc", nullptr},
        {"Img/Libretto_ZZ999ZZ.pdf", "gli allegati della pratica: file Img/Libretto_ZZ999ZZ.pdf nomina la "
                                     "pratica «ZZ999ZZ», che non c'è"},
        {"Img/Fattura d'acquisto_ST678UW.jpg", "nomina la pratica «ST678UW»"},
        {"Docs/4_EF456GH_contratto.doc",
         "il documento del contratto: file Docs/4_EF456GH_contratto.doc nomina il contratto «4|EF456GH»"},
        {"Docs/3_EF456GH_contratto.doc", "nomina il contratto «3|EF456GH», che non c'è"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.file);
        const QString percorso = QDir(Database::folder()).filePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(percorso).absolutePath()));
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.close();
        const QStringList trovate = rotture();
        if (c.atteso) {
            // Exactly one line is expected because the files of earlier cases are either owned or
            // already removed.
            ASSERT_EQ(trovate.size(), 1) << trovate.join('\n').toStdString();
            EXPECT_TRUE(trovate.first().contains(QString::fromUtf8(c.atteso)))
                << trovate.first().toStdString();
            // Without this the break would still be there in the next case and upset its count.
            // The files that break nothing are left to pile up, and must stay silent together.
            QFile::remove(percorso);
        } else {
            EXPECT_EQ(trovate, QStringList());
        }
    }
}

} // namespace

namespace {

// The electronic invoice's file is named by the record of its invoice's last
// file: a recorded file that is gone is named with its invoice. An earlier
// send's file, which no record names, and the record of a deleted invoice,
// which keeps its number from being given again, are not broken.
TEST_F(VerificaLegami, UnaFatturaElettronicaCheNominaUnFileCheNonCeENominata)
{
    const QDir fatture(QDir(Database::folder()).filePath("Fatture"));
    const struct {
        const char *registro, *numero, *file; // file: nullptr for an earlier send
    } invii[] = {
        {nullptr, nullptr, "IT01234567890_00001.xml"},
        {"FattureIva.mdb", "12", "IT01234567890_00002.xml"},
        // Commission invoice 4/P/2026, deleted after its file was sent.
        {"FattureIva1.mdb", "4", "IT01234567890_00003.xml"},
    };
    ASSERT_TRUE(QDir().mkpath(fatture.path()));
    for (const auto &i : invii) {
        QFile f(fatture.filePath(QString::fromUtf8(i.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        // The earlier send gets a file but no record, so nothing refers to it and its absence
        // later cannot be reported.
        if (i.registro)
            addRow("Tabelle.mdb", "FileFatturaElettronica",
                   {{"Registro", i.registro},
                    {"NumeroFattura", i.numero},
                    {"TipoFattura", "2026"},
                    {"NomeFile", i.file},
                    {"DataCreazione", QDateTime(QDate(2026, 3, 4), QTime(10, 0))}});
    }
    // Invoice 4 of the commission register has a record and a file but no invoice row, and this
    // must not count as a break.
    EXPECT_EQ(rotture(), QStringList());

    ASSERT_TRUE(QFile::remove(fatture.filePath("IT01234567890_00002.xml")));
    EXPECT_EQ(rotture(),
              QStringList{"il file della fattura elettronica: fattura n° 12/2026 (Fatture Iva) nomina "
                          "il file Fatture/IT01234567890_00002.xml, che non c'è"});
    // The whole folder gone: every recorded file is named.
    ASSERT_TRUE(QDir(fatture).removeRecursively());
    const QStringList trovate = rotture();
    // Three files are gone but two had a record: invoice 12's and the commission invoice's.
    ASSERT_EQ(trovate.size(), 2) << trovate.join('\n').toStdString();
    // The record holds just '4' and '2026'; the /P/ in the message comes from the register it
    // names, FattureIva1.mdb.
    EXPECT_TRUE(trovate.at(1).contains("fattura n° 4/P/2026 (Fatture Provvigioni)"))
        << trovate.at(1).toStdString();
}

} // namespace
