#include "VerificaCaselle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTabWidget>
#include <algorithm>
#include <limits>
#include <memory>

#include "CifreImporto.h"
#include "Conversions.h"
#include "DataControl.h"
#include "Identificativi.h"
#include "Importo.h"
#include "MsgBox.h"
#include "NumeroSuccessivo.h"
#include "TextBox.h"

namespace verificacaselle {

QString massimoConCifre(int cifre, int decimali)
{
    QString s;
    for (int i = 0; i < cifre; ++i) {
        if (i > 0 && (cifre - i) % 3 == 0)
            s += QLatin1Char('.');
        s += QLatin1Char('9');
    }
    if (decimali > 0)
        s += QLatin1Char(',') + QString(decimali, QLatin1Char('9'));
    return s;
}

namespace {

constexpr int kCifrePeso = 6;

// What a text is for its kind: its stored form, or why it is refused (the
// words before "nella casella").
struct Esito {
    std::optional<QString> valore;
    QString perche;
};

Esito rifiutato(const QString &perche)
{
    return {std::nullopt, perche};
}

int cifreImporto(const Limiti &l)
{
    return l.cifre > 0 ? l.cifre : kCifreImporto;
}

Esito leggiImporto(const QString &t, const Limiti &l, bool segno)
{
    const std::optional<Currency> c = importo::leggi(t);
    if (!c)
        return rifiutato(dataconv::normaliseNumber(t)
                             ? QStringLiteral("Importo troppo grande (al massimo %1)")
                                   .arg(massimoConCifre(cifreImporto(l), 2))
                             : QStringLiteral("Importo non valido"));
    if (!segno && c->raw() < 0)
        return rifiutato(QStringLiteral("Importo negativo non ammesso"));
    // Whole digits beyond the bound: the amount would not be stored as read.
    const qint64 unita = (c->raw() < 0 ? -c->raw() : c->raw()) / 10000;
    if (unita > importoMassimo(cifreImporto(l)).raw() / 10000)
        return rifiutato(
            QStringLiteral("Importo troppo grande (al massimo %1)").arg(massimoConCifre(cifreImporto(l), 2)));
    return {importo::mostra(*c), {}};
}

Esito data(const QString &t, const Limiti &l)
{
    // A date box holds a day, not a day and a time.
    if (t.contains(QLatin1Char(' ')))
        return rifiutato({});
    const std::optional<QDate> d = parseDate(t, l.anni);
    if (!d || !d->isValid())
        return rifiutato({});
    return {dataconv::formatDate(*d), {}};
}

Esito ora(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(t);
    const QTime o = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
    if (!o.isValid())
        return rifiutato(QStringLiteral("Ora non valida (hh:mm)"));
    return {o.toString(QStringLiteral("hh:mm")), {}};
}

Esito meseAnno(const QString &t, const Limiti &l)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(t);
    const Esito no = rifiutato(QStringLiteral("Scadenza non valida (mm/aaaa)"));
    if (!m.hasMatch())
        return no;
    const int mese = m.captured(1).toInt();
    int anno = m.captured(2).toInt();
    if (m.captured(2).size() == 2)
        anno = dataconv::fullYear(anno, l.anni); // as two-digit years of dates read
    if (mese < 1 || mese > 12 || anno < 1900)
        return no;
    return {QStringLiteral("%1/%2").arg(mese, 2, 10, QLatin1Char('0')).arg(anno), {}};
}

// A whole number, grouped by thousands points or not ("45.000", "45000").
std::optional<qint64> intero(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d{1,18})$"));
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = QString(t).remove(QLatin1Char('.')).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Esito chilometri(const QString &t, const QString &cosa, const Limiti &l)
{
    // Stored as a whole number of the archive: no more than it holds; kept
    // as typed in a text field, no longer than the field.
    const std::optional<qint64> n = intero(t);
    if (!n || *n > std::numeric_limits<qint32>::max())
        return rifiutato(cosa);
    if (l.caratteri > 0 && contaCaratteri(t) > l.caratteri)
        return rifiutato(QStringLiteral("%1 (al massimo %2 caratteri)").arg(cosa).arg(l.caratteri));
    return {t, {}};
}

qint64 massimoNumero(const Limiti &l)
{
    return l.massimo > 0 ? l.massimo : kNumeroMassimo;
}

Esito numero(const QString &t, const Limiti &l)
{
    // The numbering's own rule: digits only, never cut to fit.
    NumeriTabella n;
    n.massimo = massimoNumero(l);
    if (numeroFuoriLimite(n, {}, t))
        return rifiutato(numeroNonValido(n.massimo));
    return {QString::number(t.toLongLong()), {}};
}

Esito anno(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{4}$"));
    if (!forma.match(t).hasMatch())
        return rifiutato(QStringLiteral("Anno non valido (quattro cifre)"));
    return {t, {}};
}

Esito peso(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d{1,2})?$"));
    const Esito no =
        rifiutato(QStringLiteral("Peso non valido (kg, al massimo %1)").arg(massimoConCifre(kCifrePeso, 2)));
    if (!forma.match(t).hasMatch())
        return no;
    const QString cifre = t.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('.'));
    if (cifre.size() > kCifrePeso + 12 || cifre.toLongLong() >= 1'000'000)
        return no;
    return {t, {}};
}

Esito percentuale(const QString &t)
{
    const std::optional<Currency> c = importo::leggi(t);
    if (!c || c->raw() < 0 || *c > Currency::fromUnits(100))
        return rifiutato(QStringLiteral("Percentuale non valida (da 0 a 100)"));
    return {importo::mostra(*c), {}};
}

bool controllo(QChar c)
{
    return c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
           c != QLatin1Char('\r');
}

// An identifier in its one form (sqlfn::chiaveIdentificativo).
QString formaIdentificativo(const QString &t, FormaIdentificativo forma)
{
    return forma == FormaIdentificativo::Libera ? t.trimmed() : sqlfn::chiaveIdentificativo(t);
}

Esito testo(const QString &t_, const Limiti &l, bool righe)
{
    const bool identificativo = l.identificativo != FormaIdentificativo::Libera;
    const QString t = identificativo ? formaIdentificativo(t_, l.identificativo) : t_;
    if (identificativo && t.contains(QChar(QChar::ReplacementCharacter)))
        return rifiutato(QStringLiteral("Carattere non leggibile"));
    for (const QChar c : t)
        if ((!righe && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) || controllo(c))
            return rifiutato(QStringLiteral("Carattere non ammesso"));
    const int n = contaCaratteri(t);
    if (l.caratteri > 0 && n > l.caratteri)
        return rifiutato(QStringLiteral("Testo troppo lungo (al massimo %1 caratteri, scritti %2)")
                             .arg(l.caratteri)
                             .arg(n));
    return {t, {}};
}

Esito valuta(Tipo tipo, const QString &testo_, const Limiti &l)
{
    // Texts keep their blanks; the other kinds are read without them.
    if (tipo == Tipo::Testo || tipo == Tipo::Memo) {
        if (testo_.trimmed().isEmpty())
            return {QString(), {}};
        return testo(testo_, l, tipo == Tipo::Memo);
    }
    const QString t = testo_.trimmed();
    if (t.isEmpty())
        return {QString(), {}};
    switch (tipo) {
    case Tipo::Importo:
        return leggiImporto(t, l, false);
    case Tipo::ImportoConSegno:
        return leggiImporto(t, l, true);
    case Tipo::Data:
        return data(t, l);
    case Tipo::Ora:
        return ora(t);
    case Tipo::MeseAnno:
        return meseAnno(t, l);
    case Tipo::Chilometri:
        return chilometri(t, QStringLiteral("Chilometri non validi"), l);
    case Tipo::Quantita:
        return chilometri(t, QStringLiteral("Numero non valido"), l);
    case Tipo::Peso:
        return peso(t);
    case Tipo::Percentuale:
        return percentuale(t);
    case Tipo::Numero:
        return numero(t, l);
    case Tipo::Anno:
        return anno(t);
    case Tipo::Testo:
    case Tipo::Memo:
        break;
    }
    return rifiutato({});
}

// --- Declarations ------------------------------------------------------------

struct Voce {
    DichiarazioneCasella d;
    quint64 ordine = 0;
};

QHash<const QWidget *, Voce> &dichiarazioni()
{
    static QHash<const QWidget *, Voce> tutte;
    return tutte;
}

bool haForma(Tipo t)
{
    return t != Tipo::Testo && t != Tipo::Memo;
}

// The text of a box as the operator reads it: a masked box without its
// prompt characters, empty when nothing was typed at its places.
QString testoDi(const QWidget *box)
{
    if (const auto *m = qobject_cast<const MaskEdBox *>(box))
        return m->isBlank() ? QString() : m->formattedText();
    if (const auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(box))
        return p->toPlainText();
    return {};
}

void scrivi(QWidget *box, const QString &t)
{
    if (testoDi(box) == t)
        return;
    if (auto *m = qobject_cast<MaskEdBox *>(box))
        m->setText(t);
    else if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setText(t);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        p->setPlainText(t);
}

// A one-line box whose text is stored without the blanks at its ends,
// however it came: any but a password's, which keeps every blank.
bool testoSenzaBordi(const QWidget *box)
{
    const auto *riga = qobject_cast<const QLineEdit *>(box);
    return riga && riga->echoMode() == QLineEdit::Normal;
}

bool scrivibile(const QWidget *box)
{
    if (!box->isEnabled())
        return false;
    if (const auto *e = qobject_cast<const QLineEdit *>(box))
        return !e->isReadOnly();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(box))
        return !p->isReadOnly();
    return false;
}

// A date or kilometres before those of the box it follows: the message,
// empty when in order or when either is empty or unreadable.
QString fuoriOrdine(const DichiarazioneCasella &d, const QString &valore)
{
    if (!d.nonPrimaDi || valore.isEmpty())
        return {};
    const std::optional<DichiarazioneCasella> prima = dichiarazione(d.nonPrimaDi);
    if (!prima)
        return {};
    const std::optional<QString> altro = normalizza(prima->tipo, testoDi(d.nonPrimaDi), prima->limiti);
    if (!altro || altro->isEmpty())
        return {};
    if (d.tipo == Tipo::Data) {
        const auto a = parseDate(valore), b = parseDate(*altro);
        if (a && b && *a < *b)
            return QStringLiteral("La data della casella \"%1\" (%2) è prima di quella della casella \"%3\" "
                                  "(%4) !!!")
                .arg(d.nome, valore, prima->nome, *altro);
        return {};
    }
    const auto a = intero(valore), b = intero(*altro);
    if (a && b && *a < *b)
        return QStringLiteral("I chilometri della casella \"%1\" (%2) sono meno di quelli della casella "
                              "\"%3\" (%4) !!!")
            .arg(d.nome, valore, prima->nome, *altro);
    return {};
}

// A value the operator changed shows its stored form once the box is left
// ("1500" becomes "1.500,00"), and an amount or a percentage whatever wrote
// it; one its declaration refuses stays as typed.
void mostraLasciata(QLineEdit *riga)
{
    const std::optional<DichiarazioneCasella> d = dichiarazione(riga);
    if (!d || !haForma(d->tipo))
        return;
    const bool importo =
        d->tipo == Tipo::Importo || d->tipo == Tipo::ImportoConSegno || d->tipo == Tipo::Percentuale;
    if (!riga->isModified() && !importo)
        return;
    const std::optional<QString> v = normalizza(d->tipo, testoDi(riga), d->limiti);
    if (v && !v->isEmpty())
        scrivi(riga, *v);
}

// Sees every box the focus leaves before the box and its window do, so that
// what a window works out as a box is left (a total, whether it changed)
// reads the value in its stored form. A menu or a list opened over the box
// does not leave it.
class Lasciata : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut && o->isWidgetType() &&
            static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason &&
            dichiarazioni().contains(static_cast<QWidget *>(o)))
            // Cast only now: a box being destroyed is no longer a QLineEdit.
            if (auto *riga = qobject_cast<QLineEdit *>(o))
                mostraLasciata(riga);
        return false;
    }
};

// Watches the application once, for every declared box.
void lasciata()
{
    static QPointer<Lasciata> filtro;
    if (filtro || !qApp)
        return;
    filtro = new Lasciata(qApp);
    qApp->installEventFilter(filtro);
}

// The characters a multi-line box keeps of its text: the control
// characters it drops do not count.
int caratteriMemo(const QString &t)
{
    return contaCaratteri(t) - int(std::count_if(t.cbegin(), t.cend(), controllo));
}

// A multi-line box of a bounded length takes a paste as one typed value:
// one that would make it longer than its bound is refused whole, the box as
// it was, naming it; a key beyond the bound is not taken. A text the window
// sets (with the undo off, as setPlainText does) keeps its length.
void limitaMemo(QPlainTextEdit *memo)
{
    const char *const kLimitato = "rukMemoLimitato";
    if (memo->property(kLimitato).isValid())
        return;
    memo->setProperty(kLimitato, true);
    QTextDocument *doc = memo->document();
    auto prima = std::make_shared<QString>(doc->toPlainText());
    QObject::connect(doc, &QTextDocument::contentsChange, memo, [memo, doc, prima](int, int, int aggiunti) {
        const std::optional<DichiarazioneCasella> d = dichiarazione(memo);
        const int massimo = d && d->tipo == Tipo::Memo ? d->limiti.caratteri : 0;
        if (massimo <= 0 || !doc->isUndoRedoEnabled())
            return;
        const QString ora = doc->toPlainText();
        const int n = caratteriMemo(ora);
        const bool incollato = aggiunti > 1;
        if (n <= (incollato ? massimo : std::max(massimo, caratteriMemo(*prima))))
            return;
        // Within the document's own change signal: the edit is undone by a
        // second one, which signals nothing.
        QTextCursor c(doc);
        c.select(QTextCursor::Document);
        c.insertText(*prima);
        if (!incollato) {
            QApplication::beep();
            return;
        }
        TestoAdattato a{*prima, 0, TestoAdattato::Rifiuto::TroppoLungo, n};
        const QString testo = messaggioIncollatura(nomeCasella(memo), a, massimo);
        QPointer<QPlainTextEdit> box = memo;
        QTimer::singleShot(0, memo, [box, testo] {
            MsgBox(testo, vb::Exclamation);
            if (box && box->isVisible() && box->isEnabled())
                box->setFocus(Qt::OtherFocusReason);
        });
    });
    QObject::connect(doc, &QTextDocument::contentsChanged, memo,
                     [doc, prima] { *prima = doc->toPlainText(); });
}

} // namespace

std::optional<QString> normalizza(Tipo tipo, const QString &testo, const Limiti &limiti)
{
    return valuta(tipo, testo, limiti).valore;
}

QString messaggio(Tipo tipo, const QString &casella, const QString &testo, const Limiti &limiti)
{
    if (tipo == Tipo::Data)
        return dataconv::notADate(casella, testo);
    QString perche = valuta(tipo, testo, limiti).perche;
    // A blank box, where one must hold a value: the kind's own words.
    if (perche.isEmpty() && testo.trimmed().isEmpty())
        perche = valuta(tipo, QStringLiteral("?"), limiti).perche;
    if (perche.isEmpty())
        perche = QStringLiteral("Valore non valido");
    const QString mostrato = tipo == Tipo::Memo || tipo == Tipo::Testo ? QString() : testo.trimmed();
    if (mostrato.isEmpty())
        return QStringLiteral("%1 nella casella \"%2\" !!!").arg(perche, casella);
    return QStringLiteral("%1 nella casella \"%2\": %3 !!!").arg(perche, casella, mostrato);
}

std::optional<Errore> verifica(const QList<Controllo> &controlli, const std::function<QString(int)> &testo,
                               QList<std::pair<int, QString>> *verificati)
{
    for (const Controllo &c : controlli) {
        const QString t = testo(c.casella);
        const std::optional<QString> valido = normalizza(c.tipo, t, c.limiti);
        if (!valido)
            return Errore{c.casella, messaggio(c.tipo, c.nome, t, c.limiti)};
        verificati->append({c.casella, *valido});
    }
    return std::nullopt;
}

void dichiara(QWidget *box, const DichiarazioneCasella &d)
{
    static quint64 contatore = 0;
    if (!box)
        return;
    const bool prima = !dichiarazioni().contains(box);
    dichiarazioni().insert(box, Voce{d, ++contatore});
    if (prima)
        QObject::connect(box, &QObject::destroyed, [box] { dichiarazioni().remove(box); });
    auto *riga = qobject_cast<QLineEdit *>(box);
    if (!riga) {
        if (d.tipo == Tipo::Memo && d.limiti.caratteri > 0) {
            box->setToolTip(QStringLiteral("Al massimo %1 caratteri").arg(d.limiti.caratteri));
            if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
                limitaMemo(memo);
        }
        return;
    }
    if (!haForma(d.tipo)) {
        if (d.limiti.identificativo != FormaIdentificativo::Libera)
            impostaIdentificativo(riga, d.limiti.identificativo);
        if (d.limiti.caratteri > 0)
            limitaCaratteri(riga, d.limiti.caratteri);
    } else if (!qobject_cast<MaskEdBox *>(riga) || qobject_cast<MaskEdBox *>(riga)->mask().isEmpty()) {
        // A masked box keeps its places; any other box cuts nothing.
        limitaCaratteri(riga, 0);
    }
    if (!prima)
        return;
    lasciata();
    // Enter ends the typing as leaving the box does.
    QObject::connect(riga, &QLineEdit::editingFinished, riga, [riga] { mostraLasciata(riga); });
}

QString mostrato(const QWidget *box, const QString &testo)
{
    const auto it = dichiarazioni().constFind(box);
    if (it == dichiarazioni().cend() || !haForma(it->d.tipo))
        return testo;
    return normalizza(it->d.tipo, testo, it->d.limiti).value_or(testo);
}

std::optional<QString> incollaturaRifiutata(const QWidget *box, const QString &testo)
{
    const auto it = dichiarazioni().constFind(box);
    if (it == dichiarazioni().cend() || !haForma(it->d.tipo))
        return std::nullopt;
    if (normalizza(it->d.tipo, testo, it->d.limiti))
        return std::nullopt;
    return QStringLiteral("Testo incollato non preso. ") +
           messaggio(it->d.tipo, it->d.nome, testo, it->d.limiti);
}

QString testoEtichetta(const QLabel *label)
{
    const QString raw = label->text();
    QString text;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('&') && ++i >= raw.size())
            break;
        text += raw.at(i);
    }
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

namespace {

// The label before the box on its row, else the nearest above it, among
// the box's siblings: how the windows lay a label beside its box.
const QLabel *etichettaVicina(const QWidget *box)
{
    const QWidget *padre = box->parentWidget();
    if (!padre)
        return nullptr;
    const QRect r = box->geometry();
    const QLabel *migliore = nullptr;
    int distanza = std::numeric_limits<int>::max();
    for (const QLabel *l : padre->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (testoEtichetta(l).isEmpty() || l->isHidden() || !l->pixmap().isNull())
            continue;
        const QRect g = l->geometry();
        const bool riga = g.top() < r.bottom() && g.bottom() > r.top();
        int d = std::numeric_limits<int>::max();
        if (riga && g.center().x() < r.left())
            d = r.left() - g.right();
        else if (g.bottom() <= r.top() + 2 && g.left() < r.right() && g.right() > r.left())
            d = 4 * (r.top() - g.bottom()) + 1000;
        if (d >= 0 && d < distanza) {
            distanza = d;
            migliore = l;
        }
    }
    return migliore;
}

} // namespace

QString nomeCasella(const QWidget *box)
{
    if (!box)
        return {};
    if (const auto d = dichiarazione(box); d && !d->nome.isEmpty())
        return d->nome;
    if (const QWidget *finestra = box->window())
        for (const QLabel *label : finestra->findChildren<QLabel *>())
            if (label->buddy() == box && !testoEtichetta(label).isEmpty())
                return testoEtichetta(label);
    if (!box->accessibleName().trimmed().isEmpty())
        return box->accessibleName().trimmed();
    if (const QLabel *l = etichettaVicina(box))
        return testoEtichetta(l);
    return box->toolTip().trimmed();
}

std::optional<DichiarazioneCasella> dichiarazione(const QWidget *box)
{
    const auto it = dichiarazioni().constFind(box);
    if (it == dichiarazioni().cend())
        return std::nullopt;
    return it->d;
}

QList<QWidget *> caselleDichiarate(const QWidget *finestra)
{
    QList<std::pair<quint64, QWidget *>> trovate;
    for (auto it = dichiarazioni().cbegin(); it != dichiarazioni().cend(); ++it) {
        auto *box = const_cast<QWidget *>(it.key());
        if (finestra && (box == finestra || finestra->isAncestorOf(box)))
            trovate.append({it->ordine, box});
    }
    std::sort(trovate.begin(), trovate.end());
    QList<QWidget *> out;
    for (const auto &[ordine, box] : trovate)
        out << box;
    return out;
}

void vaiAllaCasella(QWidget *box)
{
    if (!box)
        return;
    for (QWidget *p = box; p; p = p->parentWidget()) {
        auto *pila = qobject_cast<QStackedWidget *>(p->parentWidget());
        auto *schede = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
        if (schede && schede->indexOf(p) >= 0 && schede->currentWidget() != p)
            schede->setCurrentWidget(p);
    }
    box->setFocus(Qt::OtherFocusReason);
    // The refused value selected: the next key replaces it, never adds to it.
    if (auto *riga = qobject_cast<QLineEdit *>(box))
        riga->selectAll();
}

std::optional<QString> valoreDellaCasella(QWidget *box)
{
    const std::optional<DichiarazioneCasella> d = dichiarazione(box);
    const QString t = testoDi(box);
    if (!d)
        return t;
    std::optional<QString> v = normalizza(d->tipo, t, d->limiti);
    if (!v) {
        MsgBox(messaggio(d->tipo, d->nome, t, d->limiti), vb::Exclamation);
        vaiAllaCasella(box);
    }
    return v;
}

namespace {

// The check of controllaFinestra on `caselle`, in their order; `forme`
// false writes back the identifiers alone.
bool controllaCaselle(const QList<QWidget *> &caselle, bool forme = true)
{
    QList<std::pair<QWidget *, QString>> valori;
    for (QWidget *box : caselle) {
        if (!scrivibile(box))
            continue;
        const DichiarazioneCasella d = *dichiarazione(box);
        const QString t = testoDi(box);
        const std::optional<QString> v = normalizza(d.tipo, t, d.limiti);
        const bool manca =
            v && v->isEmpty() && d.richiestaCon && !testoDi(d.richiestaCon).trimmed().isEmpty();
        QString rifiuto = v && !manca ? fuoriOrdine(d, *v) : messaggio(d.tipo, d.nome, t, d.limiti);
        if (!rifiuto.isEmpty()) {
            MsgBox(rifiuto, vb::Exclamation);
            vaiAllaCasella(box);
            return false;
        }
        // A blank box stays as it is: emptying it would count as a change.
        if (((forme && haForma(d.tipo)) || d.limiti.identificativo != FormaIdentificativo::Libera) &&
            !(v->isEmpty() && t.trimmed().isEmpty()))
            valori.append({box, *v});
        else if (d.tipo == Tipo::Testo && testoSenzaBordi(box) && t != t.trimmed())
            valori.append({box, t.trimmed()});
    }
    for (const auto &[box, v] : valori)
        scrivi(box, v);
    return true;
}

} // namespace

bool controllaFinestra(QWidget *finestra, Riscrittura riscrittura)
{
    QList<QWidget *> proprie;
    for (QWidget *box : caselleDichiarate(finestra))
        if (!dichiarazione(box)->azione)
            proprie << box;
    return controllaCaselle(proprie, riscrittura == Riscrittura::NellaForma);
}

void scriviIdentificativi(QWidget *finestra)
{
    for (QWidget *box : caselleDichiarate(finestra)) {
        const DichiarazioneCasella d = *dichiarazione(box);
        if (d.limiti.identificativo == FormaIdentificativo::Libera || !scrivibile(box))
            continue;
        const std::optional<QString> v = normalizza(d.tipo, testoDi(box), d.limiti);
        if (v && !v->isEmpty())
            scrivi(box, *v);
    }
}

bool controllaAzione(const QAbstractButton *azione)
{
    if (!azione)
        return true;
    QList<QWidget *> sue;
    for (QWidget *box : caselleDichiarate(azione->window()))
        if (dichiarazione(box)->azione.data() == azione)
            sue << box;
    return controllaCaselle(sue);
}

void registra(DataControl &dati, QWidget *finestra)
{
    dati.addCheck([f = QPointer<QWidget>(finestra)] { return !f || controllaFinestra(f); });
}

bool controlla(const QList<CasellaFinestra> &caselle)
{
    for (const CasellaFinestra &c : caselle) {
        if (!c.box || normalizza(c.tipo, c.box->text(), c.limiti))
            continue;
        MsgBox(messaggio(c.tipo, c.nome, c.box->text(), c.limiti), vb::Exclamation);
        vaiAllaCasella(c.box);
        return false;
    }
    return true;
}

void registra(DataControl &dati, const QList<CasellaFinestra> &caselle)
{
    dati.addCheck([caselle] { return controlla(caselle); });
}

} // namespace verificacaselle
