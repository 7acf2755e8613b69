/*
 * Carries a contract between the dossier, the boxes on screen, the database and the printed
 * document, always as a DatiContratto indexed by box number. contrattoDaPratica proposes a new one
 * and leggiContratto loads a stored one; verificaContratto then checks and normalises it, and
 * sostituzioniContratto turns it into the document's texts. The lists campiContratto,
 * caselleImporto and controlliContratto say which boxes are stored, added up and checked, and the
 * functions work by going through them. Numbering runs against an open Database: a number is
 * proposed first and settled by numeroDelNuovoContratto when the contract is written.
 */
#include "Contratto.h"

#include <QFile>
#include <QRegularExpression>

#include "CompilaDocumento.h"
#include "Conversions.h"
#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"
#include "NumeroSuccessivo.h"
#include "PraticaSnapshot.h"
#include "Recordset.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

namespace vendite {

using namespace casellacontratto;

namespace {

// Room for the largest amount "#,##0.00" shows ("-922.337.203.685.477,58").
constexpr int kLunghezzaImporto = 23;

// Joined by a blank, as the contract shows make and model or surname and name.
QString unisci(const QString &a, const QString &b)
{
    // The blank is added even when a part is empty, so two empty parts give a single blank, not an
    // empty text.
    return a + QLatin1Char(' ') + b;
}

// A value the contract proposes fits its box: a make and model longer
// than the box ends at the last whole word that fits.
QString nellaCasella(const QString &testo, int lunghezza)
{
    // A length of 0 means no limit. Text that fits is returned untouched, double blanks included.
    if (lunghezza <= 0 || contaCaratteri(testo) <= lunghezza)
        return testo;
    // Collapsing the blanks can be enough to make the text fit; corto then equals t and nothing is
    // cut below.
    const QString t = testo.simplified();
    QString corto = primiCaratteri(t, lunghezza);
    const qsizetype spazio = corto.lastIndexOf(QLatin1Char(' '));
    // Cuts back only when the limit falls inside a word. With "abcd efgh ijk" and room for 9,
    // "abcd efgh" is followed by a blank and stays whole; with room for 6, "abcd e" is followed by
    // "f" and goes back to "abcd". A single word longer than the box has no blank to go back to
    // and is cut where the room ends. The size test must come before t.at, which would otherwise
    // read past the end.
    if (spazio > 0 && corto.size() < t.size() && t.at(corto.size()) != QLatin1Char(' '))
        corto.truncate(spazio);
    return corto.trimmed();
}

QString testoCampo(const QVariant &v)
{
    return StrNonNull(v);
}

} // namespace

// The one list tying a box to its column and its length. ContrattiTables builds the table from it,
// leggiContratto reads by it and contrattoDaPratica shortens by it. A box left out is not stored:
// Chiavi is missing here, so the number of keys survives only inside the sentence in Nota1. A
// length of 0, as for TipoPagamento, stands for no limit.
const QList<CampoContratto> &campiContratto()
{
    static const QList<CampoContratto> elenco = {
        {NContratto, QStringLiteral("NContratto"), 11},
        {DataContratto, QStringLiteral("DataContratto"), 10},
        {LocalitaContratto, QStringLiteral("LocalitaContratto"), 40},
        {Marca, QStringLiteral("Marca"), 50},
        {Colore, QStringLiteral("Colore"), 34},
        {Targa, QStringLiteral("Targa"), 16},
        {DataImmatricolazione, QStringLiteral("DataImmatricolazione"), 10},
        {Telaio, QStringLiteral("Telaio"), 30},
        {Nominativo, QStringLiteral("Nominativo"), 40},
        {Natoil, QStringLiteral("Natoil"), 10},
        {ComuneNascita, QStringLiteral("ComuneNascita"), 30},
        {Citta, QStringLiteral("Citta"), 30},
        {Domicilio, QStringLiteral("Domicilio"), 40},
        {Cap, QStringLiteral("Cap"), 5},
        {Provincia, QStringLiteral("Provincia"), 2},
        {Tel, QStringLiteral("Tel"), 16},
        {PIvaCliente, QStringLiteral("PIvaCliente"), 16},
        {TipoDocumento, QStringLiteral("TipoDocumento"), 50},
        {NDocumento, QStringLiteral("NDocumento"), 30},
        {RilasciatoIl, QStringLiteral("RilasciatoIl"), 10},
        {RilasciatoDa, QStringLiteral("RilasciatoDa"), 50},
        {VeicoloPermuta, QStringLiteral("VeicoloPermuta"), 50},
        {TargaPermuta, QStringLiteral("TargaPermuta"), 10},
        {KilometriPermuta, QStringLiteral("KilometriPermuta"), 10},
        {ImportoConcordato, QStringLiteral("ImportoConcordato"), kLunghezzaImporto},
        {Opzione1, QStringLiteral("Opzione1"), 50},
        {Opzione1Costo, QStringLiteral("Opzione1Costo"), kLunghezzaImporto},
        {Opzione2, QStringLiteral("Opzione2"), 50},
        {Opzione2Costo, QStringLiteral("Opzione2Costo"), kLunghezzaImporto},
        {Opzione3, QStringLiteral("Opzione3"), 50},
        {Opzione3Costo, QStringLiteral("Opzione3Costo"), kLunghezzaImporto},
        {TotalePassaggio, QStringLiteral("TotalePassaggio"), kLunghezzaImporto},
        {TotalePrezzo, QStringLiteral("TotalePrezzo"), kLunghezzaImporto},
        {ImportoPermuta, QStringLiteral("ImportoPermuta"), 50},
        {Acconto, QStringLiteral("Acconto"), 50},
        {TipoPagamento, QStringLiteral("TipoPagamento"), 0},
        {Nota1, QStringLiteral("Nota1"), 100},
        {Nota2, QStringLiteral("Nota2"), 100},
    };
    return elenco;
}

// The boxes that add up to TotalePrezzo. ImportoPermuta and Acconto are not among them, so the
// total is the price before trade-in and deposit: 10.000,00 plus a transfer of 500,00 gives
// 10.500,00 even with a trade-in of 2.000,00.
const QList<int> &caselleImporto()
{
    static const QList<int> elenco = {ImportoConcordato, Opzione1Costo, Opzione2Costo, Opzione3Costo,
                                      TotalePassaggio};
    return elenco;
}

// The fixed words take 56 characters; with "1" the sentence is 57 long and leaves 43 of the 100
// that Nota1 holds.
QString notaChiavi(const QString &chiavi)
{
    return QStringLiteral("L'acquirente riceve n° ") + chiavi +
           QStringLiteral(" chiavi in dotazione del veicolo.");
}

// Only builds a proposal in memory: it stores nothing and leaves idAcquisto unset, which is how
// the numbering functions later tell a new contract from a stored one. The company's city, the
// number and the day come from the caller, so the result depends on the arguments alone.
DatiContratto contrattoDaPratica(const PraticaSnapshot &p, const QString &citta, int numeroProposto,
                                 const QDate &oggi)
{
    DatiContratto d;
    d[NContratto] = QString::number(numeroProposto);
    d[DataContratto] = dataconv::formatDate(oggi);
    d[LocalitaContratto] = citta;
    d[Marca] = unisci(p.marca, p.modello);
    d[Colore] = p.colore;
    d[Targa] = p.targa;
    d[DataImmatricolazione] = p.dataImmatricolazione;
    d[Telaio] = p.telaio;
    d[Nominativo] = unisci(p.intCognome, p.intNome);
    d[Natoil] = p.nascitaIntestatario;
    d[ComuneNascita] = p.luogoIntestatario;
    d[Citta] = p.cittaIntestatario;
    d[Domicilio] = p.indirizzoIntestatario;
    d[Cap] = p.capIntestatario;
    d[Provincia] = p.provIntestatario;
    d[Tel] = p.telIntestatario;
    d[PIvaCliente] = p.codFiscIntestatario;
    d[TipoPagamento] = p.tipoPagamento;
    d[VeicoloPermuta] = unisci(p.marcaPermuta, p.modelloPermuta);
    d[TargaPermuta] = p.targaPermuta;
    d[ImportoConcordato] = importo::riscrivi(p.prezzoVendita);
    // The extra costs have no counterpart in the dossier and start at zero. The total would be the
    // same with blank boxes, which totaleContratto skips.
    d[Opzione1Costo] = QStringLiteral("0,00");
    d[Opzione2Costo] = QStringLiteral("0,00");
    d[Opzione3Costo] = QStringLiteral("0,00");
    d[TotalePassaggio] = importo::riscrivi(p.importoPagamento);
    d[ImportoPermuta] = importo::riscrivi(p.importoPermuta);
    d[Chiavi] = QStringLiteral("1");
    // Reads the box set just above, so the two lines must stay in this order.
    d[Nota1] = notaChiavi(d[Chiavi]);
    // Has to follow the five amounts it adds. If one cannot be read or the sum is too large, the
    // total box is left unset and the rest of the proposal still stands.
    if (const auto totale = totaleContratto(d))
        d[TotalePrezzo] = *totale;
    // Only the three texts joined from two dossier fields are shortened, since joining can exceed
    // the box even when both parts fit their own. The other boxes take the dossier's text as it
    // is.
    for (const int casella : {Marca, Nominativo, VeicoloPermuta})
        for (const CampoContratto &c : campiContratto())
            if (c.casella == casella)
                d[casella] = nellaCasella(d[casella], c.lunghezza);
    return d;
}

// Returns nothing in two cases, an amount that cannot be read and a sum beyond what Currency
// holds; the caller cannot tell them apart. Blank boxes count as zero: 10.000,00 and 500,00 with
// the three extra costs blank make 10.500,00.
std::optional<QString> totaleContratto(const DatiContratto &d)
{
    Currency somma;
    for (int casella : caselleImporto()) {
        const QString testo = d[casella].trimmed();
        if (testo.isEmpty())
            continue;
        const std::optional<Currency> c = importo::leggi(testo);
        if (!c)
            return std::nullopt;
        // The addition itself reports an overflow, so a total that wrapped round is never shown.
        // The check is made at each step, not just on the final sum.
        const std::optional<Currency> nuova = importo::somma(somma, *c);
        if (!nuova)
            return std::nullopt;
        somma = *nuova;
    }
    return importo::mostra(somma);
}

// Boxes whose text must have a certain form, with the caption the operator knows them by.
// TotalePrezzo is absent because verificaContratto works it out again and overwrites whatever the
// box held. Boxes not listed, such as names and notes, go through unchecked.
const QList<verificacaselle::Controllo> &controlliContratto()
{
    using verificacaselle::Tipo;
    static const QList<verificacaselle::Controllo> controlli = {
        {NContratto, QStringLiteral("N° CONTRATTO"), Tipo::Quantita},
        {DataContratto, QStringLiteral("DATA CONTRATTO"), Tipo::Data},
        {DataImmatricolazione, QStringLiteral("IMMATRICOLAZIONE"), Tipo::Data},
        {Natoil, QStringLiteral("DATA DI NASCITA"), Tipo::Data, verificacaselle::kNascita},
        {RilasciatoIl, QStringLiteral("DATA RILASCIO"), Tipo::Data},
        {KilometriPermuta, QStringLiteral("KILOMETRI"), Tipo::Chilometri},
        {ImportoConcordato, QStringLiteral("IMPORTO CONCORDATO"), Tipo::Importo},
        {Opzione1Costo, QStringLiteral("SPESE AGGIUNTIVE 1"), Tipo::Importo},
        {Opzione2Costo, QStringLiteral("SPESE AGGIUNTIVE 2"), Tipo::Importo},
        {Opzione3Costo, QStringLiteral("SPESE AGGIUNTIVE 3"), Tipo::Importo},
        {TotalePassaggio, QStringLiteral("IMPORTO PASSAGGIO"), Tipo::Importo},
        {ImportoPermuta, QStringLiteral("IMPORTO PERMUTA"), Tipo::Importo},
        {Acconto, QStringLiteral("ACCONTO"), Tipo::Importo},
    };
    return controlli;
}

// All or nothing: on an error d stays exactly as typed and the message is returned, with the box
// to go to in casella when the caller passes a pointer. On success d holds the checked texts and a
// fresh total, and nothing is returned.
std::optional<QString> verificaContratto(DatiContratto &d, int *casella)
{
    QList<std::pair<int, QString>> verificati;
    // Besides looking for an error, the check collects in verificati the text each box is to have
    // afterwards. Reading through as_const uses the const access, so checking a box cannot alter
    // d.
    const auto errore = verificacaselle::verifica(
        controlliContratto(), [&d](int n) { return std::as_const(d)[n]; }, &verificati);
    if (errore) {
        if (casella)
            *casella = errore->casella;
        return errore->messaggio;
    }
    // The checked texts go into a copy because the total can still fail below, and d must not be
    // left half changed.
    DatiContratto verificato = d;
    for (const auto &[n, t] : verificati)
        verificato[n] = t;
    // Adds up the checked texts, not the typed ones. The five amounts have passed the Importo
    // check by now, which is why the message below speaks only of a total that is too large.
    const std::optional<QString> totale = totaleContratto(verificato);
    if (!totale) {
        if (casella)
            *casella = TotalePrezzo;
        return QStringLiteral("Il \"TOTALE FORNITURA\" supera l'importo più grande che l'archivio può "
                              "tenere: correggere gli importi !!!");
    }
    verificato[TotalePrezzo] = *totale;
    d = verificato;
    return std::nullopt;
}

// Rewrites a date in the program's usual form. Text that is not a valid date comes back unchanged,
// blanks at the ends included, so the document shows what the box shows.
QString formaData(const QString &testo)
{
    const std::optional<QDate> data = parseDate(testo.trimmed());
    if (!data || !data->isValid())
        return testo;
    return dataconv::formatDate(*data);
}

// Some placeholders are listed twice, %Nominativo%, %ImportoPermuta% and %DataContratto%, with the
// same value both times; a change to one entry must be made to its twin. The three extra costs are
// tied here to fixed meanings: Opzione1Costo goes to %IPT%, Opzione2Costo to %Finanziamento% and
// Opzione3Costo to %Varie%.
modelli::Sostituzioni sostituzioniContratto(const DatiContratto &d)
{
    const auto come = [&d](int c) { return d[c]; };
    const auto data = [&d](int c) { return formaData(d[c]); };
    // The lambda has the same name as the namespace it calls. This compiles because a name in
    // front of :: is looked up only among namespaces and types; a plain importo(...) below means
    // the lambda.
    const auto importo = [&d](int c) { return importo::riscrivi(d[c]); };
    return {
        {QStringLiteral("%Loccontratto%"), come(LocalitaContratto)},
        {QStringLiteral("%Nominativo%"), come(Nominativo)},
        {QStringLiteral("%Nascita%"), come(ComuneNascita)},
        {QStringLiteral("%DataNascita%"), data(Natoil)},
        {QStringLiteral("%Residenza%"), come(Citta)},
        {QStringLiteral("%IndirizzoResidenza%"), come(Domicilio)},
        {QStringLiteral("%telefono%"), come(Tel)},
        {QStringLiteral("%CF%"), come(PIvaCliente)},
        {QStringLiteral("%TipoDocumento%"), come(TipoDocumento)},
        {QStringLiteral("%NumeroDocumento%"), come(NDocumento)},
        {QStringLiteral("%Rilascio%"), come(RilasciatoDa)},
        {QStringLiteral("%DataRilascio%"), data(RilasciatoIl)},
        {QStringLiteral("%Marca%"), come(Marca)},
        {QStringLiteral("%Targa%"), come(Targa)},
        {QStringLiteral("%Immatricolazione%"), come(DataImmatricolazione)},
        {QStringLiteral("%Telaio%"), come(Telaio)},
        {QStringLiteral("%Colore%"), come(Colore)},
        {QStringLiteral("%Veicpermuta%"), come(VeicoloPermuta)},
        {QStringLiteral("%Targapermuta%"), come(TargaPermuta)},
        {QStringLiteral("%ImportoPermuta%"), importo(ImportoPermuta)},
        {QStringLiteral("%Pagamento%"), come(TipoPagamento)},
        {QStringLiteral("%PrezzoConcordato%"), importo(ImportoConcordato)},
        {QStringLiteral("%CostoPassaggio%"), importo(TotalePassaggio)},
        {QStringLiteral("%IPT%"), importo(Opzione1Costo)},
        {QStringLiteral("%Finanziamento%"), importo(Opzione2Costo)},
        {QStringLiteral("%Varie%"), importo(Opzione3Costo)},
        {QStringLiteral("%TotaleFornitura%"), importo(TotalePrezzo)},
        {QStringLiteral("%ImportoPermuta%"), importo(ImportoPermuta)},
        {QStringLiteral("%ImportoAcconto%"), importo(Acconto)},
        {QStringLiteral("%Note%"), d[Nota1] + QLatin1Char(' ') + d[Nota2]},
        {QStringLiteral("%DataContratto%"), data(DataContratto)},
        {QStringLiteral("%Nominativo%"), come(Nominativo)},
        {QStringLiteral("%DataContratto%"), data(DataContratto)},
    };
}

// Number and plate make the file name: "12/A" and "AB 123 CD" give "12_A_AB123CD_contratto.doc".
// Different contracts can meet on one name, as "12/A" and "12_A" do. Changing the rule would leave
// documents already written under their old names, where the program no longer looks for them.
QString nomeDocumentoContratto(const DatiContratto &d)
{
    static const QRegularExpression vietati(QStringLiteral("[^A-Za-z0-9._-]"));
    QString numero = d[NContratto].trimmed();
    QString targa = d[Targa];
    // Blanks are dropped, not turned into underscores, so a plate typed with or without them leads
    // to the same document.
    targa.remove(QLatin1Char(' '));
    // Slashes and backslashes are among the characters replaced, so the result is a bare file name
    // and cannot point into another folder.
    numero.replace(vietati, QStringLiteral("_"));
    targa.replace(vietati, QStringLiteral("_"));
    // Dots alone could still make "..": the name keeps none at its start.
    QString nome = numero + QLatin1Char('_') + targa + QStringLiteral("_contratto.doc");
    nome.replace(QStringLiteral(".."), QStringLiteral("__"));
    while (nome.startsWith(QLatin1Char('.')))
        nome[0] = QLatin1Char('_');
    return nome;
}

// Takes the city from the first record of Intestazione. A missing record and a database error both
// give an empty text, so a caller needs no error handling but cannot tell which of the two
// happened.
QString cittaAzienda()
{
    try {
        const auto db = Database::open(QStringLiteral("Tabelle.mdb"));
        const auto rs = db->openRecordset(QStringLiteral("select * from [Intestazione]"));
        if (rs->eof())
            return {};
        return testoCampo(rs->value(QStringLiteral("Città")));
    } catch (const DbError &) {
        return {};
    }
}

namespace {

// Shared by the function that proposes a number and the one that refuses it, so both work on the
// same table, column and upper limit.
NumeriTabella numerazioneContratti()
{
    return {QStringLiteral("Contratti"),
            QStringLiteral("NContratto"),
            kNumeroMassimo,
            {},
            {},
            QStringLiteral("un altro contratto"),
            {}};
}

} // namespace

qint64 prossimoNumeroContratto(Database &db)
{
    return numeroSuccessivo(db, numerazioneContratti());
}

// Returns the reason why the number cannot be used, or nothing if it can. The last argument
// recognises the contract's own record by its IdAcquisto, so a stored contract is not in conflict
// with itself; a new one has no id and recognises none.
std::optional<QString> rifiutoNumeroContratto(Database &db, const DatiContratto &d)
{
    const qint64 id = d.idAcquisto;
    return rifiutoNumero(
        db, numerazioneContratti(), QStringLiteral("N° CONTRATTO"), d[NContratto],
        [id](Recordset &r) { return id > 0 && r.value(QStringLiteral("IdAcquisto")).toLongLong() == id; });
}

// True only for a new contract whose box was changed by hand. With "15" proposed, " 15 " and a
// blank box count as untouched, while "20" counts as typed. The comparison is between texts, so
// "015" counts as typed too.
bool numeroDigitatoSopraProposta(const DatiContratto &d, const std::optional<QString> &proposto)
{
    const QString scritto = d[NContratto].trimmed();
    return d.idAcquisto <= 0 && proposto && !scritto.isEmpty() && scritto != proposto->trimmed();
}

// To be called inside the transaction that writes the contract. An untouched proposal is not used
// as it stands: the number is worked out again, since another contract may have taken it while the
// window was open. A typed number that is refused throws a DbError carrying the message for the
// operator.
QString numeroDelNuovoContratto(Database &db, const DatiContratto &d, const std::optional<QString> &proposto)
{
    if (!numeroDigitatoSopraProposta(d, proposto))
        return QString::number(prossimoNumeroContratto(db));
    // The operator's number stays, checked inside the transaction.
    if (const std::optional<QString> rifiuto = rifiutoNumeroContratto(db, d))
        throw DbError(*rifiuto);
    return d[NContratto].trimmed();
}

// Keeps the document with its contract when the number or the plate changes, for both are part of
// its name. If the change leaves the name the same, there is nothing to do.
void portaDocumentoContratto(Database &db, const DatiContratto &prima, const DatiContratto &dopo)
{
    // The document is named by the number and the plate.
    const QString documentoPrima = nomeDocumentoContratto(prima);
    const QString documentoDopo = nomeDocumentoContratto(dopo);
    if (documentoPrima == documentoDopo)
        return;
    // Renaming a file cannot be rolled back with the database, so it waits for the transaction to
    // end and happens only if the data were written. The names are captured by value because prima
    // and dopo may be gone by then. A document already present under the new name is left alone,
    // and the old one then keeps its name.
    db.allaFineDellaTransazione([documentoPrima, documentoDopo](bool scritta) {
        const QString da = modelli::percorsoDocumento(documentoPrima);
        const QString a = modelli::percorsoDocumento(documentoDopo);
        if (scritta && QFile::exists(da) && !QFile::exists(a))
            QFile::rename(da, a);
    });
}

// Returns nothing when no record has this key. Setting idAcquisto marks the contract as stored,
// which the numbering functions rely on. Boxes without a column, such as Chiavi, are not filled
// here.
std::optional<DatiContratto> leggiContratto(Database &db, int idAcquisto)
{
    const auto rs = db.openRecordset(QStringLiteral("select * from [Contratti] where [IdAcquisto] = ?"),
                                     RecordsetType::Dynaset, {idAcquisto});
    if (rs->eof())
        return std::nullopt;
    DatiContratto d;
    d.idAcquisto = idAcquisto;
    for (const CampoContratto &c : campiContratto())
        d[c.casella] = testoCampo(rs->value(c.campo));
    return d;
}

} // namespace vendite
