/*
 * Runs one window over a table of dated payments: `Crediti` for receivables, `Debiti` for
 * payables, the differences held in a configuration. The boxes are bound to the current record of
 * `datPrimaryRS`, so code that writes into a box, such as a picker copy, a default or a new
 * number, is writing into the record. Saving goes through `registra`, while `controlla` hangs on
 * the data control as its check and for receivables compares the deadline with the invoice it
 * names. The pickers are read-only lists, opened by Enter in a box and copied back by `copiaDa`. A
 * new record gets a provisional number when begun and its final one when stored.
 */
#include "Scadenziario.h"

#include <QDate>
#include <QKeyEvent>

#include "Conversions.h"
#include "DBGrid.h"
#include "RegistriFatture.h"
#include "DataControl.h"
#include "Database.h"
#include "Importo.h"
#include "Fonts.h"
#include "Format.h"
#include "Generale.h"
#include "FormatoMostrato.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "Scadenze.h"
#include "SqlTranslate.h"
#include "VitaRecord.h"

using namespace registrifatture;

namespace {

// The receivables book must keep `anno` set: `copiaDa` writes the invoice's year into Text1
// without testing the pointer. No `nonTrovato` text is set here, and `trova` stays silent about an
// empty result when that text is empty.
scadenze::ConfigScadenziario configAttivo()
{
    scadenze::ConfigScadenziario c;
    c.nomeFinestra = QStringLiteral("frmScadenziarioAtt");
    c.titolo = QStringLiteral("Scadenziario Attivo");
    c.tabella = QStringLiteral("Crediti");
    c.tipo = QStringLiteral("A");
    c.etichettaNome = QStringLiteral("DEBITORE ");
    c.anno = true;
    c.formatoImporto = QStringLiteral("###,###,###");
    c.domandaTrova = QStringLiteral("Cliente da Cercare?");
    return c;
}

// `passive` does more than change wording: it selects the supplier and pratica pickers, makes
// Enter work in Text2 and ends `fatturaEsistente` after the sign test, so a payable is never
// looked up in the invoice registers. `anno` is not set, and the code that uses the year box tests
// Text1 first.
scadenze::ConfigScadenziario configPassivo()
{
    scadenze::ConfigScadenziario c;
    c.nomeFinestra = QStringLiteral("frmScadenziarioPass");
    c.titolo = QStringLiteral("Scadenziario Passivo");
    c.tabella = QStringLiteral("Debiti");
    c.tipo = QStringLiteral("P");
    c.etichettaNome = QStringLiteral("CREDITORE");
    c.formatoImporto = QStringLiteral("#,##0.00");
    c.domandaTrova = QStringLiteral("Fornitore da Cercare?");
    c.nonTrovato = QStringLiteral("Il Fornitore cercato non è in elenco !!");
    c.passive = true;
    return c;
}

// The grid belongs to `parent` and takes no typing: changes to the book go through the bound boxes
// and their checks.
DBGrid *griglia(QWidget *parent, const QString &nome, DataControl *dc, const QList<GridColumn> &colonne)
{
    auto *g = new DBGrid(parent);
    g->setObjectName(nome);
    g->setDataSource(dc);
    g->setColumns(colonne);
    g->setAllowUpdate(false);
    return g;
}

// Only sets the source up. The pickers' lists are read later, by the `refresh` calls in
// `scegliFattura` and `scegliFornitore`.
DataControl *controllo(QWidget *parent, const QString &nome, const QString &db, const QString &sorgente)
{
    auto *dc = new DataControl(parent);
    dc->setObjectName(nome);
    dc->setDatabaseName(db);
    dc->setRecordSource(sorgente);
    return dc;
}

} // namespace

frmScadenziarioAtt::frmScadenziarioAtt() : Scadenziario(configAttivo()) {}
frmScadenziarioPass::frmScadenziarioPass() : Scadenziario(configPassivo()) {}

// The order matters: the bindings need both the boxes and `datPrimaryRS`, and the connections need
// the picker grids that `createDataControls` makes.
Scadenziario::Scadenziario(const scadenze::ConfigScadenziario &config) : m_config(config)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void Scadenziario::createControls()
{
    setObjectName(m_config.nomeFinestra);
    setWindowTitle(m_config.titolo);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setBordoFisso(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
    setPalette(p);
    resizeTwips(11400, 8300);

    const QFont etichette = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    // Each label names the box placed after it, in the messages too.
    QLabel *ultima = nullptr;
    // Leaves the new label in `ultima` for the next box to claim, so each label has to be created
    // just before the box it names.
    const auto etichetta = [&](const QString &testo, int left, int top, int width) {
        ultima = new QLabel(testo, this);
        ultima->setFont(etichette);
        placeTwips(ultima, left, top, width, 255);
        return ultima;
    };
    // Clears `ultima` once it is used, so a box without a label of its own takes none. "RIF.
    // FATTURA" becomes the label of Text3; Text1, made straight after it, finds null and leaves
    // that pairing alone.
    const auto etichettata = [&](QWidget *box) {
        if (ultima)
            ultima->setBuddy(box);
        ultima = nullptr;
    };
    const auto maschera = [&](const char *nome, int left, int top, int width) {
        auto *m = new MaskEdBox(this);
        m->setObjectName(QString::fromLatin1(nome));
        placeTwips(m, left, top, width, 315);
        etichettata(m);
        return m;
    };
    const auto casella = [&](const QString &nome, int left, int top, int width, int maxLen) {
        auto *t = new TextBox(this);
        t->setObjectName(nome);
        t->setMaxLength(maxLen);
        placeTwips(t, left, top, width, 315);
        etichettata(t);
        return t;
    };
    etichetta(QStringLiteral("DATA SCADENZA PAG."), 120, 120, 2000);
    MaskEdBox2 = maschera("MaskEdBox2", 120, 390, 1500);
    etichetta(QStringLiteral("IMPORTO PAGAMENTO"), 2400, 120, 2000);
    MaskEdBox3 = maschera("MaskEdBox3", 2400, 390, 1700);
    MaskEdBox3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mostraFormattato(MaskEdBox3, m_config.formatoImporto);
    etichetta(QStringLiteral("RIF. FATTURA"), 120, 810, 1500);
    Text3 = casella(QStringLiteral("Text3"), 120, 1080, 1500, 15);
    Text3->setToolTip(QStringLiteral("Premere Invio per scegliere la fattura"));
    // Only a book with a year has this box. Elsewhere Text1 is tested before it is bound, checked
    // or filled.
    if (m_config.anno)
        Text1 = casella(QStringLiteral("Text1"), 1700, 1080, 700, 5);
    etichetta(QStringLiteral("DATA FATTURA"), 2600, 810, 1500);
    MaskEdBox1 = maschera("MaskEdBox1", 2600, 1080, 1500);
    lblNome = etichetta(m_config.etichettaNome, 120, 1500, 2000);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    Text2 = casella(QStringLiteral("Text2"), 120, 1770, 3980, 0);
    if (m_config.passive)
        Text2->setToolTip(QStringLiteral("Premere Invio per scegliere il fornitore"));
    etichetta(QStringLiteral("NOTE"), 120, 2190, 1000);
    Note = new QPlainTextEdit(this);
    Note->setObjectName(arrayName(QStringLiteral("txtFields"), scadenze::casellascadenziario::Note));
    // Tab goes on to the next box: a note never holds tab characters.
    Note->setTabChangesFocus(true);
    placeTwips(Note, 120, 2460, 3980, 900);
    etichettata(Note);

    // The number, the type and the registration date in MaskEdBox5 are boxes the operator never
    // sees. They exist because the bindings carry their text into the record, so they must be
    // created even though they are hidden.
    txtFields.add(
        scadenze::casellascadenziario::NumeroRegistrazione,
        casella(arrayName(QStringLiteral("txtFields"), scadenze::casellascadenziario::NumeroRegistrazione), 0,
                0, 10, 0));
    txtFields.add(
        scadenze::casellascadenziario::TipoRegistrazione,
        casella(arrayName(QStringLiteral("txtFields"), scadenze::casellascadenziario::TipoRegistrazione), 0,
                0, 10, 1));
    txtFields(scadenze::casellascadenziario::NumeroRegistrazione)->setVisible(false);
    txtFields(scadenze::casellascadenziario::TipoRegistrazione)->setVisible(false);
    MaskEdBox5 = maschera("MaskEdBox5", 0, 0, 10);
    MaskEdBox5->setVisible(false);

    auto *pulsanti = new QWidget(this);
    pulsanti->setObjectName(QStringLiteral("Picture6"));
    placeTwips(pulsanti, 120, 7600, 11100, 500);
    // `i` is the button's place in the row: steps of 1500 twips with a width of 1400 leave a gap
    // of 100, so place 3 starts at 4500.
    const auto pulsante = [&](const char *nome, const char *testo, int i) {
        auto *b = new QPushButton(QString::fromUtf8(testo), pulsanti);
        b->setObjectName(QString::fromLatin1(nome));
        placeTwips(b, i * 1500, 0, 1400, 450);
        return b;
    };
    cmdSalva = pulsante("cmdSalva", "&Salva", 0);
    cmdInserisci = pulsante("cmdInserisci", "Aggi&ungi", 1);
    Command1 = pulsante("Command1", "Trova", 2);
    cmdCancella = pulsante("cmdCancella", "E&limina", 3);
    segnaCancellazione(cmdCancella);
    cmdChiudi = pulsante("cmdChiudi", "&Chiudi", 4);
}

void Scadenziario::createDataControls()
{
    datPrimaryRS =
        controllo(this, QStringLiteral("datPrimaryRS"), QStringLiteral("scadenze.mdb"), m_config.tabella);
    placeTwips(datPrimaryRS, 120, 3450, 3980, 330);
    datPrimaryRS->useStandardEvents();
    // The check is attached to the data control instead of being called from `registra`, which
    // therefore holds no validation of its own.
    datPrimaryRS->addCheck([this] { return controlla(); });
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"),
                              QStringLiteral("La nuova scadenza non è stata salvata.\nSalvarla ???"));
    // Handing over `registra` gives a save started from the control's question the same numbering
    // as one started with the Salva button.
    datPrimaryRS->setSave([this] { return registra(); });

    // The second entry of each column is a field name that `ordina` puts into its ORDER BY, so it
    // must be a real column of the table, not just a caption.
    QList<GridColumn> libro = {
        {QStringLiteral("Scadenza"), QStringLiteral("Scadenza"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Debitore"), QStringLiteral("Debitore"), {}, 3500},
        {QStringLiteral("N° Fattura"), QStringLiteral("IdFattura"), {}, 1300}};
    // The year shifts the columns after it: index 3 is `TipoFattura` in a book with years and
    // `DataFattura` in one without. Look fields up through the grid's columns, not by a fixed
    // index.
    if (m_config.anno)
        libro.append({QStringLiteral("Anno"), QStringLiteral("TipoFattura"), {}, 700});
    libro.append(
        {QStringLiteral("Data Fattura"), QStringLiteral("DataFattura"), QStringLiteral("dd/mm/yyyy"), 1300});
    libro.append({QStringLiteral("Importo"), QStringLiteral("Importo"), QStringLiteral("#,##0.00"), 1500});
    DBGrid1 = griglia(this, QStringLiteral("DBGrid1"), datPrimaryRS, libro);
    placeTwips(DBGrid1, 120, 3900, 11100, 3600);

    if (!m_config.passive) {
        // Each register numbers from 1: the heading names the register and its mark.
        const auto fatture = [](const QString &registro) {
            return QList<GridColumn>{
                {registro, QStringLiteral("NumeroFattura"), {}, 1500},
                {QString(), QStringLiteral("TipoFattura"), {}, 700},
                {QStringLiteral("Data"), QStringLiteral("DataFattura"), QStringLiteral("dd/mm/yyyy"), 1400},
                {QStringLiteral("Cliente"), QStringLiteral("Cliente"), {}, 2700}};
        };
        // Year first, then number: `scegliFattura` moves to the last row, which in this order
        // belongs to the last year listed.
        const QString ordine = QStringLiteral("select * from [%1] order by [TipoFattura], [NumeroFattura]");
        // One picker per register, its controls named by the register table,
        // stacked in the register order.
        for (const DatiRegistro &r : registriFatture())
            m_scelteFatture.append(
                {r.registro, controllo(this, r.sceltaScadenze, r.database, ordine.arg(r.tabella)), nullptr});
        int y = 120;
        // Taken by reference because the grid is written back into the entry, which was stored
        // with a null one. The tops go 120, 1350 and so on: 1200 of height and 30 of gap.
        for (SceltaFattura &s : m_scelteFatture) {
            const DatiRegistro &r = datiRegistro(s.registro);
            s.griglia = griglia(this, r.grigliaScadenze, s.dati, fatture(r.testataScadenze));
            s.griglia->setToolTip(r.suggerimentoScadenze);
            placeTwips(s.griglia, 4300, y, 6900, 1200);
            y += 1230;
        }
        // `griglieScelta` knows only DBGrid2, DBGrid3 and DBGrid4. A register's picker that is not
        // assigned to one of them would not be hidden, would not answer Enter or a click and would
        // not close on Escape.
        DBGrid2 = grigliaFatture(registrifatture::RegistroFatture::FattureIva);
        DBGrid3 = grigliaFatture(registrifatture::RegistroFatture::FattureEsenti);
        DBGrid4 = grigliaFatture(registrifatture::RegistroFatture::FattureIva1);
    } else {
        datPratiche = controllo(this, scadenze::controllipassivo::kDatiPratiche,
                                QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
        datFornitori = controllo(this, scadenze::controllipassivo::kDatiFornitori,
                                 QStringLiteral("Tabelle.mdb"), QStringLiteral("Fornitori"));
        // The same members serve other lists in the payables book: DBGrid2 shows the pratiche and
        // DBGrid3 the suppliers, while DBGrid4 is not assigned.
        DBGrid2 = griglia(this, scadenze::controllipassivo::kGrigliaPratiche, datPratiche,
                          {{QStringLiteral("N°Fatt."), QStringLiteral("NumeroFatturaAcquisto"), {}, 1000},
                           {QStringLiteral("Data"), QStringLiteral("DataFatturaAcquisto"),
                            QStringLiteral("dd/mm/yyyy"), 1200},
                           {QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), {}, 3500}});
        DBGrid3 = griglia(this, scadenze::controllipassivo::kGrigliaFornitori, datFornitori,
                          {{QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 3500}});
        placeTwips(DBGrid2, 4300, 120, 6900, 3600);
        // This list lies over the notes and the record control, which is why it starts hidden and
        // `scegliFornitore` raises it when it opens.
        placeTwips(DBGrid3, 120, 2100, 3980, 1700);
    }
    // The two payables sources are null in the receivables book and `m_scelteFatture` is empty in
    // the payables one, so the loop below tests each pointer.
    QList<DataControl *> scelte{datPratiche, datFornitori};
    for (const SceltaFattura &s : std::as_const(m_scelteFatture))
        scelte << s.dati;
    for (DataControl *dc : std::as_const(scelte))
        if (dc) {
            dc->setReadOnly(true);
            dc->setVisible(false);
            // Connected before the first `refresh`, so that a list which cannot be read when Enter
            // opens it is reported with this message.
            connect(dc, &DataControl::error, dc, [](int, const QString &m, int *response) {
                MsgBox(QStringLiteral("Impossibile leggere l'elenco:\n") + m, vb::Exclamation);
                *response = 0;
            });
        }
    // Has to come after the grid pointers are assigned, since it reaches the pickers through them.
    nascondiScelte();
}

void Scadenziario::createBindings()
{
    datPrimaryRS->bind(MaskEdBox2, QStringLiteral("Scadenza"));
    datPrimaryRS->bind(MaskEdBox3, QStringLiteral("Importo"));
    datPrimaryRS->bind(Text3, QStringLiteral("IdFattura"));
    if (Text1)
        datPrimaryRS->bind(Text1, QStringLiteral("TipoFattura"));
    datPrimaryRS->bind(MaskEdBox1, QStringLiteral("DataFattura"));
    datPrimaryRS->bind(Text2, QStringLiteral("Debitore"));
    datPrimaryRS->bind(Note, QStringLiteral("Note"));
    datPrimaryRS->bind(txtFields(scadenze::casellascadenziario::NumeroRegistrazione),
                       QStringLiteral("Numero Registrazione"));
    datPrimaryRS->bind(txtFields(scadenze::casellascadenziario::TipoRegistrazione),
                       QStringLiteral("Tipo Registrazione"));
    datPrimaryRS->bind(MaskEdBox5, QStringLiteral("Registrazione"));
}

void Scadenziario::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &Scadenziario::aggiungi);
    connect(cmdSalva, &QPushButton::clicked, this, [this] { salva(); });
    connect(cmdCancella, &QPushButton::clicked, this, &Scadenziario::elimina);
    connect(Command1, &QPushButton::clicked, this, &Scadenziario::trova);
    connect(cmdChiudi, &QPushButton::clicked, this, &Scadenziario::chiudi);
    connect(DBGrid1, &DBGrid::headClick, this, &Scadenziario::ordina);
    // A row of a picker is picked by Enter or a click (a double click's
    // first click picks it).
    for (DBGrid *g : griglieScelta()) {
        // The filter sees the keys because an item view receives them itself, while mouse presses
        // go to its viewport; picking by mouse therefore uses the `clicked` signal.
        g->installEventFilter(this);
        connect(g, &QAbstractItemView::clicked, this, [this, g] { copiaDa(g); });
    }
    Text3->installEventFilter(this);
    Text2->installEventFilter(this);
    // A picker shown beside its box comes next by Tab, where Enter takes a
    // row, as Enter in the box goes on into it.
    if (m_config.passive) {
        tabDopo(Text3, grigliaPratiche());
        tabDopo(Text2, grigliaFornitori());
    }
    for (const SceltaFattura &s : std::as_const(m_scelteFatture))
        tabDopo(Text3, s.griglia);
}

DBGrid *Scadenziario::grigliaFatture(registrifatture::RegistroFatture registro) const
{
    for (const SceltaFattura &s : m_scelteFatture)
        if (s.registro == registro)
            return s.griglia;
    return nullptr;
}

// Null members are left out, so callers can use every entry without a test whichever book is open.
QList<DBGrid *> Scadenziario::griglieScelta() const
{
    QList<DBGrid *> out;
    for (DBGrid *g : {DBGrid2, DBGrid3, DBGrid4})
        if (g)
            out << g;
    return out;
}

// Returning true consumes the key, so the form does not also act on it. Return and the keypad's
// Enter are separate key codes and both count. In the receivables book Enter in Text2 has no
// picker and is passed on to the form.
bool Scadenziario::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Text3) {
                scegliFattura();
                return true;
            }
            if (watched == Text2 && m_config.passive) {
                scegliFornitore();
                return true;
            }
            for (DBGrid *g : griglieScelta())
                if (watched == g) {
                    copiaDa(g);
                    return true;
                }
        }
        // Escape in an open picker closes the picker, not the book.
        if (key == Qt::Key_Escape)
            for (DBGrid *g : griglieScelta())
                if (watched == g && g->isVisible()) {
                    nascondiScelte();
                    return true;
                }
    }
    return Form::eventFilter(watched, event);
}

void Scadenziario::nascondiScelte()
{
    for (DBGrid *g : griglieScelta())
        g->setVisible(false);
}

// False also when no recordset is open. The answer decides whether a save assigns a number and
// whether a record's own amount must be left out of its invoice's sum.
bool Scadenziario::inAggiunta() const
{
    const Recordset *rs = datPrimaryRS->openedRecordset();
    return rs && rs->editMode() == EditMode::Add;
}

void Scadenziario::aggiungi()
{
    // A second press while a new record is open does nothing, so what has been typed into it
    // stays.
    if (inAggiunta())
        return;
    int numero = 1;
    try {
        numero = scadenze::prossimoNumeroRegistrazione(*Database::open(QStringLiteral("scadenze.mdb")),
                                                       m_config.tabella);
    } catch (const DbError &) {
        // Shown as 1; the number is given again when the record is stored.
    }
    // The hidden boxes are filled only after this succeeds, because until then they still show the
    // previous record; on false nothing has been changed here.
    if (!iniziaNuovo(*datPrimaryRS))
        return;
    txtFields(scadenze::casellascadenziario::NumeroRegistrazione)->setText(QString::number(numero));
    txtFields(scadenze::casellascadenziario::TipoRegistrazione)->setText(m_config.tipo);
    MaskEdBox5->setText(dataconv::formatDate(QDate::currentDate()));
    // The texts just set come from the code, not from the operator. Marking the record clean keeps
    // them from counting as an edit.
    datPrimaryRS->markClean();
    MaskEdBox2->setFocus();
}

bool Scadenziario::controlla()
{
    // A blank mask is turned into an empty string, so that its fixed characters are not read as a
    // malformed date or amount.
    const auto maschera = [](const MaskEdBox *box) {
        return box->isBlank() ? QString() : box->formattedText();
    };
    // The order of this list decides which box is reported first when several hold unreadable
    // text.
    QList<std::pair<QWidget *, std::pair<QString, QString>>> caselle = {
        {MaskEdBox2, {QStringLiteral("Scadenza"), maschera(MaskEdBox2)}},
        {MaskEdBox3, {QStringLiteral("Importo"), maschera(MaskEdBox3)}},
        {MaskEdBox1, {QStringLiteral("DataFattura"), maschera(MaskEdBox1)}},
    };
    if (Text1)
        caselle.append({Text1, {QStringLiteral("TipoFattura"), Text1->text()}});
    for (const auto &[box, valore] : caselle) {
        try {
            // The converted value is dropped: the call is made for the DbError it throws when the
            // text does not fit the field, while the box to blame is still known.
            datPrimaryRS->valueForField(valore.first, valore.second);
        } catch (const DbError &e) {
            setHourglass(false);
            MsgBox(QStringLiteral("Scadenza non salvata:\n") + e.message(), vb::Critical);
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Comes last because the invoice rules read the same date and amount boxes, whose text has
    // been tried against their fields by now.
    return fatturaEsistente();
}

// Applies the rules in order: sign of the amount, existence of the invoice, then agreement with
// that invoice. Each refusal shows its message and focuses the box at fault before returning
// false, so the caller has nothing to report.
bool Scadenziario::fatturaEsistente()
{
    // A deadline's amount takes no sign, whichever book.
    const std::optional<Currency> scritto =
        importo::leggi(MaskEdBox3->isBlank() ? QString() : MaskEdBox3->formattedText());
    // Nullopt means `leggi` found no amount in the text, and there is then no sign to test.
    if (scritto) {
        if (const QString segno = scadenze::importoConSegno(*scritto, QStringLiteral("IMPORTO PAGAMENTO"));
            !segno.isEmpty()) {
            setHourglass(false);
            MsgBox(QStringLiteral("Scadenza non salvata: ") + segno, vb::Exclamation);
            MaskEdBox3->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (m_config.passive)
        return true;
    const QString numero = Text3->text().trimmed();
    const QString anno = Text1 ? Text1->text().trimmed() : QString();
    try {
        // A stored receivable keeps what it named until the operator changes it.
        Recordset *rs = datPrimaryRS->openedRecordset();
        // Compares the boxes with the stored fields, a null field counting as empty. For a record
        // stored with "12/2026" and "2026", changing only the amount gives true and the existence
        // test is skipped; changing the number to "13/2026" gives false and the register is asked.
        const bool stessa =
            rs && !inAggiunta() && datPrimaryRS->recordOnScreen() &&
            StrNonNull(rs->value(QStringLiteral("IdFattura"))).trimmed() == numero &&
            (!Text1 || StrNonNull(rs->value(QStringLiteral("TipoFattura"))).trimmed() == anno);
        if (!stessa) {
            // The result reads the other way round from most: a value is the refusal, nullopt
            // means the number may stand.
            if (const auto rifiuto = scadenze::fatturaDellaRataMancante(numero, anno)) {
                setHourglass(false);
                MsgBox(QStringLiteral("Scadenza non salvata:\n") + *rifiuto, vb::Exclamation);
                Text3->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
        // Runs for an unchanged invoice too, since a new amount, date or debtor can break the
        // agreement although the number is the same.
        if (!rataDellaFattura(numero, anno))
            return false;
    } catch (const DbError &e) {
        setHourglass(false);
        MsgBox(QStringLiteral("Scadenza non salvata:\n") + e.message(), vb::Critical);
        Text3->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The year the number carries, when its box was left empty.
    if (Text1 && anno.isEmpty() && !numero.isEmpty())
        Text1->setText(numero.section(QLatin1Char('/'), -1).trimmed());
    return true;
}

// Returns true when no stored invoice is named, as there is nothing to compare with. On false the
// message has already been shown.
bool Scadenziario::rataDellaFattura(const QString &numero, const QString &anno)
{
    // An instalment that names an invoice is that invoice's: its customer,
    // its date, and with the others at most its total.
    const std::optional<scadenze::FatturaScadenze> fattura = scadenze::fatturaNominata(
        numero, anno.isEmpty() ? numero.section(QLatin1Char('/'), -1).trimmed() : anno);
    if (!fattura)
        return true;
    // What was left empty takes the invoice's.
    if (Text2->text().trimmed().isEmpty())
        Text2->setText(fattura->cliente.trimmed());
    if (MaskEdBox1->isBlank() && fattura->data.isValid())
        MaskEdBox1->setText(dataconv::formatDate(fattura->data));
    const std::optional<QDate> giorno =
        MaskEdBox1->isBlank() ? std::nullopt : dataconv::parseDate(MaskEdBox1->formattedText());
    if (const auto altro = scadenze::rataDiUnAltro(*fattura, Text2->text(), giorno)) {
        setHourglass(false);
        MsgBox(QStringLiteral("Scadenza non salvata:\n") + altro->messaggio, vb::Exclamation);
        (altro->suDebitore ? static_cast<QWidget *>(Text2) : MaskEdBox1)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const Currency rata =
        importo::leggi(MaskEdBox3->isBlank() ? QString() : MaskEdBox3->formattedText()).value_or(Currency());
    // Stays null for a new record, so that every stored instalment counts. For a changed one its
    // own number is excluded: with a total of 1000 and instalments of 400 and 600, lowering the
    // 600 to 500 is judged as 400 + 500 = 900, not as 1000 + 500.
    QVariant propria;
    if (!inAggiunta())
        propria = datPrimaryRS->openedRecordset()->value(QStringLiteral("Numero Registrazione"));
    const QString oltre = scadenze::rataOltreIlTotale(*fattura, scadenze::rateMemorizzate(*fattura, propria),
                                                      rata, QStringLiteral("IMPORTO PAGAMENTO"));
    if (!oltre.isEmpty()) {
        setHourglass(false);
        MsgBox(QStringLiteral("Scadenza non salvata:\n") + oltre, vb::Exclamation);
        MaskEdBox3->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// With nothing new and nothing touched it only rereads the book and reports success. After a
// refusal it returns before `rileggi`, because rereading would replace what the operator has
// typed.
bool Scadenziario::salva()
{
    if (!inAggiunta() && !datPrimaryRS->touched()) {
        rileggi();
        return true;
    }
    if (!registra())
        return false;
    rileggi();
    return true;
}

// Stores without rereading; `salva` adds that step.
bool Scadenziario::registra()
{
    if (!datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessuna scadenza da salvare: premere \"Aggiungi\" per una nuova scadenza !!!"),
               vb::Exclamation);
        return false;
    }
    // Numbered where it is stored: one above the highest of the whole book.
    const bool nuova = inAggiunta();
    // The callback receives the database being written, so the number is taken there and replaces
    // the one `aggiungi` showed. If 8 was shown and another window has stored an 8 since, this
    // record becomes 9. An existing record returns early and keeps its number, type and
    // registration date.
    return datPrimaryRS->save(QStringLiteral("Scadenza non salvata:\n%1"), [&](Database &db) {
        if (!nuova)
            return;
        txtFields(scadenze::casellascadenziario::NumeroRegistrazione)
            ->setText(QString::number(scadenze::prossimoNumeroRegistrazione(db, m_config.tabella)));
        txtFields(scadenze::casellascadenziario::TipoRegistrazione)->setText(m_config.tipo);
        // Set again with the number: a record begun before midnight and stored after it is
        // registered on the day it was stored.
        MaskEdBox5->setText(dataconv::formatDate(QDate::currentDate()));
    });
}

// Rereads with the record source in force, so a search or an order stays applied. The row it ends
// on is the last of that list, not necessarily the one just saved.
void Scadenziario::rileggi()
{
    datPrimaryRS->refresh();
    datPrimaryRS->moveLastIfAny();
}

void Scadenziario::elimina()
{
    eliminaCorrente(*datPrimaryRS);
}

void Scadenziario::trova()
{
    const QString risposta = senzaBlanchiFinali(InputBox(m_config.domandaTrova, QStringLiteral("Ricerca")));
    // A cancelled or blank search stops here, before `lasciaNuovo` is asked about an unsaved new
    // record.
    if (risposta.trimmed().isEmpty() || !lasciaNuovo(*datPrimaryRS))
        return;
    // The answer travels as a bound parameter; only the table name, taken from the configuration,
    // is put into the text. The ESCAPE clause lets a backslash in the pattern make a following %
    // or _ literal. The search remains the record source until another one is set.
    datPrimaryRS->setRecordSource(
        QStringLiteral("SELECT * FROM [%1] where [Debitore] like ? ESCAPE '\\'").arg(m_config.tabella),
        {likeSearch(risposta)});
    datPrimaryRS->refresh();
    if (m_config.nonTrovato.isEmpty())
        return;
    // Refreshed, the first debtor found is current: none stands when nothing
    // was found (a search that could not run was told already).
    if (datPrimaryRS->openedRecordset() && !datPrimaryRS->recordOnScreen())
        MsgBox(m_config.nonTrovato, vb::OKOnly);
}

// Sorting replaces the record source, so it also ends a search and shows the whole table again.
void Scadenziario::ordina(int colonna)
{
    if (colonna < 0 || colonna >= DBGrid1->columnCount() || !lasciaNuovo(*datPrimaryRS))
        return;
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [%1] order by [%2]")
                                      .arg(m_config.tabella, DBGrid1->columns().at(colonna).field));
    datPrimaryRS->refresh();
    // Selects the clicked column again after the refresh has reloaded the grid.
    DBGrid1->setCol(colonna);
}

void Scadenziario::chiudi()
{
    setHourglass(false);
    unload();
}

// Reads the lists anew at each opening, so invoices stored since the last one appear. Lists with
// rows are shown on their last row, empty ones are hidden, and the message comes only when all are
// empty. The focus is not moved.
void Scadenziario::scegliFattura()
{
    bool qualcuna = false;
    QList<QPair<DataControl *, DBGrid *>> scelte;
    if (m_config.passive)
        scelte.append({datPratiche, grigliaPratiche()});
    for (const SceltaFattura &s : std::as_const(m_scelteFatture))
        scelte.append({s.dati, s.griglia});
    for (const auto &[dc, g] : scelte) {
        dc->refresh();
        const bool righe = dc->moveLastIfAny();
        g->setVisible(righe);
        if (righe)
            g->raise();
        qualcuna = qualcuna || righe;
    }
    if (!qualcuna)
        MsgBox(m_config.passive ? QStringLiteral("Nessuna pratica in archivio !!!")
                                : QStringLiteral("Nessuna fattura in archivio !!!"),
               vb::Exclamation);
}

void Scadenziario::scegliFornitore()
{
    // What is already typed in Text2 becomes the search on `Denominazione`. The source must be set
    // before the refresh that runs it.
    const RicercaPicker ricerca = ricercaPicker(
        QStringLiteral("Fornitori"), {QStringLiteral("Denominazione")}, senzaBlanchiFinali(Text2->text()));
    datFornitori->setRecordSource(ricerca.sql, ricerca.valori);
    datFornitori->refresh();
    grigliaFornitori()->setVisible(true);
    grigliaFornitori()->raise();
    // The focus goes into the list so that the next Enter picks a row through `eventFilter`.
    grigliaFornitori()->setFocus();
}

// Copies the current row of the picker's own source into the bound boxes; nothing is stored until
// a save. Without a current row it leaves both the boxes and the open pickers alone.
void Scadenziario::copiaDa(DBGrid *g)
{
    DataControl *dc = g->dataSource();
    try {
        if (!dc || !dc->recordOnScreen())
            return;
        Recordset *rs = dc->recordset();
        const auto campo = [rs](const char *nome) {
            return StrNonNull(rs->value(QString::fromLatin1(nome)));
        };
        if (g == grigliaFornitori()) {
            Text2->setText(campo("Denominazione"));
            g->setVisible(false);
            return;
        }
        if (m_config.passive) {
            Text2->setText(campo("Fornitore"));
            Text3->setText(campo("NumeroFatturaAcquisto"));
            MaskEdBox1->setText(dataconv::formatDate(rs->value(QStringLiteral("DataFatturaAcquisto"))));
        } else {
            Text2->setText(campo("Cliente"));
            // The number as the invoice prints it, with its register's mark.
            RegistroFatture registro = RegistroFatture::FattureIva;
            // The grid tells which register the row comes from. Since each register numbers from
            // 1, `NumeroFattura` alone would be ambiguous; the mark that `numeroDocumento` adds
            // lets `fatturaDellaRataMancante` find the right one when saving.
            for (const SceltaFattura &s : std::as_const(m_scelteFatture))
                if (s.griglia == g)
                    registro = s.registro;
            Text3->setText(numeroDocumento(registro, campo("NumeroFattura"), campo("TipoFattura")));
            Text1->setText(campo("TipoFattura"));
            MaskEdBox1->setText(dataconv::formatDate(rs->value(QStringLiteral("DataFattura"))));
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere la fattura scelta:\n") + e.message(), vb::Exclamation);
        return;
    }
    // Reached only when the whole row was read: after a DbError the pickers stay open for another
    // choice.
    nascondiScelte();
    Note->setFocus();
}
