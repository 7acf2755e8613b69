/*
 * Computes an Italian fiscal code from the data typed on a card-like window, and prints that
 * window as the card. While the place is typed, completaLuogo() seeks it in the table of
 * municipalities and fills in name, province and code; a miss is only coloured, and the message
 * waits until the box is left. elabora() then looks the place up again for the birth date, so the
 * code does not rest on the completion's first hit. m_luogoDigitato keeps the letters as typed,
 * and m_ultimoLuogo the text before it was completed, which tells typed letters from added ones.
 */
#include "frmCodiceFiscale.h"

#include <QApplication>
#include <QFrame>
#include <QInputDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>

#include "CalcoloCodFis.h"
#include "Database.h"
#include "Fonts.h"
#include "Format.h"
#include "MsgBox.h"
#include "ReferenceTables.h"
#include "Recordset.h"
#include "Stampa.h"
#include "frmPratica.h"
#include "TypeAhead.h"
#include "VerificaCaselle.h"

namespace {

// Holds the replaceable chooser shared by all windows of this class. Being a local static it is
// built on first use, whatever the order in which other statics are initialised.
frmCodiceFiscale::SceltaComune &sceltaInstallata()
{
    static frmCodiceFiscale::SceltaComune s;
    return s;
}

// Returns the position of the chosen name in nomi, or -1 when the dialog is cancelled. The list is
// not editable, so the text that comes back is one of the names; with two equal names the first
// position is returned.
int scegliConLista(const QStringList &nomi)
{
    bool ok = false;
    const QString scelto = QInputDialog::getItem(
        QApplication::activeWindow(), QStringLiteral("Scelta comune"),
        QStringLiteral("Più comuni iniziano con il nome digitato: scegliere il luogo di nascita"), nomi, 0,
        false, &ok);
    return ok ? int(nomi.indexOf(scelto)) : -1;
}

const QColor kRossoScuro(128, 0, 0);
// The system colour of the active window border, the window's background.
const QColor kBordoAttivo(180, 180, 180);
// The system colour of caption text, the background of the printout.
const QColor kTestoTitolo(255, 255, 255);
// The card's own colour.
const QColor kTessera(214, 232, 214);

// Changes one role in a copy of the widget's current palette, so its other colours stay as they
// are.
void coloreTesto(QWidget *w, const QColor &colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colore);
    w->setPalette(p);
}

// A child widget such as Picture1 paints this role only with autoFillBackground on, which
// createControls() sets.
void sfondo(QWidget *w, const QColor &colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
}

} // namespace

// The signals and the event filter are connected last, so eventFilter() never compares against
// boxes not yet created.
frmCodiceFiscale::frmCodiceFiscale(QWidget *parent) : Form(parent)
{
    createControls();
    createDataControls();
    createConnections();
    centerOnScreen();
}

frmCodiceFiscale::~frmCodiceFiscale() = default;

void frmCodiceFiscale::createControls()
{
    setObjectName(QStringLiteral("frmCodiceFiscale"));
    setWindowTitle(QStringLiteral("Calcolo del Codice Fiscale"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(tw(5670), tw(4695));
    setBordoFisso(true);
    setAutoFillBackground(true);
    sfondo(this, kBordoAttivo);

    // The card, its printed captions and the boxes over its fields.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    sfondo(Picture1, kTessera);
    placeTwips(Picture1, 60, 60, 5550, 3735);

    const QFont didascalia = vbFont(QStringLiteral("Arial"), 6.75);
    auto etichetta = [&](const QString &testo, int left, int top, int width) {
        auto *l = new QLabel(testo, Picture1);
        l->setFont(didascalia);
        placeTwips(l, left, top, width, 200);
    };
    etichetta(QStringLiteral("CODICE FISCALE"), 120, 60, 3000);
    etichetta(QStringLiteral("COGNOME"), 120, 780, 3000);
    etichetta(QStringLiteral("NOME"), 120, 1380, 3000);
    etichetta(QStringLiteral("SESSO"), 4560, 1380, 800);
    etichetta(QStringLiteral("LUOGO DI NASCITA"), 120, 1980, 3000);
    etichetta(QStringLiteral("PROV."), 120, 2580, 800);
    etichetta(QStringLiteral("DATA DI NASCITA"), 1500, 2580, 2000);
    etichetta(QStringLiteral("COD. COMUNE"), 4380, 3120, 1100);

    const QFont campo = vbFont(QStringLiteral("Arial"), 8.25, true);
    // Each box sits 220 twips below its caption: COGNOME is at 780 and its box at 1000, COD.
    // COMUNE at 3120 and its box at 3340. Move the two together.
    auto casella = [&](const char *name, int left, int top, int width, int maxLength) {
        auto *t = new TextBox(Picture1);
        t->setObjectName(QString::fromLatin1(name));
        t->setFrame(false);
        t->setFont(campo);
        t->setMaxLength(maxLength);
        placeTwips(t, left, top, width, 300);
        return t;
    };
    txtCodiceFiscale = casella("txtCodiceFiscale", 120, 280, 4000, 0);
    txtCodiceFiscale->setFrame(true);
    // The operator cannot type here, but setText() still works, and that is how elabora() fills
    // it.
    txtCodiceFiscale->setReadOnly(true);
    txtCodiceFiscale->setFont(vbFont(QStringLiteral("Arial"), 12, true));
    // Placed a second time because casella() gives every box a height of 300, and the 12-point
    // code gets 420.
    placeTwips(txtCodiceFiscale, 120, 280, 4000, 420);
    {
        QPalette p = txtCodiceFiscale->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        txtCodiceFiscale->setPalette(p);
    }
    txtCognome = casella("txtCognome", 120, 1000, 5300, 0);
    txtNome = casella("txtNome", 120, 1600, 4200, 0);
    Text4 = casella("Text4", 4560, 1600, 600, 1);
    Text1 = casella("Text1", 120, 2200, 5300, 40);
    Text2 = casella("Text2", 120, 2800, 1000, 0);
    txtDataNascita = casella("txtDataNascita", 1500, 2800, 1800, 0);
    Text3 = casella("Text3", 4380, 3340, 1000, 0);
    using verificacaselle::Tipo;
    verificacaselle::dichiara(txtCognome, {QStringLiteral("COGNOME"), Tipo::Testo});
    verificacaselle::dichiara(txtNome, {QStringLiteral("NOME"), Tipo::Testo});
    // The limit of 1 here and of 40 for the place repeat the maximum lengths passed to casella()
    // above; change them together.
    verificacaselle::dichiara(Text4, {QStringLiteral("SESSO"), Tipo::Testo, {0, 1}});
    verificacaselle::dichiara(Text1, {QStringLiteral("LUOGO DI NASCITA"), Tipo::Testo, {0, 40}});
    verificacaselle::dichiara(Text2, {QStringLiteral("PROV."), Tipo::Testo});
    verificacaselle::dichiara(txtDataNascita,
                              {QStringLiteral("DATA DI NASCITA"), Tipo::Data, verificacaselle::kNascita});
    // The municipality code is not typed: it comes from the table, through completaLuogo() or
    // elabora().
    Text3->setEnabled(false);

    // Carries the mode given to apri() until elabora() reads it; it is never shown.
    Text5 = new TextBox(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setVisible(false);

    // The button bar.
    Picture2 = new QFrame(this);
    // The buttons live in a frame of their own so that stampa() can take them all off the printout
    // by hiding one widget.
    Picture2->setObjectName(QStringLiteral("Picture2"));
    placeTwips(Picture2, 0, 3855, 5670, 840);
    const QFont pulsanti = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    auto pulsante = [&](const char *name, const QString &caption, QStyle::StandardPixmap figura, int left) {
        auto *b = new QPushButton(style()->standardIcon(figura), caption, Picture2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(pulsanti);
        placeTwips(b, left, 90, 1740, 660);
        return b;
    };
    cmdElabora = pulsante("cmdElabora", QStringLiteral("&Elabora"), QStyle::SP_BrowserReload, 120);
    cmdStampa = pulsante("cmdStampa", QStringLiteral("&Stampa"), QStyle::SP_FileDialogDetailedView, 1965);
    Command1 = pulsante("Command1", QStringLiteral("Es&ci"), QStyle::SP_DialogCloseButton, 3810);
}

void frmCodiceFiscale::createDataControls()
{
    try {
        // The database and the table are opened in two steps that can fail separately. If only the
        // table fails, m_comuni stays set and luogoDiNascita() can still search, while the
        // completion while typing reports an error.
        m_comuni = Database::open(QStringLiteral("Comuni.mdb"));
        m_rsComuni = m_comuni->openRecordset(QStringLiteral("Comuni"), RecordsetType::Table);
        // The index has to be chosen before completaLuogo() seeks, since the key is compared in
        // its order.
        m_rsComuni->setIndex(QStringLiteral("COMUNI2L"));
    } catch (const DbError &e) {
        // The window opens all the same; the place is then typed freely.
        m_rsComuni.reset();
        mostraErrore(e.code(), e.message());
    }
}

void frmCodiceFiscale::createConnections()
{
    connect(cmdElabora, &QPushButton::clicked, this, &frmCodiceFiscale::elabora);
    connect(cmdStampa, &QPushButton::clicked, this, &frmCodiceFiscale::stampa);
    connect(Command1, &QPushButton::clicked, this, &frmCodiceFiscale::esci);
    // Text2 is left out: the province is filled from the table, so Enter goes from the place
    // straight to the birth date.
    for (QWidget *w : {txtCognome, txtNome, Text4, Text1, txtDataNascita})
        w->installEventFilter(this);
    auto *completamento = new TypeAhead(this);
    completamento->segui(Text1, [this](QLineEdit *) { completaLuogo(); });
}

void frmCodiceFiscale::mostraErrore(int numero, const QString &descrizione)
{
    MsgBox(QStringLiteral("FasMsg: ") + QString::number(numero) + QLatin1Char(' ') + descrizione, vb::OKOnly);
}

// Enter walks surname, name, sex, place, birth date and then the Elabora button, and is consumed
// so that the box does not handle it as well. Losing focus only triggers a check; the event still
// goes on to the base class.
bool frmCodiceFiscale::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            break;
        QWidget *prossimo = nullptr;
        if (watched == txtCognome)
            prossimo = txtNome;
        else if (watched == txtNome)
            prossimo = Text4;
        else if (watched == Text4)
            prossimo = Text1;
        else if (watched == Text1)
            prossimo = txtDataNascita;
        else if (watched == txtDataNascita)
            prossimo = cmdElabora;
        if (prossimo) {
            prossimo->setFocus(Qt::TabFocusReason);
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        // Left by the operator, not by a message box or another window coming up.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            break;
        if (watched == txtDataNascita)
            controllaData();
        else if (watched == Text1)
            controllaLuogo();
        break;
    }
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}

// The mode is stored at every opening, so one left from an earlier use cannot send the code to the
// dossier. Mode "1" makes elabora() write it into the supplier's box too.
void frmCodiceFiscale::apri(const QString &modo)
{
    Text5->setText(modo);
    mostraDavanti();
}

// The palette is touched only when the colour changes, as this runs at nearly every key.
// m_coloreLuogo is also what controllaLuogo() tests, so the place must be coloured through here
// and not with coloreTesto() directly.
void frmCodiceFiscale::coloraLuogo(const QColor &colore)
{
    if (m_coloreLuogo != colore)
        coloreTesto(Text1, colore);
    m_coloreLuogo = colore;
}

// Runs as the place is typed. A blank box forgets both remembered texts; otherwise the typed
// letters are updated first, then the table is searched, and the box is completed or marked as
// unknown.
void frmCodiceFiscale::completaLuogo()
{
    const QString t = Text1->text().trimmed();
    if (t.isEmpty()) {
        m_ultimoLuogo.clear();
        m_luogoDigitato.clear();
        return;
    }
    // Rebuilds the typed letters, since a completion puts the list's capitals in the box. After
    // "ro" the box may read "ROMA" with "MA" selected; typing "m" leaves "ROm", one letter longer
    // than "ro", so "rom" is remembered. A shorter text cuts the memory back, and anything else,
    // such as a paste, replaces it.
    if (t.size() == m_luogoDigitato.size() + 1 && t.startsWith(m_luogoDigitato, Qt::CaseInsensitive))
        m_luogoDigitato += t.back();
    else if (t.size() <= m_luogoDigitato.size() && m_luogoDigitato.startsWith(t, Qt::CaseInsensitive))
        m_luogoDigitato.truncate(t.size());
    else
        m_luogoDigitato = t;
    // What the operator typed, a blank after the last word kept: a key
    // released after the next one was pressed still completes, and the
    // completion goes on after that blank, never over it.
    const QString digitato = Text1->text().mid(Text1->text().indexOf(t));
    QColor colore = Qt::black;
    try {
        if (!m_rsComuni)
            throw DbError(QStringLiteral("Archivio dei comuni non disponibile."), 3024);
        // Accepts a name that continues the typed text, trailing blank included, or that equals it
        // without the blank, so "ROMA " still matches "ROMA".
        const auto completa = [&](const QString &nome) {
            return nome.startsWith(digitato, Qt::CaseInsensitive) ||
                   nome.compare(t, Qt::CaseInsensitive) == 0;
        };
        // The seek stops at the first name not below the key, which may be an unrelated one; that
        // is why the name found is checked with completa() afterwards.
        bool trovato = m_rsComuni->seek(QStringLiteral(">="), {t});
        // When a blank was typed and the first hit does not fit, the search is repeated with the
        // blank as part of the key.
        if (trovato && digitato != t && !completa(m_rsComuni->value(QStringLiteral("COMU_DESCR")).toString()))
            trovato = m_rsComuni->seek(QStringLiteral(">="), {digitato});
        if (trovato) {
            const QString nome = m_rsComuni->value(QStringLiteral("COMU_DESCR")).toString();
            if (completa(nome)) {
                // Completed only while typing forward, never after a deletion.
                if (t.size() > m_ultimoLuogo.size()) {
                    const QString provincia = m_rsComuni->value(QStringLiteral("COMU_PROV")).toString();
                    const QString codice = m_rsComuni->value(QStringLiteral("COMU_COD")).toString();
                    // A blank typed after a whole name makes the text longer than the name, 5
                    // characters against 4 for "ROMA ". The box is then left alone so the blank
                    // survives, while province and code are still filled.
                    if (nome.size() >= digitato.size()) {
                        Text1->setText(nome);
                        // Only the added part is selected, so the next key replaces it: with "Ro"
                        // typed and "ROMA" found, the selection starts at 2 and is 2 long.
                        Text1->setSelection(int(digitato.size()), int(nome.size() - digitato.size()));
                    }
                    Text2->setText(provincia);
                    Text3->setText(codice);
                }
            } else {
                // Off the list, the box holds the letters as typed, not the
                // capitals of a name completed before ("Atlantide", never "ATlantide").
                if (Text1->text() == t && t != m_luogoDigitato &&
                    t.compare(m_luogoDigitato, Qt::CaseInsensitive) == 0)
                    Text1->setText(m_luogoDigitato);
                // Shown dark red while typing; told when the box is left.
                Text2->setText(QStringLiteral("?"));
                Text3->setText(QStringLiteral("?"));
                colore = kRossoScuro;
            }
        }
    } catch (const DbError &e) {
        mostraErrore(e.code(), e.message());
        return;
    }
    coloraLuogo(colore);
    // This is the text from before the completion, not what the box now shows; luogoDiNascita()
    // needs it to recover what was typed. After a database error this line is not reached and the
    // earlier value stays.
    m_ultimoLuogo = t;
}

// The dark red set by completaLuogo() is the sign that the place was not found. m_avvisoLuogo
// keeps a second message from opening if the box loses focus again while the first is still up.
void frmCodiceFiscale::controllaLuogo()
{
    // A message in the middle of a word would take the keys that follow it.
    if (m_avvisoLuogo || Text1->text().trimmed().isEmpty() || m_coloreLuogo != kRossoScuro)
        return;
    m_avvisoLuogo = true;
    MsgBox(QStringLiteral("Comune non in elenco"), vb::OKOnly);
    m_avvisoLuogo = false;
}

// Uses the same two-digit-year rule as elabora(), so a date turned black here is one it will
// accept. It beeps and colours only; the operator is free to move on.
void frmCodiceFiscale::controllaData()
{
    if (parseDate(txtDataNascita->text(), dataconv::TwoDigitYear::Birth)) {
        coloreTesto(txtDataNascita, Qt::black);
    } else {
        QApplication::beep();
        coloreTesto(txtDataNascita, kRossoScuro);
    }
}

// The date is parsed first because the place is looked up as of that date. Text3 must then be
// filled before the calculation, which reads the municipality code from that box.
bool frmCodiceFiscale::elabora()
{
    const std::optional<QDate> nascita = parseDate(txtDataNascita->text(), dataconv::TwoDigitYear::Birth);
    if (!nascita) {
        // Nothing reaches the dossier: a code computed before belongs to
        // someone else.
        MsgBox(QStringLiteral("La data di nascita non e' valida."), vb::OKOnly);
        return false;
    }
    const std::optional<riferimenti::LuogoNascita> luogo = luogoDiNascita(*nascita);
    if (!luogo) {
        // Never a code with an unknown place, nor the previous person's.
        txtCodiceFiscale->clear();
        return false;
    }
    Text1->setText(luogo->nome);
    Text2->setText(luogo->provincia);
    Text3->setText(luogo->codice);
    coloraLuogo(Qt::black);
    // With the full name remembered, a second press of Elabora takes the whole name as typed. Were
    // "Ro" still remembered for "ROMA", the search would start again from "Ro" and could ask the
    // operator once more.
    m_ultimoLuogo = luogo->nome;
    txtCodiceFiscale->setText(
        CalcoloCodFis(txtCognome->text(), txtNome->text(), *nascita, Text4->text(), Text3->text().trimmed()));
    // The code is copied only in mode "1" and while a dossier window is loaded; otherwise it stays
    // on the card.
    if (Text5->text() == QLatin1String("1") && formLoaded<frmPratica>())
        if (QLineEdit *cf = form<frmPratica>()->casella(casellapratica::CFFornitore))
            cf->setText(txtCodiceFiscale->text());
    return true;
}

// The chooser gets the candidate names and returns an index into them; it serves every window of
// this class. Installing an empty one brings the list dialog back.
void frmCodiceFiscale::setSceltaComune(SceltaComune scelta)
{
    sceltaInstallata() = std::move(scelta);
}

// Finds the municipality for the typed name, valid on the birth date. Each failure shows a message
// before returning nullopt, except a cancelled choice, which is silent because the operator made
// it.
std::optional<riferimenti::LuogoNascita> frmCodiceFiscale::luogoDiNascita(const QDate &nascita)
{
    const QString nonInElenco =
        QStringLiteral("Comune di nascita non in elenco: codice fiscale non calcolato !!!");
    // What the operator typed, before the completion added the rest of the
    // first name of the list.
    const QString luogo = Text1->text().trimmed();
    // If the box is longer than the remembered text and begins with it, the rest was added by the
    // completion. With "Ro" remembered and "ROMA" in the box the search uses "Ro", so the operator
    // can still choose among all candidates.
    const bool completato = !m_ultimoLuogo.isEmpty() && luogo.size() > m_ultimoLuogo.size() &&
                            luogo.startsWith(m_ultimoLuogo, Qt::CaseInsensitive);
    const QString digitato = completato ? m_ultimoLuogo : luogo;
    if (digitato.isEmpty() || !m_comuni) {
        MsgBox(nonInElenco, vb::OKOnly);
        return std::nullopt;
    }
    try {
        const QStringList nomi = riferimenti::comuniPossibili(*m_comuni, digitato);
        if (nomi.isEmpty()) {
            MsgBox(nonInElenco, vb::OKOnly);
            return std::nullopt;
        }
        // A single candidate is taken at index 0 without asking.
        int scelto = 0;
        if (nomi.size() > 1) {
            // An installed chooser takes the place of the dialog. An index outside the list, such
            // as the dialog's -1, counts as cancelled and so never reaches nomi.at().
            scelto = sceltaInstallata() ? sceltaInstallata()(nomi) : scegliConLista(nomi);
            if (scelto < 0 || scelto >= nomi.size())
                return std::nullopt;
        }
        // A name that had several codes (a municipality merged and made anew,
        // a former state) takes the one valid on the birth date.
        const auto trovato = riferimenti::luogoAllaData(*m_comuni, nomi.at(scelto), nascita);
        if (!trovato)
            MsgBox(nonInElenco, vb::OKOnly);
        return trovato;
    } catch (const DbError &e) {
        mostraErrore(e.code(), e.message());
        return std::nullopt;
    }
}

// Turns the window itself into the printout: the buttons are hidden, the card's frame removed and
// the background made white. All three are put back whatever printWindow() returns, so a return
// added in between would leave the window without its buttons.
bool frmCodiceFiscale::stampa()
{
    Picture2->hide();
    Picture1->setFrameShape(QFrame::NoFrame);
    sfondo(this, kTestoTitolo);
    // simplified() trims the ends and joins runs of blanks, so with both boxes empty the lone
    // separator disappears and the plain title is used.
    const QString nome = QString(txtCognome->text() + QLatin1Char(' ') + txtNome->text()).simplified();
    const bool stampata = printWindow(this, nome.isEmpty() ? QStringLiteral("Codice fiscale")
                                                           : QStringLiteral("Codice fiscale ") + nome);
    Picture2->show();
    Picture1->setFrameShape(QFrame::Box);
    sfondo(this, kBordoAttivo);
    return stampata;
}

void frmCodiceFiscale::esci()
{
    unload();
}
