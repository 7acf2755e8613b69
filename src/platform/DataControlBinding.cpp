// The data control's bound boxes: what each shows at a reposition, which
// changed, and their text written into the record.
#include "ControlliComuni.h"
#include "DataControlPrivate.h"

#include "GuardiaEliminazione.h"

#include <QCheckBox>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <exception>

#include "Format.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

using namespace datacontrolimpl;

namespace {

// The items of a long list by their text, for the record shown (a list of
// every channel holds as many items as the table has rows): read once, and
// again after any change of the list. The index of the first item with the
// very text, as QComboBox::findText with Qt::MatchExactly gives it.
class VociPerTesto : public QObject
{
public:
    static int indice(const QComboBox *combo, const QString &text)
    {
        QAbstractItemModel *m = combo->model();
        if (combo->count() < kLunga || !m || combo->rootModelIndex().isValid())
            return combo->findText(text, Qt::MatchExactly);
        auto *voci = m->findChild<VociPerTesto *>(QString(), Qt::FindDirectChildrenOnly);
        if (!voci)
            voci = new VociPerTesto(m);
        if (!voci->leggi(combo))
            return combo->findText(text, Qt::MatchExactly);
        return voci->perTesto.value(text, -1);
    }

private:
    static constexpr int kLunga = 32;

    explicit VociPerTesto(QAbstractItemModel *m) : QObject(m)
    {
        const auto cambiata = [this] { letta = false; };
        connect(m, &QAbstractItemModel::rowsInserted, this, cambiata);
        connect(m, &QAbstractItemModel::rowsRemoved, this, cambiata);
        connect(m, &QAbstractItemModel::rowsMoved, this, cambiata);
        connect(m, &QAbstractItemModel::dataChanged, this, cambiata);
        connect(m, &QAbstractItemModel::modelReset, this, cambiata);
        connect(m, &QAbstractItemModel::layoutChanged, this, cambiata);
    }

    // False when an item is no text, which findText compares as a value.
    bool leggi(const QComboBox *combo)
    {
        if (letta && colonna == combo->modelColumn())
            return testi;
        letta = true;
        colonna = combo->modelColumn();
        perTesto.clear();
        const QAbstractItemModel *m = combo->model();
        for (int i = m->rowCount() - 1; i >= 0; --i) {
            const QVariant v = m->data(m->index(i, colonna), Qt::DisplayRole);
            if (v.userType() != QMetaType::QString) {
                perTesto.clear();
                return testi = false;
            }
            perTesto.insert(v.toString(), i); // (the first of equal texts last)
        }
        return testi = true;
    }

    QHash<QString, int> perTesto;
    bool letta = false, testi = false;
    int colonna = 0;
};

} // namespace

void DataControl::addBinding(QWidget *control, const QString &field, int kind)
{
    if (!control)
        return;
    unbind(control);
    Binding b;
    b.control = control;
    b.field = field;
    b.kind = kind;
    auto mark = [this, control] { markChanged(control); };
    switch (kind) {
    case KindLine:
    case KindMask:
        scartaControlli(static_cast<QLineEdit *>(control));
        b.connections << connect(static_cast<QLineEdit *>(control), &QLineEdit::textChanged, this, mark);
        break;
    case KindCheck: {
        auto *box = static_cast<QCheckBox *>(control);
        // Grey only comes from the record; a click sets or clears.
        b.connections << connect(box, &QCheckBox::stateChanged, this, [this, box](int state) {
            if (state != Qt::PartiallyChecked)
                box->setTristate(false);
            markChanged(box);
        });
        break;
    }
    case KindMemo:
        b.connections << connect(static_cast<QPlainTextEdit *>(control), &QPlainTextEdit::textChanged, this,
                                 mark);
        break;
    case KindCombo: {
        auto *combo = static_cast<QComboBox *>(control);
        scartaControlli(combo->lineEdit());
        b.connections << connect(combo, &QComboBox::editTextChanged, this, mark);
        b.connections << connect(combo, &QComboBox::currentIndexChanged, this, mark);
        break;
    }
    default:
        break;
    }
    b.connections << connect(control, &QObject::destroyed, this, [this, control] {
        for (int i = 0; i < d->bindings.size(); ++i)
            if (d->bindings[i].control.isNull() || d->bindings[i].control == control)
                d->bindings.removeAt(i--);
    });
    d->bindings.append(b);
}

void DataControl::bind(QLineEdit *box, const QString &field)
{
    addBinding(box, field, qobject_cast<MaskEdBox *>(box) ? KindMask : KindLine);
}

void DataControl::bind(QCheckBox *box, const QString &field)
{
    addBinding(box, field, KindCheck);
}

void DataControl::bind(QComboBox *box, const QString &field)
{
    addBinding(box, field, KindCombo);
}

void DataControl::bind(QPlainTextEdit *box, const QString &field)
{
    addBinding(box, field, KindMemo);
}

void DataControl::bind(QLabel *label, const QString &field)
{
    addBinding(label, field, KindLabel);
}

void DataControl::unbind(QWidget *control)
{
    for (int i = 0; i < d->bindings.size(); ++i) {
        if (d->bindings[i].control == control) {
            for (const auto &c : d->bindings[i].connections)
                disconnect(c);
            d->bindings.removeAt(i--);
        }
    }
}

void DataControl::markChanged(QWidget *control)
{
    if (d->showing > 0)
        return;
    if (Binding *b = d->find(control)) {
        if (b->kind == KindLabel)
            return;
        if (d->recomputing > 0) {
            b->computed = b->computed || !b->changed;
            b->changed = true;
            return;
        }
        b->changed = true;
        b->computed = false;
        ++d->changeSerial;
        // The first change typed into a browsed record opens it for a change.
        if (d->statoDetto == StatoRecord::Consultazione)
            annunciaStato();
    }
}

bool DataControl::watchWidget(QWidget *box)
{
    if (!box)
        return false;
    for (const QPointer<QWidget> &w : d->watched)
        if (w == box)
            return false;
    d->watched.append(box);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        scartaControlli(line);
    else if (auto *combo = qobject_cast<QComboBox *>(box))
        scartaControlli(combo->lineEdit());
    return true;
}

void DataControl::countChange()
{
    // What the control itself shows on a reposition is no change, nor what
    // a recomputation writes into an untouched record.
    if (d->showing == 0 && d->recomputing == 0) {
        ++d->changeSerial;
        if (d->statoDetto == StatoRecord::Consultazione)
            annunciaStato();
    }
}

void DataControl::watch(QLineEdit *box)
{
    if (watchWidget(box))
        connect(box, &QLineEdit::textChanged, this, &DataControl::countChange);
}

void DataControl::watch(QPlainTextEdit *box)
{
    if (watchWidget(box))
        connect(box, &QPlainTextEdit::textChanged, this, &DataControl::countChange);
}

void DataControl::watch(QCheckBox *box)
{
    if (watchWidget(box))
        connect(box, &QCheckBox::stateChanged, this, &DataControl::countChange);
}

void DataControl::watch(QComboBox *box)
{
    if (!watchWidget(box))
        return;
    connect(box, &QComboBox::editTextChanged, this, &DataControl::countChange);
    connect(box, &QComboBox::currentIndexChanged, this, &DataControl::countChange);
}

void DataControl::clearChanged()
{
    for (Binding &b : d->bindings) {
        b.changed = false;
        b.computed = false;
    }
}

bool DataControl::dataChanged() const
{
    // A recomputed value counts once the record is touched.
    const bool toccato = touched();
    for (const Binding &b : d->bindings)
        if (b.control && b.changed && (!b.computed || toccato))
            return true;
    return false;
}

void DataControl::recompute(const std::function<void()> &write)
{
    if (touched()) {
        write();
        return;
    }
    ++d->recomputing;
    const auto fine = qScopeGuard([this] { --d->recomputing; });
    write();
}

void DataControl::showRecord()
{
    ++d->showing;
    Recordset *rs = d->rs.get();
    std::optional<DbError> illeggibile;
    for (Binding &b : d->bindings) {
        if (!b.control)
            continue;
        QVariant v;
        if (rs) {
            try {
                v = rs->value(b.field);
            } catch (const DbError &e) {
                // No current record (empty, deleted, past the end): empty
                // boxes. An archive that cannot be read is told, once.
                if (e.unreadable() && !illeggibile)
                    illeggibile = e;
            }
        }
        switch (b.kind) {
        case KindLine:
            mostraValore(static_cast<QLineEdit *>(b.control.data()),
                         verificacaselle::mostrato(b.control.data(), CStr(v)));
            break;
        case KindMask:
            static_cast<MaskEdBox *>(b.control.data())->setText(CStr(v));
            break;
        case KindCheck: {
            auto *box = static_cast<QCheckBox *>(b.control.data());
            if (isNull(v)) {
                box->setCheckState(Qt::PartiallyChecked);
            } else {
                box->setCheckState(truthy(v) ? Qt::Checked : Qt::Unchecked);
                box->setTristate(false);
            }
            break;
        }
        case KindCombo: {
            auto *combo = static_cast<QComboBox *>(b.control.data());
            const QString text = CStr(v);
            combo->setCurrentIndex(VociPerTesto::indice(combo, text));
            if (combo->isEditable())
                combo->setEditText(text);
            break;
        }
        case KindLabel:
            static_cast<QLabel *>(b.control.data())->setText(CStr(v));
            break;
        case KindMemo:
            // Stored texts keep CR LF line ends; the editor works with LF.
            static_cast<QPlainTextEdit *>(b.control.data())
                ->setPlainText(CStr(v).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            break;
        default:
            break;
        }
        b.changed = false;
        b.computed = false;
    }
    --d->showing;
    d->closeFailed = false;
    d->cleanSerial = d->changeSerial;
    if (illeggibile)
        raiseReadError(*illeggibile);
}

QList<QWidget *> DataControl::boundTo(const QString &field) const
{
    QList<QWidget *> out;
    for (const Binding &b : d->bindings)
        if (b.control && b.field.compare(field, Qt::CaseInsensitive) == 0)
            out << b.control.data();
    return out;
}

void DataControl::applyChanged(Recordset *rs)
{
    if (rs->editMode() == EditMode::None)
        rs->edit();
    // The box whose text its field refuses takes the focus, as a check puts it on the box it names.
    QPointer<QWidget> inScrittura;
    const auto fuoco = qScopeGuard([&inScrittura, eccezioni = std::uncaught_exceptions()] {
        if (inScrittura && std::uncaught_exceptions() > eccezioni)
            inScrittura->setFocus(Qt::OtherFocusReason);
    });
    // What a recomputation wrote into a record nobody touched is no change:
    // no way of storing, Salva included, writes it.
    const bool toccato = touched();
    for (const Binding &b : d->bindings) {
        if (!b.control || !b.changed || (b.computed && !toccato))
            continue;
        inScrittura = b.control;
        QVariant v;
        switch (b.kind) {
        case KindLine: {
            // A one-line box stores no blank at its ends, however the text came
            // (a paste, a copy from another box); a password keeps every one.
            auto *box = static_cast<QLineEdit *>(b.control.data());
            const QString testo = box->QLineEdit::text();
            v = valueForField(b.field, box->echoMode() == QLineEdit::Normal ? testo.trimmed() : testo);
            break;
        }
        case KindMask: {
            auto *box = static_cast<MaskEdBox *>(b.control.data());
            v = box->isBlank() ? QVariant() : valueForField(b.field, box->formattedText());
            break;
        }
        case KindCheck: {
            const Qt::CheckState s = static_cast<QCheckBox *>(b.control.data())->checkState();
            v = s == Qt::PartiallyChecked ? QVariant() : QVariant(s == Qt::Checked);
            break;
        }
        case KindCombo:
            v = valueForField(b.field, static_cast<QComboBox *>(b.control.data())->currentText());
            break;
        case KindMemo:
            v = valueForField(b.field, static_cast<QPlainTextEdit *>(b.control.data())
                                           ->toPlainText()
                                           .replace(QLatin1Char('\n'), QLatin1String("\r\n")));
            break;
        default:
            continue;
        }
        try {
            rs->setValue(b.field, v);
        } catch (const DbError &e) {
            // The operator reads boxes, not fields: the refusal names the box.
            const QString nome = verificacaselle::nomeCasella(b.control);
            if (nome.isEmpty())
                throw;
            QString testo = e.message();
            testo.replace(QStringLiteral("il campo ") + b.field,
                          QStringLiteral("la casella \"%1\"").arg(nome), Qt::CaseInsensitive);
            throw DbError(testo, e.code(), e.file());
        }
    }
}

void DataControl::writeChanged(Recordset *rs)
{
    applyChanged(rs);
    scriviRecord(*rs);
}

void DataControl::updateRecord()
{
    Recordset *rs = recordset();
    if (!rs)
        return;
    if (!dataChanged() && rs->editMode() == EditMode::None)
        return;
    writeChanged(rs);
    clearChanged();
    Q_EMIT recordWritten();
    // The boxes show what is current now (after an add, DAO goes back to
    // the record current before it).
    showRecord();
}

void DataControl::updateControls()
{
    if (Recordset *rs = d->rs.get()) {
        try {
            if (rs->editMode() != EditMode::None)
                rs->cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending to drop: the boxes show the record as stored.
        }
    }
    showRecord();
}

bool DataControl::writeField(const QString &field, const QString &text)
{
    Recordset *rs = recordset();
    if (!rs)
        return false;
    // A cell stores the record as Salva does: after the same checks.
    if (hasLife() && !checksPass())
        return false;
    rs = recordset();
    if (!rs)
        return false;
    const bool started = rs->editMode() == EditMode::None;
    try {
        const QVariant v = valueForField(field, text);
        // The cell's value wins over a changed box on the same field.
        for (Binding &b : d->bindings)
            if (b.field.compare(field, Qt::CaseInsensitive) == 0)
                b.changed = false;
        applyChanged(rs);
        rs->setValue(field, v);
        scriviRecord(*rs);
    } catch (const DbError &e) {
        if (started && !dataChanged()) {
            try {
                if (rs->editMode() != EditMode::None)
                    rs->cancelUpdate();
            } catch (const DbError &) {
                // Nothing pending to drop; the error below is what the operator sees.
            }
        }
        raiseError(e.code(), e.message());
        return false;
    }
    showRecord();
    Q_EMIT recordWritten();
    return true;
}
