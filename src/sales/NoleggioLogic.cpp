/*
 * Fills the rental boxes from a picked customer or vehicle and gives the returned kilometres back
 * to the fleet. Each look-up is a static table pairing a box with a database field and a form:
 * ricercaElenco builds the search from it, and copia walks the same table over the picked record.
 * aggiornaChilometri finds the vehicle by key or by plate, then compares and updates within one
 * transaction. Its outcome is a value that messaggioKm turns into the operator's text, so no text
 * is chosen while the database is being worked on.
 */
#include "NoleggioLogic.h"

#include "frmClientiListe.h"
#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"
#include "LetturaPratica.h"
#include "SqlFunctions.h"

namespace noleggio {

namespace {

QString campo(const Recordset &rs, const char *nome, Forma forma)
{
    // A failure in reading or in formatting ends as an empty text here, so one bad field does not
    // stop the others from being copied.
    try {
        // The names are UTF-8 literals and some, such as "Città", have an accented letter: another
        // decoding would ask for a field of a different name.
        const QVariant v = rs.value(QString::fromUtf8(nome));
        switch (forma) {
        case Forma::Data:
            return dataconv::formatDate(v);
        case Forma::MeseAnno:
            return Format(v, QStringLiteral("mm/yyyy"));
        case Forma::Importo:
            return importo::riscrivi(StrNonNull(v));
        case Forma::Provincia:
            return registri::siglaProvincia(StrNonNull(v));
        case Forma::Testo:
            break;
        }
        return StrNonNull(v);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

const Elenco &elencoClienti()
{
    // Built at the first call and kept for the whole run, so the reference stays valid. Città,
    // Indirizzo, CAP and Provincia are each listed twice on purpose: one customer address fills
    // both the residence boxes and the billing boxes.
    static const Elenco e{"Clienti",
                          "PIva",
                          {
                              {kText1, "IdCliente"},
                              {casellanoleggio::Cognome, "Cognome"},
                              {casellanoleggio::Nome, "Nome"},
                              {casellanoleggio::LuogoNascita, "LuogoNascita"},
                              {casellanoleggio::DataNascita, "DataNascita", Forma::Data},
                              {casellanoleggio::LuogoResidenza, "Città"},
                              {casellanoleggio::IndirizzoResidenza, "Indirizzo"},
                              {casellanoleggio::CapResidenza, "CAP"},
                              {casellanoleggio::ProvinciaResidenza, "Provincia", Forma::Provincia},
                              {casellanoleggio::Cittadinanza, "Cittadinanza"},
                              {casellanoleggio::TipoDocumento, "TipoDocumento"},
                              {casellanoleggio::EnteRilascio, "EnteRilascio"},
                              {casellanoleggio::NDocumento, "NDocumento"},
                              {casellanoleggio::ScadenzaDocumento, "ScadenzaDocumento"},
                              {casellanoleggio::Telefono, "Telefono"},
                              {casellanoleggio::Cellulare, "Cellulare"},
                              {casellanoleggio::CodiceMCD, "CodiceConvenzione"},
                              {casellanoleggio::CartaCredito, "CartaCredito"},
                              {casellanoleggio::ScadenzaCarta, "ScadenzaCarta", Forma::MeseAnno},
                              {casellanoleggio::Denominazione, "Denominazione"},
                              {casellanoleggio::Indirizzo, "Indirizzo"},
                              {casellanoleggio::Citta, "Città"},
                              {casellanoleggio::Cap, "CAP"},
                              {casellanoleggio::Provincia, "Provincia", Forma::Provincia},
                              {casellanoleggio::PIva, "PIva"},
                          }};
    return e;
}

const Elenco &elencoVeicoli()
{
    // The vehicle's key goes to kIdVeicolo, which is -2 and so no index of txtFields: whoever
    // applies the copy must handle the negative numbers apart from the boxes. The same holds for
    // kText1 in the customer list.
    static const Elenco e{"Veicoli",
                          "Marca",
                          {
                              {casellanoleggio::Veicolo, "Marca", Forma::Testo, "Modello"},
                              {casellanoleggio::Targa, "Targa"},
                              {casellanoleggio::TotaleCostoNoleggio, "ImportoGiornaliero", Forma::Importo},
                              {casellanoleggio::Colore, "Colore"},
                              {casellanoleggio::Alimentazione, "Alimentazione"},
                              {casellanoleggio::KmVeicoloIniziali, "Km"},
                              {casellanoleggio::CategoriaVeicolo, "Categoria"},
                              {kIdVeicolo, "IdVeicolo"},
                          }};
    return e;
}

RicercaPicker ricercaElenco(const Elenco &e, const QString &digitato)
{
    return ricercaPicker(QString::fromUtf8(e.tabella), {QString::fromUtf8(e.chiave)}, digitato);
}

Copia copia(const Recordset &rs, const Elenco &e)
{
    Copia c;
    for (const CampoCopiato &f : e.campi) {
        QString valore = campo(rs, f.campo, f.forma);
        // The second field is read in the same form as the first. The blank goes in only between
        // two texts: "A" and "B" give "A B", an empty first gives "B", an empty second leaves "A".
        if (f.seguito) {
            const QString seguito = campo(rs, f.seguito, f.forma);
            if (!seguito.isEmpty())
                valore += (valore.isEmpty() ? QString() : QStringLiteral(" ")) + seguito;
        }
        // Appended even when the text is empty, so the result has one pair for each entry, in the
        // table's order, and an empty field can also clear its box.
        c.append({f.casella, valore});
    }
    return c;
}

namespace {

// Kilometres as a number: "45.000" and "45000" alike; nothing for any other text.
std::optional<qint64> contaKm(const QString &testo)
{
    bool ok = false;
    // Dots are dropped as thousands separators before the conversion. An empty text, or one with a
    // comma or letters, fails it and gives nothing rather than 0.
    const qint64 n = QString(testo).trimmed().remove(QLatin1Char('.')).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

EsitoKm aggiornaChilometri(Database &db, const QVariant &idVeicolo, const QString &targa, const QString &km,
                           QString *kmParco)
{
    if (km.trimmed().isEmpty())
        return EsitoKm::SenzaChilometri;
    bool haChiave = false;
    const int id = idVeicolo.toInt(&haChiave);
    QVariant chiave;
    // The key takes precedence over the plate. Once the letter has a usable key the plate is not
    // tried, even if that vehicle is gone from the fleet: the outcome is then NonTrovato.
    if (haChiave && idVeicolo.isValid() && !idVeicolo.toString().isEmpty()) {
        // Reads back the key itself, only to learn whether the vehicle still exists.
        chiave = db.scalar(QStringLiteral("select [IdVeicolo] from [Veicoli] where [IdVeicolo] = ?"), {id});
    } else {
        // A plate with nothing left once normalised cannot identify a vehicle, so it stops here
        // before the search.
        if (sqlfn::chiaveIdentificativo(targa).isEmpty())
            return EsitoKm::SenzaVeicolo;
        const QList<QVariant> trovati =
            letturapratica::chiaviConTarga(db, QStringLiteral("Veicoli"), QStringLiteral("IdVeicolo"), targa);
        // With two vehicles on one plate the kilometres could land on the wrong one, so the choice
        // is left to the operator.
        if (trovati.size() > 1)
            return EsitoKm::PiuVeicoli;
        if (!trovati.isEmpty())
            chiave = trovati.first();
    }
    if (!chiave.isValid() || chiave.isNull())
        return EsitoKm::NonTrovato;
    // Opened before the current kilometres are read, so that the comparison and the update belong
    // to the same transaction. The Indietro return leaves without a commit, having written
    // nothing.
    Database::Transaction transazione(db);
    // The odometer never goes back: fewer kilometres than the fleet holds are refused.
    const QString attuali =
        StrNonNull(db.scalar(QStringLiteral("select [Km] from [Veicoli] where [IdVeicolo] = ?"), {chiave}));
    // Filled from here on, for Aggiornato as well as Indietro; the earlier returns leave the
    // caller's text untouched.
    if (kmParco)
        *kmParco = attuali.trimmed();
    const std::optional<qint64> prima = contaKm(attuali);
    const std::optional<qint64> dopo = contaKm(km);
    // Refuses only when both texts are numbers: "45.000" in the fleet against "44900" typed
    // compares 44900 with 45000 and gives Indietro, while an equal count passes. A vehicle with no
    // kilometres yet has nothing to compare, so its first count is accepted.
    if (prima && dopo && *dopo < *prima)
        return EsitoKm::Indietro;
    // The text goes in as typed, not as the number read from it: "45.000" is passed with its dot.
    db.execute(QStringLiteral("update [Veicoli] set [Km] = ? where [IdVeicolo] = ?"), {km, chiave});
    transazione.commit();
    return EsitoKm::Aggiornato;
}

QString messaggioKm(EsitoKm esito, const QString &km, const QString &kmParco)
{
    switch (esito) {
    case EsitoKm::Indietro:
        // Both values go in one arg call, so a percent sign followed by a digit in the typed
        // kilometres is not taken for a placeholder.
        return QStringLiteral(
                   "I Km alla Consegna (%1) sono meno dei chilometri del veicolo nel parco veicoli "
                   "(%2): chilometri non aggiornati !!!")
            .arg(km.trimmed(), kmParco);
    case EsitoKm::Aggiornato:
        return QStringLiteral("Chilometri aggiornati nel parco veicoli !!!");
    case EsitoKm::SenzaChilometri:
        return QStringLiteral("Inserire i Km alla Consegna !!!");
    case EsitoKm::SenzaVeicolo:
        return QStringLiteral("Nessun veicolo scelto per questa pratica !!!");
    case EsitoKm::NonTrovato:
        return QStringLiteral("Veicolo non trovato nel parco veicoli: chilometri non aggiornati !!!");
    case EsitoKm::PiuVeicoli:
        return QStringLiteral("Più veicoli con questa targa: scegliere il veicolo dall'elenco !!!");
    }
    return {};
}

} // namespace noleggio
