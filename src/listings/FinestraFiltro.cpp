/*
 * Builds the filter dialog in code and turns what is typed into a listing. Controls come first,
 * then the data control behind the name box, then the signal connections. On FILTRA the texts are
 * gathered by filtro(), checked by preparaFiltro() against the table of modes given at
 * construction, and the resulting selection goes to frmElenchi. A refused filter or a failed read
 * leaves the dialog open with its texts. The mode sits in the hidden Text3, which must be set
 * before the filter runs.
 */
#include "FinestraFiltro.h"

#include <QFrame>
#include <algorithm>

#include "Conversions.h"
#include "DataControl.h"
#include "Database.h"
#include "Fonts.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "frmElenchi.h"
#include "VerificaCaselle.h"

using namespace elenchi;

// m_modi is kept as a reference, not a copy, so the table passed in must live as long as the
// window. createConnections() uses the buttons and boxes made by createControls() and must follow
// it.
FinestraFiltro::FinestraFiltro(const QList<ModoFiltro> &modi, bool chiudiDopoFiltro)
    : m_modi(modi), m_chiudiDopoFiltro(chiudiDopoFiltro)
{
    createControls();
    createDataControls();
    createConnections();
}

void FinestraFiltro::createControls()
{
    setWindowTitle(QStringLiteral("Elenco"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    resizeTwips(4140, 4350);
    setFixedSize(size());
    setBordoFisso(true);

    auto *picture1 = new QFrame(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setGeometry(rect());
    picture1->setAutoFillBackground(true);
    QPalette p = picture1->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    picture1->setPalette(p);

    const QFont etichette = vbFont(QStringLiteral("Times New Roman"), 8.25, true);
    const QFont caselle = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);

    Label3 = new QLabel(QStringLiteral("ELENCO VEICOLI VENDUTI"), picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(etichette);
    QPalette lp = Label3->palette();
    lp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xC0));
    Label3->setPalette(lp);
    // Wider than the design box so that every heading shows whole.
    placeTwips(Label3, 120, 150, 3900, 255);

    Combo1 = new QComboBox(picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Without NoInsert, Qt would add a typed text to the list when Enter is pressed; the list must
    // hold only the names read from the database.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFont(caselle);
    placeTwips(Combo1, 908, 390, 2415, 360);
    // Stays hidden until riempiElenco() has filled it, since not every mode asks for a channel or
    // name.
    Combo1->setVisible(false);

    Label1 = new QLabel(QStringLiteral("DAL"), picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(etichette);
    placeTwips(Label1, 1028, 930, 435, 255);
    Text1 = new TextBox(picture1);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Ten characters are exactly the length of dd/mm/yyyy.
    Text1->setMaxLength(10);
    Text1->setFont(caselle);
    placeTwips(Text1, 1448, 870, 1365, 360);

    Label2 = new QLabel(QStringLiteral("AL"), picture1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(etichette);
    placeTwips(Label2, 1028, 1410, 435, 255);
    Text2 = new TextBox(picture1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(10);
    Text2->setFont(caselle);
    placeTwips(Text2, 1448, 1350, 1365, 360);

    // Dates: one typed without separators shows dd/mm/yyyy once left.
    verificacaselle::dichiara(Text1, {QStringLiteral("DAL"), verificacaselle::Tipo::Data});
    verificacaselle::dichiara(Text2, {QStringLiteral("AL"), verificacaselle::Tipo::Data});

    // Carries the mode from the launcher to filtro(); its text has to match the modo of an entry
    // in m_modi.
    Text3 = new TextBox(picture1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setVisible(false);

    auto pulsante = [picture1](const char *nome, const char *caption, int left) {
        auto *b = new QPushButton(QString::fromLatin1(caption), picture1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        b->setAutoDefault(true);
        placeTwips(b, left, 2880, 2030, 1365);
        return b;
    };
    Command1 = pulsante("Command1", "FILTRA", 0);
    Command2 = pulsante("Command2", "CHIUDI", 2025);
}

void FinestraFiltro::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    Data1->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    Data1->setRecordSource(QStringLiteral("Canali"));
    Data1->setReadOnly(true);
    // A list that cannot be read stays empty; the window opens all the same.
    connect(Data1, &DataControl::error, this, [](int, const QString &, int *response) { *response = 0; });
}

// Combo1->lineEdit() exists only because the combo was made editable; the null check below covers
// a combo that is not.
void FinestraFiltro::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &FinestraFiltro::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FinestraFiltro::Command2_Click);
    // Enter in a box of the filter runs it, as FILTRA does.
    for (QLineEdit *box :
         {static_cast<QLineEdit *>(Text1), static_cast<QLineEdit *>(Text2), Combo1->lineEdit()})
        if (box)
            connect(box, &QLineEdit::returnPressed, Command1, &QPushButton::click);
}

// The values fill FiltroElenco by position: mode, DAL, AL, channel or name. Reordering that
// struct's fields would swap them here without a compile error, as all four are strings. Hidden
// boxes are read too.
FiltroElenco FinestraFiltro::filtro() const
{
    return {Text3->text(), Text1->text(), Text2->text(), Combo1->currentText()};
}

void FinestraFiltro::mostraDate(bool visibili)
{
    for (QWidget *w : {static_cast<QWidget *>(lblDal), static_cast<QWidget *>(txtDal),
                       static_cast<QWidget *>(lblAl), static_cast<QWidget *>(txtAl)})
        w->setVisible(visibili);
}

// Points Data1 at the given database and query, then copies one column into Combo1. The database
// is set on each call because lists may come from different files. A DbError ends the filling, but
// the box is still blanked and shown, so a name can be typed by hand.
void FinestraFiltro::riempiElenco(const QString &database, const QString &sql, const QString &campo)
{
    // Emptied first: a second opening never lists a name twice.
    Combo1->clear();
    Data1->setDatabaseName(database);
    Data1->setRecordSource(sql);
    Data1->refresh();
    try {
        if (Recordset *rs = Data1->openedRecordset()) {
            // A DISTINCT selection names its one column its own way.
            const int colonna = std::max(0, rs->fieldIndex(campo));
            // Blank names are left out, so the list offers no empty entry.
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                const QString nome = StrNonNull(rs->value(colonna));
                if (!nome.isEmpty())
                    Combo1->addItem(nome);
            }
        }
    } catch (const DbError &) {
    }
    // Qt selects the first item added to an empty combo. Without this reset that name would stand
    // in the box and be read as a filter nobody typed.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    Combo1->setVisible(true);
}

// Returns true only once the listing is on screen. Both failure paths return before the unload, so
// the operator can correct the texts and try again.
bool FinestraFiltro::Command1_Click()
{
    const FiltroElenco f = filtro();
    const EsitoFiltro esito = preparaFiltro(m_modi, f);
    if (const auto *errore = std::get_if<FiltroNonValido>(&esito)) {
        MsgBox(errore->messaggio);
        // Picks the box to correct: the name box if that was refused, else DAL if it is empty or
        // no date, else AL. With DAL "01/02/2024" and AL empty, DAL parses and the focus goes to
        // AL.
        QWidget *box = errore->nome ? static_cast<QWidget *>(Combo1)
                       : Text1->text().isEmpty() || !parseDate(Text1->text().trimmed()) ? Text1
                                                                                        : Text2;
        // A mode may hide its boxes, and a hidden one is not given the focus.
        if (box->isVisible())
            box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    frmElenchi *w = form<frmElenchi>();
    // apri() reports its own failure, so no second message is needed here.
    if (!w->apri(std::get<SelezioneElenco>(esito)))
        return false;
    w->mostraDavanti(0, 0);
    if (m_chiudiDopoFiltro)
        unload();
    return true;
}

void FinestraFiltro::Command2_Click()
{
    unload();
}
