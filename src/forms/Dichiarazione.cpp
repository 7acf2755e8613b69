/*
 * Builds a declaration window from its configuration and runs it. The configured boxes become
 * widgets kept by name in one table, through which the look-up writes and the page reads. Leaving
 * the plate box runs the configured look-up and writes its values into the boxes. Printing checks
 * the boxes, then collects their texts, the agency's record and the page measures, and hands them
 * to the configured page function, whose items go to the printer object.
 */
#include "Dichiarazione.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "CercaPratica.h"
#include "Database.h"
#include "Fonts.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Parse.h"
#include "TextBox.h"

namespace {

constexpr int barraAltezza = 900; // twips, the strip of the two buttons
constexpr int casellaAltezza = 360;
// The label's height and its distance above the box are the same value, so the two touch: for a
// box at 780 the label spans 540 to 780 and the box 780 to 1140.
constexpr int etichettaSopra = 240;

// Changes one colour role and keeps the rest of the palette. Without the automatic fill a plain
// frame or label would not paint its own background.
void colora(QWidget *w, QPalette::ColorRole ruolo, const QColor &colore)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(ruolo, colore);
    w->setPalette(p);
}

} // namespace

// The order matters: the connections use the plate box and buttons that createControls() makes.
// The configuration is copied, so the caller's need not outlive the window.
Dichiarazione::Dichiarazione(const moduli::ConfigDichiarazione &config, QWidget *parent)
    : Form(parent), m_config(config)
{
    createControls();
    createConnections();
    impostaPagina();
}

void Dichiarazione::createControls()
{
    setObjectName(m_config.nome);
    setWindowTitle(m_config.caption);
    const int l = m_config.larghezza;
    const int h = m_config.altezza;
    if (m_config.ridimensionabile) {
        // Never smaller than its boxes; it opens maximised.
        setMinimumSize(tw(l), tw(h));
        resizeTwips(l, h);
        setWindowState(Qt::WindowMaximized);
    } else {
        // Fixed border, no minimise or maximise button.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(tw(l), tw(h));
        setBordoFisso(true);
    }

    auto *Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    colora(Picture1, QPalette::Window, m_config.sfondo);
    // The panel takes what the button strip leaves: a window 9750 twips high gives it 8850.
    Picture1->setGeometry(0, 0, tw(l), tw(h - barraAltezza));

    if (!m_config.titolo.isEmpty()) {
        Label14 = new QLabel(m_config.titolo, Picture1);
        Label14->setObjectName(QStringLiteral("Label14"));
        Label14->setFont(vbFont(QStringLiteral("Arial"), m_config.titoloPunti, true));
        Label14->setAlignment(Qt::AlignCenter);
        Label14->setFrameShape(QFrame::Box);
        colora(Label14, QPalette::Window, m_config.titoloSfondo);
        QPalette p = Label14->palette();
        p.setColor(QPalette::WindowText, m_config.titoloColore);
        Label14->setPalette(p);
        placeTwips(Label14, m_config.titoloLeft, m_config.titoloTop, m_config.titoloWidth, 345);
    }

    const QFont fontCasella = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QFont fontEtichetta = vbFont(QStringLiteral("Arial"), 8.25, true);
    // Qt's default Tab order follows the creation of the widgets, so the order of the configured
    // list is the order in which the operator moves through the boxes.
    for (const moduli::CasellaDichiarazione &c : m_config.caselle) {
        auto *etichetta = new QLabel(c.etichetta, Picture1);
        etichetta->setObjectName(QStringLiteral("lbl") + c.nome);
        etichetta->setFont(fontEtichetta);
        // As wide as its caption, which may pass the box beneath it.
        etichetta->setGeometry(tw(c.left), tw(c.top - etichettaSopra),
                               std::max(tw(c.width), etichetta->sizeHint().width()), tw(etichettaSopra));

        QWidget *w = nullptr;
        if (!c.voci.isEmpty()) {
            auto *combo = new QComboBox(Picture1);
            combo->setEditable(true);
            combo->addItems(c.voci);
            // No entry is preselected; the box shows the configured opening text instead, which
            // need not be one of the entries.
            combo->setCurrentIndex(-1);
            combo->setEditText(c.iniziale);
            w = combo;
        } else {
            auto *box = new TextBox(Picture1);
            box->setMaxLength(c.maxLength);
            box->setText(c.iniziale);
            colora(box, QPalette::Base, m_config.sfondoCaselle);
            w = box;
        }
        w->setObjectName(c.nome);
        w->setFont(fontCasella);
        etichetta->setBuddy(w);
        // A box of a kind (a date, kilometres) declares it, any other its length.
        if (auto *box = qobject_cast<TextBox *>(w); box && !c.etichetta.trimmed().isEmpty()) {
            // Combo boxes and boxes with a blank caption do not get here. The kind is looked up by
            // control name, while the caption is what gets declared as the box's name.
            const auto k = std::find_if(m_config.controlli.cbegin(), m_config.controlli.cend(),
                                        [&c](const auto &v) { return v.first == c.nome; });
            if (k == m_config.controlli.cend())
                verificacaselle::dichiara(
                    box, {c.etichetta.trimmed(), verificacaselle::Tipo::Testo, {0, c.maxLength}});
            else
                verificacaselle::dichiara(box, {c.etichetta.trimmed(), k->second});
        }
        placeTwips(w, c.left, c.top, c.width, casellaAltezza);
        // Names must be unique within a window: a second box with the same name would replace the
        // first here, and the first could no longer be read or written by name.
        m_caselle.insert(c.nome, w);
    }
    // Null when the window has no box of this name or makes it a combo box; the look-up is then
    // off.
    Targa = qobject_cast<QLineEdit *>(m_caselle.value(QStringLiteral("Targa")));

    auto *Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Panel);
    Picture2->setGeometry(0, tw(h - barraAltezza), tw(l), tw(barraAltezza));
    const QFont fontPulsanti = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    cdmStampa = new QPushButton(QStringLiteral("Stampa"), Picture2);
    cdmStampa->setObjectName(QStringLiteral("cdmStampa"));
    cmdChiudi = new QPushButton(QStringLiteral("Esci"), Picture2);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton *b : {cdmStampa, cmdChiudi}) {
        b->setFont(fontPulsanti);
        b->setMinimumHeight(tw(barraAltezza - 240));
    }
    // Each button on its half of the strip, whatever the window's width.
    const auto disponi = [this, Picture2] {
        // Each button keeps a margin of 240 twips on both sides of its half, hence the 480 taken
        // from the width. The strip's 900 twips less 120 above and below leave 660 for the height.
        const int meta = Picture2->width() / 2;
        const int alto = tw(120);
        const int altezza = Picture2->height() - 2 * alto;
        cdmStampa->setGeometry(tw(240), alto, meta - tw(480), altezza);
        cmdChiudi->setGeometry(meta + tw(240), alto, meta - tw(480), altezza);
    };
    // Needed for both kinds of window; a fixed one is laid out only this once.
    disponi();
    if (m_config.ridimensionabile) {
        // The panel and the strip follow the window when it is resized.
        m_disponi = disponi;
        // The window filters its own events, so eventFilter() sees its resizes as well as the
        // plate box's loss of focus.
        installEventFilter(this);
    }
}

void Dichiarazione::createConnections()
{
    if (Targa && m_config.ricerca)
        Targa->installEventFilter(this);
    connect(cdmStampa, &QPushButton::clicked, this, [this] { stampa(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { unload(); });
}

// Serves two watched objects, the plate box and, when resizable, the window itself. It only reacts
// and then passes the event to the base class, so the box still handles its own loss of focus,
// after the look-up has run.
bool Dichiarazione::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Targa && event->type() == QEvent::FocusOut) {
        // Not when another window (a message, the picker) takes the focus.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            ricercaTarga();
    }
    if (watched == this && event->type() == QEvent::Resize && m_disponi) {
        auto *Picture1 = findChild<QFrame *>(QStringLiteral("Picture1"));
        auto *Picture2 = findChild<QFrame *>(QStringLiteral("Picture2"));
        const int barra = tw(barraAltezza);
        Picture1->setGeometry(0, 0, width(), height() - barra);
        Picture2->setGeometry(0, height() - barra, width(), barra);
        // Must come after the strip's new geometry, because the button widths are worked out from
        // the strip's current width.
        m_disponi();
    }
    return Form::eventFilter(watched, event);
}

// Supplies the printer object and the two measures that pagina() reads, so it has to run before
// any of them is used.
void Dichiarazione::impostaPagina()
{
    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
}

QWidget *Dichiarazione::casella(const QString &nome) const
{
    return m_caselle.value(nome);
}

// An unknown name gives an empty text, not an error, since casting a null widget gives null.
QString Dichiarazione::testo(const QString &nome) const
{
    QWidget *w = m_caselle.value(nome);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return {};
}

// A name without a box is ignored, so a look-up may return values for boxes this window does not
// have.
void Dichiarazione::setTesto(const QString &nome, const QString &testo)
{
    QWidget *w = m_caselle.value(nome);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(testo);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setEditText(testo);
}

moduli::Valori Dichiarazione::valori() const
{
    moduli::Valori v;
    for (auto it = m_caselle.cbegin(); it != m_caselle.cend(); ++it)
        v.insert(it.key(), testo(it.key()));
    return v;
}

moduli::DatiAgenzia Dichiarazione::leggiAgenzia()
{
    moduli::DatiAgenzia a;
    try {
        auto rs =
            Database::open(QStringLiteral("Tabelle.mdb"))
                ->openRecordset(QStringLiteral("select * from [Intestazione]"), RecordsetType::Snapshot);
        // Only the first row is read; an empty table leaves all the texts empty.
        if (rs->eof())
            return a;
        // Each field has its own catch: a column that cannot be read leaves just that text empty
        // and the others are still filled. The outer catch covers the opening of the database and
        // table.
        const auto campo = [&rs](const char *nome) {
            try {
                return StrNonNull(rs->value(QString::fromUtf8(nome)));
            } catch (const DbError &) {
                return QString();
            }
        };
        a.ragioneSociale = campo("Ragione Sociale");
        a.nominativo = campo("Nominativo");
        a.cognome = campo("Cognome");
        a.nome = campo("Nome");
        a.partitaIva = campo("Partita iva");
        a.indirizzo = campo("Indirizzo");
        a.cap = campo("CAP");
        a.citta = campo("Città");
        a.provincia = campo("Provincia");
    } catch (const DbError &) {
    }
    return a;
}

// Runs each time the plate box is left with a plate in it, so corrections typed into the looked-up
// boxes are overwritten by the next look-up.
void Dichiarazione::ricercaTarga()
{
    if (!Targa || !m_config.ricerca)
        return;
    const cercapratica::Risultato r = cercapratica::cerca(Targa->text());
    if (r.esito == cercapratica::EsitoTarga::Vuota)
        return;
    // Found: the dossier's values; otherwise the same boxes emptied, so no
    // box keeps another vehicle's data beside this plate.
    const moduli::DatiAgenzia agenzia = leggiAgenzia();
    // A plate not found, a cancelled choice and a database error all pass an empty dossier. The
    // look-up must therefore return the same box names for an empty dossier as for a full one, or
    // the names it omits keep their old text.
    const moduli::Valori nuovi = m_config.ricerca(
        r.esito == cercapratica::EsitoTarga::Trovata ? r.pratica : PraticaSnapshot{}, agenzia);
    for (auto it = nuovi.cbegin(); it != nuovi.cend(); ++it)
        setTesto(it.key(), it.value());
}

// Page setup is repeated for every page, before the measures are copied and the page width is read
// from the printer object.
QList<moduli::VoceStampa> Dichiarazione::pagina()
{
    impostaPagina();
    moduli::Impaginato i;
    i.margineSinistro = MargineSinistro;
    i.larghezzaUtile = LarghezzaUtile;
    i.larghezzaPagina = objStampa->PageWidth();
    i.oggi = QDate::currentDate();
    // Every configuration must set this function, as calling an empty std::function throws. The
    // look-up, by contrast, may be left empty.
    return m_config.pagina(valori(), leggiAgenzia(), i);
}

namespace {

// The page prints a date as it was typed: one not written dd/mm/yyyy
// ("1/1/27": 1927 or 2027?) is refused, naming its box.
bool dateScritteIntere(const QList<verificacaselle::CasellaFinestra> &caselle)
{
    // Tests the shape only: "01/01/2027" passes and "1/1/2027" does not, but neither day nor month
    // is checked against the calendar.
    static const QRegularExpression intera(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    for (const verificacaselle::CasellaFinestra &c : caselle) {
        const QString t = c.box ? c.box->text().trimmed() : QString();
        // Skips boxes that are not dates and dates left blank. A null box has an empty text and is
        // skipped too, so the box is never null below.
        if (c.tipo != verificacaselle::Tipo::Data || t.isEmpty() || intera.match(t).hasMatch())
            continue;
        MsgBox(dataconv::notADate(c.nome, t), vb::Exclamation);
        verificacaselle::vaiAllaCasella(c.box);
        return false;
    }
    return true;
}

} // namespace

// Checks only the boxes listed in the configuration's controls, then composes and prints the page.
// The result is that of closing the job.
bool Dichiarazione::stampa()
{
    QList<verificacaselle::CasellaFinestra> caselle;
    for (const auto &[nome, tipo] : m_config.controlli) {
        QWidget *w = casella(nome);
        auto *riga = qobject_cast<QLineEdit *>(w);
        // A combo box is checked through its inner line edit, which exists because these combo
        // boxes are editable.
        if (auto *elenco = qobject_cast<QComboBox *>(w))
            riga = elenco->lineEdit();
        // Finds the caption by which a refusal names the box; a control that matches no box is
        // left out of the check.
        for (const moduli::CasellaDichiarazione &c : m_config.caselle)
            if (c.nome == nome && riga)
                caselle.append({riga, c.etichetta.trimmed(), tipo});
    }
    // The date shape is tested only once the general check has passed, so a box that fails the
    // first is not reported again by the second.
    if (!verificacaselle::controlla(caselle) || !dateScritteIntere(caselle))
        return false;
    // Comes before the title is set, because pagina() runs the page setup on the printer object.
    const QList<moduli::VoceStampa> voci = pagina();
    objStampa->Titolo(nomeStampa());
    moduli::stampaVoci(*objStampa, voci, m_config.immagine);
    return objStampa->EndDoc();
}
