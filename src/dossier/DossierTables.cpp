#include "DossierTables.h"

#include "Schema.h"

namespace {

FieldDef testo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldType::Text, size};
}
FieldDef memo(const char *name)
{
    return {QString::fromUtf8(name), FieldType::Memo};
}
FieldDef importo(const char *name)
{
    return {QString::fromUtf8(name), FieldType::Currency};
}
FieldDef data(const char *name)
{
    return {QString::fromUtf8(name), FieldType::DateTime};
}
FieldDef siNo(const char *name)
{
    return {QString::fromUtf8(name), FieldType::YesNo, 0, false};
}

// The dates typed by the operator are kept as text twins; 20 characters
// leave room for a date typed with blanks around it.
constexpr int larghezzaDataTesto = 20;

TableDef tabellaPratica()
{
    TableDef t;
    t.database = QStringLiteral("Pratiche.mdb");
    t.name = QStringLiteral("Pratica");
    t.fields = {
        {QStringLiteral("IdPratica"), FieldType::Counter},
        {QStringLiteral("NumRif"), FieldType::Long},
        // Purchase and identity
        testo("NumReg", 50),
        testo("DataPratica1", larghezzaDataTesto),
        data("DataPratica"),
        testo("DataCarico1", larghezzaDataTesto),
        data("DataCarico"),
        testo("Canale", 40),
        testo("RepertorioAcquisto", 15),
        testo("NumeroBollaAcquisto", 15),
        testo("NumeroFatturaAcquisto", 15),
        testo("DataFatturaAcquisto1", larghezzaDataTesto),
        data("DataFatturaAcquisto"),
        testo("Marca", 70),
        testo("Modello", 70),
        testo("Targa", 10),
        testo("GiaTarga", 10),
        testo("Categoria", 10),
        testo("DataScadenzaEsenzione1", larghezzaDataTesto),
        data("DataScadenzaEsenzione"),
        siNo("IvaAcquisto"),
        siNo("ContoVendita"),
        testo("Fornitore", 100),
        testo("IndirizzoFornitore", 100),
        testo("CittaFornitore", 100),
        testo("CapFornitore", 5),
        testo("ProvFornitore", 2),
        testo("PiFornitore", 16),
        testo("CFFornitore", 16),
        // Vehicle
        testo("Telaio", 30),
        testo("Cilindrata", 4),
        testo("Cv", 4),
        testo("Kw", 4),
        testo("Km", 7),
        testo("Alimentazione", 30),
        data("DataImmatricolazione"),
        testo("DataScadenzaBollo1", larghezzaDataTesto),
        data("DataScadenzaBollo"),
        testo("CodChiavi", 30),
        importo("ValoreNuovo"),
        importo("ValoreUsato"),
        testo("Colore", 30),
        testo("DataScadenzaGaranzia1", larghezzaDataTesto),
        data("DataScadenzaGaranzia"),
        testo("DataScadenzaRevisione1", larghezzaDataTesto),
        data("DataScadenzaRevisione"),
        memo("Accessori"),
        memo("Optional"),
        siNo("DoppieChiavi"),
        siNo("Cdp"),
        siNo("Cdc"),
        siNo("Venduta"),
        // Costs and prices
        importo("PrezzoAcquisto"),
        importo("PrezzoMiniPassaggio"),
        importo("PrezzoTrasporto"),
        importo("CostiRiparazioni"),
        importo("TotaliSpese"),
        importo("Margine Guadagno"),
        importo("PrezzoEsposto"),
        memo("Lavori"),
        importo("CostiSostenuti"),
        // Sale, dealer and buyer
        testo("DataVendita1", larghezzaDataTesto),
        data("DataVendita"),
        importo("PrezzoVendita"),
        testo("NumFatturaVendita", 15),
        testo("DataFattVendita1", larghezzaDataTesto),
        data("DataFattVendita"),
        {QStringLiteral("FatturaVendita"), FieldType::Integer},
        memo("TipoPagamento"),
        testo("Finanziaria", 100),
        testo("Rivenditore", 100),
        testo("IndirizzoRivenditore", 100),
        testo("CittaRivenditore", 100),
        testo("CapRivenditore", 5),
        testo("ProvRivenditore", 2),
        testo("TelRivenditore", 30),
        testo("PIvaRivenditore", 16),
        {QStringLiteral("CodIntestatario"), FieldType::Long},
        testo("IntCognome", 100),
        testo("IntNome", 100),
        testo("CodFiscIntestatario", 16),
        testo("PIvaIntestatario", 16),
        testo("IndirizzoIntestatario", 100),
        testo("CittaIntestatario", 100),
        testo("CapIntestatario", 5),
        testo("ProvIntestatario", 2),
        testo("TelIntestatario", 30),
        testo("NascitaIntestatario1", larghezzaDataTesto),
        data("NascitaIntestatario"),
        testo("LuogoIntestatario", 100),
        testo("SessoIntestatario", 1),
        // Agency, transfer and sale deed
        testo("Agenzia", 40),
        testo("IndirizzoAgenzia", 40),
        testo("CittaAgenzia", 30),
        testo("CapAgenzia", 5),
        testo("ProvAgenzia", 2),
        testo("LavoroAgenzia", 40),
        testo("Pagatoda", 12),
        importo("ImportoPagamento"),
        testo("DataPassaggio1", larghezzaDataTesto),
        data("DataPassaggio"),
        data("DataCdc"),
        data("DataCdp"),
        data("DataRitCdc"),
        data("DataRitCdp"),
        data("DataCdcCliente"),
        data("DataCdpCliente"),
        testo("RepertorioNotaio", 15),
        data("DataRepertorioNotaio"),
        testo("CfNotaio", 16),
        testo("DataScadenzaComunicazione1", larghezzaDataTesto),
        data("DataScadenzaComunicazione"),
        // Trade-in
        testo("MarcaPermuta", 70),
        testo("ModelloPermuta", 70),
        testo("TargaPermuta", 10),
        data("DataScadenzaBolloPermuta"),
        data("DataConsegnaPermuta"),
        testo("IntestatarioPermuta", 100),
        testo("IndirizzoPermuta", 100),
        testo("CittaPermuta", 100),
        testo("CapPermuta", 5),
        testo("ProvinciaPermuta", 2),
        testo("TelefonoPermuta", 16),
        importo("ImportoPermuta"),
        memo("NotePermuta"),
    };
    t.indexes = {
        {QStringLiteral("PrimaryKey"), {QStringLiteral("IdPratica")}, true, true},
        // The invoice windows and the official forms find a dossier by plate,
        // the forms and the transport document without the blanks around it.
        {QStringLiteral("Targa"), {QStringLiteral("Targa")}, false, false, true, true},
        {QStringLiteral("NumRif"), {QStringLiteral("NumRif")}, false, false},
        // What the search lists search by.
        {QStringLiteral("GiaTarga"), {QStringLiteral("GiaTarga")}, false, false},
        {QStringLiteral("TargaPermuta"), {QStringLiteral("TargaPermuta")}, false, false},
        {QStringLiteral("Telaio"), {QStringLiteral("Telaio")}, false, false},
        {QStringLiteral("Marca"), {QStringLiteral("Marca")}, false, false},
        {QStringLiteral("IntCognome"), {QStringLiteral("IntCognome")}, false, false},
        {QStringLiteral("Fornitore"), {QStringLiteral("Fornitore")}, false, false},
        {QStringLiteral("Modello"), {QStringLiteral("Modello")}, false, false},
        {QStringLiteral("NumeroFatturaAcquisto"), {QStringLiteral("NumeroFatturaAcquisto")}, false, false},
        // The orders the lists and the listings read a screenful at a time:
        // the unsold list, the headings "Carico" and "Consegna", the
        // listings by load and by delivery date.
        {QStringLiteral("MarcaModello"), {QStringLiteral("Marca"), QStringLiteral("Modello")}, false, false},
        {QStringLiteral("DataCarico"), {QStringLiteral("DataCarico")}, false, false},
        {QStringLiteral("DataVendita"), {QStringLiteral("DataVendita")}, false, false},
        // The other periods the listings select: the unsold by car-tax
        // expiry, the purchases by invoice date, the sold by delivery note.
        // (Not led by Venduta: every search of the unsold list would read
        // that index instead of its own.)
        {QStringLiteral("DataScadenzaBollo"), {QStringLiteral("DataScadenzaBollo")}, false, false},
        {QStringLiteral("DataFatturaAcquisto"), {QStringLiteral("DataFatturaAcquisto")}, false, false},
        {QStringLiteral("DataCdp"), {QStringLiteral("DataCdp")}, false, false},
        // The names the listing choosers offer, each once and in order.
        {QStringLiteral("Rivenditore"), {QStringLiteral("Rivenditore")}, false, false},
        {QStringLiteral("Finanziaria"), {QStringLiteral("Finanziaria")}, false, false},
        {QStringLiteral("Agenzia"), {QStringLiteral("Agenzia")}, false, false},
    };
    return t;
}

} // namespace

void pratica::declareDossierTables()
{
    Schema::add(tabellaPratica());
    // A dossier's number named by an invoice, a contract or a paper is never
    // given to another vehicle, even after the dossier was deleted.
    Schema::tieniNumeri(
        {QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), QStringLiteral("NumRif")});
}
