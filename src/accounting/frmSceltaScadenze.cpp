/*
 * Lets the user choose which deadlines to list and hands the resulting query to FrmElencoScadenze.
 * The choice is a small tree: a branch, ATTIVE or PASSIVE, and under it a case, everybody or one
 * name, with a period of its own. Ticking a case fills in its dates, caricaNomi fills the two name
 * lists from scadenze.mdb, and filtra turns the ticked cases into queries through
 * scadenze::queryFiltro. The constructor builds the controls first, because the connections and
 * the lists work on pointers that createControls sets.
 */
#include "frmSceltaScadenze.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>

#include "Conversions.h"
#include "Database.h"
#include "Fonts.h"
#include "FrmElencoScadenze.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "Scadenze.h"
#include "VerificaCaselle.h"

namespace {

// The period written into a case when it is ticked, as dd/mm/yyyy text. It is wide but has ends:
// for deadlines before 1980 or after 2050 the dates must be changed by hand.
const QString dataIniziale = QStringLiteral("01/01/1980");
const QString dataFinale = QStringLiteral("31/12/2050");

// Refills one name list with the distinct [Debitore] values of a table; the column is read under
// that name for creditors too. A table name cannot be a bound value and is spliced into the SQL,
// so tabella must be a fixed name from the code, as the two in caricaNomi are.
void riempi(QComboBox *combo, const QString &tabella)
{
    // Emptied before reading, or a second caricaNomi would append the names again.
    combo->clear();
    try {
        auto rs =
            Database::open(QStringLiteral("scadenze.mdb"))
                ->openRecordset(
                    QStringLiteral("select distinct [Debitore] from [%1] order by [Debitore]").arg(tabella),
                    RecordsetType::Snapshot);
        const int n = rs->recordCount();
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs->valueAt(i, 0);
            // A Null name is left out of the list.
            if (!isNull(v))
                combo->addItem(CStr(v));
        }
    } catch (const DbError &) {
        // An unreadable table gives an empty list.
    }
    // Adding to an empty combo box selects its first entry; this undoes it, so no name is proposed
    // until the user picks or types one.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

} // namespace

frmSceltaScadenze::frmSceltaScadenze()
{
    createControls();
    createConnections();
    caricaNomi();
}

void frmSceltaScadenze::createControls()
{
    setObjectName(QStringLiteral("frmSceltaScadenze"));
    setWindowTitle(QStringLiteral("Seleziona Scadenze"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resizeTwips(9000, 6600);

    auto *picture1 = new QFrame(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setFrameShape(QFrame::Box);
    picture1->setAutoFillBackground(true);
    QPalette gp = picture1->palette();
    gp.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    picture1->setPalette(gp);
    placeTwips(picture1, 240, 240, 8500, 5300);

    const QFont grassetto = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    const auto spunta = [&](const char *nome, const char *testo, int left, int top) {
        auto *c = new QCheckBox(QString::fromLatin1(testo), picture1);
        c->setObjectName(QString::fromLatin1(nome));
        c->setFont(grassetto);
        placeTwips(c, left, top, 1800, 315);
        return c;
    };
    const auto casellaData = [&](const char *nome, int left, int top) {
        auto *t = new TextBox(picture1);
        t->setObjectName(QString::fromLatin1(nome));
        t->setMaxLength(10);
        placeTwips(t, left, top, 1300, 315);
        return t;
    };
    const auto etichetta = [&](const char *testo, int left, int top) {
        auto *l = new QLabel(QString::fromLatin1(testo), picture1);
        l->setFont(grassetto);
        placeTwips(l, left, top, 1000, 255);
    };
    // Draws one branch of the tree downwards from top, in twips. The controls come in as
    // references to pointers, so the two calls below set the window's own members. For the second
    // branch top is 2700, which puts its TUTTE tick at 2700 + 420 = 3120.
    const auto ramo = [&](int top, QCheckBox *&radice, const char *nRadice, const char *tRadice,
                          QCheckBox *&tutte, const char *nTutte, TextBox *&dalT, const char *nDalT,
                          TextBox *&alT, const char *nAlT, QCheckBox *&uno, const char *nUno,
                          const char *tUno, QComboBox *&combo, const char *nCombo, TextBox *&dalU,
                          const char *nDalU, TextBox *&alU, const char *nAlU) {
        radice = spunta(nRadice, tRadice, 240, top);
        tutte = spunta(nTutte, "TUTTE", 960, top + 420);
        etichetta("DAL", 3000, top + 420);
        dalT = casellaData(nDalT, 3500, top + 400);
        etichetta("AL", 5000, top + 420);
        alT = casellaData(nAlT, 5400, top + 400);
        uno = spunta(nUno, tUno, 960, top + 1000);
        etichetta(tUno, 960, top + 1350);
        combo = new QComboBox(picture1);
        combo->setObjectName(QString::fromLatin1(nCombo));
        // Editable, so a name outside the list can be typed; NoInsert keeps Enter from adding it
        // to the entries.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        placeTwips(combo, 960, top + 1620, 3800, 330);
        etichetta("DAL", 5000, top + 1040);
        dalU = casellaData(nDalU, 5400, top + 1000);
        etichetta("AL", 5000, top + 1640);
        alU = casellaData(nAlU, 5400, top + 1620);
        // The stubs run from 360 to 940, just short of the case ticks at 960; the trunk joins them
        // to the branch tick, from top + 315 down to top + 1165.
        for (int y : {top + 570, top + 1150})
            for (int x : {360}) {
                auto *linea = new QFrame(picture1);
                linea->setFrameShape(QFrame::HLine);
                placeTwips(linea, x, y, 580, 30);
            }
        auto *tronco = new QFrame(picture1);
        tronco->setFrameShape(QFrame::VLine);
        placeTwips(tronco, 360, top + 315, 30, 850);
    };
    // The start date comes before the end date in the arguments, and it is the higher box number:
    // Text4 is DAL and Text3 is AL. Swapping a pair would turn the period round.
    ramo(120, Check1, "Check1", "ATTIVE", Check2, "Check2", Text4, "Text4", Text3, "Text3", Check3, "Check3",
         "DEBITORE", Combo2, "Combo2", Text6, "Text6", Text5, "Text5");
    ramo(2700, Check4, "Check4", "PASSIVE", Check5, "Check5", Text2, "Text2", Text1, "Text1", Check6,
         "Check6", "CREDITORE", Combo1, "Combo1", Text8, "Text8", Text7, "Text7");
    // These names are references to the numbered pointers, so the loop has to follow both ramo
    // calls; before them it would pass null.
    for (TextBox *dal : {txtAttiveTutteDal, txtDebitoreDal, txtPassiveTutteDal, txtCreditoreDal})
        verificacaselle::dichiara(dal, {QStringLiteral("DAL"), verificacaselle::Tipo::Data});
    for (TextBox *al : {txtAttiveTutteAl, txtDebitoreAl, txtPassiveTutteAl, txtCreditoreAl})
        verificacaselle::dichiara(al, {QStringLiteral("AL"), verificacaselle::Tipo::Data});

    cmdStampa = new QPushButton(QStringLiteral("Filtra"), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    placeTwips(cmdStampa, 5400, 5800, 1500, 500);
    Command1 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 7100, 5800, 1500, 500);
    setWindowState(Qt::WindowMaximized);
    // The window opens on ATTIVE: ticking a case writes its dates over
    // whatever was typed in them before.
    chkAttive->setFocus(Qt::OtherFocusReason);
}

void frmSceltaScadenze::createConnections()
{
    // clicked comes from a click and not from setChecked, so a case ticked by code keeps its dates
    // as they are. Unticking empties both boxes. The box pointers are captured by value, so they
    // must already be set here.
    const auto periodo = [this](QCheckBox *c, TextBox *dal, TextBox *al) {
        connect(c, &QCheckBox::clicked, this, [dal, al](bool spuntata) {
            dal->setText(spuntata ? dataIniziale : QString());
            al->setText(spuntata ? dataFinale : QString());
        });
    };
    // The ATTIVE and PASSIVE ticks have no such link: they neither tick nor clear the cases below
    // them, and filtra tests both levels.
    periodo(chkAttiveTutte, txtAttiveTutteDal, txtAttiveTutteAl);
    periodo(chkDebitore, txtDebitoreDal, txtDebitoreAl);
    periodo(chkPassiveTutte, txtPassiveTutteDal, txtPassiveTutteAl);
    periodo(chkCreditore, txtCreditoreDal, txtCreditoreAl);
    // Enter in a case's last box runs the filter.
    for (TextBox *al : {txtAttiveTutteAl, txtDebitoreAl, txtPassiveTutteAl, txtCreditoreAl})
        connect(al, &QLineEdit::returnPressed, cmdStampa, &QPushButton::click);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { filtra(); });
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
}

// Receivables give the debtors and payables the creditors. A refill also clears the name chosen in
// each box.
void frmSceltaScadenze::caricaNomi()
{
    riempi(cboDebitori, QStringLiteral("Crediti"));
    riempi(cboCreditori, QStringLiteral("Debiti"));
}

bool frmSceltaScadenze::filtra()
{
    // One case of the tree, which counts only with both its ticks set. dal is the box that gets
    // the focus when the filter is refused.
    struct Caso {
        QCheckBox *ramo;
        QCheckBox *caso;
        scadenze::FiltroScadenze filtro;
        QWidget *dal;
    };
    // In each filter the first flag is true for PASSIVE and the second when one name is asked for;
    // TUTTE passes an empty name. The boxes are read here for all four cases, ticked or not.
    const QList<Caso> casi = {
        {chkAttive,
         chkAttiveTutte,
         {false, false, {}, txtAttiveTutteDal->text(), txtAttiveTutteAl->text()},
         txtAttiveTutteDal},
        {chkAttive,
         chkDebitore,
         {false, true, cboDebitori->currentText(), txtDebitoreDal->text(), txtDebitoreAl->text()},
         txtDebitoreDal},
        {chkPassive,
         chkPassiveTutte,
         {true, false, {}, txtPassiveTutteDal->text(), txtPassiveTutteAl->text()},
         txtPassiveTutteDal},
        {chkPassive,
         chkCreditore,
         {true, true, cboCreditori->currentText(), txtCreditoreDal->text(), txtCreditoreAl->text()},
         txtCreditoreDal},
    };
    // ATTIVE alone, or a TUTTE ticked under an unticked PASSIVE, is no choice: one pair must have
    // both ticks.
    const bool scelta = std::any_of(casi.begin(), casi.end(),
                                    [](const Caso &c) { return c.ramo->isChecked() && c.caso->isChecked(); });
    if (!scelta) {
        MsgBox(QStringLiteral("Scegliere ATTIVE o PASSIVE e, sotto, TUTTE o un nominativo."),
               vb::Exclamation);
        chkAttive->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Every case that holds is checked first; the list shows the last one.
    std::optional<scadenze::Query> ultima;
    // The order of casi decides what is shown: with TUTTE and DEBITORE both ticked under ATTIVE,
    // the debtor's query replaces the first in ultima. A refused case returns at once, so a valid
    // earlier one is not listed either.
    for (const Caso &c : casi) {
        if (!c.ramo->isChecked() || !c.caso->isChecked())
            continue;
        QString errore;
        std::optional<scadenze::Query> q = scadenze::queryFiltro(c.filtro, &errore);
        if (!q) {
            MsgBox(errore, vb::Exclamation);
            // The focus goes to the start date whichever part of the filter was refused.
            c.dal->setFocus();
            return false;
        }
        ultima = q;
    }
    // At least one case held, so the loop has set ultima; the test guards the dereference below.
    if (!ultima)
        return true;
    form<FrmElencoScadenze>()->mostra(*ultima);
    return true;
}
