// A number on paper belongs to a stored record: a transport document or a
// quote prints only once stored (asked first, as a way out asks), a number
// typed over a new record's proposal is kept and checked, and a record open
// with typed changes in its own window is not deleted from its list.
#include <QLineEdit>
#include <functional>

#include "ContrattiTables.h"
#include "MsgBox.h"
#include "NumeroSuccessivo.h"
#include "PraticaSnapshot.h"
#include "PrintRecorder.h"
#include "SalesTestUtil.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmElencoPratiche.h"
#include "frmPraticaNolo.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

using namespace salestest;
using namespace vendite::casellacontratto;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class NumeriSullaCarta : public SalesTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
    static int conta(const QString &database, const QString &tabella)
    {
        return leggi(database, QStringLiteral("select count(*) from [%1]").arg(tabella)).toInt();
    }
    static QString testi()
    {
        QStringList t;
        for (const auto &m : messages())
            t << m.text;
        return t.join(QStringLiteral(" | "));
    }
};

// A numbered window driven as its operator drives it.
struct Documento {
    const char *nome;
    const char *archivio, *tabella, *campoNumero, *campoNome;
    std::function<bool()> nuovo;                     // Aggiungi
    std::function<void(const QString &)> scriviNome; // the addressee typed
    std::function<bool()> modifica;                  // Modifica of the record shown
    std::function<bool()> stampa;                    // the printout that carries the number
    std::function<QString()> numero;                 // the number box
};

const QList<Documento> &documenti()
{
    static const QList<Documento> d = {
        {"documento di trasporto", "Trasporto.mdb", "Trasporto", "Numero", "Cliente",
         [] {
             frmTrasporto *w = form<frmTrasporto>();
             w->show();
             return w->aggiungi();
         },
         [](const QString &t) { form<frmTrasporto>()->txtFields(4)->setText(t); },
         [] { return form<frmTrasporto>()->modifica(); }, [] { return form<frmTrasporto>()->stampa(); },
         [] { return form<frmTrasporto>()->txtFields(0)->text(); }},
        {"preventivo", "Preventivi.mdb", "Preventivi", "NumeroPreventivo", "Intestatario",
         [] {
             frmPreventivi *w = form<frmPreventivi>();
             w->show();
             w->aggiungi();
             return true;
         },
         [](const QString &t) { form<frmPreventivi>()->txtFields(0)->setText(t); },
         [] {
             form<frmPreventivi>()->modifica();
             return true;
         },
         [] { return form<frmPreventivi>()->stampaPreventivo(); },
         [] { return form<frmPreventivi>()->txtFields(7)->text(); }},
    };
    return d;
}

} // namespace

// Printed before it is stored, a new document asks: Sì stores it and prints
// the stored number, No and Annulla print nothing and store nothing. A
// stored document changed on screen prints as stored when the changes are
// given up.
TEST_F(NumeriSullaCarta, ANumberedDocumentPrintsOnlyOnceStored)
{
    const struct {
        const char *nome;
        int risposta;
        bool stampato;
        int memorizzati;
    } casi[] = {
        {"Sì", vb::Yes, true, 1},
        {"No", vb::No, false, 0},
        {"Annulla", vb::Cancel, false, 0},
    };
    for (const Documento &d : documenti()) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(d.nome) + ": " + c.nome);
            Database::open(QString::fromUtf8(d.archivio))
                ->execute(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(d.tabella)));
            messages().clear();
            ASSERT_TRUE(d.nuovo());
            const QString proposto = d.numero();
            d.scriviNome(QStringLiteral("Nicolò D'Àrco"));
            ScopedPrintRecorder rec;
            answerNext({c.risposta});
            EXPECT_EQ(d.stampa(), c.stampato);
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("Salvar"))) << testi().toStdString();
            EXPECT_EQ(rec.jobs().size(), c.stampato ? 1 : 0);
            EXPECT_EQ(conta(QString::fromUtf8(d.archivio), QString::fromUtf8(d.tabella)), c.memorizzati);
            if (c.stampato) {
                EXPECT_EQ(leggi(QString::fromUtf8(d.archivio),
                                QStringLiteral("select [%1] from [%2]")
                                    .arg(QString::fromUtf8(d.campoNumero), QString::fromUtf8(d.tabella)))
                              .toString(),
                          proposto);
                EXPECT_EQ(d.numero(), proposto);
            }
            // Nothing on paper for No: the next document may take the number.
            if (c.risposta == vb::No) {
                ASSERT_TRUE(d.nuovo());
                EXPECT_EQ(d.numero(), proposto);
            }
            testsupport::closeAllForms();
        }
    }

    // A stored document changed on screen: No gives the change up and prints
    // the stored addressee; nothing is asked when nothing changed.
    for (const Documento &d : documenti()) {
        SCOPED_TRACE(d.nome);
        Database::open(QString::fromUtf8(d.archivio))
            ->execute(QStringLiteral("delete from [%1]").arg(QString::fromUtf8(d.tabella)));
        ASSERT_TRUE(d.nuovo());
        d.scriviNome(QStringLiteral("ROSSI"));
        answerNext({vb::Yes});
        ASSERT_TRUE(d.stampa());
        ASSERT_TRUE(d.modifica());
        d.scriviNome(QStringLiteral("BIANCHI"));
        messages().clear();
        ScopedPrintRecorder rec;
        answerNext({vb::No});
        EXPECT_TRUE(d.stampa());
        EXPECT_EQ(messages().size(), 1) << testi().toStdString();
        EXPECT_EQ(rec.jobs().size(), 1);
        EXPECT_EQ(leggi(QString::fromUtf8(d.archivio),
                        QStringLiteral("select [%1] from [%2]")
                            .arg(QString::fromUtf8(d.campoNome), QString::fromUtf8(d.tabella)))
                      .toString(),
                  QStringLiteral("ROSSI"));
        messages().clear();
        EXPECT_TRUE(d.stampa());
        EXPECT_TRUE(messages().isEmpty()) << testi().toStdString();
        testsupport::closeAllForms();
    }
}

// A printed transport document given another consignee is another document:
// No keeps everything; Sì keeps the printed one as it was and stores the
// change as a new document under the next number, which is what its paper
// carries. Neither number is given again.
TEST_F(NumeriSullaCarta, APrintedTransportDocumentGivenAnotherConsigneeIsANewOne)
{
    const auto documenti = [] {
        return testsupport::rowsOf(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"));
    };
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    w->txtFields(4)->setText(QStringLiteral("ROSSI"));
    answerNext({vb::Yes});
    ASSERT_TRUE(w->stampa());
    ASSERT_EQ(documenti().size(), 1);
    const QVariantMap stampato = documenti()[0];
    ASSERT_EQ(stampato[QStringLiteral("Numero")].toString(), QStringLiteral("1"));

    ASSERT_TRUE(w->modifica());
    w->txtFields(4)->setText(QStringLiteral("BIANCHI"));
    const struct {
        const char *nome;
        int risposta;
        bool salvato;
    } casi[] = {{"No", vb::No, false}, {"Sì", vb::Yes, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        messages().clear();
        answerNext({c.risposta});
        EXPECT_EQ(w->salva(), c.salvato);
        ASSERT_EQ(messages().size(), 1) << testi().toStdString();
        EXPECT_EQ(
            messages()[0].text,
            QStringLiteral("Il documento di trasporto n° 1 è già stato stampato: con un altro destinatario "
                           "è un altro documento.\nCon Sì il documento di trasporto n° 1 resta com'è, con "
                           "il suo numero e il primo destinatario, e le modifiche si salvano come un nuovo "
                           "documento di trasporto con il prossimo numero; quanto ha ricevuto il primo "
                           "destinatario si corregge con una nota di credito.\nSalvare le modifiche come "
                           "un nuovo documento di trasporto ???"));
        EXPECT_TRUE(messages()[0].style & vb::DefaultButton2);
        const QList<QVariantMap> righe = documenti();
        ASSERT_EQ(righe.size(), c.salvato ? 2 : 1);
        EXPECT_EQ(righe[0], stampato);
    }
    const QVariantMap nuovo = documenti().value(1);
    EXPECT_EQ(nuovo[QStringLiteral("Numero")].toString(), QStringLiteral("2"));
    EXPECT_EQ(nuovo[QStringLiteral("Cliente")].toString(), QStringLiteral("BIANCHI"));
    EXPECT_NE(nuovo[QStringLiteral("IdTrasporto")], stampato[QStringLiteral("IdTrasporto")]);
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("2"));

    ScopedPrintRecorder rec;
    messages().clear();
    ASSERT_TRUE(w->stampa());
    EXPECT_TRUE(messages().isEmpty()) << testi().toStdString();
    const QString carta = rec.textStrings().join(QLatin1Char('\n'));
    EXPECT_TRUE(carta.contains(QStringLiteral("BIANCHI"))) << carta.toStdString();
    EXPECT_FALSE(carta.contains(QStringLiteral("ROSSI"))) << carta.toStdString();
    NumeriTabella numeri;
    numeri.tabella = QStringLiteral("Trasporto");
    numeri.campo = QStringLiteral("Numero");
    auto db = Database::open(QStringLiteral("Trasporto.mdb"));
    EXPECT_TRUE(numeroTenuto(*db, numeri, 1));
    EXPECT_TRUE(numeroTenuto(*db, numeri, 2));
    ASSERT_TRUE(w->aggiungi());
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("3"));
}

// A number typed over a new transport document's or contract's proposal is
// the document's number: kept at Salva, refused (naming its box) when
// another document holds it or it does not fit; the proposal left alone is
// given again at Salva, as another document may have taken it meanwhile.
TEST_F(NumeriSullaCarta, ANumberTypedOverTheProposalIsKeptAndChecked)
{
    struct Finestra {
        const char *nome;
        const char *archivio, *tabella, *campo;
        std::function<QLineEdit *()> nuovo; // the new record's number box
        std::function<void()> nome_;        // an addressee typed
        std::function<bool()> salva;
    };
    const Finestra finestre[] = {
        {"documento di trasporto", "Trasporto.mdb", "Trasporto", "Numero",
         [] {
             frmTrasporto *w = form<frmTrasporto>();
             w->show();
             return w->aggiungi() ? w->txtFields(0) : nullptr;
         },
         [] { form<frmTrasporto>()->txtFields(4)->setText(QStringLiteral("Sant'Elia")); },
         [] { return form<frmTrasporto>()->salva(); }},
        {"contratto", "Contratti.mdb", "Contratti", "NContratto",
         [] {
             frmContratto *w = form<frmContratto>();
             w->show();
             PraticaSnapshot p;
             p.marca = QStringLiteral("FIAT");
             p.intCognome = QStringLiteral("D'ANGELO");
             return w->apriDaPratica(p) ? w->txtFields(NContratto) : nullptr;
         },
         [] { form<frmContratto>()->txtFields(Nominativo)->setText(QStringLiteral("D'ANGELO")); },
         [] {
             answerNext({vb::Yes});
             return form<frmContratto>()->salva();
         }},
    };
    const struct {
        const char *nome;
        const char *scritto;    // nullptr: the proposal left alone
        bool altroNelFrattempo; // another record takes the proposal before Salva
        const char *messaggio;  // nullptr: stored
        qint64 memorizzato;
    } casi[] = {
        {"proposta", nullptr, false, nullptr, 8},
        {"proposta presa da un altro", nullptr, true, nullptr, 9},
        {"scritto libero", "42", false, nullptr, 42},
        {"scritto libero, proposta presa", "42", true, nullptr, 42},
        {"scritto di un altro", "7", false, "già", 0},
        {"scritto zero", "0", false, "non valido", 0},
        {"scritto con lettere", "4a", false, "valido", 0},
    };
    for (const Finestra &f : finestre) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            const QString archivio = QString::fromUtf8(f.archivio), tabella = QString::fromUtf8(f.tabella),
                          campo = QString::fromUtf8(f.campo);
            Database::open(archivio)->execute(QStringLiteral("delete from [%1]").arg(tabella));
            addRow(archivio, tabella, {{campo, 3}});
            addRow(archivio, tabella, {{campo, 7}});
            messages().clear();
            QLineEdit *box = f.nuovo();
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->text(), QStringLiteral("8"));
            if (c.scritto)
                box->setText(QString::fromUtf8(c.scritto));
            f.nome_();
            if (c.altroNelFrattempo)
                addRow(archivio, tabella, {{campo, 8}});
            const bool salvato = f.salva();
            EXPECT_EQ(salvato, c.messaggio == nullptr) << testi().toStdString();
            const int prima = 2 + (c.altroNelFrattempo ? 1 : 0);
            if (c.messaggio) {
                EXPECT_TRUE(testi().contains(QString::fromUtf8(c.messaggio))) << testi().toStdString();
                EXPECT_EQ(conta(archivio, tabella), prima);
                // What was typed stays in its box.
                EXPECT_EQ(box->text(), QString::fromUtf8(c.scritto));
            } else {
                EXPECT_EQ(conta(archivio, tabella), prima + 1);
                EXPECT_EQ(leggi(archivio, QStringLiteral("select max([%1]) from [%2]").arg(campo, tabella))
                              .toLongLong(),
                          std::max<qint64>(c.memorizzato, c.altroNelFrattempo ? 8 : 7));
                EXPECT_EQ(
                    leggi(archivio,
                          QStringLiteral("select count(*) from [%1] where [%2] = ?").arg(tabella, campo),
                          {c.memorizzato})
                        .toInt(),
                    1);
                EXPECT_EQ(box->text(), QString::number(c.memorizzato));
            }
            testsupport::closeAllForms();
        }
    }
}

// The rental list and the contract list delete a letter or a contract open
// in its own window, with typed changes or without, only after the delete
// question names that window (No keeps it); once deleted, closing the
// window stores nothing.
TEST_F(NumeriSullaCarta, ARecordOpenInItsWindowIsDeletedOnlyAfterAQuestionNamingIt)
{
    struct Caso {
        const char *nome;
        const char *archivio, *tabella, *chiave;
        QVariantMap riga;
        const char *finestra;                       // its title, as the refusal names it
        std::function<bool(const QVariant &)> apri; // opens the record in its window
        std::function<void()> cambia;               // a change typed there
        std::function<void()> elimina;              // "Elimina" of the list
    };
    const Caso casi[] = {
        {"lettera di noleggio",
         "Noleggio.mdb",
         "Noleggio",
         "IdNoleggio",
         {{"NLettera", 4}, {"Cognome", "D'ALESSANDRO"}, {"Targa", "FG456HI"}},
         "Pratica Noleggio",
         [](const QVariant &id) {
             frmPraticaNolo *w = form<frmPraticaNolo>();
             w->show();
             return w->apriLettera(id);
         },
         [] { form<frmPraticaNolo>()->txtFields(10)->setText(QStringLiteral("D'ALESSANDRO ANTONIO")); },
         [] {
             frmElencoPratiche *l = form<frmElencoPratiche>();
             l->show();
             l->elimina();
         }},
        {"contratto",
         "Contratti.mdb",
         "Contratti",
         "IdAcquisto",
         {{"NContratto", 12}, {"Nominativo", "NICOLÒ PIÙ"}, {"Marca", "LANCIA"}},
         "Contratto",
         [](const QVariant &id) {
             frmContratto *w = form<frmContratto>();
             w->show();
             return w->apriContratto(id.toInt());
         },
         [] { form<frmContratto>()->txtFields(Nominativo)->setText(QStringLiteral("NICOLÒ PIÙ SRL")); },
         [] {
             frmElContratti *l = form<frmElContratti>();
             l->show();
             l->elimina();
         }},
    };
    for (const Caso &c : casi) {
        for (const bool cambiato : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (cambiato ? ": cambiato" : ": senza cambi"));
            const QString archivio = QString::fromUtf8(c.archivio), tabella = QString::fromUtf8(c.tabella);
            Database::open(archivio)->execute(QStringLiteral("delete from [%1]").arg(tabella));
            const QVariant id = addRow(archivio, tabella, c.riga, QString::fromUtf8(c.chiave));
            ASSERT_TRUE(c.apri(id));
            if (cambiato)
                c.cambia();
            // The one delete question names the window, No by default: No keeps it.
            messages().clear();
            testsupport::answerNext({vb::No});
            c.elimina();
            ASSERT_EQ(messages().size(), 1) << testi().toStdString();
            EXPECT_TRUE(
                messages()[0].text.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.finestra))))
                << testi().toStdString();
            EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
            EXPECT_EQ(conta(archivio, tabella), 1);
            // Sì deletes it, and its window keeps nothing to store.
            messages().clear();
            testsupport::answerNext({vb::Yes});
            c.elimina();
            EXPECT_EQ(conta(archivio, tabella), 0);
            testsupport::answerNext({vb::Yes, vb::Yes, vb::Yes});
            testsupport::closeAllForms();
            EXPECT_EQ(conta(archivio, tabella), 0) << testi().toStdString();
        }
    }
}
