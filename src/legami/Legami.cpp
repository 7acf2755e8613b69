#include "Legami.h"

#include "Importo.h"
#include "Parse.h"
#include "RegistriFatture.h"

using namespace registrifatture;

// The table of links. Each entry says which records name which, what they
// copy, and what a change or a delete of the parent does; the paths and the
// check read nothing else.
namespace legami {

namespace {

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

// A plate as the look-ups compare it: capitals, no blanks.
QString targa(const Riga &r, const char *campo)
{
    return testo(r, campo).toUpper().remove(QLatin1Char(' '));
}

// The invoice of `registro` an instalment names ("8/2026", "8/P/2026"): its
// text and year; empty for an instalment of another register.
QString chiaveRata(RegistroFatture registro, const Riga &rata)
{
    const QString id = testo(rata, "IdFattura");
    if (id.isEmpty())
        return {};
    const QStringList parti = id.split(QLatin1Char('/'));
    const QString marca = parti.size() >= 3 ? parti.at(1).trimmed().toUpper() : QString();
    if (marca != marcaRegistro(registro))
        return {};
    return id + QLatin1Char('|') + testo(rata, "TipoFattura");
}

QString documentoFattura(RegistroFatture registro, const Riga &fattura)
{
    return numeroDocumento(registro, numero(fattura, "NumeroFattura"), testo(fattura, "TipoFattura"));
}

QString descriviFattura(RegistroFatture registro, const Riga &f)
{
    const QString cliente = testo(f, "Cliente");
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
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        return Filtro{QStringLiteral("trim([%1], %2) = ?").arg(c, kBianchi),
                      {chiave.section(QLatin1Char('|'), 0, 0)}};
    };
}

// The rows whose `campo` reads as the key's number ("8", " 8", 8).
std::function<Filtro(const QString &)> perNumero(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        bool ok = false;
        const qlonglong n = chiave.toLongLong(&ok);
        if (!ok)
            return Filtro{QStringLiteral("trim([%1], %2) = ?").arg(c, kBianchi), {chiave}};
        return Filtro{QStringLiteral("cast(trim([%1], %2) as integer) = ?").arg(c, kBianchi), {n}};
    };
}

// The rows whose `campo` begins with the number the key begins with
// ("12 2026", "12/P/2026").
std::function<Filtro(const QString &)> perNumeroIniziale(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        qsizetype cifre = 0;
        while (cifre < chiave.size() && chiave.at(cifre).isDigit())
            ++cifre;
        return Filtro{QStringLiteral("ltrim([%1], %2) like ?").arg(c, kBianchi),
                      {QVariant(chiave.left(cifre) + QLatin1Char('%'))}};
    };
}

// The rows whose plate, in capitals and without blanks, is the key.
std::function<Filtro(const QString &)> perTarga(const char *campo)
{
    const QString c = QString::fromUtf8(campo);
    return [c](const QString &chiave) {
        return Filtro{QStringLiteral("replace(upper(trim([%1], %2)), ' ', '') = ?").arg(c, kBianchi),
                      {chiave}};
    };
}

Legame conFiltro(Legame l, std::function<Filtro(const QString &)> filtro)
{
    l.filtro = std::move(filtro);
    return l;
}

QList<Legame> dichiarati()
{
    QList<Legame> out;
    const QString kScadenze = QStringLiteral("scadenze.mdb");
    const QString kPratiche = QStringLiteral("Pratiche.mdb");
    const QString kClienti = QStringLiteral("Clienti.mdb");
    const QString kNoleggio = QStringLiteral("Noleggio.mdb");

    for (const DatiRegistro &d : registriFatture()) {
        const RegistroFatture r = d.registro;
        const Capo fattura{d.database,
                           d.tabella,
                           {QStringLiteral("NumeroFattura"), QStringLiteral("TipoFattura"),
                            QStringLiteral("DataFattura"), QStringLiteral("Cliente")}};

        // An invoice's instalments name it by its number as printed and its
        // year, and copy its date and customer.
        out << conFiltro(
            Legame{QStringLiteral("le scadenze della fattura (%1)").arg(d.etichetta),
                   QStringLiteral("la fattura"),
                   fattura,
                   {kScadenze,
                    QStringLiteral("Crediti"),
                    {QStringLiteral("IdFattura"), QStringLiteral("TipoFattura"),
                     QStringLiteral("DataFattura"), QStringLiteral("Debitore")}},
                   [r](const Riga &f) -> QString {
                       return documentoFattura(r, f) + QLatin1Char('|') + testo(f, "TipoFattura");
                   },
                   [r](const Riga &rata) { return chiaveRata(r, rata); },
                   [r](const Riga &f, const Riga &) {
                       return Riga{{QStringLiteral("IdFattura"), documentoFattura(r, f)},
                                   {QStringLiteral("TipoFattura"), testo(f, "TipoFattura")},
                                   {QStringLiteral("DataFattura"), f.value(QStringLiteral("DataFattura"))},
                                   {QStringLiteral("Debitore"), f.value(QStringLiteral("Cliente"))}};
                   },
                   {QStringLiteral("DataFattura"), QStringLiteral("Debitore")},
                   [](const Riga &rata) {
                       return QStringLiteral("scadenza del %1 di € %2 (%3)")
                           .arg(giorno(rata.value(QStringLiteral("Scadenza"))),
                                importo::mostra(importo::daValore(rata.value(QStringLiteral("Importo")))),
                                testo(rata, "Debitore"));
                   },
                   Azione::Porta,
                   Azione::Prende},
            perTesto("IdFattura"));

        // The dossier an invoice sells names it in its sale reference and
        // copies its date.
        out << conFiltro(
            Legame{
                QStringLiteral("la vendita della pratica (%1)").arg(d.etichetta),
                QStringLiteral("la fattura"),
                fattura,
                {kPratiche,
                 QStringLiteral("Pratica"),
                 {QStringLiteral("NumFatturaVendita"), QStringLiteral("DataFattVendita")}},
                [r](const Riga &f) {
                    return testoRiferimento({r, numero(f, "NumeroFattura"), testo(f, "TipoFattura"), false});
                },
                [r](const Riga &p) {
                    const auto rif = leggiRiferimento(testo(p, "NumFatturaVendita"));
                    if (!rif || rif->registro != r)
                        return QString();
                    return testoRiferimento({r, rif->numero, rif->anno, false});
                },
                [r](const Riga &f, const Riga &p) {
                    const auto rif = leggiRiferimento(testo(p, "NumFatturaVendita"));
                    const bool dallaPratica = rif && rif->dallaPratica;
                    const QDate data = f.value(QStringLiteral("DataFattura")).toDate();
                    Riga v{{QStringLiteral("NumFatturaVendita"),
                            testoRiferimento(
                                {r, numero(f, "NumeroFattura"), testo(f, "TipoFattura"), dallaPratica})},
                           {QStringLiteral("DataFattVendita"), data.isValid() ? QVariant(data) : QVariant()}};
                    if (data.isValid())
                        v.insert(QStringLiteral("DataFattVendita1"), dataconv::formatDate(data));
                    return v;
                },
                {QStringLiteral("DataFattVendita")},
                descriviPratica,
                Azione::Porta,
                Azione::Chiede,
                true},
            perNumeroIniziale("NumFatturaVendita"));

        // An invoice names the dossier it was made from by its number and
        // copies its plate; a rental invoice names its letter instead.
        out << conFiltro(
            Legame{
                QStringLiteral("le fatture della pratica (%1)").arg(d.etichetta),
                QStringLiteral("la pratica"),
                {kPratiche, QStringLiteral("Pratica"), {QStringLiteral("NumRif"), QStringLiteral("Targa")}},
                {d.database, d.tabella, {QStringLiteral("Riferimento Pratica"), QStringLiteral("Targa")}},
                [](const Riga &p) { return numero(p, "NumRif"); },
                [](const Riga &f) {
                    if (testo(f, "FlagFattura") == QLatin1String("20"))
                        return QString();
                    return testo(f, "Riferimento Pratica");
                },
                [](const Riga &p, const Riga &) {
                    return Riga{{QStringLiteral("Riferimento Pratica"), numero(p, "NumRif")},
                                {QStringLiteral("Targa"), p.value(QStringLiteral("Targa"))}};
                },
                {QStringLiteral("Targa")},
                [r](const Riga &f) { return descriviFattura(r, f); },
                Azione::Rifiuta,
                Azione::Rifiuta},
            perTesto("Riferimento Pratica"));

        // An invoice names its customer by the register's code.
        out << conFiltro(Legame{QStringLiteral("le fatture del cliente (%1)").arg(d.etichetta),
                                QStringLiteral("il cliente"),
                                {kClienti, QStringLiteral("Clienti"), {QStringLiteral("IdCliente")}},
                                {d.database, d.tabella, {QStringLiteral("CodiceCliente")}},
                                [](const Riga &c) { return numero(c, "IdCliente"); },
                                [](const Riga &f) { return numero(f, "CodiceCliente"); },
                                [](const Riga &c, const Riga &) {
                                    return Riga{{QStringLiteral("CodiceCliente"), numero(c, "IdCliente")}};
                                },
                                {},
                                [r](const Riga &f) { return descriviFattura(r, f); },
                                Azione::Rifiuta,
                                Azione::Rifiuta},
                         perNumero("CodiceCliente"));
    }

    // A rental invoice names its letter by the letter's number.
    out << conFiltro(Legame{QStringLiteral("la fattura della lettera di noleggio"),
                            QStringLiteral("la lettera di noleggio"),
                            {kNoleggio, QStringLiteral("Noleggio"), {QStringLiteral("NLettera")}},
                            {databaseRegistro(RegistroFatture::FattureIva),
                             tabellaRegistro(RegistroFatture::FattureIva),
                             {QStringLiteral("Riferimento Pratica")}},
                            [](const Riga &l) { return numero(l, "NLettera"); },
                            [](const Riga &f) {
                                if (testo(f, "FlagFattura") != QLatin1String("20"))
                                    return QString();
                                return testo(f, "Riferimento Pratica");
                            },
                            [](const Riga &l, const Riga &) {
                                return Riga{{QStringLiteral("Riferimento Pratica"), numero(l, "NLettera")}};
                            },
                            {},
                            [](const Riga &f) { return descriviFattura(RegistroFatture::FattureIva, f); },
                            Azione::Rifiuta,
                            Azione::Rifiuta},
                     perTesto("Riferimento Pratica"));

    // A rental letter names its customer and its fleet vehicle, whose plate it copies.
    out << conFiltro(
        Legame{QStringLiteral("le lettere di noleggio del cliente"),
               QStringLiteral("il cliente"),
               {kClienti, QStringLiteral("Clienti"), {QStringLiteral("IdCliente")}},
               {kNoleggio, QStringLiteral("Noleggio"), {QStringLiteral("IdCliente")}},
               [](const Riga &c) { return numero(c, "IdCliente"); },
               [](const Riga &l) { return numero(l, "IdCliente"); },
               [](const Riga &c, const Riga &) {
                   return Riga{{QStringLiteral("IdCliente"), c.value(QStringLiteral("IdCliente"))}};
               },
               {},
               descriviLettera,
               Azione::Rifiuta,
               Azione::Rifiuta},
        perNumero("IdCliente"));
    out << conFiltro(
        Legame{
            QStringLiteral("le lettere di noleggio del veicolo"),
            QStringLiteral("il veicolo della flotta"),
            {QStringLiteral("Veicoli.mdb"),
             QStringLiteral("Veicoli"),
             {QStringLiteral("IdVeicolo"), QStringLiteral("Targa")}},
            {kNoleggio, QStringLiteral("Noleggio"), {QStringLiteral("IdVeicolo"), QStringLiteral("Targa")}},
            [](const Riga &v) { return numero(v, "IdVeicolo"); },
            [](const Riga &l) { return numero(l, "IdVeicolo"); },
            [](const Riga &v, const Riga &) {
                return Riga{{QStringLiteral("IdVeicolo"), v.value(QStringLiteral("IdVeicolo"))},
                            {QStringLiteral("Targa"), v.value(QStringLiteral("Targa"))}};
            },
            {QStringLiteral("Targa")},
            descriviLettera,
            Azione::Rifiuta,
            Azione::Rifiuta},
        perNumero("IdVeicolo"));

    // A cash-book movement names its customer by the register's code.
    out << conFiltro(
        Legame{QStringLiteral("i movimenti di prima nota del cliente"),
               QStringLiteral("il cliente"),
               {kClienti, QStringLiteral("Clienti"), {QStringLiteral("IdCliente")}},
               {QStringLiteral("PrimaNota.mdb"), QStringLiteral("PrimaNota"), {QStringLiteral("CodCli")}},
               [](const Riga &c) { return numero(c, "IdCliente"); },
               [](const Riga &m) { return numero(m, "CodCli"); },
               [](const Riga &c, const Riga &) {
                   return Riga{{QStringLiteral("CodCli"), c.value(QStringLiteral("IdCliente"))}};
               },
               {},
               [](const Riga &m) {
                   return QStringLiteral("movimento del %1: %2")
                       .arg(giorno(m.value(QStringLiteral("DataMovimento"))), testo(m, "Descrizione"));
               },
               Azione::Rifiuta,
               Azione::Rifiuta},
        perNumero("CodCli"));

    // A car-tax suspension row names its dossier's vehicle by plate; the
    // dossiers of one vehicle share it.
    Legame sospensione{
        QStringLiteral("le righe di sospensione del bollo della pratica"),
        QStringLiteral("la pratica"),
        {kPratiche, QStringLiteral("Pratica"), {QStringLiteral("Targa")}},
        {QStringLiteral("Esenzione.mdb"), QStringLiteral("Esenzione"), {QStringLiteral("Targa")}},
        [](const Riga &p) { return targa(p, "Targa"); },
        [](const Riga &e) { return targa(e, "Targa"); },
        [](const Riga &p, const Riga &) {
            return Riga{{QStringLiteral("Targa"), testo(p, "Targa")}};
        },
        {},
        [](const Riga &e) {
            return QStringLiteral("riga di sospensione del bollo (targa %1, %2 %3)")
                .arg(testo(e, "Targa"), testo(e, "Quadrimestre"), testo(e, "Anno"));
        },
        Azione::Porta,
        Azione::Rifiuta};
    sospensione.chiaveUnica = false;
    sospensione.filtro = perTarga("Targa");
    out << sospensione;
    return out;
}

// Letters and digits only, in capitals: how a name made of a record's
// values is compared with the record, whatever the name made of the rest.
QString soloLettereECifre(const QString &s)
{
    QString out;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

QList<LegameFile> fileDichiarati()
{
    QList<LegameFile> out;
    // "<documento>_<TARGA>.pdf" (an imported copy) or ".jpg" (a scanned page).
    out << LegameFile{QStringLiteral("gli allegati della pratica"),
                      QStringLiteral("la pratica"),
                      QStringLiteral("Img"),
                      {QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), {QStringLiteral("Targa")}},
                      [](const QString &file) {
                          const QString estensione = file.section(QLatin1Char('.'), -1).toLower();
                          const QString base = file.section(QLatin1Char('.'), 0, -2);
                          if ((estensione != QLatin1String("pdf") && estensione != QLatin1String("jpg")) ||
                              !base.contains(QLatin1Char('_')))
                              return QString();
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
                          if (!file.endsWith(kCoda, Qt::CaseInsensitive))
                              return QString();
                          const QString base = file.left(file.size() - kCoda.size());
                          return soloLettereECifre(base.section(QLatin1Char('_'), 0, 0)) + QLatin1Char('|') +
                                 soloLettereECifre(base.section(QLatin1Char('_'), 1));
                      },
                      [](const Riga &c) -> QString {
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
    elettronica.fileDelPadre = [](const Riga &f) { return testo(f, "NomeFile"); };
    elettronica.descrizionePadre = [](const Riga &f) {
        for (const DatiRegistro &d : registriFatture())
            if (d.database.compare(testo(f, "Registro"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("fattura n° %1 (%2)")
                    .arg(numeroDocumento(d.registro, testo(f, "NumeroFattura"), testo(f, "TipoFattura")),
                         d.etichetta);
        return QStringLiteral("fattura n° %1/%2 (%3)")
            .arg(testo(f, "NumeroFattura"), testo(f, "TipoFattura"), testo(f, "Registro"));
    };
    out << elettronica;
    return out;
}

} // namespace

const QList<Legame> &tuttiILegami()
{
    static const QList<Legame> legami = dichiarati();
    return legami;
}

const QList<LegameFile> &tuttiIFile()
{
    static const QList<LegameFile> file = fileDichiarati();
    return file;
}

} // namespace legami
