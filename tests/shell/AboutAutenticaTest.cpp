/*
 * Checks the about box and the window that edits the user name and password kept in table Us of
 * Utente.mdb. The tests work the controls by object name, press a button or close the window, and
 * then read the row back through usField() rather than trusting what the window shows. Passwords
 * are stored hashed, so they are checked with PasswordFile::verify(). Answers to a question must
 * be queued before the action that raises it, and a closed window counts as gone only after pump()
 * has run the pending events.
 */
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DataControl.h"
#include "PasswordFile.h"
#include "ShellTestUtil.h"
#include "frmAbout.h"
#include "frmAutentica.h"

using namespace shelltest;
using testsupport::child;
using testsupport::messages;

namespace {

class AboutAutenticaTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // The application version belongs to the whole process, so without this reset the 3.1.7 of
        // one test would still be there for the next.
        QCoreApplication::setApplicationVersion(QString());
        ShellTest::TearDown();
    }

    // Opens a new snapshot at each call, so it sees what is stored now and not what a window still
    // holds. It reads the first row only, which is why the tests also count the rows. An empty
    // table gives an invalid QVariant.
    static QVariant usField(const QString &field)
    {
        auto rs = Database::open(QStringLiteral("Utente.mdb"))
                      ->openRecordset(QStringLiteral("Us"), RecordsetType::Snapshot);
        if (rs->recordCount() == 0)
            return {};
        rs->moveFirst();
        return rs->value(field);
    }
};

TEST_F(AboutAutenticaTest, AboutShowsTitleAndVersion)
{
    // Set before the window is made, so that the label can take it up.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.7"));
    frmAbout *w = form<frmAbout>();
    w->show();
    EXPECT_EQ(child<QLabel>(w, "lblVersion")->text(), QStringLiteral("Versione 3.1.7"));
    EXPECT_EQ(child<QLabel>(w, "lblTitle")->text(), QStringLiteral("Ruk"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Informazioni su Ruk"));

    child<QPushButton>(w, "cmdSysInfo")->click();
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."));

    // Esc presses OK, which closes the box.
    QTest::keyClick(w, Qt::Key_Escape);
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmAbout>());
}

TEST_F(AboutAutenticaTest, UserRecordKeepsThePasswordHashed)
{
    addRow("Utente.mdb", "Us", {{"User", "vecchio"}});
    frmAutentica *w = frmAutentica::apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Autenticazione"));
    // With a row already there the window must open on it in edit mode; saving then changes that
    // row, and the count further down stays at 1.
    EXPECT_EQ(w->Data1->recordset()->editMode(), EditMode::Edit);
    auto *user = child<QLineEdit>(w, "Text1");
    auto *password = child<QLineEdit>(w, "Text2");
    EXPECT_EQ(user->text(), QStringLiteral("vecchio"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->text().isEmpty());

    user->setText(QStringLiteral("mario"));
    QTest::keyClicks(password, QStringLiteral("Segreto"));
    // displayText() is what the screen shows: seven asterisks for the seven letters of "Segreto",
    // while text() would still give the letters.
    EXPECT_EQ(password->displayText(), QStringLiteral("*******"));
    child<QPushButton>(w, "Command1")->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmAutentica>());

    EXPECT_EQ(usField("User").toString(), QStringLiteral("mario"));
    const QString stored = usField("Password").toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Segreto")));
    EXPECT_TRUE(programma::PasswordFile::verify(stored, QStringLiteral("Segreto")));
    EXPECT_EQ(rowCount("Utente.mdb", "Us"), 1);

    // An empty password box leaves the stored password as it was.
    w = frmAutentica::apri();
    child<QLineEdit>(w, "Text1")->setText(QStringLiteral("luigi"));
    child<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(usField("User").toString(), QStringLiteral("luigi"));
    // The stored text itself is compared, so even the same password hashed afresh into another
    // text would be noticed.
    EXPECT_EQ(usField("Password").toString(), stored);
}

TEST_F(AboutAutenticaTest, UserRecordIsMadeWhenTheTableIsEmpty)
{
    // No row is added first, so the save has to create the record, and must do so without showing
    // any message.
    frmAutentica *w = frmAutentica::apri();
    child<QLineEdit>(w, "Text1")->setText(QStringLiteral("primo"));
    child<QLineEdit>(w, "Text2")->setText(QStringLiteral("abc"));
    child<QPushButton>(w, "Command1")->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rowCount("Utente.mdb", "Us"), 1);
    EXPECT_EQ(usField("User").toString(), QStringLiteral("primo"));
    EXPECT_TRUE(programma::PasswordFile::verify(usField("Password").toString(), QStringLiteral("abc")));
}

// A user name pasted with blanks at its ends is stored without them; the
// password keeps every blank it was typed with.
TEST_F(AboutAutenticaTest, UserNameStoredWithoutEndBlanksPasswordWithEveryBlank)
{
    frmAutentica *w = frmAutentica::apri();
    auto *user = child<QLineEdit>(w, "Text1");
    auto *password = child<QLineEdit>(w, "Text2");
    // Everything is selected first so that the paste replaces the content instead of adding to it.
    user->selectAll();
    QApplication::clipboard()->setText(QStringLiteral(" Anna Bis "));
    user->paste();
    QTest::keyClicks(password, QStringLiteral(" pw "));
    child<QPushButton>(w, "Command1")->click();
    testsupport::pump();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(usField("User"), QVariant(QStringLiteral("Anna Bis")));
    const QString stored = usField("Password").toString();
    EXPECT_TRUE(programma::PasswordFile::verify(stored, QStringLiteral(" pw ")));
    // The check above alone would not be enough: this one shows that the blanks are part of the
    // password and not ignored when it is verified.
    EXPECT_FALSE(programma::PasswordFile::verify(stored, QStringLiteral("pw")));
}

// The close box on a typed user asks as every record does: Sì stores the
// user and the password, No gives them up, Annulla keeps the window as
// typed; left untouched it closes without a word.
TEST_F(AboutAutenticaTest, TheCloseBoxAsksAboutATypedUser)
{
    // A risposta of 0 means that no question may appear. For utente, nullptr leaves the box alone,
    // and an empty password types nothing.
    const struct {
        const char *caso;
        bool esistente;
        const char *utente; // nullptr: nothing typed
        const char *password;
        int risposta;
        bool chiusa;
        const char *memorizzato; // the user stored afterwards, nullptr: none
    } casi[] = {
        {"untouched", true, nullptr, "", 0, true, "vecchio"},
        {"user, Sì", true, "D'Alessandro Niccolò", "", vb::Yes, true, "D'Alessandro Niccolò"},
        {"password only, Sì", true, nullptr, "Pàssword segreta", vb::Yes, true, "vecchio"},
        {"user, No", true, "D'Alessandro Niccolò", "x", vb::No, true, "vecchio"},
        {"user, Annulla", true, "D'Alessandro Niccolò", "x", vb::Cancel, false, "vecchio"},
        {"empty table, Sì", false, "primo", "abc", vb::Yes, true, "primo"},
        {"empty table, No", false, "primo", "abc", vb::No, true, nullptr},
        {"empty table, untouched", false, nullptr, "", 0, true, nullptr},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // All cases run in one test on the same database, so the row left by the previous case has
        // to go first.
        Database::open(QStringLiteral("Utente.mdb"))->execute(QStringLiteral("delete from [Us]"));
        if (c.esistente)
            addRow("Utente.mdb", "Us",
                   {{"User", "vecchio"}, {"Password", programma::PasswordFile::hash("prima")}});
        frmAutentica *w = frmAutentica::apri();
        if (c.utente)
            child<QLineEdit>(w, "Text1")->setText(QString::fromUtf8(c.utente));
        if (*c.password)
            child<QLineEdit>(w, "Text2")->setText(QString::fromUtf8(c.password));
        messages().clear();
        // Queued only when a question is expected; an unexpected one is caught by the message
        // count below.
        if (c.risposta)
            testsupport::answerNext({c.risposta});
        w->close();
        testsupport::pump();
        EXPECT_EQ(messages().size(), c.risposta ? 1 : 0)
            << testsupport::messageTexts().join(" | ").toStdString();
        if (c.risposta) {
            EXPECT_EQ(messages().at(0).text, QStringLiteral("Salvare ???"));
        }
        EXPECT_EQ(formLoaded<frmAutentica>(), !c.chiusa);
        // With nullptr the table must still be empty: usField() then returns an invalid QVariant,
        // equal to the one built here.
        EXPECT_EQ(usField("User"), c.memorizzato ? QVariant(QString::fromUtf8(c.memorizzato)) : QVariant());
        if (c.esistente) {
            // The password changes only when one was typed and the answer was Yes. In "user, Sì"
            // the name is stored but the box was empty, so the old "prima" must still verify.
            const bool nuova = *c.password && c.risposta == vb::Yes;
            EXPECT_TRUE(programma::PasswordFile::verify(usField("Password").toString(),
                                                        nuova ? QString::fromUtf8(c.password)
                                                              : QStringLiteral("prima")));
        }
        // After Annulla the window must still hold both texts as typed. It is then closed with No,
        // or it would stay open into the next case.
        if (!c.chiusa) {
            EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), QString::fromUtf8(c.utente));
            EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), QString::fromUtf8(c.password));
            testsupport::answerNext({vb::No});
            w->close();
            testsupport::pump();
            EXPECT_FALSE(formLoaded<frmAutentica>());
        }
        // At most one row and not exactly one, because giving up on an empty table leaves it
        // empty.
        EXPECT_LE(rowCount("Utente.mdb", "Us"), 1);
    }
}

} // namespace
