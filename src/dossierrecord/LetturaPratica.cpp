/*
 * Reads stored dossiers into plain snapshots, driven by one table that ties each column name to a
 * snapshot member and to the way its value is shown. A plate look-up first asks for the matching
 * keys, then opens the records of each key in turn and hands them to a callback, which conTarga
 * uses to build its list. praticaCorrente walks the table for the record the recordset stands on,
 * so the caller positions the recordset and moves it on. A new column needs an entry in the table
 * and a member in the snapshot.
 */
#include "LetturaPratica.h"

#include <QDate>
#include <QDateTime>

#include "Conversions.h"
#include "Database.h"
#include "Generale.h"
#include "Importo.h"
#include "Recordset.h"
#include "RicercaIdentificativo.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"

namespace letturapratica {

namespace {

using S = PraticaSnapshot;

// Text, date and amount entries set the string member and leave the check-state pointer null; c
// does the reverse. The switch in praticaCorrente relies on that pairing when it dereferences a
// pointer.
Campo t(const char *nome, QString S::*membro, TipoCampo tipo = TipoCampo::Testo)
{
    return {QString::fromLatin1(nome), tipo, membro, nullptr};
}
Campo c(const char *nome, Qt::CheckState S::*membro)
{
    return {QString::fromLatin1(nome), TipoCampo::SiNo, nullptr, membro};
}

QList<Campo> elenco()
{
    return {
        t("NumRif", &S::numRif),
        t("NumeroFatturaAcquisto", &S::numeroFatturaAcquisto),
        t("DataFatturaAcquisto", &S::dataFatturaAcquisto, TipoCampo::Data),
        c("IvaAcquisto", &S::ivaAcquisto),
        // Vehicle
        t("Marca", &S::marca),
        t("Modello", &S::modello),
        t("Targa", &S::targa),
        t("Telaio", &S::telaio),
        t("Km", &S::km),
        c("Venduta", &S::venduta),
        // Sale
        t("PrezzoVendita", &S::prezzoVendita, TipoCampo::Importo),
        t("NumFatturaVendita", &S::numFatturaVendita),
        t("TipoPagamento", &S::tipoPagamento),
        t("Finanziaria", &S::finanziaria),
        // Buyer
        t("CodIntestatario", &S::codIntestatario),
        t("IntCognome", &S::intCognome),
        t("IntNome", &S::intNome),
        t("CodFiscIntestatario", &S::codFiscIntestatario),
        t("PIvaIntestatario", &S::pIvaIntestatario),
        t("IndirizzoIntestatario", &S::indirizzoIntestatario),
        t("CittaIntestatario", &S::cittaIntestatario),
        t("CapIntestatario", &S::capIntestatario),
        t("ProvIntestatario", &S::provIntestatario),
        t("NascitaIntestatario", &S::nascitaIntestatario, TipoCampo::Data),
        t("LuogoIntestatario", &S::luogoIntestatario),
        t("SessoIntestatario", &S::sessoIntestatario),
        // Agency and transfer
        t("Agenzia", &S::agenzia),
        t("IndirizzoAgenzia", &S::indirizzoAgenzia),
        t("CittaAgenzia", &S::cittaAgenzia),
        t("LavoroAgenzia", &S::lavoroAgenzia),
        t("ImportoPagamento", &S::importoPagamento, TipoCampo::Importo),
    };
}

// The stored value; invalid when the field cannot be read.
QVariant valore(const Recordset &rs, const QString &nome)
{
    // Catching DbError for one column leaves that box empty while the rest of the record is still
    // read.
    try {
        return rs.value(nome);
    } catch (const DbError &) {
        return {};
    }
}

QString data(const QVariant &v)
{
    return dataconv::formatDate(dataconv::dateOf(v).value_or(QDate()));
}

} // namespace

const QList<Campo> &campi()
{
    // Built on the first call and then kept, so the returned reference stays valid until the
    // program ends.
    static const QList<Campo> voci = elenco();
    return voci;
}

PraticaSnapshot praticaCorrente(const Recordset &rs)
{
    PraticaSnapshot p;
    // The key is a QVariant, which no member pointer of Campo can address, so it is read outside
    // the table.
    p.idPratica = valore(rs, QStringLiteral("IdPratica"));
    for (const Campo &c : campi()) {
        const QVariant v = valore(rs, c.nome);
        switch (c.tipo) {
        case TipoCampo::Testo:
            p.*c.testo = v.isValid() ? StrNonNull(v) : QString();
            break;
        case TipoCampo::Data:
            p.*c.testo = data(v);
            break;
        case TipoCampo::Importo:
            p.*c.testo = importo::mostra(importo::daValore(v));
            break;
        case TipoCampo::SiNo:
            // The three tests run left to right: toBool is reached when the column was readable
            // and not Null.
            p.*c.stato = v.isValid() && !isNull(v) && v.toBool() ? Qt::Checked : Qt::Unchecked;
            break;
        }
    }
    return p;
}

std::optional<Currency> importo(const Recordset &rs, QString PraticaSnapshot::*membro)
{
    // Finds the column by comparing member pointers: prezzoVendita leads to PrezzoVendita, while
    // targa gives nullopt because its entry is Testo.
    for (const Campo &c : campi())
        if (c.tipo == TipoCampo::Importo && c.testo == membro)
            return importo::daValore(valore(rs, c.nome));
    return std::nullopt;
}

QList<QVariant> chiaviConTarga(Database &db, const QString &tabella, const QString &chiave,
                               const QString &targa)
{
    const QString cercata = sqlfn::chiaveIdentificativo(targa);
    // A plate that reduces to nothing returns before any query is made.
    if (cercata.isEmpty())
        return {};
    return ricercaidentificativo::chiavi(db, tabella, chiave, QStringLiteral("Targa"), cercata);
}

void perTarga(Database &pratiche, const QString &targa,
              const std::function<void(const Recordset &)> &ciascuna)
{
    for (const QVariant &id :
         chiaviConTarga(pratiche, QStringLiteral("Pratica"), QStringLiteral("IdPratica"), targa)) {
        // The key is bound again for each dossier. The callback gets a reference to a recordset
        // that is destroyed after its loop, so it must copy what it wants to keep.
        std::unique_ptr<Recordset> rs = pratiche.openRecordset(
            QStringLiteral("select * from [Pratica] where [IdPratica] = ?"), RecordsetType::Snapshot, {id});
        for (; !rs->eof(); rs->moveNext())
            ciascuna(*rs);
    }
}

QList<PraticaSnapshot> conTarga(Database &pratiche, const QString &targa)
{
    QList<PraticaSnapshot> out;
    perTarga(pratiche, targa, [&out](const Recordset &rs) { out << praticaCorrente(rs); });
    return out;
}

} // namespace letturapratica
