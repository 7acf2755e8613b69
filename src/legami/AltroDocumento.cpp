/*
 * Stores a changed document as a new one and leaves the first untouched. The caller puts
 * domandaAltroAcquirente() to the user first; scriviComeAltroDocumento() then reads the stored
 * row, copies it into a new record, lets the window write its boxes over the copy, and hands both
 * rows to portaIlCambio().
 */
#include "AltroDocumento.h"

#include <QtEndian>

#include "Database.h"
#include "Legami.h"
#include "RecordAltrove.h"
#include "Recordset.h"
#include "Schema.h"

namespace legami {

namespace {

// The bookmark is the rowid as eight little-endian bytes. The size is checked first because
// qFromLittleEndian reads eight bytes without knowing the length.
Riga rigaDelRowid(Database &db, const QString &tabella, const QByteArray &segnalibro)
{
    if (segnalibro.size() != 8)
        throw DbError(QStringLiteral("Il documento salvato non si può rileggere."));
    auto rs = db.openRecordset(QStringLiteral("select * from [%1] where rowid = ?").arg(tabella),
                               RecordsetType::Snapshot, {qFromLittleEndian<qint64>(segnalibro.constData())});
    if (rs->eof())
        throw DbError(QStringLiteral("Il documento salvato non c'è più."));
    return rigaCorrente(*rs);
}

} // namespace

QString domandaAltroAcquirente(const DocumentoDato &d)
{
    return QStringLiteral("%1 %2: con un altro %3 è un altro documento.\n"
                          "Con Sì %4 resta com'è, con il suo numero e il primo %3, e le modifiche si "
                          "salvano come %5 con il prossimo numero; quanto ha ricevuto il primo %3 si "
                          "corregge con una nota di credito.\n"
                          "Salvare le modifiche come %5 ???")
        .arg(d.documento, d.giunto, d.chi, d.documento.left(1).toLower() + d.documento.mid(1), d.nuovo);
}

void scriviComeAltroDocumento(Recordset &rs, const QString &campoNumero, const QVariant &numero,
                              const std::function<void()> &scrivi)
{
    const QString tabella = recordaltrove::tabellaScritta(rs);
    if (tabella.isEmpty() || rs.editMode() != EditMode::Edit)
        throw DbError(QStringLiteral("Il documento da cambiare non è aperto per una modifica."));
    Database &db = *rs.database();
    const TableDef *def = Schema::table(db.name(), tabella);
    Database::Transaction tx(db);
    // Read as stored, whatever the window already wrote into the pending edit.
    const Riga prima = rigaDelRowid(db, tabella, rs.bookmark());
    // Dropping the pending edit before addNew() keeps the boxes off the stored record.
    rs.cancelUpdate();
    rs.addNew();
    for (auto it = prima.cbegin(); it != prima.cend(); ++it) {
        const FieldDef *campo = def ? def->field(it.key()) : nullptr;
        // The archive gives the new record its own key.
        if (campo && campo->type == FieldType::Counter)
            continue;
        rs.setValue(it.key(), it.value());
    }
    // Set after the copy, which brought the old number along, and before scrivi(), which stores
    // the record.
    rs.setValue(campoNumero, numero);
    scrivi();
    // Valid only once scrivi() has stored the new record: lastModified() then points to it. A
    // refusal thrown by portaIlCambio() comes before the commit, so the new record is not kept.
    const Riga dopo = rigaDelRowid(db, tabella, rs.lastModified());
    portaIlCambio(db, tabella, prima, dopo);
    tx.commit();
}

} // namespace legami
