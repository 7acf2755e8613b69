#include "PraticaLogic.h"

#include "Currency.h"
#include "Database.h"
#include "Format.h"
#include "Recordset.h"
#include "Schema.h"

#include <QHash>
#include <QRegularExpression>

namespace pratica {

namespace {

QString tf(int i)
{
    return QStringLiteral("txtFields(%1)").arg(i);
}

QList<Casella> elencoCaselle()
{
    using G = Genere;
    return {
        // Purchase and identity
        {QStringLiteral("Text1"), QStringLiteral("NumRif"), G::Numero, QStringLiteral("REP. INT. N°")},
        {tf(0), QStringLiteral("NumReg"), G::Testo, QStringLiteral("N° REGISTRO")},
        {tf(33), QStringLiteral("DataPratica1"), G::DataTesto, QStringLiteral("DATA PRATICA (DEL)")},
        {tf(52), QStringLiteral("DataCarico1"), G::DataTesto, QStringLiteral("DATA CARICO")},
        {QStringLiteral("Combo2"), QStringLiteral("Canale"), G::Testo, QStringLiteral("CANALE")},
        {tf(41), QStringLiteral("RepertorioAcquisto"), G::Testo, QStringLiteral("PROTOCOLLO ACQUISTO")},
        {tf(53), QStringLiteral("NumeroBollaAcquisto"), G::Testo, QStringLiteral("N° BOLLA")},
        {tf(20), QStringLiteral("NumeroFatturaAcquisto"), G::Testo, QStringLiteral("N° FATTURA")},
        {tf(60), QStringLiteral("DataFatturaAcquisto1"), G::DataTesto, QStringLiteral("DATA DOCUMENTO")},
        {QStringLiteral("Combo5"), QStringLiteral("Marca"), G::Testo, QStringLiteral("MARCA")},
        {QStringLiteral("Text7"), QStringLiteral("Modello"), G::Testo, QStringLiteral("MODELLO")},
        {tf(27), QStringLiteral("Targa"), G::Testo, QStringLiteral("TARGA")},
        {tf(10), QStringLiteral("GiaTarga"), G::Testo, QStringLiteral("GIA' TARGA")},
        {QStringLiteral("Combo1"), QStringLiteral("Categoria"), G::Testo, QStringLiteral("CATEGORIA")},
        {tf(72), QStringLiteral("DataScadenzaEsenzione1"), G::DataTesto,
         QStringLiteral("SCADENZA ESENZIONE")},
        {QStringLiteral("Check4"), QStringLiteral("IvaAcquisto"), G::SiNo, QStringLiteral("IVA A MARGINE")},
        {QStringLiteral("chkFields(5)"), QStringLiteral("ContoVendita"), G::SiNo,
         QStringLiteral("CONTO VENDITA")},
        {QStringLiteral("Text5"), QStringLiteral("Fornitore"), G::Testo, QStringLiteral("FORNITORE")},
        {tf(15), QStringLiteral("IndirizzoFornitore"), G::Testo, QStringLiteral("INDIRIZZO FORNITORE")},
        {tf(4), QStringLiteral("CittaFornitore"), G::Testo, QStringLiteral("CITTA' FORNITORE")},
        {tf(5), QStringLiteral("CapFornitore"), G::Testo, QStringLiteral("CAP FORNITORE")},
        {tf(24), QStringLiteral("ProvFornitore"), G::Testo, QStringLiteral("PROV. FORNITORE")},
        {tf(58), QStringLiteral("PiFornitore"), G::Testo, QStringLiteral("PARTITA IVA")},
        {tf(1), QStringLiteral("CFFornitore"), G::Testo, QStringLiteral("CODICE FISCALE")},
        // Vehicle
        {tf(2), QStringLiteral("Telaio"), G::Testo, QStringLiteral("TELAIO")},
        {tf(6), QStringLiteral("Cilindrata"), G::Testo, QStringLiteral("CILINDRATA")},
        {tf(7), QStringLiteral("Cv"), G::Testo, QStringLiteral("CV")},
        {tf(8), QStringLiteral("Kw"), G::Testo, QStringLiteral("KW")},
        {tf(55), QStringLiteral("Km"), G::Testo, QStringLiteral("KM")},
        {QStringLiteral("Combo3"), QStringLiteral("Alimentazione"), G::Testo,
         QStringLiteral("ALIMENTAZIONE")},
        {tf(71), QStringLiteral("DataScadenzaBollo1"), G::DataTesto, QStringLiteral("SCADENZA BOLLO")},
        {tf(25), QStringLiteral("CodChiavi"), G::Testo, QStringLiteral("CODICE CHIAVI")},
        {tf(66), QStringLiteral("ValoreNuovo"), G::Importo, QStringLiteral("VALORE A NUOVO")},
        {tf(67), QStringLiteral("ValoreUsato"), G::Importo, QStringLiteral("VALORE USATO")},
        {QStringLiteral("Combo4"), QStringLiteral("Colore"), G::Testo, QStringLiteral("COLORE")},
        {tf(69), QStringLiteral("DataScadenzaGaranzia1"), G::DataTesto, QStringLiteral("SCADENZA GAR.")},
        {tf(70), QStringLiteral("DataScadenzaRevisione1"), G::DataTesto, QStringLiteral("SCADENZA REV.")},
        {QStringLiteral("Text4"), QStringLiteral("Accessori"), G::Memo, QStringLiteral("ACCESSORI")},
        {QStringLiteral("Text6"), QStringLiteral("Optional"), G::Memo, QStringLiteral("OPTIONAL")},
        {QStringLiteral("Check5"), QStringLiteral("DoppieChiavi"), G::SiNo, QStringLiteral("DOPPIE CHIAVI")},
        {QStringLiteral("Check2"), QStringLiteral("Cdp"), G::SiNo,
         QStringLiteral("CERTIFICATO DI PROPRIETA'")},
        {QStringLiteral("Check1"), QStringLiteral("Cdc"), G::SiNo,
         QStringLiteral("LIBRETTO DI CIRCOLAZIONE")},
        {QStringLiteral("Check3"), QStringLiteral("Venduta"), G::SiNo, QStringLiteral("VENDUTA")},
        // Costs and prices
        {tf(61), QStringLiteral("PrezzoAcquisto"), G::Importo, QStringLiteral("PREZZO ACQUISTO")},
        {tf(43), QStringLiteral("PrezzoMiniPassaggio"), G::Importo, QStringLiteral("COSTO PASSAGGIO")},
        {tf(44), QStringLiteral("PrezzoTrasporto"), G::Importo, QStringLiteral("COSTO TRASPORTO")},
        {tf(63), QStringLiteral("CostiRiparazioni"), G::Importo, QStringLiteral("TOTALE RIPARAZIONI")},
        {tf(46), QStringLiteral("TotaliSpese"), G::Importo, QStringLiteral("SPESE TOTALI")},
        {tf(45), QStringLiteral("Margine Guadagno"), G::Importo, QStringLiteral("MARGINE GUADAGNO")},
        {tf(68), QStringLiteral("PrezzoEsposto"), G::Importo, QStringLiteral("PREZZO ESPOSTO")},
        {QStringLiteral("Text2"), QStringLiteral("Lavori"), G::Memo, QStringLiteral("RIPARAZIONI")},
        // Sale, dealer and buyer
        {tf(74), QStringLiteral("DataVendita1"), G::DataTesto, QStringLiteral("DATA CONSEGNA")},
        {tf(76), QStringLiteral("PrezzoVendita"), G::Importo, QStringLiteral("PREZZO")},
        {tf(26), QStringLiteral("NumFatturaVendita"), G::Testo, QStringLiteral("N° FATTURA VENDITA")},
        {tf(75), QStringLiteral("DataFattVendita1"), G::DataTesto,
         QStringLiteral("DATA FATTURA VENDITA (DEL)")},
        {tf(42), QStringLiteral("TipoPagamento"), G::Memo, QStringLiteral("TIPO PAGAMENTO")},
        {tf(59), QStringLiteral("Finanziaria"), G::Testo, QStringLiteral("FINANZIARIA")},
        {tf(21), QStringLiteral("Rivenditore"), G::Testo, QStringLiteral("RIVENDITORE")},
        {tf(13), QStringLiteral("IndirizzoRivenditore"), G::Testo, QStringLiteral("INDIRIZZO RIVENDITORE")},
        {tf(23), QStringLiteral("CittaRivenditore"), G::Testo, QStringLiteral("CITTA' RIVENDITORE")},
        {tf(28), QStringLiteral("CapRivenditore"), G::Testo, QStringLiteral("CAP RIVENDITORE")},
        {tf(29), QStringLiteral("ProvRivenditore"), G::Testo, QStringLiteral("PROV. RIVENDITORE")},
        {tf(56), QStringLiteral("TelRivenditore"), G::Testo, QStringLiteral("TELEFONO RIVENDITORE")},
        {tf(54), QStringLiteral("PIvaRivenditore"), G::Testo, QStringLiteral("P.IVA RIVENDITORE")},
        {QStringLiteral("Text26"), QStringLiteral("CodIntestatario"), G::Numero,
         QStringLiteral("COD. CLIENTE")},
        {QStringLiteral("txtCognome"), QStringLiteral("IntCognome"), G::Testo,
         QStringLiteral("COGNOME INTESTATARIO / RAGIONE SOCIALE")},
        {QStringLiteral("txtNome"), QStringLiteral("IntNome"), G::Testo, QStringLiteral("NOME INTESTATARIO")},
        {QStringLiteral("txtCodiceFiscale"), QStringLiteral("CodFiscIntestatario"), G::Testo,
         QStringLiteral("CODICE FISCALE CLIENTE")},
        {QStringLiteral("Text12"), QStringLiteral("PIvaIntestatario"), G::Testo,
         QStringLiteral("PARTITA IVA CLIENTE")},
        {tf(34), QStringLiteral("IndirizzoIntestatario"), G::Testo, QStringLiteral("INDIRIZZO CLIENTE")},
        {tf(31), QStringLiteral("CittaIntestatario"), G::Testo, QStringLiteral("CITTA' CLIENTE")},
        {tf(32), QStringLiteral("CapIntestatario"), G::Testo, QStringLiteral("CAP CLIENTE")},
        {tf(30), QStringLiteral("ProvIntestatario"), G::Testo, QStringLiteral("PROV. CLIENTE")},
        {tf(35), QStringLiteral("TelIntestatario"), G::Testo, QStringLiteral("TELEFONO CLIENTE")},
        {QStringLiteral("txtDataNascita"), QStringLiteral("NascitaIntestatario1"), G::DataTesto,
         QStringLiteral("NATO IL")},
        {QStringLiteral("txtNascita"), QStringLiteral("LuogoIntestatario"), G::Testo,
         QStringLiteral("NATO A")},
        {QStringLiteral("cboSesso"), QStringLiteral("SessoIntestatario"), G::Testo, QStringLiteral("SESSO")},
        // Agency, transfer and sale deed
        {QStringLiteral("Text3"), QStringLiteral("Agenzia"), G::Testo, QStringLiteral("AGENZIA")},
        {tf(36), QStringLiteral("IndirizzoAgenzia"), G::Testo, QStringLiteral("INDIRIZZO AGENZIA")},
        {tf(38), QStringLiteral("CittaAgenzia"), G::Testo, QStringLiteral("CITTA' AGENZIA")},
        {tf(39), QStringLiteral("CapAgenzia"), G::Testo, QStringLiteral("CAP AGENZIA")},
        {tf(40), QStringLiteral("ProvAgenzia"), G::Testo, QStringLiteral("PROV. AGENZIA")},
        {tf(50), QStringLiteral("LavoroAgenzia"), G::Testo, QStringLiteral("TIPO PRATICA")},
        {tf(51), QStringLiteral("Pagatoda"), G::Testo, QStringLiteral("PRATICA PAGATA DA")},
        {tf(81), QStringLiteral("ImportoPagamento"), G::Importo, QStringLiteral("IMPORTO AGENZIA")},
        {tf(80), QStringLiteral("DataPassaggio1"), G::DataTesto, QStringLiteral("DATA PASSAG.")},
        {tf(82), QStringLiteral("DataCdc"), G::Data, QStringLiteral("DATA CONS. C.D.C.")},
        {tf(83), QStringLiteral("DataCdp"), G::Data, QStringLiteral("DATA CONS. C.D.P.")},
        {tf(87), QStringLiteral("DataRitCdc"), G::Data, QStringLiteral("DATA RIT. C.D.C.")},
        {tf(3), QStringLiteral("DataRitCdp"), G::Data, QStringLiteral("DATA RIT. C.D.P.")},
        {tf(37), QStringLiteral("DataCdcCliente"), G::Data, QStringLiteral("CONS. CDC CLIENTE")},
        {tf(47), QStringLiteral("DataCdpCliente"), G::Data, QStringLiteral("CONS. CDP CLIENTE")},
        {tf(48), QStringLiteral("RepertorioNotaio"), G::Testo, QStringLiteral("N° REP. ATTO VENDITA")},
        {tf(84), QStringLiteral("DataRepertorioNotaio"), G::Data, QStringLiteral("DATA ATTO VENDITA")},
        {QStringLiteral("Text14"), QStringLiteral("CfNotaio"), G::Testo,
         QStringLiteral("COD. FISC. / P.IVA REDATTORE ATTO")},
        {tf(88), QStringLiteral("DataScadenzaComunicazione1"), G::DataTesto,
         QStringLiteral("DATA SCADENZA QUADRIMESTRE COMUNICAZIONE VEICOLO VENDUTO")},
        // Trade-in
        {tf(22), QStringLiteral("MarcaPermuta"), G::Testo, QStringLiteral("VEICOLO MARCA")},
        {tf(9), QStringLiteral("ModelloPermuta"), G::Testo, QStringLiteral("VEICOLO MODELLO")},
        {tf(19), QStringLiteral("TargaPermuta"), G::Testo, QStringLiteral("TARGA PERMUTA")},
        {tf(85), QStringLiteral("DataScadenzaBolloPermuta"), G::Data,
         QStringLiteral("SCADENZA BOLLO PERMUTA")},
        {tf(86), QStringLiteral("DataConsegnaPermuta"), G::Data, QStringLiteral("DATA CONSEGNA PERMUTA")},
        {tf(11), QStringLiteral("IntestatarioPermuta"), G::Testo, QStringLiteral("INTESTATARIO")},
        {tf(12), QStringLiteral("IndirizzoPermuta"), G::Testo, QStringLiteral("INDIRIZZO INTESTATARIO")},
        {tf(14), QStringLiteral("CittaPermuta"), G::Testo, QStringLiteral("CITTA' INTESTATARIO")},
        {tf(16), QStringLiteral("CapPermuta"), G::Testo, QStringLiteral("CAP INTESTATARIO")},
        {tf(17), QStringLiteral("ProvinciaPermuta"), G::Testo, QStringLiteral("PROV. INTESTATARIO")},
        {tf(18), QStringLiteral("TelefonoPermuta"), G::Testo, QStringLiteral("TELEFONO INTESTATARIO")},
        {tf(49), QStringLiteral("ImportoPermuta"), G::Importo, QStringLiteral("IMPORTO PERMUTA")},
        {tf(89), QStringLiteral("NotePermuta"), G::Memo, QStringLiteral("NOTE SU PRATICA")},
    };
}

// Boxes that are not bound but still named in messages.
QString captionNonLegata(const QString &box)
{
    if (box == tf(65))
        return QStringLiteral("DATA IMMATR.");
    return box;
}

bool vuota(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

QString messaggioData(const QString &box, const QString &testo)
{
    return QStringLiteral("La casella \"%1\" contiene \"%2\", che non è una data valida (gg/mm/aaaa).\n"
                          "La pratica NON è stata salvata !!!")
        .arg(captionCasella(box), testo.trimmed());
}

QString messaggioLunghezza(const QString &box, int massimo)
{
    return QStringLiteral("Il testo della casella \"%1\" è troppo lungo (al massimo %2 caratteri).\n"
                          "La pratica NON è stata salvata !!!")
        .arg(captionCasella(box))
        .arg(massimo);
}

QString messaggioImporto(const QString &box, const QString &testo)
{
    return QStringLiteral("La casella \"%1\" contiene \"%2\", che non è un importo valido.\n"
                          "La pratica NON è stata salvata !!!")
        .arg(captionCasella(box), testo.trimmed());
}

} // namespace

const QList<Casella> &caselle()
{
    static const QList<Casella> elenco = elencoCaselle();
    return elenco;
}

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

QString captionCasella(const QString &box)
{
    if (const Casella *c = casella(box))
        return c->caption;
    return captionNonLegata(box);
}

// --- Numbering --------------------------------------------------------------

int ultimoNumRif(Recordset &rs)
{
    if (rs.bof() && rs.eof())
        return 0;
    rs.moveLast();
    if (rs.eof())
        return 0;
    const QVariant v = rs.value(QStringLiteral("NumRif"));
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

// --- Dates written on save ------------------------------------------------

const QList<RigaData> &righeAggiornaDate()
{
    static const QList<RigaData> righe = {
        {tf(33), QStringLiteral("DataPratica"), ModoData::Data},
        {tf(41), QStringLiteral("RepertorioAcquisto"), ModoData::Testo},
        {tf(52), QStringLiteral("DataCarico"), ModoData::Data},
        {tf(60), QStringLiteral("DataFatturaAcquisto"), ModoData::Data},
        {tf(65), QStringLiteral("DataImmatricolazione"), ModoData::Data},
        {tf(69), QStringLiteral("DataScadenzaGaranzia"), ModoData::Data},
        {tf(70), QStringLiteral("DataScadenzaRevisione"), ModoData::Data},
        {tf(71), QStringLiteral("DataScadenzaBollo"), ModoData::Data},
        {tf(72), QStringLiteral("DataScadenzaEsenzione"), ModoData::Data},
        {tf(74), QStringLiteral("DataVendita"), ModoData::Formattata},
        {tf(75), QStringLiteral("DataFattVendita"), ModoData::Data},
        {tf(80), QStringLiteral("DataPassaggio"), ModoData::Data},
        {tf(88), QStringLiteral("DataScadenzaComunicazione"), ModoData::Formattata},
        {QStringLiteral("txtDataNascita"), QStringLiteral("NascitaIntestatario"), ModoData::Formattata},
    };
    return righe;
}

EsitoDate aggiornaDate(const std::function<QString(const QString &)> &testo)
{
    EsitoDate esito;
    QList<CampoValore> valori;
    for (const RigaData &riga : righeAggiornaDate()) {
        const QString t = testo(riga.box);
        if (riga.modo == ModoData::Testo) {
            valori.append({riga.field, t.isEmpty() ? QVariant() : QVariant(t)});
            continue;
        }
        // A box holding only blanks shows nothing: it counts as empty.
        if (vuota(t)) {
            valori.append({riga.field, QVariant()});
            continue;
        }
        const std::optional<QDate> d = parseDate(t.trimmed());
        if (!d) {
            esito.ok = false;
            esito.box = riga.box;
            esito.messaggio = messaggioData(riga.box, t);
            return esito;
        }
        valori.append({riga.field, QVariant(*d)});
    }
    esito.valori = valori;
    return esito;
}

Esito controllaCaselle(const std::function<QString(const QString &)> &testo)
{
    Esito esito;
    const TableDef *tabella = Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    for (const Casella &c : caselle()) {
        if (c.genere == Genere::Testo) {
            const FieldDef *f = tabella ? tabella->field(c.field) : nullptr;
            if (f && f->type == FieldType::Text && f->size > 0 && testo(c.box).size() > f->size) {
                esito.ok = false;
                esito.box = c.box;
                esito.messaggio = messaggioLunghezza(c.box, f->size);
                return esito;
            }
            continue;
        }
        if (c.genere != Genere::Data && c.genere != Genere::Importo)
            continue;
        const QString t = testo(c.box);
        if (vuota(t))
            continue;
        const bool buono =
            c.genere == Genere::Data ? parseDate(t.trimmed()).has_value() : parseAmount(t).has_value();
        if (!buono) {
            esito.ok = false;
            esito.box = c.box;
            esito.messaggio = c.genere == Genere::Data ? messaggioData(c.box, t) : messaggioImporto(c.box, t);
            return esito;
        }
    }
    return esito;
}

const QList<QPair<QString, QString>> &caselleDateDaCampi()
{
    static const QList<QPair<QString, QString>> elenco = {
        {tf(3), QStringLiteral("DataRitCdp")},
        {tf(33), QStringLiteral("DataPratica")},
        {tf(37), QStringLiteral("DataCdcCliente")},
        {tf(47), QStringLiteral("DataCdpCliente")},
        {tf(52), QStringLiteral("DataCarico")},
        {tf(60), QStringLiteral("DataFatturaAcquisto")},
        {tf(65), QStringLiteral("DataImmatricolazione")},
        {tf(69), QStringLiteral("DataScadenzaGaranzia")},
        {tf(70), QStringLiteral("DataScadenzaRevisione")},
        {tf(71), QStringLiteral("DataScadenzaBollo")},
        {tf(72), QStringLiteral("DataScadenzaEsenzione")},
        {tf(74), QStringLiteral("DataVendita")},
        {tf(75), QStringLiteral("DataFattVendita")},
        {tf(80), QStringLiteral("DataPassaggio")},
        {tf(82), QStringLiteral("DataCdc")},
        {tf(83), QStringLiteral("DataCdp")},
        {tf(84), QStringLiteral("DataRepertorioNotaio")},
        {tf(85), QStringLiteral("DataScadenzaBolloPermuta")},
        {tf(86), QStringLiteral("DataConsegnaPermuta")},
        {tf(87), QStringLiteral("DataRitCdc")},
        {tf(88), QStringLiteral("DataScadenzaComunicazione")},
        {QStringLiteral("txtDataNascita"), QStringLiteral("NascitaIntestatario")},
    };
    return elenco;
}

const QList<int> &caselleProvincia()
{
    static const QList<int> elenco = {24, 29, 30, 40, 17};
    return elenco;
}

QString siglaProvincia(const QString &testo)
{
    static const QRegularExpression voce(QStringLiteral("^\\s*([A-Za-z]{2})\\s+-\\s"));
    const QRegularExpressionMatch m = voce.match(testo);
    return m.hasMatch() ? m.captured(1).toUpper() : testo;
}

// --- Sold flag --------------------------------------------------------------

bool vendutaDaCognome(const QString &cognome)
{
    return !vuota(cognome);
}

// --- Cost sums --------------------------------------------------------------

SommeCosti sommeCosti(int lasciata, const std::function<QString(int)> &testo)
{
    SommeCosti somme;
    const bool costo = lasciata == 43 || lasciata == 44 || lasciata == 63;
    if (!costo && lasciata != 45)
        return somme;

    Currency valori[5];
    const int indici[5] = {61, 43, 44, 63, 45};
    for (int i = 0; i < 5; ++i) {
        const QString t = testo(indici[i]);
        if (vuota(t))
            continue;
        const std::optional<Currency> v = parseAmount(t);
        if (!v)
            return somme;
        valori[i] = *v;
    }
    const Currency acquisto = valori[0];
    const Currency spese = valori[1] + valori[2] + valori[3];
    const Currency margine = valori[4];
    if (costo)
        somme.totaleSpese = CStr(QVariant::fromValue(spese));
    somme.prezzoEsposto = CStr(QVariant::fromValue(spese + acquisto + margine));
    return somme;
}

// --- Lire tooltips ----------------------------------------------------------

const QList<int> &caselleLire()
{
    static const QList<int> elenco = {49, 61, 63, 66, 67, 68, 76, 81};
    return elenco;
}

std::optional<QString> tooltipLire(const QString &testo)
{
    const std::optional<Currency> euro = parseAmount(testo);
    if (!euro)
        return std::nullopt;
    static const Currency cambio = Currency::fromRaw(19362700); // 1936,27 lire per euro
    const Currency lire = euro->mul(cambio).rounded(0);
    if (lire == Currency())
        return QStringLiteral("Lire ");
    return QStringLiteral("Lire ") + Format(QVariant(lire.toDouble()), QStringLiteral("#,##0"));
}

// --- Trade-in as a new dossier ---------------------------------------------

QList<CampoValore> campiPermuta(const DatiPermuta &dati, int numRif, const QDate &oggi)
{
    auto testo = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    QList<CampoValore> campi = {
        {QStringLiteral("NumRif"), numRif},           {QStringLiteral("DataPratica"), oggi},
        {QStringLiteral("Marca"), testo(dati.marca)}, {QStringLiteral("Modello"), testo(dati.modello)},
        {QStringLiteral("Targa"), testo(dati.targa)},
    };
    if (const auto d = parseDate(dati.scadenzaBollo.trimmed()))
        campi.append({QStringLiteral("DataScadenzaBollo"), *d});
    if (const auto d = parseDate(dati.consegna.trimmed()))
        campi.append({QStringLiteral("DataCarico"), *d});
    campi.append({QStringLiteral("Fornitore"), testo(dati.intestatario)});
    campi.append({QStringLiteral("IndirizzoFornitore"), testo(dati.indirizzo)});
    campi.append({QStringLiteral("CittaFornitore"), testo(dati.citta)});
    campi.append({QStringLiteral("CapFornitore"), testo(dati.cap)});
    campi.append({QStringLiteral("ProvFornitore"), testo(dati.provincia)});
    if (const auto v = parseAmount(dati.importo))
        campi.append({QStringLiteral("PrezzoAcquisto"), QVariant::fromValue(*v)});
    return campi;
}

int aggiungiPermuta(Recordset &rs, const DatiPermuta &dati, const QDate &oggi)
{
    Database::Transaction transazione(*rs.database());
    const int numRif = ultimoNumRif(rs) + 1;
    rs.addNew();
    try {
        for (const CampoValore &c : campiPermuta(dati, numRif, oggi))
            rs.setValue(c.field, c.value);
        rs.update();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
    transazione.commit();
    return numRif;
}

// --- Type-ahead on the registers --------------------------------------------

const QList<QString> &caselleTypeAhead()
{
    static const QList<QString> elenco = {QStringLiteral("Text5"), tf(21), QStringLiteral("Text3"), tf(31)};
    return elenco;
}

const Registro *registroPer(const QString &box)
{
    static const Registro fornitori{QStringLiteral("Tabelle.mdb"),
                                    QStringLiteral("Fornitori"),
                                    QStringLiteral("NomeForn"),
                                    QStringLiteral("Denominazione"),
                                    {{tf(15), QStringLiteral("Indirizzo")},
                                     {tf(4), QStringLiteral("Citta")},
                                     {tf(5), QStringLiteral("Cap")},
                                     {tf(24), QStringLiteral("Provincia")},
                                     {tf(58), QStringLiteral("PIva")},
                                     {tf(1), QStringLiteral("CodFisc")}}};
    static const Registro rivenditori{QStringLiteral("Tabelle.mdb"),
                                      QStringLiteral("Clienti"),
                                      QStringLiteral("Nome"),
                                      QStringLiteral("Denominazione"),
                                      {{tf(13), QStringLiteral("Indirizzo")},
                                       {tf(23), QStringLiteral("Citta")},
                                       {tf(28), QStringLiteral("Cap")},
                                       {tf(29), QStringLiteral("Provincia")},
                                       {tf(56), QStringLiteral("Telefono")},
                                       {tf(54), QStringLiteral("PIva")}}};
    static const Registro agenzie{QStringLiteral("Tabelle.mdb"),
                                  QStringLiteral("Agenzie"),
                                  QStringLiteral("NomeAgenzia"),
                                  QStringLiteral("Denominazione"),
                                  {{tf(36), QStringLiteral("Indirizzo")},
                                   {tf(38), QStringLiteral("Citta")},
                                   {tf(39), QStringLiteral("Cap")},
                                   {tf(40), QStringLiteral("Provincia")}}};
    static const Registro localita{QStringLiteral("Cap.mdb"),
                                   QStringLiteral("Codici"),
                                   QStringLiteral("Luogo"),
                                   QStringLiteral("Località"),
                                   {{tf(32), QStringLiteral("Cap")}, {tf(30), QStringLiteral("Provincia")}}};
    if (box == QLatin1String("Text5"))
        return &fornitori;
    if (box == tf(21))
        return &rivenditori;
    if (box == QLatin1String("Text3"))
        return &agenzie;
    if (box == tf(31))
        return &localita;
    return nullptr;
}

EsitoTypeAhead typeAhead(Recordset *rs, const Registro &registro, const QString &testo, const QString &tag)
{
    EsitoTypeAhead esito;
    const QString s = testo.trimmed();
    if (s.isEmpty() || !rs)
        return esito;
    try {
        if (!rs->seek(QStringLiteral(">="), {s}) || rs->eof())
            return esito;
        const QString nome = rs->value(registro.campoNome).toString();
        if (nome.left(s.size()).toUpper() != s.toUpper()) {
            esito.rosso = true;
            return esito;
        }
        // After a deletion nothing is completed.
        if (s.size() <= tag.size())
            return esito;
        esito.completa = true;
        esito.testo = nome;
        esito.inizioSelezione = s.size();
        for (const auto &[box, field] : registro.caselle) {
            const QVariant v = rs->value(field);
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
