#include "DataControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <cmath>
#include <exception>
#include <optional>

#include "Database.h"
#include "Format.h"
#include "Importo.h"
#include "MsgBox.h"
#include "Schema.h"
#include "TextBox.h"
#include "VitaRecord.h"

namespace {

enum Kind { KindLine, KindMask, KindCheck, KindCombo, KindLabel, KindMemo };

struct Binding {
    QPointer<QWidget> control;
    QString field;
    int kind = KindLine;
    bool changed = false;
    QList<QMetaObject::Connection> connections;
};

// The table a record source reads: the name itself, or the first table
// after FROM in an SQL text.
QString tableOf(const QString &source)
{
    const QString s = source.trimmed();
    static const QRegularExpression plain(QStringLiteral("^\\[?([^\\[\\]]+?)\\]?$"));
    if (!s.contains(QLatin1Char(' '))) {
        const auto m = plain.match(s);
        return m.hasMatch() ? m.captured(1) : s;
    }
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(?:\\[([^\\]]+)\\]|([A-Za-z0-9_]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(s);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

bool sameDatabase(const QString &a, const QString &b)
{
    return QFileInfo(a).completeBaseName().compare(QFileInfo(b).completeBaseName(), Qt::CaseInsensitive) == 0;
}

bool truthy(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (v.userType() == QMetaType::QString)
        return parseYesNo(v.toString()).value_or(false);
    if (IsNumeric(v))
        return CDbl(v) != 0;
    return v.toBool();
}

// A record stands on screen: one being added or edited, or a current
// record (not before the first, past the last, or just deleted).
bool standsOn(Recordset *rs)
{
    if (rs->editMode() != EditMode::None)
        return true;
    if (rs->bof() || rs->eof())
        return false;
    try {
        rs->value(0);
        return true;
    } catch (const DbError &e) {
        // An archive that cannot be read is no missing record: it is told.
        if (e.unreadable())
            throw;
        return false;
    }
}

// What the operator reads beside a box: its label's text (the label's
// buddy is the box), else its accessible name; empty when it has neither.
QString captionOf(const QWidget *control)
{
    if (!control)
        return {};
    if (const QWidget *window = control->window())
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == control) {
                // "&Data:" reads "Data"; "&&" is a plain "&".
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
                if (!text.trimmed().isEmpty())
                    return text.trimmed();
            }
    return control->accessibleName().trimmed();
}

} // namespace

struct DataControl::Impl {
    QString databaseName;
    QString recordSource;
    QVariantList params;
    RecordsetType type = RecordsetType::Dynaset;
    bool readOnly = false;

    DatabasePtr db;
    std::unique_ptr<Recordset> rs;
    bool openFailed = false;
    bool opening = false;
    int generation = 0;

    QList<Binding> bindings;
    int showing = 0;
    bool cancelled = false;

    bool closeFailed = false;
    quint64 changeSerial = 0;
    quint64 failSerial = 0;
    quint64 cleanSerial = 0;

    QList<std::function<bool()>> checks;
    QString question;
    QString questionNew;
    std::function<bool()> save;
    QList<QPointer<QWidget>> watched;
    bool asking = false;
    bool storing = false;

    QLabel *caption = nullptr;

    Binding *find(const QWidget *control)
    {
        for (Binding &b : bindings)
            if (b.control == control)
                return &b;
        return nullptr;
    }

    std::optional<FieldType> fieldType(const QString &field) const
    {
        const QString dbName = db ? db->name() : databaseName;
        QStringList databases;
        for (const QString &n : Schema::databases())
            if (sameDatabase(n, dbName))
                databases << n;
        const QString table = tableOf(recordSource);
        if (!table.isEmpty()) {
            for (const QString &dbn : databases)
                for (const TableDef &t : Schema::tables(dbn))
                    if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                        if (const FieldDef *f = t.field(field))
                            return f->type;
        }
        for (const QString &dbn : databases)
            for (const TableDef &t : Schema::tables(dbn))
                if (const FieldDef *f = t.field(field))
                    return f->type;
        // A field the catalogue does not know: go by the value it holds.
        if (rs) {
            try {
                const QVariant v = rs->value(field);
                if (v.userType() == qMetaTypeId<Currency>())
                    return FieldType::Currency;
                switch (v.userType()) {
                case QMetaType::Bool:
                    return FieldType::YesNo;
                case QMetaType::Int:
                case QMetaType::LongLong:
                    return FieldType::Long;
                case QMetaType::Double:
                    return FieldType::Double;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    return FieldType::DateTime;
                case QMetaType::QString:
                    return FieldType::Text;
                default:
                    break;
                }
            } catch (const DbError &) {
                // Not in the record either: its kind is unknown.
            }
        }
        return std::nullopt;
    }
};

DataControl::DataControl(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [&](const QString &text, void (DataControl::*slot)()) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    layout->addWidget(arrow(QStringLiteral("|\u25C0"), &DataControl::moveFirst));
    layout->addWidget(arrow(QStringLiteral("\u25C0"), &DataControl::movePrevious));
    d->caption = new QLabel(this);
    d->caption->setFrameShape(QFrame::Panel);
    d->caption->setFrameShadow(QFrame::Sunken);
    d->caption->setAutoFillBackground(true);
    d->caption->setBackgroundRole(QPalette::Base);
    d->caption->setTextFormat(Qt::PlainText);
    d->caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(d->caption, 1);
    layout->addWidget(arrow(QStringLiteral("\u25B6"), &DataControl::moveNext));
    layout->addWidget(arrow(QStringLiteral("\u25B6|"), &DataControl::moveLast));
}

DataControl::~DataControl()
{
    for (Binding &b : d->bindings)
        for (const auto &c : b.connections)
            disconnect(c);
}

void DataControl::setDatabaseName(const QString &name)
{
    d->databaseName = name;
    d->openFailed = false;
}

QString DataControl::databaseName() const
{
    return d->databaseName;
}

void DataControl::setRecordSource(const QString &source, const QVariantList &params)
{
    d->recordSource = source;
    d->params = params;
    d->openFailed = false;
}

QString DataControl::recordSource() const
{
    return d->recordSource;
}

QVariantList DataControl::recordSourceParams() const
{
    return d->params;
}

void DataControl::setRecordsetType(RecordsetType type)
{
    d->type = type;
}

RecordsetType DataControl::recordsetType() const
{
    return d->type;
}

void DataControl::setReadOnly(bool ro)
{
    d->readOnly = ro;
}

bool DataControl::readOnly() const
{
    return d->readOnly;
}

void DataControl::open()
{
    d->rs.reset();
    ++d->generation;
    if (d->recordSource.trimmed().isEmpty()) {
        showRecord();
        Q_EMIT refreshed();
        return;
    }
    try {
        d->db = Database::open(d->databaseName);
        d->rs =
            d->db->openRecordset(d->recordSource, d->readOnly ? RecordsetType::Snapshot : d->type, d->params);
        d->openFailed = false;
    } catch (const DbError &e) {
        d->rs.reset();
        d->openFailed = true;
        showRecord();
        Q_EMIT refreshed();
        raiseError(e.code(), e.message());
        return;
    }
    showRecord();
    Q_EMIT refreshed();
    settle();
}

void DataControl::refresh()
{
    if (d->rs && saveBound(DataAction::MoveFirst) != SaveResult::Done)
        return;
    open();
}

Recordset *DataControl::recordset()
{
    if (!d->rs && !d->openFailed && !d->opening && !d->recordSource.trimmed().isEmpty()) {
        d->opening = true;
        open();
        d->opening = false;
    }
    return d->rs.get();
}

Recordset *DataControl::openedRecordset() const
{
    return d->rs.get();
}

int DataControl::generation() const
{
    return d->generation;
}

std::shared_ptr<Database> DataControl::database()
{
    if (!d->db && !d->databaseName.isEmpty()) {
        try {
            d->db = Database::open(d->databaseName);
        } catch (const DbError &e) {
            raiseError(e.code(), e.message());
        }
    }
    return d->db;
}

void DataControl::setCaption(const QString &caption)
{
    d->caption->setText(caption);
}

QString DataControl::caption() const
{
    return d->caption->text();
}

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
        b->changed = true;
        ++d->changeSerial;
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
    // What the control itself shows on a reposition is no change.
    if (d->showing == 0)
        ++d->changeSerial;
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

void DataControl::markClean()
{
    d->cleanSerial = d->changeSerial;
}

bool DataControl::touched() const
{
    return d->changeSerial != d->cleanSerial;
}

bool DataControl::hasCurrentRecord()
{
    Recordset *rs = recordset();
    return rs && standsOn(rs);
}

void DataControl::addCheck(const std::function<bool()> &check)
{
    d->checks.append(check);
}

bool DataControl::checksPass()
{
    for (const auto &check : d->checks)
        if (!check())
            return false;
    return true;
}

void DataControl::setQuestion(const QString &question, const QString &questionNew)
{
    d->question = question;
    d->questionNew = questionNew.isEmpty() ? question : questionNew;
}

bool DataControl::hasLife() const
{
    return !d->checks.isEmpty() || !d->question.isEmpty() || !d->questionNew.isEmpty() || d->save;
}

QString DataControl::questionFor(const Recordset *rs) const
{
    return rs && rs->editMode() == EditMode::Add ? d->questionNew : d->question;
}

void DataControl::setSave(const std::function<bool()> &save)
{
    d->save = save;
}

void DataControl::settle()
{
    Q_EMIT repositioned();
    // What the window puts in its boxes on showing a record is no change.
    d->cleanSerial = d->changeSerial;
}

void DataControl::clearChanged()
{
    for (Binding &b : d->bindings)
        b.changed = false;
}

bool DataControl::dataChanged() const
{
    for (const Binding &b : d->bindings)
        if (b.control && b.changed)
            return true;
    return false;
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
            static_cast<QLineEdit *>(b.control.data())->QLineEdit::setText(CStr(v));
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
            const int index = combo->findText(text, Qt::MatchExactly);
            combo->setCurrentIndex(index);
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
    }
    --d->showing;
    d->closeFailed = false;
    d->cleanSerial = d->changeSerial;
    if (illeggibile)
        raiseError(illeggibile->code(), illeggibile->message());
}

QVariant DataControl::valueForField(const QString &field, const QString &text) const
{
    if (text.isEmpty())
        return QVariant();
    const std::optional<FieldType> type = d->fieldType(field);
    if (!type)
        return text;
    auto invalid = [&]() -> DbError {
        // The box's caption where a bound box has one: the operator never sees field names.
        QString name = field;
        for (const Binding &b : d->bindings)
            if (b.field.compare(field, Qt::CaseInsensitive) == 0)
                if (const QString caption = captionOf(b.control); !caption.isEmpty()) {
                    name = caption;
                    break;
                }
        // A date box says the form it wants: a card's "12/2026" is no date.
        if (*type == FieldType::DateTime)
            name += QStringLiteral(" (gg/mm/aaaa)");
        return DbError(QStringLiteral("Il valore \"%1\" non è valido per il campo %2").arg(text, name));
    };
    if (*type != FieldType::Text && *type != FieldType::Memo && text.trimmed().isEmpty())
        return QVariant(); // blanks are no value, as the record reads them
    switch (*type) {
    case FieldType::Text:
    case FieldType::Memo:
        return text;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        const auto n = parseNumber(text);
        if (!n || std::fabs(*n) > 9.0e18) // beyond any whole-number field
            throw invalid();
        return QVariant(qlonglong(roundHalfAway(*n, 0)));
    }
    case FieldType::Single:
    case FieldType::Double: {
        const auto n = parseNumber(text);
        if (!n)
            throw invalid();
        return QVariant(*n);
    }
    case FieldType::Currency: {
        // Every amount box stores whole cents, rounded as the boxes read them.
        const auto c = importo::leggi(text);
        if (!c)
            throw invalid();
        return QVariant::fromValue(*c);
    }
    case FieldType::DateTime: {
        const auto dt = parseDateTime(text);
        if (!dt)
            throw invalid();
        if (dt->time() == QTime(0, 0))
            return QVariant(dt->date());
        return QVariant(*dt);
    }
    case FieldType::YesNo: {
        const auto b = parseYesNo(text);
        if (!b)
            throw invalid();
        return QVariant(*b);
    }
    }
    return text;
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
    for (const Binding &b : d->bindings) {
        if (!b.control || !b.changed)
            continue;
        inScrittura = b.control;
        QVariant v;
        switch (b.kind) {
        case KindLine:
            v = valueForField(b.field, static_cast<QLineEdit *>(b.control.data())->QLineEdit::text());
            break;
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
        rs->setValue(b.field, v);
    }
}

void DataControl::writeChanged(Recordset *rs)
{
    applyChanged(rs);
    rs->update();
}

DataControl::SaveResult DataControl::saveBound(DataAction action)
{
    // A watched box the window's save writes counts as a change too.
    bool save = dataChanged() || (hasLife() && touched());
    d->cancelled = false;
    Q_EMIT validate(action, &save);
    if (d->cancelled) {
        d->cancelled = false;
        return SaveResult::Cancelled;
    }
    Recordset *rs = d->rs.get();
    if (!rs)
        return SaveResult::Done;
    if (!standsOn(rs)) {
        // Typed where no record stands: there is nothing to write it to.
        clearChanged();
        return SaveResult::Done;
    }
    return leaveBound(save);
}

DataControl::SaveResult DataControl::leaveBound(bool save)
{
    // The window's save, its checks and the question may read the records
    // anew: the recordset is taken again at each step, never kept across them.
    const bool life = hasLife();
    auto drop = [&] {
        try {
            if (Recordset *rs = d->rs.get(); rs && rs->editMode() != EditMode::None)
                rs->cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending to drop.
        }
        clearChanged();
        // What was typed is given up: the next way out does not ask again.
        markClean();
        return SaveResult::Done;
    };
    if (life && !touched())
        return drop();
    if (life && save && !d->asking && !d->storing) {
        const QString question = questionFor(d->rs.get());
        if (!question.isEmpty()) {
            d->asking = true;
            const int answer = MsgBox(question, vb::YesNoCancel | vb::Question);
            d->asking = false;
            if (answer == vb::No)
                return drop();
            if (answer != vb::Yes)
                return SaveResult::Cancelled;
        }
        if (d->save) {
            d->storing = true;
            const bool stored = d->save();
            d->storing = false;
            if (!stored)
                return SaveResult::Refused;
            // The window's save stored the record; a pending state it
            // left is its own.
            clearChanged();
            return SaveResult::Done;
        }
    }
    if (save && (dataChanged() || touched()) && !checksPass())
        return SaveResult::Refused;
    Recordset *rs = d->rs.get();
    if (!rs)
        return SaveResult::Done;
    try {
        if (save && dataChanged()) {
            writeChanged(rs);
            clearChanged();
            Q_EMIT recordWritten();
        } else if (rs->editMode() != EditMode::None) {
            rs->cancelUpdate();
        }
    } catch (const DbError &e) {
        raiseError(e.code(), e.message());
        return SaveResult::Failed;
    }
    clearChanged();
    return SaveResult::Done;
}

bool DataControl::leaveRecord(DataAction action)
{
    Recordset *rs = recordset();
    if (!rs)
        return true;
    return saveBound(action) == SaveResult::Done;
}

bool DataControl::save(const QString &notSaved, const std::function<void(Database &)> &inside)
{
    if (!recordset())
        return false;
    const DatabasePtr db = database();
    if (!db)
        return false;
    return saveThrough(notSaved, [&](const std::function<void()> &store) {
        Database::Transaction transaction(*db);
        if (inside)
            inside(*db);
        store();
        transaction.commit();
    });
}

bool DataControl::saveThrough(const QString &notSaved,
                              const std::function<void(const std::function<void()> &store)> &write)
{
    if (!recordset() || !checksPass())
        return false;
    // Taken after the checks, which may read the records anew, and not
    // used past the write, which may too.
    Recordset *rs = recordset();
    if (!rs)
        return false;
    const EditMode mode = rs->editMode();
    const CaselleDigitate typed(window());
    // Bound boxes the operator does not see (filled by a look-up, a type
    // code) are written too: they are kept as typed with the others.
    QList<std::pair<QPointer<QWidget>, QString>> hidden;
    for (const Binding &b : d->bindings)
        if (b.control && b.changed && b.control->isHidden() && b.kind == KindLine)
            hidden.append({b.control, static_cast<QLineEdit *>(b.control.data())->QLineEdit::text()});
    QByteArray where;
    try {
        if (mode != EditMode::Add && standsOn(rs))
            where = rs->bookmark();
    } catch (const DbError &) {
        // No record to come back to: the boxes are kept all the same.
    }
    bool written = false;
    try {
        write([&] {
            updateRecord();
            written = true;
        });
    } catch (const DbError &e) {
        setHourglass(false);
        // The boxes show what was typed before the operator reads why.
        if (written) {
            try {
                // A row written before a refused commit is gone from the file:
                // the records are read again and the one on screen taken up
                // again, added or edited.
                d->rs.reset();
                ++d->generation;
                d->db = Database::open(d->databaseName);
                d->rs = d->db->openRecordset(d->recordSource, d->readOnly ? RecordsetType::Snapshot : d->type,
                                             d->params);
                if (mode == EditMode::Add) {
                    d->rs->addNew();
                } else if (!where.isEmpty()) {
                    d->rs->setBookmark(where);
                    if (d->rs->editMode() == EditMode::None && standsOn(d->rs.get()))
                        d->rs->edit();
                }
            } catch (const DbError &) {
                // The boxes keep the text all the same; the next save says what fails.
            }
            Q_EMIT refreshed();
            showRecord();
            settle();
            for (const auto &[control, text] : hidden)
                if (Binding *b = d->find(control)) {
                    ++d->showing;
                    static_cast<QLineEdit *>(control.data())->QLineEdit::setText(text);
                    --d->showing;
                    b->changed = true;
                }
        }
        typed.ripristina();
        MsgBox(notSaved.contains(QLatin1String("%1")) ? notSaved.arg(e.message())
                                                      : QStringLiteral("Salvataggio non riuscito: ") +
                                                            e.message() + QLatin1Char('\n') + notSaved,
               vb::Critical);
        return false;
    }
    const QByteArray stored = d->rs->lastModified();
    if (stored.isEmpty() || !setBookmark(stored))
        reposition();
    return true;
}

bool DataControl::navigate(DataAction action, const std::function<void(Recordset *)> &op)
{
    if (!recordset())
        return false;
    if (saveBound(action) != SaveResult::Done)
        return false;
    // A window's save may have read the records anew (to show the stored
    // one): the move is made on the recordset open now.
    Recordset *rs = recordset();
    if (!rs) {
        showRecord();
        settle();
        return false;
    }
    bool ok = true;
    try {
        op(rs);
    } catch (const DbError &e) {
        ok = false;
        raiseError(e.code(), e.message());
    }
    showRecord();
    settle();
    return ok;
}

namespace {
bool emptySet(Recordset *rs)
{
    return rs->bof() && rs->eof();
}
} // namespace

void DataControl::moveFirst()
{
    navigate(DataAction::MoveFirst, [](Recordset *rs) {
        if (!emptySet(rs))
            rs->moveFirst();
    });
}

void DataControl::movePrevious()
{
    navigate(DataAction::MovePrevious, [](Recordset *rs) {
        if (emptySet(rs))
            return;
        if (rs->bof()) {
            rs->moveFirst();
            return;
        }
        rs->movePrevious();
        if (rs->bof())
            rs->moveFirst();
    });
}

void DataControl::moveNext()
{
    navigate(DataAction::MoveNext, [](Recordset *rs) {
        if (emptySet(rs))
            return;
        if (rs->eof()) {
            rs->moveLast();
            return;
        }
        rs->moveNext();
        if (rs->eof())
            rs->moveLast();
    });
}

void DataControl::moveLast()
{
    navigate(DataAction::MoveLast, [](Recordset *rs) {
        if (!emptySet(rs))
            rs->moveLast();
    });
}

bool DataControl::setBookmark(const QByteArray &bookmark)
{
    return navigate(DataAction::Bookmark, [&](Recordset *rs) { rs->setBookmark(bookmark); });
}

bool DataControl::setAbsolutePosition(int position)
{
    return navigate(DataAction::Bookmark, [&](Recordset *rs) { rs->setAbsolutePosition(position); });
}

bool DataControl::findFirst(const QString &criteria, const QVariantList &params)
{
    bool found = false;
    const bool ok =
        navigate(DataAction::Find, [&](Recordset *rs) { found = rs->findFirst(criteria, params); });
    return ok && found;
}

bool DataControl::addNew()
{
    return navigate(DataAction::AddNew, [](Recordset *rs) { rs->addNew(); });
}

bool DataControl::remove()
{
    if (!recordset())
        return false;
    bool save = false;
    d->cancelled = false;
    Q_EMIT validate(DataAction::Delete, &save);
    if (d->cancelled) {
        d->cancelled = false;
        return false;
    }
    // The handler may have read the records anew.
    Recordset *rs = recordset();
    if (!rs)
        return false;
    try {
        // A new record not yet stored is dropped; the stored one behind it stays.
        if (rs->editMode() == EditMode::Add) {
            rs->cancelUpdate();
            showRecord();
            settle();
            return true;
        }
        if (rs->editMode() == EditMode::Edit)
            rs->cancelUpdate();
        rs->remove();
    } catch (const DbError &e) {
        raiseError(e.code(), e.message());
        return false;
    }
    clearChanged();
    Q_EMIT recordWritten();
    return true;
}

void DataControl::reposition()
{
    showRecord();
    settle();
}

void DataControl::moveAfterDelete()
{
    if (Recordset *rs = openedRecordset()) {
        try {
            rs->moveNext();
        } catch (const DbError &) {
            // Nothing after the deleted record: the end is checked next.
        }
        try {
            if (rs->eof())
                rs->moveLast();
        } catch (const DbError &) {
            // The table is empty now: nothing is current.
        }
    }
    reposition();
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
    const bool started = rs->editMode() == EditMode::None;
    try {
        const QVariant v = valueForField(field, text);
        // The cell's value wins over a changed box on the same field.
        for (Binding &b : d->bindings)
            if (b.field.compare(field, Qt::CaseInsensitive) == 0)
                b.changed = false;
        applyChanged(rs);
        rs->setValue(field, v);
        rs->update();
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

bool DataControl::closeSave()
{
    if (!d->rs)
        return true;
    if (d->closeFailed && d->changeSerial == d->failSerial && questionFor(d->rs.get()).isEmpty() &&
        hasLife() && touched()) {
        // Closed again after a check refused what was typed: nothing typed
        // goes unasked. Sì tries the save again, No gives the work up.
        switch (MsgBox(QStringLiteral("Salvare ???"), vb::YesNoCancel | vb::Question)) {
        case vb::No:
            try {
                if (d->rs->editMode() != EditMode::None)
                    d->rs->cancelUpdate();
            } catch (const DbError &) {
                // Nothing pending to drop.
            }
            clearChanged();
            markClean();
            d->closeFailed = false;
            return true;
        case vb::Yes:
            break;
        default:
            return false;
        }
    } else if (d->closeFailed && d->changeSerial == d->failSerial && questionFor(d->rs.get()).isEmpty()) {
        // Closed again after a refused or failed save with nothing changed:
        // the operator gives the changes up.
        try {
            if (d->rs->editMode() != EditMode::None)
                d->rs->cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending to drop: the changes are given up all the same.
        }
        clearChanged();
        d->closeFailed = false;
        return true;
    }
    switch (saveBound(DataAction::Close)) {
    case SaveResult::Done:
        return true;
    case SaveResult::Cancelled:
        return false;
    case SaveResult::Refused:
    case SaveResult::Failed:
        d->closeFailed = true;
        d->failSerial = d->changeSerial;
        return false;
    }
    return true;
}

void DataControl::abbandona()
{
    d->rs.reset();
    d->openFailed = true;
    d->closeFailed = false;
    clearChanged();
    markClean();
}

void DataControl::cancelAction()
{
    d->cancelled = true;
}

void DataControl::raiseError(int code, const QString &message)
{
    int response = 1;
    Q_EMIT error(code, message, &response);
    if (response != 0)
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
}

void DataControl::useStandardEvents()
{
    connect(this, &DataControl::error, this, [](int, const QString &message, int *response) {
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
        if (response)
            *response = 0;
    });
    connect(this, &DataControl::repositioned, this, [this] {
        setHourglass(false);
        Recordset *rs = recordset();
        if (!rs)
            return;
        try {
            // A record being added stands after the last one.
            const int posizione =
                rs->editMode() == EditMode::Add ? rs->recordCount() + 1 : rs->absolutePosition() + 1;
            setCaption(QStringLiteral("Record: ") + QString::number(posizione));
        } catch (const DbError &) {
            // The caption keeps its text.
        }
    });
    // Only Reposition, Chiudi and the window's unload put the pointer back.
    connect(this, &DataControl::validate, this, [](DataAction action, bool *) {
        if (action == DataAction::Close)
            setHourglass(false);
        setHourglass(true);
    });
}
