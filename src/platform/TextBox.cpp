#include "TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <QPoint>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "Identificativi.h"
#include "MsgBox.h"
#include "VerificaCaselle.h"

namespace {
void seguiSelezione(QLineEdit *box);
} // namespace

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // textEdited (operator only) comes before textChanged, so m_previous
    // still holds the text before the edit when clip() runs.
    connect(this, &QLineEdit::textEdited, this, &TextBox::clip);
    connect(this, &QLineEdit::textChanged, this, [this] { m_previous = QLineEdit::text(); });
    seguiSelezione(this);
}

namespace {

const char *const kIdentificativo = "rukIdentificativo";

// Says a refused paste once the paste is over, with the focus left in the
// box.
void diRifiuto(QWidget *box, const QString &testo)
{
    QTimer::singleShot(0, box, [box, testo] {
        MsgBox(testo, vb::Exclamation);
        if (box->isVisible() && box->isEnabled())
            box->setFocus(Qt::OtherFocusReason);
    });
}

// Puts the adapted edit into the box; a refused paste is said, naming the
// box.
void applica(QLineEdit *box, const TestoAdattato &a, int maxLength)
{
    box->setText(a.testo);
    box->setCursorPosition(a.cursore);
    if (a.rifiuto != TestoAdattato::Rifiuto::Nessuno)
        diRifiuto(box, messaggioIncollatura(verificacaselle::nomeCasella(box), a, maxLength));
}

} // namespace

void TextBox::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    updateGeometry();
}

QSize TextBox::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    const int caratteri = std::min(m_maxLength, 16);
    if (caratteri == 0)
        return size;
    // Capitals and digits, as a code is typed; the margins as the line edit
    // adds them to its text.
    const QString campione = QStringLiteral("RSSMRA80A01H501U").left(caratteri);
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    const int testo =
        fontMetrics().horizontalAdvance(campione) + 4 + tm.left() + tm.right() + cm.left() + cm.right();
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const int larghezza =
        style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(testo, size.height()), this).width();
    size.setWidth(std::max(size.width(), larghezza));
    return size;
}

int contaCaratteri(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

namespace {

// A line break of any kind: a one-line box shows it as nothing, and a grid or
// a printout would cut the value there.
bool aCapo(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// A tab copied from a spreadsheet or a PDF stands between two words.
bool separa(QChar c)
{
    return aCapo(c) || c == QLatin1Char('\t');
}

bool scartato(QChar c)
{
    return c.category() == QChar::Other_Control && !separa(c);
}

// What a one-line box keeps of an insertion: each run of line breaks and
// tabs becomes one blank, none where the run starts or ends the box's text (a
// line copied with its end); other control characters go.
QString suUnaRiga(const QString &inserito, bool aInizio, bool allaFine)
{
    QString tenuto;
    bool interruzione = false;
    for (QChar c : inserito) {
        if (separa(c)) {
            interruzione = true;
            continue;
        }
        if (scartato(c))
            continue;
        if (interruzione && !(tenuto.isEmpty() && aInizio))
            tenuto += QLatin1Char(' ');
        interruzione = false;
        tenuto += c;
    }
    if (interruzione && !allaFine && !(tenuto.isEmpty() && aInizio))
        tenuto += QLatin1Char(' ');
    return tenuto;
}

} // namespace

QString primiCaratteri(const QString &text, int n)
{
    qsizetype i = 0;
    for (int k = 0; k < n && i < text.size(); ++k)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    return text.left(i);
}

namespace {

const char *const kSelezione = "rukSelezioneCasella";

// The selection (or the cursor) of a box before an edit: where an edit
// inserts and what it replaces, whatever the two texts share.
void seguiSelezione(QLineEdit *box)
{
    const auto segna = [box] {
        const int inizio = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        box->setProperty(kSelezione, QPoint(inizio, int(box->selectedText().size())));
    };
    QObject::connect(box, &QLineEdit::selectionChanged, box, segna);
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, segna);
}

std::optional<TestoAdattato> adatta(const QString &edited, const QString &previous, int maxLength,
                                    FormaIdentificativo forma, const QVariant &selezione,
                                    bool *incollato = nullptr);

} // namespace

std::optional<TestoAdattato> adattaModifica(const QString &edited, const QString &previous, int maxLength,
                                            FormaIdentificativo forma)
{
    return adatta(edited, previous, maxLength, forma, {});
}

namespace {

std::optional<TestoAdattato> adatta(const QString &edited, const QString &previous, int maxLength,
                                    FormaIdentificativo forma, const QVariant &selezione, bool *incollato_)
{
    // The insertion is what lies between the common head and tail; where the
    // box said what was selected, what replaced the selection.
    const qsizetype corto = std::min(edited.size(), previous.size());
    qsizetype testa = 0;
    while (testa < corto && edited.at(testa) == previous.at(testa))
        ++testa;
    qsizetype coda = 0;
    while (coda < corto - testa &&
           edited.at(edited.size() - 1 - coda) == previous.at(previous.size() - 1 - coda))
        ++coda;
    if (selezione.isValid()) {
        const QPoint sel = selezione.toPoint();
        const qsizetype dopoSel = previous.size() - sel.x() - sel.y();
        if (sel.x() >= 0 && sel.y() >= 0 && dopoSel >= 0 && sel.x() + dopoSel <= edited.size() &&
            edited.left(sel.x()) == previous.left(sel.x()) &&
            edited.right(dopoSel) == previous.right(dopoSel)) {
            testa = sel.x();
            coda = dopoSel;
        }
    }
    // Whole characters on either side.
    if (testa > 0 && edited.at(testa - 1).isHighSurrogate())
        --testa;
    if (coda > 0 && edited.at(edited.size() - coda).isLowSurrogate())
        --coda;
    const QString prima = edited.left(testa);
    const QString dopo = edited.right(coda);
    const QString inserito = edited.mid(testa, edited.size() - testa - coda);
    QString tenuto = suUnaRiga(inserito, prima.isEmpty(), dopo.isEmpty());
    // Typing gives one character at a time; more at once is a paste, one
    // value that is taken whole or not at all.
    const bool incollato = contaCaratteri(inserito) > 1;
    if (incollato_)
        *incollato_ = incollato;
    const auto rifiutato = [&](TestoAdattato::Rifiuto perche, int caratteri) {
        return TestoAdattato{previous, int(std::min<qsizetype>(testa, previous.size())), perche, caratteri};
    };
    if (forma != FormaIdentificativo::Libera) {
        if (tenuto.contains(QChar(QChar::ReplacementCharacter)))
            return rifiutato(TestoAdattato::Rifiuto::CarattereIlleggibile, 0);
        tenuto = sqlfn::chiaveIdentificativo(tenuto);
    }
    if (maxLength > 0) {
        // A text set by code beyond the box's length keeps it against a key,
        // never against a paste: the box holds what it holds.
        const int ammessi = incollato ? maxLength : std::max(maxLength, contaCaratteri(previous));
        const int posto = std::max(0, ammessi - contaCaratteri(prima) - contaCaratteri(dopo));
        if (contaCaratteri(tenuto) > posto) {
            if (incollato)
                return rifiutato(TestoAdattato::Rifiuto::TroppoLungo,
                                 contaCaratteri(prima) + contaCaratteri(tenuto) + contaCaratteri(dopo));
            tenuto = primiCaratteri(tenuto, posto);
        }
    }
    if (tenuto == inserito)
        return std::nullopt;
    return TestoAdattato{prima + tenuto + dopo, int(prima.size() + tenuto.size())};
}

} // namespace

void impostaIdentificativo(QLineEdit *box, FormaIdentificativo forma)
{
    if (!box)
        return;
    box->setProperty(kIdentificativo, int(forma));
    scartaControlli(box);
}

FormaIdentificativo identificativoDi(const QLineEdit *box)
{
    const QVariant v = box ? box->property(kIdentificativo) : QVariant();
    return v.isValid() ? FormaIdentificativo(v.toInt()) : FormaIdentificativo::Libera;
}

QString messaggioIncollatura(const QString &casella, const TestoAdattato &a, int maxLength)
{
    const QString nome = casella.isEmpty() ? QString() : QStringLiteral(" nella casella \"%1\"").arg(casella);
    if (a.rifiuto == TestoAdattato::Rifiuto::CarattereIlleggibile)
        return QStringLiteral("Il testo incollato contiene un carattere non leggibile: non incollato%1 !!!")
            .arg(nome);
    return QStringLiteral("Il testo incollato è troppo lungo: non incollato%1, che tiene al massimo %2 "
                          "caratteri (sarebbero %3) !!!")
        .arg(nome)
        .arg(maxLength)
        .arg(a.caratteri);
}

namespace {

const char *const kMostratoPrima = "rukMostratoPrima"; // what a masked box showed before an edit
const char *const kDigitato = "rukDigitato";           // a key other than a paste is being typed
const char *const kTrascinato = "rukTrascinato";       // the text of a drop going in

// What a masked box would show once `inserito` went in where the selection
// `sel` of what it showed (`prima`) was: the mask's own placing.
QString dopoInserimento(const QString &maschera, const QString &prima, QPoint sel, const QString &inserito)
{
    QLineEdit prova;
    prova.setInputMask(maschera);
    prova.setText(prima);
    prova.setCursorPosition(sel.x());
    if (sel.y() > 0)
        prova.setSelection(sel.x(), sel.y());
    prova.insert(inserito);
    return prova.displayText();
}

// A paste into a masked box of a kind with a form: the mask places what
// fits and drops the rest, so the paste is judged before that, as the
// box's text with the pasted text over the places it covers. Refused
// whole, the box as it was; taken, in the kind's form. False when the edit
// was no paste (a key, an undo) or the box has no form to keep.
bool incollaInMaschera(MaskEdBox *m)
{
    const std::optional<verificacaselle::DichiarazioneCasella> d = verificacaselle::dichiarazione(m);
    if (!d || d->tipo == verificacaselle::Tipo::Testo || d->tipo == verificacaselle::Tipo::Memo ||
        m->property(kDigitato).toBool() || !m->property(kSelezione).isValid())
        return false;
    const QPoint sel = m->property(kSelezione).toPoint();
    const QString prima = m->property(kMostratoPrima).toString();
    // What came in: the text dropped, else the clipboard's or the
    // selection's, the one whose placing gives what the box shows now.
    QStringList fonti;
    if (const QVariant t = m->property(kTrascinato); t.isValid())
        fonti << t.toString();
    fonti << QApplication::clipboard()->text(QClipboard::Clipboard);
    if (QApplication::clipboard()->supportsSelection())
        fonti << QApplication::clipboard()->text(QClipboard::Selection);
    std::optional<QString> incollato;
    for (const QString &f : fonti)
        if (contaCaratteri(f) > 1 && dopoInserimento(m->inputMask(), prima, sel, f) == m->displayText()) {
            incollato = f;
            break;
        }
    if (!incollato)
        return false;
    const QString tenuto = suUnaRiga(*incollato, true, true);
    const int coperti = std::max(sel.y(), int(tenuto.size()));
    const auto senzaPrompt = [m](QString t) { return t.remove(m->promptChar()); };
    const QString testo =
        senzaPrompt(prima.left(sel.x())) + tenuto + senzaPrompt(prima.mid(sel.x() + coperti));
    if (const auto no = verificacaselle::incollaturaRifiutata(m, testo)) {
        m->setText(prima);
        m->setCursorPosition(std::min<int>(sel.x(), int(prima.size())));
        diRifiuto(m, *no);
        return true;
    }
    const QString forma = verificacaselle::mostrato(m, testo.trimmed());
    if (m->formattedText() != forma && (!forma.isEmpty() || !m->isBlank()))
        m->setText(forma);
    return true;
}

// An edit of the operator in a one-line box: adapted to the box, and a
// paste into a box of a kind with a form (an amount, a date) refused whole
// when what the box would hold is no value of that kind.
void modifica(QLineEdit *box, const QString &edited, const QString &previous, int maxLength)
{
    // A masked box's edit that was no paste (an undo) is judged at the save.
    auto *m = qobject_cast<MaskEdBox *>(box);
    const bool maschera = m && !m->mask().isEmpty();
    if (maschera && incollaInMaschera(m))
        return;
    bool incollato = false;
    const auto adattato =
        adatta(edited, previous, maxLength, identificativoDi(box), box->property(kSelezione), &incollato);
    if (incollato && !maschera && !(adattato && adattato->rifiuto != TestoAdattato::Rifiuto::Nessuno))
        if (const auto no = verificacaselle::incollaturaRifiutata(box, adattato ? adattato->testo : edited)) {
            // The cursor where the paste went in.
            const QVariant sel = box->property(kSelezione);
            box->setText(previous);
            box->setCursorPosition(
                std::min<int>(sel.isValid() ? sel.toPoint().x() : 0, int(previous.size())));
            diRifiuto(box, *no);
            return;
        }
    if (adattato)
        applica(box, *adattato, maxLength);
}

} // namespace

void TextBox::clip(const QString &edited)
{
    modifica(this, edited, m_previous, m_maxLength);
}

namespace {

const char *const kLimite = "rukLunghezzaMassima";

} // namespace

void limitaCaratteri(QLineEdit *box, int maxLength)
{
    if (auto *t = qobject_cast<TextBox *>(box)) {
        t->setMaxLength(maxLength);
        return;
    }
    box->setMaxLength(32767);
    const bool primaVolta = !box->property(kLimite).isValid();
    box->setProperty(kLimite, std::max(0, maxLength));
    if (!primaVolta)
        return;
    seguiSelezione(box);
    auto precedente = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textEdited, box, [box, precedente](const QString &edited) {
        modifica(box, edited, *precedente, maxLengthOf(box));
    });
    QObject::connect(box, &QLineEdit::textChanged, box, [box, precedente] { *precedente = box->text(); });
}

void scartaControlli(QLineEdit *box)
{
    if (!box || qobject_cast<TextBox *>(box) || box->property(kLimite).isValid())
        return;
    limitaCaratteri(box, maxLengthOf(box));
}

int maxLengthOf(const QLineEdit *box)
{
    if (!box)
        return 0;
    if (auto *t = qobject_cast<const TextBox *>(box))
        return t->maxLength();
    const int qtMax = box->maxLength() >= 32767 ? 0 : box->maxLength();
    const QVariant limite = box->property(kLimite);
    if (!limite.isValid())
        return qtMax;
    // Qt's own limit set after ours: the tighter one holds.
    const int nostro = limite.toInt();
    return qtMax > 0 && (nostro == 0 || qtMax < nostro) ? qtMax : nostro;
}

namespace {

bool isQtMaskMeta(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;").contains(c);
}

QString literal(QChar c)
{
    return isQtMaskMeta(c) ? QStringLiteral("\\") + c : QString(c);
}

// The mask in Qt's notation, and which display places take a character.
QString toQtMask(const QString &mask, QChar prompt, QList<bool> *places)
{
    QString out;
    places->clear();
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < mask.size()) {
                out += literal(mask.at(++i));
                places->append(false);
            }
            break;
        case '#':
        case '9':
            out += QLatin1Char('0');
            places->append(true);
            break;
        case '?':
            out += QLatin1Char('a');
            places->append(true);
            break;
        case 'A':
        case 'a':
            out += QLatin1Char('n');
            places->append(true);
            break;
        case '&':
        case 'C':
            out += QLatin1Char('x');
            places->append(true);
            break;
        case '>':
        case '<':
            out += c;
            break;
        case '.':
            out += QLatin1Char(',');
            places->append(false);
            break;
        case ',':
            out += QLatin1Char('.');
            places->append(false);
            break;
        default:
            out += literal(c);
            places->append(false);
            break;
        }
    }
    return out + QLatin1Char(';') + prompt;
}

} // namespace

MaskEdBox::MaskEdBox(QWidget *parent) : QLineEdit(parent)
{
    // Without a mask (or at a place that takes any character) a paste
    // would keep its control characters.
    scartaControlli(this);
    // What it showed before an edit, for a paste to be judged on. The edit
    // is heard of (textEdited) before this changes.
    setProperty(kMostratoPrima, displayText());
    connect(this, &QLineEdit::textChanged, this, [this] { setProperty(kMostratoPrima, displayText()); });
}

void MaskEdBox::setMask(const QString &mask)
{
    m_mask = mask;
    if (mask.isEmpty())
        setInputMask(QString());
    else {
        QList<bool> places;
        setInputMask(toQtMask(mask, m_prompt, &places));
    }
    setProperty(kMostratoPrima, displayText());
}

void MaskEdBox::setPromptChar(QChar prompt)
{
    m_prompt = prompt.isNull() ? QLatin1Char('_') : prompt;
    if (!m_mask.isEmpty()) {
        const QString kept = QLineEdit::text();
        setMask(m_mask);
        QLineEdit::setText(kept);
    }
}

void MaskEdBox::keyPressEvent(QKeyEvent *e)
{
    // A key typed is no paste: the paste keys are.
    setProperty(kDigitato, !e->matches(QKeySequence::Paste));
    QLineEdit::keyPressEvent(e);
    setProperty(kDigitato, QVariant());
}

void MaskEdBox::dropEvent(QDropEvent *e)
{
    setProperty(kTrascinato, e->mimeData() ? e->mimeData()->text() : QString());
    QLineEdit::dropEvent(e);
    setProperty(kTrascinato, QVariant());
}

QString MaskEdBox::text() const
{
    return m_mask.isEmpty() ? QLineEdit::text() : displayText();
}

void MaskEdBox::setText(const QString &text)
{
    QLineEdit::setText(text);
}

QString MaskEdBox::clipText() const
{
    if (m_mask.isEmpty())
        return QLineEdit::text();
    QList<bool> places;
    toQtMask(m_mask, m_prompt, &places);
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < shown.size() && i < places.size(); ++i)
        if (places.at(i) && shown.at(i) != m_prompt)
            out += shown.at(i);
    return out;
}

QString MaskEdBox::formattedText() const
{
    return QLineEdit::text();
}

bool MaskEdBox::isBlank() const
{
    return clipText().trimmed().isEmpty();
}

namespace {

class StileAsterisco : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void mostraComePassword(QLineEdit *box)
{
    // One style for every password box, living as long as the application.
    static QPointer<StileAsterisco> stile;
    if (!stile) {
        stile = new StileAsterisco;
        stile->setParent(qApp);
    }
    box->setStyle(stile);
    box->setEchoMode(QLineEdit::Password);
}
