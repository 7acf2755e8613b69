/*
 * Writes the list of a period to a file in one of four forms: fixed-width records, a
 * semicolon-separated text, and two workbooks. All four writers refuse an empty list and a row
 * with an unknown operation code before touching the disk. The text forms build their whole
 * content in memory and hand it to salva; the workbooks are written to a temporary file that
 * chiudiWorkbook renames at the end. The spreadsheet library is loaded on demand, so its presence
 * must be checked before the first call to it. Failures come back as a message in the outcome.
 */
#include "FileEsenzione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <algorithm>
#include <xlsxwriter.h>

#include "Conversions.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"
#include "LibreriaDinamica.h"

namespace esenzione {

namespace {

// The spreadsheet writer, loaded by the first list written rather than at every
// start; the calls below use these, by the library's own names.
constexpr const char *kLibreria = "libxlsxwriter.so.4";
// Each object takes its signature from the library's header through decltype, so calls are still
// checked against it. Inside this namespace the object hides the global function of the same name.
const libreria::Funzione<decltype(::format_set_bold)> format_set_bold{kLibreria, "format_set_bold"};
const libreria::Funzione<decltype(::format_set_num_format)> format_set_num_format{kLibreria,
                                                                                  "format_set_num_format"};
const libreria::Funzione<decltype(::lxw_strerror)> lxw_strerror{kLibreria, "lxw_strerror"};
const libreria::Funzione<decltype(::workbook_add_format)> workbook_add_format{kLibreria,
                                                                              "workbook_add_format"};
const libreria::Funzione<decltype(::workbook_add_worksheet)> workbook_add_worksheet{kLibreria,
                                                                                    "workbook_add_worksheet"};
const libreria::Funzione<decltype(::workbook_close)> workbook_close{kLibreria, "workbook_close"};
const libreria::Funzione<decltype(::workbook_new)> workbook_new{kLibreria, "workbook_new"};
const libreria::Funzione<decltype(::worksheet_fit_to_pages)> worksheet_fit_to_pages{kLibreria,
                                                                                    "worksheet_fit_to_pages"};
const libreria::Funzione<decltype(::worksheet_set_column)> worksheet_set_column{kLibreria,
                                                                                "worksheet_set_column"};
const libreria::Funzione<decltype(::worksheet_set_landscape)> worksheet_set_landscape{
    kLibreria, "worksheet_set_landscape"};
const libreria::Funzione<decltype(::worksheet_write_number)> worksheet_write_number{kLibreria,
                                                                                    "worksheet_write_number"};
const libreria::Funzione<decltype(::worksheet_write_string)> worksheet_write_string{kLibreria,
                                                                                    "worksheet_write_string"};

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
    return dataconv::formatDate(v);
}

// Messages count rows from 1: index 0 is "Riga 1".
QString nomeDi(int i, const RigaEsenzione &r)
{
    return nomeRigaEsenzione(i + 1, testo(r.targa));
}

// Every row holds one of the list's operation codes; the first that does
// not is named. Checked before any file is touched.
QString controllaOperazioni(const QList<RigaEsenzione> &righe)
{
    for (int i = 0; i < righe.size(); ++i)
        if (const QString e = erroreOperazione(nomeDi(i, righe[i]), testo(righe[i].operazione)); !e.isEmpty())
            return e + QStringLiteral(" Nessun file scritto.");
    return {};
}

// Checks fields one after another and keeps the first error. Once errore is set, later calls
// return at once, so a writer can list all its fields and look at the result at the end.
struct Controllo {
    QString errore;
    void campo(const QString &dove, const QString &nomeCampo, const QString &valore, int larghezza)
    {
        if (!errore.isEmpty())
            return;
        // The size in QChars is also the size in the file, since every character that passes the
        // Windows-1252 check below takes one QChar and one byte.
        if (valore.size() > larghezza)
            errore = QStringLiteral("%1, campo %2: \"%3\" supera i %4 caratteri. Nessun file scritto.")
                         .arg(dove, nomeCampo, valore)
                         .arg(larghezza);
        // A line break, a tab or another control character would cut the
        // fixed-width record or move every field after it.
        if (errore.isEmpty() && std::any_of(valore.cbegin(), valore.cend(), [](QChar ch) {
                // The two Unicode separators are named apart because they are not in the control
                // category. In the message, returns, line feeds and tabs become blanks so that it
                // stays on one line.
                return ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
                       ch == QChar::ParagraphSeparator;
            }))
            errore = QStringLiteral("%1, campo %2: \"%3\" contiene un a capo o un carattere di controllo. "
                                    "Nessun file scritto.")
                         .arg(dove, nomeCampo,
                              QString(valore)
                                  .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\t'), QLatin1Char(' ')));
        // Only the yes or no matters here; the bytes are thrown away and the finished content is
        // converted as a whole later.
        QByteArray b;
        if (errore.isEmpty() && !inWindows1252(valore, &b))
            errore =
                QStringLiteral("%1, campo %2: \"%3\" contiene caratteri non ammessi. Nessun file scritto.")
                    .arg(dove, nomeCampo, valore);
    }
};

// Fills up to n but does not cut a longer text. The field's width must have been checked by
// Controllo, or the fields after it would shift.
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
    // With a width of 9, the value 1234.5 rounds to 1235 and becomes "000001235".
    const double d = roundHalfAway(CDbl(t), 0);
    // A negative value or one with too many digits is refused instead of cut, and the output is
    // left untouched.
    if (d < 0)
        return false;
    const QString cifre = QString::number(static_cast<qint64>(d));
    if (cifre.size() > larghezza)
        return false;
    *out = cifre.rightJustified(larghezza, QLatin1Char('0'));
    return true;
}

// Gives exactly eight digits: 30 April 2025 becomes "30042025", and an empty value eight zeros.
// False means the value is no date, with the output left as it was.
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
    // QSaveFile writes to a temporary file and replaces the target only in commit. When a step
    // fails the rest is skipped, and an earlier file of that name stays as it was.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        return {false, QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, f.errorString())};
    return {true, {}};
}

// Picks the one date that matters for the row: loading for "A", unloading for "V" and "R". The
// result can be empty, and the callers that need a date then write "00/00/0000".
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
    // Closing also frees the workbook with its sheets and formats, even on an error, so none of
    // those pointers may be used afterwards.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        return {false, QStringLiteral("Impossibile scrivere il file %1: %2")
                           .arg(percorso, QString::fromUtf8(lxw_strerror(err)))};
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(percorso);
    if (!QFile::rename(temp, percorso)) {
        QFile::remove(temp);
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    }
    return {true, {}};
}

// A sheet whose columns end as wide as their longest text, so that a
// spreadsheet shows every code and date whole instead of cutting it.
class Foglio
{
public:
    Foglio(lxw_workbook *wb, const char *nome) : m_ws(workbook_add_worksheet(wb, nome)) {}
    ~Foglio()
    {
        // The widths are known only when all cells are written, hence the work in the destructor.
        // It must run before workbook_close. A longest text of 11 characters gives a width of 13,
        // one of 80 stops at 60.
        for (auto it = m_larghezze.cbegin(); it != m_larghezze.cend(); ++it)
            worksheet_set_column(m_ws, static_cast<lxw_col_t>(it.key()), static_cast<lxw_col_t>(it.key()),
                                 std::min(it.value() + 2, 60), nullptr);
    }
    // A list of vehicles prints across the page, every column on one sheet of paper.
    void orizzontale()
    {
        worksheet_set_landscape(m_ws);
        // One page across and 0 down, which means as many pages in height as the rows need.
        worksheet_fit_to_pages(m_ws, 1, 0);
    }
    // A copy would set the column widths a second time from its own measures when destroyed.
    Foglio(const Foglio &) = delete;
    Foglio &operator=(const Foglio &) = delete;

    void testo(int riga, int col, const QString &v, lxw_format *formato = nullptr)
    {
        // An empty text leaves the cell unwritten and does not count for the column's width.
        if (v.isEmpty())
            return;
        worksheet_write_string(m_ws, static_cast<lxw_row_t>(riga), static_cast<lxw_col_t>(col),
                               v.toUtf8().constData(), formato);
        misura(col, static_cast<int>(v.size()));
    }
    // The caller passes the shown length, because the digits on the sheet depend on the number
    // format and not on the value alone.
    void numero(int riga, int col, double v, int caratteri, lxw_format *formato = nullptr)
    {
        worksheet_write_number(m_ws, static_cast<lxw_row_t>(riga), static_cast<lxw_col_t>(col), v, formato);
        misura(col, caratteri);
    }

private:
    void misura(int col, int caratteri)
    {
        // The map creates a missing column with 0, so the first text in it always sets the width.
        int &l = m_larghezze[col];
        l = std::max(l, caratteri);
    }
    lxw_worksheet *m_ws;
    QMap<int, int> m_larghezze;
};

// Fills only a missing value with n zeros. A text that is present but shorter is not padded.
QString zeriSeVuoto(const QString &v, int n)
{
    return v.isEmpty() ? QString(n, QLatin1Char('0')) : v;
}

} // namespace

// Converts the text one QChar to one byte and stops at the first character without a code; the
// output then holds only the part before it. The euro sign is entry 0 of the table and becomes
// 0x80, "š" is entry 26 and becomes 0x9A.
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
        // These two ranges have the same numbers in Unicode and in Windows-1252. The control codes
        // U+0080 to U+009F fall outside both and are not in the table, so they are refused.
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

QString quietanzaRifiutata(const QString &quietanza)
{
    // An empty number is accepted, and scriviSosptac then writes it as twenty zeros. The test
    // below 0x80 is needed because isDigit also accepts digits of other scripts.
    const QString q = quietanza.trimmed();
    bool cifre = q.size() <= 20;
    for (const QChar ch : q)
        cifre = cifre && ch.isDigit() && ch.unicode() < 0x80;
    return cifre
               ? QString()
               : QStringLiteral("N° QUIETANZA: \"%1\" deve essere un numero di al massimo 20 cifre.").arg(q);
}

// Writes one header record starting with "0", then one record starting with "3" for each row. The
// content is built while the fields are being checked, so it may be incomplete after an error; it
// reaches the disk only when the whole check found nothing.
EsitoFile scriviSosptac(const QString &percorso, const TestataEsenzione &t, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    Controllo c;
    // Starting from this error makes every later check stand aside, so a wrong operation code is
    // the one reported.
    c.errore = controllaOperazioni(righe);
    // Named as the list window's boxes that show them.
    const QString intestazione = QStringLiteral("Intestazione");
    c.campo(intestazione, QStringLiteral("DENOMINAZIONE"), testo(t.denominazione), 60);
    c.campo(intestazione, QStringLiteral("PROV."), testo(t.provincia), 2);
    c.campo(intestazione, QStringLiteral("COMUNE"), testo(t.comune), 35);
    c.campo(intestazione, QStringLiteral("CODICE FISCALE / PARTITA IVA"), testo(t.cf), 16);
    QString importo, quietanza, versamento, dataEsenzione;
    // The guard on errore keeps the first message from being replaced by a later one. The steps
    // below follow the same pattern.
    if (c.errore.isEmpty() && !numero(t.importo, 9, &importo))
        c.errore = QStringLiteral("IMPORTO DA PAGARE: \"%1\" non è un importo di al massimo 9 cifre. Nessun "
                                  "file scritto.")
                       .arg(testo(t.importo));
    const QString q = testo(t.quietanza).trimmed();
    if (c.errore.isEmpty()) {
        if (const QString rifiuto = quietanzaRifiutata(q); !rifiuto.isEmpty())
            c.errore = rifiuto + QStringLiteral(" Nessun file scritto.");
        // Zeros go on the left: "12345" becomes fifteen zeros followed by 12345.
        quietanza = q.rightJustified(20, QLatin1Char('0'));
    }
    if (c.errore.isEmpty() && !dataFile(t.dataVersamento, &versamento))
        c.errore = QStringLiteral("DATA VERSAMENTO: \"%1\" non è una data. Nessun file scritto.")
                       .arg(testo(t.dataVersamento));
    if (c.errore.isEmpty() && !dataFile(t.dataEsenzione, &dataEsenzione))
        c.errore = QStringLiteral("Data esenzione non valida. Nessun file scritto.");
    // The header keeps four digits for the number of rows.
    if (righe.size() > 9999)
        c.errore = QStringLiteral("L'elenco supera le 9999 pratiche. Nessun file scritto.");

    QString contenuto;
    // The count comes from the rows being written and not from the header's stored nRecords: 12
    // rows give "0012". The amount, receipt and dates already have their full width, so they are
    // not padded here.
    contenuto += QLatin1Char('0') + pad(testo(t.denominazione), 60) + pad(testo(t.provincia), 2) +
                 pad(testo(t.comune), 35) + pad(testo(t.cf), 16) +
                 QString::number(righe.size()).rightJustified(4, QLatin1Char('0')) + importo + quietanza +
                 versamento + dataEsenzione + QStringLiteral("\r\n");
    // Stops at the first row with an error, as nothing after it would be written anyway.
    for (int i = 0; i < righe.size() && c.errore.isEmpty(); ++i) {
        const RigaEsenzione &r = righe[i];
        const QString dove = nomeDi(i, r);
        const QString op = testo(r.operazione);
        // The plate is measured and written in this same form, so the width check holds for what
        // goes in the file.
        const QString targa = senzaSpazi(r.targa);
        c.campo(dove, QStringLiteral("Op."), op, 1);
        c.campo(dove, QStringLiteral("Targa"), targa, 8);
        c.campo(dove, QStringLiteral("Categoria"), testo(r.categoria), 2);
        c.campo(dove, QStringLiteral("C.F./P.Iva Intestatario"), testo(r.cfFornitore), 16);
        c.campo(dove, QStringLiteral("Prov."), testo(r.provincia), 2);
        c.campo(dove, QStringLiteral("C.F. Redattore atto"), testo(r.cfNotaio), 16);
        c.campo(dove, QStringLiteral("Repertorio"), testo(r.repertorio), 9);
        QString carico, scarico;
        // Both dates are checked and written whatever the operation, unlike the other three forms,
        // which choose by its code.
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
    // The answer can be ignored: every text field has passed the same conversion in campo, and the
    // rest is digits, blanks and line ends.
    inWindows1252(contenuto, &dati);
    return salva(percorso, dati);
}

EsitoFile scriviCsv(const QString &percorso, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    if (const QString e = controllaOperazioni(righe); !e.isEmpty())
        return {false, e};
    QString contenuto;
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsenzione &r = righe[i];
        const QString data = zeriSeVuoto(dataOperazione(r), 0);
        // The date columns are never left empty; a row without a date shows zeros in the usual
        // layout.
        const QString dataCsv = data.isEmpty() ? QStringLiteral("00/00/0000") : data;
        // Holds the fields with the names used in messages. The line below picks them by position,
        // so a change of order here changes the file's columns.
        const QList<std::pair<QString, QString>> campi = {
            {QStringLiteral("Op."), testo(r.operazione)},
            {QStringLiteral("Targa"), senzaSpazi(r.targa)},
            {QStringLiteral("Categoria"), testo(r.categoria1)},
            {QStringLiteral("C.F./P.Iva Intestatario"), testo(r.cfFornitore)},
            {QStringLiteral("Prov."), testo(r.provincia)},
            {QStringLiteral("C.F. Redattore atto"), testo(r.cfNotaio)},
            {QStringLiteral("Repertorio"), testo(r.repertorio)},
        };
        const QString dove = nomeDi(i, r);
        for (const auto &[nome, valore] : campi) {
            QByteArray b;
            // Values are written without quotes, so a semicolon or a line break would split the
            // row. A leading =, +, - or @ is refused because a spreadsheet would read the cell as
            // a formula.
            if (valore.contains(QLatin1Char(';')) || valore.contains(QLatin1Char('\n')) ||
                valore.contains(QLatin1Char('\r')) ||
                (!valore.isEmpty() && QStringLiteral("=+-@").contains(valore.front())) ||
                !inWindows1252(valore, &b))
                return {false,
                        QStringLiteral("%1, campo %2: \"%3\" non può essere scritto nel file CSV. Nessun "
                                       "file scritto.")
                            .arg(dove, nome, valore)};
        }
        // A line runs: row number, operation, plate, category name, date, holder's code, province,
        // deed author's code, protocol, and the same date again, closed by a semicolon. The first
        // one may start "1;A;AB123CD;AUTOVETTURA;30/04/2025;".
        contenuto += QString::number(i + 1) + QLatin1Char(';');
        contenuto += campi[0].second + QLatin1Char(';') + campi[1].second + QLatin1Char(';') +
                     campi[2].second + QLatin1Char(';') + dataCsv + QLatin1Char(';') + campi[3].second +
                     QLatin1Char(';') + campi[4].second + QLatin1Char(';') + campi[5].second +
                     QLatin1Char(';') + campi[6].second + QLatin1Char(';') + dataCsv +
                     QStringLiteral(";\r\n");
    }
    QByteArray dati;
    // Each field passed this conversion in the loop, so it cannot fail for the joined text.
    inWindows1252(contenuto, &dati);
    return salva(percorso, dati);
}

EsitoFile scriviSospBollo(const QString &percorso, const DatiAzienda &a, const TestataEsenzione &t,
                          const QString &importo, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    if (const QString e = controllaOperazioni(righe); !e.isEmpty())
        return {false, e};
    // The amount comes from the text passed in, not from the header's importo. A blank text means
    // no amount and leaves its cell empty; a text that is no number stops the writing.
    std::optional<double> valore;
    if (!importo.trimmed().isEmpty()) {
        if (!IsNumeric(importo.trimmed()))
            return {false, QStringLiteral("IMPORTO DA PAGARE: \"%1\" non è un importo. Nessun file scritto.")
                               .arg(importo)};
        valore = CDbl(importo.trimmed());
    }
    // Has to come before workbook_new, the first call into the library.
    if (QString manca; !libreria::disponibile(kLibreria, &manca))
        return {false, manca};
    // Placed beside the target so that the final rename stays in the same folder. A leftover of an
    // earlier attempt is removed first.
    const QString temp = percorso + QStringLiteral(".tmp");
    QFile::remove(temp);
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    {
        // This inner block ends before chiudiWorkbook on purpose: leaving it destroys both sheets'
        // Foglio objects, which set the column widths while the workbook still exists.
        lxw_format *grassetto = workbook_add_format(wb);
        format_set_bold(grassetto);
        lxw_format *euro = workbook_add_format(wb);
        format_set_num_format(euro, "#,##0.00");
        Foglio g(wb, "Dati Generali");
        Foglio v(wb, "Dati Auto");
        v.orizzontale();
        const QStringList etichette = {QStringLiteral("Denominazione"),
                                       QStringLiteral("Partita IVA"),
                                       QStringLiteral("Indirizzo"),
                                       QStringLiteral("Comune"),
                                       QStringLiteral("Provincia"),
                                       QStringLiteral("Telefono"),
                                       QStringLiteral("Fax")};
        // Rows and columns count from 0 in the library, so row 10, column 2 is cell C11. The
        // values go one column to the right, on the same rows as their labels.
        for (int i = 0; i < etichette.size(); ++i)
            g.testo(10 + i, 2, etichette[i], grassetto);
        g.testo(22, 2, QStringLiteral("Importo"), grassetto);
        g.testo(23, 2, QStringLiteral("Quietanza"), grassetto);
        g.testo(24, 2, QStringLiteral("Data versamento"), grassetto);
        g.testo(10, 3, a.ragioneSociale + QLatin1Char(' ') + a.nominativo);
        g.testo(11, 3, a.partitaIva);
        g.testo(12, 3, a.indirizzo);
        g.testo(13, 3, a.citta);
        g.testo(14, 3, a.provincia);
        g.testo(15, 3, a.telefono);
        g.testo(16, 3, a.fax);
        // The column is sized from the amount as importo::mostra prints it. The parameter importo
        // does not get in the way, since only namespaces and types are looked up before "::".
        if (valore)
            g.numero(22, 3, *valore, static_cast<int>(importo::mostra(Currency::fromDouble(*valore)).size()),
                     euro);
        g.testo(23, 3, testo(t.quietanza));
        g.testo(24, 3, dataTesto(t.dataVersamento));
        const QStringList titoli = {QStringLiteral("Op."),          QStringLiteral("Targa"),
                                    QStringLiteral("Categoria"),    QStringLiteral("Data carico"),
                                    QStringLiteral("Data scarico"), QStringLiteral("C.F./P.Iva"),
                                    QStringLiteral("Prov."),        QStringLiteral("C.F. Redattore atto"),
                                    QStringLiteral("Repertorio"),   QStringLiteral("Data vendita"),
                                    QStringLiteral("Venduto")};
        for (int i = 0; i < titoli.size(); ++i)
            v.testo(7, 1 + i, titoli[i], grassetto);
        for (int i = 0; i < righe.size(); ++i) {
            const RigaEsenzione &r = righe[i];
            // The titles are in row 7, so the first vehicle goes in row 8, counted from 0.
            const int row = 8 + i;
            const QString op = testo(r.operazione);
            // "V" and "R" both fill the unloading and sale date columns, but "Venduto" says "SI"
            // for "V" alone. An "R" row therefore has a sale date and "NO".
            const bool vendita = op == QLatin1String("V") || op == QLatin1String("R");
            v.testo(row, 1, op);
            v.testo(row, 2, senzaSpazi(r.targa));
            v.testo(row, 3, testo(r.categoria1));
            if (op == QLatin1String("A"))
                v.testo(row, 4, dataTesto(r.dataCarico));
            if (vendita)
                v.testo(row, 5, dataTesto(r.dataScarico));
            v.testo(row, 6, zeriSeVuoto(testo(r.cfFornitore), 11));
            v.testo(row, 7, testo(r.provincia));
            v.testo(row, 8, testo(r.cfNotaio));
            v.testo(row, 9, testo(r.repertorio));
            if (vendita)
                v.testo(row, 10, dataTesto(r.dataScarico));
            v.testo(row, 11, op == QLatin1String("V") ? QStringLiteral("SI") : QStringLiteral("NO"));
        }
    }
    return chiudiWorkbook(wb, temp, percorso);
}

// Writes a single sheet without titles, the first vehicle in the top row. The ten columns follow
// the order of the CSV file, but here an empty holder's code, author's code or protocol is filled
// with zeros.
EsitoFile scriviAci(const QString &percorso, const QList<RigaEsenzione> &righe)
{
    if (righe.isEmpty())
        return {false, kVuota};
    if (const QString e = controllaOperazioni(righe); !e.isEmpty())
        return {false, e};
    if (QString manca; !libreria::disponibile(kLibreria, &manca))
        return {false, manca};
    const QString temp = percorso + QStringLiteral(".tmp");
    QFile::remove(temp);
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        return {false, QStringLiteral("Impossibile scrivere il file %1.").arg(percorso)};
    {
        // As in scriviSospBollo, the block makes the sheet set its column widths before the
        // workbook is closed.
        Foglio s(wb, "SosBollo");
        s.orizzontale();
        for (int i = 0; i < righe.size(); ++i) {
            const RigaEsenzione &r = righe[i];
            const QString op = testo(r.operazione);
            // Decides how many zeros stand for a missing value below: 11 for both the author's
            // code and the protocol on an "R" row, otherwise 16 and 15.
            const bool r11 = op == QLatin1String("R");
            QString data = dataOperazione(r);
            if (data.isEmpty())
                data = QStringLiteral("00/00/0000");
            // The running number is a numeric cell; its digits are counted only to size the
            // column, so row 100 asks for 3 characters.
            s.numero(i, 0, i + 1, static_cast<int>(QString::number(i + 1).size()));
            s.testo(i, 1, op);
            s.testo(i, 2, senzaSpazi(r.targa));
            s.testo(i, 3, testo(r.categoria1));
            s.testo(i, 4, data);
            s.testo(i, 5, zeriSeVuoto(testo(r.cfFornitore), 11));
            s.testo(i, 6, testo(r.provincia));
            s.testo(i, 7, zeriSeVuoto(testo(r.cfNotaio), r11 ? 11 : 16));
            s.testo(i, 8, zeriSeVuoto(testo(r.repertorio), r11 ? 11 : 15));
            s.testo(i, 9, data);
        }
    }
    return chiudiWorkbook(wb, temp, percorso);
}

} // namespace esenzione
