// Quotes: numbers of the whole table, the total recomputed on save, the
// descriptions kept as typed, the vehicle into line 1 of a new quote only,
// and the document's placeholders read back.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "DBGrid.h"
#include "Desktop.h"
#include "ContrattiTables.h"
#include "Database.h"
#include "Preventivo.h"
#include "RtfTemplate.h"
#include "SSTab.h"
#include "SalesTestUtil.h"
#include "frmElContratti.h"
#include "frmPreventivi.h"

using namespace salestest;

namespace {

class Preventivi : public SalesTest
{
};

TEST_F(Preventivi, NumberTotalAndDescriptionsOnSave)
{
    for (int n : {5, 2})
        addRow(
            QStringLiteral("Preventivi.mdb"), QStringLiteral("Preventivi"),
            {{QStringLiteral("NumeroPreventivo"), n}, {QStringLiteral("Intestatario"), QStringLiteral("Z")}});
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->ordinaPerColonna(3); // the last row now holds 2: it must not matter
    EXPECT_FALSE(w->txtFields(0)->isEnabled());
    w->cmdInserisci->click();
    EXPECT_TRUE(w->txtFields(0)->isEnabled());
    EXPECT_EQ(w->txtFields(7)->text(), QStringLiteral("6"));
    QTest::keyClicks(w->txtFields(0), QStringLiteral("Dell'Orto "));
    w->txtFields(0)->insert(QStringLiteral("Àngela"));
    w->txtMemo(25)->setPlainText(QStringLiteral("FIAT Panda 1.2"));
    w->SSTAB1->setTab(1); // a new quote takes the vehicle as line 1
    EXPECT_EQ(w->txtFields(9)->text(), QStringLiteral("FIAT Panda 1.2"));
    w->txtFields(10)->setText(QStringLiteral("2020"));
    w->txtFields(16)->setText(QStringLiteral("1000"));
    w->txtFields(17)->setText(QStringLiteral("250.5")); // typed, then "Salva" at once
    ASSERT_TRUE(w->salva());
    EXPECT_FALSE(w->txtFields(0)->isEnabled());
    const auto campo = [](const char *nome) {
        return leggi(QStringLiteral("Preventivi.mdb"),
                     QStringLiteral("select [%1] from [Preventivi] where [NumeroPreventivo] = 6")
                         .arg(QLatin1String(nome)));
    };
    EXPECT_DOUBLE_EQ(campo("Totale").toDouble(), 1250.5);
    EXPECT_EQ(campo("Descrizione2").toString(), QStringLiteral("2020"));
    EXPECT_EQ(campo("Intestatario").toString(), QStringLiteral("Dell'Orto Àngela"));
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("1.250,50"));
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("2020"));

    // Editing: the tab change never overwrites line 1.
    w->cmdModifica->click();
    w->txtFields(9)->setText(QStringLiteral("Riga scritta a mano"));
    w->SSTAB1->setTab(0);
    w->SSTAB1->setTab(1);
    EXPECT_EQ(w->txtFields(9)->text(), QStringLiteral("Riga scritta a mano"));
    w->txtFields(18)->setText(QStringLiteral("abc"));
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(testsupport::messages().size(), 1);
    EXPECT_DOUBLE_EQ(campo("Totale").toDouble(), 1250.5);
}

// By keyboard the second page starts on the first line and goes down the
// lines, each description then its price, before the payment terms.
TEST_F(Preventivi, TheLinesComeFirstByKeyboard)
{
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdInserisci->click();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(vendite::casellapreventivo::rigaDescrizione(1)));
    QList<QWidget *> attese;
    for (int n = 1; n <= 7; ++n)
        attese << w->txtFields(vendite::casellapreventivo::rigaDescrizione(n))
               << w->txtFields(vendite::casellapreventivo::rigaPrezzo(n));
    attese << w->txtMemo(vendite::casellapreventivo::Pagamento);
    QWidget *b = attese.first();
    for (int i = 1; i < attese.size(); ++i) {
        b = fermataSeguente(b);
        EXPECT_EQ(b, attese[i]) << "after box " << i;
    }
}

// Prices past what an amount holds leave the on-screen TOTALE empty, never
// its last good figure, with a message; "Stampa" prints no document and
// "Salva" stores nothing. A price with a fraction of a cent is stored rounded.
TEST_F(Preventivi, TotalNeverStaleAndPricesInWholeCents)
{
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->cmdInserisci->click();
    w->txtFields(0)->setText(QStringLiteral("Rossi"));
    w->SSTAB1->setTab(1);
    w->txtFields(16)->setText(QStringLiteral("1234,565"));
    Q_EMIT w->txtFields(16)->editingFinished();
    EXPECT_EQ(w->txtFields(16)->text(), QStringLiteral("1.234,57"));
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("1.234,57"));
    testsupport::messages().clear();
    for (int n : {17, 18}) {
        w->txtFields(n)->setText(QStringLiteral("500.000.000.000.000"));
        Q_EMIT w->txtFields(n)->editingFinished();
    }
    EXPECT_EQ(w->txtFields(23)->text(), QString());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(
        testsupport::messages()[0].text,
        QStringLiteral("Il TOTALE supera l'importo più grande che l'archivio può tenere: correggere gli "
                       "importi !!!"));
    EXPECT_FALSE(w->stampa());
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(
        leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select count(*) from [Preventivi]")).toInt(),
        0);
    // Each price keeps no more than the fourteen whole digits of its field.
    w->txtFields(18)->clear();
    w->txtFields(17)->setText(QStringLiteral("99.999.999.999.999"));
    Q_EMIT w->txtFields(17)->editingFinished();
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("100.000.000.001.233,57"));
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select [Prezzo1] from [Preventivi]"))
                  .toDouble(),
              1234.57);
}

TEST_F(Preventivi, DocumentFillsEveryPlaceholderOfTheTemplate)
{
    QHash<int, QString> c;
    for (int n = 0; n <= 25; ++n)
        c.insert(n, QStringLiteral("t%1").arg(n));
    c[16] = QStringLiteral("1000");
    c[17] = QString();
    c[23] = QStringLiteral("1000");
    c[0] = QStringLiteral("L'Àncora {srl}");
    const modelli::Sostituzioni s = vendite::sostituzioniPreventivo(c);
    ASSERT_EQ(s.size(), 23);
    EXPECT_EQ(s.at(5).first, QStringLiteral("%telefono%"));
    EXPECT_EQ(s.at(5).second, QStringLiteral("t6")); // the mobile number
    EXPECT_EQ(s.at(9).second, QStringLiteral("1.000,00"));
    EXPECT_EQ(s.at(11).second, QString());
    EXPECT_EQ(s.last().second, QStringLiteral("1.000,00"));

    RtfTemplate modello;
    ASSERT_TRUE(modello.load(QStringLiteral(RUK_SOURCE_DIR "/resources/templates/Preventivo.rtf")));
    for (const auto &[segnaposto, valore] : s)
        EXPECT_TRUE(modello.replaceFirst(segnaposto, valore)) << segnaposto.toStdString();
    EXPECT_FALSE(modello.text().contains(QStringLiteral("%Prezzo")));
    EXPECT_TRUE(
        modello.text().contains(QString::fromLatin1(RtfTemplate::escape(QStringLiteral("L'Àncora {srl}")))));
    EXPECT_TRUE(modello.text().contains(QStringLiteral("t25")));
}

// A double click on "Stampa", or a click then Space: the document is
// filled and opened once, as a print button prints once.
TEST_F(Preventivi, TheDocumentPressedTwiceIsFilledAndOpenedOnce)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUK_SOURCE_DIR "/resources/templates/Preventivo.rtf"),
                            QDir(dataDir()).filePath(QStringLiteral("Preventivo.rtf"))));
    int aperti = 0;
    setFileOpener([&aperti](const QString &) {
        ++aperti;
        return true;
    });
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->aggiungi();
    w->txtFields(0)->setText(QStringLiteral("Rossi Mario"));
    w->txtFields(16)->setText(QStringLiteral("1000"));
    ASSERT_TRUE(w->salva());
    const QPoint dove = w->cmdStampa->rect().center();
    const auto mouse = [&](QEvent::Type tipo, bool accoda) {
        auto *e = new QMouseEvent(
            tipo, QPointF(dove), QPointF(w->cmdStampa->mapToGlobal(dove)), Qt::LeftButton,
            tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        if (accoda)
            QCoreApplication::postEvent(w->cmdStampa, e);
        else {
            QCoreApplication::sendEvent(w->cmdStampa, e);
            delete e;
        }
    };
    for (const bool doppio : {true, false}) {
        SCOPED_TRACE(doppio ? "doppio clic" : "clic e spazio");
        aperti = 0;
        // Queued while the first press fills the document.
        mouse(QEvent::MouseButtonPress, true);
        mouse(QEvent::MouseButtonRelease, true);
        w->cmdStampa->click();
        if (doppio) {
            mouse(QEvent::MouseButtonDblClick, false);
            mouse(QEvent::MouseButtonRelease, false);
        } else {
            QTest::keyClick(w->cmdStampa, Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(aperti, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    setFileOpener([](const QString &) { return true; });
}

// A quote whose stored date is no date (written by another program) is
// refused at SALVA while it is only shown, the box named and nothing
// written; a blank date is what its box allows, so that quote is stored.
TEST_F(Preventivi, AStoredDateThatIsNoDateIsRefusedAtSalva)
{
    struct Caso {
        QVariant memorizzata;
        bool salvato;
    };
    const Caso casi[] = {
        {QStringLiteral("31/02/2026"), false},
        {QStringLiteral("ieri"), false},
        {QStringLiteral("12:30"), false},
        {QStringLiteral("10/02/2026"), true},
        {QString(), true},
        {QVariant(), true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.memorizzata.isNull() ? std::string("NULL") : c.memorizzata.toString().toStdString());
        Database::open(QStringLiteral("Preventivi.mdb"))->execute(QStringLiteral("delete from [Preventivi]"));
        testsupport::messages().clear();
        // TOTALE stored stale: only a save that ran writes the prices' sum.
        addRow(QStringLiteral("Preventivi.mdb"), QStringLiteral("Preventivi"),
               {{QStringLiteral("NumeroPreventivo"), 3},
                {QStringLiteral("Intestatario"), QStringLiteral("Bianchi")},
                {QStringLiteral("DataPreventivo"), c.memorizzata},
                {QStringLiteral("Prezzo1"), 100},
                {QStringLiteral("Totale"), 0}});
        auto *w = form<frmPreventivi>();
        w->show();
        auto *data = testsupport::child<QLineEdit>(w, arrayName(QStringLiteral("txtFields"), 8));
        ASSERT_EQ(data->text(), c.memorizzata.toString());
        EXPECT_FALSE(data->isEnabled());
        testsupport::child<QPushButton>(w, QStringLiteral("cmdAggiorna"))->click();
        const auto riga = [this](const char *campo) {
            return leggi(QStringLiteral("Preventivi.mdb"),
                         QStringLiteral("select [%1] from [Preventivi]").arg(QLatin1String(campo)));
        };
        if (c.salvato) {
            EXPECT_EQ(testsupport::messageTexts(), QStringList());
            EXPECT_DOUBLE_EQ(riga("Totale").toDouble(), 100);
        } else {
            EXPECT_EQ(testsupport::messageTexts(),
                      QStringList{QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA "
                                                 "PREVENTIVO\": %1 !!!")
                                      .arg(c.memorizzata.toString())});
            EXPECT_DOUBLE_EQ(riga("Totale").toDouble(), 0);
            EXPECT_EQ(data->text(), c.memorizzata.toString());
        }
        EXPECT_EQ(riga("DataPreventivo").toString(), c.memorizzata.toString());
        EXPECT_EQ(leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select count(*) from [Preventivi]"))
                      .toInt(),
                  1);
        testsupport::closeAllForms();
    }
}

class ElenchiVendite : public SalesTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
};

// Each heading that sorts the quotes' or the contracts' list walks an index
// of its column: the first rows come in the new order without the table
// read whole or sorted apart.
TEST_F(ElenchiVendite, EveryHeadingThatSortsWalksAnIndex)
{
    enum Tipo { Testo, Data, Numero, Cifra };
    struct Colonna {
        const char *campo;
        Tipo tipo;
        const char *primo; // the first cell after the sort (Testo: computed)
    };
    struct Caso {
        const char *archivio, *tabella;
        QList<Colonna> colonne; // the list's columns, in order
        std::function<DBGrid *()> apri;
    };
    const Caso casi[] = {
        {"Preventivi.mdb",
         "Preventivi",
         {{"NumeroPreventivo", Numero, "1"},
          {"DataPreventivo", Data, "01/01/2020"},
          {"Veicolo", Testo, nullptr},
          {"Intestatario", Testo, nullptr}},
         [this] {
             frmPreventivi *w = form<frmPreventivi>();
             w->show();
             return w->DBGrid1;
         }},
        {"Contratti.mdb",
         "Contratti",
         {{"NContratto", Numero, "1"},
          {"DataContratto", Data, "01/01/2020"},
          {"Nominativo", Testo, nullptr},
          {"Marca", Testo, nullptr},
          {"Targa", Testo, nullptr},
          {"ImportoConcordato", Cifra, "100,00"},
          {"TotalePrezzo", Cifra, "100,00"}},
         [this] {
             frmElContratti *w = form<frmElContratti>();
             w->show();
             return w->DBGrid1;
         }},
    };
    // Each column in another order than the rows', accented and not.
    static const char *const testi[] = {"Ùrsula", "bruno", "ÀLDO", "carla", "Èlena", "davide"};
    constexpr int righe = 60;
    for (const Caso &c : casi) {
        const QString archivio = QString::fromLatin1(c.archivio), tabella = QString::fromLatin1(c.tabella);
        SCOPED_TRACE(tabella.toStdString());
        for (int i = 0; i < righe; ++i) {
            QVariantMap riga;
            const int mescolato = (i * 37 + 1) % righe; // 0 on no early row
            for (int k = 0; k < c.colonne.size(); ++k) {
                const QString campo = QString::fromLatin1(c.colonne[k].campo);
                switch (c.colonne[k].tipo) {
                case Testo:
                    riga[campo] = QStringLiteral("%1 %2")
                                      .arg(QString::fromUtf8(testi[(i + k) % 6]))
                                      .arg(righe - 1 - i, 2, 10, QLatin1Char('0'));
                    break;
                case Data:
                    riga[campo] = QDate(2020, 1, 1).addDays(mescolato).toString(QStringLiteral("dd/MM/yyyy"));
                    break;
                case Numero:
                    riga[campo] = mescolato + 1;
                    break;
                case Cifra:
                    riga[campo] = QString::number(100 + mescolato);
                    break;
                }
            }
            addRow(archivio, tabella, riga);
        }
        DBGrid *g = c.apri();
        sqlite3 *h = Database::open(archivio)->handle();
        for (int k = 0; k < c.colonne.size(); ++k) {
            const Colonna &col = c.colonne[k];
            SCOPED_TRACE(col.campo);
            const QStringList fuori = testsupport::scansOrSortsOf(h, tabella, [&] {
                Q_EMIT g->headClick(k);
                testsupport::pump();
                g->viewport()->repaint();
            });
            EXPECT_TRUE(fuori.isEmpty()) << fuori.join(QLatin1Char('\n')).toStdString();
            QString primo = QString::fromUtf8(col.primo);
            if (col.tipo == Testo) {
                // the first of "ÀLDO", the lowest number among them
                int ultima = righe - 1;
                while ((ultima + k) % 6 != 2)
                    --ultima;
                primo = QStringLiteral("ÀLDO %1").arg(righe - 1 - ultima, 2, 10, QLatin1Char('0'));
            }
            EXPECT_EQ(g->cellText(0, k), primo);
        }
        testsupport::closeAllForms();
    }
}

} // namespace
