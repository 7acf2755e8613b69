#include "NoleggioLogic.h"

#include "frmClientiListe.h"
#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"

namespace noleggio {

namespace {

QString campo(const Recordset &rs, const char *nome, Forma forma)
{
    try {
        const QVariant v = rs.value(QString::fromUtf8(nome));
        switch (forma) {
        case Forma::Data:
            return Format(v, QStringLiteral("dd/mm/yyyy"));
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

QString sqlElenco(const Elenco &e)
{
    // Names are the program's own; the typed text is the bound value.
    return QStringLiteral("select * from [%1] where [%2] like ? ESCAPE '\\'")
        .arg(QString::fromUtf8(e.tabella), QString::fromUtf8(e.chiave));
}

QString sqlElencoIntero(const Elenco &e)
{
    return QStringLiteral("select * from [%1]").arg(QString::fromUtf8(e.tabella));
}

Copia copia(const Recordset &rs, const Elenco &e)
{
    Copia c;
    for (const CampoCopiato &f : e.campi) {
        QString valore = campo(rs, f.campo, f.forma);
        if (f.seguito) {
            const QString seguito = campo(rs, f.seguito, f.forma);
            if (!seguito.isEmpty())
                valore += (valore.isEmpty() ? QString() : QStringLiteral(" ")) + seguito;
        }
        c.append({f.casella, valore});
    }
    return c;
}

EsitoKm aggiornaChilometri(Database &db, const QVariant &idVeicolo, const QString &targa, const QString &km)
{
    if (km.trimmed().isEmpty())
        return EsitoKm::SenzaChilometri;
    bool haChiave = false;
    const int id = idVeicolo.toInt(&haChiave);
    QVariant chiave;
    if (haChiave && idVeicolo.isValid() && !idVeicolo.toString().isEmpty()) {
        chiave = db.scalar(QStringLiteral("select [IdVeicolo] from [Veicoli] where [IdVeicolo] = ?"), {id});
    } else {
        const QString t = targa.trimmed();
        if (t.isEmpty())
            return EsitoKm::SenzaVeicolo;
        const int quanti =
            db.scalar(QStringLiteral("select count(*) from [Veicoli] where upper(trim([Targa])) = ?"),
                      {t.toUpper()})
                .toInt();
        if (quanti > 1)
            return EsitoKm::PiuVeicoli;
        chiave = db.scalar(QStringLiteral("select [IdVeicolo] from [Veicoli] where upper(trim([Targa])) = ?"),
                           {t.toUpper()});
    }
    if (!chiave.isValid() || chiave.isNull())
        return EsitoKm::NonTrovato;
    Database::Transaction transazione(db);
    db.execute(QStringLiteral("update [Veicoli] set [Km] = ? where [IdVeicolo] = ?"), {km, chiave});
    transazione.commit();
    return EsitoKm::Aggiornato;
}

QString messaggioKm(EsitoKm esito)
{
    switch (esito) {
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
