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
        QCoreApplication::setApplicationVersion(QString());
        ShellTest::TearDown();
    }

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
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.7"));
    frmAbout *w = form<frmAbout>();
    w->show();
    EXPECT_EQ(child<QLabel>(w, "lblVersion")->text(), QStringLiteral("Versione 3.1.7"));
    EXPECT_EQ(child<QLabel>(w, "lblTitle")->text(), QStringLiteral("Ruk"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Informazioni su Ruk"));

    child<QPushButton>(w, "cmdSysInfo")->click();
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
    EXPECT_EQ(w->Data1->recordset()->editMode(), EditMode::Edit);
    auto *user = child<QLineEdit>(w, "Text1");
    auto *password = child<QLineEdit>(w, "Text2");
    EXPECT_EQ(user->text(), QStringLiteral("vecchio"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->text().isEmpty());

    user->setText(QStringLiteral("mario"));
    QTest::keyClicks(password, QStringLiteral("Segreto"));
    EXPECT_EQ(password->displayText(), QStringLiteral("*******"));
    child<QPushButton>(w, "Command1")->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmAutentica>());

    EXPECT_EQ(usField("User").toString(), QStringLiteral("mario"));
    const QString stored = usField("Password").toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Segreto")));
    EXPECT_TRUE(PasswordFile::verify(stored, QStringLiteral("Segreto")));
    EXPECT_EQ(rowCount("Utente.mdb", "Us"), 1);

    // An empty password box leaves the stored password as it was.
    w = frmAutentica::apri();
    child<QLineEdit>(w, "Text1")->setText(QStringLiteral("luigi"));
    child<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(usField("User").toString(), QStringLiteral("luigi"));
    EXPECT_EQ(usField("Password").toString(), stored);
}

TEST_F(AboutAutenticaTest, UserRecordIsMadeWhenTheTableIsEmpty)
{
    frmAutentica *w = frmAutentica::apri();
    child<QLineEdit>(w, "Text1")->setText(QStringLiteral("primo"));
    child<QLineEdit>(w, "Text2")->setText(QStringLiteral("abc"));
    child<QPushButton>(w, "Command1")->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rowCount("Utente.mdb", "Us"), 1);
    EXPECT_EQ(usField("User").toString(), QStringLiteral("primo"));
    EXPECT_TRUE(PasswordFile::verify(usField("Password").toString(), QStringLiteral("abc")));
}

} // namespace
