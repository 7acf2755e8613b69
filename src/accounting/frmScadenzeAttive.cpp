/*
 * Builds the window where up to seven instalments of an invoice are typed, and saves them
 * together. apri copies the invoice into m_fattura and shows the window; the boxes, kept in m_text
 * by number, are what eventFilter, salva and scritte work on. salva reads the rows, checks them
 * against the stored invoice and its instalments, and writes only when the whole list has passed.
 * Success sets m_memorizzate before unloading, which lets queryUnload close without a question.
 * createControls has to run before createConnections, which looks the boxes up.
 */
#include "frmScadenzeAttive.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>

#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "Importo.h"
#include "MsgBox.h"
#include "Scadenze.h"
#include "VerificaCaselle.h"

namespace {
// The row count sizes the two tables of tops and drives the loops over rows. The limits 14 and 21
// and the steps 7 and 13 in createConnections and eventFilter, and the first box numbers 1, 8 and
// 15 in the header, assume seven rows too, so they have to change together.
constexpr int righe = 7;
const int topData[righe] = {870, 1435, 2000, 2565, 3130, 3695, 4260};
// The notes have their own tops: rows 2 to 6 sit 5 to 20 twips off the date and amount boxes.
const int topNote[righe] = {870, 1440, 2010, 2580, 3150, 3690, 4260};
} // namespace

frmScadenzeAttive::frmScadenzeAttive()
{
    createControls();
    createConnections();
}

void frmScadenzeAttive::createControls()
{
    setObjectName(QStringLiteral("frmScadenzeAttive"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    resizeTwips(7545, 5745);
    // The size is frozen after resizeTwips has set it; Picture1 then takes the same rectangle and
    // covers the whole window.
    setFixedSize(size());
    setBordoFisso(true);

    auto *picture1 = new QWidget(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setGeometry(rect());

    const QFont intestazione = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    const auto etichetta = [&](const char *nome, const char *testo, int left, int width) {
        auto *l = new QLabel(QString::fromLatin1(testo), picture1);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(intestazione);
        placeTwips(l, left, 120, width, 315);
    };
    etichetta("Label1", "DATA", 720, 615);
    etichetta("Label2", "IMPORTO", 2610, 1005);
    etichetta("Label3", "NOTE", 5280, 1005);
    for (int x : {1830, 4110}) {
        auto *linea = new QFrame(picture1);
        linea->setFrameShape(QFrame::VLine);
        linea->setFrameShadow(QFrame::Sunken);
        placeTwips(linea, x, 0, 45, 5745);
    }
    auto *solco = new QFrame(picture1);
    solco->setFrameShape(QFrame::HLine);
    solco->setFrameShadow(QFrame::Sunken);
    placeTwips(solco, 30, 480, 7470, 45);

    const QFont caselle = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (int r = 0; r < righe; ++r) {
        // Makes one box and files it in m_text under its number, the key that Text(n), the
        // highlighter and the Enter handling use later.
        const auto casella = [&](int n, int left, int top, int width, int maxLen) {
            auto *t = new TextBox(picture1);
            t->setObjectName(QStringLiteral("Text%1").arg(n));
            t->setFont(caselle);
            t->setMaxLength(maxLen);
            placeTwips(t, left, top, width, 360);
            m_text.insert(n, t);
            return t;
        };
        // r counts from 0 and the box functions from row 1: r = 2 gives Text3 for the date, Text10
        // for the amount and Text17 for the note.
        TextBox *scadenza = casella(scadenze::casellarate::dataRata(r + 1), 330, topData[r], 1245, 10);
        TextBox *importo = casella(scadenze::casellarate::importoRata(r + 1), 1980, topData[r], 2000, 11);
        importo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Amounts start at zero, so scritte has to take a zero as nothing typed.
        importo->setText(QStringLiteral("0"));
        TextBox *nota = casella(scadenze::casellarate::notaRata(r + 1), 4200, topNote[r], 3225, 50);
        // A due date: its two-digit year ahead, shown written out once left,
        // as the amount is.
        const QString riga = QStringLiteral(" della riga %1").arg(r + 1);
        verificacaselle::dichiara(scadenza, {QStringLiteral("DATA") + riga, verificacaselle::Tipo::Data,
                                             verificacaselle::kScadenza});
        verificacaselle::dichiara(importo,
                                  {QStringLiteral("IMPORTO") + riga, verificacaselle::Tipo::Importo});
        verificacaselle::dichiara(nota,
                                  {QStringLiteral("NOTE") + riga, verificacaselle::Tipo::Testo, {0, 50}});
    }

    Command1 = new QPushButton(QStringLiteral("SALVA"), picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(vbFont(QStringLiteral("MS Serif"), 8.25, true));
    placeTwips(Command1, 6120, 5040, 1275, 615);

    // Not filed in m_text: Text(22) returns null, and the mode is reached through the Text22
    // member.
    Text22 = new TextBox(picture1);
    Text22->setObjectName(QStringLiteral("Text22"));
    placeTwips(Text22, 2400, 5280, 705, 315);
    Text22->setVisible(false);
}

void frmScadenzeAttive::createConnections()
{
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    // Text1 to Text21 get the highlight and send their events through eventFilter; the hidden
    // Text22 stays out.
    for (int n = 1; n <= 21; ++n) {
        m_evidenzia->track(m_text.value(n));
        m_text.value(n)->installEventFilter(this);
    }
    connect(Command1, &QPushButton::clicked, this, [this] { salva(); });
}

bool frmScadenzeAttive::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The box number gives the next stop: from Text3, the date of row 3, adding 7 leads to
            // Text10 and then Text17; from there 17 - 13 = 4 is the date of row 4.
            for (int n = 1; n <= 21; ++n) {
                if (m_text.value(n) != watched)
                    continue;
                // Date, amount and note of a row, then the next row; SALVA after the last.
                QWidget *prossimo = n <= 14
                                        ? m_text.value(n + 7)
                                        : (n < 21 ? m_text.value(n - 13) : static_cast<QWidget *>(Command1));
                prossimo->setFocus(Qt::OtherFocusReason);
                // The key is consumed here, so the box itself does not get it.
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

frmScadenzeAttive *frmScadenzeAttive::apri(const FatturaPerScadenze &fattura)
{
    // Asked before form<>() brings the window in, since afterwards it would count as loaded; a
    // window already open is not centred again.
    const bool nuova = !formLoaded<frmScadenzeAttive>();
    frmScadenzeAttive *w = form<frmScadenzeAttive>();
    // Replaced at each call: rows still in the boxes are then saved for the invoice passed last.
    w->m_fattura = fattura;
    // The margin-scheme register has its own mode; the others read as the vehicle window.
    w->Text22->setText(fattura.finestra == QLatin1String("frmFatturaSenza") ? QStringLiteral("2")
                                                                            : QStringLiteral("1"));
    if (nuova)
        w->centerOnScreen();
    w->mostraDavanti();
    w->Text(scadenze::casellarate::Data1)->setFocus(Qt::OtherFocusReason);
    return w;
}

bool frmScadenzeAttive::salva()
{
    // Empty until apri has run, so a window opened in another way has no invoice to save for.
    if (!m_fattura) {
        MsgBox(QStringLiteral("Aprire le scadenze dalla fattura con \"Aggiungi Scadenze\" !!!"),
               vb::Exclamation);
        return false;
    }
    // All seven rows go to leggiRate as plain text, empty ones included; it gives back the parsed
    // rows in rate, or a message that stops the save.
    QList<scadenze::Rata> lette;
    for (int r = 1; r <= righe; ++r)
        lette.append({Text(scadenze::casellarate::dataRata(r))->text(),
                      Text(scadenze::casellarate::importoRata(r))->text(),
                      Text(scadenze::casellarate::notaRata(r))->text()});
    QList<scadenze::RataLetta> rate;
    const QString errore = scadenze::leggiRate(lette, &rate);
    if (!errore.isEmpty()) {
        MsgBox(errore + QStringLiteral("\nNessuna scadenza memorizzata."), vb::Exclamation);
        return false;
    }
    try {
        // The invoice is looked up at the moment of saving, by register, number and year, and the
        // checks below rest on this stored copy rather than on m_fattura.
        const std::optional<scadenze::FatturaScadenze> stored =
            scadenze::fatturaMemorizzata(m_fattura->registro, m_fattura->numero, m_fattura->anno);
        if (!stored) {
            MsgBox(QStringLiteral("La fattura n. %1/%2 non è memorizzata: salvare prima la fattura !!!")
                       .arg(m_fattura->numero, m_fattura->anno),
                   vb::Exclamation);
            return false;
        }
        // Together with those already stored, at most what the invoice asks.
        Currency gia = scadenze::rateMemorizzate(*stored);
        // Each accepted row is added to gia before the next is checked. With 400 already stored
        // and an invoice of 1000, a first row of 300 brings gia to 700, and a second of 400 is
        // refused because 1100 is too much.
        for (const scadenze::RataLetta &r : rate) {
            const QString oltre = scadenze::rataOltreIlTotale(
                *stored, gia, r.importo, QStringLiteral("IMPORTO della riga %1").arg(r.riga));
            if (!oltre.isEmpty()) {
                MsgBox(oltre + QStringLiteral("\nNessuna scadenza memorizzata."), vb::Exclamation);
                // r.riga is the row on screen, so the focus lands on the amount that was refused.
                Text(scadenze::casellarate::importoRata(r.riga))->setFocus(Qt::OtherFocusReason);
                return false;
            }
            gia = importo::somma(gia, r.importo).value_or(gia);
        }
        // Reached only once the whole list has passed, so a refusal at the last row leaves no
        // earlier one written.
        scadenze::salvaRate(*stored, rate, QDate::currentDate());
    } catch (const DbError &e) {
        // Covers the lookup, the sum already stored and the writing; the window stays open with
        // the rows as typed.
        MsgBox(QStringLiteral("Scadenze non memorizzate:\n") + e.message(), vb::Critical);
        return false;
    }
    // Has to be set before unload, or queryUnload would still find rows written and ask.
    m_memorizzate = true;
    unload();
    return true;
}

bool frmScadenzeAttive::scritte() const
{
    for (int r = 1; r <= righe; ++r) {
        // An amount left at nought, however written ("0", "0,00"), is none.
        const QString importo = Text(scadenze::casellarate::importoRata(r))->text().trimmed();
        // An amount that cannot be read gives an empty optional, which differs from zero, so such
        // a row counts as written too.
        if (!Text(scadenze::casellarate::dataRata(r))->text().isEmpty() ||
            !Text(scadenze::casellarate::notaRata(r))->text().isEmpty() ||
            importo::leggi(importo) != std::optional<Currency>(Currency()))
            return true;
    }
    return false;
}

// True lets the window close, false keeps it open with its rows.
bool frmScadenzeAttive::queryUnload()
{
    // Nothing typed here reaches the archive but through SALVA: leaving
    // with instalments written asks first, keeping them by default.
    if (m_memorizzate || !scritte())
        return true;
    return chiediSeAbbandonare(QStringLiteral("Le scadenze scritte non sono state salvate: chiudendo la "
                                              "finestra vanno perse.\nChiudere senza salvarle ???"));
}
