#include "FileEsenzione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <xlsxwriter.h>

#include "Conversions.h"
#include "Format.h"
#include "Generale.h"

namespace {

const QString kVuota = QStringLiteral("L'elenco del quadrimestre è vuoto: nessun file scritto !!!");

QString testo(const QVariant &v)
{
    return StrNonNull(v);
}

QString senzaSpazi(const QVariant &v)
{
    QString t = StrNonNull(v);
    return TogliSpazi(t);
}

// "dd/mm/yyyy", empty for Null or empty.
QString dataTesto(const QVariant &v)
{
    if (isNull(v) || StrNonNull(v).trimmed().isEmpty())
        return {};
    return Format(v, QStringLiteral("dd/mm/yyyy"));
}

QString nomeRiga(int n)
{
    return QStringLiteral("Riga %1").arg(n);
}

struct Controllo {
    QString errore;
    void campo(const QString &dove, const QString &nomeCampo, const QString &valore, int larghezza)
    {
        if (!errore.isEmpty())
            return;
        if (valore.size() > larghezza)
            errore = QStringLiteral("%1, campo %2: \"%3\" supera i %4 caratteri. Nessun file scritto.")
                         .arg(dove, nomeCampo, valore)
                         .arg(larghezza);
        QByteArray b;
        if (errore.isEmpty() && !inWindows1252(valore, &b))
            errore =
                QStringLiteral("%1, campo %2: \"%3\" contiene caratteri non ammessi. Nessun file scritto.")
                    .arg(dove, nomeCampo, valore);
    }
};

QString pad(const QString &s, int n)
{
    return s.leftJustified(n, QLatin1Char(' '));
}

// A count or amount zero-filled to `larghezza`, rounded half up; empty is zero.
bool numero(const QVariant &v, int larghezza, QString *out)
{
    const QString t = StrNonNull(v).trimmed();
    if (t.isEmpty()) {
        *out = QString(larghezza, QLatin1Char('0'));
        return true;
    }
    if (!IsNumeric(t))
        return false;
    const double d = roundHalfAway(CDbl(t), 0);
    if (d < 0)
        return false;
    const QString cifre = QString::number(static_cast<qint64>(d));
    if (cifre.size() > larghezza)
        return false;
    *out = cifre.rightJustified(larghezza, QLatin1Char('0'));
    return true;
}

bool dataFile(const QVariant &v, QString *out)
{
    const QString t = StrNonNull(v).trimmed();
    if (t.isEmpty()) {
        *out = QStringLiteral("00000000");
        return true;
    }
    if (!IsDate(v))
        return false;
    *out = Format(CDate(v), QStringLiteral("ddmmyyyy"));
    return true;
}

EsitoFile salva(const QString &percorso, const QByteArray &dati)
{
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        return {false, QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, f.errorString())};
    return {true, {}};
}

QString dataOperazione(const RigaEsenzione &r)
{
    const QString op = testo(r.operazione);
    if (op == QLatin1String("A"))
        return dataTesto(r.dataCarico);
    if (op == QLatin1String("V") || op == QLatin1String("R"))
        return dataTesto(r.dataScarico);
    return {};
}

// The temporary workbook becomes the file only once libxlsxwriter closed it whole.
EsitoFile chiudiWorkbook(lxw_workbook *wb, const QString &temp, const QString &percorso)
{
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        return {false, QStringLiteral("Impossibile scrivere il file %1: %2")
                           .arg(percorso, QString::fromUtf8(lxw_strerror(err)))};
    }
    QFile::remove(percorso);
    if (!QFile::rename(temp, percorso)) {
        QFile::remove(temp);
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    }
    return {true, {}};
}

void cella(lxw_worksheet *ws, int riga, int col, const QString &v)
{
    if (!v.isEmpty())
        worksheet_write_string(ws, static_cast<lxw_row_t>(riga), static_cast<lxw_col_t>(col),
                               v.toUtf8().constData(), nullptr);
}

QString zeriSeVuoto(const QString &v, int n)
{
    return v.isEmpty() ? QString(n, QLatin1Char('0')) : v;
}

} // namespace

bool inWindows1252(const QString &testo, QByteArray *out)
{
    // 0x80-0x9F of Windows-1252; 0 where the code is unassigned.
    static const char16_t alti[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    out->clear();
    out->reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out->append(static_cast<char>(u));
            continue;
        }
        int trovato = -1;
        for (int i = 0; i < 32; ++i)
            if (alti[i] && alti[i] == u)
                trovato = i;
        if (trovato < 0)
            return false;
        out->append(static_cast<char>(0x80 + trovato));
    }
    return true;
}

EsitoFile scriviSosptac(const QString &percorso, const TestataEsenzione &t, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    Controllo c;
    const QString intestazione = QStringLiteral("Intestazione");
    c.campo(intestazione, QStringLiteral("Denominazione"), testo(t.denominazione), 60);
    c.campo(intestazione, QStringLiteral("Provincia"), testo(t.provincia), 2);
    c.campo(intestazione, QStringLiteral("Comune"), testo(t.comune), 35);
    c.campo(intestazione, QStringLiteral("Cf"), testo(t.cf), 16);
    QString importo, quietanza, versamento, dataEsenzione;
    if (c.errore.isEmpty() && !numero(t.importo, 9, &importo))
        c.errore = QStringLiteral("IMPORTO DA PAGARE: \"%1\" non è un importo di al massimo 9 cifre. Nessun "
                                  "file scritto.")
                       .arg(testo(t.importo));
    const QString q = testo(t.quietanza).trimmed();
    if (c.errore.isEmpty()) {
        bool cifre = q.size() <= 20;
        for (const QChar ch : q)
            cifre = cifre && ch.isDigit() && ch.unicode() < 0x80;
        if (!cifre)
            c.errore = QStringLiteral("N° QUIETANZA: \"%1\" deve essere un numero di al massimo 20 cifre. "
                                      "Nessun file scritto.")
                           .arg(q);
        quietanza = q.rightJustified(20, QLatin1Char('0'));
    }
    if (c.errore.isEmpty() && !dataFile(t.dataVersamento, &versamento))
        c.errore = QStringLiteral("DATA VERSAMENTO: \"%1\" non è una data. Nessun file scritto.")
                       .arg(testo(t.dataVersamento));
    if (c.errore.isEmpty() && !dataFile(t.dataEsenzione, &dataEsenzione))
        c.errore = QStringLiteral("Data esenzione non valida. Nessun file scritto.");
    if (righe.size() > 9999)
        c.errore = QStringLiteral("L'elenco supera le 9999 pratiche. Nessun file scritto.");

    QString contenuto;
    contenuto += QLatin1Char('0') + pad(testo(t.denominazione), 60) + pad(testo(t.provincia), 2) +
                 pad(testo(t.comune), 35) + pad(testo(t.cf), 16) +
                 QString::number(righe.size()).rightJustified(4, QLatin1Char('0')) + importo + quietanza +
                 versamento + dataEsenzione + QStringLiteral("\r\n");
    for (int i = 0; i < righe.size() && c.errore.isEmpty(); ++i) {
        const RigaEsenzione &r = righe[i];
        const QString dove = nomeRiga(i + 1) + QStringLiteral(" (targa ") + testo(r.targa) + QLatin1Char(')');
        const QString op = testo(r.operazione);
        const QString targa = senzaSpazi(r.targa);
        c.campo(dove, QStringLiteral("Op."), op, 1);
        c.campo(dove, QStringLiteral("Targa"), targa, 8);
        c.campo(dove, QStringLiteral("Categoria"), testo(r.categoria), 2);
        c.campo(dove, QStringLiteral("C.F./P.Iva Intestatario"), testo(r.cfFornitore), 16);
        c.campo(dove, QStringLiteral("Prov."), testo(r.provincia), 2);
        c.campo(dove, QStringLiteral("C.F. Redattore atto"), testo(r.cfNotaio), 16);
        c.campo(dove, QStringLiteral("Repertorio"), testo(r.repertorio), 9);
        QString carico, scarico;
        if (c.errore.isEmpty() && (!dataFile(r.dataCarico, &carico) || !dataFile(r.dataScarico, &scarico)))
            c.errore = dove + QStringLiteral(": data non valida. Nessun file scritto.");
        contenuto += QLatin1Char('3') + pad(op, 1) + pad(targa, 8) + pad(testo(r.categoria), 2) + carico +
                     scarico + pad(testo(r.cfFornitore), 16) + pad(testo(r.provincia), 2) +
                     pad(testo(r.cfNotaio), 16) + pad(testo(r.repertorio), 9) +
                     QString(94, QLatin1Char(' ')) + QStringLiteral("\r\n");
    }
    if (!c.errore.isEmpty())
        return {false, c.errore};
    QByteArray dati;
    inWindows1252(contenuto, &dati);
    return salva(percorso, dati);
}

EsitoFile scriviCsv(const QString &percorso, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    QString contenuto;
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsenzione &r = righe[i];
        const QString data = zeriSeVuoto(dataOperazione(r), 0);
        const QString dataCsv = data.isEmpty() ? QStringLiteral("00/00/0000") : data;
        const QList<std::pair<QString, QString>> campi = {
            {QStringLiteral("Op."), testo(r.operazione)},
            {QStringLiteral("Targa"), senzaSpazi(r.targa)},
            {QStringLiteral("Categoria"), testo(r.categoria1)},
            {QStringLiteral("C.F./P.Iva Intestatario"), testo(r.cfFornitore)},
            {QStringLiteral("Prov."), testo(r.provincia)},
            {QStringLiteral("C.F. Redattore atto"), testo(r.cfNotaio)},
            {QStringLiteral("Repertorio"), testo(r.repertorio)},
        };
        const QString dove = nomeRiga(i + 1) + QStringLiteral(" (targa ") + testo(r.targa) + QLatin1Char(')');
        for (const auto &[nome, valore] : campi) {
            QByteArray b;
            if (valore.contains(QLatin1Char(';')) || valore.contains(QLatin1Char('\n')) ||
                valore.contains(QLatin1Char('\r')) ||
                (!valore.isEmpty() && QStringLiteral("=+-@").contains(valore.front())) ||
                !inWindows1252(valore, &b))
                return {false,
                        QStringLiteral("%1, campo %2: \"%3\" non può essere scritto nel file CSV. Nessun "
                                       "file scritto.")
                            .arg(dove, nome, valore)};
        }
        contenuto += QString::number(i + 1) + QLatin1Char(';');
        contenuto += campi[0].second + QLatin1Char(';') + campi[1].second + QLatin1Char(';') +
                     campi[2].second + QLatin1Char(';') + dataCsv + QLatin1Char(';') + campi[3].second +
                     QLatin1Char(';') + campi[4].second + QLatin1Char(';') + campi[5].second +
                     QLatin1Char(';') + campi[6].second + QLatin1Char(';') + dataCsv +
                     QStringLiteral(";\r\n");
    }
    QByteArray dati;
    inWindows1252(contenuto, &dati);
    return salva(percorso, dati);
}

EsitoFile scriviSospBollo(const QString &percorso, const DatiAzienda &a, const TestataEsenzione &t,
                          const QString &importo, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    std::optional<double> valore;
    if (!importo.trimmed().isEmpty()) {
        if (!IsNumeric(importo.trimmed()))
            return {false, QStringLiteral("IMPORTO DA PAGARE: \"%1\" non è un importo. Nessun file scritto.")
                               .arg(importo)};
        valore = CDbl(importo.trimmed());
    }
    const QString temp = percorso + QStringLiteral(".tmp");
    QFile::remove(temp);
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    lxw_worksheet *g = workbook_add_worksheet(wb, "Dati Generali");
    lxw_worksheet *v = workbook_add_worksheet(wb, "Dati Auto");
    const QStringList etichette = {QStringLiteral("Denominazione"),
                                   QStringLiteral("Partita IVA"),
                                   QStringLiteral("Indirizzo"),
                                   QStringLiteral("Comune"),
                                   QStringLiteral("Provincia"),
                                   QStringLiteral("Telefono"),
                                   QStringLiteral("Fax")};
    for (int i = 0; i < etichette.size(); ++i)
        cella(g, 10 + i, 2, etichette[i]);
    cella(g, 22, 2, QStringLiteral("Importo"));
    cella(g, 23, 2, QStringLiteral("Quietanza"));
    cella(g, 24, 2, QStringLiteral("Data versamento"));
    cella(g, 10, 3, a.ragioneSociale + QLatin1Char(' ') + a.nominativo);
    cella(g, 11, 3, a.partitaIva);
    cella(g, 12, 3, a.indirizzo);
    cella(g, 13, 3, a.citta);
    cella(g, 14, 3, a.provincia);
    cella(g, 15, 3, a.telefono);
    cella(g, 16, 3, a.fax);
    if (valore)
        worksheet_write_number(g, 22, 3, *valore, nullptr);
    cella(g, 23, 3, testo(t.quietanza));
    cella(g, 24, 3, dataTesto(t.dataVersamento));
    const QStringList titoli = {QStringLiteral("Op."),          QStringLiteral("Targa"),
                                QStringLiteral("Categoria"),    QStringLiteral("Data carico"),
                                QStringLiteral("Data scarico"), QStringLiteral("C.F./P.Iva"),
                                QStringLiteral("Prov."),        QStringLiteral("C.F. Redattore atto"),
                                QStringLiteral("Repertorio"),   QStringLiteral("Data vendita"),
                                QStringLiteral("Venduto")};
    for (int i = 0; i < titoli.size(); ++i)
        cella(v, 7, 1 + i, titoli[i]);
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsenzione &r = righe[i];
        const int row = 8 + i;
        const QString op = testo(r.operazione);
        const bool vendita = op == QLatin1String("V") || op == QLatin1String("R");
        cella(v, row, 1, op);
        cella(v, row, 2, senzaSpazi(r.targa));
        cella(v, row, 3, testo(r.categoria1));
        if (op == QLatin1String("A"))
            cella(v, row, 4, dataTesto(r.dataCarico));
        if (vendita)
            cella(v, row, 5, dataTesto(r.dataScarico));
        cella(v, row, 6, zeriSeVuoto(testo(r.cfFornitore), 11));
        cella(v, row, 7, testo(r.provincia));
        cella(v, row, 8, testo(r.cfNotaio));
        cella(v, row, 9, testo(r.repertorio));
        if (vendita)
            cella(v, row, 10, dataTesto(r.dataScarico));
        cella(v, row, 11, op == QLatin1String("V") ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
    return chiudiWorkbook(wb, temp, percorso);
}

EsitoFile scriviAci(const QString &percorso, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    const QString temp = percorso + QStringLiteral(".tmp");
    QFile::remove(temp);
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    lxw_worksheet *s = workbook_add_worksheet(wb, "SosBollo");
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsenzione &r = righe[i];
        const QString op = testo(r.operazione);
        const bool r11 = op == QLatin1String("R");
        QString data = dataOperazione(r);
        if (data.isEmpty())
            data = QStringLiteral("00/00/0000");
        worksheet_write_number(s, static_cast<lxw_row_t>(i), 0, i + 1, nullptr);
        cella(s, i, 1, op);
        cella(s, i, 2, senzaSpazi(r.targa));
        cella(s, i, 3, testo(r.categoria1));
        cella(s, i, 4, data);
        cella(s, i, 5, zeriSeVuoto(testo(r.cfFornitore), 11));
        cella(s, i, 6, testo(r.provincia));
        cella(s, i, 7, zeriSeVuoto(testo(r.cfNotaio), r11 ? 11 : 16));
        cella(s, i, 8, zeriSeVuoto(testo(r.repertorio), r11 ? 11 : 15));
        cella(s, i, 9, data);
    }
    return chiudiWorkbook(wb, temp, percorso);
}
