// The table of rules of the stored data. Each entry says what it reads and
// how a row breaks it; the data layer, the folder's check and the tests
// read nothing else.
#include "RegoleDati.h"

#include <QFile>
#include <QHash>

#include "Database.h"
#include "Importo.h"
#include "Parse.h"
#include "Recordset.h"
#include "RegistriFatture.h"
#include "RegoleScritture.h"
#include "Schema.h"

using namespace registrifatture;

namespace legami {

namespace {

// siStaPortando matches this name by its lower-case text, so it has to equal the name the open
// Database gives, apart from case.
const QString kArchivioScadenze = QStringLiteral("scadenze.mdb");
const QString kCrediti = QStringLiteral("Crediti");
const QString kDebiti = QStringLiteral("Debiti");

// A field the row does not have reads as empty text, the same as a null one.
QString valoreInTesto(const Riga &r, const char *campo)
{
    return r.value(QString::fromUtf8(campo)).toString().trimmed();
}

// The archives whose children the link table is carrying now, by name.
QHash<QString, int> &portatiOra()
{
    // One table for the whole process. It counts rather than flags, so when two carries overlap
    // the archive stays marked until both have ended.
    static QHash<QString, int> archivi;
    return archivi;
}

// An archive never marked reads as 0, without an entry being added.
bool siStaPortando(const QString &archivio)
{
    return portatiOra().value(archivio.toLower()) > 0;
}

// The register keeps its amounts as the invoice shows them ("1.220,00").
Currency totaleDellaFattura(const Riga &f)
{
    // The stored type decides the reading: text goes through importo::leggi, other types through
    // importo::daValore. A total that cannot be read becomes Currency(), the value from which
    // sommaDelleRate starts.
    const QVariant v = f.value(QStringLiteral("Totale"));
    const std::optional<Currency> t =
        v.typeId() == QMetaType::QString ? importo::leggi(v.toString()) : importo::daValore(v);
    return t.value_or(Currency());
}

// An instalment without an amount adds nothing to the sum.
Currency sommaDelleRate(const QList<Riga> &rate)
{
    Currency somma;
    for (const Riga &r : rate)
        somma =
            importo::somma(somma, importo::daValore(r.value(QStringLiteral("Importo"))).value_or(Currency()))
                .value_or(somma);
    return somma;
}

// Each register's link of its instalments.
struct RateDelRegistro {
    // Neither pointer is owned: they aim into the lists of registers and of links, which must
    // outlive this pair.
    const DatiRegistro *registro;
    const Legame *legame;
};
// A register has an entry only if deleting its invoice takes rows of Crediti; the rules on
// instalments pass over the others.
QList<RateDelRegistro> legamiDelleRate()
{
    QList<RateDelRegistro> out;
    for (const DatiRegistro &d : registriFatture())
        if (const Legame *l = legameCheSiPrende(d.database, d.tabella, kCrediti))
            out << RateDelRegistro{&d, l};
    return out;
}

// The stored invoice of `r` an instalment names by `chiave` (the link's);
// nullopt when the register holds none.
std::optional<Riga> fatturaDellaChiave(const RateDelRegistro &r, const QString &chiave, const Riga &rata)
{
    // A register not on disk holds no invoice, so the instalment is not bound by it.
    if (!QFile::exists(Database::filePath(r.registro->database)))
        return std::nullopt;
    bool ok = false;
    // Only the part before the slash is the number: "12/A" searches for 12, while a text that is
    // not a number finds no invoice.
    const qlonglong numero = valoreInTesto(rata, "IdFattura").section(QLatin1Char('/'), 0, 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    auto db = Database::open(r.registro->database);
    auto rs =
        db->openRecordset(QStringLiteral("select * from [%1] where [NumeroFattura] = ? and [TipoFattura] = ?")
                              .arg(r.registro->tabella),
                          RecordsetType::Snapshot, {numero, valoreInTesto(rata, "TipoFattura")});
    for (; !rs->eof(); rs->moveNext()) {
        const Riga f = rigaCorrente(*rs);
        // Number and type only narrow the search; the link's key decides which row is the invoice.
        if (r.legame->chiavePadre(f) == chiave)
            return f;
    }
    return std::nullopt;
}

QString numeroStampato(const RateDelRegistro &r, const Riga &f)
{
    return numeroDocumento(r.registro->registro, valoreInTesto(f, "NumeroFattura"),
                           valoreInTesto(f, "TipoFattura"));
}

// A missing or unreadable date becomes nullopt, which rifiutoRataDiUnAltro refuses when the
// invoice has a date.
std::optional<QDate> dataDellaRata(const Riga &rata)
{
    const QDate d = rata.value(QStringLiteral("DataFattura")).toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// A receivable written: at most what its invoice leaves, of its customer
// and date. A row naming no invoice of the registers is not bound.
QString rataDellaFattura(const Riga &rata)
{
    // fatturaDelleRate wants the instalments to carry the invoice's new customer and date already,
    // while this check compares them with the stored invoice. The mark set by portaAiFigli breaks
    // that circle; without it an instalment carried ahead of its invoice would be refused.
    if (siStaPortando(kArchivioScadenze))
        return {};
    for (const RateDelRegistro &r : legamiDelleRate()) {
        const QString chiave = r.legame->chiaveFiglio(rata);
        if (chiave.isEmpty())
            continue;
        const std::optional<Riga> f = fatturaDellaChiave(r, chiave, rata);
        if (!f)
            continue;
        const QString numero = numeroStampato(r, *f);
        // Customer and date are judged before the amount, so a row wrong in both gets only this
        // message.
        if (const auto altro = rifiutoRataDiUnAltro(numero, valoreInTesto(*f, "Cliente"),
                                                    f->value(QStringLiteral("DataFattura")).toDate(),
                                                    valoreInTesto(rata, "Debitore"), dataDellaRata(rata)))
            return altro->messaggio;
        const Currency questa = importo::daValore(rata.value(QStringLiteral("Importo"))).value_or(Currency());
        QList<Riga> altre = figliDelLegame(*r.legame, *f);
        // The stored siblings may include the old version of this very row, which would count
        // twice. With a total of 1000 and instalments of 400 and 600, lowering the 600 to 500 must
        // add up 400 + 500, not 400 + 600 + 500.
        altre.removeIf([&](const Riga &x) {
            return x.value(QStringLiteral("Numero Registrazione")) ==
                   rata.value(QStringLiteral("Numero Registrazione"));
        });
        // The first register that holds the named invoice settles the matter; later ones are not
        // asked.
        return rifiutoRataOltreIlTotale(numero, totaleDellaFattura(*f), sommaDelleRate(altre), questa,
                                        QStringLiteral("IMPORTO PAGAMENTO"));
    }
    return {};
}

// An invoice written: its TOTALE holds its instalments, which carry its
// customer and date.
QString fatturaDelleRate(const RateDelRegistro &r, const Riga &f)
{
    // Found by the key of the row being checked. An invoice without instalments may have any
    // total, customer and date.
    const QList<Riga> rate = figliDelLegame(*r.legame, f);
    if (rate.isEmpty())
        return {};
    const QString numero = numeroStampato(r, f);
    const Currency totale = totaleDellaFattura(f);
    const Currency somma = sommaDelleRate(rate);
    // An equal sum is allowed: instalments of 400 and 600 fit a total of 1000, but a total of 999
    // is refused.
    if (somma > totale) {
        QStringList elenco;
        for (const Riga &x : rate)
            elenco << r.legame->descrizione(x);
        return QStringLiteral("Il TOTALE %1 della fattura %2 è minore delle sue scadenze, che fanno %3 (%4): "
                              "prima si cambiano o si eliminano le scadenze !!!")
            .arg(importo::mostra(totale), numero, importo::mostra(somma), elenco.join(QStringLiteral("; ")));
    }
    for (const Riga &x : rate) {
        // valoriFiglio says what the instalment would carry if taken from this invoice, and each
        // copied field must agree with it. A new customer or date therefore has to reach the
        // instalments before the invoice passes.
        const Riga atteso = r.legame->valoriFiglio(f, x);
        for (const QString &copia : r.legame->copie)
            if (!valoriUguali(x.value(copia), atteso.value(copia)))
                return QStringLiteral(
                           "La fattura %1 non può avere il cliente o la data diversi dalla sua %2 !!!")
                    .arg(numero, r.legame->descrizione(x));
    }
    return {};
}

QString nomeDellaScadenza(const Riga &s)
{
    const QString chi = valoreInTesto(s, "Debitore");
    return QStringLiteral("scadenza n° %1%2")
        .arg(valoreInTesto(s, "Numero Registrazione"),
             chi.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(chi));
}

// A deadline of either book: a due date and an amount, 0 allowed.
QString scadenzaCompleta(const Riga &s)
{
    // The date is checked first, so a row lacking both date and amount is told only of the date.
    if (!s.value(QStringLiteral("Scadenza")).toDate().isValid())
        return QStringLiteral("Manca la DATA SCADENZA PAG. della %1: una scadenza senza data non è in nessun "
                              "elenco delle scadenze !!!")
            .arg(nomeDellaScadenza(s));
    // Tests whether there is an amount, not how much it is, so 0 passes.
    if (!importo::daValore(s.value(QStringLiteral("Importo"))))
        return QStringLiteral(
                   "Manca l'IMPORTO PAGAMENTO della %1: una scadenza ha il suo importo, anche 0 !!!")
            .arg(nomeDellaScadenza(s));
    return {};
}

// `letture` does more than describe a rule: a table missing from it never reaches `controlla`,
// either on a write or in verificaRegole. An empty text from `controlla` means the row is in
// order.
QList<Regola> regoleDichiarate()
{
    QList<Regola> out;

    // Instalments belong to their invoice, whichever of the two changes.
    Regola rate{
        .nome = QStringLiteral("le scadenze entro il totale della fattura, del suo cliente e della sua data"),
        .letture = {{kArchivioScadenze,
                     kCrediti,
                     {QStringLiteral("IdFattura"), QStringLiteral("TipoFattura"), QStringLiteral("Debitore"),
                      QStringLiteral("DataFattura"), QStringLiteral("Importo")}}},
        .controlla = {}};
    // The register tables come from the link table, so a register whose link takes rows of Crediti
    // enters the rule without a change here.
    for (const RateDelRegistro &r : legamiDelleRate())
        rate.letture << Lettura{r.registro->database,
                                r.registro->tabella,
                                {QStringLiteral("NumeroFattura"), QStringLiteral("TipoFattura"),
                                 QStringLiteral("Cliente"), QStringLiteral("DataFattura"),
                                 QStringLiteral("Totale")}};
    // One function serves both sides: a row of Crediti is measured against its invoice, a register
    // row against its instalments. The other tables of the deadlines archive get an empty answer.
    rate.controlla = [](const QString &archivio, const QString &tabella, const Riga &riga) -> QString {
        if (Schema::sameDatabase(archivio, kArchivioScadenze))
            return tabella.compare(kCrediti, Qt::CaseInsensitive) == 0 ? rataDellaFattura(riga) : QString();
        for (const RateDelRegistro &r : legamiDelleRate())
            if (Schema::sameDatabase(archivio, r.registro->database) &&
                tabella.compare(r.registro->tabella, Qt::CaseInsensitive) == 0)
                return fatturaDelleRate(r, riga);
        return {};
    };
    // The list takes a copy, so `letture` and `controlla` must be complete by now.
    out << rate;

    out << Regola{
        .nome = QStringLiteral("una scadenza ha la sua data e il suo importo"),
        .letture = {{kArchivioScadenze, kCrediti, {QStringLiteral("Scadenza"), QStringLiteral("Importo")}},
                    {kArchivioScadenze, kDebiti, {QStringLiteral("Scadenza"), QStringLiteral("Importo")}}},
        .controlla = [](const QString &, const QString &, const Riga &riga) {
            // Archive and table are ignored because both books keep the two fields under the same
            // names.
            return scadenzaCompleta(riga);
        }};
    return out;
}

} // namespace

// Built at the first call and kept until the program ends. The registers and links must be
// declared by then, as later ones would not enter `letture`.
const QList<Regola> &tutteLeRegole()
{
    static const QList<Regola> regole = regoleDichiarate();
    return regole;
}

bool leggeLaTabella(const Regola &r, const QString &archivio, const QString &tabella)
{
    for (const Lettura &l : r.letture)
        if (Schema::sameDatabase(l.archivio, archivio) &&
            l.tabella.compare(tabella, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Stops at the first refusal, in the order of the rules and then of the rows, and throws its
// message as a DbError. verificaRegole collects them all instead.
void controllaRegole(const QString &archivio, const QString &tabella, const QList<Riga> &righe)
{
    for (const Regola &r : tutteLeRegole()) {
        if (!leggeLaTabella(r, archivio, tabella))
            continue;
        for (const Riga &riga : righe)
            if (const QString no = r.controlla(archivio, tabella, riga); !no.isEmpty())
                throw DbError(no);
    }
}

void sorvegliaRegole()
{
    // The first function tells whether any rule reads a table; the second checks the rows and
    // throws.
    regolescritture::imposta({[](const QString &archivio, const QString &tabella) {
                                  for (const Regola &r : tutteLeRegole())
                                      if (leggeLaTabella(r, archivio, tabella))
                                          return true;
                                  return false;
                              },
                              controllaRegole});
}

QString Infrazione::testo() const
{
    return regola + QStringLiteral(": ") + messaggio;
}

// Runs the same checks on what is stored, so one disagreement can appear several times. A total of
// 900 with instalments of 400 and 600 gives three entries: one from the invoice and one from each
// instalment, since either added to the other makes 1000.
QList<Infrazione> verificaRegole()
{
    QList<Infrazione> out;
    for (const Regola &r : tutteLeRegole())
        for (const Lettura &l : r.letture) {
            // Absent archives and tables are skipped: a folder without them breaks no rule.
            if (!QFile::exists(Database::filePath(l.archivio)))
                continue;
            auto db = Database::open(l.archivio);
            if (!db->tableNames().contains(l.tabella, Qt::CaseInsensitive))
                continue;
            auto rs = db->openRecordset(QStringLiteral("select * from [%1]").arg(l.tabella),
                                        RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext())
                if (const QString no = r.controlla(l.archivio, l.tabella, rigaCorrente(*rs)); !no.isEmpty())
                    out << Infrazione{r.nome, no};
        }
    return out;
}

void segnaPortati(Database &figlio)
{
    const QString chiave = figlio.name().toLower();
    ++portatiOra()[chiave];
    // Lowers the count whether the transaction was committed or rolled back, hence the ignored
    // flag. Without it the archive would stay marked and its instalments unchecked. The name is
    // captured by value, since the callback may run after this function has returned.
    figlio.allaFineDellaTransazione([chiave](bool) { --portatiOra()[chiave]; });
}

// `gia` is the sum of the other instalments, without the one being judged. With a total of 1000
// and 400 already there, 600 passes, while 700 is refused and the message says that 600 remain.
QString rifiutoRataOltreIlTotale(const QString &numero, Currency totale, Currency gia, Currency importo,
                                 const QString &casella)
{
    // A sum that overflows has no value and is refused like one beyond the total.
    const std::optional<Currency> insieme = importo::somma(gia, importo);
    if (insieme && *insieme <= totale)
        return {};
    // When the others already reach or exceed the total, the remainder is shown as Currency()
    // rather than as a negative amount.
    const Currency resta = gia < totale ? importo::differenza(totale, gia).value_or(Currency()) : Currency();
    return QStringLiteral(
               "L'importo %1 della casella %2 supera quanto resta da pagare della fattura %3: il suo "
               "totale è %4, le altre scadenze fanno %5, restano %6 !!!")
        .arg(importo::mostra(importo), casella, numero, importo::mostra(totale), importo::mostra(gia),
             importo::mostra(resta));
}

// The flag in the result tells the two refusals apart: true for the debtor, false for the date.
std::optional<RifiutoRata> rifiutoRataDiUnAltro(const QString &numero, const QString &cliente,
                                                const QDate &dataFattura, const QString &debitore,
                                                const std::optional<QDate> &data)
{
    // Case and outer spaces do not matter, but inner spaces do, unlike in valoriUguali.
    if (debitore.trimmed().compare(cliente.trimmed(), Qt::CaseInsensitive) != 0)
        return RifiutoRata{QStringLiteral("Il DEBITORE «%1» non è il cliente della fattura %2 («%3»): una "
                                          "scadenza è del cliente della sua fattura !!!")
                               .arg(debitore.trimmed(), numero, cliente.trimmed()),
                           true};
    // An invoice without a valid date binds nothing; one with a date also refuses an instalment
    // that has none.
    if (dataFattura.isValid() && (!data || *data != dataFattura))
        return RifiutoRata{QStringLiteral("La DATA FATTURA %1 non è la data della fattura %2 (%3) !!!")
                               .arg(data ? dataconv::formatDate(*data) : QStringLiteral("vuota"), numero,
                                    dataconv::formatDate(dataFattura)),
                           false};
    return std::nullopt;
}

namespace {
// The links from `archivio`/`tabella` whose children are invoices of a register.
QList<const Legame *> legamiVersoIRegistri(const QString &archivio, const QString &tabella)
{
    QList<const Legame *> out;
    for (const Legame *l : legamiDelPadre(archivio, tabella))
        for (const DatiRegistro &d : registriFatture())
            if (Schema::sameDatabase(d.database, l->figlio.archivio) &&
                d.tabella.compare(l->figlio.tabella, Qt::CaseInsensitive) == 0) {
                out << l;
                // One matching register is enough; going on could list the same link twice.
                break;
            }
    return out;
}
} // namespace

QStringList fattureDellaPratica(const QString &numRif)
{
    QStringList out;
    if (numRif.trimmed().isEmpty())
        return out;
    // The parent row is made up of its number alone, so the dossier itself is not read. This works
    // as long as these links build their parent key from NumRif only.
    for (const Legame *l : legamiVersoIRegistri(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica")))
        for (const Riga &f : figliDelLegame(*l, Riga{{QStringLiteral("NumRif"), numRif.trimmed()}}))
            out << l->descrizione(f);
    return out;
}

// `esclusa` is an invoice to leave out of the answer, such as the one being edited, which would
// otherwise count as an earlier invoice of its own letter.
QStringList fattureDellaLettera(const QString &nLettera, const std::optional<Riga> &esclusa)
{
    QStringList out;
    if (nLettera.trimmed().isEmpty())
        return out;
    for (const Legame *l : legamiVersoIRegistri(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"))) {
        for (const Riga &f : figliDelLegame(*l, Riga{{QStringLiteral("NLettera"), nLettera.trimmed()}})) {
            // Number and type must both agree: invoice 12 of one type does not hide invoice 12 of
            // another.
            if (esclusa &&
                valoriUguali(f.value(QStringLiteral("NumeroFattura")),
                             esclusa->value(QStringLiteral("NumeroFattura"))) &&
                valoriUguali(f.value(QStringLiteral("TipoFattura")),
                             esclusa->value(QStringLiteral("TipoFattura"))))
                continue;
            out << l->descrizione(f);
        }
    }
    return out;
}

// An empty text means there is nothing to ask. Two invoices X and Y are joined as "con la X, la
// Y".
QString domandaLetteraGiaFatturata(const QString &nLettera, const QStringList &fatture)
{
    if (fatture.isEmpty())
        return {};
    return QStringLiteral(
               "La lettera di noleggio n° %1 risulta già fatturata con la %2.\nFatturarla di nuovo ???")
        .arg(nLettera.trimmed(), fatture.join(QStringLiteral(", la ")));
}

} // namespace legami
