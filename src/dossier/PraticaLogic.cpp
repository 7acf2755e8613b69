/*
 * Holds the dossier window's rules apart from the window itself: which box belongs to which field
 * of Pratica, what each box accepts, and what is derived or written from its content. Box content
 * comes in through a function that returns the text for a box, and results go back as values and
 * messages, so nothing here touches a widget. The table in elencoCaselle() is the shared base:
 * captions, declarations, checks before saving and cost sums all look boxes up in it. Dates kept
 * as text are checked and converted by aggiornaDate(), the other boxes by controllaCaselle(), so a
 * complete check of the window needs both. The database is reached just for numbering, for storing
 * a trade-in as a dossier and for type-ahead.
 */
#include "PraticaLogic.h"

#include "CasellePratica.h"
#include "Parse.h"
#include "PraticaSnapshot.h"
#include "Currency.h"
#include "Database.h"
#include "Format.h"
#include "Importo.h"
#include "NumeroSuccessivo.h"
#include "Recordset.h"
#include "Schema.h"

#include <QHash>
#include <QSet>

namespace pratica {

namespace {

namespace C = casellapratica;

// Numbered boxes and boxes with a name of their own are both handled by name, so that one string
// key serves the table, the sets and the hashes below.
QString tf(C::Numero n)
{
    return C::nome(n);
}

// One row per bound box: box name, field, kind and the caption used in messages. The order counts,
// because controllaCaselle() walks the rows and reports the first box that fails. Rows of kind
// DataTesto are bound to a field whose name ends in 1; the field without the 1 is filled by
// aggiornaDate(). A new DataTesto row therefore needs a row in righeAggiornaDate() too, or its
// text is neither checked nor converted.
QList<Casella> elencoCaselle()
{
    using G = Genere;
    return {
        // Purchase and identity
        {C::NumRif, QStringLiteral("NumRif"), G::Numero, QStringLiteral("REP. INT. N°")},
        {tf(C::NumReg), QStringLiteral("NumReg"), G::Testo, QStringLiteral("N° REGISTRO")},
        {tf(C::DataPratica), QStringLiteral("DataPratica1"), G::DataTesto,
         QStringLiteral("DATA PRATICA (DEL)")},
        {tf(C::DataCarico), QStringLiteral("DataCarico1"), G::DataTesto, QStringLiteral("DATA CARICO")},
        {C::Canale, QStringLiteral("Canale"), G::Testo, QStringLiteral("CANALE")},
        {tf(C::RepertorioAcquisto), QStringLiteral("RepertorioAcquisto"), G::Testo,
         QStringLiteral("PROTOCOLLO ACQUISTO")},
        {tf(C::NumeroBollaAcquisto), QStringLiteral("NumeroBollaAcquisto"), G::Testo,
         QStringLiteral("N° BOLLA")},
        {tf(C::NumeroFatturaAcquisto), QStringLiteral("NumeroFatturaAcquisto"), G::Testo,
         QStringLiteral("N° FATTURA")},
        {tf(C::DataFatturaAcquisto), QStringLiteral("DataFatturaAcquisto1"), G::DataTesto,
         QStringLiteral("DATA DOCUMENTO")},
        {C::Marca, QStringLiteral("Marca"), G::Testo, QStringLiteral("MARCA")},
        {C::Modello, QStringLiteral("Modello"), G::Testo, QStringLiteral("MODELLO")},
        {tf(C::Targa), QStringLiteral("Targa"), G::Testo, QStringLiteral("TARGA")},
        {tf(C::GiaTarga), QStringLiteral("GiaTarga"), G::Testo, QStringLiteral("GIA' TARGA")},
        {C::Categoria, QStringLiteral("Categoria"), G::Testo, QStringLiteral("CATEGORIA")},
        {tf(C::DataScadenzaEsenzione), QStringLiteral("DataScadenzaEsenzione1"), G::DataTesto,
         QStringLiteral("SCADENZA ESENZIONE")},
        {C::IvaAcquisto, QStringLiteral("IvaAcquisto"), G::SiNo, QStringLiteral("IVA A MARGINE")},
        {C::ContoVendita, QStringLiteral("ContoVendita"), G::SiNo, QStringLiteral("CONTO VENDITA")},
        {C::Fornitore, QStringLiteral("Fornitore"), G::Testo, QStringLiteral("FORNITORE")},
        {tf(C::IndirizzoFornitore), QStringLiteral("IndirizzoFornitore"), G::Testo,
         QStringLiteral("INDIRIZZO FORNITORE")},
        {tf(C::CittaFornitore), QStringLiteral("CittaFornitore"), G::Testo,
         QStringLiteral("CITTA' FORNITORE")},
        {tf(C::CapFornitore), QStringLiteral("CapFornitore"), G::Testo, QStringLiteral("CAP FORNITORE")},
        {tf(C::ProvFornitore), QStringLiteral("ProvFornitore"), G::Testo, QStringLiteral("PROV. FORNITORE")},
        {tf(C::PiFornitore), QStringLiteral("PiFornitore"), G::Testo, QStringLiteral("PARTITA IVA")},
        {tf(C::CFFornitore), QStringLiteral("CFFornitore"), G::Testo, QStringLiteral("CODICE FISCALE")},
        // Vehicle
        {tf(C::Telaio), QStringLiteral("Telaio"), G::Testo, QStringLiteral("TELAIO")},
        {tf(C::Cilindrata), QStringLiteral("Cilindrata"), G::Testo, QStringLiteral("CILINDRATA")},
        {tf(C::Cv), QStringLiteral("Cv"), G::Testo, QStringLiteral("CV")},
        {tf(C::Kw), QStringLiteral("Kw"), G::Testo, QStringLiteral("KW")},
        {tf(C::Km), QStringLiteral("Km"), G::Testo, QStringLiteral("KM")},
        {C::Alimentazione, QStringLiteral("Alimentazione"), G::Testo, QStringLiteral("ALIMENTAZIONE")},
        {tf(C::DataScadenzaBollo), QStringLiteral("DataScadenzaBollo1"), G::DataTesto,
         QStringLiteral("SCADENZA BOLLO")},
        {tf(C::CodChiavi), QStringLiteral("CodChiavi"), G::Testo, QStringLiteral("CODICE CHIAVI")},
        {tf(C::ValoreNuovo), QStringLiteral("ValoreNuovo"), G::Importo, QStringLiteral("VALORE A NUOVO")},
        {tf(C::ValoreUsato), QStringLiteral("ValoreUsato"), G::Importo, QStringLiteral("VALORE USATO")},
        {C::Colore, QStringLiteral("Colore"), G::Testo, QStringLiteral("COLORE")},
        {tf(C::DataScadenzaGaranzia), QStringLiteral("DataScadenzaGaranzia1"), G::DataTesto,
         QStringLiteral("SCADENZA GAR.")},
        {tf(C::DataScadenzaRevisione), QStringLiteral("DataScadenzaRevisione1"), G::DataTesto,
         QStringLiteral("SCADENZA REV.")},
        {C::Accessori, QStringLiteral("Accessori"), G::Memo, QStringLiteral("ACCESSORI")},
        {C::OptionalVeicolo, QStringLiteral("Optional"), G::Memo, QStringLiteral("OPTIONAL")},
        {C::DoppieChiavi, QStringLiteral("DoppieChiavi"), G::SiNo, QStringLiteral("DOPPIE CHIAVI")},
        {C::Cdp, QStringLiteral("Cdp"), G::SiNo, QStringLiteral("CERTIFICATO DI PROPRIETA'")},
        {C::Cdc, QStringLiteral("Cdc"), G::SiNo, QStringLiteral("LIBRETTO DI CIRCOLAZIONE")},
        {C::Venduta, QStringLiteral("Venduta"), G::SiNo, QStringLiteral("VENDUTA")},
        // Costs and prices
        {tf(C::PrezzoAcquisto), QStringLiteral("PrezzoAcquisto"), G::Importo,
         QStringLiteral("PREZZO ACQUISTO")},
        {tf(C::PrezzoMiniPassaggio), QStringLiteral("PrezzoMiniPassaggio"), G::Importo,
         QStringLiteral("COSTO PASSAGGIO")},
        {tf(C::PrezzoTrasporto), QStringLiteral("PrezzoTrasporto"), G::Importo,
         QStringLiteral("COSTO TRASPORTO")},
        {tf(C::CostiRiparazioni), QStringLiteral("CostiRiparazioni"), G::Importo,
         QStringLiteral("TOTALE RIPARAZIONI")},
        {tf(C::TotaliSpese), QStringLiteral("TotaliSpese"), G::Importo, QStringLiteral("SPESE TOTALI")},
        {tf(C::MargineGuadagno), QStringLiteral("Margine Guadagno"), G::Importo,
         QStringLiteral("MARGINE GUADAGNO")},
        {tf(C::PrezzoEsposto), QStringLiteral("PrezzoEsposto"), G::Importo, QStringLiteral("PREZZO ESPOSTO")},
        {C::Lavori, QStringLiteral("Lavori"), G::Memo, QStringLiteral("RIPARAZIONI")},
        // Sale, dealer and buyer
        {tf(C::DataVendita), QStringLiteral("DataVendita1"), G::DataTesto, QStringLiteral("DATA CONSEGNA")},
        {tf(C::PrezzoVendita), QStringLiteral("PrezzoVendita"), G::Importo, QStringLiteral("PREZZO")},
        {tf(C::NumFatturaVendita), QStringLiteral("NumFatturaVendita"), G::Testo,
         QStringLiteral("N° FATTURA VENDITA")},
        {tf(C::DataFattVendita), QStringLiteral("DataFattVendita1"), G::DataTesto,
         QStringLiteral("DATA FATTURA VENDITA (DEL)")},
        {tf(C::TipoPagamento), QStringLiteral("TipoPagamento"), G::Memo, QStringLiteral("TIPO PAGAMENTO")},
        {tf(C::Finanziaria), QStringLiteral("Finanziaria"), G::Testo, QStringLiteral("FINANZIARIA")},
        {tf(C::Rivenditore), QStringLiteral("Rivenditore"), G::Testo, QStringLiteral("RIVENDITORE")},
        {tf(C::IndirizzoRivenditore), QStringLiteral("IndirizzoRivenditore"), G::Testo,
         QStringLiteral("INDIRIZZO RIVENDITORE")},
        {tf(C::CittaRivenditore), QStringLiteral("CittaRivenditore"), G::Testo,
         QStringLiteral("CITTA' RIVENDITORE")},
        {tf(C::CapRivenditore), QStringLiteral("CapRivenditore"), G::Testo,
         QStringLiteral("CAP RIVENDITORE")},
        {tf(C::ProvRivenditore), QStringLiteral("ProvRivenditore"), G::Testo,
         QStringLiteral("PROV. RIVENDITORE")},
        {tf(C::TelRivenditore), QStringLiteral("TelRivenditore"), G::Testo,
         QStringLiteral("TELEFONO RIVENDITORE")},
        {tf(C::PIvaRivenditore), QStringLiteral("PIvaRivenditore"), G::Testo,
         QStringLiteral("P.IVA RIVENDITORE")},
        {C::CodIntestatario, QStringLiteral("CodIntestatario"), G::Numero, QStringLiteral("COD. CLIENTE")},
        {C::IntCognome, QStringLiteral("IntCognome"), G::Testo,
         QStringLiteral("COGNOME INTESTATARIO / RAGIONE SOCIALE")},
        {C::IntNome, QStringLiteral("IntNome"), G::Testo, QStringLiteral("NOME INTESTATARIO")},
        {C::CodFiscIntestatario, QStringLiteral("CodFiscIntestatario"), G::Testo,
         QStringLiteral("CODICE FISCALE CLIENTE")},
        {C::PIvaIntestatario, QStringLiteral("PIvaIntestatario"), G::Testo,
         QStringLiteral("PARTITA IVA CLIENTE")},
        {tf(C::IndirizzoIntestatario), QStringLiteral("IndirizzoIntestatario"), G::Testo,
         QStringLiteral("INDIRIZZO CLIENTE")},
        {tf(C::CittaIntestatario), QStringLiteral("CittaIntestatario"), G::Testo,
         QStringLiteral("CITTA' CLIENTE")},
        {tf(C::CapIntestatario), QStringLiteral("CapIntestatario"), G::Testo, QStringLiteral("CAP CLIENTE")},
        {tf(C::ProvIntestatario), QStringLiteral("ProvIntestatario"), G::Testo,
         QStringLiteral("PROV. CLIENTE")},
        {tf(C::TelIntestatario), QStringLiteral("TelIntestatario"), G::Testo,
         QStringLiteral("TELEFONO CLIENTE")},
        {C::NascitaIntestatario, QStringLiteral("NascitaIntestatario1"), G::DataTesto,
         QStringLiteral("NATO IL")},
        {C::LuogoIntestatario, QStringLiteral("LuogoIntestatario"), G::Testo, QStringLiteral("NATO A")},
        {C::SessoIntestatario, QStringLiteral("SessoIntestatario"), G::Testo, QStringLiteral("SESSO")},
        // Agency, transfer and sale deed
        {C::Agenzia, QStringLiteral("Agenzia"), G::Testo, QStringLiteral("AGENZIA")},
        {tf(C::IndirizzoAgenzia), QStringLiteral("IndirizzoAgenzia"), G::Testo,
         QStringLiteral("INDIRIZZO AGENZIA")},
        {tf(C::CittaAgenzia), QStringLiteral("CittaAgenzia"), G::Testo, QStringLiteral("CITTA' AGENZIA")},
        {tf(C::CapAgenzia), QStringLiteral("CapAgenzia"), G::Testo, QStringLiteral("CAP AGENZIA")},
        {tf(C::ProvAgenzia), QStringLiteral("ProvAgenzia"), G::Testo, QStringLiteral("PROV. AGENZIA")},
        {tf(C::LavoroAgenzia), QStringLiteral("LavoroAgenzia"), G::Testo, QStringLiteral("TIPO PRATICA")},
        {tf(C::Pagatoda), QStringLiteral("Pagatoda"), G::Testo, QStringLiteral("PRATICA PAGATA DA")},
        {tf(C::ImportoPagamento), QStringLiteral("ImportoPagamento"), G::Importo,
         QStringLiteral("IMPORTO AGENZIA")},
        {tf(C::DataPassaggio), QStringLiteral("DataPassaggio1"), G::DataTesto,
         QStringLiteral("DATA PASSAG.")},
        {tf(C::DataCdc), QStringLiteral("DataCdc"), G::Data, QStringLiteral("DATA CONS. C.D.C.")},
        {tf(C::DataCdp), QStringLiteral("DataCdp"), G::Data, QStringLiteral("DATA CONS. C.D.P.")},
        {tf(C::DataRitCdc), QStringLiteral("DataRitCdc"), G::Data, QStringLiteral("DATA RIT. C.D.C.")},
        {tf(C::DataRitCdp), QStringLiteral("DataRitCdp"), G::Data, QStringLiteral("DATA RIT. C.D.P.")},
        {tf(C::DataCdcCliente), QStringLiteral("DataCdcCliente"), G::Data,
         QStringLiteral("CONS. CDC CLIENTE")},
        {tf(C::DataCdpCliente), QStringLiteral("DataCdpCliente"), G::Data,
         QStringLiteral("CONS. CDP CLIENTE")},
        {tf(C::RepertorioNotaio), QStringLiteral("RepertorioNotaio"), G::Testo,
         QStringLiteral("N° REP. ATTO VENDITA")},
        {tf(C::DataRepertorioNotaio), QStringLiteral("DataRepertorioNotaio"), G::Data,
         QStringLiteral("DATA ATTO VENDITA")},
        {C::CfNotaio, QStringLiteral("CfNotaio"), G::Testo,
         QStringLiteral("COD. FISC. / P.IVA REDATTORE ATTO")},
        {tf(C::DataScadenzaComunicazione), QStringLiteral("DataScadenzaComunicazione1"), G::DataTesto,
         QStringLiteral("DATA SCADENZA QUADRIMESTRE COMUNICAZIONE VEICOLO VENDUTO")},
        // Trade-in
        {tf(C::MarcaPermuta), QStringLiteral("MarcaPermuta"), G::Testo, QStringLiteral("VEICOLO MARCA")},
        {tf(C::ModelloPermuta), QStringLiteral("ModelloPermuta"), G::Testo,
         QStringLiteral("VEICOLO MODELLO")},
        {tf(C::TargaPermuta), QStringLiteral("TargaPermuta"), G::Testo, QStringLiteral("TARGA PERMUTA")},
        {tf(C::DataScadenzaBolloPermuta), QStringLiteral("DataScadenzaBolloPermuta"), G::Data,
         QStringLiteral("SCADENZA BOLLO PERMUTA")},
        {tf(C::DataConsegnaPermuta), QStringLiteral("DataConsegnaPermuta"), G::Data,
         QStringLiteral("DATA CONSEGNA PERMUTA")},
        {tf(C::IntestatarioPermuta), QStringLiteral("IntestatarioPermuta"), G::Testo,
         QStringLiteral("INTESTATARIO")},
        {tf(C::IndirizzoPermuta), QStringLiteral("IndirizzoPermuta"), G::Testo,
         QStringLiteral("INDIRIZZO INTESTATARIO")},
        {tf(C::CittaPermuta), QStringLiteral("CittaPermuta"), G::Testo,
         QStringLiteral("CITTA' INTESTATARIO")},
        {tf(C::CapPermuta), QStringLiteral("CapPermuta"), G::Testo, QStringLiteral("CAP INTESTATARIO")},
        {tf(C::ProvinciaPermuta), QStringLiteral("ProvinciaPermuta"), G::Testo,
         QStringLiteral("PROV. INTESTATARIO")},
        {tf(C::TelefonoPermuta), QStringLiteral("TelefonoPermuta"), G::Testo,
         QStringLiteral("TELEFONO INTESTATARIO")},
        {tf(C::ImportoPermuta), QStringLiteral("ImportoPermuta"), G::Importo,
         QStringLiteral("IMPORTO PERMUTA")},
        {tf(C::NotePermuta), QStringLiteral("NotePermuta"), G::Memo, QStringLiteral("NOTE SU PRATICA")},
    };
}

// Boxes that are not bound but still named in messages.
QString captionNonLegata(const QString &box)
{
    // The registration date has no row in the table, yet aggiornaDate() checks it and may have to
    // name it. Other unknown boxes are shown by their plain name.
    if (box == tf(C::DataImmatricolazione))
        return QStringLiteral("DATA IMMATR.");
    return box;
}

// Blanks count as nothing, so a box with three spaces is treated like an empty one.
bool vuota(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

// Starts with a line break because it is appended to the message that explains the refused value.
const QString kNonSalvata = QStringLiteral("\nLa pratica NON è stata salvata !!!");

// The limit chooses the noun: 1 gives "1 carattere", 5 gives "5 caratteri".
QString messaggioLunghezza(const QString &box, int massimo)
{
    return QStringLiteral("Il testo della casella \"%1\" è troppo lungo (al massimo %2 %3).\n"
                          "La pratica NON è stata salvata !!!")
        .arg(captionCasella(box))
        .arg(massimo)
        .arg(massimo == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri"));
}

} // namespace

namespace {
constexpr int kPartitaIvaFornitore = 11;
} // namespace

// Says what a bound box accepts, by its kind and, for text, by the size of its field. Checks
// before saving, cost sums and the trade-in's plate all go through it, so they judge a text alike.
// Kinds without a typed form of this sort, Numero and SiNo, give nullopt, and a caller that may
// meet them has to test for it.
std::optional<verificacaselle::DichiarazioneCasella> dichiarazioneDi(const Casella &c)
{
    using verificacaselle::Tipo;
    // Currency keeps fourteen whole digits and four decimals.
    if (c.genere == Genere::Importo) {
        // A cost is never below nothing.
        static const QSet<QString> costi = {tf(C::PrezzoMiniPassaggio), tf(C::PrezzoTrasporto),
                                            tf(C::CostiRiparazioni)};
        // Only the three costs are refused a minus sign. Every other amount is declared with a
        // sign, the margin and the purchase price among them.
        return verificacaselle::DichiarazioneCasella{
            captionCasella(c.box), costi.contains(c.box) ? Tipo::Importo : Tipo::ImportoConSegno, {14, 0}};
    }
    // Both date kinds share one declaration, chosen by box: whether the bound field holds a date
    // or a text makes no difference to what may be typed.
    if (c.genere == Genere::Data || c.genere == Genere::DataTesto)
        return dichiarazioneData(c.box);
    // From here on just Testo and Memo are left, which the size computed below relies on.
    if (c.genere != Genere::Testo && c.genere != Genere::Memo)
        return std::nullopt;
    // A text takes what its field holds, no more.
    const TableDef *tabella = Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    // Null when the schema lacks the table or the field. The size below then becomes 0, except for
    // the supplier's VAT number, whose limit does not depend on the schema.
    const FieldDef *campo = tabella ? tabella->field(c.field) : nullptr;
    // The supplier's VAT number is an Italian one, as the supplier register
    // keeps it: eleven characters, though its field would hold a fiscal code.
    const int caratteri = c.box == tf(C::PiFornitore)               ? kPartitaIvaFornitore
                          : campo && campo->type == FieldType::Text ? campo->size
                                                                    : 0;
    // A memo takes its size from the schema only if its field is a Text one; with another field
    // type 0 is passed.
    if (c.genere == Genere::Memo)
        return verificacaselle::DichiarazioneCasella{c.caption, Tipo::Memo, {0, caratteri}};
    // The kilometres are stored in a text field but declared with a type of their own, so they are
    // tested before the general text case.
    if (c.box == tf(C::Km))
        return verificacaselle::DichiarazioneCasella{c.caption, Tipo::Chilometri, {0, caratteri}};
    // Plates (the dossier's, the former one, the trade-in's, which becomes a
    // dossier of its own) and fiscal codes are kept upper case without
    // blanks, VAT numbers in their one form; the deed's drafter is either.
    static const QHash<QString, FormaIdentificativo> identificativi = {
        {tf(C::Targa), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {tf(C::GiaTarga), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {tf(C::TargaPermuta), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {tf(C::CFFornitore), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {C::CodFiscIntestatario, FormaIdentificativo::MaiuscoloSenzaSpazi},
        {C::CfNotaio, FormaIdentificativo::MaiuscoloSenzaSpazi},
        {tf(C::PiFornitore), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {tf(C::PIvaRivenditore), FormaIdentificativo::MaiuscoloSenzaSpazi},
        {C::PIvaIntestatario, FormaIdentificativo::MaiuscoloSenzaSpazi},
    };
    // A text box missing from the table above gets the free form. A new box for a plate, a fiscal
    // code or a VAT number has to be added there to be kept in upper case without blanks.
    return verificacaselle::DichiarazioneCasella{
        c.caption, Tipo::Testo, {0, caratteri, 0, identificativi.value(c.box, FormaIdentificativo::Libera)}};
}

// Takes a box name and not a table row, because the registration date needs a declaration although
// it has no row. Its caption then comes from captionNonLegata().
verificacaselle::DichiarazioneCasella dichiarazioneData(const QString &box)
{
    // Expiries read a two-digit year ahead, the buyer's birth date behind.
    static const QSet<QString> scadenze = {tf(C::DataScadenzaGaranzia),     tf(C::DataScadenzaRevisione),
                                           tf(C::DataScadenzaBollo),        tf(C::DataScadenzaEsenzione),
                                           tf(C::DataScadenzaBolloPermuta), tf(C::DataScadenzaComunicazione)};
    if (scadenze.contains(box))
        return {captionCasella(box), verificacaselle::Tipo::Data, verificacaselle::kScadenza};
    if (box == C::NascitaIntestatario)
        return {captionCasella(box), verificacaselle::Tipo::Data, verificacaselle::kNascita};
    // Every remaining date, such as the delivery or the invoice date, keeps the default limits.
    return {captionCasella(box), verificacaselle::Tipo::Data};
}

// Built once, on first use, and not changed afterwards. casella() returns pointers into this list,
// and they stay valid for that reason.
const QList<Casella> &caselle()
{
    static const QList<Casella> elenco = elencoCaselle();
    return elenco;
}

// Finds a box by name through a hash of positions built on the first call. A box that is not bound
// gives nullptr, so callers test the result unless they pass a name known to be in the table.
// Names must be unique: with two rows of the same box the later position would replace the earlier
// one.
const Casella *casella(const QString &box)
{
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        for (int i = 0; i < caselle().size(); ++i)
            h.insert(caselle().at(i).box, i);
        return h;
    }();
    const auto it = indice.constFind(box);
    return it == indice.constEnd() ? nullptr : &caselle().at(*it);
}

// Safe for bound and unbound names alike, since it falls back instead of failing; messages can use
// it for either.
QString captionCasella(const QString &box)
{
    if (const Casella *c = casella(box))
        return c->caption;
    return captionNonLegata(box);
}

// --- Numbering --------------------------------------------------------------

int prossimoNumRif(Database &db)
{
    // aggiungiPermuta() calls this inside its transaction, so that the number is read and used in
    // one unit of work.
    return int(
        numeroSuccessivo(db, QStringLiteral("Pratica"), QStringLiteral("NumRif"), RegolaNumero::DopoLUltimo));
}

// --- Dates written on save ------------------------------------------------

const QList<RigaData> &righeAggiornaDate()
{
    // Pairs each box with the field it is written to on saving. The twelve date-as-text boxes of
    // the table are here, plus the registration date, which is not bound, and the purchase
    // protocol, the one row taken as plain text. The order decides which wrong date is reported
    // first.
    static const QList<RigaData> righe = {
        {tf(C::DataPratica), QStringLiteral("DataPratica"), ModoData::Data},
        {tf(C::RepertorioAcquisto), QStringLiteral("RepertorioAcquisto"), ModoData::Testo},
        {tf(C::DataCarico), QStringLiteral("DataCarico"), ModoData::Data},
        {tf(C::DataFatturaAcquisto), QStringLiteral("DataFatturaAcquisto"), ModoData::Data},
        {tf(C::DataImmatricolazione), QStringLiteral("DataImmatricolazione"), ModoData::Data},
        {tf(C::DataScadenzaGaranzia), QStringLiteral("DataScadenzaGaranzia"), ModoData::Data},
        {tf(C::DataScadenzaRevisione), QStringLiteral("DataScadenzaRevisione"), ModoData::Data},
        {tf(C::DataScadenzaBollo), QStringLiteral("DataScadenzaBollo"), ModoData::Data},
        {tf(C::DataScadenzaEsenzione), QStringLiteral("DataScadenzaEsenzione"), ModoData::Data},
        {tf(C::DataVendita), QStringLiteral("DataVendita"), ModoData::Formattata},
        {tf(C::DataFattVendita), QStringLiteral("DataFattVendita"), ModoData::Data},
        {tf(C::DataPassaggio), QStringLiteral("DataPassaggio"), ModoData::Data},
        {tf(C::DataScadenzaComunicazione), QStringLiteral("DataScadenzaComunicazione"), ModoData::Formattata},
        {C::NascitaIntestatario, QStringLiteral("NascitaIntestatario"), ModoData::Formattata},
    };
    return righe;
}

// Turns the boxes of righeAggiornaDate() into field values, writing nothing itself. It stops at
// the first date it cannot read and names that box and the reason. The values are collected apart
// and handed over at the end, so a failed result carries none and a caller cannot store half of
// the dates.
EsitoDate aggiornaDate(const std::function<QString(const QString &)> &testo)
{
    EsitoDate esito;
    QList<CampoValore> valori;
    for (const RigaData &riga : righeAggiornaDate()) {
        const QString t = testo(riga.box);
        // Data and Formattata rows take the same path below; Testo is the one mode treated apart.
        if (riga.modo == ModoData::Testo) {
            // An empty text becomes null. Blanks are not trimmed here, so a protocol of two spaces
            // is kept as two spaces, unlike a date box.
            valori.append({riga.field, t.isEmpty() ? QVariant() : QVariant(t)});
            continue;
        }
        // A box holding only blanks shows nothing: it counts as empty.
        if (vuota(t)) {
            // The field is listed with a null value and not left out, so that emptying a box also
            // clears the date stored before.
            valori.append({riga.field, QVariant()});
            continue;
        }
        // Read as the box declares it: a date typed without separators is
        // the same date in the box and in the record.
        const verificacaselle::DichiarazioneCasella d = dichiarazioneData(riga.box);
        // Two steps have to succeed: the typed text is brought to its normal form by the box's own
        // limits, then that form is parsed. Parsing the raw text would bypass the rule on
        // two-digit years, which differs between expiries, the birth date and the other dates.
        const std::optional<QString> letta = verificacaselle::normalizza(d.tipo, t, d.limiti);
        const std::optional<QDate> giorno = letta ? parseDate(*letta) : std::nullopt;
        if (!giorno) {
            esito.ok = false;
            esito.box = riga.box;
            esito.messaggio = verificacaselle::messaggio(d.tipo, d.nome, t, d.limiti) + kNonSalvata;
            return esito;
        }
        // A real date is stored, not the text of the box.
        valori.append({riga.field, QVariant(*giorno)});
    }
    // Reached when every row was read.
    esito.valori = valori;
    return esito;
}

// Checks the bound boxes before a save and stops at the first one refused, in table order. Text is
// checked for length, dates and amounts for being readable. DataTesto boxes are passed over
// because aggiornaDate() checks them; memos, numbers and yes/no boxes are not checked here.
EsitoCaselle controllaCaselle(const std::function<QString(const QString &)> &testo)
{
    EsitoCaselle esito;
    const TableDef *tabella = Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    for (const Casella &c : caselle()) {
        if (c.genere == Genere::Testo) {
            const FieldDef *f = tabella ? tabella->field(c.field) : nullptr;
            // The text is measured as it stands, trailing blanks included: in a field of 5
            // characters, four letters and two blanks make 6 and are refused. A field that the
            // schema does not describe, or that has no size, sets no limit.
            if (f && f->type == FieldType::Text && f->size > 0 && testo(c.box).size() > f->size) {
                esito.ok = false;
                esito.box = c.box;
                esito.messaggio = messaggioLunghezza(c.box, f->size);
                return esito;
            }
            continue;
        }
        // Leaves just the two kinds for which dichiarazioneDi() returns a declaration in every
        // case, which is what allows the unchecked dereference below.
        if (c.genere != Genere::Data && c.genere != Genere::Importo)
            continue;
        const QString t = testo(c.box);
        // An empty date or amount is acceptable; no box is compulsory at this point.
        if (vuota(t))
            continue;
        const verificacaselle::DichiarazioneCasella d = *dichiarazioneDi(c);
        // The normal form itself is thrown away, since the only question is whether there is one.
        if (!verificacaselle::normalizza(d.tipo, t, d.limiti)) {
            esito.ok = false;
            esito.box = c.box;
            esito.messaggio = verificacaselle::messaggio(d.tipo, d.nome, t, d.limiti) + kNonSalvata;
            return esito;
        }
    }
    return esito;
}

// Runs the general check on the trade-in alone. Every other box is presented as empty, and an
// empty box passes each test, so the whole table can be walked without a second set of rules.
EsitoCaselle controllaPermuta(const std::function<QString(const QString &)> &testo)
{
    // These are the eleven boxes that datiPermuta() carries into the new dossier. The telephone
    // and the notes are not carried over and so are not checked. A box added to DatiPermuta
    // belongs here as well.
    static const QStringList permuta = {tf(C::MarcaPermuta),        tf(C::ModelloPermuta),
                                        tf(C::TargaPermuta),        tf(C::DataScadenzaBolloPermuta),
                                        tf(C::DataConsegnaPermuta), tf(C::IntestatarioPermuta),
                                        tf(C::IndirizzoPermuta),    tf(C::CittaPermuta),
                                        tf(C::CapPermuta),          tf(C::ProvinciaPermuta),
                                        tf(C::ImportoPermuta)};
    return controllaCaselle(
        [&testo](const QString &box) { return permuta.contains(box) ? testo(box) : QString(); });
}

// Pairs each date box with the date field that belongs to it. For boxes bound to a text field
// ending in 1 it names the field without the 1, the same one aggiornaDate() writes. The boxes
// bound directly to a date field are listed too, and so is the unbound registration date.
const QList<QPair<QString, QString>> &caselleDateDaCampi()
{
    static const QList<QPair<QString, QString>> elenco = {
        {tf(C::DataRitCdp), QStringLiteral("DataRitCdp")},
        {tf(C::DataPratica), QStringLiteral("DataPratica")},
        {tf(C::DataCdcCliente), QStringLiteral("DataCdcCliente")},
        {tf(C::DataCdpCliente), QStringLiteral("DataCdpCliente")},
        {tf(C::DataCarico), QStringLiteral("DataCarico")},
        {tf(C::DataFatturaAcquisto), QStringLiteral("DataFatturaAcquisto")},
        {tf(C::DataImmatricolazione), QStringLiteral("DataImmatricolazione")},
        {tf(C::DataScadenzaGaranzia), QStringLiteral("DataScadenzaGaranzia")},
        {tf(C::DataScadenzaRevisione), QStringLiteral("DataScadenzaRevisione")},
        {tf(C::DataScadenzaBollo), QStringLiteral("DataScadenzaBollo")},
        {tf(C::DataScadenzaEsenzione), QStringLiteral("DataScadenzaEsenzione")},
        {tf(C::DataVendita), QStringLiteral("DataVendita")},
        {tf(C::DataFattVendita), QStringLiteral("DataFattVendita")},
        {tf(C::DataPassaggio), QStringLiteral("DataPassaggio")},
        {tf(C::DataCdc), QStringLiteral("DataCdc")},
        {tf(C::DataCdp), QStringLiteral("DataCdp")},
        {tf(C::DataRepertorioNotaio), QStringLiteral("DataRepertorioNotaio")},
        {tf(C::DataScadenzaBolloPermuta), QStringLiteral("DataScadenzaBolloPermuta")},
        {tf(C::DataConsegnaPermuta), QStringLiteral("DataConsegnaPermuta")},
        {tf(C::DataRitCdc), QStringLiteral("DataRitCdc")},
        {tf(C::DataScadenzaComunicazione), QStringLiteral("DataScadenzaComunicazione")},
        {C::NascitaIntestatario, QStringLiteral("NascitaIntestatario")},
    };
    return elenco;
}

// The five province boxes: supplier, dealer, buyer, agency and trade-in.
const QList<casellapratica::Numero> &caselleProvincia()
{
    static const QList<C::Numero> elenco = {C::ProvFornitore, C::ProvRivenditore, C::ProvIntestatario,
                                            C::ProvAgenzia, C::ProvinciaPermuta};
    return elenco;
}

// --- Sold flag --------------------------------------------------------------

std::optional<bool> vendutaAlSalvataggio(const QString &cognome, bool qualcosaDigitato)
{
    // With nothing typed there is no answer, which is different from false: the caller can tell
    // "leave the flag" from "not sold".
    if (!qualcosaDigitato)
        return std::nullopt;
    // A buyer's surname makes the dossier sold. Clearing the surname, or leaving blanks in it,
    // gives false again.
    return !vuota(cognome);
}

// --- Cost sums --------------------------------------------------------------

SommeCosti sommeCosti(int lasciata, const std::function<QString(int)> &testo)
{
    // Works out the sums after a box has been left. Both results start unset, and each early
    // return below leaves them so. With a purchase price of 10000, costs of 200, 150 and 650 and a
    // margin of 1500, the expenses are 1000 and the asking price is 10000 + 1000 + 1500 = 12500.
    SommeCosti somme;
    const bool costo = lasciata == C::PrezzoMiniPassaggio || lasciata == C::PrezzoTrasporto ||
                       lasciata == C::CostiRiparazioni;
    // Only the three costs and the margin start a calculation; leaving any other box changes
    // nothing.
    if (!costo && lasciata != C::MargineGuadagno)
        return somme;

    Currency valori[5];
    // The positions matter to the sums below: 0 is the purchase price, 1 to 3 are the costs and 4
    // is the margin.
    const C::Numero indici[5] = {C::PrezzoAcquisto, C::PrezzoMiniPassaggio, C::PrezzoTrasporto,
                                 C::CostiRiparazioni, C::MargineGuadagno};
    for (int i = 0; i < 5; ++i) {
        const QString t = testo(indici[i]);
        // An empty box keeps the zero its value started with and does not stop the sum.
        if (vuota(t))
            continue;
        // Read as SALVA reads the box: what it would refuse adds nothing.
        const std::optional<verificacaselle::DichiarazioneCasella> d =
            dichiarazioneDi(*casella(tf(indici[i])));
        // The five boxes are all amounts in the table, so both the row and its declaration exist
        // and are used without a test.
        const std::optional<QString> letto = verificacaselle::normalizza(d->tipo, t, d->limiti);
        const std::optional<Currency> v = letto ? importo::leggi(*letto) : std::nullopt;
        // One unreadable amount drops the whole result. A sum without it would look right and be
        // wrong.
        if (!v)
            return somme;
        valori[i] = *v;
    }
    // A sum beyond what an amount holds is left as unreadable text is.
    const std::optional<Currency> spese = importo::somma({valori[1], valori[2], valori[3]});
    // Computed only if the expenses held, and from the expenses already added up, so both sums
    // rest on the same three costs.
    const std::optional<Currency> esposto =
        spese ? importo::somma({*spese, valori[0], valori[4]}) : std::nullopt;
    if (!esposto)
        return somme;
    // The margin is no part of the expenses, so leaving its box yields a new asking price alone.
    if (costo)
        somme.totaleSpese = CStr(QVariant::fromValue(*spese));
    somme.prezzoEsposto = CStr(QVariant::fromValue(*esposto));
    return somme;
}

// --- Lire tooltips ----------------------------------------------------------

const QList<casellapratica::Numero> &caselleLire()
{
    // The amount boxes that get a lire tooltip. The costs of transfer and transport, the total
    // expenses and the margin are not among them.
    static const QList<C::Numero> elenco = {C::ImportoPermuta, C::PrezzoAcquisto,  C::CostiRiparazioni,
                                            C::ValoreNuovo,    C::ValoreUsato,     C::PrezzoEsposto,
                                            C::PrezzoVendita,  C::ImportoPagamento};
    return elenco;
}

std::optional<QString> tooltipLire(const QString &testo)
{
    // An empty optional means that the text is no amount, which the caller can tell from a tooltip
    // without a figure.
    const std::optional<Currency> euro = importo::leggi(testo);
    if (!euro)
        return std::nullopt;
    // The raw value counts ten-thousandths: 19362700 / 10000 = 1936.27.
    static const Currency cambio = Currency::fromRaw(19362700); // 1936,27 lire per euro
    // Rounded to whole lire after the multiplication: 10 euro make 19362.70, shown as 19363.
    const Currency lire = euro->mul(cambio).rounded(0);
    // Compared after rounding, so an amount too small to make one lira shows no figure, just as
    // zero does.
    if (lire == Currency())
        return QStringLiteral("Lire ");
    return QStringLiteral("Lire ") + importo::mostra(lire, QStringLiteral("#,##0"));
}

// --- Trade-in as a new dossier ---------------------------------------------

DatiPermuta datiPermuta(const PraticaSnapshot &p)
{
    // The values are matched by position, so their order has to follow the members of DatiPermuta.
    // Most are plain texts, and a swapped pair would compile without a word.
    return {p.marcaPermuta,        p.modelloPermuta,      p.targaPermuta,     p.dataScadenzaBolloPermuta,
            p.dataConsegnaPermuta, p.intestatarioPermuta, p.indirizzoPermuta, p.cittaPermuta,
            p.capPermuta,          p.provinciaPermuta,    p.importoPermuta};
}

// True when there is nothing to make a dossier from: the nine texts are blank and neither date can
// be read. Text in a date box that is not a date does not count as a trade-in by itself.
bool senzaPermuta(const DatiPermuta &dati)
{
    for (const QString *t : {&dati.marca, &dati.modello, &dati.targa, &dati.intestatario, &dati.indirizzo,
                             &dati.citta, &dati.cap, &dati.provincia, &dati.importo})
        if (!vuota(*t))
            return false;
    // Trimmed before parsing, as campiPermuta() does, so both agree on whether a date is there.
    return !parseDate(dati.scadenzaBollo.trimmed()) && !parseDate(dati.consegna.trimmed());
}

// Translates the trade-in into the fields of a purchase: its holder becomes the supplier, its
// delivery date the loading date and its amount the purchase price. Nothing is written here;
// aggiungiPermuta() stores the list in one go.
QList<CampoValore> campiPermuta(const DatiPermuta &dati, int numRif, const QDate &oggi)
{
    // Empty texts become null, so that the new record holds no empty strings.
    auto testo = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // The trade-in's plate becomes a dossier's: in the form its TARGA keeps.
    QString targa = dati.targa;
    // If the plate cannot be brought to that form it is kept as typed; a doubtful plate is no
    // reason to lose it.
    if (const Casella *c = casella(tf(C::Targa)))
        if (const auto d = dichiarazioneDi(*c))
            targa = verificacaselle::normalizza(d->tipo, targa, d->limiti).value_or(targa);
    QList<CampoValore> campi = {
        {QStringLiteral("NumRif"), numRif},           {QStringLiteral("DataPratica"), oggi},
        {QStringLiteral("Marca"), testo(dati.marca)}, {QStringLiteral("Modello"), testo(dati.modello)},
        {QStringLiteral("Targa"), testo(targa)},
    };
    // A date that is empty or unreadable adds no entry, so the field is not set at all in the new
    // record.
    if (const auto d = parseDate(dati.scadenzaBollo.trimmed()))
        campi.append({QStringLiteral("DataScadenzaBollo"), *d});
    if (const auto d = parseDate(dati.consegna.trimmed()))
        campi.append({QStringLiteral("DataCarico"), *d});
    campi.append({QStringLiteral("Fornitore"), testo(dati.intestatario)});
    campi.append({QStringLiteral("IndirizzoFornitore"), testo(dati.indirizzo)});
    campi.append({QStringLiteral("CittaFornitore"), testo(dati.citta)});
    campi.append({QStringLiteral("CapFornitore"), testo(dati.cap)});
    campi.append({QStringLiteral("ProvFornitore"), testo(dati.provincia)});
    // An amount that cannot be read leaves the purchase price out instead of storing zero.
    if (const auto v = importo::leggi(dati.importo))
        campi.append({QStringLiteral("PrezzoAcquisto"), QVariant::fromValue(*v)});
    return campi;
}

// Stores the trade-in as a new dossier and returns its number. It does not check the data:
// senzaPermuta() and controllaPermuta() answer those questions and have to be asked beforehand. A
// database error reaches the caller as an exception.
int aggiungiPermuta(Recordset &rs, const DatiPermuta &dati, const QDate &oggi)
{
    // Opened before the number is read, so that reading it and adding the record that uses it
    // belong to the same transaction.
    Database::Transaction transazione(*rs.database());
    const int numRif = prossimoNumRif(*rs.database());
    rs.addNew();
    try {
        for (const CampoValore &c : campiPermuta(dati, numRif, oggi))
            rs.setValue(c.field, c.value);
        rs.update();
    } catch (...) {
        // Drops the half-filled new record, so that the recordset is not left in the middle of an
        // addition. The error is then passed on, and the commit below is not reached.
        rs.cancelUpdate();
        throw;
    }
    // Comes after update(), because until then the record is only pending.
    transazione.commit();
    return numRif;
}

// --- Type-ahead on the registers --------------------------------------------

const QList<QString> &caselleTypeAhead()
{
    // Has to agree with registroPer(): the same four boxes are answered there, and a box listed
    // here without a register would get nullptr.
    static const QList<QString> elenco = {C::Fornitore, tf(C::Rivenditore), C::Agenzia,
                                          tf(C::CittaIntestatario)};
    return elenco;
}

// Tells which register completes a box and which other boxes it fills from the entry found. The
// descriptions are static, so the returned pointer can be kept.
const RegistroTypeAhead *registroPer(const QString &box)
{
    static const RegistroTypeAhead fornitori{QStringLiteral("Tabelle.mdb"),
                                             QStringLiteral("Fornitori"),
                                             QStringLiteral("NomeForn"),
                                             QStringLiteral("Denominazione"),
                                             {{tf(C::IndirizzoFornitore), QStringLiteral("Indirizzo")},
                                              {tf(C::CittaFornitore), QStringLiteral("Citta")},
                                              {tf(C::CapFornitore), QStringLiteral("Cap")},
                                              {tf(C::ProvFornitore), QStringLiteral("Provincia")},
                                              {tf(C::PiFornitore), QStringLiteral("PIva")},
                                              {tf(C::CFFornitore), QStringLiteral("CodFisc")}}};
    // Dealers are looked up in the customers' table; there is no separate register of dealers
    // here.
    static const RegistroTypeAhead rivenditori{QStringLiteral("Tabelle.mdb"),
                                               QStringLiteral("Clienti"),
                                               QStringLiteral("Nome"),
                                               QStringLiteral("Denominazione"),
                                               {{tf(C::IndirizzoRivenditore), QStringLiteral("Indirizzo")},
                                                {tf(C::CittaRivenditore), QStringLiteral("Citta")},
                                                {tf(C::CapRivenditore), QStringLiteral("Cap")},
                                                {tf(C::ProvRivenditore), QStringLiteral("Provincia")},
                                                {tf(C::TelRivenditore), QStringLiteral("Telefono")},
                                                {tf(C::PIvaRivenditore), QStringLiteral("PIva")}}};
    static const RegistroTypeAhead agenzie{QStringLiteral("Tabelle.mdb"),
                                           QStringLiteral("Agenzie"),
                                           QStringLiteral("NomeAgenzia"),
                                           QStringLiteral("Denominazione"),
                                           {{tf(C::IndirizzoAgenzia), QStringLiteral("Indirizzo")},
                                            {tf(C::CittaAgenzia), QStringLiteral("Citta")},
                                            {tf(C::CapAgenzia), QStringLiteral("Cap")},
                                            {tf(C::ProvAgenzia), QStringLiteral("Provincia")}}};
    // The buyer's town comes from a different database file than the other three, and it fills the
    // postal code and the province.
    static const RegistroTypeAhead localita{QStringLiteral("Cap.mdb"),
                                            QStringLiteral("Codici"),
                                            QStringLiteral("Luogo"),
                                            QStringLiteral("Località"),
                                            {{tf(C::CapIntestatario), QStringLiteral("Cap")},
                                             {tf(C::ProvIntestatario), QStringLiteral("Provincia")}}};
    if (box == C::Fornitore)
        return &fornitori;
    if (box == tf(C::Rivenditore))
        return &rivenditori;
    if (box == C::Agenzia)
        return &agenzie;
    if (box == tf(C::CittaIntestatario))
        return &localita;
    // A box without type-ahead; typeAhead() takes a reference, so the caller has to test the
    // pointer before it goes on.
    return nullptr;
}

// Completes a name while it is typed. Typing "ros" may find "Rossi": the result holds the full
// name, a selection starting at 3, so that the next key replaces the proposed part, and the values
// for the linked boxes. If the entry found does not begin with the text, the result is marked red
// instead. The recordset must be ordered by the name for the search to make sense.
EsitoTypeAhead typeAhead(Recordset *rs, const RegistroTypeAhead &registro, const QString &testo,
                         const QString &tag)
{
    EsitoTypeAhead esito;
    const QString s = testo.trimmed();
    // No text or no open register gives a neutral result: neither completed nor red.
    if (s.isEmpty() || !rs)
        return esito;
    // Reading can fail at any step below, even after some values were gathered. The handler
    // returns a fresh result, so a partly filled one never gets out.
    try {
        // The search goes to the first entry not below the text. Past the end there is no entry to
        // compare with, and the result stays neutral.
        if (!rs->seek(QStringLiteral(">="), {s}) || rs->eof())
            return esito;
        const QString nome = rs->value(registro.campoNome).toString();
        // The entry found may merely follow the text in the order: "rox" could land on "Ruggeri",
        // and RUG is not ROX. Both sides are put in upper case, so the way the name is typed does
        // not matter. This test precedes the one on deletions, so a text that matches nothing is
        // marked red even while it is being shortened.
        if (nome.left(s.size()).toUpper() != s.toUpper()) {
            esito.rosso = true;
            return esito;
        }
        // After a deletion nothing is completed.
        if (s.size() <= tag.size())
            return esito;
        esito.completa = true;
        // The register's spelling replaces what was typed, capitals included.
        esito.testo = nome;
        // Counted on the trimmed text, the same one that was compared with the name.
        esito.inizioSelezione = s.size();
        for (const auto &[box, field] : registro.caselle) {
            const QVariant v = rs->value(field);
            // A field without a value adds no pair, so its box is not mentioned in the result.
            if (v.isValid())
                esito.valori.append({box, v.toString()});
        }
    } catch (const DbError &) {
        // A register that cannot be read completes nothing.
        return EsitoTypeAhead{};
    }
    return esito;
}

} // namespace pratica
