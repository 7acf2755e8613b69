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
                              {10, "Cognome"},
                              {11, "Nome"},
                              {12, "LuogoNascita"},
                              {13, "DataNascita", Forma::Data},
                              {14, "Città"},
                              {15, "Indirizzo"},
                              {16, "CAP"},
                              {68, "Provincia", Forma::Provincia},
                              {17, "Cittadinanza"},
                              {18, "TipoDocumento"},
                              {19, "EnteRilascio"},
                              {20, "NDocumento"},
                              {21, "ScadenzaDocumento"},
                              {22, "Telefono"},
                              {23, "Cellulare"},
                              {43, "CodiceConvenzione"},
                              {61, "CartaCredito"},
                              {63, "ScadenzaCarta", Forma::MeseAnno},
                              {4, "Denominazione"},
                              {5, "Indirizzo"},
                              {6, "Città"},
                              {7, "CAP"},
                              {8, "Provincia", Forma::Provincia},
                              {9, "PIva"},
                          }};
    return e;
}

const Elenco &elencoVeicoli()
{
    static const Elenco e{"Veicoli",
                          "Marca",
                          {
                              {39, "Marca", Forma::Testo, "Modello"},
                              {42, "Targa"},
                              {58, "ImportoGiornaliero", Forma::Importo},
                              {40, "Colore"},
                              {41, "Alimentazione"},
                              {44, "Km"},
                              {54, "Categoria"},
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
