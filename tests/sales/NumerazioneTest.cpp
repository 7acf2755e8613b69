// A numbered save that fails (here the archive refuses the row) says so,
// stores nothing, keeps what was typed and the boxes open, and the next
// "Salva" stores the record with its number: for quotes and transport
// documents alike.
#include <functional>

#include "SalesTestUtil.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

using namespace salestest;

namespace {

// Nothing is added to the base fixture, because each case names its own archive and window.
class SalvataggioNumerato : public SalesTest
{
};

TEST_F(SalvataggioNumerato, AFailedSaveKeepsEverythingAndTheNextOneNumbers)
{
    // The functions ask form for the window each time instead of keeping a pointer. They count on
    // getting the same open window, since salva must find what was typed after apri.
    const struct {
        const char *archivio, *tabella, *campoNumero, *campoTesto, *messaggio;
        std::function<QLineEdit *()> apri; // opens the window on a new record; the typed box
        std::function<bool()> salva;
        std::function<bool()> aperto; // the boxes are open for typing
        std::function<QString()> numero;
    } casi[] = {
        {"Preventivi.mdb", "Preventivi", "NumeroPreventivo", "Intestatario",
         "Il preventivo non è stato salvato.",
         [] {
             frmPreventivi *w = form<frmPreventivi>();
             w->show();
             w->aggiungi();
             return static_cast<QLineEdit *>(w->txtFields(0));
         },
         [] { return form<frmPreventivi>()->salva(); },
         [] { return form<frmPreventivi>()->txtFields(0)->isEnabled(); },
         [] { return form<frmPreventivi>()->txtFields(7)->text(); }},
        {"Trasporto.mdb", "Trasporto", "Numero", "Cliente", "Il documento non è stato salvato.",
         [] {
             frmTrasporto *w = form<frmTrasporto>();
             w->show();
             w->aggiungi();
             return static_cast<QLineEdit *>(w->txtFields(4));
         },
         [] { return form<frmTrasporto>()->salva(); },
         [] { return form<frmTrasporto>()->Picture2->isEnabled(); },
         [] { return form<frmTrasporto>()->txtFields(0)->text(); }},
    };
    for (const auto &c : casi) {
        const QString archivio = QString::fromUtf8(c.archivio);
        const QString tabella = QString::fromUtf8(c.tabella);
        // The stored 41 makes 42 the next number, and it is the one row that must remain after the
        // failed save.
        addRow(archivio, tabella, {{QString::fromUtf8(c.campoNumero), 41}});
        QLineEdit *box = c.apri();
        ASSERT_NE(box, nullptr) << c.tabella;
        box->setText(QStringLiteral("Dell'Orto Àngela"));
        auto db = Database::open(archivio);
        // The trigger refuses every insert into the table, so it is created only after the row
        // with 41 is in. SQLite's abort undoes the statement and hands back "archivio pieno" as
        // the error text, which the message must carry.
        db->execute(QStringLiteral("create trigger rifiuta before insert on [%1] "
                                   "begin select raise(abort, 'archivio pieno'); end")
                        .arg(tabella));
        testsupport::messages().clear();

        EXPECT_FALSE(c.salva()) << c.tabella;
        ASSERT_EQ(testsupport::messages().size(), 1) << c.tabella;
        const QString testo = testsupport::messages().first().text;
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Salvataggio non riuscito: "))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("archivio pieno"))) << testo.toStdString();
        // The message is built from three parts: the fixed opening, the database's error, and on a
        // last line the window's own sentence.
        EXPECT_TRUE(testo.endsWith(QLatin1Char('\n') + QString::fromUtf8(c.messaggio)))
            << testo.toStdString();
        EXPECT_EQ(leggi(archivio, QStringLiteral("select count(*) from [%1]").arg(tabella)).toInt(), 1);
        EXPECT_EQ(box->text(), QStringLiteral("Dell'Orto Àngela")) << c.tabella;
        EXPECT_TRUE(c.aperto()) << c.tabella;

        // Only the obstacle is removed. Nothing is typed again, so the second save has to work
        // from what the window kept.
        db->execute(QStringLiteral("drop trigger rifiuta"));
        ASSERT_TRUE(c.salva()) << c.tabella;
        // The record is found by the typed name, passed as a parameter so its apostrophe needs no
        // doubling. Getting 42 and not 43 shows that the failed attempt used up no number.
        EXPECT_EQ(leggi(archivio,
                        QStringLiteral("select [%1] from [%2] where [%3] = ?")
                            .arg(QString::fromUtf8(c.campoNumero), tabella, QString::fromUtf8(c.campoTesto)),
                        {QStringLiteral("Dell'Orto Àngela")})
                      .toInt(),
                  42)
            << c.tabella;
        EXPECT_EQ(c.numero(), QStringLiteral("42")) << c.tabella;
        // A successful save closes the boxes, the opposite of what is required after the failure.
        EXPECT_FALSE(c.aperto()) << c.tabella;
    }
}

} // namespace
