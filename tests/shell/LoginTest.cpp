/*
 * Drives the log-in and the password change through their own boxes and buttons, and judges them
 * by what they leave behind: the messages shown, the endings recorded, the password file and
 * whether the main window is loaded. A test prepares the password file, or leaves it absent, and
 * then mostly goes through logIn(), which types and confirms. The recorded messages and endings
 * and the work registered for the start are shared by the whole program. Loops over several
 * log-ins therefore empty both lists and take their windows down before the next case, and work is
 * registered before the log-in that should run it.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MDIForm1.h"
#include "PasswordFile.h"
#include "Shell.h"
#include "ShellTestUtil.h"
#include "frmGestPass.h"
#include "frmLogin.h"

using namespace shelltest;
using testsupport::child;
using testsupport::messages;

namespace {

class LoginTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
    }

    // Writes the bytes as they are, so a test can start from a password in plain text; the line
    // end in "Chiave\r\n" is not part of the password. The file is closed, and so on disk, when
    // this returns. A failed ASSERT here leaves only this helper, not the test that called it.
    void setStored(const QByteArray &plain)
    {
        QDir().mkpath(QFileInfo(passwordFile()).absolutePath());
        QFile f(passwordFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
    }

    // Types into the log-in box and confirms by the button or by Enter.
    static void logIn(const QString &typed, bool byEnter)
    {
        // Uses the log-in already loaded if a test has made one, as the test of the work after the
        // log-in does to watch its box.
        frmLogin *w = form<frmLogin>();
        w->show();
        auto *box = child<QLineEdit>(w, "PasswordText");
        box->setText(typed);
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            child<QPushButton>(w, "EnterButton")->click();
    }
};

TEST_F(LoginTest, WindowAsDesigned)
{
    frmLogin *w = form<frmLogin>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Accesso Ruk"));
    EXPECT_EQ(w->size(), QSize(tw(8970), tw(5385)));
    auto *box = child<QLineEdit>(w, "PasswordText");
    // The same limit is behind the refusal of a 17 character password in the password change
    // below.
    EXPECT_EQ(box->maxLength(), 16);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(),
              QStringLiteral("Inserire la password per l'abilitazione(*)"));
    EXPECT_EQ(
        child<QLabel>(w, "Label1")->text(),
        QStringLiteral("(*) La password di default è \" %1\"").arg(Settings::instance().defaultPassword()));
    EXPECT_TRUE(child<QLabel>(w, "Label3")->text().startsWith(QStringLiteral("RUK - Release ")));
    EXPECT_FALSE(child<QLabel>(w, "Image1")->pixmap().isNull());
    EXPECT_EQ(child<QPushButton>(w, "EnterButton")->text().remove(QLatin1Char('&')), QStringLiteral("Ok"));
}

// The log-in is built in its box's font, as the program's while its
// controls are made: the program's font is the same before and after, and
// each text keeps the font it was given.
TEST_F(LoginTest, TheLogInLeavesTheProgramsFontAsItFoundIt)
{
    const QFont prima = QApplication::font();
    // Chosen to differ from every font expected below in family and in size, so a control that
    // merely took the program's font would be caught.
    QFont programma(QStringLiteral("DejaVu Serif"));
    programma.setPointSizeF(10.5);
    QApplication::setFont(programma);
    frmLogin *w = form<frmLogin>();
    w->show();
    testsupport::pump();
    EXPECT_EQ(QApplication::font(), programma);
    const struct {
        const char *nome;
        double punti;
    } testi[] = {
        {"Label3", 24}, {"Label2", 11.25}, {"Label1", 9}, {"PasswordText", 9.75}, {"EnterButton", 9.75}};
    for (const auto &t : testi) {
        SCOPED_TRACE(t.nome);
        const QFont f = child<QWidget>(w, QString::fromLatin1(t.nome))->font();
        EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
        // Exact comparison holds here, because sizes such as 11.25 and 9.75 have an exact binary
        // form.
        EXPECT_EQ(f.pointSizeF(), t.punti);
        EXPECT_TRUE(f.bold());
    }
    w->unload();
    testsupport::pump();
    // A window made afterwards has the program's font.
    QWidget dopo;
    EXPECT_EQ(dopo.font(), programma);
    // The font belongs to the whole application, so it is put back for whatever runs next. The
    // checks above are EXPECTs, which do not leave the test before this line.
    QApplication::setFont(prima);
}

// The log-in's background: the sky darkening upwards, the light hill under
// its curve, and the car's faint shade on the hill, each where it is drawn.
TEST_F(LoginTest, TheBackgroundShowsSkyHillAndCarWhereTheyAreDrawn)
{
    const QImage sfondo = child<QLabel>(form<frmLogin>(), "Image1")->pixmap().toImage();
    ASSERT_FALSE(sfondo.isNull());
    // The points are given in the drawing's own 600 by 360 units, whatever the picture's size: in
    // a picture 1200 wide the scale is 2, and x 300 is read at pixel 600.
    const double sx = sfondo.width() / 600.0;
    const double sy = sfondo.height() / 360.0;
    // A point of the 600 by 360 drawing, as a pixel of the picture.
    const auto pixel = [&](double x, double y) { return sfondo.pixel(int(x * sx), int(y * sy)); };
    // Points come in pairs on either side of an edge: at x 100 the sky is expected at y 260 and
    // the hill at y 270, so the curve must pass between them. The car's body is looked for at 330
    // + 102.4 and 210 + 128, that is 432.4, 338.
    const struct {
        const char *dove;
        double x, y;
        QRgb atteso;
    } punti[] = {
        {"sky at the top", 300, 1, 0x1d3557},
        {"sky at seven tenths", 20, 252, 0x457b9d},
        {"sky just over the hill's left end", 2, 274, 0x598eaa},
        {"hill just under its left end", 2, 286, 0xf1faee},
        {"sky over the hill's first curve", 100, 260, 0x4c82a2},
        {"hill under its first curve", 100, 270, 0xf1faee},
        {"sky over the hill's right end", 598, 255, 0x487e9f},
        {"hill under its right end", 598, 266, 0xf1faee},
        {"hill at the bottom left", 5, 358, 0xf1faee},
        {"hill left of the car", 300, 340, 0xf1faee},
        {"hill right of the car", 540, 300, 0xf1faee},
        {"the car's body on the hill", 330 + 32 * 3.2, 210 + 40 * 3.2, 0xd8e2dc},
        {"the car's roof over the hill's edge", 450, 280, 0xd8e2dc},
    };
    for (const auto &p : punti) {
        SCOPED_TRACE(p.dove);
        const QRgb c = pixel(p.x, p.y);
        // Each channel may be off by 4 out of 255, which leaves room for rounding in the gradient
        // and the scaling. The channels are compared one by one, so the alpha that pixel() returns
        // plays no part.
        EXPECT_LE(std::abs(qRed(c) - qRed(p.atteso)), 4) << std::hex << (c & 0xffffff);
        EXPECT_LE(std::abs(qGreen(c) - qGreen(p.atteso)), 4) << std::hex << (c & 0xffffff);
        EXPECT_LE(std::abs(qBlue(c) - qBlue(p.atteso)), 4) << std::hex << (c & 0xffffff);
    }
    // The hill's edge is smoothed: across it a column passes from the sky's
    // colour to the hill's through one pixel between them.
    int tra = 0;
    // Goes down the column at x 100 across the curve. The sky's green there is about 0x82 and the
    // hill's 0xfa, so a green between 0x90 and 0xf0 belongs to neither and counts as a blended
    // pixel. None would mean a jagged edge, several a blurred one.
    for (int y = int(258 * sy); y < int(272 * sy); ++y) {
        const int verde = qGreen(sfondo.pixel(int(100 * sx), y));
        tra += verde > 0x90 && verde < 0xf0;
    }
    EXPECT_EQ(tra, 1);
}

TEST_F(LoginTest, PasswordBoxesShowAnAsteriskForEveryTypedCharacter)
{
    setStored("vecchia\r\n");
    frmLogin *login = form<frmLogin>();
    frmGestPass *gest = form<frmGestPass>();
    for (QLineEdit *box : {child<QLineEdit>(login, "PasswordText"), child<QLineEdit>(gest, "txtPassword")}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->window()->show();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("ab"));
        // A capital among small letters shows that the box keeps the case as typed.
        QTest::keyClick(box, 'C', Qt::ShiftModifier);
        EXPECT_EQ(box->text(), QStringLiteral("abC"));
        // text() is what was typed, displayText() what is painted: the two must differ in content
        // but agree in length.
        EXPECT_EQ(box->displayText(), QStringLiteral("***"));
    }
    gest->unload();
    testsupport::pump();
}

TEST_F(LoginTest, FirstStartWritesTheDefaultPasswordWhichThenOpensTheMainWindow)
{
    ASSERT_FALSE(QFileInfo::exists(passwordFile()));
    // Making the window is enough to write the file; nothing is typed or shown yet.
    form<frmLogin>();
    ASSERT_TRUE(QFileInfo::exists(passwordFile()));
    QFile stored(passwordFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().startsWith("ruk-password 1\n")) << "stored hashed";

    logIn(Settings::instance().defaultPassword().toLower(), false);
    // formLoaded() is asked first because form() makes the window when there is none, which would
    // spoil the answer.
    EXPECT_FALSE(formLoaded<frmLogin>() && form<frmLogin>()->isVisible());
    ASSERT_TRUE(formLoaded<MDIForm1>());
    EXPECT_TRUE(form<MDIForm1>()->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(endings().isEmpty());
}

// Enter in the box and the button run the same check, with the same outcome.
TEST_F(LoginTest, EnterAndOkGiveTheSameResult)
{
    struct Case {
        const char *typed;
        bool byEnter;
        bool accepted;
    };
    // Against the stored "Chiave", the word is accepted wholly in capitals or wholly in small
    // letters, while the mixed spelling "Chiave" itself is refused, and so is an empty box.
    const Case cases[] = {
        {"CHIAVE", false, true},  {"CHIAVE", true, true},  {"chiave", true, true},
        {"Chiave", false, false}, {"Chiave", true, false}, {"", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byEnter ? " Enter" : " Ok"));
        // Written anew for each case, so that a case does not depend on what an earlier log-in did
        // to the file.
        setStored("Chiave\r\n");
        messages().clear();
        endings().clear();

        logIn(QString::fromUtf8(c.typed), c.byEnter);
        if (c.accepted) {
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_TRUE(endings().isEmpty());
            ASSERT_TRUE(formLoaded<MDIForm1>());
            EXPECT_TRUE(form<MDIForm1>()->isVisible());
            form<MDIForm1>()->note().chiudi();
            // Without this the main window of an accepted case would still be loaded when a
            // refused case checks that there is none.
            form<MDIForm1>()->unload();
        } else {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].text, QStringLiteral("Accesso NEGATO !!!"));
            EXPECT_EQ(messages()[0].title, QStringLiteral("Accesso a Ruk"));
            EXPECT_EQ(messages()[0].style, vb::Information | vb::OKOnly);
            ASSERT_EQ(endings().size(), 1);
            // The recorded value is the exit code: a refused log-in must not end as a success.
            EXPECT_NE(endings()[0], 0);
            EXPECT_FALSE(formLoaded<MDIForm1>());
            // Closing the log-in records an ending as well, so it comes after the count above; the
            // next case empties the list.
            form<frmLogin>()->close();
        }
        testsupport::pump();
    }
}

// The start's work on the archives waits for the right password and is done
// before the main window exists; when it cannot be done the program ends.
TEST_F(LoginTest, TheWorkAfterTheLogInRunsOnlyOnTheRightPasswordBeforeTheMainWindow)
{
    struct Case {
        const char *typed;
        bool workDone;
        int runs;
        bool mainWindow;
    };
    // The rows are a refused password, where the work must not run, then an accepted one whose
    // work succeeds, then one whose work fails and so gets no main window.
    const Case cases[] = {
        {"Chiave", true, 0, false},
        {"CHIAVE", true, 1, true},
        {"CHIAVE", false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.workDone ? " done" : " failed"));
        setStored("Chiave\r\n");
        messages().clear();
        endings().clear();
        int runs = 0;
        // Both flags start on the value that fails, so only the work itself can set them right.
        bool mainWindowBefore = true;
        bool boxKept = false;
        // A QPointer turns null when its object is deleted, which lets the work see whether the
        // log-in's box still exists.
        const QPointer<QLineEdit> box = child<QLineEdit>(form<frmLogin>(), "PasswordText");
        programma::dopoLAccesso([&] {
            ++runs;
            mainWindowBefore = formLoaded<MDIForm1>();
            // As the progress window does while a large archive is converted.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            boxKept = !box.isNull();
            return c.workDone;
        });

        // By Enter, from the program's event loop: the box that took the key
        // is still at work when the log-in's answer returns.
        QEventLoop loop;
        // The zero timer makes the log-in run inside loop.exec(), and quit() comes only after
        // logIn() has returned, so the checks below see a finished log-in.
        QTimer::singleShot(0, &loop, [&] {
            logIn(QString::fromUtf8(c.typed), true);
            loop.quit();
        });
        loop.exec();
        if (runs > 0) {
            EXPECT_TRUE(boxKept) << "the log-in is not deleted under the key that accepted it";
        }
        EXPECT_EQ(runs, c.runs);
        if (runs > 0) {
            EXPECT_FALSE(mainWindowBefore);
        }
        EXPECT_EQ(formLoaded<MDIForm1>() && form<MDIForm1>()->isVisible(), c.mainWindow);
        // Exactly one of the two outcomes is allowed: a visible main window or a recorded ending.
        EXPECT_EQ(endings().isEmpty(), c.mainWindow);
        if (c.mainWindow) {
            EXPECT_TRUE(messages().isEmpty());
            form<MDIForm1>()->note().chiudi();
            form<MDIForm1>()->unload();
        } else if (formLoaded<frmLogin>()) {
            form<frmLogin>()->close();
        }
        // After the refused password the work is still waiting, so it runs here and answers true.
        // In the failed row it would answer false if it ran again, so true shows that it does not.
        EXPECT_TRUE(programma::preparaDopoLAccesso()) << "the work is done at most once";
        // The registered work holds references to this turn's variables, so it is taken away
        // before they go out of scope.
        programma::dopoLAccesso({});
        testsupport::pump();
    }
}

// The start's work that the log-in need not wait for runs once its window
// is painted, while the password is typed; a password accepted before that
// has it run first, before the work on the archives. Once either way.
TEST_F(LoginTest, WorkTheLogInNeedNotWaitForRunsOnceItIsOnScreen)
{
    setStored("Chiave\r\n");
    QStringList fatto;
    programma::mentreSiAccede([&] { fatto << QStringLiteral("stampante"); });
    frmLogin *w = programma::mostraAccesso();
    EXPECT_TRUE(fatto.isEmpty()) << "not before the window is painted";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Waits at most about 2 seconds, in steps of 20 ms, and stops as soon as the work has run.
    for (int i = 0; i < 100 && fatto.isEmpty(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(fatto, QStringList{QStringLiteral("stampante")});
    w->close();
    testsupport::pump();

    fatto.clear();
    // Registered again because the first one has been used up. This time logIn() clicks Ok right
    // after show(), without letting the window be painted, so the work is still pending when the
    // password is accepted.
    programma::mentreSiAccede([&] { fatto << QStringLiteral("stampante"); });
    programma::dopoLAccesso([&] {
        fatto << QStringLiteral("archivi");
        return true;
    });
    logIn(QStringLiteral("CHIAVE"), false);
    EXPECT_EQ(fatto, (QStringList{QStringLiteral("stampante"), QStringLiteral("archivi")}));
    ASSERT_TRUE(formLoaded<MDIForm1>());
    form<MDIForm1>()->note().chiudi();
    form<MDIForm1>()->unload();
    testsupport::pump();
    // The events handled by pump() must not run the work a second time.
    EXPECT_EQ(fatto.size(), 2) << "once";
}

TEST_F(LoginTest, UnreadablePasswordFileIsReportedAndEndsTheProgram)
{
    // A folder where the file should be: it can be neither read nor created.
    QDir().mkpath(passwordFile());
    logIn(QStringLiteral("ruk"), false);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Impossibile leggere il file della password")));
    EXPECT_EQ(endings().size(), 1);
    EXPECT_FALSE(formLoaded<MDIForm1>());
}

// An empty password file, or a link to nothing, is damage: Enter with
// nothing typed is no way in, the file is named, and the program ends
// without writing a password.
TEST_F(LoginTest, AnEmptyOrDanglingPasswordFileLetsNobodyIn)
{
    struct Caso {
        const char *nome;
        bool collegamento;
        const char *detto;
    };
    const Caso casi[] = {{"empty file", false, "è vuoto"}, {"dangling link", true, "che non esiste"}};
    for (const Caso &c : casi)
        for (const char *typed : {"", "ruk"}) {
            SCOPED_TRACE(std::string(c.nome) + " / typed \"" + typed + "\"");
            // Removes the file or the link of the turn before. A link left here would make
            // QFile::link() fail, and setStored() would write through it to its target.
            QFile::remove(passwordFile());
            if (c.collegamento) {
                QDir().mkpath(QFileInfo(passwordFile()).absolutePath());
                // The first name is the target, which is never created, and the second the link
                // itself.
                ASSERT_TRUE(QFile::link(passwordFile() + QStringLiteral(".sparito"), passwordFile()));
            } else {
                setStored(QByteArray());
            }
            messages().clear();
            endings().clear();
            logIn(QString::fromLatin1(typed), true);
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].text.contains(QDir::toNativeSeparators(passwordFile())))
                << messages()[0].text.toStdString();
            EXPECT_TRUE(messages()[0].text.contains(QString::fromUtf8(c.detto)))
                << messages()[0].text.toStdString();
            EXPECT_EQ(endings(), QList<int>{1});
            EXPECT_FALSE(formLoaded<MDIForm1>());
            // Writing through a dangling link would create its target, so the missing target shows
            // that no password was written; the next check shows that the link was not replaced by
            // a file.
            EXPECT_FALSE(QFileInfo::exists(passwordFile() + QStringLiteral(".sparito")));
            EXPECT_EQ(QFileInfo(passwordFile()).isSymLink(), c.collegamento);
            if (formLoaded<frmLogin>())
                form<frmLogin>()->unload();
        }
}

TEST_F(LoginTest, StartUpFailureAfterLogInIsReportedAndEndsTheProgram)
{
    // The password is right but the row added by SetUp() is gone, so the failure comes after the
    // log-in, while the main window is starting.
    Database::open(QStringLiteral("Tabelle.mdb"))->execute(QStringLiteral("DELETE FROM [Parametri]"));
    setStored("ruk\r\n");
    logIn(QStringLiteral("ruk"), false);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Impossibile avviare il programma")));
    EXPECT_EQ(endings().size(), 1);
    // The main window may have been made before the failure, so here it only has to be out of
    // sight, whereas a refused password must not load it at all.
    EXPECT_FALSE(formLoaded<MDIForm1>() && form<MDIForm1>()->isVisible());
}

TEST_F(LoginTest, ClosingTheLogInEndsTheProgram)
{
    form<frmLogin>()->show();
    form<frmLogin>()->close();
    EXPECT_EQ(endings().size(), 1);
}

TEST_F(LoginTest, PasswordChangeStoresTheNewPassword)
{
    setStored("vecchia\r\n");
    frmGestPass *w = form<frmGestPass>();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Password"));
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("Nuova"));
    child<QPushButton>(w, "cmdAggiungiPassword")->click();

    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Password memorizzata !!!"));
    EXPECT_EQ(messages()[0].title, QStringLiteral("Accesso a Ruk"));
    EXPECT_EQ(messages()[0].style, vb::Information | vb::OKOnly);
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmGestPass>());

    // The file is read back through an object of its own, so the check covers what is on disk and
    // not what the window remembers.
    programma::PasswordFile file(passwordFile());
    EXPECT_EQ(file.check(QStringLiteral("NUOVA")).result, programma::PasswordFile::Result::Accepted);
    // All in small letters, "vecchia" would open the old file, so its refusal proves that the old
    // password was replaced.
    EXPECT_EQ(file.check(QStringLiteral("vecchia")).result, programma::PasswordFile::Result::Refused);
}

TEST_F(LoginTest, PasswordChangeRefusesWhatTheLogInCouldNeverTake)
{
    setStored("vecchia\r\n");
    // Nothing at all, and one character more than the 16 the log-in's box can hold.
    for (const QString &bad : {QString(), QString(17, QLatin1Char('k'))}) {
        SCOPED_TRACE(bad.toStdString());
        messages().clear();
        frmGestPass *w = form<frmGestPass>();
        w->show();
        // setText() cuts at a box's maximum length, so a limit of 16 on this box would pass on 16
        // characters and the 17 would never be put to the test.
        child<QLineEdit>(w, "txtPassword")->setText(bad);
        child<QPushButton>(w, "cmdAggiungiPassword")->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, programma::PasswordFile::refusal(bad));
        // The window stays open after a refusal, so another password can be typed, and the old one
        // still opens the log-in.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(programma::PasswordFile(passwordFile()).check(QStringLiteral("vecchia")).result,
                  programma::PasswordFile::Result::Accepted);
    }
}

} // namespace
