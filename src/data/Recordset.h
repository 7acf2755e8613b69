#pragma once
// A recordset that behaves as the windows expect of DAO: table order,
// Null distinct from the empty text, field names without regard to case,
// positions, bookmarks, edits, finds and seeks. Rows are fetched on demand:
// opening reads nothing, moving reads the rows around, nothing copies the
// whole table.
//
// Dynasets and snapshots hold the rows of the source as it was when opened
// (plus the rows added through them, at the end) until requery(); their
// values are read again whenever anything was stored. Table-type
// recordsets see every stored row at once. A row deleted elsewhere throws
// DbError 3167 when read as the current record.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "Schema.h"

class Database;

enum class RecordsetType { Table, Dynaset, Snapshot };
enum class EditMode { None, Edit, Add };

class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    std::shared_ptr<Database> database() const;
    QString source() const;
    RecordsetType type() const;
    bool updatable() const;

    // Fields of the source, as declared (names keep their case).
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 if none

    // Current record. Null is an invalid QVariant. Dates come as QDateTime
    // (QDate when the field holds no time), Currency as Currency, YesNo as bool.
    // Throws DbError when there is no current record or no such field.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // Only between edit()/addNew() and update(). Values are converted to the
    // field's kind; a text that does not fit (too long, not a number/date)
    // throws DbError with an Italian message.
    void setValue(const QString &field, const QVariant &v);
    void setValue(int index, const QVariant &v);

    // Navigation (positions count from 0; -1 when BOF/EOF).
    bool bof() const;
    bool eof() const;
    int recordCount() const; // every row, as after MoveLast
    // The number of rows when known without counting them, else -1: a
    // source read in table order, or in an order of its fields, counts its
    // rows only when asked.
    int knownCount() const;
    int absolutePosition() const;
    void setAbsolutePosition(int pos);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);

    // Bookmarks are the stored row's identity (8 bytes).
    QByteArray bookmark() const;
    void setBookmark(const QByteArray &b);
    QByteArray lastModified() const; // row last added or changed here

    // Edits. update() writes in one transaction; on failure the stored
    // record is unchanged, the edit stays pending and DbError is thrown.
    // After AddNew + Update the record current before AddNew is current
    // again and lastModified() names the new one; during AddNew the counter
    // field reads as the number the row will get. Moving drops a pending edit.
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove(); // Delete: current record; position stays, no current record until a move
    EditMode editMode() const;

    // Finds take a criteria text as written in the windows ("[Targa] = ?",
    // "NumRif > 3", "[Cognome] Like 'ROS*'") with optional bound values, and
    // search in recordset order. Without a match the current record stays.
    bool findFirst(const QString &criteria, const QVariantList &params = {});
    bool findLast(const QString &criteria, const QVariantList &params = {});
    bool findNext(const QString &criteria, const QVariantList &params = {});
    bool findPrevious(const QString &criteria, const QVariantList &params = {});
    bool noMatch() const;

    // Table-type only: choose an index (its order becomes the recordset's),
    // then seek ("=", ">=", ">": the first key that fits; "<=", "<": the
    // last). Keys may be fewer than the index's fields. Texts compare
    // without regard to case and accents. Without a match the current
    // record stays and noMatch() is true.
    void setIndex(const QString &indexName);
    QString index() const;
    bool seek(const QString &op, const QVariantList &keys);

    // Re-reads the source; the current record becomes the first.
    void requery();
    // A list shown to the operator: in an order of its own, every row takes
    // its place in that order at the first read after any write (a save
    // here or on another connection), the current record staying the same
    // row; rows added or removed elsewhere come and go. Program code going
    // through rows while it writes keeps the rows of the open instead.
    void followWrites();

    // Rows by position without moving the current record (grids).
    QVariant valueAt(int pos, int fieldIndex) const;
    // The same value without a copy (a grid formatting its cells): valid
    // until the recordset next reads, moves or changes, or is asked for the
    // same field again.
    const QVariant &valueRefAt(int pos, int fieldIndex) const;
    // A value of a row as a grid shows it: a text field's stored text as a
    // text, with no value made of it; any other as a value.
    struct RowValue {
        QVariant value; // when neither a text nor a kept number, flag or day
        QString text;
        bool isText = false;
        // A whole number, an amount, a flag or a day taken as kept, with
        // no value made of it: `number` is the number, the amount in
        // ten-thousandths, 1 or 0, the day as yyyymmdd; Null is an empty
        // cell of any kind but a flag (which reads false).
        enum class Kept : char { None, Whole, Amount, Flag, Day, Null };
        Kept kept = Kept::None;
        qint64 number = 0;
    };
    // The values of `fields` (indexes; -1 reads Null) of the row at `pos`,
    // into `out` in their order: the row looked up once for all of them (a
    // grid making a row's cells). Null values when no row is there.
    void valuesAt(int pos, const QList<int> &fields, std::vector<RowValue> &out) const;
    // Reads the rows of a stretch ahead, with `fields` among the columns read
    // (a grid's columns: read together, not one column at a time).
    void prefetch(int firstPos, int count, const QList<int> &fields = {}) const;

    // Every row from the first, in the recordset's order, with `fields`
    // (indexes; -1 reads Null): a printout of a long list. Where the
    // recordset reads its source as it is stored now (an order not yet
    // read whole, table order), one statement read forward once, nothing
    // kept; else its rows by position. The current record does not move.
    // Valid while the recordset is open; next() throws DbError as a read does.
    class Pass
    {
    public:
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        // The next row's values in the order of `fields`; false past the last.
        bool next(QVariantList &values);

    private:
        friend class Recordset;
        Pass();
        struct Impl;
        std::unique_ptr<Impl> d;
    };
    std::unique_ptr<Pass> readPass(const QList<int> &fields) const;

    void close();

    // Opens follow closes: the object of one closed recordset is kept for the next.
    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size);

private:
    friend class Database;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
