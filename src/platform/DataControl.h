#pragma once
// The data control: one recordset on a database, bound boxes that show the
// current record and write back what was changed when the record is left,
// saved, or the window closes. Its caption (between the arrows) is the
// window's to set, e.g. "Record: 1".
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

#include "Recordset.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QToolButton;
class Database;
class DbError;

// Actions passed to Validate, numbered as the windows expect.
enum class DataAction {
    Cancel = 0,
    MoveFirst = 1,
    MovePrevious = 2,
    MoveNext = 3,
    MoveLast = 4,
    AddNew = 5,
    Update = 6,
    Delete = 7,
    Find = 8,
    Bookmark = 9,
    Close = 10,
    Unload = 11
};

// The one state of the record on screen, read by every button, the record
// bar, the grid, every way out and the boxes' lock.
enum class StatoRecord {
    Nessuno,       // no record stands: an empty set, or deleted here or elsewhere
    Consultazione, // a stored record shown, unchanged
    Nuovo,         // a record being added
    InModifica     // a stored record open for a change (edited, or typed into)
};

class DataControl : public QWidget
{
    Q_OBJECT
public:
    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    // Access name ("Tabelle.mdb") resolved in the data folder.
    void setDatabaseName(const QString &name);
    QString databaseName() const;
    // A table name or an SQL text; `params` bind its `?` placeholders.
    // Takes effect at the next refresh() (or the first use when the
    // recordset was never opened).
    void setRecordSource(const QString &source, const QVariantList &params = {});
    QString recordSource() const;
    QVariantList recordSourceParams() const;
    void setRecordsetType(RecordsetType type);
    // Read-only opens a snapshot.
    void setReadOnly(bool ro);
    bool readOnly() const;

    // Writes changed boxes of the record on screen (Validate, MoveFirst), then
    // re-opens the recordset on the record source; the first record becomes
    // current (Reposition). Failures raise error() and leave no recordset.
    void refresh();
    // The open recordset, opened on first use; nullptr when it cannot open
    // (the failure was raised once through error(); refresh() tries again).
    Recordset *recordset();
    // The recordset if it is open, without opening it.
    Recordset *openedRecordset() const;
    // Counts the recordsets opened, so a holder can tell a new one.
    int generation() const;
    std::shared_ptr<Database> database();

    // Caption shown between the arrows ("Record: 3").
    void setCaption(const QString &caption);
    QString caption() const;
    // The kind of `field` of the record source, as the catalogue declares
    // it, else as the record holds it.
    std::optional<FieldType> fieldType(const QString &field) const;

    // Bindings: the control shows `field` at every reposition; changes are
    // written to the record when it is left, saved, or the window closes.
    // Any change after the reposition counts, by the operator or by code.
    // Text boxes show the value as CStr gives it ("1500,5", "dd/mm/yyyy");
    // an empty box writes Null; text is read the Italian way for number,
    // amount, date and yes/no fields.
    void bind(QLineEdit *box, const QString &field);      // TextBox and MaskEdBox too
    void bind(QCheckBox *box, const QString &field);      // Null is grey; clicks set or clear
    void bind(QComboBox *box, const QString &field);      // its text
    void bind(QPlainTextEdit *box, const QString &field); // memo, several lines
    void bind(QLabel *label, const QString &field);       // read-only
    void unbind(QWidget *control);
    // The boxes bound to `field` (case aside), in the order bound.
    QList<QWidget *> boundTo(const QString &field) const;

    // Writes the changed bound boxes into the current record and stores it
    // (UpdateRecord): completes a pending add or edit; with nothing pending
    // and nothing changed nothing is written. No Validate. Throws DbError;
    // the record then stays pending and the boxes keep their text.
    void updateRecord();
    // Cancels a pending add or edit and shows the current record again
    // (UpdateControls).
    void updateControls();
    // True when a bound box was changed since the last reposition.
    bool dataChanged() const;

    // Moves as the arrows do (the last record stays current at the end):
    // Validate, changed boxes written, move, Reposition. Failures raise
    // error(); a failed write keeps the record on screen and pending.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    // The same steps around other ways of choosing the record.
    bool setBookmark(const QByteArray &bookmark);
    bool setAbsolutePosition(int position);
    bool findFirst(const QString &criteria, const QVariantList &params = {});
    // Validate, changed boxes written, AddNew, Reposition (empty boxes).
    bool addNew();
    // Validate (Delete), pending edit dropped, record deleted; no record is
    // current until the next move. A record other windows show, changed or
    // not, goes only after a question naming them (No by default), and
    // those windows are then left with none (RecordAltrove.h).
    bool remove();
    // After the caller moved or edited the recordset directly: shows the
    // current record in the bound controls and raises Reposition. Changes
    // not yet written are dropped from the boxes.
    void reposition();
    // After a delete: the next record, or the last when the deleted one was
    // last; each move's failure ignored. Then shows the record.
    void moveAfterDelete();

    // Writes one field of the current record as a grid cell edit does,
    // together with the changed bound boxes. Failures raise error() and
    // return false; the stored record is unchanged.
    bool writeField(const QString &field, const QString &text);

    // Called by the window when it closes: Validate (Close), then the record
    // on screen is left as a move leaves it (the record life below). Returns
    // false when the window should stay open: the Validate handler cancelled,
    // a check refused, the operator cancelled, or the write failed (raised
    // through error()). Without a question, a second close with nothing
    // changed since a refusal or failure drops the changes and returns true.
    bool closeSave();

    // The record life, registered once by the window and run on every way
    // the record on screen is left or stored: Salva (save()), a move, a
    // refresh, a new record, the window's close (Chiudi, the close box, the
    // program's end).
    //
    // A check runs before every write the control makes: false refuses the
    // write, the check having named the box to the operator and put the
    // focus there. Checks run in the order registered.
    void addCheck(const std::function<bool()> &check);
    bool checksPass();
    // Leaving a touched record asks `question` ("Salvare ???"; `questionNew`
    // for a record being added, when given; an empty `question` with a
    // `questionNew` asks about new records only), Sì / No / Annulla: Sì stores
    // it through the window's save (setSave; without one the checks, then the
    // bound boxes), No drops what was typed, Annulla stays on it. A touched
    // record left without a question is stored through the window's save, or
    // without one checked, then written. Leaving an untouched record writes
    // nothing (a new one is dropped).
    void setQuestion(const QString &question, const QString &questionNew = {});
    void setSave(const std::function<bool()> &save);
    // A box the window's save writes that is not bound: a change in it
    // touches the record, and a failed save keeps it as typed.
    void watch(QLineEdit *box);
    void watch(QPlainTextEdit *box);
    void watch(QCheckBox *box);
    void watch(QComboBox *box);
    // What the record on screen shows now is its clean state (called after
    // the defaults of a new record; moves and saves do it themselves).
    void markClean();
    // A bound or watched box changed since the record was shown, stored or
    // marked clean (by the operator or by code).
    bool touched() const;
    // `write` puts into bound or watched boxes what the window works out
    // from others (a sum, a total). On a record untouched before, that is no
    // change: the record stays untouched, so leaving it asks and stores
    // nothing; once the operator changes it, the values are stored with it.
    void recompute(const std::function<void()> &write);
    // A record stands on screen: one being added or edited, or a current one
    // (not before the first, past the last, nor just deleted). Throws
    // DbError when its archive cannot be read: for the record's life here
    // and for a caller that reports the DbError itself.
    bool hasCurrentRecord();
    // The same, never throwing: an archive that cannot be read is told once
    // through error(), as a reposition tells it, and no record stands. The
    // one a window's button asks before it acts on the record.
    bool recordOnScreen();
    // The last record becomes current, as the arrow makes it, when the
    // records read hold any; an empty set leaves the record on screen
    // alone. True when a record stands after. Never throws: a failure is
    // told through error(), an unreadable archive once.
    bool moveLastIfAny();
    // The state of the record on screen. Never throws.
    StatoRecord stato();
    // Something the operator typed that Salva would store and a way out asks
    // about: a new record touched, or a stored one changed. The one judgement
    // of both; false with no record standing.
    bool qualcosaDigitato();
    // The window's lock of its record's boxes: called with true while the
    // record is new or open for a change, false otherwise, at every change of
    // state. A box the window keeps locked stays so whatever it is told.
    void setAperturaCaselle(const std::function<void(bool aperte)> &apri);
    // A stored record shown is opened for a change (the window's Modifica).
    // False when none stands or it cannot be edited (told to the operator).
    bool apriPerModifica();

    // The window's unload, its data controls closed: with the standard
    // events the pointer goes back, as Reposition puts it back.
    void unload();
    // Salva: the checks, then one transaction with `inside` (the window's own
    // writes in it: a number, other tables) and the bound boxes. Stored, the
    // stored record is shown. Not stored (a check refused, or the write or
    // its commit failed): the record stays pending with every box as typed,
    // the operator told "Salvataggio non riuscito: <why>" and `notSaved`,
    // or `notSaved` alone with <why> in place of its "%1" when it has one.
    // Throws nothing.
    bool save(const QString &notSaved, const std::function<void(Database &)> &inside = {});
    // The same Salva with the write in the window's hands: `write` calls
    // `store` (the bound boxes into the record) inside transactions of its
    // own, e.g. when another file must be stored together with the record.
    // A DbError out of `write` is a failed save, as above.
    bool saveThrough(const QString &notSaved,
                     const std::function<void(const std::function<void()> &store)> &write);
    // The record on screen is left as a move leaves it (Validate with
    // `action`, checks, question); false when it stays.
    bool leaveRecord(DataAction action = DataAction::Bookmark);

    // Before a printout that carries the record's number: only a stored
    // record reaches paper. A new or touched record asks the control's
    // question: Sì stores it through the window's save, No drops what was
    // typed and shows the stored record again, Annulla stays. True when a
    // stored record, as stored, stands on screen to print; false (nothing to
    // print) for Annulla, a failed save, and No on a new record.
    bool storedForPrint();

    // What was typed goes, as No to the control's question drops it: a
    // stored record is shown as stored, a new one is dropped and the window
    // browses the record shown before it (RecordAltrove.h).
    void scartaDigitato();

    // Its archive cannot be read any more: the recordset goes with whatever
    // was pending in it, and a close has nothing left to write.
    void abbandona();

    // Inside a Validate handler: the action does not take place.
    void cancelAction();

    // The standard handling of the three events, for a window that wants it:
    // Error shows "Data error event hit err:" and the error text, Reposition
    // puts the pointer back and shows "Record: n", Validate shows the
    // hourglass (Close puts it back first).
    void useStandardEvents();

    // Raises error() and, unless the handler sets *response = 0, shows the
    // notice "Data error event hit err:" followed by the message.
    void raiseError(int code, const QString &message);
    // A failure met reading the records (opening, moving, showing, a grid
    // counting): raised as above. When the archive cannot be read it is
    // told once, and the window closes without writing into it instead of
    // showing an empty list as if the archive were empty.
    void raiseReadError(const DbError &e);

    // The value a bound text gives a field: Null for empty text, else the
    // text read for the field's kind. Throws DbError for text that does not
    // fit the kind.
    QVariant valueForField(const QString &field, const QString &text) const;

Q_SIGNALS:
    // Before leaving the record / saving / closing. *save starts as
    // dataChanged(); set it false to skip writing the bound boxes; call
    // cancelAction() to stop the action.
    void validate(DataAction action, bool *save);
    void repositioned();
    // A failure of the control's own operations. `message` is the error text;
    // the handler sets *response = 0 to suppress the default notice
    // ("Data error event hit err:" + message).
    void error(int code, const QString &message, int *response);
    // A new recordset was opened (or none could be): grids re-read.
    void refreshed();
    // A record was written through the control.
    void recordWritten();
    // The record's state may have changed (shown, added, typed into, dropped).
    void statoCambiato();

private:
    enum class SaveResult { Done, Cancelled, Refused, Failed };
    SaveResult leaveBound(bool save);
    bool watchWidget(QWidget *box);
    void countChange();
    bool hasLife() const;
    QString questionFor(const Recordset *rs) const;
    void settle();
    void annunciaStato();
    void bloccaSenzaRecord(bool blocca);
    SaveResult saveBound(DataAction action);
    void applyChanged(Recordset *rs);
    void writeChanged(Recordset *rs);
    void showRecord();
    void markChanged(QWidget *control);
    void clearChanged();
    bool navigate(DataAction action, const std::function<void(Recordset *)> &op);
    void tellUnreadable(const DbError &e);
    void open();
    void addBinding(QWidget *control, const QString &field, int kind);

    struct Impl;
    std::unique_ptr<Impl> d;
};
