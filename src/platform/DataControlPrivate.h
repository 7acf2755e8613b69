#pragma once
// What the files of the data control share: its state, and the helpers of
// binding (DataControlBinding.cpp), value conversion (DataControlValues.cpp)
// and record life (DataControlLife.cpp).
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "DataControl.h"
#include "Database.h"
#include "Schema.h"

class QLabel;

namespace datacontrolimpl {

enum Kind { KindLine, KindMask, KindCheck, KindCombo, KindLabel, KindMemo };

struct Binding {
    QPointer<QWidget> control;
    QString field;
    int kind = KindLine;
    bool changed = false;
    // Changed only by a recomputation of an untouched record.
    bool computed = false;
    QList<QMetaObject::Connection> connections;
};

// A stored yes/no read as the check box shows it.
bool truthy(const QVariant &v);

} // namespace datacontrolimpl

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
    // The recordset whose unreadable archive was told (its generation).
    int toldUnreadable = -1;
    bool standardEvents = false;

    QList<datacontrolimpl::Binding> bindings;
    int showing = 0;
    // Inside recompute() of an untouched record.
    int recomputing = 0;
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

    // The state last announced, and the window's lock of its boxes.
    std::optional<StatoRecord> statoDetto;
    std::function<void(bool)> aperturaCaselle;
    // Bound boxes this control locked while no record stood.
    QList<QPointer<QWidget>> bloccateSenzaRecord;

    datacontrolimpl::Binding *find(const QWidget *control)
    {
        for (datacontrolimpl::Binding &b : bindings)
            if (b.control == control)
                return &b;
        return nullptr;
    }

    // The kind of `field` as the catalogue declares it, else as the record holds it.
    std::optional<FieldType> fieldType(const QString &field) const;

    // The catalogue's tables of this control's archive, its source's table
    // first: read once per archive, source and catalogue, as a grid asks the
    // kind of each column on every save and every record shown.
    struct Declared {
        quint64 generation = 0;
        QString database, source;
        QList<TableDef> own, all;
        bool read = false;
    };
    mutable Declared declared;
    const Declared &declaredTables() const;
};
