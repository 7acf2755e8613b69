// The list's files: "Sosptac0.ssp" byte for byte, whole or nothing; the CSV
// file; the two workbooks read back from their sheet XML.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileEsenzione.h"
#include "SuspensionTestUtil.h"

using namespace sosptest;
using namespace esenzione;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same. The tests therefore assert that the writer succeeded before they take its bytes as the
// reference.
QByteArray leggi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TestataEsenzione testata()
{
    // The header says NA while the company data read by leggiAzienda gives BN in the workbook
    // test, so the two sources can be told apart. The count of 12 disagrees with the three rows on
    // purpose.
    TestataEsenzione t;
    t.denominazione = QStringLiteral("AUTO D'ANGELO SRL");
    t.provincia = QStringLiteral("NA");
    t.comune = QStringLiteral("Sant'Agata dè Goti");
    t.cf = QStringLiteral("01234567890");
    t.nRecords = QStringLiteral("12"); // the file counts what it writes
    t.importo = QStringLiteral("120,50");
    t.quietanza = QStringLiteral("123456");
    t.dataVersamento = QDate(2026, 5, 15);
    t.dataEsenzione = QDate(2026, 5, 2);
    return t;
}

QList<RigaEsenzione> righe()
{
    RigaEsenzione a;
    a.operazione = "A";
    a.targa = "AB 123 CD";
    a.categoria = "AV";
    a.categoria1 = "AUTOVETTURA";
    a.dataCarico = QDate(2026, 3, 2);
    a.dataScarico = QDate(2026, 3, 2);
    a.cfFornitore = "01234567890";
    a.provincia = "NA";
    a.repertorio = "4521";
    // This row sits on the limits that the refusals test from above: a plate of 8 characters and a
    // repertory of 9. Its two dates differ, 10/04 and 12/04, which shows which of them a writer
    // puts in a column.
    RigaEsenzione v;
    v.operazione = "V";
    v.targa = "ZZ999ZZZ";
    v.categoria = "AP";
    v.categoria1 = "AUTOVEICOLO PROM";
    v.dataCarico = QDate(2026, 4, 10);
    v.dataScarico = QDate(2026, 4, 12);
    v.cfFornitore = "DNGLCU80A41H501X";
    v.provincia = "RM";
    v.cfNotaio = "NTRMRA70A01H501Z";
    v.repertorio = "123456789";
    RigaEsenzione vuota; // every field Null but the operation and category
    vuota.operazione = "V";
    vuota.categoria = "MC";
    return {a, v, vuota};
}

class Files : public SuspensionTest
{
protected:
    QString path(const QString &name) const { return QDir(dataDir()).filePath(name); }
};

} // namespace

TEST_F(Files, SosptacMatchesTheGoldenFileByteForByte)
{
    QList<RigaEsenzione> r = righe();
    r[1].dataScarico = QVariant(); // a Null date gives eight zeros
    const EsitoFile e = scriviSosptac(path("Sosptac0.ssp"), testata(), r);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    const QByteArray scritto = leggi(path("Sosptac0.ssp"));
    testsupport::compareGolden(QStringLiteral(RUK_SOURCE_DIR "/tests/suspension/golden/Sosptac0.ssp"),
                               scritto);
    const QList<QByteArray> linee = scritto.split('\n');
    // Splitting at the line feeds gives one part more than there are ended lines, and that last
    // part is empty. The lengths below leave out the line feed: 164 bytes for the header, 166 for
    // a vehicle.
    ASSERT_EQ(linee.size(), 5); // four lines, the last ended too
    EXPECT_EQ(linee[0].size(), 164);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(linee[i].size(), 166) << i;
    EXPECT_TRUE(linee[4].isEmpty());
    // The accented letter must be the single byte E8. The blank after it also ends the hex escape
    // in the literal; a hex digit there would be taken into it.
    EXPECT_TRUE(scritto.contains("d\xE8 Goti")); // Windows-1252, not UTF-8
}

TEST_F(Files, SosptacRefusesABadValueAndKeepsThePreviousFile)
{
    // A good file is written first, so that every refusal below can be checked against bytes that
    // must not change.
    ASSERT_TRUE(scriviSosptac(path("Sosptac0.ssp"), testata(), righe()).ok);
    const QByteArray prima = leggi(path("Sosptac0.ssp"));
    // Each case spoils one value of a good header and list, and names the text the message must
    // contain. The plate "AB 123 CDE F" is still 9 characters without its blanks, one over the
    // limit, so dropping them does not save it.
    const struct {
        const char *caso;
        std::function<void(TestataEsenzione &, QList<RigaEsenzione> &)> guasta;
        const char *nelMessaggio;
    } casi[] = {
        {"plate over 8", [](auto &, auto &r) { r[2].targa = "AB 123 CDE F"; }, "Riga 3"},
        {"repertory over 9", [](auto &, auto &r) { r[0].repertorio = "1234567890"; }, "Repertorio"},
        {"town over 35", [](auto &t, auto &) { t.comune = QString(36, 'x'); }, "COMUNE"},
        {"amount not a number", [](auto &t, auto &) { t.importo = "cento"; }, "IMPORTO"},
        {"amount over 9 digits", [](auto &t, auto &) { t.importo = "1234567890"; }, "IMPORTO"},
        {"receipt with letters", [](auto &t, auto &) { t.quietanza = "12A"; }, "QUIETANZA"},
        {"payment date not a date", [](auto &t, auto &) { t.dataVersamento = "31/02/2026"; }, "VERSAMENTO"},
        {"character outside the code page", [](auto &t, auto &) { t.denominazione = "AUTO ✓"; },
         "DENOMINAZIONE"},
        {"empty list", [](auto &, auto &r) { r.clear(); }, "vuoto"},
        // A stored break, CR or TAB would cut the record or move its fields.
        {"line feed in a repertory", [](auto &, auto &r) { r[1].repertorio = "12\n34"; }, "Repertorio"},
        {"CR in a plate", [](auto &, auto &r) { r[0].targa = "AB\r123"; }, "Targa"},
        {"TAB in a town", [](auto &t, auto &) { t.comune = "SAN\tDONA'"; }, "COMUNE"},
    };
    for (const auto &c : casi) {
        // Fresh copies for each case, so that a fault does not carry over to the next one.
        TestataEsenzione t = testata();
        QList<RigaEsenzione> r = righe();
        c.guasta(t, r);
        const EsitoFile e = scriviSosptac(path("Sosptac0.ssp"), t, r);
        EXPECT_FALSE(e.ok) << c.caso;
        EXPECT_TRUE(e.messaggio.contains(QString::fromUtf8(c.nelMessaggio)))
            << c.caso << ": " << e.messaggio.toStdString();
        EXPECT_EQ(leggi(path("Sosptac0.ssp")), prima) << c.caso;
    }
    // Writing twice gives the same file.
    ASSERT_TRUE(scriviSosptac(path("Sosptac0.ssp"), testata(), righe()).ok);
    // The same input must give the same bytes, so nothing that varies from one run to the next may
    // go into the file.
    EXPECT_EQ(leggi(path("Sosptac0.ssp")), prima);
}

TEST_F(Files, CsvHasTenFieldsPerRowAndRefusesValuesThatBreakIt)
{
    ASSERT_TRUE(scriviCsv(path("Esenzione20261.csv"), righe()).ok);
    // Each field is followed by a semicolon, the last one too. The first field is the row number.
    // In the second row both dates are 12/04/2026, the unloading date, and not the loading date
    // 10/04. A Null date is written as 00/00/0000, other Null values as nothing.
    EXPECT_EQ(leggi(path("Esenzione20261.csv")),
              QByteArray("1;A;AB123CD;AUTOVETTURA;02/03/2026;01234567890;NA;;4521;02/03/2026;\r\n"
                         "2;V;ZZ999ZZZ;AUTOVEICOLO PROM;12/04/2026;DNGLCU80A41H501X;RM;NTRMRA70A01H501Z;"
                         "123456789;12/04/2026;\r\n"
                         "3;V;;;00/00/0000;;;;;00/00/0000;\r\n"));
    const QByteArray prima = leggi(path("Esenzione20261.csv"));
    // A semicolon or a line break would shift the fields; text beginning with =, - or @ can be run
    // as a formula by a spreadsheet.
    for (const char *cattivo : {"A;B", "=1+1", "-3", "@x", "riga\nnuova"}) {
        QList<RigaEsenzione> r = righe();
        // Index 1 is reported as "Riga 2": messages count the rows from one.
        r[1].cfNotaio = QString::fromLatin1(cattivo);
        const EsitoFile e = scriviCsv(path("Esenzione20261.csv"), r);
        EXPECT_FALSE(e.ok) << cattivo;
        EXPECT_TRUE(e.messaggio.contains(QStringLiteral("Riga 2"))) << e.messaggio.toStdString();
        EXPECT_EQ(leggi(path("Esenzione20261.csv")), prima);
    }
}

TEST_F(Files, SospBolloWorkbookHoldsTheCompanyThePaymentAndTheVehicles)
{
    DatiAzienda a = leggiAzienda();
    const QString file = path("SospBollo.xlsx");
    QList<RigaEsenzione> r = righe();
    // The returned vehicle copies the sale and changes the code alone, so the different answer in
    // column L below can come only from the operation.
    RigaEsenzione reso = r[1];
    reso.operazione = "R";
    r << reso;
    // The amount is passed on its own and differs from the 120,50 in the header, so D23 shows
    // which of the two was used.
    const EsitoFile e = scriviSospBollo(file, a, testata(), QStringLiteral("1.234,50"), r);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_EQ(nomiFogli(file), (QStringList{"Dati Generali", "Dati Auto"}));
    const auto g = leggiFoglio(file, 1);
    EXPECT_EQ(g["D11"], QStringLiteral("AUTO D'ANGELO SRL")); // no Nominativo: no blank
    EXPECT_EQ(g["D12"], "01234567890");
    EXPECT_EQ(g["D14"], QStringLiteral("Sant'Agata dè Goti"));
    // BN comes from the company data; the header passed in says NA.
    EXPECT_EQ(g["D15"], "BN");
    // The Italian text "1.234,50" is stored as a number: the thousands dot goes and the comma
    // becomes the decimal point, giving 1234.5.
    EXPECT_EQ(g["D23"], "1234.5");
    EXPECT_EQ(g["D24"], "123456");
    EXPECT_EQ(g["D25"], "15/05/2026");
    const auto v = leggiFoglio(file, 2);
    // The vehicles begin at row 9, so list index 0 is row 9 and the returned one, index 3, is row
    // 12.
    EXPECT_EQ(v["B9"], "A");
    EXPECT_EQ(v["C9"], "AB123CD");
    EXPECT_EQ(v["D9"], "AUTOVETTURA");
    EXPECT_EQ(v["E9"], "02/03/2026");
    // A purchase has its date in column E, a sale or a return in F. The unused cell is not written
    // at all, so the map has no such key.
    EXPECT_FALSE(v.contains("F9"));
    EXPECT_FALSE(v.contains("K9"));
    EXPECT_EQ(v["L9"], "NO");
    EXPECT_FALSE(v.contains("E10"));
    EXPECT_EQ(v["F10"], "12/04/2026");
    EXPECT_EQ(v["K10"], "12/04/2026");
    // SI marks the sale; the purchase and the return both give NO.
    EXPECT_EQ(v["L10"], "SI");
    // A missing code is filled with eleven zeros, while a missing plate leaves its cell out.
    EXPECT_EQ(v["G11"], "00000000000");
    EXPECT_FALSE(v.contains("C11"));
    EXPECT_EQ(v["L12"], "NO");
    EXPECT_EQ(v["F12"], "12/04/2026");
    EXPECT_FALSE(v.contains("B13"));
    // No temporary file may stay beside the workbook after a successful write.
    EXPECT_FALSE(QFile::exists(file + ".tmp"));
}

TEST_F(Files, AciWorkbookNumbersTheRowsAndZeroFillsTheEmptyCodes)
{
    const QString file = path("Sospensione20261.xlsx");
    QList<RigaEsenzione> r = righe();
    // Copies the row without values, so rows 3 and 4 differ in the operation alone and show how
    // the zero filling depends on it.
    RigaEsenzione reso = r[2];
    reso.operazione = "R";
    r << reso;
    ASSERT_TRUE(scriviAci(file, r).ok);
    EXPECT_EQ(nomiFogli(file), QStringList{"SosBollo"});
    const auto s = leggiFoglio(file, 1);
    EXPECT_EQ(s["A1"], "1");
    EXPECT_EQ(s["A4"], "4");
    EXPECT_EQ(s["C1"], "AB123CD");
    EXPECT_EQ(s["E1"], "02/03/2026");
    EXPECT_EQ(s["J1"], "02/03/2026");
    EXPECT_EQ(s["H1"], "0000000000000000");
    EXPECT_EQ(s["E2"], "12/04/2026");
    EXPECT_EQ(s["E3"], "00/00/0000");
    EXPECT_EQ(s["F3"], "00000000000");
    EXPECT_EQ(s["H3"], "0000000000000000");
    EXPECT_EQ(s["I3"], "000000000000000");
    EXPECT_EQ(s["H4"], "00000000000");
    EXPECT_EQ(s["I4"], "00000000000");
    EXPECT_FALSE(s.contains("A5"));
    // A folder that cannot be written: a failure, and no message of success.
    EXPECT_FALSE(scriviAci(path("manca/Sospensione.xlsx"), r).ok);
    // An empty list is a failure, not a workbook without rows.
    EXPECT_FALSE(scriviAci(file, {}).ok);
}

// A spreadsheet opening either workbook shows every code, date and name whole:
// each column is at least as wide as its longest text, and the amount reads
// as money.
TEST_F(Files, WorkbookColumnsFitTheirLongestText)
{
    QList<RigaEsenzione> r = righe();
    // Long values on purpose: a code of 16 characters and a category name of 35, so that a width
    // chosen for shorter text fails.
    r[0].cfNotaio = QStringLiteral("RSSMRA70A01F839K");
    r[0].categoria1 = QStringLiteral("AUTOVEICOLO PER TRASPORTI SPECIFICI");
    const QString bollo = path("SospBollo.xlsx");
    const QString aci = path("Sospensione20261.xlsx");
    ASSERT_TRUE(scriviSospBollo(bollo, leggiAzienda(), testata(), QStringLiteral("1.234,50"), r).ok);
    ASSERT_TRUE(scriviAci(aci, r).ok);
    const struct {
        QString file;
        int foglio;
    } fogli[] = {{bollo, 1}, {bollo, 2}, {aci, 1}};
    for (const auto &f : fogli) {
        const auto celle = leggiFoglio(f.file, f.foglio);
        const auto larghezze = larghezzeColonne(f.file, f.foglio);
        // Without this check an unreadable sheet would pass, since the loop over its cells would
        // never run.
        ASSERT_FALSE(celle.isEmpty());
        for (auto it = celle.cbegin(); it != celle.cend(); ++it) {
            // One letter is taken as the column, which holds as long as a sheet does not go beyond
            // column Z.
            const QString colonna = it.key().left(1);
            EXPECT_GE(larghezze.value(colonna), it.value().size())
                << f.file.toStdString() << " " << it.key().toStdString() << " " << it.value().toStdString();
        }
    }
    // Needs the unzip program on the machine; -p sends the part to standard output. If it cannot
    // run, the output is empty and the check below fails.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), bollo, QStringLiteral("xl/styles.xml")});
    p.waitForFinished();
    // This format groups the thousands and shows two decimals, so the stored 1234.5 is seen with
    // its final zero.
    EXPECT_TRUE(p.readAllStandardOutput().contains(R"(formatCode="#,##0.00")"));
}
