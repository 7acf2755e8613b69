/*
 * Moves a window through the records of a database query, with four arrow buttons around a
 * caption. Each arrow, search, jump or new record goes through navigate(), which stores what was
 * typed, runs the one step that differs, then shows the record that is current. The recordset is
 * opened lazily and shared through d, where a flag remembers a failed opening so that it isn't
 * tried again until the source, the database or a refresh asks for it. Failures reading records
 * end in signals and message boxes instead of exceptions.
 */
#include "DataControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "DataControlPrivate.h"
#include "RecordAltrove.h"
#include "MsgBox.h"

DataControl::DataControl(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrows take no focus, so a click leaves the keyboard in the box being typed into.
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
    // d is destroyed before the QWidget base drops its own connections, so a box signal arriving
    // in between must find nothing left to call.
    for (datacontrolimpl::Binding &b : d->bindings)
        for (const auto &c : b.connections)
            disconnect(c);
}

void DataControl::setDatabaseName(const QString &name)
{
    d->databaseName = name;
    // Clearing the failure lets the next recordset() try to open again.
    d->openFailed = false;
}

QString DataControl::databaseName() const
{
    return d->databaseName;
}

void DataControl::setRecordSource(const QString &source, const QVariantList &params)
{
    // The stored record shown on the set being left, to come back to after
    // No on a new record started on the next one.
    recordaltrove::ricordaMostrato(*this);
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
    // Counted even when the source is blank or the opening fails, so a holder of the old pointer
    // learns that it is gone.
    ++d->generation;
    recordaltrove::riletto(*this);
    if (d->recordSource.trimmed().isEmpty()) {
        showRecord();
        Q_EMIT refreshed();
        return;
    }
    try {
        // Stored in d before the query runs: when only the query fails, database() still has its
        // connection.
        d->db = Database::open(d->databaseName);
        d->rs =
            d->db->openRecordset(d->recordSource, d->readOnly ? RecordsetType::Snapshot : d->type, d->params);
        d->openFailed = false;
    } catch (const DbError &e) {
        d->rs.reset();
        // Set before the display and the signal, so a handler calling recordset() gets null
        // instead of starting another opening. The error is raised last, once boxes and listeners
        // already reflect the missing recordset.
        d->openFailed = true;
        showRecord();
        Q_EMIT refreshed();
        raiseReadError(e);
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
    // open() emits signals whose handlers may call back here; the opening flag makes that inner
    // call return what there is instead of recursing.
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
    // Unlike recordset(), no failure is remembered here: each call without a connection tries
    // again and raises the error again.
    if (!d->db && !d->databaseName.isEmpty()) {
        try {
            d->db = Database::open(d->databaseName);
        } catch (const DbError &e) {
            raiseReadError(e);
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

// Returns true only if `op` ran without a DbError. When it throws, the error is raised and the
// record is still shown again, since the position may have changed before the failure.
bool DataControl::navigate(DataAction action, const std::function<void(Recordset *)> &op)
{
    // Its record deleted elsewhere, a move or a new record reads the records again.
    if (!d->rs && recordaltrove::senzaRecord(*this))
        open();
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
        raiseReadError(e);
    }
    showRecord();
    settle();
    return ok;
}

namespace {
bool emptySet(Recordset *rs)
{
    // Both ends at once means there are no records; a single one true is just a position outside
    // them.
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
        // Stepping back from the first record lands before it, so moveFirst() brings it back: the
        // first record stays current.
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
        // With three records, a step from the third reaches the end and moveLast() returns to the
        // third.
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
    // navigate() succeeds even when nothing matches, so the match is carried out separately; false
    // covers a refused save, an error and no match alike.
    bool found = false;
    const bool ok =
        navigate(DataAction::Find, [&](Recordset *rs) { found = rs->findFirst(criteria, params); });
    return ok && found;
}

bool DataControl::addNew()
{
    return navigate(DataAction::AddNew, [](Recordset *rs) { rs->addNew(); });
}

void DataControl::reposition()
{
    showRecord();
    settle();
}

void DataControl::cancelAction()
{
    d->cancelled = true;
}

void DataControl::raiseError(int code, const QString &message)
{
    // Handlers must be connected directly: the pointer is to a local, read as soon as the signal
    // returns.
    int response = 1;
    Q_EMIT error(code, message, &response);
    if (response != 0)
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
}

void DataControl::unload()
{
    // Without the standard events this control never set the hourglass, so the pointer is left
    // alone.
    if (d->standardEvents)
        setHourglass(false);
}

void DataControl::useStandardEvents()
{
    // Call it once per control: each call adds another set of handlers, and the error box would
    // appear twice.
    d->standardEvents = true;
    connect(this, &DataControl::error, this, [](int, const QString &message, int *response) {
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
        // Tells raiseError() that the message was already shown, which would otherwise show it
        // again.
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
