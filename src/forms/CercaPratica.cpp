#include "CercaPratica.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QInputDialog>

#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"

namespace cercapratica {

namespace {

Scelta &sceltaInstallata()
{
    static Scelta s;
    return s;
}

// A field as text; a value that cannot be read leaves it empty.
QString campo(const Recordset &rs, const char *nome)
{
    try {
        return StrNonNull(rs.value(QString::fromLatin1(nome)));
    } catch (const DbError &) {
        return {};
    }
}

// The birth date as dd/mm/yyyy; Null or not a date gives the empty text.
QString data(const Recordset &rs, const char *nome)
{
    QVariant v;
    try {
        v = rs.value(QString::fromLatin1(nome));
    } catch (const DbError &) {
        return {};
    }
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.isValid())
        d = QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int scegliConLista(const QList<DatiPratica> &pratiche)
{
    QStringList voci;
    for (const DatiPratica &p : pratiche)
        voci << descrizione(p);
    bool ok = false;
    const QString scelta = QInputDialog::getItem(
        QApplication::activeWindow(), QStringLiteral("Scelta pratica"),
        QStringLiteral("Più pratiche hanno questa targa: scegliere quella da usare"), voci, 0, false, &ok);
    return ok ? int(voci.indexOf(scelta)) : -1;
}

} // namespace

QString descrizione(const DatiPratica &p)
{
    QString s = (p.intCognome + " " + p.intNome).trimmed();
    const QString veicolo = (p.marca + " " + p.modello).trimmed();
    if (!veicolo.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" - ")) + veicolo;
    if (!p.telaio.isEmpty())
        s += QStringLiteral(" - telaio ") + p.telaio;
    return s.isEmpty() ? p.targa : s;
}

QList<DatiPratica> praticheConTarga(const QString &targa)
{
    const QString cercata = targa.trimmed().toUpper();
    QList<DatiPratica> out;
    if (cercata.isEmpty())
        return out;
    auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                  ->openRecordset(QStringLiteral("select * from [Pratica] where UCase(Trim([Targa])) = ?"),
                                  RecordsetType::Snapshot, {cercata});
    for (; !rs->eof(); rs->moveNext()) {
        DatiPratica p;
        p.targa = campo(*rs, "Targa");
        p.marca = campo(*rs, "Marca");
        p.modello = campo(*rs, "Modello");
        p.telaio = campo(*rs, "Telaio");
        p.km = campo(*rs, "Km");
        p.numeroFatturaAcquisto = campo(*rs, "NumeroFatturaAcquisto");
        p.dataFatturaAcquisto = data(*rs, "DataFatturaAcquisto");
        p.intCognome = campo(*rs, "IntCognome");
        p.intNome = campo(*rs, "IntNome");
        p.sesso = campo(*rs, "SessoIntestatario");
        p.codiceFiscale = campo(*rs, "CodFiscIntestatario");
        p.luogoNascita = campo(*rs, "LuogoIntestatario");
        p.dataNascita = data(*rs, "NascitaIntestatario");
        p.indirizzo = campo(*rs, "IndirizzoIntestatario");
        p.cap = campo(*rs, "CapIntestatario");
        p.citta = campo(*rs, "CittaIntestatario");
        p.provincia = campo(*rs, "ProvIntestatario");
        p.agenzia = campo(*rs, "Agenzia");
        p.indirizzoAgenzia = campo(*rs, "IndirizzoAgenzia");
        p.cittaAgenzia = campo(*rs, "CittaAgenzia");
        p.lavoroAgenzia = campo(*rs, "LavoroAgenzia");
        // The plate found, never empty: it tells a found dossier from none.
        if (p.targa.trimmed().isEmpty())
            p.targa = cercata;
        out << p;
    }
    return out;
}

void setScelta(Scelta scelta)
{
    sceltaInstallata() = std::move(scelta);
}

int scegli(const QList<DatiPratica> &pratiche)
{
    if (pratiche.size() == 1)
        return 0;
    if (sceltaInstallata())
        return sceltaInstallata()(pratiche);
    return scegliConLista(pratiche);
}

Risultato cerca(const QString &targa)
{
    Risultato r;
    if (targa.trimmed().isEmpty())
        return r;
    QList<DatiPratica> pratiche;
    try {
        pratiche = praticheConTarga(targa);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile cercare la targa: ") + e.message(), vb::Critical);
        r.esito = Esito::Errore;
        return r;
    }
    if (pratiche.isEmpty()) {
        MsgBox(QStringLiteral("Targa non trovata !!!"), vb::Exclamation);
        r.esito = Esito::NonTrovata;
        return r;
    }
    const int i = scegli(pratiche);
    if (i < 0 || i >= pratiche.size()) {
        r.esito = Esito::Annullata;
        return r;
    }
    r.esito = Esito::Trovata;
    r.pratica = pratiche.at(i);
    return r;
}

} // namespace cercapratica
