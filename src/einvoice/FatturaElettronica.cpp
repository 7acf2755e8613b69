/*
 * Turns an invoice stored in a register into a numbered FatturaPA XML file in the Fatture folder
 * and records which file was written last for it. creaDaRegistro() and creaDaPratica() load
 * through caricaCon(), which gathers invoice, customer, issuer and parameters into one plain
 * structure, ask about a future date, and hand the structure to crea(). crea() builds and checks
 * the document, writes it under a hidden name, commits counter and record in Tabelle.mdb, then
 * renames it. The shared state is that database and that folder, so the tables must be declared
 * first, and completaFileInSospeso() uses the same record to settle hidden files at the next
 * start. The other queries read the record to tell which invoices had a file and whether the buyer
 * has changed.
 */
#include "FatturaElettronica.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <fcntl.h>
#include <unistd.h>

#include "CostruzioneFattura.h"
#include "Database.h"
#include "FatturaPA.h"
#include "Importo.h"
#include "MsgBox.h"
#include "InterruzioneDiProva.h"
#include "Parse.h"
#include "PraticaSnapshot.h"
#include "SchemaFatturaPA.h"
#include "Varianti.h"

using namespace registrifatture;

namespace fatturaelettronica {

using fatturapa::Cedente;
using fatturapa::Cessionario;
using fatturapa::DatiFatturaElettronica;
using fatturapa::DocumentoFattura;
using fatturapa::ParametriFE;

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source alone.
const char *const kCreata = "Fattura Elettronica Creata !!!!";

namespace {

const QString kTabelle = QStringLiteral("Tabelle.mdb");
const QString kContatore = QStringLiteral("ContatoreInvio");
const QString kFile = QStringLiteral("FileFatturaElettronica");
// The largest value five base-36 digits can hold, 60466175, which progressivo() writes as ZZZZZ.
constexpr qint64 kMassimo = 36LL * 36 * 36 * 36 * 36 - 1;

// The two empty members are the file name and the path, so a failed outcome carries just its
// message.
EsitoFatturaElettronica fallita(const QString &messaggio)
{
    return {false, messaggio, {}, {}};
}

// True when the invoice's date is not after today, or the operator wants the
// file anyway; No is the default, so that Enter writes nothing.
bool prosegueConLaData(const DocumentoFattura &f)
{
    // An empty question means there is nothing to ask, and the short circuit then skips the
    // message box.
    const QString domanda = domandaDataFutura(f.dataFattura, QDate::currentDate());
    return domanda.isEmpty() || MsgBox(domanda, vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes;
}

// Leaves ok false and the message empty; the flag is what lets nonScritta() stay silent instead of
// showing an empty warning.
EsitoFatturaElettronica annullata()
{
    EsitoFatturaElettronica e;
    e.annullata = true;
    return e;
}

// A null column becomes an empty string, so callers can test a missing value and a blank one in
// the same way.
QString testo(const Recordset &rs, const QString &campo)
{
    const QVariant v = rs.value(campo);
    return v.isNull() ? QString() : v.toString();
}

std::optional<Currency> aliquota(const Recordset &rs, const QString &campo)
{
    // The file writes a rate with two decimals.
    const std::optional<Currency> a = importo::daValore(rs.value(campo));
    // A rate that cannot be read stays absent instead of becoming zero, which would pass for a
    // real rate.
    if (!a)
        return std::nullopt;
    return a->rounded(2);
}

// Removes a file unless released: whatever fails after it was made.
class FileProvvisorio
{
public:
    // Takes charge of the path before the file exists, so a write that stops halfway is cleaned up
    // too.
    explicit FileProvvisorio(QString path) : m_path(std::move(path)) {}
    ~FileProvvisorio()
    {
        // An empty path means the guard was released. The removal also runs while an exception
        // unwinds, for instance when the commit throws.
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void rilascia() { m_path.clear(); }
    // A copy would remove the same path a second time and would ignore a release made on the other
    // object.
    FileProvvisorio(const FileProvvisorio &) = delete;
    FileProvvisorio &operator=(const FileProvvisorio &) = delete;

private:
    QString m_path;
};

// Creates the file, writes all the bytes and forces them to disk before returning true. On false a
// partial file may remain; the caller's FileProvvisorio removes it.
bool scriviTutto(const QString &path, const QByteArray &dati, QString &errore)
{
    QFile f(path);
    // NewOnly makes the open fail when the path already exists, so the caller has to clear an old
    // temporary file first.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        errore = f.errorString();
        return false;
    }
    // The order matters: flush() hands Qt's buffer to the system and fsync() then pushes it to
    // disk. Without the flush, fsync() could miss bytes still held by QFile. The content has to be
    // on disk before the database record that names it.
    if (f.write(dati) != dati.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        errore = f.errorString();
        return false;
    }
    f.close();
    return f.error() == QFileDevice::NoError;
}

// IT01234567890_00001.xml becomes .IT01234567890_00001.xml.tmp. The regular expression in
// completaFileInSospeso() undoes this form, so the two must change together.
QString nomeProvvisorio(const QString &nome)
{
    return QStringLiteral(".") + nome + QStringLiteral(".tmp");
}

// Gives the hidden file its name, never over another file, and makes the
// rename durable.
bool completa(const QString &provvisorio, const QString &percorso)
{
    // QFile::rename() also refuses an existing target, so a file that appears after the exists()
    // test is still not overwritten.
    if (QFileInfo::exists(percorso) || !QFile::rename(provvisorio, percorso))
        return false;
    // The new name lives in the directory entry, so the directory itself is synced. If it cannot
    // be opened the result is still true, because the file already has its final name.
    const int fd = ::open(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// Shows at most `massimo` entries and counts the rest: with 12 entries and a limit of 10 it gives
// ten lines and then "- ... (altri 2)".
QString elenco(const QStringList &voci, int massimo)
{
    QStringList righe;
    for (int i = 0; i < voci.size() && i < massimo; ++i)
        righe << QStringLiteral("- ") + voci[i];
    if (voci.size() > massimo)
        righe << QStringLiteral("- ... (altri %1)").arg(voci.size() - massimo);
    return righe.join(QLatin1Char('\n'));
}

// The buyer as a file names it: the name and the identifiers it carries.
QString chiE(const fatturapa::Cessionario &c)
{
    // The company name wins when it is not blank; otherwise surname and first name are joined, and
    // the outer trim drops the blank left when one of them is missing.
    const QString nome = !c.denominazione.trimmed().isEmpty()
                             ? c.denominazione.trimmed()
                             : QString(c.cognome.trimmed() + QLatin1Char(' ') + c.nome.trimmed()).trimmed();
    // This text is stored with the file record and later compared character by character in
    // cessionarioCambiato(). A change in wording, order or separators would make buyers recorded
    // earlier look different although they are the same.
    QStringList codici;
    if (!c.pIva.trimmed().isEmpty())
        codici << QStringLiteral("P.IVA ") + c.pIva.trimmed();
    if (!c.cFisc.trimmed().isEmpty())
        codici << QStringLiteral("C.F. ") + c.cFisc.trimmed();
    // Both values go in with a single arg() call, so a percent sign followed by a digit inside a
    // name is not taken for a placeholder.
    return codici.isEmpty() ? nome : QStringLiteral("%1 (%2)").arg(nome, codici.join(QStringLiteral(", ")));
}

} // namespace

void declareEinvoiceTables()
{
    // Declaring the table adds no row here: prossimoNumeroInvio() copes with an empty counter and
    // registraNumeroInvio() inserts the row with the first file.
    TableDef contatore;
    contatore.database = kTabelle;
    contatore.name = kContatore;
    // The last sending number used, one row for the company.
    contatore.fields = {{QStringLiteral("UltimoProgressivo"), FieldType::Long}};
    Schema::add(contatore);

    TableDef file;
    file.database = kTabelle;
    file.name = kFile;
    // Kept next to the counter so that both are written in one transaction.
    file.fields = {
        {QStringLiteral("Registro"), FieldType::Text, 30},
        {QStringLiteral("NumeroFattura"), FieldType::Text, 20},
        {QStringLiteral("TipoFattura"), FieldType::Text, 5},
        {QStringLiteral("NomeFile"), FieldType::Text, 100},
        {QStringLiteral("DataCreazione"), FieldType::DateTime},
        // The buyer the file was written for, as chiE() names it.
        {QStringLiteral("Cessionario"), FieldType::Text, 255},
    };
    // These three columns together identify an invoice, and the lookups of a single invoice's file
    // filter on all of them. TipoFattura holds the year, or is empty for an invoice without one.
    file.indexes = {
        {QStringLiteral("Fattura"),
         {QStringLiteral("Registro"), QStringLiteral("TipoFattura"), QStringLiteral("NumeroFattura")},
         true,
         false}};
    Schema::add(file);
}

// Converts to base 36 from the rightmost digit. For 1295 the first remainder is 35 (Z) and the
// quotient 35 gives another Z, so the result is 000ZZ. The caller keeps n within kMassimo, since
// higher digits would be dropped.
QString progressivo(qint64 n)
{
    static const char cifre[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Starting from five zeros gives the left padding, because the loop stops as soon as n reaches
    // zero.
    QString s(5, QLatin1Char('0'));
    for (int i = 4; i >= 0 && n > 0; --i) {
        s[i] = QLatin1Char(cifre[n % 36]);
        n /= 36;
    }
    return s;
}

QString cartellaFatture()
{
    return QDir(Database::folder()).filePath(QStringLiteral("Fatture"));
}

namespace {

// The invoice of the register with this number and year, checked for this
// dossier when one is given; false with the reason in `out.messaggio`.
bool leggiFattura(RegistroFatture registro, const QString &numero, const QString &anno,
                  const PraticaSnapshot *pratica, CaricamentoFattura &out)
{
    const QString chi = QStringLiteral("%1/%2").arg(numero.trimmed(), anno.trimmed());
    bool ok = false;
    // A number that is blank or not an integer belongs to an invoice not yet saved, hence the
    // message that asks to save it first.
    const qlonglong n = numero.trimmed().toLongLong(&ok);
    if (!ok) {
        out.messaggio = QStringLiteral("Salvare la fattura prima di creare la fattura elettronica !!!");
        return false;
    }
    auto db = Database::open(databaseRegistro(registro));
    QString sql =
        QStringLiteral("SELECT * FROM [%1] WHERE [NumeroFattura] = ? AND ").arg(tabellaRegistro(registro));
    // The number is bound as an integer here, while the file record keys on its text. The year is
    // added only when there is one, so the parameters match the placeholders in both forms of the
    // query.
    QVariantList par{n};
    if (anno.trimmed().isEmpty()) {
        // In SQL an equality test does not match NULL, so an invoice without a year needs both the
        // NULL and the empty case spelled out.
        sql += QStringLiteral("([TipoFattura] IS NULL OR [TipoFattura] = '')");
    } else {
        sql += QStringLiteral("[TipoFattura] = ?");
        par << anno.trimmed();
    }
    auto rs = db->openRecordset(sql, RecordsetType::Snapshot, par);
    if (rs->recordCount() == 0) {
        out.messaggio = QStringLiteral("La fattura n. %1 non è nel registro: salvarla prima di creare la "
                                       "fattura elettronica !!!")
                            .arg(chi);
        return false;
    }
    // With two invoices under the same number and year, taking the first could send the wrong one,
    // so the operator has to correct the register.
    if (rs->recordCount() > 1) {
        out.messaggio =
            QStringLiteral("Nel registro ci sono più fatture n. %1: correggere la numerazione prima "
                           "di creare la fattura elettronica !!!")
                .arg(chi);
        return false;
    }
    rs->moveFirst();
    DocumentoFattura &f = out.dati.fattura;
    // Number and year are taken from the record rather than from the arguments; crea() later uses
    // these two values, trimmed, as the key of the file record.
    f.numeroFattura = testo(*rs, QStringLiteral("NumeroFattura"));
    f.tipoFattura = testo(*rs, QStringLiteral("TipoFattura"));
    const QVariant data = rs->value(QStringLiteral("DataFattura"));
    // A null date leaves the optional empty, which domandaDataFutura() treats as nothing to ask.
    if (!data.isNull())
        f.dataFattura = data.toDate();
    f.tipoDocumento = testo(*rs, QStringLiteral("TipoDocumento"));
    f.flagFattura = testo(*rs, QStringLiteral("FlagFattura"));
    f.codiceCliente = testo(*rs, QStringLiteral("CodiceCliente"));
    f.descrizione1 = testo(*rs, QStringLiteral("Descrizione1"));
    for (int i = 0; i < 4; ++i)
        f.descrizioniAltre[i] = testo(*rs, QStringLiteral("Descrizione%1").arg(i + 2));
    // The first price column has no number: index 0 reads Costo and indexes 1 to 4 read Costo1 to
    // Costo4. A value in index 0 is also what marks an invoice as written line by line in crea().
    for (int i = 0; i < 5; ++i) {
        f.costi[i] =
            importo::daValore(rs->value(i == 0 ? QStringLiteral("Costo") : QStringLiteral("Costo%1").arg(i)));
    }
    f.imponibile = testo(*rs, QStringLiteral("Imponibile"));
    f.iva = testo(*rs, QStringLiteral("Iva"));
    f.esente = testo(*rs, QStringLiteral("Esente"));
    f.ritenuta = testo(*rs, QStringLiteral("Ritenuta"));
    f.totale = testo(*rs, QStringLiteral("Totale"));
    f.condizioniPagamento = testo(*rs, QStringLiteral("CondizioniPagamento"));
    f.modalitaPagamento = testo(*rs, QStringLiteral("ModalitaPagamento"));
    f.importoPagamento = testo(*rs, QStringLiteral("ImportoPagamento"));
    f.finanziaria = testo(*rs, QStringLiteral("Finanziaria"));
    // An invoice the dossier's tab saved before it stored the document
    // type is an invoice all the same.
    if (f.costi[0] && f.tipoDocumento.trimmed().isEmpty())
        f.tipoDocumento = QStringLiteral("TD01 - Fattura");
    // Without a dossier, as when called through carica(), the ownership and buyer checks and the
    // payment fallback are skipped.
    if (pratica) {
        // Only this dossier's invoice, to the buyer it was saved for.
        const QString rif = testo(*rs, QStringLiteral("Riferimento Pratica")).trimmed();
        // An empty reference differs from the dossier's number too, so it is refused here as well,
        // with its own message.
        if (rif != pratica->numRif.trimmed()) {
            out.messaggio =
                rif.isEmpty()
                    ? QStringLiteral("La fattura n. %1 non è di questa pratica: fattura elettronica "
                                     "non creata !!!")
                          .arg(chi)
                    : QStringLiteral("La fattura n. %1 è della pratica n. %2, non di questa pratica: "
                                     "fattura elettronica non creata !!!")
                          .arg(chi, rif);
            return false;
        }
        if (f.codiceCliente.trimmed().isEmpty()) {
            out.messaggio =
                QStringLiteral("La fattura n. %1 non indica il cliente: fattura elettronica non creata !!!")
                    .arg(chi);
            return false;
        }
        // An invoice saved before the tab stored its payment takes the tab's.
        if (f.condizioniPagamento.trimmed().isEmpty() && f.modalitaPagamento.trimmed().isEmpty()) {
            // Both fields are replaced together and only when both are blank, so terms from the
            // record are not mixed with a method from the tab.
            f.condizioniPagamento = pratica->condizioniPagamento;
            f.modalitaPagamento = pratica->modalitaPagamento;
            // The total becomes the amount to pay only if the record has no amount and the tab
            // really supplied a term or a method; otherwise the amount stays blank.
            if (f.importoPagamento.trimmed().isEmpty() &&
                !(f.condizioniPagamento.trimmed().isEmpty() && f.modalitaPagamento.trimmed().isEmpty()))
                f.importoPagamento = f.totale;
        }
    }
    return true;
}

// The customer by its exact key, never by a prefix; not found when none.
Cessionario leggiCliente(const QString &codiceCliente)
{
    Cessionario c;
    // The code is kept as text even when no customer matches; trovato then stays false and the
    // address fields stay empty.
    c.idCliente = codiceCliente.trimmed();
    bool ok = false;
    const qlonglong id = c.idCliente.toLongLong(&ok);
    // A code that is not an integer cannot equal an IdCliente, so the query is skipped and the
    // customer counts as not found.
    if (ok) {
        auto cl = Database::open(QStringLiteral("Clienti.mdb"))
                      ->openRecordset(QStringLiteral("SELECT * FROM [Clienti] WHERE [IdCliente] = ?"),
                                      RecordsetType::Snapshot, {id});
        if (cl->recordCount() > 0) {
            cl->moveFirst();
            c.trovato = true;
            c.codiceDest = testo(*cl, QStringLiteral("CodiceDest"));
            c.pec = testo(*cl, QStringLiteral("Pec"));
            c.pIva = testo(*cl, QStringLiteral("PIva"));
            c.cFisc = testo(*cl, QStringLiteral("CFisc"));
            c.nazione = testo(*cl, QStringLiteral("Nazione"));
            c.denominazione = testo(*cl, QStringLiteral("Denominazione"));
            c.nome = testo(*cl, QStringLiteral("Nome"));
            c.cognome = testo(*cl, QStringLiteral("Cognome"));
            c.indirizzo = testo(*cl, QStringLiteral("Indirizzo"));
            c.civico = testo(*cl, QStringLiteral("Civico"));
            c.cap = testo(*cl, QStringLiteral("CAP"));
            c.citta = testo(*cl, QStringLiteral("Città"));
            c.provincia = testo(*cl, QStringLiteral("Provincia"));
        }
    }
    return c;
}

// The company issuing the invoice.
Cedente leggiCedente(Database &tabelle)
{
    Cedente s;
    auto in = tabelle.openRecordset(QStringLiteral("Intestazione"), RecordsetType::Snapshot);
    // Only the first row is read. With an empty table the structure keeps its defaults and no
    // error is raised at this point.
    if (in->recordCount() > 0) {
        in->moveFirst();
        s.ragioneSociale = testo(*in, QStringLiteral("Ragione Sociale"));
        s.nome = testo(*in, QStringLiteral("Nome"));
        s.cognome = testo(*in, QStringLiteral("Cognome"));
        s.partitaIva = testo(*in, QStringLiteral("Partita iva"));
        s.codiceFiscale = testo(*in, QStringLiteral("Codice Fiscale"));
        s.nazione = testo(*in, QStringLiteral("Nazione"));
        s.regimeFiscale = testo(*in, QStringLiteral("RegimeFiscale"));
        s.indirizzo = testo(*in, QStringLiteral("Indirizzo"));
        s.civico = testo(*in, QStringLiteral("Civico"));
        s.cap = testo(*in, QStringLiteral("CAP"));
        s.citta = testo(*in, QStringLiteral("Città"));
        s.provincia = testo(*in, QStringLiteral("Provincia"));
        s.provReg = testo(*in, QStringLiteral("ProvReg"));
        s.rea = testo(*in, QStringLiteral("Rea"));
        s.capitaleSociale = testo(*in, QStringLiteral("CapitaleSociale"));
        s.socioUnico = testo(*in, QStringLiteral("SocioUnico"));
        s.statoLiq = testo(*in, QStringLiteral("StatoLiq"));
    }
    return s;
}

// The rates and the sender of the electronic invoice.
ParametriFE leggiParametri(Database &tabelle)
{
    ParametriFE p;
    auto par2 = tabelle.openRecordset(QStringLiteral("Parametri"), RecordsetType::Snapshot);
    if (par2->recordCount() > 0) {
        par2->moveFirst();
        p.idPaese = testo(*par2, QStringLiteral("IdPaese"));
        p.codiceTrasmittente = testo(*par2, QStringLiteral("CodiceTrasmittente"));
        // The three rates are optional and rounded to two decimals, so 22.004 becomes 22.00, while
        // a missing rate stays distinct from zero.
        p.iva = aliquota(*par2, QStringLiteral("IVA"));
        p.ivaDisabili = aliquota(*par2, QStringLiteral("IVADisabili"));
        p.ritenuta = aliquota(*par2, QStringLiteral("Ritenuta di acconto"));
    }
    return p;
}

// Common loader of both commands; `pratica` is null when the invoice does not have to belong to a
// dossier. Database errors end here as a message, so callers only look at ok.
CaricamentoFattura caricaCon(RegistroFatture registro, const QString &numero, const QString &anno,
                             const PraticaSnapshot *pratica)
{
    CaricamentoFattura out;
    out.dati.registro = registro;
    try {
        // On false the reason is already in out.messaggio, and ok still has its initial false.
        if (!leggiFattura(registro, numero, anno, pratica, out))
            return out;
        // Has to follow leggiFattura(), which supplies the customer code.
        out.dati.cliente = leggiCliente(out.dati.fattura.codiceCliente);
        auto tabelle = Database::open(kTabelle);
        out.dati.cedente = leggiCedente(*tabelle);
        out.dati.parametri = leggiParametri(*tabelle);
    } catch (const DbError &e) {
        out.messaggio = QStringLiteral("Fattura elettronica non creata: %1").arg(e.message());
        return out;
    }
    // Set last, so that each earlier return reports a failure.
    out.ok = true;
    return out;
}

} // namespace

CaricamentoFattura carica(RegistroFatture registro, const QString &numero, const QString &anno)
{
    return caricaCon(registro, numero, anno, nullptr);
}

EsitoFatturaElettronica crea(const DatiFatturaElettronica &dati)
{
    // The dossier's own tab stores line prices: its invoice is written line by
    // line, from whichever window it is sent.
    const fatturapa::Variante *v = dati.fattura.costi[0]
                                       ? fatturapa::varianteDellaPratica(dati.fattura.flagFattura)
                                       : fatturapa::varianteDelTipo(dati.registro, dati.fattura.flagFattura);
    // A null variant means that this kind of invoice has no writer, so it stops before anything is
    // built or numbered.
    if (!v)
        return fallita(
            QStringLiteral("Per questo tipo di fattura non è prevista la fattura elettronica !!!"));
    return crea(dati, *v);
}

namespace {

// The sending number of a new file: one above the counter's, past any file
// already in the folder (it keeps its name); 0 when the numbers are spent.
struct NumeroInvio {
    qint64 n = 0;
    bool nuovoContatore = false; // the counter has no row yet
};

// Takes the counter's value plus one and skips names already on disk. With the counter at 35 it
// tries 36, written 00010; if that file exists it moves on to 00011. Nothing is stored here:
// registraNumeroInvio() does that later in the same transaction.
NumeroInvio prossimoNumeroInvio(Database &db, const QDir &dir, const QString &prefisso)
{
    const QVariant ultimo = db.scalar(QStringLiteral("SELECT [UltimoProgressivo] FROM [%1]").arg(kContatore));
    NumeroInvio numero;
    // A null scalar can mean no row or a row with a null value, so the rows are counted to choose
    // between INSERT and UPDATE.
    numero.nuovoContatore =
        ultimo.isNull() &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(kContatore)).toLongLong() == 0;
    // A null counter converts to zero, which makes the first number 1.
    qint64 n = ultimo.toLongLong() + 1;
    while (n <= kMassimo &&
           QFileInfo::exists(dir.filePath(prefisso + progressivo(n) + QStringLiteral(".xml"))))
        ++n;
    // Zero is free to mean exhausted, because valid numbers start at 1.
    numero.n = n <= kMassimo ? n : 0;
    return numero;
}

void registraNumeroInvio(Database &db, const NumeroInvio &numero)
{
    // An UPDATE on an empty table touches no row and would silently lose the number, so the first
    // use inserts instead.
    if (numero.nuovoContatore)
        db.execute(QStringLiteral("INSERT INTO [%1] ([UltimoProgressivo]) VALUES (?)").arg(kContatore),
                   {numero.n});
    else
        db.execute(QStringLiteral("UPDATE [%1] SET [UltimoProgressivo] = ?").arg(kContatore), {numero.n});
}

// An invoice's last file as the file table records it: name, time, buyer.
using UltimoFile = std::array<QVariant, 3>;

// Reads and replaces the file record of one invoice. The key is fixed at construction and its
// order must match both the placeholders of dove() and the first three columns of the INSERT. The
// database is held by reference and has to outlive the object.
class UltimoFileDellaFattura
{
public:
    UltimoFileDellaFattura(Database &db, const DatiFatturaElettronica &dati)
        : m_db(db), m_chiave{databaseRegistro(dati.registro), dati.fattura.numeroFattura.trimmed(),
                             dati.fattura.tipoFattura.trimmed()}
    {
    }

    std::optional<UltimoFile> leggi() const
    {
        auto rs = m_db.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(kFile) + dove(),
                                     RecordsetType::Snapshot, m_chiave);
        if (rs->eof())
            return std::nullopt;
        return UltimoFile{rs->value(QStringLiteral("NomeFile")), rs->value(QStringLiteral("DataCreazione")),
                          rs->value(QStringLiteral("Cessionario"))};
    }

    // The invoice's last file: the one given, or none.
    void scrivi(const std::optional<UltimoFile> &file) const
    {
        // Delete and insert replace the record whether or not one was there. crea() calls this
        // inside a transaction both times, so a failure between the two statements does not commit
        // the loss of the old record.
        m_db.execute(QStringLiteral("DELETE FROM [%1]").arg(kFile) + dove(), m_chiave);
        // Without a file the delete stands alone, which is how an invoice that had no file goes
        // back to having none.
        if (file)
            m_db.execute(
                QStringLiteral("INSERT INTO [%1] ([Registro], [NumeroFattura], [TipoFattura], [NomeFile], "
                               "[DataCreazione], [Cessionario]) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(kFile),
                m_chiave + QVariantList{(*file)[0], (*file)[1], (*file)[2]});
    }

private:
    static QString dove()
    {
        return QStringLiteral(" WHERE [Registro] = ? AND [NumeroFattura] = ? AND [TipoFattura] = ?");
    }

    Database &m_db;
    const QVariantList m_chiave; // register, number, year
};

} // namespace

// Checks come before side effects: the schema validator, the invoice's values, the folder, then
// the number and the XML. Only after that are the hidden file, the record and the final name made,
// in this order.
EsitoFatturaElettronica crea(const DatiFatturaElettronica &dati, const fatturapa::Variante &variante)
{
    // Said before anything is numbered or written: no file leaves unchecked.
    if (QString manca; !fatturapa::validatoreDisponibile(&manca))
        return fallita(QStringLiteral("Fattura elettronica non creata: ") + manca);
    fatturapa::Costruzione c = fatturapa::costruisci(dati, variante);
    // The errors are collected and shown together, up to 30, so the operator can correct them in
    // one round.
    if (!c.errori.isEmpty())
        return fallita(QStringLiteral("Fattura elettronica non creata. Correggere:\n") +
                       elenco(c.errori, 30));

    const QString cartella = cartellaFatture();
    // The isDir() test covers a path that exists but is not a folder.
    if (!QDir().mkpath(cartella) || !QFileInfo(cartella).isDir())
        return fallita(QStringLiteral("Fattura elettronica non creata: la cartella %1 non si può creare")
                           .arg(QDir::toNativeSeparators(cartella)));
    const QDir dir(cartella);
    const QString prefisso =
        c.documento.trasmittente.paese + c.documento.trasmittente.codice + QLatin1Char('_');

    try {
        auto db = Database::open(kTabelle);
        // Opened before the counter is read, so the choice of the number and its storage belong to
        // one transaction. The failure returns before commit() leave counter and record
        // uncommitted.
        Database::Transaction tx(*db);

        const NumeroInvio numero = prossimoNumeroInvio(*db, dir, prefisso);
        if (!numero.n)
            return fallita(QStringLiteral("Fattura elettronica non creata: i numeri di invio sono esauriti"));
        const QString nome = prefisso + progressivo(numero.n) + QStringLiteral(".xml");
        const QString percorso = dir.filePath(nome);

        // The number is part of the document as well as of the file name, so it must be chosen
        // before the XML is written and validated.
        c.documento.progressivoInvio = progressivo(numero.n);
        const QByteArray xml = fatturapa::scriviXml(c.documento);
        const QStringList schema = fatturapa::validaSchema(xml);
        // An empty list means the XML passed. Otherwise nothing has been written yet and the
        // number just chosen is not stored.
        if (!schema.isEmpty())
            return fallita(QStringLiteral("Fattura elettronica non creata: il file non rispetta lo schema "
                                          "FatturaPA.\n") +
                           elenco(schema, 10));

        // The temporary file sits in the same folder as the final one, so the rename stays within
        // one directory.
        const QString provvisorio = dir.filePath(nomeProvvisorio(nome));
        QFile::remove(provvisorio); // the leftover of a crash
        // Created before the write, so a failed write, a failed commit or a failed rename all
        // remove the hidden file.
        FileProvvisorio guardia(provvisorio);
        QString errore;
        if (!scriviTutto(provvisorio, xml, errore))
            return fallita(
                QStringLiteral("Fattura elettronica non creata: il file non si può scrivere in %1 (%2)")
                    .arg(QDir::toNativeSeparators(cartella), errore));
        // If the program stops here, the hidden file has no committed record and
        // completaFileInSospeso() deletes it at the next start.
        interrompiPerProva(QStringLiteral("FatturaElettronica"), "file-scritto");

        registraNumeroInvio(*db, numero);
        const UltimoFileDellaFattura ultimoFile(*db, dati);
        // Read before scrivi() replaces it, because a failed rename needs the old record to put
        // back.
        const std::optional<UltimoFile> precedente = ultimoFile.leggi();
        ultimoFile.scrivi(UltimoFile{nome, QDateTime::currentDateTime(), chiE(dati.cliente)});
        // The record first: from here the hidden file is the invoice's, and
        // a crash before its rename is completed at the next start.
        tx.commit();
        // If the program stops here, the record already names the file, so the next start finishes
        // the rename.
        interrompiPerProva(QStringLiteral("FatturaElettronica"), "file-registrato");

        if (!completa(provvisorio, percorso)) {
            // The number stays used; the invoice goes back to its last file.
            try {
                // The first transaction is already committed, so undoing the record takes a new
                // one. The counter is left alone, which is why the number is skipped.
                Database::Transaction indietro(*db);
                ultimoFile.scrivi(precedente);
                indietro.commit();
            } catch (const DbError &) {
                // The record names a file that was never made: a resend makes a new one.
            }
            return fallita(QStringLiteral("Fattura elettronica non creata: il file %1 non si può completare")
                               .arg(QDir::toNativeSeparators(percorso)));
        }
        // The hidden name no longer exists after the rename, so the guard has nothing left to
        // remove.
        guardia.rilascia();
        return {true, QString::fromUtf8(kCreata), nome, percorso};
    } catch (const DbError &e) {
        return fallita(QStringLiteral("Fattura elettronica non creata: %1").arg(e.message()));
    }
}

// Compares each hidden file with the file record and either gives it its final name or removes it.
// It must run before new files are made, since a hidden file whose record is not yet committed
// would look abandoned.
void completaFileInSospeso()
{
    const QDir dir(cartellaFatture());
    if (!dir.exists())
        return;
    // Captures the final name: .IT01234567890_00001.xml.tmp gives IT01234567890_00001.xml. Other
    // temporary files do not match and are left alone.
    static const QRegularExpression provvisorio(QStringLiteral("^\\.(.+\\.xml)\\.tmp$"));
    // QDir leaves out names that begin with a dot unless Hidden is requested, so without that flag
    // the list would miss these files.
    const QStringList nascosti = dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString &voce : nascosti) {
        const QRegularExpressionMatch m = provvisorio.match(voce);
        if (!m.hasMatch())
            continue;
        const QString nome = m.captured(1);
        bool registrato = false;
        try {
            registrato =
                Database::open(kTabelle)
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [NomeFile] = ?").arg(kFile),
                             {nome})
                    .toLongLong() > 0;
        } catch (const DbError &) {
            // Unreadable now: tried again at the next start.
            return;
        }
        // Written whole before its record was committed: a recorded one is
        // completed, any other was never the invoice's and goes.
        if (!registrato || !completa(dir.filePath(voce), dir.filePath(nome)))
            QFile::remove(dir.filePath(voce));
    }
}

// Today is a parameter, so the result depends on the arguments alone and not on the clock.
QString domandaDataFutura(const std::optional<QDate> &data, const QDate &oggi)
{
    // An invoice dated today raises no question: only a date strictly later does.
    if (!data || !data->isValid() || *data <= oggi)
        return {};
    return QStringLiteral("La fattura è datata %1, dopo oggi (%2): il Sistema di Interscambio scarta la "
                          "fattura elettronica fino a quel giorno.\n"
                          "Creare comunque la fattura elettronica ???")
        .arg(dataconv::formatDate(*data), dataconv::formatDate(oggi));
}

EsitoFatturaElettronica creaDaRegistro(RegistroFatture registro, const QString &numero, const QString &anno)
{
    const CaricamentoFattura c = carica(registro, numero, anno);
    if (!c.ok)
        return fallita(c.messaggio);
    // The question comes after loading, since the date is read from the stored invoice, and before
    // crea(), so a No uses up no number.
    if (!prosegueConLaData(c.dati.fattura))
        return annullata();
    return crea(c.dati);
}

// Reports the outcome and tells the caller whether to stop. A refusal by the operator gives true
// without a message, because the operator already knows.
bool nonScritta(const EsitoFatturaElettronica &esito)
{
    if (esito.ok)
        return false;
    if (!esito.annullata)
        MsgBox(esito.messaggio, vb::OKOnly | vb::Exclamation);
    return true;
}

EsitoFatturaElettronica creaDaPratica(RegistroFatture registro, const QString &numero, const QString &anno,
                                      const PraticaSnapshot &pratica)
{
    const CaricamentoFattura c = caricaCon(registro, numero, anno, &pratica);
    if (!c.ok)
        return fallita(c.messaggio);
    // The variant is taken from the dossier's own set, whatever costi[0] holds, and is looked up
    // before the date question so that nobody is asked about an invoice with no writer.
    const fatturapa::Variante *v = fatturapa::varianteDellaPratica(c.dati.fattura.flagFattura);
    if (!v)
        return fallita(
            QStringLiteral("Per questo tipo di fattura non è prevista la fattura elettronica !!!"));
    if (!prosegueConLaData(c.dati.fattura))
        return annullata();
    return crea(c.dati, *v);
}

QSet<qint64> numeriConFile(RegistroFatture registro, const QString &anno)
{
    QSet<qint64> numeri;
    auto rs = Database::open(kTabelle)->openRecordset(
        QStringLiteral("SELECT [NumeroFattura] FROM [%1] WHERE [Registro] = ? AND [TipoFattura] = ?")
            .arg(kFile),
        RecordsetType::Snapshot, {databaseRegistro(registro), anno.trimmed()});
    for (; !rs->eof(); rs->moveNext()) {
        bool ok = false;
        // The record keeps the number as text; one that does not convert to an integer is left
        // out, and the set absorbs repeats.
        const qint64 n = testo(*rs, QStringLiteral("NumeroFattura")).trimmed().toLongLong(&ok);
        if (ok)
            numeri.insert(n);
    }
    return numeri;
}

// Compares the buyer stored with the last file to the buyer the invoice names now. A database
// error or an invoice that cannot be loaded gives an empty answer, the same as no change.
QString cessionarioCambiato(RegistroFatture registro, const QString &numero, const QString &anno)
{
    QString scritto;
    try {
        scritto = Database::open(kTabelle)
                      ->scalar(QStringLiteral("SELECT [Cessionario] FROM [%1] WHERE [Registro] = ? AND "
                                              "[NumeroFattura] = ? AND [TipoFattura] = ?")
                                   .arg(kFile),
                               {databaseRegistro(registro), numero.trimmed(), anno.trimmed()})
                      .toString();
    } catch (const DbError &) {
        return {};
    }
    // Covers both an invoice with no file and a record that holds no buyer: neither leaves
    // anything to compare.
    if (scritto.isEmpty())
        return {};
    const CaricamentoFattura c = carica(registro, numero, anno);
    if (!c.ok)
        return {};
    // The same function wrote the stored text, so a corrected name, VAT number or tax code counts
    // as a change even if the customer code is the same.
    const QString ora = chiE(c.dati.cliente);
    if (ora == scritto)
        return {};
    return QStringLiteral(
               "Il cliente della fattura è cambiato dal file %1: quel file è per %2, la fattura ora "
               "è per %3.\nIl Sistema di Interscambio non accetta un altro file con lo stesso numero "
               "per un altro cliente: la fattura già inviata va annullata con una nota di credito e "
               "la vendita fatturata con un nuovo numero.")
        .arg(ultimoFile(registro, numero, anno), scritto, ora);
}

// An invoice with no record and a database that cannot be read both give an empty name, so an
// empty result does not prove that no file was made.
QString ultimoFile(RegistroFatture registro, const QString &numero, const QString &anno)
{
    try {
        return Database::open(kTabelle)
            ->scalar(
                QStringLiteral("SELECT [NomeFile] FROM [%1] WHERE [Registro] = ? AND [NumeroFattura] = ? AND "
                               "[TipoFattura] = ?")
                    .arg(kFile),
                {databaseRegistro(registro), numero.trimmed(), anno.trimmed()})
            .toString();
    } catch (const DbError &) {
        return {};
    }
}

} // namespace fatturaelettronica
