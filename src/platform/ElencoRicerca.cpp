/*
 * Builds and runs a list window over one table from a Config: searches by key, sorting by heading,
 * deletion, opening a row and re-reading. The constructor makes the controls, points DataList at
 * its source, ties the grid to it and connects the signals last, each step relying on what the
 * earlier ones made. A key button stores its code in the hidden Text1; Enter in the search box
 * reads the code back, turns the typed text into a Query and passes it to leggi, which a heading
 * click uses too. When the new source cannot be read, leggi sets the former one again. Deleting,
 * opening and re-reading all start from the current record of DataList.
 */
#include "ElencoRicerca.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Conversions.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "MsgBox.h"
#include "RecordAltrove.h"
#include "PulsanteCopiato.h"
#include "Recordset.h"
#include "SqlTranslate.h"
#include "GuardiaEliminazione.h"
#include "VerificaCaselle.h"

namespace {

// The search box is named by what it asks for, the key chosen.
void dichiaraRicerca(TextBox *box, const QString &richiesta)
{
    verificacaselle::dichiara(box, {richiesta.trimmed(), verificacaselle::Tipo::Testo, {0, 40}});
}

// Size of the search panel, twips.
constexpr int larghezzaRicerca = 6000;
// createControls ends the search box at 600 + 420 = 1020 twips, so this height leaves 280 below
// it; a taller box or a lower position needs a larger value here.
constexpr int altezzaRicerca = 1300;

// A picture of the button bar, made once for the style: made anew, each
// opening of a list read and decoded its images again.
QIcon figuraDelloStile(QStyle *stile, QStyle::StandardPixmap figura)
{
    // The pictures belong to one style at a time. The QPointer turns null when that style is
    // destroyed, so a new style created at the same address is not taken for the old one, and the
    // next call empties the table.
    static QPointer<QStyle> di;
    static QHash<int, QIcon> fatte;
    if (di != stile) {
        fatte.clear();
        di = stile;
    }
    auto it = fatte.constFind(int(figura));
    if (it == fatte.constEnd())
        it = fatte.insert(int(figura), stile->standardIcon(figura));
    return *it;
}

// The whole number in the text, or nothing. 12.5 is refused because its floor is 12, and
// 2147483648 because it passes the limit, which is the same on both sides of zero. The floor test
// also refuses a NaN, and the limit an infinity, so the cast below is within range.
std::optional<qint64> numeroIntero(const QString &testo)
{
    const std::optional<double> n = parseNumber(testo.trimmed());
    if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
        return std::nullopt;
    return qint64(*n);
}

// The text ends open, in "where " or "where <filtro> and ", so the caller must append a condition.
// A filtro with an "or" at its top level needs its own parentheses, since "and" binds tighter.
// Table, filter and field names go into the SQL as they stand and must come from the Config, not
// from what is typed.
QString selezione(const ElencoRicerca::Config &config)
{
    return QStringLiteral("SELECT * FROM [") + config.tabella + QStringLiteral("] where ") +
           (config.filtro.isEmpty() ? QString() : config.filtro + QStringLiteral(" and "));
}

} // namespace

// The pointer leads into config.chiavi: it holds only while that Config lives with its list
// unchanged, so a temporary must not be passed. Of two keys with the same code the first is found.
const ElencoRicerca::Chiave *ElencoRicerca::chiave(const Config &config, int codice)
{
    for (const Chiave &c : config.chiavi)
        if (c.codice == codice)
            return &c;
    return nullptr;
}

std::optional<ElencoRicerca::Query> ElencoRicerca::ricerca(const Config &config, int codice,
                                                           const QString &testo)
{
    const Chiave *c = chiave(config, codice);
    if (!c)
        return std::nullopt;
    // Trailing blanks go before either comparison. For a Numero key on the field Anno of the table
    // Pratica, with no filter, the text "15 " gives SELECT * FROM [Pratica] where [Anno] = ? with
    // 15 bound.
    const QString t = senzaBlanchiFinali(testo);
    const QString inizio = selezione(config) + QLatin1Char('[') + c->campo + QLatin1Char(']');
    switch (c->confronto) {
    case Confronto::Numero: {
        const std::optional<qint64> n = numeroIntero(t);
        if (!n)
            return std::nullopt;
        return Query{inizio + QStringLiteral(" = ?"), {*n}};
    }
    case Confronto::Prefisso:
        // The C++ literal puts a single backslash in the SQL. ESCAPE must name the same character
        // likeSearch puts before a plain '%' or '_', or those would act as wildcards again.
        return Query{inizio + QStringLiteral(" like ? ESCAPE '\\'"), {likeSearch(t)}};
    }
    return std::nullopt;
}

// Starts from the table and the filter, not from the search on screen: a heading clicked after a
// search brings back the rows that search had left out.
ElencoRicerca::Query ElencoRicerca::ordinata(const Config &config, const QString &campo)
{
    const QString dove = config.filtro.isEmpty() ? QString() : QStringLiteral(" where ") + config.filtro;
    // The three texts go in with one arg() call, which does not look for place marks inside what
    // it inserts. With chained calls, a filter holding like '%1' would have its own text replaced.
    return {QStringLiteral("select * from [%1]%2 order by [%3]").arg(config.tabella, dove, campo), {}};
}

// None of these steps may lead to apri(): it is pure virtual here, and the derived window is not
// yet built while this constructor runs.
ElencoRicerca::ElencoRicerca(Config config, QWidget *parent) : Form(parent), m_config(std::move(config))
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void ElencoRicerca::createControls()
{
    setAutoFillBackground(true);

    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("Picture1"));
    auto *barra = new QHBoxLayout(m_barra);
    barra->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    barra->setSpacing(tw(45));

    // Makes the button and enters it in Command, but leaves it out of the layout: the place of
    // "Elimina" depends on the Config, so the caller adds each button in its turn.
    auto pulsanteFigura = [this](int indice, const QString &caption, QStyle::StandardPixmap figura,
                                 const QString &tooltip) {
        auto *b = new PulsanteCopiato(figuraDelloStile(style(), figura), caption, m_barra);
        b->setObjectName(arrayName(QStringLiteral("Command"), indice));
        b->setIconSize(QSize(tw(480), tw(480)));
        // Never narrower than its picture and caption.
        b->setMinimumSize(std::max(tw(1300), b->sizeHint().width()), tw(700));
        b->setToolTip(tooltip);
        Command.add(indice, b);
        return b;
    };
    QPushButton *elimina =
        pulsanteFigura(11, QStringLiteral("Elimina"), QStyle::SP_TrashIcon, m_config.tooltipElimina);
    QPushButton *visualizza = pulsanteFigura(12, QStringLiteral("Visualizza"),
                                             QStyle::SP_FileDialogContentsView, m_config.tooltipVisualizza);
    QPushButton *fine = pulsanteFigura(0, QStringLiteral("Fine"), QStyle::SP_DialogCloseButton,
                                       QStringLiteral("Uscita dalla Lista"));

    // One of three places where "Elimina" can enter the bar. The three tests exclude each other,
    // so the button is added once; a new PostoElimina value needs its own test, or the button
    // would stay outside the layout.
    if (m_config.postoElimina == PostoElimina::Inizio) {
        barra->addWidget(elimina);
        barra->addSpacing(tw(240));
    }
    Label1 = new QLabel(QStringLiteral("RICERCA PER:"), m_barra);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    barra->addWidget(Label1);
    // The key codes share Command with the fixed buttons, so a key must not use 0, 11 or 12, nor
    // the code of another key.
    for (const Chiave &c : m_config.chiavi) {
        auto *b = new PulsanteCopiato(c.caption, m_barra);
        b->setObjectName(arrayName(QStringLiteral("Command"), c.codice));
        b->setMinimumHeight(tw(700));
        Command.add(c.codice, b);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    if (m_config.postoElimina == PostoElimina::PrimaDiVisualizza)
        barra->addWidget(elimina);
    barra->addWidget(visualizza);
    barra->addWidget(fine);
    if (m_config.postoElimina == PostoElimina::Ultimo)
        barra->addWidget(elimina);
    // Enter on the button that holds the focus presses it: after a search
    // a second Enter opens the row found.
    for (QPushButton *b : Command.items())
        b->setAutoDefault(true);
    segnaCancellazione(elimina);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barra);
    layout->addWidget(DBGrid1, 1);

    DataList = new DataControl(this);
    DataList->setObjectName(QStringLiteral("DataList"));
    // With no caption the data control stays hidden and out of the layout, yet it still feeds the
    // grid.
    if (m_config.captionDati.isEmpty()) {
        DataList->setVisible(false);
    } else {
        DataList->setCaption(m_config.captionDati);
        layout->addWidget(DataList);
    }

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    // The search panel floats over the middle of the grid.
    Picture5 = new QFrame(this);
    // A child of the window but not in its layout, so nothing places it except piazzaControlli.
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Panel);
    Picture5->setFrameShadow(QFrame::Raised);
    Picture5->setAutoFillBackground(true);
    Picture5->resize(tw(larghezzaRicerca), tw(altezzaRicerca));
    Label2 = new QLabel(QStringLiteral("INSERIRE IL DATO"), Picture5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    placeTwips(Label2, 120, 120, larghezzaRicerca - 240, 360);
    RicercaTxt = new TextBox(Picture5);
    RicercaTxt->setObjectName(QStringLiteral("RicercaTxt"));
    RicercaTxt->setMaxLength(40);
    RicercaTxt->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    placeTwips(RicercaTxt, 120, 600, larghezzaRicerca - 240, 420);
    // lblDato is a reference to the pointer Label2, so it is usable only once that label is made.
    // Until a key is chosen the box is declared under the label's first text.
    dichiaraRicerca(RicercaTxt, lblDato->text());
    Picture5->hide();
}

void ElencoRicerca::createDataControls()
{
    // The filter is not added here: a list with a filtro must carry the same condition in its
    // sorgenteIniziale, or it opens on the whole table.
    DataList->setDatabaseName(m_config.database);
    DataList->setRecordSource(m_config.sorgenteIniziale.isEmpty() ? m_config.tabella
                                                                  : m_config.sorgenteIniziale);
}

QList<GridColumn> ElencoRicerca::colonneGriglia() const
{
    // Changed on a copy, so that config() goes on giving the columns as they were configured.
    QList<GridColumn> c = m_config.colonne;
    if (m_config.modificaInGriglia)
        for (GridColumn &col : c)
            col.locked = false; // the data control writes the cells
    return c;
}

void ElencoRicerca::createBindings()
{
    DBGrid1->setDataSource(DataList);
    DBGrid1->setColumns(colonneGriglia());
    // Every heading readable whole.
    DBGrid1->widenToCaptions();
    if (m_config.modificaInGriglia)
        DBGrid1->setAllowUpdate(true);
}

void ElencoRicerca::createConnections()
{
    for (const Chiave &c : m_config.chiavi) {
        const int codice = c.codice;
        connect(Command(codice), &QPushButton::clicked, this, [this, codice] { sceltaChiave(codice); });
    }
    connect(Command(0), &QPushButton::clicked, this, &ElencoRicerca::fine);
    connect(Command(11), &QPushButton::clicked, this, &ElencoRicerca::elimina);
    connect(Command(12), &QPushButton::clicked, this, [this] { visualizza(); });
    connect(DBGrid1, &DBGrid::headClick, this, &ElencoRicerca::ordinaPerColonna);
    // The operator sees a row saved, here or by another program, in its new
    // place in the list's order. (A list of a part of the archive, as the
    // unsold one, keeps a row saved out of it until it is read again.)
    auto seguiScritture = [this] {
        if (Recordset *r = DataList->openedRecordset(); r && m_config.filtro.isEmpty())
            r->followWrites();
    };
    // Asked again at each refresh, since the recordset open then may be another one; the direct
    // call that follows covers one already open before this connection.
    connect(DataList, &DataControl::refreshed, this, seguiScritture);
    seguiScritture();
    RicercaTxt->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    // Only the search box takes part in the focus highlight.
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    m_evidenzia->track(RicercaTxt);
}

bool ElencoRicerca::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RicercaTxt) {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // The key is consumed whether or not the search succeeded, so a refused text does
                // not also send Enter on to the box.
                cerca();
                return true;
            }
            // Escape leaves a search typed into, not the list; in an empty
            // search box there is nothing to leave, and it closes the list.
            if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier &&
                !RicercaTxt->text().isEmpty()) {
                // Only the panel is hidden: the typed text stays in the box for the next search.
                chiudiRicerca();
                DBGrid1->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            chiudiRicerca();
            return true;
        }
    }
    // Enter on a row opens it, as "Visualizza" does.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && Command(12) &&
            Command(12)->isEnabled()) {
            // Pressed through the button, so that whatever is connected to its click runs in the
            // same way. With the button disabled, Enter goes on to the grid.
            Command(12)->click();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void ElencoRicerca::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    piazzaControlli();
}

void ElencoRicerca::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not open the search. The flag does the same for later shows by the program.
    if (m_config.apreSullaPrimaChiave && !event->spontaneous() && !m_config.chiavi.isEmpty() &&
        !m_primaRicercaFatta) {
        m_primaRicercaFatta = true;
        sceltaChiave(m_config.chiavi.first().codice);
    }
}

void ElencoRicerca::piazzaControlli()
{
    // Both rectangles are in the window's coordinates, as both widgets are its children. A grid
    // 800 wide at x 0 puts a panel 400 wide at x 200; a grid 300 wide puts it at -50, sticking out
    // equally on both sides.
    const QRect griglia = DBGrid1->geometry();
    Picture5->move(griglia.x() + (griglia.width() - Picture5->width()) / 2,
                   griglia.y() + (griglia.height() - Picture5->height()) / 2);
}

// --- Handlers ---------------------------------------------------------------

void ElencoRicerca::sceltaChiave(int codice)
{
    const Chiave *c = chiave(m_config, codice);
    if (!c)
        return;
    piazzaControlli();
    Picture5->show();
    Picture5->raise();
    lblDato->setText(c->prompt);
    dichiaraRicerca(RicercaTxt, c->prompt);
    // The only record of which key is active: cerca() reads it back from here. The text of an
    // earlier search is still in the box, and m_evidenzia selects it when the focus arrives, so
    // that typing replaces it.
    Text1->setText(QString::number(codice));
    RicercaTxt->setFocus(Qt::OtherFocusReason);
}

bool ElencoRicerca::cerca()
{
    // Before any key is chosen Text1 is empty and toInt() gives 0, the code of "Fine", which no
    // search key may have; the lookup then finds nothing.
    const Chiave *c = chiave(m_config, Text1->text().toInt());
    if (!c) {
        // No key chosen: nothing to search.
        Picture5->hide();
        return false;
    }
    const std::optional<Query> q = ricerca(m_config, c->codice, RicercaTxt->text());
    // The key is known to exist by now, so no query means that a number key was given something
    // other than a whole number, which is what the message says.
    if (!q) {
        MsgBox(m_config.numeroNonValido, vb::OKOnly | vb::Exclamation);
        RicercaTxt->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // leggi has already told the failure and set the former source again. The panel stays open
    // with its text, ready to be corrected.
    if (!leggi(*q)) {
        RicercaTxt->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A second Enter opens the first row found. The focus goes there before
    // the panel closes: closed on the search box, it would pass through the
    // next button first, repainted twice for nothing.
    Command(12)->setFocus(Qt::OtherFocusReason);
    Picture5->hide();
    return true;
}

void ElencoRicerca::chiudiRicerca()
{
    Picture5->hide();
}

void ElencoRicerca::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> cols = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= cols.size())
        return;
    // The result can be ignored: on failure leggi shows the message and goes back to the former
    // source by itself.
    leggi(ordinata(m_config, cols.at(colIndex).field));
}

bool ElencoRicerca::leggi(const Query &query)
{
    // Both are taken before setRecordSource replaces them; the SQL and its values belong together
    // and must be restored as a pair.
    const QString primaSql = DataList->recordSource();
    const QVariantList primaParams = DataList->recordSourceParams();
    QString errore;
    // The handler writes to a local variable by reference, so it must be disconnected before this
    // function returns. It stays connected while the former source is read again, and keeps the
    // first message, so that a second failure does not hide the cause.
    auto ricorda =
        connect(DataList, &DataControl::error, this, [&errore](int, const QString &message, int *response) {
            if (errore.isEmpty())
                errore = message;
            if (response)
                *response = 0;
        });
    DataList->setRecordSource(query.sql, query.params);
    DataList->refresh();
    // Both tests are needed: a source that opens no recordset counts as failed even when no error
    // was signalled, and the message then falls back on the archive's name.
    const bool letta = errore.isEmpty() && DataList->openedRecordset();
    if (!letta) {
        // The list goes back to what it showed.
        DataList->setRecordSource(primaSql, primaParams);
        DataList->refresh();
    }
    disconnect(ricorda);
    if (!letta)
        MsgBox(QStringLiteral("Ricerca non riuscita:\n") +
                   (errore.isEmpty() ? m_config.archivio + QStringLiteral(" non disponibile") : errore),
               vb::OKOnly | vb::Critical);
    return letta;
}

// Nothing is deleted before remove(): no current record, a refusal or a "no" to the question each
// return earlier. If remove() itself fails, the list does not move.
void ElencoRicerca::elimina()
{
    if (!DataList->recordOnScreen()) {
        if (!m_config.eliminaVuoto.isEmpty())
            MsgBox(m_config.eliminaVuoto, vb::OKOnly | vb::Exclamation);
        return;
    }
    // The record open in its own window, changed or not: the question says
    // where, and that window is left with no record.
    QVariant id;
    try {
        id = DataList->recordset()->value(m_config.campoId);
    } catch (const DbError &) {
        // Nothing readable to look for.
    }
    // Refused before the question when other records still name it.
    if (const QString rifiuto = rifiutoEliminazione(*DataList); !rifiuto.isEmpty()) {
        MsgBox(rifiuto, vb::OKOnly | vb::Exclamation);
        return;
    }
    const QString aperto = recordaltrove::avvisoAperto(
        recordaltrove::finestreCon(m_config.database, m_config.campoId, id, this));
    // When other windows hold this record, their notice comes on a line above the usual question;
    // the row's description goes along, so that the operator sees which one is meant.
    if (!chiediCancellazioneDi(aperto.isEmpty() ? m_config.domandaElimina
                                                : aperto + QLatin1Char('\n') + m_config.domandaElimina,
                               DBGrid1->descrizioneRiga(DBGrid1->row())))
        return;
    recordaltrove::finestreGiaNominate(*DataList);
    if (!DataList->remove())
        return;
    DataList->moveAfterDelete();
}

bool ElencoRicerca::visualizza()
{
    QVariant id;
    if (DataList->recordOnScreen()) {
        try {
            id = DataList->recordset()->value(m_config.campoId);
        } catch (const DbError &) {
            // No readable record: told just below as nothing selected.
        }
    }
    // An id never filled in stands for both cases, no current row and a row that could not be
    // read, and both get the same message.
    if (!id.isValid()) {
        MsgBox(m_config.nessunaScelta, vb::OKOnly | vb::Exclamation);
        return false;
    }
    return apri(id);
}

void ElencoRicerca::rileggi()
{
    QVariant id;
    if (!m_config.campoId.isEmpty() && DataList->recordOnScreen()) {
        try {
            id = DataList->recordset()->value(m_config.campoId);
        } catch (const DbError &) {
            // Read again all the same, from its first row.
        }
    }
    // The id has to be read before this, since the refresh gives up the current row. The source is
    // the one last set, so a search or a heading order is kept.
    DataList->refresh();
    // A null id is not looked for, since "= ?" matches no row in SQL when the value is null. With
    // 42 as id and Codice as campoId, the search is [Codice] = ? with 42 bound.
    if (id.isValid() && !id.isNull())
        DataList->findFirst(QStringLiteral("[%1] = ?").arg(m_config.campoId), {id});
}

void ElencoRicerca::fine()
{
    unload();
}
