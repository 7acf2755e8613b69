/*
 * Declares, as data, how records point at one another, and hands the lists out read-only. Each
 * link turns a parent row and a child row into a key text, and the two functions must build the
 * same form for a child to find its parent. A filter puts the search to SQL, sometimes more
 * loosely than the key, and valoriFiglio gives the fields to write into a child. dichiarati()
 * repeats the invoice links for each register and adds those of rentals, customers, suppliers and
 * dossiers. Two further lists cover files tied to records and columns that look like links but are
 * none.
 */
#include "Legami.h"

#include "Identificativi.h"
#include "Importo.h"
#include "Parse.h"
#include "RegistriFatture.h"
#include "TabellaTipi.h"
#include "Schema.h"

using namespace registrifatture;

// The table of links. Each entry says which records name which, what they
// copy, and what a change or a delete of the parent does; the paths and the
// check read nothing else.
namespace legami {

namespace {

// A column absent from the row and a Null both come out as empty text, so the key functions need
// no check of their own.
QString testo(const Riga &r, const char *campo)
{
    return r.value(QString::fromUtf8(campo)).toString().trimmed();
}

// A whole number as its text ("8"), empty for Null and 0.
QString numero(const Riga &r, const char *campo)
{
    const QVariant v = r.value(QString::fromUtf8(campo));
    if (v.isNull() || !v.isValid())
        return {};
    // Going through a number makes "08" and 8 give the same "8". Text that is no whole number is
    // kept, trimmed, so it can still be compared; 0 becomes empty because a code of 0 names no
    // record.
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return v.toString().trimmed();
    return n == 0 ? QString() : QString::number(n);
}

QString giorno(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? dataconv::formatDate(d) : QStringLiteral("senza data");
}

// A plate as the look-ups compare it.
QString targa(const Riga &r, const char *campo)
{
    // perTarga() applies the SQL function of the same name to the column, so the key made here and
    // the filter must keep to one rule.
    return sqlfn::chiaveIdentificativo(testo(r, campo));
}

// The invoice of `registro` an instalment names ("8/2026", "8/P/2026"): its
// text and year; empty for an instalment of another register.
QString chiaveRata(RegistroFatture registro, const Riga &rata)
{
    const QString id = testo(rata, "IdFattura");
    if (id.isEmpty())
        return {};
    // "8/2026" splits into two parts and has no mark; "8/P/2026" splits into three and its mark is
    // "P". The mark decides the register: an instalment whose mark differs from the register's
    // gives no key, so invoice 8 of one register does not claim the instalments of invoice 8 of
    // another.
    const QStringList parti = id.split(QLatin1Char('/'));
    const QString marca = parti.size() >= 3 ? parti.at(1).trimmed().toUpper() : QString();
    if (marca != marcaRegistro(registro))
        return {};
    // The id is kept whole and the year column follows the bar: "8/P/2026" with year 2026 gives
    // "8/P/2026|2026". The parent's key in legamiDelleFatture() has the same form.
    return id + QLatin1Char('|') + testo(rata, "TipoFattura");
}

QString documentoFattura(RegistroFatture registro, const Riga &fattura)
{
    // TipoFattura holds the invoice's year in spite of its name; the type code is in FlagFattura.
    // The number passes through numero(), so it reads the same whether stored as a number or as
    // text.
    return numeroDocumento(registro, numero(fattura, "NumeroFattura"), testo(fattura, "TipoFattura"));
}

QString descriviFattura(RegistroFatture registro, const Riga &f)
{
    const QString cliente = testo(f, "Cliente");
    // The customer is shown in brackets after the number, and the brackets go too when the invoice
    // has none.
    return QStringLiteral("fattura n° %1%2")
        .arg(documentoFattura(registro, f),
             cliente.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cliente));
}

QString descriviPratica(const Riga &p)
{
    return QStringLiteral("pratica n° %1 (targa %2)").arg(numero(p, "NumRif"), testo(p, "Targa"));
}

QString descriviLettera(const Riga &l)
{
    // Any of the three names may be empty: simplified() removes the double blanks the join leaves,
    // and a letter with no name at all gets no brackets.
    const QString cliente = QStringList{testo(l, "Denominazione"), testo(l, "Cognome"), testo(l, "Nome")}
                                .join(QLatin1Char(' '))
                                .simplified();
    return QStringLiteral("lettera di noleggio n° %1%2")
        .arg(numero(l, "NLettera"), cliente.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cliente));
}

// The blanks testo() trims, for SQL's trim().
const QString kBianchi = QStringLiteral("char(32, 9, 10, 11, 12, 13)");

// The rows whose `campo`, trimmed, is the key's first part.
std::function<Filtro(const QString &)> perTesto(const char *campo)
{
    // The name is copied into a QString that the returned function owns, since that function is
    // kept in the link long after this call.
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        // Of "8/2026|2026" only "8/2026" is searched for, because the column holds nothing of the
        // year after the bar. A key without a bar, such as a dossier number, is used whole.
        return Filtro{QStringLiteral("trim([%1], %2) = ?").arg(c, kBianchi),
                      {chiave.section(QLatin1Char('|'), 0, 0)}};
    };
}

// The rows whose `campo` reads as the key's number ("8", " 8", 8).
std::function<Filtro(const QString &)> perNumero(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        // A key that is no number, which numero() lets through as text, is compared as text;
        // otherwise a cast would have nothing sensible to compare it with.
        bool ok = false;
        const qlonglong n = chiave.toLongLong(&ok);
        if (!ok)
            return Filtro{QStringLiteral("trim([%1], %2) = ?").arg(c, kBianchi), {chiave}};
        // The value is bound as a number, to match the cast on the column: a stored " 8" and a
        // stored 8 both answer the key "8".
        return Filtro{QStringLiteral("cast(trim([%1], %2) as integer) = ?").arg(c, kBianchi), {n}};
    };
}

// The rows whose `campo` begins with the number the key begins with
// ("12 2026", "12/P/2026").
std::function<Filtro(const QString &)> perNumeroIniziale(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        // Counts the digits the key opens with: "12/P/2026" gives 2, and the pattern becomes
        // "12%".
        qsizetype cifre = 0;
        while (cifre < chiave.size() && chiave.at(cifre).isDigit())
            ++cifre;
        // This filter is wider than the key: "12%" also brings "120 2026", so its rows are
        // candidates and the exact answer is the child's key. A key that opens with no digit gives
        // the pattern "%", which lets through every row with a value in that column.
        return Filtro{QStringLiteral("ltrim([%1], %2) like ?").arg(c, kBianchi),
                      {QVariant(chiave.left(cifre) + QLatin1Char('%'))}};
    };
}

// The rows whose plate, as the look-ups compare it, is the key.
std::function<Filtro(const QString &)> perTarga(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        // The column is reduced inside the query, as the key already was, so a plate stored with
        // different spacing or case is judged by the same rule as in targa().
        return Filtro{QStringLiteral("chiaveidentificativo([%1]) = ?").arg(c), {chiave}};
    };
}

QString descriviTrasporto(const Riga &t)
{
    const QString cliente = testo(t, "Cliente");
    const QString tipo = testo(t, "Tipo");
    // The type and the customer are optional, and each brings its own separator, so a missing one
    // leaves no stray slash or empty brackets.
    return QStringLiteral("documento di trasporto n° %1%2%3")
        .arg(numero(t, "Numero"), tipo.isEmpty() ? QString() : QStringLiteral(" / ") + tipo,
             cliente.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cliente));
}

// The archives the links name more than once, and the parents many links share.
const QString kScadenze = QStringLiteral("scadenze.mdb");
const QString kPratiche = QStringLiteral("Pratiche.mdb");
const QString kNoleggio = QStringLiteral("Noleggio.mdb");

// One end of a link: the archive, the table and the fields that take part. The parents shared by
// several links are made in one place, so that those links describe them alike.
Capo capoCliente()
{
    return {QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"), {QStringLiteral("IdCliente")}};
}

QString idCliente(const Riga &c)
{
    // A customer without a code, or with 0, gives an empty key and so is not matched with the
    // records whose own code is 0 or Null.
    return numero(c, "IdCliente");
}

Capo capoPratica()
{
    // NumRif is what other records name the dossier by; Targa is there because the invoices copy
    // it.
    return {kPratiche, QStringLiteral("Pratica"), {QStringLiteral("NumRif"), QStringLiteral("Targa")}};
}

// What names an invoice of register `d`: its instalments, the dossier it
// sells; and what it names: the dossier it was made from, its customer.
QList<Legame> legamiDelleFatture(const DatiRegistro &d)
{
    QList<Legame> out;
    const Capo cliente = capoCliente();
    const Capo pratica = capoPratica();
    // The functions below capture this copy and not `d`, which is a reference: they live on in the
    // list after the call has ended.
    const RegistroFatture r = d.registro;
    // Number and year make the invoice's key; date and customer are the values its instalments and
    // its dossier copy.
    const Capo fattura{d.database,
                       d.tabella,
                       {QStringLiteral("NumeroFattura"), QStringLiteral("TipoFattura"),
                        QStringLiteral("DataFattura"), QStringLiteral("Cliente")}};

    // An invoice's instalments name it by its number as printed and its
    // year, and copy its date and customer; they go with it.
    out << Legame{
        .nome = QStringLiteral("le scadenze della fattura (%1)").arg(d.etichetta),
        .nomePadre = QStringLiteral("la fattura"),
        .padre = fattura,
        .figlio = {kScadenze,
                   QStringLiteral("Crediti"),
                   {QStringLiteral("IdFattura"), QStringLiteral("TipoFattura"), QStringLiteral("DataFattura"),
                    QStringLiteral("Debitore")}},
        .chiavePadre = [r](const Riga &f) -> QString {
            // Number and year as printed, then the year again after the bar, the form chiaveRata()
            // builds from an instalment. Changing one side alone would leave all the instalments
            // without their invoice.
            return documentoFattura(r, f) + QLatin1Char('|') + testo(f, "TipoFattura");
        },
        .chiaveFiglio = [r](const Riga &rata) { return chiaveRata(r, rata); },
        .valoriFiglio =
            [r](const Riga &f, const Riga &) {
                // Writes the naming fields as well as the copied ones, so an instalment carried to
                // a new number is found under the new key. The names differ between the two ends:
                // the invoice's Cliente becomes the instalment's Debitore.
                return Riga{{QStringLiteral("IdFattura"), documentoFattura(r, f)},
                            {QStringLiteral("TipoFattura"), testo(f, "TipoFattura")},
                            {QStringLiteral("DataFattura"), f.value(QStringLiteral("DataFattura"))},
                            {QStringLiteral("Debitore"), f.value(QStringLiteral("Cliente"))}};
            },
        .copie = {QStringLiteral("DataFattura"), QStringLiteral("Debitore")},
        .descrizione =
            [](const Riga &rata) {
                // Names the instalment by due date, amount and debtor, what tells apart the
                // instalments of one invoice; a missing due date reads "senza data".
                return QStringLiteral("scadenza del %1 di € %2 (%3)")
                    .arg(giorno(rata.value(QStringLiteral("Scadenza"))),
                         importo::mostra(importo::daValore(rata.value(QStringLiteral("Importo")))),
                         testo(rata, "Debitore"));
            },
        .cambio = Azione::Porta,
        .cancellazione = Azione::Prende,
        .filtro = perTesto("IdFattura"),
    };

    // The dossier an invoice sells names it in its sale reference and
    // copies its date.
    out << Legame{
        .nome = QStringLiteral("la vendita della pratica (%1)").arg(d.etichetta),
        .nomePadre = QStringLiteral("la fattura"),
        .padre = fattura,
        .figlio = {kPratiche,
                   QStringLiteral("Pratica"),
                   {QStringLiteral("NumFatturaVendita"), QStringLiteral("DataFattVendita")}},
        .chiavePadre =
            [r](const Riga &f) {
                // The last value is the dallaPratica flag, set to false here and in the child's
                // key alike: it is part of the written reference but must not keep an invoice from
                // its dossier.
                return testoRiferimento({r, numero(f, "NumeroFattura"), testo(f, "TipoFattura"), false});
            },
        .chiaveFiglio =
            [r](const Riga &p) {
                const auto rif = leggiRiferimento(testo(p, "NumFatturaVendita"));
                // A reference that cannot be read, or that names another register, gives no key:
                // the dossier was not sold by an invoice of this one.
                if (!rif || rif->registro != r)
                    return QString();
                // The reference is written anew from its parts and not compared as stored, so
                // different spellings that leggiRiferimento() reads alike give one key.
                return testoRiferimento({r, rif->numero, rif->anno, false});
            },
        .valoriFiglio =
            [r](const Riga &f, const Riga &p) {
                // The dossier's present reference is read again to keep its dallaPratica flag: the
                // invoice does not know it, and carrying a new number would otherwise reset it to
                // false.
                const auto rif = leggiRiferimento(testo(p, "NumFatturaVendita"));
                const bool dallaPratica = rif && rif->dallaPratica;
                // An invoice without a valid date writes Null into the sale date instead of an
                // invalid date.
                const QDate data = f.value(QStringLiteral("DataFattura")).toDate();
                Riga v{{QStringLiteral("NumFatturaVendita"),
                        testoRiferimento(
                            {r, numero(f, "NumeroFattura"), testo(f, "TipoFattura"), dallaPratica})},
                       {QStringLiteral("DataFattVendita"), data.isValid() ? QVariant(data) : QVariant()}};
                // DataFattVendita1 holds the same date as text. With no valid date the field is
                // left out of the row altogether, so these values do not touch the text, while the
                // date field beside it is set to Null.
                if (data.isValid())
                    v.insert(QStringLiteral("DataFattVendita1"), dataconv::formatDate(data));
                return v;
            },
        .copie = {QStringLiteral("DataFattVendita")},
        .descrizione = descriviPratica,
        .cambio = Azione::Porta,
        .cancellazione = Azione::Chiede,
        .unFiglio = true,
        .filtro = perNumeroIniziale("NumFatturaVendita"),
    };

    // An invoice names the dossier it was made from by its number and
    // copies its plate; a rental invoice names its letter instead.
    out << Legame{
        .nome = QStringLiteral("le fatture della pratica (%1)").arg(d.etichetta),
        .nomePadre = QStringLiteral("la pratica"),
        .padre = pratica,
        .figlio = {d.database, d.tabella, {QStringLiteral("Riferimento Pratica"), QStringLiteral("Targa")}},
        .chiavePadre = [](const Riga &p) { return numero(p, "NumRif"); },
        .chiaveFiglio =
            [](const Riga &f) {
                // Riferimento Pratica holds a dossier's number or, on a rental invoice, a letter's
                // number. Without this test, the rental invoice of letter 12 would pass for an
                // invoice of dossier 12.
                if (regolefatture::diNoleggio(testo(f, "FlagFattura")))
                    return QString();
                return testo(f, "Riferimento Pratica");
            },
        .valoriFiglio =
            [](const Riga &p, const Riga &) {
                // The number is written through numero(), in the same text form that chiavePadre
                // gives, and the plate is taken as the dossier has it.
                return Riga{{QStringLiteral("Riferimento Pratica"), numero(p, "NumRif")},
                            {QStringLiteral("Targa"), p.value(QStringLiteral("Targa"))}};
            },
        .copie = {QStringLiteral("Targa")},
        .descrizione = [r](const Riga &f) { return descriviFattura(r, f); },
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perTesto("Riferimento Pratica"),
    };

    // An invoice names its customer by the register's code.
    out << Legame{
        .nome = QStringLiteral("le fatture del cliente (%1)").arg(d.etichetta),
        .nomePadre = QStringLiteral("il cliente"),
        .padre = cliente,
        .figlio = {d.database, d.tabella, {QStringLiteral("CodiceCliente")}},
        .chiavePadre = idCliente,
        .chiaveFiglio = [](const Riga &f) { return numero(f, "CodiceCliente"); },
        .valoriFiglio =
            [](const Riga &c, const Riga &) {
                // Only the code ties the invoice to the customer. The link declares no copied
                // fields, so the customer's name on the invoice is not part of it.
                return Riga{{QStringLiteral("CodiceCliente"), numero(c, "IdCliente")}};
            },
        .descrizione = [r](const Riga &f) { return descriviFattura(r, f); },
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("CodiceCliente"),
    };
    return out;
}

// The rental letter: its invoice, its customer, its fleet vehicle.
QList<Legame> legamiDelNoleggio()
{
    // Only the FattureIva register appears as the child of a letter here; the customer and the
    // vehicle are parents of the letter itself.
    QList<Legame> out;
    const Capo cliente = capoCliente();
    // A rental invoice names its letter by the letter's number.
    out << Legame{
        .nome = QStringLiteral("la fattura della lettera di noleggio"),
        .nomePadre = QStringLiteral("la lettera di noleggio"),
        .padre = {kNoleggio, QStringLiteral("Noleggio"), {QStringLiteral("NLettera")}},
        .figlio = {databaseRegistro(RegistroFatture::FattureIva),
                   tabellaRegistro(RegistroFatture::FattureIva),
                   {QStringLiteral("Riferimento Pratica")}},
        .chiavePadre = [](const Riga &l) { return numero(l, "NLettera"); },
        .chiaveFiglio =
            [](const Riga &f) {
                // The reverse of the test in the dossier's link: the type code sends an invoice to
                // one of the two links, never to both.
                if (!regolefatture::diNoleggio(testo(f, "FlagFattura")))
                    return QString();
                return testo(f, "Riferimento Pratica");
            },
        .valoriFiglio =
            [](const Riga &l, const Riga &) {
                // The child's column is the same one the dossier link writes, here filled with the
                // letter's number.
                return Riga{{QStringLiteral("Riferimento Pratica"), numero(l, "NLettera")}};
            },
        .descrizione = [](const Riga &f) { return descriviFattura(RegistroFatture::FattureIva, f); },
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perTesto("Riferimento Pratica"),
    };

    // A rental letter names its customer and its fleet vehicle, whose plate it copies.
    out << Legame{
        .nome = QStringLiteral("le lettere di noleggio del cliente"),
        .nomePadre = QStringLiteral("il cliente"),
        .padre = cliente,
        .figlio = {kNoleggio, QStringLiteral("Noleggio"), {QStringLiteral("IdCliente")}},
        .chiavePadre = idCliente,
        .chiaveFiglio = [](const Riga &l) { return numero(l, "IdCliente"); },
        .valoriFiglio =
            [](const Riga &c, const Riga &) {
                // The code is passed on as stored, with its own type; numero() serves for the
                // comparison, where text is needed.
                return Riga{{QStringLiteral("IdCliente"), c.value(QStringLiteral("IdCliente"))}};
            },
        .descrizione = descriviLettera,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("IdCliente"),
    };
    // The vehicle's IdVeicolo decides which letters belong to it, while the plate is declared as a
    // copy. Matching by number lets a letter find its vehicle even where the two plates differ.
    out << Legame{
        .nome = QStringLiteral("le lettere di noleggio del veicolo"),
        .nomePadre = QStringLiteral("il veicolo della flotta"),
        .padre = {QStringLiteral("Veicoli.mdb"),
                  QStringLiteral("Veicoli"),
                  {QStringLiteral("IdVeicolo"), QStringLiteral("Targa")}},
        .figlio = {kNoleggio,
                   QStringLiteral("Noleggio"),
                   {QStringLiteral("IdVeicolo"), QStringLiteral("Targa")}},
        .chiavePadre = [](const Riga &v) { return numero(v, "IdVeicolo"); },
        .chiaveFiglio = [](const Riga &l) { return numero(l, "IdVeicolo"); },
        .valoriFiglio =
            [](const Riga &v, const Riga &) {
                // Both values go over as the vehicle has them, the plate without trimming.
                return Riga{{QStringLiteral("IdVeicolo"), v.value(QStringLiteral("IdVeicolo"))},
                            {QStringLiteral("Targa"), v.value(QStringLiteral("Targa"))}};
            },
        .copie = {QStringLiteral("Targa")},
        .descrizione = descriviLettera,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("IdVeicolo"),
    };
    return out;
}

// What names a customer or a supplier by the register's code: a dossier's
// buyer, the cash book's movements.
QList<Legame> legamiDelleAnagrafiche()
{
    // The links below match by code alone and declare no copied fields.
    QList<Legame> out;
    const Capo cliente = capoCliente();
    // A dossier names its buyer by the register's code; the buyer's
    // particulars beside it are the sale's, kept as they were.
    out << Legame{
        .nome = QStringLiteral("le pratiche del cliente"),
        .nomePadre = QStringLiteral("il cliente"),
        .padre = cliente,
        .figlio = {kPratiche, QStringLiteral("Pratica"), {QStringLiteral("CodIntestatario")}},
        .chiavePadre = idCliente,
        .chiaveFiglio = [](const Riga &p) { return numero(p, "CodIntestatario"); },
        .valoriFiglio =
            [](const Riga &c, const Riga &) {
                // The parent's IdCliente goes into a column with another name, CodIntestatario;
                // the fields with the buyer's particulars are not listed, so the link leaves them
                // alone.
                return Riga{{QStringLiteral("CodIntestatario"), c.value(QStringLiteral("IdCliente"))}};
            },
        .descrizione = descriviPratica,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("CodIntestatario"),
    };

    // A cash-book movement names its customer, or its supplier, by the register's code.
    const auto descriviMovimento = [](const Riga &m) {
        // Shared by the customer's and the supplier's link, whose children are rows of the same
        // table.
        return QStringLiteral("movimento del %1: %2")
            .arg(giorno(m.value(QStringLiteral("DataMovimento"))), testo(m, "Descrizione"));
    };
    // A movement has one column for each kind of code. This link reads CodCli and the next reads
    // CodFor, so customer 5 and supplier 5 are not confused; a movement with 0 or Null in a column
    // belongs to nobody through it.
    out << Legame{
        .nome = QStringLiteral("i movimenti di prima nota del cliente"),
        .nomePadre = QStringLiteral("il cliente"),
        .padre = cliente,
        .figlio = {QStringLiteral("PrimaNota.mdb"), QStringLiteral("PrimaNota"), {QStringLiteral("CodCli")}},
        .chiavePadre = idCliente,
        .chiaveFiglio = [](const Riga &m) { return numero(m, "CodCli"); },
        .valoriFiglio =
            [](const Riga &c, const Riga &) {
                // The code is written into CodCli alone, so the movement's supplier stays as it
                // is.
                return Riga{{QStringLiteral("CodCli"), c.value(QStringLiteral("IdCliente"))}};
            },
        .descrizione = descriviMovimento,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("CodCli"),
    };
    // Suppliers have their own numbering in Tabelle.mdb, with Codice as the key, so the shared
    // customer parent cannot serve here.
    out << Legame{
        .nome = QStringLiteral("i movimenti di prima nota del fornitore"),
        .nomePadre = QStringLiteral("il fornitore"),
        .padre = {QStringLiteral("Tabelle.mdb"), QStringLiteral("Fornitori"), {QStringLiteral("Codice")}},
        .figlio = {QStringLiteral("PrimaNota.mdb"), QStringLiteral("PrimaNota"), {QStringLiteral("CodFor")}},
        .chiavePadre = [](const Riga &f) { return numero(f, "Codice"); },
        .chiaveFiglio = [](const Riga &m) { return numero(m, "CodFor"); },
        .valoriFiglio =
            [](const Riga &f, const Riga &) {
                return Riga{{QStringLiteral("CodFor"), f.value(QStringLiteral("Codice"))}};
            },
        .descrizione = descriviMovimento,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("CodFor"),
    };
    return out;
}

// What names a dossier beside its invoices: the transport documents, the
// car-tax suspension rows of its vehicle.
QList<Legame> legamiDellaPratica()
{
    // The two links see the dossier through different keys: its number for the transport
    // documents, the vehicle's plate for the suspension rows. The second therefore declares its
    // parent itself, with Targa as the only field.
    QList<Legame> out;
    const Capo pratica = capoPratica();
    // A transport document names the dossier its fill by plate read; the
    // paper went with the vehicle, so the dossier stays while it does.
    out << Legame{
        .nome = QStringLiteral("i documenti di trasporto della pratica"),
        .nomePadre = QStringLiteral("la pratica"),
        .padre = pratica,
        .figlio = {QStringLiteral("Trasporto.mdb"),
                   QStringLiteral("Trasporto"),
                   {QStringLiteral("Riferimento Pratica")}},
        .chiavePadre = [](const Riga &p) { return numero(p, "NumRif"); },
        .chiaveFiglio = [](const Riga &t) { return numero(t, "Riferimento Pratica"); },
        .valoriFiglio =
            [](const Riga &p, const Riga &) {
                // The plate on the document is not among these values: the link is the number
                // alone.
                return Riga{{QStringLiteral("Riferimento Pratica"), numero(p, "NumRif")}};
            },
        .descrizione = descriviTrasporto,
        .cambio = Azione::Rifiuta,
        .cancellazione = Azione::Rifiuta,
        .filtro = perNumero("Riferimento Pratica"),
    };

    // A car-tax suspension row names its dossier's vehicle by plate; the
    // dossiers of one vehicle share it.
    out << Legame{
        .nome = QStringLiteral("le righe di sospensione del bollo della pratica"),
        .nomePadre = QStringLiteral("la pratica"),
        .padre = {kPratiche, QStringLiteral("Pratica"), {QStringLiteral("Targa")}},
        .figlio = {QStringLiteral("Esenzione.mdb"), QStringLiteral("Esenzione"), {QStringLiteral("Targa")}},
        .chiavePadre = [](const Riga &p) { return targa(p, "Targa"); },
        .chiaveFiglio = [](const Riga &e) { return targa(e, "Targa"); },
        .valoriFiglio =
            [](const Riga &p, const Riga &) {
                // The plate is written trimmed but otherwise as the dossier has it, while the
                // match uses its reduced form from targa(): a change of spacing that targa()
                // ignores still leads to the same rows.
                return Riga{{QStringLiteral("Targa"), testo(p, "Targa")}};
            },
        .descrizione =
            [](const Riga &e) {
                // Plate, four-month period and year together tell one row from the others, since a
                // vehicle may have several.
                return QStringLiteral("riga di sospensione del bollo (targa %1, %2 %3)")
                    .arg(testo(e, "Targa"), testo(e, "Quadrimestre"), testo(e, "Anno"));
            },
        .cambio = Azione::Porta,
        .cancellazione = Azione::Rifiuta,
        .chiaveUnica = false,
        .filtro = perTarga("Targa"),
    };
    return out;
}

QList<Legame> dichiarati()
{
    QList<Legame> out;
    // Every register gets the same set of links, told apart by the register's label at the end of
    // their names. The label matters beyond the messages: a pending note finds its link again by
    // name, so two registers with one label would mix their notes.
    for (const DatiRegistro &d : registriFatture())
        out << legamiDelleFatture(d);
    out << legamiDelNoleggio() << legamiDelleAnagrafiche() << legamiDellaPratica();
    return out;
}

// Letters and digits only, in capitals: how a name made of a record's
// values is compared with the record, whatever the name made of the rest.
QString soloLettereECifre(const QString &s)
{
    // "ab 123-cd" becomes "AB123CD". Text made only of blanks and signs becomes empty.
    QString out;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

QList<LegameFile> fileDichiarati()
{
    // An entry gives its own name, the parent's, the folder, the parent's end, and then two
    // functions: the key read from a file name and the key made from a record. As with the links,
    // the two must agree in form.
    QList<LegameFile> out;
    // "<documento>_<TARGA>.pdf" (an imported copy) or ".jpg" (a scanned page).
    out << LegameFile{QStringLiteral("gli allegati della pratica"),
                      QStringLiteral("la pratica"),
                      QStringLiteral("Img"),
                      {QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), {QStringLiteral("Targa")}},
                      [](const QString &file) {
                          // Everything after the last dot, in lower case, so ".PDF" counts as
                          // ".pdf"; the base keeps any earlier dots.
                          const QString estensione = file.section(QLatin1Char('.'), -1).toLower();
                          const QString base = file.section(QLatin1Char('.'), 0, -2);
                          // A file of another kind, or without an underscore to set off the plate,
                          // gives no key and so names no dossier.
                          if ((estensione != QLatin1String("pdf") && estensione != QLatin1String("jpg")) ||
                              !base.contains(QLatin1Char('_')))
                              return QString();
                          // The plate is what follows the last underscore: "fattura_acquisto_AB
                          // 123 CD.pdf" gives "AB123CD". Underscores in the document's own name
                          // therefore do no harm.
                          return soloLettereECifre(base.section(QLatin1Char('_'), -1));
                      },
                      [](const Riga &p) { return soloLettereECifre(testo(p, "Targa")); }};
    // "<numero>_<TARGA>_contratto.doc".
    out << LegameFile{QStringLiteral("il documento del contratto"),
                      QStringLiteral("il contratto"),
                      QStringLiteral("Docs"),
                      {QStringLiteral("Contratti.mdb"),
                       QStringLiteral("Contratti"),
                       {QStringLiteral("NContratto"), QStringLiteral("Targa")}},
                      [](const QString &file) -> QString {
                          static const QString kCoda = QStringLiteral("_contratto.doc");
                          // The ending is compared without regard to case, and a file without it
                          // is none of the contracts' documents. The cut below relies on this
                          // test, as it removes the ending by its length.
                          if (!file.endsWith(kCoda, Qt::CaseInsensitive))
                              return QString();
                          // "12_AB 123 CD_contratto.doc" leaves "12_AB 123 CD", and the key
                          // becomes "12|AB123CD".
                          const QString base = file.left(file.size() - kCoda.size());
                          // The number ends at the first underscore and all the rest is plate; any
                          // underscore inside it is dropped by soloLettereECifre(). The bar keeps
                          // number and plate apart, so 1 with "2AB" and 12 with "AB" stay
                          // different.
                          return soloLettereECifre(base.section(QLatin1Char('_'), 0, 0)) + QLatin1Char('|') +
                                 soloLettereECifre(base.section(QLatin1Char('_'), 1));
                      },
                      [](const Riga &c) -> QString {
                          // The record's values lose their blanks and signs just as the file
                          // name's do, so a character changed or dropped when the file was named
                          // does not break the match.
                          return soloLettereECifre(testo(c, "NContratto")) + QLatin1Char('|') +
                                 soloLettereECifre(testo(c, "Targa"));
                      }};
    // The electronic invoice's file in Fatture, named by the record of each
    // invoice's last file. A file no record names is an earlier send of an
    // invoice, kept as it was sent; a record whose invoice was deleted keeps
    // that number from being given again: neither is broken. A record whose
    // file is gone is.
    LegameFile elettronica{QStringLiteral("il file della fattura elettronica"),
                           QStringLiteral("la fattura elettronica"),
                           QStringLiteral("Fatture"),
                           {QStringLiteral("Tabelle.mdb"),
                            QStringLiteral("FileFatturaElettronica"),
                            {QStringLiteral("Registro"), QStringLiteral("NumeroFattura"),
                             QStringLiteral("TipoFattura"), QStringLiteral("NomeFile")}},
                           [](const QString &) { return QString(); },
                           [](const Riga &f) { return testo(f, "NomeFile"); }};
    // The direction is turned round here: the file's key function answers empty for any name, and
    // the record says which file it expects. An empty NomeFile means that it expects none.
    elettronica.fileDelPadre = [](const Riga &f) { return testo(f, "NomeFile"); };
    // The record stores the register as an archive name. It is looked up among the registers,
    // whatever its case, to print the number in that register's own form and with its label.
    elettronica.descrizionePadre = [](const Riga &f) {
        for (const DatiRegistro &d : registriFatture())
            if (d.database.compare(testo(f, "Registro"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("fattura n° %1 (%2)")
                    .arg(numeroDocumento(d.registro, testo(f, "NumeroFattura"), testo(f, "TipoFattura")),
                         d.etichetta);
        // Reached when no register has that archive name: the stored number, year and archive are
        // shown as they are, so the record can still be identified.
        return QStringLiteral("fattura n° %1/%2 (%3)")
            .arg(testo(f, "NumeroFattura"), testo(f, "TipoFattura"), testo(f, "Registro"));
    };
    // Added last, after its two extra functions are set, because the list takes a copy of the
    // entry.
    out << elettronica;
    return out;
}

} // namespace

const QList<Legame> &tuttiILegami()
{
    // Built at the first call and then unchanged until the program ends. Callers hold pointers to
    // its entries, as portaIlCambio() does with `const Legame *`, and these stay valid because the
    // list is never rebuilt.
    static const QList<Legame> legami = dichiarati();
    return legami;
}

const QList<LegameFile> &tuttiIFile()
{
    // Kept in the same way as the links: built once, at first use, and shared by all callers.
    static const QList<LegameFile> file = fileDichiarati();
    return file;
}

} // namespace legami

namespace legami {

namespace {

// Columns whose names suggest another record but which name none, each with its reason. A column
// belongs here or in a link: one that begins to name a record must move from this list to
// dichiarati().
QList<NonLegame> nonLegamiDichiarati()
{
    // The texts are read as UTF-8 because the reasons contain accented letters, such as "più" and
    // "perché".
    const auto riga = [](const char *archivio, const char *tabella, const char *campo, const char *perche) {
        return NonLegame{QString::fromUtf8(archivio), QString::fromUtf8(tabella), QString::fromUtf8(campo),
                         QString::fromUtf8(perche)};
    };
    // The entries tied to one fixed column come first; the loops after them add those that repeat
    // over several tables, registers or fields.
    QList<NonLegame> out = {
        riga("Pratiche.mdb", "Pratica", "GiaTarga",
             "la targa che il veicolo aveva prima: nessun record la porta più"),
        riga("Pratiche.mdb", "Pratica", "TargaPermuta",
             "il veicolo dato in permuta, che non ha una pratica sua"),
        riga("Pratiche.mdb", "Pratica", "NumeroFatturaAcquisto",
             "la fattura del fornitore, un documento suo che il programma non tiene"),
        riga("Pratiche.mdb", "Pratica", "DataFatturaAcquisto",
             "la data della fattura del fornitore, un documento suo che il programma non tiene"),
        riga("Pratiche.mdb", "Pratica", "DataFatturaAcquisto1",
             "la data della fattura del fornitore come testo, gemella di DataFatturaAcquisto"),
        riga("Pratiche.mdb", "Pratica", "FatturaVendita",
             "il segno che la pratica è fatturata; la fattura la nomina NumFatturaVendita"),
        riga("Contratti.mdb", "Contratti", "Targa",
             "una copia della targa al momento del contratto: il contratto non nomina la pratica, e può "
             "essere di un veicolo che una pratica non ha"),
        riga("Contratti.mdb", "Contratti", "TargaPermuta",
             "il veicolo dato in permuta, che non ha una pratica sua"),
        riga("Trasporto.mdb", "Trasporto", "Targa",
             "la targa stampata sul documento come fu digitata; la pratica la nomina Riferimento Pratica"),
        riga("scadenze.mdb", "Debiti", "IdFattura",
             "la fattura del fornitore di un debito, un documento suo che il programma non tiene"),
        riga("scadenze.mdb", "Debiti", "DataFattura",
             "la data della fattura del fornitore di un debito, un documento suo"),
        riga("scadenze.mdb", "Crediti", "Numero Registrazione",
             "il numero proprio della scadenza nel suo scadenzario"),
        riga("scadenze.mdb", "Debiti", "Numero Registrazione",
             "il numero proprio della scadenza nel suo scadenzario"),
        riga("PrimaNota.mdb", "PrimaNota", "Noperazione",
             "il numero dell'operazione della banca (assegno, bonifico), un documento suo"),
        riga("Noleggio.mdb", "Noleggio", "NDocumento",
             "il numero del documento d'identità del cliente, rilasciato da un ente"),
        riga("Clienti.mdb", "Clienti", "NDocumento",
             "il numero del documento d'identità del cliente, rilasciato da un ente"),
        riga("Contratti.mdb", "Contratti", "NDocumento",
             "il numero del documento d'identità dell'acquirente, rilasciato da un ente"),
        riga("Contratti.mdb", "Contratti", "NContratto",
             "il numero proprio del contratto; il suo documento in Docs porta il suo nome"),
        riga("Tabelle.mdb", "FileFatturaElettronica", "NumeroFattura",
             "il numero della fattura di un file elettronico: resta dopo che la fattura è cancellata, perché "
             "quel numero non sia dato ancora"),
        riga("Tabelle.mdb", "FileFatturaElettronica", "TipoFattura",
             "l'anno della fattura di un file elettronico: resta dopo che la fattura è cancellata, perché "
             "quel numero non sia dato ancora"),
        riga("Esenzione.mdb", "Esenzione", "NRecord",
             "il numero d'ordine della riga nel file della sospensione, proprio della riga"),
        riga("Preventivi.mdb", "Preventivi", "FatturaIva",
             "un sì/no del preventivo: il prezzo con l'IVA esposta; non nomina una fattura"),
        riga("Modelli.mdb", "Modello1", "Targa",
             "la targa digitata sul modulo di passaggio, un foglio a sé che non nomina la pratica"),
    };
    // Where a form prints the plate: a place on the page, no plate.
    for (const char *tabella : {"Flag", "Flag1"})
        for (const char *campo : {"TargaX", "TargaY"})
            out << riga("Coordinate.mdb", tabella, campo,
                        "il punto della pagina dove il modulo stampa la targa, non una targa");
    // Every register: the type code.
    for (const DatiRegistro &d : registriFatture())
        out << NonLegame{d.database, d.tabella, QStringLiteral("FlagFattura"),
                         QStringLiteral("il tipo della fattura (\"2\", \"20\"…), non il numero di un'altra")};
    // The old register, kept to be read: nothing writes it, and what it names
    // stays as it was written.
    for (const char *campo :
         {"NumeroFattura", "TipoFattura", "CodiceCliente", "Riferimento Pratica", "Targa"})
        out << riga("Fatture.mdb", "FattureIva", campo,
                    "un registro di fatture di prima, solo da leggere: nessuna finestra lo scrive");
    // The notes of an operation across two archives, kept until it is complete.
    for (const char *campo : {"IdPratica", "FatturaVendita", "NumFatturaVendita"})
        out << riga("Pratiche.mdb", "VenditeInSospeso", campo,
                    "nota di un'operazione su due archivi, tenuta finché l'operazione non è completa");
    // These columns repeat the names of the real ones in Crediti, but belong to the note's own
    // table and not to an instalment.
    for (const char *campo : {"IdFattura", "TipoFattura", "Numero Registrazione"})
        out << riga("scadenze.mdb", "RateInSospeso", campo,
                    "nota di un'operazione su due archivi, tenuta finché l'operazione non è completa");
    return out;
}

} // namespace

QList<NonLegame> colonneNonLegami()
{
    // The list is put together anew at each call and returned by value, unlike the two tables
    // above. An archive with no numbers to keep gets no entry for the table of kept numbers.
    QList<NonLegame> out = nonLegamiDichiarati();
    // Every archive's numbers kept once given: a number, no record.
    for (const QString &archivio : Schema::databases())
        if (!Schema::numeriTenuti(archivio).isEmpty())
            out << NonLegame{
                archivio, kTabellaNumeriTenuti, QStringLiteral("Numero"),
                QStringLiteral("un numero già dato, tenuto perché non sia dato ancora anche dopo "
                               "che il suo record è stato cancellato")};
    return out;
}

} // namespace legami
