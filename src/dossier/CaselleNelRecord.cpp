// Which box of the dossier window holds each member of the stored
// dossier record, and the record read from a window by that map.
#include "PraticaSnapshot.h"

#include "CasellePratica.h"

namespace casellapratica {

namespace {

using S = PraticaSnapshot;

// A Voce ties a box to one member of the record through a pointer to member. Just one of its two
// pointers is set, the text one here and the check one in c(), and snapshot() tells the two kinds
// apart by that alone.
Voce t(const QString &box, QString S::*membro)
{
    return {box, membro, nullptr};
}
// Same row for a box known by a Numero: nome() turns it into the box's name, so the finished list
// holds names only and its readers need not know of the two forms.
Voce t(Numero n, QString S::*membro)
{
    return {nome(n), membro, nullptr};
}
// For check boxes. The full Qt::CheckState is kept, not a bool, so a partially checked box remains
// distinct. Because the member's type differs, giving a check member to t() or a text member to
// c() does not compile.
Voce c(const QString &box, Qt::CheckState S::*membro)
{
    return {box, nullptr, membro};
}

// Builds the whole map. A plain member added to the record needs a row here, or snapshot() leaves
// it at its initial value without any warning. For snapshot() the order of the rows does not
// matter, since each one fills a different member.
QList<Voce> elenco()
{
    // The compiler checks a member's kind but not its meaning: t(CapAgenzia, &S::provAgenzia)
    // would build and put the postcode's box into the province. Check both halves of a row when
    // adding or moving one.
    return {
        // Purchase
        t(NumRif, &S::numRif),
        t(NumReg, &S::numReg),
        t(DataPratica, &S::dataPratica),
        t(DataCarico, &S::dataCarico),
        t(Canale, &S::canale),
        t(RepertorioAcquisto, &S::repertorioAcquisto),
        t(NumeroBollaAcquisto, &S::numeroBollaAcquisto),
        t(NumeroFatturaAcquisto, &S::numeroFatturaAcquisto),
        t(DataFatturaAcquisto, &S::dataFatturaAcquisto),
        c(IvaAcquisto, &S::ivaAcquisto),
        c(ContoVendita, &S::contoVendita),
        // Supplier
        t(Fornitore, &S::fornitore),
        t(IndirizzoFornitore, &S::indirizzoFornitore),
        t(CittaFornitore, &S::cittaFornitore),
        t(CapFornitore, &S::capFornitore),
        t(ProvFornitore, &S::provFornitore),
        t(PiFornitore, &S::piFornitore),
        t(CFFornitore, &S::cfFornitore),
        // Vehicle
        t(Marca, &S::marca),
        t(Modello, &S::modello),
        t(Targa, &S::targa),
        t(GiaTarga, &S::giaTarga),
        t(Categoria, &S::categoria),
        t(Telaio, &S::telaio),
        t(Cilindrata, &S::cilindrata),
        t(Cv, &S::cv),
        t(Kw, &S::kw),
        t(Km, &S::km),
        t(Alimentazione, &S::alimentazione),
        t(DataImmatricolazione, &S::dataImmatricolazione),
        t(DataScadenzaBollo, &S::dataScadenzaBollo),
        t(DataScadenzaEsenzione, &S::dataScadenzaEsenzione),
        t(CodChiavi, &S::codChiavi),
        t(ValoreNuovo, &S::valoreNuovo),
        t(ValoreUsato, &S::valoreUsato),
        t(Colore, &S::colore),
        t(DataScadenzaGaranzia, &S::dataScadenzaGaranzia),
        t(DataScadenzaRevisione, &S::dataScadenzaRevisione),
        t(Accessori, &S::accessori),
        t(OptionalVeicolo, &S::optionalVeicolo),
        c(DoppieChiavi, &S::doppieChiavi),
        c(Cdp, &S::cdp),
        c(Cdc, &S::cdc),
        c(Venduta, &S::venduta),
        // Costs and prices
        t(PrezzoAcquisto, &S::prezzoAcquisto),
        t(PrezzoMiniPassaggio, &S::prezzoMiniPassaggio),
        t(PrezzoTrasporto, &S::prezzoTrasporto),
        t(CostiRiparazioni, &S::costiRiparazioni),
        t(TotaliSpese, &S::totaliSpese),
        t(MargineGuadagno, &S::margineGuadagno),
        t(PrezzoEsposto, &S::prezzoEsposto),
        t(Lavori, &S::lavori),
        // Sale
        t(DataVendita, &S::dataVendita),
        t(PrezzoVendita, &S::prezzoVendita),
        t(NumFatturaVendita, &S::numFatturaVendita),
        t(DataFattVendita, &S::dataFattVendita),
        t(TipoPagamento, &S::tipoPagamento),
        t(Finanziaria, &S::finanziaria),
        // Dealer
        t(Rivenditore, &S::rivenditore),
        t(IndirizzoRivenditore, &S::indirizzoRivenditore),
        t(CittaRivenditore, &S::cittaRivenditore),
        t(CapRivenditore, &S::capRivenditore),
        t(ProvRivenditore, &S::provRivenditore),
        t(TelRivenditore, &S::telRivenditore),
        t(PIvaRivenditore, &S::pIvaRivenditore),
        // Buyer
        t(CodIntestatario, &S::codIntestatario),
        t(IntCognome, &S::intCognome),
        t(IntNome, &S::intNome),
        t(CodFiscIntestatario, &S::codFiscIntestatario),
        t(PIvaIntestatario, &S::pIvaIntestatario),
        t(IndirizzoIntestatario, &S::indirizzoIntestatario),
        t(CittaIntestatario, &S::cittaIntestatario),
        t(CapIntestatario, &S::capIntestatario),
        t(ProvIntestatario, &S::provIntestatario),
        t(TelIntestatario, &S::telIntestatario),
        t(NascitaIntestatario, &S::nascitaIntestatario),
        t(LuogoIntestatario, &S::luogoIntestatario),
        t(SessoIntestatario, &S::sessoIntestatario),
        // Agency, transfer and sale deed
        t(Agenzia, &S::agenzia),
        t(IndirizzoAgenzia, &S::indirizzoAgenzia),
        t(CittaAgenzia, &S::cittaAgenzia),
        t(CapAgenzia, &S::capAgenzia),
        t(ProvAgenzia, &S::provAgenzia),
        t(LavoroAgenzia, &S::lavoroAgenzia),
        t(Pagatoda, &S::pagatoda),
        t(ImportoPagamento, &S::importoPagamento),
        t(DataPassaggio, &S::dataPassaggio),
        t(DataCdc, &S::dataCdc),
        t(DataCdp, &S::dataCdp),
        t(DataRitCdc, &S::dataRitCdc),
        t(DataRitCdp, &S::dataRitCdp),
        t(DataCdcCliente, &S::dataCdcCliente),
        t(DataCdpCliente, &S::dataCdpCliente),
        t(RepertorioNotaio, &S::repertorioNotaio),
        t(DataRepertorioNotaio, &S::dataRepertorioNotaio),
        t(CfNotaio, &S::cfNotaio),
        t(DataScadenzaComunicazione, &S::dataScadenzaComunicazione),
        // Trade-in
        t(MarcaPermuta, &S::marcaPermuta),
        t(ModelloPermuta, &S::modelloPermuta),
        t(TargaPermuta, &S::targaPermuta),
        t(DataScadenzaBolloPermuta, &S::dataScadenzaBolloPermuta),
        t(DataConsegnaPermuta, &S::dataConsegnaPermuta),
        t(ImportoPermuta, &S::importoPermuta),
        t(IntestatarioPermuta, &S::intestatarioPermuta),
        t(IndirizzoPermuta, &S::indirizzoPermuta),
        t(CittaPermuta, &S::cittaPermuta),
        t(CapPermuta, &S::capPermuta),
        t(ProvinciaPermuta, &S::provinciaPermuta),
        t(TelefonoPermuta, &S::telefonoPermuta),
        t(NotePermuta, &S::notePermuta),
        // The invoice tab (its lines are read by snapshot())
        t(NumeroFattura, &S::numeroFattura),
        t(AnnoFattura, &S::annoFattura),
        t(DataFattura, &S::dataFattura),
        t(Imponibile, &S::imponibile),
        t(Iva, &S::iva),
        t(Totale, &S::totale),
        t(PagamentoFattura, &S::pagamentoFattura),
        t(CondizioniPagamento, &S::condizioniPagamento),
        t(ModalitaPagamento, &S::modalitaPagamento),
    };
}

} // namespace

// The reference stays valid until the program ends, so callers can keep it without copying the
// list.
const QList<Voce> &vociSnapshot()
{
    // Built on the first call and then reused. Waiting until then also means that the list does
    // not depend on constants of other source files being initialised before this one at start-up.
    static const QList<Voce> voci = elenco();
    return voci;
}

// Copies what the boxes hold at this moment into a record of its own. Texts stay texts: no date or
// amount is parsed or checked here, so a half-typed value goes into the record as it stands. The
// window is only read.
PraticaSnapshot snapshot(const QWidget *finestra)
{
    PraticaSnapshot s;
    for (const Voce &v : vociSnapshot()) {
        // The row for Targa, for example, sets s.targa from the box named by Targa. The member
        // access binds first, so s.*v.testo means s.*(v.testo). The other branch relies on stato
        // being set whenever testo is null, which t() and c() ensure; a row with neither would
        // dereference a null member pointer.
        if (v.testo)
            s.*v.testo = testoCasella(finestra, v.box);
        else
            s.*v.stato = stato(finestra, v.box);
    }
    // The five invoice lines are outside the map because a pointer to member can name a whole
    // array but not one element of it. Lines count from 0, so i runs from 0 to 4, and the same i
    // picks the box and the array element. Another line would need a larger bound here and room in
    // both arrays.
    for (int i = 0; i < 5; ++i) {
        s.descrizioni[size_t(i)] = testoCasella(finestra, casellaDescrizione(i));
        s.prezzi[size_t(i)] = testoCasella(finestra, prezzoRiga(i));
    }
    return s;
}

} // namespace casellapratica
