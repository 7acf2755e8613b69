#pragma once
// The rules of the stored data, run at every write: each row a transaction
// added or changed in a table the rules read is handed to them, as it now
// stands, before the transaction's work reaches the file. A rule that
// throws DbError refuses the write and the whole transaction is undone.
// Every way a row is written goes through here (a data control's record,
// a list's row, a routine's statement): the rules are set once, at the
// program's start, and nothing can write around them.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace regolescritture {

using Riga = QVariantMap;

struct Sorveglianza {
    // Whether the rules read `tabella` of `archivio` (an Access name,
    // "scadenze.mdb"): only such writes are noted and checked.
    std::function<bool(const QString &archivio, const QString &tabella)> legge;
    // Given the rows of `tabella` added or changed, each by its fields as
    // stored now; throws DbError to refuse the write.
    std::function<void(const QString &archivio, const QString &tabella, const QList<Riga> &righe)> controlla;
};

// The program's rules; an empty Sorveglianza sets none.
void imposta(Sorveglianza s);
const Sorveglianza &attuale();

} // namespace regolescritture
