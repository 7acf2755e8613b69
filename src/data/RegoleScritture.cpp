/*
 * Process-wide rules are kept here as one pair of callbacks and applied to the rows a transaction
 * writes. Noting and checking are two steps: notaScrittura() only queues table and rowid, and
 * controllaScritture() later reads the queued rows back and hands them over table by table. The
 * queue belongs to the connection, the callbacks to the whole process, so imposta() has to run
 * before the first write that should be checked.
 */
#include "RegoleScritture.h"

#include "DataInternal.h"

#include <sqlite3.h>

#include <QSet>

namespace regolescritture {

namespace {
Sorveglianza &corrente()
{
    static Sorveglianza s;
    return s;
}
} // namespace

void imposta(Sorveglianza s)
{
    corrente() = std::move(s);
}

const Sorveglianza &attuale()
{
    return corrente();
}

} // namespace regolescritture

namespace dataimpl {

void notaScrittura(void *impl, int op, const char *, const char *table, sqlite3_int64 rowid)
{
    // A row gone leaves nothing to hold a rule: only what stays is checked.
    if (op == SQLITE_DELETE)
        return;
    auto *d = static_cast<Database::Impl *>(impl);
    const auto &s = regolescritture::attuale();
    if (!s.legge || !s.controlla)
        return;
    const QString tabella = QString::fromUtf8(table);
    // Only noted, not read: SQLite forbids an update hook to use the connection that called it.
    if (s.legge(d->name, tabella))
        d->scritteDaControllare.emplace_back(tabella, qint64(rowid));
}

void controllaScritture(Database::Impl *d)
{
    if (d->scritteDaControllare.empty())
        return;
    // The queue is emptied before any rule runs, so a rule that throws leaves nothing behind for
    // the next transaction.
    const auto scritte = std::move(d->scritteDaControllare);
    d->scritteDaControllare.clear();
    const auto &s = regolescritture::attuale();
    if (!s.controlla)
        return;
    QStringList ordine;
    QHash<QString, QList<qint64>> perTabella;
    // A row written twice is checked once. Writes A5, B2, A5, A7 give the order A, B, with rowids
    // 5 and 7 for A.
    QSet<QPair<QString, qint64>> visti;
    for (const auto &[tabella, rowid] : scritte) {
        if (visti.contains({tabella, rowid}))
            continue;
        visti.insert({tabella, rowid});
        if (!perTabella.contains(tabella))
            ordine << tabella;
        perTabella[tabella] << rowid;
    }
    for (const QString &tabella : ordine) {
        const auto info = d->tableInfo(tabella);
        QList<regolescritture::Riga> righe;
        for (const qint64 rowid : perTabella.value(tabella)) {
            Stmt st(d, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoteIdent(tabella)));
            st.bindInt(1, rowid);
            if (!st.step())
                continue; // changed, then deleted by the same transaction
            regolescritture::Riga riga;
            const int n = sqlite3_column_count(st.get());
            for (int i = 0; i < n; ++i) {
                const QString nome = QString::fromUtf8(sqlite3_column_name(st.get(), i));
                // A declared column gives its declared name and kind; one not declared keeps the
                // name and declared type SQLite reports.
                const ColumnInfo *c = info ? info->column(nome) : nullptr;
                const dataconv::Kind kind =
                    c ? c->kind : dataconv::kindOfDecl(sqlite3_column_decltype(st.get(), i));
                riga.insert(c ? c->def.name : nome, dataconv::read(st.get(), i, kind));
            }
            righe << riga;
        }
        if (!righe.isEmpty())
            s.controlla(d->name, tabella, righe);
    }
}

} // namespace dataimpl
