// A plate is one plate however it came in: stored through the dossier
// window in each way an operator types or pastes it (or as an older archive
// holds it), it is found by every plate look-up of the program, however the
// plate is typed there.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "CercaPratica.h"
#include "Database.h"
#include "LetturaPratica.h"
#include "NoleggioLogic.h"
#include "Recordset.h"
#include "RicercaTarga.h"
#include "ShellTestUtil.h"
#include "frmAllegato2.h"
#include "frmPratica.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// How a plate reaches the dossier's TARGA box.
struct Modo {
    const char *come;
    QString testo;
    bool incollato;
};

// The plate look-ups of the program, each by the text the operator types.
struct Ricerca {
    const char *dove;
    std::function<int(const QString &)> quante; // dossiers found
};

QList<Ricerca> ricerche()
{
    const auto pratiche = [] { return Database::open(QStringLiteral("Pratiche.mdb")); };
    return {
        {"the invoice windows",
         [pratiche](const QString &t) { return int(fatture::praticheTrovate(*pratiche(), t).size()); }},
        {"the official forms",
         [](const QString &t) { return int(cercapratica::praticheConTarga(t).size()); }},
        {"the transport documents",
         [pratiche](const QString &t) {
             return int(letturapratica::conTarga(*pratiche(), t, letturapratica::Targa::Ripulita).size());
         }},
    };
}

class OgniTarga : public ShellTest
{
protected:
    // Types or pastes `testo` into the box as the operator does.
    static void dai(QLineEdit *box, const QString &testo, bool incollato)
    {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        if (incollato) {
            QApplication::clipboard()->setText(testo);
            box->paste();
        } else {
            QTest::keyClicks(box, testo);
        }
        testsupport::pump();
    }

    static QString targaSalvata(int numRif)
    {
        auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                      ->openRecordset(QStringLiteral("select [Targa] from [Pratica] where [NumRif] = ?"),
                                      RecordsetType::Snapshot, {numRif});
        return rs->eof() ? QString() : rs->value(QStringLiteral("Targa")).toString();
    }
};

} // namespace

// Each way of giving the dossier its plate stores it upper case without
// blanks; each look-up finds it by the plate typed in any of those ways,
// and finds a plate an older archive holds as typed the same way.
TEST_F(OgniTarga, OgniModoTrovatoDaOgniRicerca)
{
    const Modo modi[] = {
        {"typed as on the papers", QStringLiteral("AB101CD"), false},
        {"typed in lower case", QStringLiteral("ab102cd"), false},
        {"typed with blanks", QStringLiteral("ab 103 cd"), false},
        {"pasted with blanks", QStringLiteral("ab 104 cd"), true},
        {"pasted with tabs", QStringLiteral("Ab\t105\tcD"), true},
        {"pasted with its line end", QStringLiteral(" ab 106 cd\r\n"), true},
    };
    int rif = 0;
    QStringList guasti;
    for (const Modo &m : modi) {
        ++rif;
        const QString chiave = QStringLiteral("AB10%1CD").arg(rif);
        frmPratica *w = form<frmPratica>();
        ASSERT_TRUE(w->nuovaPratica());
        QLineEdit *targa = w->casella(casellapratica::Targa);
        ASSERT_NE(targa, nullptr);
        messages().clear();
        dai(targa, m.testo, m.incollato);
        if (!w->salva()) {
            guasti << QStringLiteral("%1: not stored (%2)")
                          .arg(QString::fromUtf8(m.come), testsupport::messageTexts().join(QLatin1Char('|')));
            continue;
        }
        const QString numRif = w->Text(1)->text();
        if (targaSalvata(numRif.toInt()) != chiave)
            guasti << QStringLiteral("%1: stored \"%2\", not %3")
                          .arg(QString::fromUtf8(m.come), targaSalvata(numRif.toInt()), chiave);
        w->unload();
        testsupport::pump();
    }
    // As an older archive, or another program, holds them.
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 90}, {"Targa", "ab 190 cd "}});
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 91}, {"Targa", "AB191CD"}});
    QStringList chiavi;
    for (int i = 1; i <= rif; ++i)
        chiavi << QStringLiteral("AB10%1CD").arg(i);
    chiavi << QStringLiteral("AB190CD") << QStringLiteral("AB191CD");
    for (const QString &chiave : chiavi) {
        const QString cifre = chiave.mid(2, 3);
        const QStringList digitate = {chiave, chiave.toLower(), QStringLiteral("ab %1 cd").arg(cifre),
                                      QStringLiteral(" Ab %1CD ").arg(cifre)};
        for (const Ricerca &r : ricerche())
            for (const QString &d : digitate)
                if (const int n = r.quante(d); n != 1)
                    guasti << QStringLiteral("%1 finds %2 dossiers for \"%3\" (stored %4)")
                                  .arg(QString::fromUtf8(r.dove))
                                  .arg(n)
                                  .arg(d, chiave);
    }
    // Nothing else is found: a plate that is another plate, or none.
    for (const Ricerca &r : ricerche())
        for (const QString &d : {QStringLiteral("AB10CD"), QStringLiteral("AB1*CD"), QStringLiteral("   ")})
            if (const int n = r.quante(d); n != 0)
                guasti << QStringLiteral("%1 finds %2 dossiers for \"%3\"")
                              .arg(QString::fromUtf8(r.dove))
                              .arg(n)
                              .arg(d);
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join(QLatin1Char('\n')).toStdString();
}

// A declaration window typed the plate in another way fills its boxes from
// the dossier, and the fleet's kilometres reach the vehicle whose plate an
// older archive holds with blanks.
TEST_F(OgniTarga, LeFinestreTrovanoLaTargaComunqueDigitata)
{
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 7},
                         {"Targa", "ab 123 cd"},
                         {"IntCognome", "D'Angelo"},
                         {"IntNome", "Lucìa"},
                         {"Marca", "FIAT"},
                         {"Modello", "PANDA"}});
    for (const QString &digitata : {QStringLiteral("AB123CD"), QStringLiteral("ab 123 cd")}) {
        SCOPED_TRACE(digitata.toStdString());
        auto *w = new frmAllegato2;
        w->show();
        messages().clear();
        w->Targa->setFocus(Qt::TabFocusReason);
        w->Targa->setText(digitata);
        w->ricercaTarga();
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_TRUE(w->testo(QStringLiteral("Sottoscritto")).contains(QStringLiteral("D'Angelo")))
            << w->testo(QStringLiteral("Sottoscritto")).toStdString();
        w->unload();
        testsupport::pump();
    }
    testsupport::addRow(
        QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
        {{"Marca", "CITROËN"}, {"Modello", "Berlingo"}, {"Targa", "fy 902 lm"}, {"Km", 1000}});
    auto veicoli = Database::open(QStringLiteral("Veicoli.mdb"));
    EXPECT_EQ(noleggio::aggiornaChilometri(*veicoli, {}, QStringLiteral("FY902LM"), QStringLiteral("1200")),
              noleggio::EsitoKm::Aggiornato);
}
