// A number typed over a stored record's number: never one another record of
// the table holds, never past what the table keeps, never cut to fit; the
// record keeps its own number. One table over every numbered sales window.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <functional>

#include "ContrattiTables.h"
#include "MsgBox.h"
#include "NumeroSuccessivo.h"
#include "SalesTestUtil.h"
#include "frmContratto.h"
#include "frmPraticaNolo.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

using namespace salestest;
using namespace vendite::casellacontratto;

namespace {

class NumeriDigitati : public SalesTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
};

struct Finestra {
    const char *nome;
    const char *archivio, *tabella, *campo, *campoNome;
    const char *casella; // as the messages name it
    // Opens the window on the record named `nome` in edit and gives its number box.
    std::function<QLineEdit *(const QVariant &chiave)> apri;
    std::function<bool()> salva;
    const char *chiave; // the key field addRow returns
    bool scritto;       // the operator can type into the box (else code writes it)
};

const QList<Finestra> &finestre()
{
    static const QList<Finestra> f = {
        {"documento di trasporto", "Trasporto.mdb", "Trasporto", "Numero", "Cliente", "N° DOCUM.",
         [](const QVariant &chiave) -> QLineEdit * {
             frmTrasporto *w = form<frmTrasporto>();
             w->show();
             w->datPrimaryRS->findFirst(QStringLiteral("[IdTrasporto] = ?"), {chiave});
             return w->modifica() ? w->txtFields(0) : nullptr;
         },
         [] { return form<frmTrasporto>()->salva(); }, "IdTrasporto", true},
        {"preventivo", "Preventivi.mdb", "Preventivi", "NumeroPreventivo", "Intestatario",
         "NUMERO PREVENTIVO",
         [](const QVariant &chiave) -> QLineEdit * {
             frmPreventivi *w = form<frmPreventivi>();
             w->show();
             w->datPrimaryRS->findFirst(QStringLiteral("[Codice] = ?"), {chiave});
             w->modifica();
             return w->txtFields(7);
         },
         [] { return form<frmPreventivi>()->salva(); }, "Codice", false},
        {"lettera di noleggio", "Noleggio.mdb", "Noleggio", "NLettera", "Cognome", "N° Lettera",
         [](const QVariant &chiave) -> QLineEdit * {
             frmPraticaNolo *w = form<frmPraticaNolo>();
             w->show();
             return w->apriLettera(chiave) ? w->txtFields(0) : nullptr;
         },
         [] { return form<frmPraticaNolo>()->salva(); }, "IdNoleggio", false},
        {"contratto", "Contratti.mdb", "Contratti", "NContratto", "Nominativo", "N° CONTRATTO",
         [](const QVariant &chiave) -> QLineEdit * {
             frmContratto *w = form<frmContratto>();
             w->show();
             return w->apriContratto(chiave.toInt()) ? w->txtFields(NContratto) : nullptr;
         },
         [] {
             testsupport::answerNext({vb::Yes});
             return form<frmContratto>()->salva();
         },
         "IdAcquisto", true},
    };
    return f;
}

// Pasted as the operator pastes, or written by code into a box the operator cannot type in.
void scrivi(QLineEdit *box, const QString &testo, bool scritto)
{
    if (!scritto) {
        box->setText(testo);
        return;
    }
    QApplication::clipboard()->setText(testo);
    box->selectAll();
    box->paste();
}

} // namespace

// A number the operator pastes that no number of the table can be is
// refused at the paste, the box as it was, naming it: not only at Salva.
TEST_F(NumeriDigitati, APasteThatIsNoNumberIsRefusedAtOnce)
{
    for (const Finestra &f : finestre()) {
        if (!f.scritto)
            continue;
        SCOPED_TRACE(f.nome);
        Database::open(f.archivio)->execute(QStringLiteral("delete from [%1]").arg(f.tabella));
        const QVariant chiave =
            addRow(f.archivio, f.tabella, {{f.campo, 41}, {f.campoNome, "Rossi"}}, f.chiave);
        QLineEdit *box = f.apri(chiave);
        ASSERT_TRUE(box);
        for (const char *incollato : {"12345678901234567890123", "12a"}) {
            testsupport::messages().clear();
            scrivi(box, QString::fromLatin1(incollato), true);
            testsupport::pump();
            EXPECT_EQ(box->text(), QStringLiteral("41")) << incollato;
            const QString detto = testsupport::messageTexts().join('|');
            EXPECT_TRUE(detto.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(f.casella))))
                << incollato << ": " << detto.toStdString();
        }
        testsupport::closeAllForms();
    }
}

TEST_F(NumeriDigitati, EveryNumberedWindowRefusesAnotherRecordsNumberAndOneThatDoesNotFit)
{
    const QString troppoLungo = QStringLiteral("99999999999999999999999");
    const struct {
        const char *nome;
        QString testo;
        const char *messaggio; // empty: stored
        qint64 memorizzato;    // the number stored in the end
    } casi[] = {
        {"numero di un altro record", QStringLiteral("12"), "già usato", 41},
        {"incollato oltre il limite", troppoLungo, "valido", 41},
        {"un oltre il massimo", QString::number(kNumeroMassimo + 1), "valido", 41},
        {"zero", QStringLiteral("0"), "non valido", 41},
        {"vuoto", QString(), "non valido", 41},
        {"il proprio", QStringLiteral("41"), nullptr, 41},
        {"libero", QStringLiteral("1500"), nullptr, 1500},
    };
    for (const Finestra &f : finestre()) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            Database::open(f.archivio)->execute(QStringLiteral("delete from [%1]").arg(f.tabella));
            addRow(f.archivio, f.tabella, {{f.campo, 12}, {f.campoNome, QStringLiteral("Dell'Àcqua")}});
            const QVariant chiave =
                addRow(f.archivio, f.tabella, {{f.campo, 41}, {f.campoNome, QStringLiteral("Sant'Orsola")}},
                       f.chiave);
            QLineEdit *box = f.apri(chiave);
            ASSERT_TRUE(box);
            ASSERT_EQ(box->text(), QStringLiteral("41"));
            testsupport::messages().clear();
            scrivi(box, c.testo, f.scritto);
            testsupport::pump();
            // A paste that is no number is refused whole at once, the box as
            // it was; anything else is never cut to fit: what was written is
            // what the check reads.
            const bool rifiutatoIncollando = box->text() != c.testo;
            if (rifiutatoIncollando) {
                EXPECT_EQ(box->text(), QStringLiteral("41"));
                EXPECT_TRUE(c.messaggio && f.scritto);
                const QString detto = testsupport::messageTexts().join('|');
                EXPECT_TRUE(c.messaggio && detto.contains(QString::fromUtf8(c.messaggio)))
                    << detto.toStdString();
                EXPECT_TRUE(detto.contains(QString::fromUtf8(f.casella))) << detto.toStdString();
            }
            testsupport::messages().clear();
            const bool salvato = f.salva();
            if (rifiutatoIncollando) {
                EXPECT_TRUE(salvato) << testsupport::messageTexts().join('|').toStdString();
            } else if (c.messaggio) {
                EXPECT_FALSE(salvato);
                ASSERT_FALSE(testsupport::messages().isEmpty());
                const QString detto = testsupport::messages().first().text;
                EXPECT_TRUE(detto.contains(QString::fromUtf8(c.messaggio))) << detto.toStdString();
                EXPECT_TRUE(detto.contains(QString::fromUtf8(f.casella))) << detto.toStdString();
                EXPECT_EQ(box->text(), c.testo);
            } else {
                EXPECT_TRUE(salvato) << testsupport::messageTexts().join('|').toStdString();
            }
            const auto numeri = testsupport::rowsOf(
                f.archivio, QStringLiteral("select [%1] from [%2] order by [%1]").arg(f.campo, f.tabella));
            ASSERT_EQ(numeri.size(), 2);
            EXPECT_EQ(numeri[0].value(f.campo).toLongLong(), 12);
            EXPECT_EQ(numeri[1].value(f.campo).toLongLong(), c.memorizzato);
            testsupport::answerNext({vb::No});
            testsupport::closeAllForms();
            testsupport::answerNext({});
        }
    }
}

// Numbers used up: the proposal says so instead of a number the save refuses.
TEST_F(NumeriDigitati, UsedUpNumbersAreSaidNotProposed)
{
    addRow(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"),
           {{QStringLiteral("Numero"), kNumeroMassimo}});
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    testsupport::messages().clear();
    EXPECT_FALSE(w->aggiungi());
    ASSERT_FALSE(testsupport::messages().isEmpty());
    EXPECT_TRUE(testsupport::messages().first().text.contains(QStringLiteral("esauriti")));
    EXPECT_EQ(
        leggi(QStringLiteral("Trasporto.mdb"), QStringLiteral("select count(*) from [Trasporto]")).toInt(),
        1);
}
