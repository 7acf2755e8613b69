/*
 * Turns dossiers into rows of the Esenzione table, creates the Intese header of a period, and
 * reads both back. An entry passes through three stages: its end date gives the period, a lambda
 * composes the values, and scriviVoce asks about repeats and stores the row. The entry functions
 * and creaTestata catch DbError and turn it into a message, whereas the reading functions let it
 * pass to their caller. The two period queries take their values from parametri, so their
 * placeholders and its list must keep the same order.
 */
#include "Esenzione.h"

#include <QRegularExpression>

#include "Conversions.h"
#include "Database.h"
#include "Emittente.h"
#include "PraticaSnapshot.h"

namespace esenzione {

namespace {

const QString kDb = QStringLiteral("Esenzione.mdb");

// One vehicle category with its two names. An empty name means the table has none in that form,
// and a lookup then gives the same empty result as an unknown code.
struct Categoria {
    const char *codice;
    const char *completa;
    const char *breve;
};

// Full names up to 29 characters, short ones cut after the 16th.
const Categoria kCategorie[] = {
    {"AV", "AUTOVETTURA", "AUTOVETTURA"},
    {"AB", "AUTOBUS", "AUTOBUS"},
    {"AM", "AUTOCARRO", "AUTOCARRO"},
    {"AP", "AUTOVEICOLO PROMISCUO", "AUTOVEICOLO PROM"},
    {"AS", "AUTOVEICOLO SPECIALE", "AUTOVEICOLO SPEC"},
    {"MC", "MOTOCICLO", "MOTOCICLO"},
    {"MM", "MOTOCARRO TRASPORTO MERCI", "MOTOCARRO MERCI"},
    {"MP", "MOTOVEICOLO PROMISCUO", "MOTOVEICOLO PROM"},
    {"MS", "MOTOCARRO SPECIALE", ""},
    {"MZ", "MOTOCICLO CON MOTOCARROZZETTA", "MOTOCICLO CARROZ"},
    {"QS", "QUADRICICLO SPECIALE", "QUADRICICLO SPEC"},
    {"SM", "SEMIRIMORCHIO TRASPORTO MERCI", "SEMIRIMORCHIO ME"},
    {"SS", "SEMIRIMORCHIO SPECIALE", "SEMIRIMORCHIO SP"},
    {"TS", "TRATTORE STRADALE", "TRATTORE STRADAL"},
    {"AT", "AUTOCARRO TRASPORTO MERCI", ""},
    {"MT", "MOTOTRATTORE", ""},
    {"MO", "", ""},
    {"TM", "TRATTORE STRADALE O MOTRICE", ""},
    {"QT", "QUADRICICLO TRASPORTO MERCI", ""},
    {"RM", "MOTRICE", "RIMORCHIO MERCI"},
    {"RS", "", "RIMORCHIO SPECIA"},
    {"QC", "", "QUADRICICLO"},
};

// Stores a missing text as Null, so the table does not mix Null and empty strings for the same
// thing.
QVariant testoONull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A column the table does not have reads as empty instead of failing. The name is decoded as UTF-8
// because one of them, "Città", has an accent.
QString testoCampo(Recordset &rs, const char *campo)
{
    const int i = rs.fieldIndex(QString::fromUtf8(campo));
    return i < 0 ? QString() : CStr(rs.value(i));
}

// The values of one row before it is stored. There is a single date: scriviVoce puts it in both
// DataCarico and DataScarico.
struct VoceDaScrivere {
    QString operazione;
    QString targa;
    Periodo periodo;
    QString categoria;
    QString categoria1;
    QString data;
    QString cfFornitore;
    QString provincia;
    QString cfNotaio;
    QString repertorio;
};

// A dossier not stored has no key to list it by.
EsitoVoce nonMemorizzata()
{
    return {false, QStringLiteral("Salvare la pratica prima di inserirla in esenzione !!!")};
}

// Stores one row, after the question when the dossier is already listed.
EsitoVoce scriviVoce(qint64 idPratica, const QString &domandaTesto, const DomandaSiNo &domanda,
                     const std::function<VoceDaScrivere(bool giaInserita)> &componi, const QString &riuscito,
                     const QString &nonRiuscito)
{
    try {
        auto db = Database::open(kDb);
        // Counts the rows of this dossier whatever their operation or period, so a row of an
        // earlier period also raises the question.
        const int gia =
            db->scalar(QStringLiteral("select count(*) from [Esenzione] where [NRecord] = ?"), {idPratica})
                .toInt();
        // Declining returns the default outcome: nothing stored and no message to show.
        if (gia > 0 && !domanda(domandaTesto, QStringLiteral("Esenzione")))
            return {};
        // The values are composed only after the answer, because some of them depend on whether
        // the dossier was already listed.
        const VoceDaScrivere v = componi(gia > 0);
        // Opened after the question, so no transaction stays open while the operator decides. A
        // DbError before commit leaves by the catch below with the commit never reached.
        Database::Transaction tr(*db);
        auto rs = db->openRecordset(QStringLiteral("Esenzione"));
        // A repeated entry adds another row beside the earlier ones; nothing is replaced.
        rs->addNew();
        rs->setValue(QStringLiteral("NRecord"), idPratica);
        rs->setValue(QStringLiteral("Operazione"), v.operazione);
        rs->setValue(QStringLiteral("Targa"), testoONull(v.targa));
        rs->setValue(QStringLiteral("Anno"), v.periodo.anno);
        rs->setValue(QStringLiteral("Quadrimestre"), v.periodo.quadrimestre);
        rs->setValue(QStringLiteral("Categoria"), testoONull(v.categoria));
        rs->setValue(QStringLiteral("Categoria1"), testoONull(v.categoria1));
        rs->setValue(QStringLiteral("DataCarico"), testoONull(v.data));
        rs->setValue(QStringLiteral("DataScarico"), testoONull(v.data));
        rs->setValue(QStringLiteral("CfFornitore"), testoONull(v.cfFornitore));
        rs->setValue(QStringLiteral("Provincia"), testoONull(v.provincia));
        rs->setValue(QStringLiteral("CfNotaio"), testoONull(v.cfNotaio));
        rs->setValue(QStringLiteral("RepertorioNotaio"), testoONull(v.repertorio));
        rs->update();
        tr.commit();
        return {true, riuscito};
    } catch (const DbError &e) {
        return {false, nonRiuscito + e.message()};
    }
}

} // namespace

// Only the last day of a period is accepted. "30/4/2025" has day 30 and month 4 and gives year
// "2025", period "1"; "30/06/2025" matches no case, so the pointer stays null and the result is
// nullopt.
std::optional<Periodo> periodoDaScadenza(const QString &scadenza)
{
    const QString t = scadenza.trimmed();
    if (t.isEmpty() || !IsDate(t))
        return std::nullopt;
    const QDate d = CDate(t);
    const char *q = nullptr;
    if (d.day() == 30 && d.month() == 4)
        q = "1";
    else if (d.day() == 31 && d.month() == 8)
        q = "2";
    else if (d.day() == 31 && d.month() == 12)
        q = "3";
    // The year bounds keep the text at four digits, the form periodoDigitato also demands, so both
    // ways of getting a period can match the same rows.
    if (!q || d.year() < 1000 || d.year() > 9999)
        return std::nullopt;
    return Periodo{QString::number(d.year()), QString::fromLatin1(q)};
}

std::optional<Periodo> periodoDigitato(const QString &anno, const QString &quadrimestre)
{
    // Written as [0-9] so that only plain ASCII digits pass. " 2025 " is accepted after trimming,
    // "25" is not.
    static const QRegularExpression annoRe(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression quadriRe(QStringLiteral("^[123]$"));
    const QString a = anno.trimmed();
    const QString q = quadrimestre.trimmed();
    if (!annoRe.match(a).hasMatch() || !quadriRe.match(q).hasMatch())
        return std::nullopt;
    return Periodo{a, q};
}

QString messaggioPeriodoErrato()
{
    return QStringLiteral("Digitare l'anno con quattro cifre e il quadrimestre con 1, 2 o 3 !!!");
}

// An exact match: a lower-case "a" or a code with a blank beside it is refused.
bool operazioneValida(const QString &codice)
{
    return codice == QLatin1String("A") || codice == QLatin1String("V") || codice == QLatin1String("R");
}

QString erroreOperazione(const QString &dove, const QString &codice)
{
    if (operazioneValida(codice))
        return {};
    // Both values go in with one arg call, so a percent sign inside the first is not taken for a
    // placeholder of the second.
    return QStringLiteral("%1, campo Op.: il codice operazione \"%2\" non è valido, scrivere A, V o R.")
        .arg(dove, codice);
}

// The number is used as given. A caller holding an index from 0 has to add 1.
QString nomeRigaEsenzione(int riga, const QString &targa)
{
    return QStringLiteral("Riga %1 (targa %2)").arg(riga).arg(targa);
}

// The two names of a code can differ in more than length: "RM" gives "MOTRICE" in full and
// "RIMORCHIO MERCI" in short, while "QC" has only a short name and gives an empty text in full.
QString nomeCategoria(const QString &codice, bool completa)
{
    for (const Categoria &c : kCategorie)
        if (codice == QLatin1String(c.codice))
            return QString::fromLatin1(completa ? c.completa : c.breve);
    return {};
}

// Refusals come first: no stored dossier, then an end date that closes no period. The operator is
// asked nothing until both are passed and the company's data has been read.
EsitoVoce inserisciAcquisto(const PraticaSnapshot &p, const DomandaSiNo &domanda)
{
    if (p.idPratica.isNull())
        return nonMemorizzata();
    const auto periodo = periodoDaScadenza(p.dataScadenzaEsenzione);
    if (!periodo)
        return {false, QStringLiteral("La SCADENZA ESENZIONE deve essere il 30/04, il 31/08 o il 31/12: "
                                      "la pratica non è stata inserita in elenco !!!")};
    DatiAzienda azienda;
    // This read happens outside scriviVoce and its catch, so a DbError has to be turned into a
    // message here.
    try {
        azienda = leggiAzienda();
    } catch (const DbError &e) {
        return {false, QStringLiteral("Pratica non memorizzata: ") + e.message()};
    }
    return scriviVoce(
        p.idPratica.toLongLong(),
        QStringLiteral("Attenzione !!! la pratica già risulta inserita in elenco per l'esenzione.Vuoi "
                       "reinserirla ???"),
        domanda,
        [&](bool gia) {
            // The lambda holds references to this function's locals. That works because scriviVoce
            // calls it before returning and does not keep it.
            VoceDaScrivere v;
            v.operazione = QStringLiteral("A");
            v.targa = p.targa;
            v.periodo = *periodo;
            v.categoria = p.categoria;
            // A first entry takes the short category name, a repeated one the full name. For code
            // "MS" the first has no short name and stores Null, the second stores "MOTOCARRO
            // SPECIALE".
            v.categoria1 = nomeCategoria(p.categoria, gia);
            v.data = p.dataFatturaAcquisto.trimmed();
            // The same flag picks the company's identity: the VAT number on a first entry, the tax
            // code on a repeated one.
            v.cfFornitore = gia ? azienda.codiceFiscale : azienda.partitaIva;
            v.provincia = azienda.provincia;
            v.cfNotaio = p.cfNotaio;
            v.repertorio = p.repertorioAcquisto;
            return v;
        },
        QStringLiteral("Pratica memorizzata correttamente"), QStringLiteral("Pratica non memorizzata: "));
}

// Works as inserisciAcquisto does, with the sale's dates and the buyer's data, and reads nothing
// from the company header. The question appears only when the dossier already has a row; with
// none, the "V" row is written straight away.
EsitoVoce inserisciVendita(const PraticaSnapshot &p, const DomandaSiNo &domanda)
{
    if (p.idPratica.isNull())
        return nonMemorizzata();
    const auto periodo = periodoDaScadenza(p.dataScadenzaComunicazione);
    if (!periodo)
        return {false, QStringLiteral("La DATA SCADENZA QUADRIMESTRE COMUNICAZIONE deve essere il 30/04, il "
                                      "31/08 o il 31/12: la pratica non è stata scaricata !!!")};
    return scriviVoce(
        p.idPratica.toLongLong(),
        QStringLiteral("La pratica già risulta inserita in elenco esenzione in acquisto.Vuoi scaricarla ???"),
        domanda,
        [&](bool) {
            // The flag for an earlier row is ignored here, so the category always gets its short
            // name.
            VoceDaScrivere v;
            v.operazione = QStringLiteral("V");
            v.targa = p.targa;
            v.periodo = *periodo;
            v.categoria = p.categoria;
            v.categoria1 = nomeCategoria(p.categoria, false);
            v.data = p.dataRepertorioNotaio.trimmed();
            // The VAT number is a fallback, used only when the buyer has no tax code.
            v.cfFornitore = p.codFiscIntestatario.isEmpty() ? p.pIvaIntestatario : p.codFiscIntestatario;
            v.provincia = p.provIntestatario;
            v.cfNotaio = p.cfNotaio;
            v.repertorio = p.repertorioNotaio;
            return v;
        },
        QStringLiteral("Pratica scaricata correttamente"), QStringLiteral("Pratica non scaricata: "));
}

// The codes sort as A, R, V, and rows with the same code follow their id. Row numbers in messages
// and in the written files come from this order.
QString queryRighe()
{
    return QStringLiteral("select * from [Esenzione] where [Anno] = ? and [Quadrimestre] = ? "
                          "order by [Operazione], [IdEsenzione]");
}

QString queryTestata()
{
    return QStringLiteral("select * from [Intese] where [Anno] = ? and [Quadrimestre] = ?");
}

// Year first, then period, as the placeholders stand in both queries. Both are texts, as the
// entries store them.
QVariantList parametri(const Periodo &p)
{
    return {p.anno, p.quadrimestre};
}

// The fields stay QVariants, so a Null in the table is still told apart from an empty text by
// whoever uses the rows.
QList<RigaEsenzione> leggiRighe(const Periodo &p)
{
    auto db = Database::open(kDb);
    auto rs = db->openRecordset(queryRighe(), RecordsetType::Snapshot, parametri(p));
    QList<RigaEsenzione> out;
    for (; !rs->eof(); rs->moveNext()) {
        RigaEsenzione r;
        r.id = rs->value(QStringLiteral("IdEsenzione")).toLongLong();
        r.operazione = rs->value(QStringLiteral("Operazione"));
        r.targa = rs->value(QStringLiteral("Targa"));
        r.categoria = rs->value(QStringLiteral("Categoria"));
        r.categoria1 = rs->value(QStringLiteral("Categoria1"));
        r.dataCarico = rs->value(QStringLiteral("DataCarico"));
        r.dataScarico = rs->value(QStringLiteral("DataScarico"));
        r.cfFornitore = rs->value(QStringLiteral("CfFornitore"));
        r.provincia = rs->value(QStringLiteral("Provincia"));
        r.cfNotaio = rs->value(QStringLiteral("CfNotaio"));
        r.repertorio = rs->value(QStringLiteral("RepertorioNotaio"));
        out << r;
    }
    return out;
}

std::optional<TestataEsenzione> leggiTestata(const Periodo &p)
{
    auto db = Database::open(kDb);
    auto rs = db->openRecordset(queryTestata(), RecordsetType::Snapshot, parametri(p));
    // No header is a normal answer and not an error: creaTestata relies on it to know that the
    // period is still free. Should there be several, the first is taken.
    if (rs->eof())
        return std::nullopt;
    TestataEsenzione t;
    t.denominazione = rs->value(QStringLiteral("Denominazione"));
    t.provincia = rs->value(QStringLiteral("Provincia"));
    t.comune = rs->value(QStringLiteral("Comune"));
    t.cf = rs->value(QStringLiteral("Cf"));
    t.nRecords = rs->value(QStringLiteral("NRecords"));
    t.importo = rs->value(QStringLiteral("Importo"));
    t.quietanza = rs->value(QStringLiteral("Quietanza"));
    t.dataVersamento = rs->value(QStringLiteral("DataVersamento"));
    t.dataEsenzione = rs->value(QStringLiteral("DataEsenzione"));
    return t;
}

DatiAzienda leggiAzienda()
{
    auto db = Database::open(QStringLiteral("Tabelle.mdb"));
    auto rs = db->openRecordset(QStringLiteral("select * from [Intestazione]"), RecordsetType::Snapshot);
    DatiAzienda a;
    // Only the first record counts. With none, the caller gets a structure of empty texts.
    if (rs->eof())
        return a;
    a.ragioneSociale = testoCampo(*rs, "Ragione Sociale");
    a.cognome = testoCampo(*rs, "Cognome");
    a.nome = testoCampo(*rs, "Nome");
    a.nominativo = testoCampo(*rs, "Nominativo");
    a.partitaIva = testoCampo(*rs, "Partita iva");
    a.codiceFiscale = testoCampo(*rs, "Codice Fiscale");
    a.indirizzo = testoCampo(*rs, "Indirizzo");
    a.citta = testoCampo(*rs, "Città");
    a.provincia = testoCampo(*rs, "Provincia");
    a.telefono = testoCampo(*rs, "Telefono");
    a.fax = testoCampo(*rs, "Fax");
    return a;
}

EsitoVoce creaTestata(const Periodo &p, const QDate &oggi)
{
    try {
        // An existing header is never overwritten. The check comes before the company data is read
        // and before a transaction is opened.
        if (leggiTestata(p))
            return {false, QStringLiteral("Esenzione gia effettuata, usare il tasto MODIFICA ESENZIONE !!!")};
        const DatiAzienda a = leggiAzienda();
        auto db = Database::open(kDb);
        Database::Transaction tr(*db);
        auto rs = db->openRecordset(QStringLiteral("Intese"));
        rs->addNew();
        rs->setValue(QStringLiteral("Anno"), p.anno);
        rs->setValue(QStringLiteral("Quadrimestre"), p.quadrimestre);
        rs->setValue(QStringLiteral("Denominazione"),
                     nomeDaParti({a.ragioneSociale, a.cognome, a.nome}).left(60));
        rs->setValue(QStringLiteral("Provincia"), testoONull(a.provincia.left(2)));
        rs->setValue(QStringLiteral("Comune"), testoONull(a.citta.left(35)));
        rs->setValue(QStringLiteral("Cf"), testoONull(a.partitaIva));
        rs->setValue(QStringLiteral("DataEsenzione"), oggi);
        rs->update();
        tr.commit();
        return {true, QStringLiteral("Esenzione creata !! Cliccare sul tasto modifica ")};
    } catch (const DbError &e) {
        return {false, QStringLiteral("Esenzione non creata: ") + e.message()};
    }
}

} // namespace esenzione
