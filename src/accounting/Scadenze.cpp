/*
 * Holds the rules for invoice instalments apart from the windows: reading typed rows, finding the
 * invoice they belong to, checking amounts, storing them and building the list's filter query.
 * Typed text goes through leggiRate() first, and salvaRate() stores only what that produced. An
 * invoice is identified by its printed number together with its year, and both are written into
 * each Crediti row, so rateMemorizzate() can find an invoice's instalments again. Refusals are
 * returned as messages for the user.
 */
#include "Scadenze.h"

#include "Conversions.h"
#include "Database.h"
#include "RegistriFatture.h"
#include "Importo.h"
#include "NumeroSuccessivo.h"
#include "Parse.h"
#include "Recordset.h"
#include "SqlTranslate.h"

using namespace registrifatture;

namespace scadenze {

// The number is computed from what the table holds at this moment, so it must be asked for again
// after each row added.
int prossimoNumeroRegistrazione(Database &db, const QString &tabella)
{
    return int(
        numeroSuccessivo(db, tabella, QStringLiteral("Numero Registrazione"), RegolaNumero::SopraIlMassimo));
}

// Returns an empty text when all rows are good, otherwise the message for the first bad one. The
// rows are gathered in a local list and handed over only at the end, so after a refusal *out is
// empty and never half filled.
QString leggiRate(const QList<Rata> &righe, QList<RataLetta> *out)
{
    out->clear();
    QList<RataLetta> lette;
    for (int i = 0; i < righe.size(); ++i) {
        const Rata &r = righe.at(i);
        // The date decides whether a row counts: without one, its amount and note are not looked
        // at.
        if (r.data.isEmpty())
            continue;
        // Counts rows as the user sees them, from 1 and including skipped ones: with rows 1 and 3
        // filled in, a mistake in the latter is reported as "Riga 3".
        const QString riga = QStringLiteral("Riga %1: ").arg(i + 1);
        // A due date: a two-digit year read ahead.
        const std::optional<QDate> data = parseDate(r.data, dataconv::TwoDigitYear::Expiry);
        if (!data)
            return riga + QStringLiteral("data di scadenza non valida !!!");
        // Rounded to the cent as typed: the instalments add up to the invoice.
        std::optional<Currency> somma = Currency();
        // An amount left blank stays at zero and is accepted; only text that cannot be read as an
        // amount is refused.
        if (!r.importo.trimmed().isEmpty())
            somma = importo::leggi(r.importo);
        if (!somma)
            return riga + QStringLiteral("importo non valido !!!");
        if (const QString segno = importoConSegno(*somma, QStringLiteral("IMPORTO")); !segno.isEmpty())
            return riga + segno;
        lette.append({i + 1, *data, *somma, r.note});
    }
    *out = lette;
    return {};
}

// An empty result means there is nothing to object to, which includes an empty box; a value is the
// message that refuses the number. The checks run from form to content: shape of the number,
// agreement with the year box, then existence in the register.
std::optional<QString> fatturaDellaRataMancante(const QString &numero, const QString &anno)
{
    const QString testo = numero.trimmed();
    if (testo.isEmpty())
        return std::nullopt;
    const QString casella = QStringLiteral("RIF. FATTURA");
    const QStringList parti = testo.split(QLatin1Char('/'));
    std::optional<RegistroFatture> registro;
    // "12/2024" has two parts and belongs to FattureIva. "12/P/2024" has three, and the middle one
    // must equal a register's mark, in either case. Any other shape leaves registro empty and is
    // refused below.
    if (parti.size() == 2)
        registro = RegistroFatture::FattureIva;
    else if (parti.size() == 3)
        for (const DatiRegistro &r : registriFatture())
            if (!r.marca.isEmpty() && parti.at(1).trimmed().compare(r.marca, Qt::CaseInsensitive) == 0)
                registro = r.registro;
    bool numeroOk = false;
    const qint64 n = parti.first().trimmed().toLongLong(&numeroOk);
    bool annoOk = false;
    const int annoNumero = parti.last().trimmed().toInt(&annoOk);
    // The year needs four digits, so "12/24" is refused, as are "0/2024" and "12/X/2024" when no
    // register has the mark X.
    if (!registro || !numeroOk || n < 1 || !annoOk || annoNumero < 1000 || annoNumero > 9999)
        return QStringLiteral("La casella %1 non indica una fattura: «%2» non è un numero di fattura con "
                              "il suo anno (come 12/%3, 12/P/%3 o 12/M/%3). Premere Invio nella casella "
                              "per scegliere la fattura !!!")
            .arg(casella, testo)
            .arg(QDate::currentDate().year());
    const QString annoNumeroTesto = parti.last().trimmed();
    // Compared only when the year box is filled in; left empty, the year in the number stands
    // alone.
    if (!anno.trimmed().isEmpty() && anno.trimmed() != annoNumeroTesto)
        return QStringLiteral(
                   "L'anno %1 della casella Anno non è quello della fattura %2 della casella %3 !!!")
            .arg(anno.trimmed(), testo, casella);
    // Passing the parsed number drops leading zeros, so "012/2024" looks for invoice 12.
    if (!fatturaMemorizzata(*registro, QString::number(n), annoNumeroTesto))
        return QStringLiteral("La fattura %1 della casella %2 non esiste nel registro \"%3\": scegliere una "
                              "fattura memorizzata (Invio nella casella) !!!")
            .arg(numeroDocumento(*registro, QString::number(n), annoNumeroTesto), casella,
                 datiRegistro(*registro).etichetta);
    return std::nullopt;
}

std::optional<FatturaScadenze> fatturaMemorizzata(RegistroFatture registro, const QString &numero,
                                                  const QString &anno)
{
    bool ok = false;
    // A number too large for int fails here and counts as not found, even though
    // fatturaDellaRataMancante() reads it as a longer integer first.
    const int n = numero.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    auto rs = Database::open(databaseRegistro(registro))
                  ->openRecordset(
                      QStringLiteral("select * from [%1] where [NumeroFattura] = ? and [TipoFattura] = ?")
                          .arg(tabellaRegistro(registro)),
                      RecordsetType::Snapshot, {n, anno});
    if (rs->recordCount() == 0)
        return std::nullopt;
    rs->moveFirst();
    FatturaScadenze f;
    f.anno = CStr(rs->value(QStringLiteral("TipoFattura")));
    // The three registers each number from 1: the number as printed names its register.
    f.numero = numeroDocumento(registro, CStr(rs->value(QStringLiteral("NumeroFattura"))), f.anno);
    const QVariant data = rs->value(QStringLiteral("DataFattura"));
    // Without a usable date f.data is left unset; salvaRate() then stores null for it.
    if (IsDate(data))
        f.data = CDate(data);
    f.cliente = CStr(rs->value(QStringLiteral("Cliente")));
    // The register keeps its amounts as the invoice shows them ("1.220,00").
    const QVariant totale = rs->value(QStringLiteral("Totale"));
    // A total held as text is read like typed input, any other type is converted by value. If
    // neither works the total stays empty, and rataOltreIlTotale() takes it as zero.
    f.totale =
        totale.typeId() == QMetaType::QString ? importo::leggi(totale.toString()) : importo::daValore(totale);
    return f;
}

std::optional<FatturaScadenze> fatturaNominata(const QString &numero, const QString &anno)
{
    const QString testo = numero.trimmed();
    // An empty number has to be tested separately, because the check accepts it. Once past this
    // line the number has two or three valid parts and a known mark, so the parsing below does not
    // test them again.
    if (testo.isEmpty() || fatturaDellaRataMancante(numero, anno))
        return std::nullopt;
    const QStringList parti = testo.split(QLatin1Char('/'));
    // Stands for the two-part form; a three-part number replaces it with the register of its mark.
    RegistroFatture registro = RegistroFatture::FattureIva;
    if (parti.size() == 3)
        for (const DatiRegistro &r : registriFatture())
            if (!r.marca.isEmpty() && parti.at(1).trimmed().compare(r.marca, Qt::CaseInsensitive) == 0)
                registro = r.registro;
    return fatturaMemorizzata(registro, QString::number(parti.first().trimmed().toLongLong()),
                              parti.last().trimmed());
}

// Adds up the invoice's stored instalments, leaving out the one whose registration number is
// esclusa; null leaves out none. This lets an instalment being changed be weighed against the
// others: with 100, 200 and 300 stored and the 200 excluded, the result is 400.
Currency rateMemorizzate(const FatturaScadenze &fattura, const QVariant &esclusa)
{
    auto rs = Database::open(QStringLiteral("scadenze.mdb"))
                  ->openRecordset(QStringLiteral("select * from [Crediti] where [IdFattura] = ? and "
                                                 "[TipoFattura] = ?"),
                                  RecordsetType::Snapshot, {fattura.numero, fattura.anno});
    Currency somma;
    for (; !rs->eof(); rs->moveNext()) {
        if (!esclusa.isNull() &&
            rs->value(QStringLiteral("Numero Registrazione")).toLongLong() == esclusa.toLongLong())
            continue;
        // An amount that cannot be read counts as zero.
        somma = importo::somma(somma,
                               importo::daValore(rs->value(QStringLiteral("Importo"))).value_or(Currency()))
                    .value_or(somma);
    }
    return somma;
}

QString rataOltreIlTotale(const FatturaScadenze &fattura, Currency gia, Currency importo,
                          const QString &casella)
{
    return legami::rifiutoRataOltreIlTotale(fattura.numero, fattura.totale.value_or(Currency()), gia, importo,
                                            casella);
}

QString importoConSegno(Currency importo, const QString &casella)
{
    // Zero passes, and an empty text means accepted. The message starts in lower case because
    // leggiRate() puts "Riga 2: " in front of it.
    if (importo >= Currency())
        return {};
    return QStringLiteral("l'importo %1 della casella %2 non ha segno: scrivere l'importo senza il meno "
                          "!!!")
        .arg(importo::mostra(importo), casella);
}

std::optional<RifiutoRata> rataDiUnAltro(const FatturaScadenze &fattura, const QString &debitore,
                                         const std::optional<QDate> &data)
{
    return legami::rifiutoRataDiUnAltro(fattura.numero, fattura.cliente, fattura.data, debitore, data);
}

void salvaRate(const FatturaScadenze &fattura, const QList<RataLetta> &rate, const QDate &oggi)
{
    auto db = Database::open(QStringLiteral("scadenze.mdb"));
    // One transaction covers all instalments and is committed only after the last, so an invoice's
    // rows are stored together.
    Database::Transaction t(*db);
    auto rs = db->openRecordset(QStringLiteral("Crediti"));
    for (const RataLetta &r : rate) {
        // Each instalment from the one numbering, so that none goes past its bound.
        const int numero = prossimoNumeroRegistrazione(*db, QStringLiteral("Crediti"));
        rs->addNew();
        rs->setValue(QStringLiteral("Numero Registrazione"), numero);
        rs->setValue(QStringLiteral("Tipo Registrazione"), QStringLiteral("A"));
        rs->setValue(QStringLiteral("IdFattura"), fattura.numero);
        rs->setValue(QStringLiteral("TipoFattura"), fattura.anno);
        // An unknown invoice date is stored as null and not as an invalid date; the empty note
        // below is treated the same way.
        rs->setValue(QStringLiteral("DataFattura"),
                     fattura.data.isValid() ? QVariant(fattura.data) : QVariant());
        rs->setValue(QStringLiteral("Debitore"), fattura.cliente);
        rs->setValue(QStringLiteral("Registrazione"), oggi);
        rs->setValue(QStringLiteral("Scadenza"), r.scadenza);
        rs->setValue(QStringLiteral("Importo"), QVariant::fromValue(r.importo));
        rs->setValue(QStringLiteral("Note"), r.note.isEmpty() ? QVariant() : QVariant(r.note));
        rs->update();
    }
    t.commit();
}

// Returns the query, or nothing with the reason in *errore, which must therefore point to a
// string. On success *errore is not touched.
std::optional<Query> queryFiltro(const FiltroScadenze &f, QString *errore)
{
    const std::optional<QDate> dal = parseDate(f.dal);
    if (!dal) {
        *errore = QStringLiteral("Data iniziale non valida !!!");
        return std::nullopt;
    }
    const std::optional<QDate> al = parseDate(f.al);
    if (!al) {
        *errore = QStringLiteral("Data finale non valida !!!");
        return std::nullopt;
    }
    Query q;
    // A table name cannot be a bound parameter, so it is put into the text, chosen from two fixed
    // names.
    q.sql = QStringLiteral("select * from [%1] where")
                .arg(f.passive ? QStringLiteral("Debiti") : QStringLiteral("Crediti"));
    if (f.perNome) {
        // The name condition ends in "And" because the date range always follows it. Its parameter
        // goes in before the dates, in the order of the question marks.
        q.sql += QStringLiteral(" [Debitore] like ? ESCAPE '\\' And");
        // Escaped so that % and _ in a name are matched as plain characters; the ESCAPE clause
        // names the backslash for this.
        q.parametri << likeEscape(f.nome);
    }
    // Both ends belong to the range, so the same date in both boxes selects that single day.
    q.sql += QStringLiteral(" [Scadenza] >= ? And [Scadenza] <= ?");
    q.parametri << *dal << *al;
    return q;
}

} // namespace scadenze
