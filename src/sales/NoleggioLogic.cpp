#include "NoleggioLogic.h"

#include <QDate>

#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Importi.h"
#include "Numerazione.h"

namespace noleggio {

QVariant nuovaLettera(Database &db)
{
    Database::Transaction transazione(db);
    auto rs = db.openRecordset(QStringLiteral("Noleggio"), RecordsetType::Table);
    const int numero = prossimoNumero(db, QStringLiteral("Noleggio"), QStringLiteral("NLettera"));
    rs->addNew();
    rs->setValue(QStringLiteral("NLettera"), numero);
    rs->setValue(QStringLiteral("DataLettera"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    rs->update();
    transazione.commit();
    rs->setBookmark(rs->lastModified());
    return rs->value(QStringLiteral("IdNoleggio"));
}

namespace {

QString campo(const Recordset &rs, const char *nome, const QString &formato = {})
{
    try {
        const QVariant v = rs.value(QString::fromUtf8(nome));
        if (!formato.isEmpty())
            return Format(v, formato);
        return StrNonNull(v);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

Copia copiaCliente(const Recordset &c)
{
    const QString data = QStringLiteral("dd/mm/yyyy");
    return {
        {kText1, campo(c, "IdCliente")},
        {10, campo(c, "Cognome")},
        {11, campo(c, "Nome")},
        {12, campo(c, "LuogoNascita")},
        {13, campo(c, "DataNascita", data)},
        {14, campo(c, "Città")},
        {15, campo(c, "Indirizzo")},
        {16, campo(c, "CAP")},
        {68, campo(c, "Provincia")},
        {17, campo(c, "Cittadinanza")},
        {18, campo(c, "TipoDocumento")},
        {19, campo(c, "EnteRilascio")},
        {20, campo(c, "NDocumento")},
        {21, campo(c, "ScadenzaDocumento")},
        {22, campo(c, "Telefono")},
        {23, campo(c, "Cellulare")},
        {43, campo(c, "CodiceConvenzione")},
        {61, campo(c, "CartaCredito")},
        {63, campo(c, "ScadenzaCarta", QStringLiteral("mm/yyyy"))},
        {4, campo(c, "Denominazione")},
        {5, campo(c, "Indirizzo")},
        {6, campo(c, "Città")},
        {7, campo(c, "CAP")},
        {8, campo(c, "Provincia")},
        {9, campo(c, "PIva")},
    };
}

Copia copiaVeicolo(const Recordset &v)
{
    const QString marca = campo(v, "Marca");
    const QString modello = campo(v, "Modello");
    QString veicolo = marca;
    if (!modello.isEmpty())
        veicolo += (veicolo.isEmpty() ? QString() : QStringLiteral(" ")) + modello;
    return {
        {39, veicolo},
        {42, campo(v, "Targa")},
        {58, formattaImporto(campo(v, "ImportoGiornaliero"))},
        {40, campo(v, "Colore")},
        {41, campo(v, "Alimentazione")},
        {44, campo(v, "Km")},
        {54, campo(v, "Categoria")},
    };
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
