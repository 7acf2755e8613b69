#include "ElencoDanneggiato.h"

#include <QPointer>
#include <QTimer>

#include "ArchiviDanneggiati.h"
#include "DataControl.h"
#include "Database.h"

bool rifiutaElencoDanneggiato(DataControl &dc)
{
    const Recordset *rs = dc.openedRecordset();
    const std::shared_ptr<Database> db = rs ? rs->database() : nullptr;
    const QString danno = db ? dannoDellArchivio(db->path()) : QString();
    if (danno.isEmpty())
        return false;
    // Not inside the grid's reset, which asks this: after it, as the grid
    // tells a count that failed.
    QTimer::singleShot(0, &dc, [c = QPointer<DataControl>(&dc), e = DbError(danno, 3049, db->path())] {
        if (c)
            c->raiseReadError(e);
    });
    return true;
}
