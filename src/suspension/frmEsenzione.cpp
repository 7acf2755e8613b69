/*
 * Shows one period's suspension list for editing, prints it and writes it to the export files.
 * Three data controls feed the window: the rows go to the grid, the period header and the company
 * header to the boxes. apri stores the header shown so far, then points rows and header at the new
 * period. The exports read the rows again through leggi, and those that use the stored payment
 * first save it with salvaPagamento, so the header they read back holds what was typed. When a
 * writer refuses, its message is shown and the focus goes to the box it names.
 */
#include "frmEsenzione.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "FileDialogs.h"
#include "FileEsenzione.h"
#include "Format.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Stampa.h"
#include "StampaElencoEsenzione.h"
#include "TextBox.h"

using namespace esenzione;

namespace {

// Holds the one folder chooser shared by the windows of this class. It is returned by reference so
// that setSceltaCartella can replace it; until then it is the directory dialog built below.
frmEsenzione::SceltaCartella &sceltaCartella()
{
    static frmEsenzione::SceltaCartella scelta = [](QWidget *parent) {
        QFileDialog dialog(parent, QStringLiteral("Copia Sosptac0.ssp nella cartella"));
        makeFileDialogSafe(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // Cancelling and accepting with nothing selected both give an empty string, which
        // copiaFile takes as "do nothing". A replacement chooser has to keep the same rule.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return scelta;
}

// The count box has one look whoever writes it: four digits, zero-filled.
QString formatoConteggio(qint64 n)
{
    // A count of 7 is written "0007". ScaricaEsenzione compares the box with this text, so a count
    // written in another form would look changed and cause a second save of the header.
    return Format(n, QStringLiteral("0000"));
}

QString cartellaLavoro()
{
    return Settings::instance().dataFolder();
}

// The operation cell takes only the list's codes: a code typed in small
// letters is written in capitals; an emptied cell is refused, naming the
// row, and the row keeps its code.
class CellaOperazione : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Narrows the standard editor instead of building a new one. An editor that is not a QLineEdit
    // is returned as the base class made it, and setModelData makes the same distinction when the
    // value comes back.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *box = qobject_cast<QLineEdit *>(editor)) {
            box->setMaxLength(1);
            // The question mark lets the box be empty, so the operator can erase the old code
            // before typing the new one. Whether an empty code may stay is decided in
            // setModelData, not here.
            static const QRegularExpression codici(QStringLiteral("[AVRavr]?"));
            box->setValidator(new QRegularExpressionValidator(codici, box));
        }
        return editor;
    }

    // Checks the code before it reaches the model. Returning without calling setData is what
    // leaves the row as it was, so the check has to come before the write.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (!box) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString codice = box->text().trimmed().toUpper();
        // Column 1 is the plate in the column order given to DBGrid1 in creaControlli; moving that
        // column means changing this index. The row is counted from 1 in the message, so the
        // model's row 0 is named as row 1.
        const QString targa = model->index(index.row(), 1).data().toString();
        const QString errore = erroreOperazione(nomeRigaEsenzione(index.row() + 1, targa), codice);
        if (!errore.isEmpty()) {
            MsgBox(errore + QStringLiteral(" La riga non è stata modificata !!!"), vb::Exclamation);
            return;
        }
        model->setData(index, codice, Qt::EditRole);
    }
};

const QString kCompletato = QStringLiteral("Scarico Completato !!!!");
const QString kCreato = QStringLiteral("Scarico Completato, file creato !!!!");

} // namespace

// The order of the calls matters: the boxes and the grid are bound to the data controls, so these
// are made first, and collega looks the buttons up by object name, so it runs after creaBottoni.
frmEsenzione::frmEsenzione()
{
    setObjectName(QStringLiteral("frmEsenzione"));
    setWindowTitle(QStringLiteral("Modifica / Stampa Pratiche da Scaricare"));
    // No control box: the window closes through "ESCI".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    creaDataControls();
    creaControlli();
    creaBottoni();
    collega();
}

frmEsenzione::~frmEsenzione() = default;

// Replaces the chooser for the whole class, windows already open included, because the function is
// held once and read again at each copy.
void frmEsenzione::setSceltaCartella(SceltaCartella scelta)
{
    sceltaCartella() = std::move(scelta);
}

QString frmEsenzione::percorsoSosptac()
{
    return QDir(cartellaLavoro()).filePath(QStringLiteral("Sosptac0.ssp"));
}

// The period is part of the name, so the CSV of one period does not overwrite another's. With year
// "2024" and period "1" the name is "Esenzione20241.csv". Sosptac0.ssp and SospBollo.xlsx have
// fixed names instead and hold whichever period was written last.
QString frmEsenzione::percorsoCsv() const
{
    return QDir(cartellaLavoro())
        .filePath(QStringLiteral("Esenzione") + m_periodo.anno + m_periodo.quadrimestre +
                  QStringLiteral(".csv"));
}

QString frmEsenzione::percorsoSospBollo()
{
    return QDir(cartellaLavoro()).filePath(QStringLiteral("SospBollo.xlsx"));
}

// This path lies in the subfolder Sospensioni, which may not exist yet; scriviFileAci creates it
// before writing. With year "2024" and period "1" the file is "Sospensioni/Sospensione20241.xlsx".
QString frmEsenzione::percorsoAci() const
{
    return QDir(cartellaLavoro())
        .filePath(QStringLiteral("Sospensioni/Sospensione") + m_periodo.anno + m_periodo.quadrimestre +
                  QStringLiteral(".xlsx"));
}

void frmEsenzione::creaDataControls()
{
    const auto dc = [this](const char *nome, const char *db, const char *sorgente) {
        auto *d = new DataControl(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDatabaseName(QString::fromLatin1(db));
        d->setRecordSource(QString::fromLatin1(sorgente));
        d->hide();
        return d;
    };
    // Data2 and Data5 start on their whole tables. apri replaces both sources with queries for one
    // period before the window is shown, so the plain table names serve just until then.
    Data2 = dc("Data2", "Esenzione.mdb", "Esenzione");
    Data5 = dc("Data5", "Esenzione.mdb", "Intese");
    Data3 = dc("Data3", "Tabelle.mdb", "Intestazione");
    Data3->setRecordsetType(RecordsetType::Table);
    // Registered on the control itself, so that the payment is checked when the control runs its
    // checks and not just when a button of this window asks for it. pagamentoValido shows its own
    // message, so a caller that gets a refusal has nothing to add.
    Data5->addCheck([this] { return pagamentoValido(); });
}

void frmEsenzione::creaControlli()
{
    setStyleSheet(QStringLiteral("frmEsenzione { background: white; }"));
    setMinimumSize(tw(19080), tw(10920));
    const QFont fontBox(QStringLiteral("MS Sans Serif"), 10, QFont::Bold);
    const QFont fontEtichetta(QStringLiteral("Arial"), 8, QFont::Bold);
    // Each label names the box made just before it, in the messages too.
    QLineEdit *ultima = nullptr;
    // Makes a box, files it in Txtfields under its enum number and remembers it in ultima for the
    // label that follows. A max of 0 means no length limit is set here: NRecords and Importo are
    // made that way, and the amount's size is checked in pagamentoValido instead.
    const auto box = [&](QWidget *parent, casellaesenzione::CasellaEsenzione indice, int l, int t, int w,
                         int h, int max) {
        auto *b = new QLineEdit(parent);
        b->setObjectName(arrayName(QStringLiteral("Txtfields"), indice));
        b->setFont(fontBox);
        if (max > 0)
            limitaCaratteri(b, max);
        placeTwips(b, l, t, w, h);
        Txtfields.add(indice, b);
        ultima = b;
        return b;
    };
    const auto etichetta = [&](QWidget *parent, const QString &nome, const QString &testo, int l, int t,
                               int w, const char *colore) {
        auto *e = new QLabel(testo, parent);
        e->setObjectName(nome);
        e->setFont(fontEtichetta);
        e->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colore)));
        placeTwips(e, l, t, w, 255);
        // The buddy is whichever box was made last, so the call for a label has to follow the call
        // for its box directly. Swapping two calls would tie the label to the wrong box without
        // any error.
        e->setBuddy(ultima);
        return e;
    };
    Data5->bind(box(this, casellaesenzione::Denominazione, 60, 285, 9735, 360, 60),
                QStringLiteral("Denominazione"));
    etichetta(this, QStringLiteral("Label(9)"), QStringLiteral("DENOMINAZIONE"), 60, 90, 1455, "#0000C0");
    Data3->bind(box(this, casellaesenzione::Comune, 60, 855, 9735, 360, 35), QStringLiteral("Città"));
    etichetta(this, QStringLiteral("Label(11)"), QStringLiteral("COMUNE"), 60, 660, 1455, "#0000C0");
    Data3->bind(box(this, casellaesenzione::Provincia, 90, 1425, 735, 360, 2), QStringLiteral("Provincia"));
    etichetta(this, QStringLiteral("Label(13)"), QStringLiteral("PROV."), 90, 1230, 1455, "#0000C0");
    Data3->bind(box(this, casellaesenzione::PartitaIva, 60, 1995, 4665, 360, 16),
                QStringLiteral("Partita iva"));
    etichetta(this, QStringLiteral("Label(12)"), QStringLiteral("CODICE FISCALE / PARTITA IVA"), 60, 1800,
              3675, "#0000C0");

    // The payment boxes are children of this panel, so their coordinates count from its corner.
    // The receipt box at 90, 1830 therefore stands at 15795, 1830 in the window.
    auto *pagamento = new QWidget(this);
    pagamento->setObjectName(QStringLiteral("Picture2"));
    placeTwips(pagamento, 15705, 0, 3315, 2415);
    const auto boxPagamento = [&](casellaesenzione::CasellaEsenzione indice, int l, int t, int w, int max,
                                  const char *campo) {
        QLineEdit *b = box(pagamento, indice, l, t, w, 360, max);
        b->setAlignment(Qt::AlignRight);
        Data5->bind(b, QString::fromLatin1(campo));
    };
    boxPagamento(casellaesenzione::NRecords, 60, 300, 1185, 0, "NRecords");
    etichetta(pagamento, QStringLiteral("Label3"), QStringLiteral("N° INSERIMENTI"), 60, 60, 1300, "black");
    boxPagamento(casellaesenzione::DataVersamento, 1410, 300, 1695, 10, "DataVersamento");
    etichetta(pagamento, QStringLiteral("Label2"), QStringLiteral("DATA VERSAMENTO"), 1410, 60, 1800,
              "black");
    boxPagamento(casellaesenzione::Importo, 90, 1080, 1695, 0, "Importo");
    etichetta(pagamento, QStringLiteral("Label11"), QStringLiteral("IMPORTO DA PAGARE"), 90, 870, 1800,
              "black");
    boxPagamento(casellaesenzione::Quietanza, 90, 1830, 1695, 20, "Quietanza");
    etichetta(pagamento, QStringLiteral("Label1"), QStringLiteral("N° QUIETANZA"), 120, 1620, 1800, "black");

    // Hidden but bound like the other header boxes: closeEvent writes the date here and the
    // binding carries it to DataEsenzione. Ten characters hold a date such as 31/12/2024.
    TxtData = new QLineEdit(this);
    TxtData->setObjectName(QStringLiteral("TxtData"));
    TxtData->setMaxLength(10);
    TxtData->hide();
    Data5->bind(TxtData, QStringLiteral("DataEsenzione"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: #C0FFFF; }"));
    placeTwips(DBGrid1, 0, 2430, 19050, 5085);
    const auto col = [](const char *titolo, const char *campo, int larghezza, const char *formato = "") {
        GridColumn c;
        c.caption = QString::fromUtf8(titolo);
        c.field = QString::fromLatin1(campo);
        c.widthTwips = larghezza;
        c.format = QString::fromLatin1(formato);
        // Unlocks the column for typing; together with setAllowUpdate below it lets the operator
        // correct the rows in place.
        c.locked = false;
        return c;
    };
    DBGrid1->setColumns({col("Op.", "Operazione", 855), col("Targa", "Targa", 1830),
                         col("Categoria", "Categoria", 960), col("Descrizione Categoria", "Categoria1", 2385),
                         col("Data Operazione", "DataCarico", 2040, "dd/mm/yyyy"),
                         col("Data Carico/Scarico", "DataScarico", 1980, "dd/mm/yyyy"),
                         col("C.F./P.Iva Intestatario", "CfFornitore", 2640), col("Prov.", "Provincia", 1185),
                         col("C.F. Redattore atto", "CfNotaio", 2715),
                         col("Repertorio", "RepertorioNotaio", 2100)});
    DBGrid1->setAllowUpdate(true);
    DBGrid1->setDataSource(Data2);
    // The view does not take ownership of a delegate, so the grid is given as its parent and
    // destroys it. Column 0 must remain the operation column, as the delegate accepts nothing but
    // operation codes.
    DBGrid1->setItemDelegateForColumn(0, new CellaOperazione(DBGrid1));
}

void frmEsenzione::creaBottoni()
{
    // Each button shows a drawn picture of 100 by 48 pixels (src/suspension/pictures), with no
    // caption; the name it shows is its accessible name. "ACI" alone is a caption.
    struct Bottone {
        const char *nome;
        const char *figura;
        const char *nomeVisibile;
        int riga;
        int colonna;
    };
    // The object names are the keys that collega and the list at the end of this method search
    // for, so renaming one here means renaming it there. Some differ by one letter and do
    // different work: cmdStampa prints while cmdStampaa writes Sosptac0.ssp, and cmdCopia copies
    // the file while cmdCopiaa writes it.
    static const Bottone bottoni[] = {
        {"cmdElimina", "Elimina", "Elimina Pratica", 0, 0},
        {"cmdCampania", "Campania", "Regione Campania", 0, 1},
        {"Command8", "Puglia", "Regione Puglia", 0, 2},
        {"Command6", "Sicilia", "Regione Sicilia", 0, 3},
        {"Command9", "Calabria", "Regione Calabria", 0, 4},
        {"Command15", "Basilicata", "Regione Basilicata", 0, 5},
        {"Command12", "Lazio", "Regione Lazio", 0, 6},
        {"Command13", "Lombardia", "Regione Lombardia", 0, 7},
        {"Command11", "Veneto", "Regione Veneto", 0, 8},
        {"Command1", "FriuliVG", "Regione Friuli V G", 1, 0},
        {"Command5", "ValleDAosta", "Regione Valle D'Aosta", 1, 1},
        {"Command3", "Piemonte", "Regione Piemonte", 1, 2},
        {"Command7", "TrentinoAltoAdige", "Regione Trentino Alto Adige", 1, 3},
        {"Command2", "Liguria", "Regione Liguria", 1, 4},
        {"Command10", "EmiliaRomagna", "Regione Emilia Romagna", 1, 5},
        {"Command14", "Toscana", "Regione Toscana", 1, 6},
        {"cmdEsportaa", "Umbria", "Regione Umbria", 1, 7},
        {"cmdStampaa", "Marche", "Regione Marche", 1, 8},
        {"Command17", "Abruzzo", "Regione Abruzzo", 2, 0},
        {"Command16", "Molise", "Regione Molise", 2, 1},
        {"cmdCopiaa", "Sardegna", "Regione Sardegna", 2, 2},
        {"Command4", nullptr, "ACI", 2, 3},
        {"cmdEsporta", "CreaFile", "Crea file", 2, 4},
        {"cmdStampa", "Stampa", "Stampa", 2, 5},
        {"cmdCopia", "Copia", "Copia su Dispositivo", 2, 6},
        {"cmdMail", "Mail", "Invia Allegato", 2, 7},
        {"cmdChiudi", "Esci", "ESCI", 2, 8},
    };
    // Left edges of the nine columns: the first two rows share one set, the third row has its own,
    // a few twips apart. The print button, row 2 and column 5, is placed at 9990, 9420.
    static const int sinistra12[] = {1515, 3210, 4890, 6585, 8280, 9975, 11655, 13350, 15045};
    static const int sinistra3[] = {1515, 3210, 4905, 6600, 8295, 9990, 11685, 13380, 15075};
    static const int alto[] = {7620, 8520, 9420};
    for (const Bottone &b : bottoni) {
        auto *p = new QPushButton(this);
        p->setObjectName(QString::fromLatin1(b.nome));
        p->setAccessibleName(QString::fromUtf8(b.nomeVisibile));
        p->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #a0a0a0; }"
                                        "QPushButton:pressed { background: #e0e0e0; }"
                                        "QPushButton:focus { border: 2px solid #3060c0; }"));
        if (b.figura) {
            p->setIcon(QIcon(QStringLiteral(":/suspension/%1.png").arg(QLatin1String(b.figura))));
            p->setIconSize(QSize(100, 48));
        } else {
            p->setText(QString::fromUtf8(b.nomeVisibile));
        }
        placeTwips(p, b.riga == 2 ? sinistra3[b.colonna] : sinistra12[b.colonna], alto[b.riga], 1680, 900);
    }
    auto *aci = findChild<QPushButton *>(QStringLiteral("Command4"));
    QFont fontAci(QStringLiteral("Arial Black"), 24, QFont::Black);
    fontAci.setItalic(true);
    aci->setFont(fontAci);
    // These 19 buttons write the same file through ScaricaEsenzione. Campania, Calabria and ACI
    // are left out because collega ties them to the CSV and to the two workbooks. A name that
    // matches no button would put a null pointer in the list.
    for (const char *nome :
         {"Command8", "Command6", "Command15", "Command12", "Command13", "Command11", "Command1", "Command5",
          "Command3", "Command7", "Command2", "Command10", "Command14", "cmdEsportaa", "cmdStampaa",
          "Command17", "Command16", "cmdCopiaa", "cmdEsporta"})
        bottoniFile << findChild<QPushButton *>(QString::fromLatin1(nome));
}

void frmEsenzione::collega()
{
    for (QPushButton *b : bottoniFile)
        connect(b, &QPushButton::clicked, this, &frmEsenzione::ScaricaEsenzione);
    const auto bottone = [this](const char *nome) {
        return findChild<QPushButton *>(QString::fromLatin1(nome));
    };
    connect(bottone("cmdCampania"), &QPushButton::clicked, this, &frmEsenzione::ScaricaEsenzioneCsv);
    connect(bottone("Command9"), &QPushButton::clicked, this, &frmEsenzione::ScaricaSospBollo);
    connect(bottone("Command4"), &QPushButton::clicked, this, &frmEsenzione::ScaricaSospensioneAci);
    connect(bottone("cmdStampa"), &QPushButton::clicked, this, &frmEsenzione::StampaEsenzione);
    connect(bottone("cmdCopia"), &QPushButton::clicked, this, &frmEsenzione::copiaFile);
    connect(bottone("cmdElimina"), &QPushButton::clicked, this, &frmEsenzione::eliminaRiga);
    segnaCancellazione(bottone("cmdElimina"));
    connect(bottone("cmdChiudi"), &QPushButton::clicked, this, &frmEsenzione::chiudi);
}

// Moves the window to another period. The old header must be stored while Data5 still points at
// it, and m_periodo has to change together with both record sources, since the exports and the
// printout read by m_periodo and not by what the grid shows.
void frmEsenzione::apri(const Periodo &periodo)
{
    // What was typed for the period shown so far is stored before the switch.
    Data5->closeSave();
    m_periodo = periodo;
    Data2->setRecordSource(queryRighe(), parametri(periodo));
    Data2->refresh();
    Data5->setRecordSource(queryTestata(), parametri(periodo));
    Data5->refresh();
    // The count shows whenever the list has rows; without a header it is
    // only shown, there being no record to keep it.
    if (Data2->moveLastIfAny())
        Data5->recompute([this] {
            Txtfields(casellaesenzione::NRecords)
                ->setText(formatoConteggio(Data2->recordset()->recordCount()));
        });
    setWindowState(windowState() | Qt::WindowMaximized);
    mostraDavanti();
}

// Reads the rows of m_periodo from the database, not from the grid. On a database error it shows
// the message itself and returns false, so callers simply stop; the list must not be used then.
bool frmEsenzione::leggi(QList<RigaEsenzione> *righe)
{
    try {
        *righe = leggiRighe(m_periodo);
        return true;
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere l'elenco: ") + e.message(), vb::Critical);
        return false;
    }
}

// The payment boxes go into the header before a file is written.
bool frmEsenzione::pagamentoValido()
{
    // The amount goes into the files as up to 9 whole digits: anything else
    // is refused before the header stores it.
    const QString importo = Txtfields(casellaesenzione::Importo)->text().trimmed();
    // An empty amount passes. Otherwise it must be a number, not negative, and have at most nine
    // digits once rounded: 999999999.4 rounds to 999999999 and passes, 999999999.5 rounds to
    // 1000000000, ten digits, and is refused.
    if (!importo.isEmpty() &&
        !(IsNumeric(importo) && CDbl(importo) >= 0 &&
          QString::number(static_cast<qint64>(roundHalfAway(CDbl(importo), 0))).size() <= 9)) {
        MsgBox(QStringLiteral("IMPORTO DA PAGARE: \"%1\" non è un importo di al massimo 9 cifre !!!")
                   .arg(importo),
               vb::Exclamation);
        Txtfields(casellaesenzione::Importo)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // What the file would refuse is never stored, whichever way the header is left.
    if (const QString rifiuto = quietanzaRifiutata(Txtfields(casellaesenzione::Quietanza)->text());
        !rifiuto.isEmpty()) {
        MsgBox(rifiuto + QStringLiteral(" !!!"), vb::Exclamation);
        // Selected, so the digits typed next mend it.
        Txtfields(casellaesenzione::Quietanza)->setFocus(Qt::OtherFocusReason);
        Txtfields(casellaesenzione::Quietanza)->selectAll();
        return false;
    }
    return true;
}

// Stores the period header and tells whether the caller may go on. It needs a header record, then
// the checks, then the write. Each way of failing has already been shown to the operator when
// false comes back, so callers add no message of their own.
bool frmEsenzione::salvaPagamento()
{
    if (!Data5->recordOnScreen()) {
        MsgBox(QStringLiteral("Il quadrimestre %1/%2 non ha intestazione: crearla con Nuova Esenzione !!!")
                   .arg(m_periodo.quadrimestre, m_periodo.anno),
               vb::Exclamation);
        return false;
    }
    // Silent on purpose: the check registered on Data5 is pagamentoValido, which has already shown
    // its message and moved the focus.
    if (!Data5->checksPass())
        return false;
    try {
        Data5->updateRecord();
        return true;
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Dati del pagamento non salvati: ") + e.message(), vb::Critical);
        return false;
    }
}

namespace {

// A refusal that names a box of the list puts the focus in it, its text
// selected: what is typed next mends it.
void fuocoSulRifiuto(const ControlArray<QLineEdit> &caselle, const QString &messaggio)
{
    namespace k = esenzione::casellaesenzione;
    // The texts are matched against the start of the message, so they must agree letter by letter
    // with what the file writers put there. If a writer's wording changes, the message still
    // appears but the focus no longer moves. The first match on a usable box ends the search.
    const struct {
        const char *inizio;
        int casella;
    } nomi[] = {{"IMPORTO DA PAGARE", k::Importo},
                {"N° QUIETANZA", k::Quietanza},
                {"DATA VERSAMENTO", k::DataVersamento},
                {"Intestazione, campo DENOMINAZIONE", k::Denominazione},
                {"Intestazione, campo PROV.", k::Provincia},
                {"Intestazione, campo COMUNE", k::Comune},
                {"Intestazione, campo CODICE FISCALE", k::PartitaIva}};
    for (const auto &n : nomi)
        if (messaggio.startsWith(QString::fromUtf8(n.inizio)))
            if (QLineEdit *c = caselle(n.casella); c && c->isVisible() && c->isEnabled()) {
                c->setFocus(Qt::OtherFocusReason);
                c->selectAll();
                return;
            }
}

} // namespace

// Writes Sosptac0.ssp. The payment is saved first because leggiTestata reads the header from the
// database: an amount still sitting in its box would otherwise be missing from the file.
void frmEsenzione::ScaricaEsenzione()
{
    if (!salvaPagamento())
        return;
    QList<RigaEsenzione> righe;
    if (!leggi(&righe))
        return;
    std::optional<TestataEsenzione> testata;
    try {
        testata = leggiTestata(m_periodo);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere l'intestazione: ") + e.message(), vb::Critical);
        return;
    }
    // salvaPagamento has already reported a period without header, so nothing is said here if the
    // header cannot be found a moment later.
    if (!testata)
        return;
    // The file names the company as the boxes show it, corrections included.
    testata->comune = Txtfields(casellaesenzione::Comune)->text();
    testata->cf = Txtfields(casellaesenzione::PartitaIva)->text();
    testata->provincia = Txtfields(casellaesenzione::Provincia)->text();
    const EsitoFile esito = scriviSosptac(percorsoSosptac(), *testata, righe);
    if (!esito.ok) {
        MsgBox(esito.messaggio, vb::Exclamation);
        fuocoSulRifiuto(Txtfields, esito.messaggio);
        return;
    }
    // The header counts the records the file holds.
    const QString conteggio = formatoConteggio(righe.size());
    // Done after the file is written, so a refused file leaves the count alone. With 12 records
    // and "0013" in the box, the box becomes "0012" and the header is stored again; when the two
    // agree the second save is skipped.
    if (Txtfields(casellaesenzione::NRecords)->text() != conteggio) {
        Txtfields(casellaesenzione::NRecords)->setText(conteggio);
        salvaPagamento();
    }
    MsgBox(kCompletato, vb::OKCancel);
}

// The CSV is made from the rows alone. No payment is saved and no header is read, so this export
// also works for a period that has no header.
void frmEsenzione::ScaricaEsenzioneCsv()
{
    QList<RigaEsenzione> righe;
    if (!leggi(&righe))
        return;
    const EsitoFile esito = scriviCsv(percorsoCsv(), righe);
    if (!esito.ok) {
        MsgBox(esito.messaggio, vb::Exclamation);
        fuocoSulRifiuto(Txtfields, esito.messaggio);
        return;
    }
    MsgBox(kCompletato, vb::OKCancel);
}

// Writes SospBollo.xlsx from the company data, the period header and the rows. The payment is
// saved before leggiTestata for the same reason as in ScaricaEsenzione, and the company's town,
// tax identity and province are then taken from the boxes in place of the stored ones.
void frmEsenzione::ScaricaSospBollo()
{
    if (!salvaPagamento())
        return;
    QList<RigaEsenzione> righe;
    if (!leggi(&righe))
        return;
    DatiAzienda azienda;
    std::optional<TestataEsenzione> testata;
    try {
        azienda = leggiAzienda();
        testata = leggiTestata(m_periodo);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere i dati: ") + e.message(), vb::Critical);
        return;
    }
    if (!testata)
        return;
    azienda.citta = Txtfields(casellaesenzione::Comune)->text();
    azienda.partitaIva = Txtfields(casellaesenzione::PartitaIva)->text();
    azienda.provincia = Txtfields(casellaesenzione::Provincia)->text();
    const EsitoFile esito = scriviSospBollo(percorsoSospBollo(), azienda, *testata,
                                            Txtfields(casellaesenzione::Importo)->text(), righe);
    if (!esito.ok) {
        MsgBox(esito.messaggio, vb::Exclamation);
        fuocoSulRifiuto(Txtfields, esito.messaggio);
        return;
    }
    MsgBox(kCreato, vb::OKCancel);
}

// Unlike percorsoAci, this name has no subfolder and no prefix: year "2024" and period "1" give
// "20241.xlsx" in the working folder.
QString frmEsenzione::percorsoAciCorrente() const
{
    return QDir(cartellaLavoro()).filePath(m_periodo.anno + m_periodo.quadrimestre + QStringLiteral(".xlsx"));
}

void frmEsenzione::creaFileAciCorrente()
{
    scriviFileAci(percorsoAciCorrente());
}

void frmEsenzione::ScaricaSospensioneAci()
{
    scriviFileAci(percorsoAci());
}

// Shared by the two ACI routines, which differ just in the path. Neither needs the header or the
// payment, so nothing is saved first.
void frmEsenzione::scriviFileAci(const QString &percorso)
{
    QList<RigaEsenzione> righe;
    if (!leggi(&righe))
        return;
    // mkpath also succeeds when the folder is already there, so this runs before every write
    // without a separate test. The rows are read first, so a failed read creates no folder.
    if (!QDir().mkpath(QFileInfo(percorso).absolutePath())) {
        MsgBox(QStringLiteral("Impossibile creare la cartella Sospensioni."), vb::Critical);
        return;
    }
    const EsitoFile esito = scriviAci(percorso, righe);
    if (!esito.ok) {
        MsgBox(esito.messaggio, vb::Exclamation);
        fuocoSulRifiuto(Txtfields, esito.messaggio);
        return;
    }
    MsgBox(kCreato, vb::OKCancel);
}

// Prints the rows stored in the database under the heading the boxes show at this moment. Payment
// corrections appear on paper even if they have not been stored, as nothing is saved here. An
// empty list is refused before the page is set up.
void frmEsenzione::StampaEsenzione()
{
    QList<RigaEsenzione> righe;
    if (!leggi(&righe))
        return;
    if (righe.isEmpty()) {
        MsgBox(QStringLiteral("Non ci sono pratiche da stampare per il quadrimestre %1/%2 !!!")
                   .arg(m_periodo.quadrimestre, m_periodo.anno),
               vb::Exclamation);
        return;
    }
    // Must come before the printing call: objStampa starts empty and both measures start at 0, and
    // this is the one place in the class that hands them over to be set.
    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
    DatiStampaEsenzione dati;
    dati.denominazione = Txtfields(casellaesenzione::Denominazione)->text();
    dati.comune = Txtfields(casellaesenzione::Comune)->text();
    dati.partitaIva = Txtfields(casellaesenzione::PartitaIva)->text();
    dati.provincia = Txtfields(casellaesenzione::Provincia)->text();
    dati.importo = Txtfields(casellaesenzione::Importo)->text();
    dati.quietanza = Txtfields(casellaesenzione::Quietanza)->text();
    dati.dataVersamento = Txtfields(casellaesenzione::DataVersamento)->text();
    stampaElencoEsenzione(*objStampa, MargineSinistro, LarghezzaUtile, dati, righe);
}

// Copies the file last written, whatever period it holds, since its name is fixed. It does not
// write the file itself, so it stops if none exists yet.
void frmEsenzione::copiaFile()
{
    const QString sorgente = percorsoSosptac();
    if (!QFile::exists(sorgente)) {
        MsgBox(QStringLiteral("Il file Sosptac0.ssp non c'è ancora: crearlo con il tasto Crea file !!!"),
               vb::Exclamation);
        return;
    }
    const QString cartella = sceltaCartella()(this);
    if (cartella.isEmpty())
        return;
    const QString destinazione = QDir(cartella).filePath(QStringLiteral("Sosptac0.ssp"));
    // Choosing the working folder itself would make source and destination one file, and the
    // removal below would delete it. Canonical paths also catch the same folder reached through a
    // link. A destination that does not exist gives an empty path, which cannot equal that of the
    // existing source.
    if (QFileInfo(destinazione).canonicalFilePath() == QFileInfo(sorgente).canonicalFilePath()) {
        MsgBox(QStringLiteral("Scegliere una cartella diversa da quella dei dati !!!"), vb::Exclamation);
        return;
    }
    // The copy goes to a temporary name first, so an older file in the folder is removed only once
    // the new one is completely copied. QFile::copy and QFile::rename do not overwrite, hence the
    // removal of a leftover .tmp before and of the old destination between the two steps.
    const QString temp = destinazione + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(sorgente, temp) || (QFile::exists(destinazione) && !QFile::remove(destinazione)) ||
        !QFile::rename(temp, destinazione)) {
        QFile::remove(temp);
        MsgBox(QStringLiteral("Copia non riuscita in %1 !!!").arg(cartella), vb::Critical);
        return;
    }
    MsgBox(QStringLiteral("Copia File Completato !!!!"));
}

void frmEsenzione::eliminaRiga()
{
    Recordset *rs = Data2->recordset();
    if (!rs || !Data2->recordOnScreen())
        return;
    // A false answer means the row was not deleted, and then neither the position nor the count
    // may change.
    if (!Data2->remove())
        return;
    Data2->moveAfterDelete();
    // The count follows the rows really deleted.
    QLineEdit *conteggio = Txtfields(casellaesenzione::NRecords);
    const QString t = conteggio->text().trimmed();
    // "0012" becomes "0011". The new value is put in the bound box and reaches the header when
    // Data5 is next stored. Text that is not a number is left as it is.
    if (IsNumeric(t))
        conteggio->setText(formatoConteggio(CLng(t) - 1));
}

void frmEsenzione::chiudi()
{
    unload();
}

// Whatever closes the window (ESCI, or the window system on logging out), the
// header gets its date before the data controls store it.
void frmEsenzione::closeEvent(QCloseEvent *e)
{
    // Without a header record there is nothing to date. A date already present is kept, so
    // reopening and closing an old period does not change it. This has to run before
    // Form::closeEvent.
    if (Data5->recordOnScreen() && TxtData->text().trimmed().isEmpty())
        TxtData->setText(dataconv::formatDate(QDate::currentDate()));
    Form::closeEvent(e);
}
