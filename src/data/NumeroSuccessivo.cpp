/*
 * Proposes the next number for a table's field and judges the numbers typed by hand, against both
 * the records and the archive's list of kept numbers. A NumeriTabella describes what is numbered:
 * table, field, upper bound and, if any, a scope such as a year. numeroSuccessivo starts from the
 * highest number, passes over those taken and throws once the bound is exceeded; rifiutoNumero
 * runs its checks in turn and returns a message, or nullopt when the number can be used.
 * tieniNumero writes kept rows that the other functions look up by the same key. Proposing a
 * number reserves nothing.
 */
#include "NumeroSuccessivo.h"

#include <QRegularExpression>

#include "Database.h"
#include "Recordset.h"
#include "Schema.h"

#include <algorithm>

namespace {

qint64 comeNumero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    // Going through text reads numeric and text columns alike. Null, "12/A" and anything else that
    // is no whole number count as 0, so an empty table starts from 1.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A number past the bound would be refused by the window that proposed it:
// the register is full, and the operator is told so.
qint64 entroIlLimite(const NumeriTabella &n, qint64 numero)
{
    if (numero <= n.massimo)
        return numero;
    // The number in the way, as the operator reads it: "99999999/2026".
    const QString inMezzo = !n.mostrato.isEmpty() ? n.mostrato.arg(n.massimo)
                            : n.campoAmbito.isEmpty()
                                ? QString::number(n.massimo)
                                : QStringLiteral("%1/%2").arg(n.massimo).arg(n.ambito.toString());
    const QString cosa = n.altro.isEmpty() ? QStringLiteral("dell'archivio %1").arg(n.tabella)
                         : n.campoAmbito.isEmpty()
                             ? QStringLiteral("per %1").arg(n.altro)
                             : QStringLiteral("per %1 del %2").arg(n.altro, n.ambito.toString());
    // kNumeriEsauriti lets a caller tell a full register from other database errors. The message
    // names the bound, not the number that went past it.
    throw DbError(QStringLiteral("I numeri %1 sono esauriti: il numero %2, il più alto possibile, è già "
                                 "stato dato e non si può andare oltre !!!")
                      .arg(cosa, inMezzo),
                  kNumeriEsauriti);
}

QString filtroAmbito(const NumeriTabella &n)
{
    // Must agree with parametriAmbito: the one '?' here takes the one value there, and without a
    // scope both are empty.
    return n.campoAmbito.isEmpty() ? QString() : QStringLiteral(" where [%1] = ?").arg(n.campoAmbito);
}

QVariantList parametriAmbito(const NumeriTabella &n)
{
    return n.campoAmbito.isEmpty() ? QVariantList() : QVariantList{n.ambito};
}

bool tieneNumeri(Database &db)
{
    // Both tests are needed: where the schema declares kept numbers but the file lacks the table,
    // the queries on it would fail.
    return !Schema::numeriTenuti(db.name()).isEmpty() &&
           db.tableNames().contains(kTabellaNumeriTenuti, Qt::CaseInsensitive);
}

// Where a scope's kept numbers are told apart: "NumeroFattura/2026".
QString campoTenuto(const NumeriTabella &n)
{
    // Writers and readers of kept rows must build the same key, so the scope is trimmed here for
    // all of them.
    return n.campoAmbito.isEmpty() ? n.campo
                                   : QStringLiteral("%1/%2").arg(n.campo, n.ambito.toString().trimmed());
}

// The numbers of this table are kept once they reach paper.
bool tenutiAllaStampa(Database &db, const NumeriTabella &n)
{
    for (const NumeriTenuti &t : Schema::numeriTenuti(db.name()))
        if (t.allaStampa && t.tabella.compare(n.tabella, Qt::CaseInsensitive) == 0 &&
            t.campo.compare(n.campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The highest number the table's records gave up (deleted or renumbered)
// while the archive keeps them; 0 when it keeps none.
qint64 massimoTenuto(Database &db, const QString &tabella, const QString &campo)
{
    if (!tieneNumeri(db))
        return 0;
    // campo is compared as it stands, so rows kept under a scope, such as "NumeroFattura/2026",
    // are not counted.
    return comeNumero(
        db.scalar(QStringLiteral("select max([Numero]) from [%1] where [Tabella] = ? and [Campo] = ?")
                      .arg(kTabellaNumeriTenuti),
                  {tabella, campo}));
}

} // namespace

qint64 numeroSuccessivo(Database &db, const NumeriTabella &n, const QSet<qint64> &daSaltare)
{
    // Without records in the scope max gives Null, which comeNumero turns into 0. Without a scope,
    // records up to 12 and a kept 15 give 16.
    const QVariant massimo =
        db.scalar(QStringLiteral("select max([%1]) from [%2]%3").arg(n.campo, n.tabella, filtroAmbito(n)),
                  parametriAmbito(n));
    // A number given up stays taken: never given to another record.
    qint64 numero =
        std::max(comeNumero(massimo), n.campoAmbito.isEmpty() ? massimoTenuto(db, n.tabella, n.campo) : 0) +
        1;
    // Within a scope (a year) the kept numbers are passed over one by one.
    const QSet<qint64> tenuti = n.campoAmbito.isEmpty() ? QSet<qint64>() : numeriTenuti(db, n);
    // With records up to 12 in 2026 and 13 and 15 kept, the proposal is 14. The loop stops at the
    // bound plus one at the latest, which entroIlLimite then refuses.
    while ((daSaltare.contains(numero) || tenuti.contains(numero)) && numero <= n.massimo)
        ++numero;
    return entroIlLimite(n, numero);
}

qint64 numeroSuccessivo(Database &db, const QString &tabella, const QString &campo, RegolaNumero regola)
{
    NumeriTabella n;
    n.tabella = tabella;
    n.campo = campo;
    switch (regola) {
    case RegolaNumero::SopraIlMassimo:
        return numeroSuccessivo(db, n);
    case RegolaNumero::DopoLUltimo: {
        // This rule follows the last record and not the highest: if it holds 7 while another holds
        // 20, the proposal is 8, unless a higher kept number pushes it up.
        const qint64 tenuto = massimoTenuto(db, tabella, campo);
        auto rs = db.openRecordset(tabella, RecordsetType::Table);
        // An empty table has no last record to move to, so only the kept numbers count.
        if (rs->bof() && rs->eof())
            return entroIlLimite(n, tenuto + 1);
        rs->moveLast();
        const qint64 ultimo = rs->eof() ? 0 : comeNumero(rs->value(campo));
        return entroIlLimite(n, std::max(ultimo, tenuto) + 1);
    }
    }
    return 1;
}

QString numeroNonValido(qint64 massimo)
{
    return QStringLiteral("Numero non valido (un numero intero da 1 a %1)").arg(massimo);
}

std::optional<QString> numeroFuoriLimite(const NumeriTabella &n, const QString &casella, const QString &testo)
{
    // Digits only, so signs, inner blanks and decimals are refused. Any number of 18 digits fits
    // in a qint64, so the conversion below cannot overflow; "007" is read as 7.
    static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,18}$"));
    const QString numero = testo.trimmed();
    bool ok = cifre.match(numero).hasMatch();
    const qint64 valore = ok ? numero.toLongLong(&ok) : 0;
    // nullopt means accepted here, and in the other checks that return an optional message.
    if (ok && valore >= 1 && valore <= n.massimo)
        return std::nullopt;
    // In the one wording of a refused box: what, its bounds, the box, the text.
    const QString perche = numeroNonValido(n.massimo);
    // An empty box gets the message without the typed text, which would leave nothing after the
    // colon.
    if (numero.isEmpty())
        return QStringLiteral("%1 nella casella \"%2\" !!!").arg(perche, casella);
    return QStringLiteral("%1 nella casella \"%2\": %3 !!!").arg(perche, casella, numero);
}

std::optional<QString> numeroGiaUsato(Database &db, const NumeriTabella &n, const QString &casella,
                                      qint64 numero, const std::function<bool(Recordset &)> &proprio)
{
    QString sql = QStringLiteral("select * from [%1] where [%2] = ?").arg(n.tabella, n.campo);
    QVariantList parametri{numero};
    if (!n.campoAmbito.isEmpty()) {
        sql += QStringLiteral(" and [%1] = ?").arg(n.campoAmbito);
        parametri << n.ambito;
    }
    auto rs = db.openRecordset(sql, RecordsetType::Snapshot, parametri);
    for (; !rs->eof(); rs->moveNext()) {
        // proprio recognises the record being edited, which may keep its own number. Without it,
        // any row found counts as a clash.
        if (proprio && proprio(*rs))
            continue;
        const QString numeroMostrato = !n.mostrato.isEmpty() ? n.mostrato.arg(numero)
                                       : n.campoAmbito.isEmpty()
                                           ? QString::number(numero)
                                           : QStringLiteral("%1/%2").arg(numero).arg(n.ambito.toString());
        return QStringLiteral("Il numero %1 della casella %2 è già usato da %3: cambiare il numero !!!")
            .arg(numeroMostrato, casella,
                 n.altro.isEmpty() ? QStringLiteral("un altro record dell'archivio") : n.altro);
    }
    return std::nullopt;
}

std::optional<QString> rifiutoNumero(Database &db, const NumeriTabella &n, const QString &casella,
                                     const QString &testo, const std::function<bool(Recordset &)> &proprio,
                                     qint64 *letto)
{
    // Must come first: the checks below need the number, and the conversion that follows relies on
    // the text having passed.
    if (auto fuori = numeroFuoriLimite(n, casella, testo))
        return fuori;
    const qint64 numero = testo.trimmed().toLongLong();
    // Set before the remaining checks, so the caller has the number even when it is then refused
    // as used or printed; after a refusal for its bounds letto is left untouched.
    if (letto)
        *letto = numero;
    if (auto usato = numeroGiaUsato(db, n, casella, numero, proprio))
        return usato;
    // Only numbers kept at printing refuse a typed one. Where they are kept for other reasons,
    // numeroSuccessivo avoids them but the operator may still type them.
    if (tenutiAllaStampa(db, n) && numeroTenuto(db, n, numero))
        return numeroStampato(n, casella, numero);
    return std::nullopt;
}

void tieniNumero(Database &db, const NumeriTabella &n, qint64 numero)
{
    // Zero or less is no number to keep, and is passed over before the archive is even looked at.
    if (numero < 1)
        return;
    // Failing aloud matters here: a silent return would let the caller believe the number can no
    // longer be given out.
    if (!tieneNumeri(db))
        throw DbError(QStringLiteral("L'archivio %1 non tiene i numeri stampati").arg(n.tabella));
    Database::Transaction tx(db);
    // Keeping the same number again adds no second row, so a reprint may call this freely.
    if (!numeroTenuto(db, n, numero))
        db.execute(QStringLiteral("insert into [%1] ([Tabella], [Campo], [Numero]) values (?, ?, ?)")
                       .arg(kTabellaNumeriTenuti),
                   {n.tabella, campoTenuto(n), numero});
    tx.commit();
}

QSet<qint64> numeriTenuti(Database &db, const NumeriTabella &n)
{
    QSet<qint64> numeri;
    if (!tieneNumeri(db))
        return numeri;
    auto rs = db.openRecordset(QStringLiteral("select [Numero] from [%1] where [Tabella] = ? and [Campo] = ?")
                                   .arg(kTabellaNumeriTenuti),
                               RecordsetType::Snapshot, {n.tabella, campoTenuto(n)});
    // Unreadable or non-positive entries are left out, since they could never be proposed.
    for (; !rs->eof(); rs->moveNext())
        if (const qint64 numero = comeNumero(rs->value(QStringLiteral("Numero"))); numero > 0)
            numeri.insert(numero);
    return numeri;
}

bool numeroTenuto(Database &db, const NumeriTabella &n, qint64 numero)
{
    // An archive that keeps no numbers answers false, where tieniNumero would throw.
    if (!tieneNumeri(db))
        return false;
    return db.scalar(QStringLiteral(
                         "select count(*) from [%1] where [Tabella] = ? and [Campo] = ? and [Numero] = ?")
                         .arg(kTabellaNumeriTenuti),
                     {n.tabella, campoTenuto(n), numero})
               .toLongLong() > 0;
}

QString numeroStampato(const NumeriTabella &n, const QString &casella, qint64 numero)
{
    // The display pattern comes first, then the bare number, or number and scope as in "12/2026",
    // the same form numeroGiaUsato shows.
    const QString numeroMostrato = !n.mostrato.isEmpty() ? n.mostrato.arg(numero)
                                   : n.campoAmbito.isEmpty()
                                       ? QString::number(numero)
                                       : QStringLiteral("%1/%2").arg(numero).arg(n.ambito.toString());
    return QStringLiteral("Il numero %1 della casella %2 è già stato stampato e non si può dare di nuovo: "
                          "cambiare il numero !!!")
        .arg(numeroMostrato, casella);
}
