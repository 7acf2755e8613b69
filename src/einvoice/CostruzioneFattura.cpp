/*
 * Turns an invoice, its seller, its customer and the program's parameters into the document of the
 * Italian electronic invoice. costruisci leads: it fills the parties and general data, makes the
 * lines, groups them by rate and nature, then works out stamp duty, total, withholding and
 * payment. The steps write to one document and one error list, and later ones read what earlier
 * ones left there, so their order matters. A refused value adds a message and the work goes on,
 * which lets the user see several faults at once; the document must therefore be read together
 * with its error list.
 */
#include "CostruzioneFattura.h"
#include "TabellaTipi.h"
#include "TipiRegistro.h"

#include <QRegularExpression>

#include "Format.h"
#include "Importo.h"
#include "Identificativi.h"

using namespace registrifatture;

namespace fatturapa {

namespace {

// Codes the schema lists.
const QStringList &tipiDocumento()
{
    static const QStringList l = {
        QStringLiteral("TD01"), QStringLiteral("TD02"), QStringLiteral("TD03"), QStringLiteral("TD04"),
        QStringLiteral("TD05"), QStringLiteral("TD06"), QStringLiteral("TD16"), QStringLiteral("TD17"),
        QStringLiteral("TD18"), QStringLiteral("TD19"), QStringLiteral("TD20"), QStringLiteral("TD21"),
        QStringLiteral("TD22"), QStringLiteral("TD23"), QStringLiteral("TD24"), QStringLiteral("TD25"),
        QStringLiteral("TD26"), QStringLiteral("TD27"), QStringLiteral("TD28")};
    return l;
}

// Accepts RF01 to RF19 except RF03, which the pattern alone would let through.
bool regimeValido(const QString &c)
{
    static const QRegularExpression re(QStringLiteral("^RF(0[1-9]|1[0-9])$"));
    return re.match(c).hasMatch() && c != QLatin1String("RF03");
}

// Accepts MP01 to MP23, a wider range than the list in CodiciPagamento.cpp offers, so a code typed
// by hand such as MP23 passes.
bool modalitaValida(const QString &c)
{
    static const QRegularExpression re(QStringLiteral("^MP(0[1-9]|1[0-9]|2[0-3])$"));
    return re.match(c).hasMatch();
}

// A text value: capitals where the file wants them, reduced to the allowed
// characters, checked for presence and length.
struct Testi {
    // A reference to the caller's list: a Testi must not outlive the list it was made with.
    QStringList &errori;

    // An empty result stands both for a refused text and for a blank one that was not required;
    // the difference shows in errori alone. One call adds at most one message, since each failed
    // check returns at once.
    QString operator()(const QString &campo, const QString &valore, int massimo, bool maiuscole = true,
                       bool richiesto = true, bool soloAscii = false) const
    {
        QString rifiutato;
        // Capitals come before the character check and the length check, so both judge the text as
        // it will be written, not as it was typed.
        const auto t = testoAmmesso(maiuscole ? valore.toUpper() : valore, soloAscii, &rifiutato);
        if (!t) {
            errori << QStringLiteral(
                          "%1: contiene un carattere che la fattura elettronica non ammette («%2»)")
                          .arg(campo, rifiutato);
            return {};
        }
        if (t->isEmpty()) {
            if (richiesto)
                errori << QStringLiteral("%1: mancante").arg(campo);
            return {};
        }
        // Too long a text is refused rather than cut, so the file does not carry a shortened name
        // or description without the user knowing.
        if (t->size() > massimo) {
            errori << QStringLiteral("%1: troppo lungo (al massimo %2 %3)")
                          .arg(campo)
                          .arg(massimo)
                          .arg(massimo == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri"));
            return {};
        }
        return *t;
    }
};

// A code without blanks, in capitals.
QString codice(const QString &valore)
{
    // Blanks inside the code go too, so a number typed in groups, "123 456", becomes "123456";
    // trimmed then takes other white space, such as tabs, off the ends.
    QString s = valore.toUpper();
    s.remove(QLatin1Char(' '));
    return s.trimmed();
}

// Reduces a list entry to its code: "td01 - Fattura" gives "TD01". A shorter text stays short and
// then fails the caller's check of valid codes.
QString primi4(const QString &valore)
{
    return valore.trimmed().left(4).toUpper();
}

// Reports a country that cannot be read and still returns nullopt, so the caller chooses the
// fallback. A value can also be present but empty; cedente and cessionario both turn that into IT.
std::optional<QString> nazione(const QString &campo, const QString &voce, QStringList &errori)
{
    const auto c = codiceNazione(voce);
    if (!c)
        errori << QStringLiteral("%1: «%2» non è il codice di due lettere di un paese (es. IT)")
                      .arg(campo, voce);
    return c;
}

// Called for Italian addresses; a foreign one keeps an empty province and gets no message about
// it.
std::optional<QString> provincia(const QString &campo, const QString &voce, QStringList &errori)
{
    const auto c = codiceProvincia(voce);
    if (!c)
        errori << QStringLiteral("%1: «%2» non è la sigla di due lettere di una provincia").arg(campo, voce);
    return c;
}

// Five digits are kept for any country, so a French "75001" stays as typed. Otherwise a foreign
// postcode, blank ones included, becomes 00000, while an Italian one is reported as missing or
// wrong.
QString cap(const QString &campo, const QString &valore, bool estero, QStringList &errori)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{5}$"));
    const QString t = valore.trimmed();
    if (re.match(t).hasMatch())
        return t;
    // A foreign postcode has no place in the five digits the format allows.
    if (estero)
        return QStringLiteral("00000");
    if (t.isEmpty())
        errori << QStringLiteral("%1: mancante").arg(campo);
    else
        errori << QStringLiteral("%1: «%2» non è un CAP di cinque cifre").arg(campo, t);
    return {};
}

Anagrafica anagrafica(const QString &chi, const QString &denominazione, const QString &nome,
                      const QString &cognome, QStringList &errori)
{
    Testi testo{errori};
    Anagrafica a;
    // Three blank names give one message here instead of one for each box.
    if (denominazione.trimmed().isEmpty() && nome.trimmed().isEmpty() && cognome.trimmed().isEmpty()) {
        errori << chi + QStringLiteral(", denominazione (o nome e cognome): mancante");
    } else if (!denominazione.trimmed().isEmpty()) {
        // A company name takes precedence: first name and surname are then left unread. Without it
        // both are required, so a first name alone is reported for the missing surname.
        a.denominazione = testo(chi + QStringLiteral(", denominazione"), denominazione, 80);
    } else {
        a.nome = testo(chi + QStringLiteral(", nome"), nome, 60);
        a.cognome = testo(chi + QStringLiteral(", cognome"), cognome, 60);
    }
    return a;
}

void trasmissione(const DatiFatturaElettronica &dati, Documento &doc, QStringList &errori)
{
    const ParametriFE &p = dati.parametri;
    const auto paese = codiceNazione(p.idPaese);
    // An empty country is refused here, unlike the seller's and the customer's, where blank means
    // IT.
    if (!paese || paese->isEmpty())
        errori << QStringLiteral(
            "Parametri, paese del trasmittente: deve essere il codice di due lettere (es. IT)");
    else
        doc.trasmittente.paese = *paese;
    const QString id = codice(p.codiceTrasmittente);
    // The code is part of the file's name: of any country, letters and
    // digits only, as the exchange system accepts them.
    static const QRegularExpression alfanumerico(QStringLiteral("^[A-Z0-9]+$"));
    if (id.isEmpty())
        errori << QStringLiteral("Parametri, codice del trasmittente: mancante");
    else if (!alfanumerico.match(id).hasMatch())
        errori << QStringLiteral(
                      "Parametri, codice del trasmittente: «%1» può contenere solo lettere (A-Z) e "
                      "cifre")
                      .arg(id);
    else if (doc.trasmittente.paese == QLatin1String("IT") && !codiceFiscaleValido(id))
        errori << QStringLiteral("Parametri, codice del trasmittente: «%1» non è un codice fiscale valido")
                      .arg(id);
    else if (id.size() > 28)
        errori << QStringLiteral(
            "Parametri, codice del trasmittente: troppo lungo (al massimo 28 caratteri)");
    else
        doc.trasmittente.codice = id;
}

void cedente(const Cedente &c, Documento &doc, QStringList &errori)
{
    Testi testo{errori};
    const QString chi = QStringLiteral("Intestazione");
    QString paese = nazione(chi + QStringLiteral(", nazione"), c.nazione, errori).value_or(QString());
    // codiceNazione is asked again to tell a blank country from a refused one. Blank becomes IT; a
    // refused one stays empty, so italia is false and the Italian checks on VAT number, postcode
    // and province do not pile more messages on the first.
    if (paese.isEmpty() && codiceNazione(c.nazione))
        paese = QStringLiteral("IT");
    const bool italia = paese == QLatin1String("IT");

    const QString piva = codice(c.partitaIva);
    // The valid shape is demanded of Italian numbers; for other countries the length limit of 28
    // characters is the one test.
    if (piva.isEmpty())
        errori << chi + QStringLiteral(", partita IVA: mancante");
    else if (italia && !partitaIvaValida(piva))
        errori << QStringLiteral("%1, partita IVA: «%2» non è una partita IVA valida").arg(chi, piva);
    else if (piva.size() > 28)
        errori << chi + QStringLiteral(", partita IVA: troppo lunga");
    // Stored even when refused above: the message in errori, not an empty field, marks the number
    // as wrong.
    doc.cedenteIva = {paese, piva};

    const QString cf = codice(c.codiceFiscale);
    // The seller's fiscal code is optional, so blank passes without a message.
    if (!cf.isEmpty() && !codiceFiscaleValido(cf))
        errori << QStringLiteral("%1, codice fiscale: «%2» non è un codice fiscale valido").arg(chi, cf);
    doc.cedenteCodiceFiscale = cf;

    doc.cedente = anagrafica(chi, c.ragioneSociale, c.nome, c.cognome, errori);

    doc.regimeFiscale = primi4(c.regimeFiscale);
    if (doc.regimeFiscale.isEmpty())
        errori << chi + QStringLiteral(", regime fiscale: mancante");
    else if (!regimeValido(doc.regimeFiscale))
        errori
            << QStringLiteral("%1, regime fiscale: «%2» non è un codice RF valido").arg(chi, c.regimeFiscale);

    Sede &s = doc.cedenteSede;
    s.indirizzo = testo(chi + QStringLiteral(", indirizzo"), c.indirizzo, 60);
    s.numeroCivico = testo(chi + QStringLiteral(", numero civico"), c.civico, 8, true, false, true);
    s.cap = cap(chi + QStringLiteral(", CAP"), c.cap, !italia, errori);
    s.comune = testo(chi + QStringLiteral(", città"), c.citta, 60);
    // The province is looked up for an Italian seat alone and is otherwise left empty.
    if (italia)
        s.provincia = provincia(chi + QStringLiteral(", provincia"), c.provincia, errori).value_or(QString());
    s.nazione = paese;

    // The REA number switches the whole company register block on. Without it the office, capital,
    // single-member and liquidation boxes are not looked at, whatever they hold.
    if (!c.rea.trimmed().isEmpty()) {
        IscrizioneRea rea;
        const auto uff = codiceProvincia(c.provReg);
        if (!uff || uff->isEmpty())
            errori << chi + QStringLiteral(
                                ", ufficio del registro delle imprese: deve essere la sigla di due lettere");
        else
            rea.ufficio = *uff;
        rea.numero = testo(chi + QStringLiteral(", numero REA"), c.rea, 20, true, true, true);
        // The share capital is optional, but a text that is no amount is reported rather than
        // dropped.
        if (!c.capitaleSociale.trimmed().isEmpty()) {
            if (const auto v = ::importo::leggi(c.capitaleSociale))
                rea.capitaleSociale = *v;
            else
                errori << QStringLiteral("%1, capitale sociale: «%2» non è un importo")
                              .arg(chi, c.capitaleSociale);
        }
        // The first two letters count, so "SU - socio unico" gives "SU". Blank is allowed here,
        // whereas the liquidation state below must be LS or LN once there is a REA number.
        rea.socioUnico = primi4(c.socioUnico).left(2);
        if (!rea.socioUnico.isEmpty() && rea.socioUnico != QLatin1String("SU") &&
            rea.socioUnico != QLatin1String("SM"))
            errori << QStringLiteral("%1, socio unico: deve essere SU o SM").arg(chi);
        rea.statoLiquidazione = primi4(c.statoLiq).left(2);
        if (rea.statoLiquidazione != QLatin1String("LS") && rea.statoLiquidazione != QLatin1String("LN"))
            errori << QStringLiteral("%1, stato di liquidazione: deve essere LS o LN").arg(chi);
        doc.rea = rea;
    }
}

// The member states whose VAT numbers carry their country code in front.
bool prefissoIvaEuropeo(const QString &paese)
{
    // Used to decide whether leading letters are a prefix to take off or part of the number
    // itself.
    static const QStringList ue = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES",
                                   "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU", "LV",
                                   "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
    return ue.contains(paese);
}

// Identity: a VAT number of the right shape, a fiscal code, or both, as the
// customer's country reads them.
void identitaCessionario(const Cessionario &c, const QString &paese, Documento &doc, QStringList &errori)
{
    const bool italia = paese == QLatin1String("IT");
    // A European VAT number typed with its country's prefix ("DE123456789")
    // goes without it: the country is IdPaese already. Elsewhere the letters
    // belong to the number (the Swiss "CHE123456789").
    QString piva = codice(c.pIva);
    // For Italy the prefix goes just when a valid VAT number follows it. A personal fiscal code
    // may itself begin with the letters IT and must keep them.
    if (piva.size() > 2 && piva.startsWith(paese) && prefissoIvaEuropeo(paese) &&
        (!italia || partitaIvaValida(piva.mid(2))))
        piva.remove(0, 2);
    const QString cf = codice(c.cFisc);
    // Becomes true also when a wrong code has been reported, so that the closing "missing" message
    // appears when nothing at all was given.
    bool identificato = false;
    if (italia) {
        if (partitaIvaValida(piva)) {
            doc.cessionarioIva = IdFiscale{paese, piva};
            identificato = true;
        } else if (!piva.isEmpty() && !(piva.size() == 16 && codiceFiscaleValido(piva))) {
            // A private customer's register holds the personal code in both fields.
            errori << QStringLiteral("Cliente, partita IVA: «%1» non è una partita IVA valida").arg(piva);
            identificato = true; // the fault is named; no second message
        }
        // The fiscal code box comes first. A personal code found in the VAT box serves when the
        // fiscal code box is blank; if that box holds a wrong code, the fault is reported and the
        // VAT box is not used in its place.
        if (codiceFiscaleValido(cf)) {
            doc.cessionarioCodiceFiscale = cf;
            identificato = true;
        } else if (!cf.isEmpty()) {
            errori << QStringLiteral("Cliente, codice fiscale: «%1» non è un codice fiscale valido").arg(cf);
            identificato = true;
        } else if (piva.size() == 16 && codiceFiscaleValido(piva)) {
            doc.cessionarioCodiceFiscale = piva;
            identificato = true;
        }
    } else {
        static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{1,28}$"));
        QString id = piva;
        // Punctuation is taken off before the pattern is tried: "CHE-123.456.789" becomes
        // "CHE123456789". The message below still quotes the number with its dashes and dots.
        id.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        if (!id.isEmpty()) {
            if (re.match(id).hasMatch())
                doc.cessionarioIva = IdFiscale{paese, id};
            else
                errori
                    << QStringLiteral("Cliente, partita IVA: «%1» non è un numero di partita IVA").arg(piva);
            identificato = true;
        }
        // An Italian code of a foreign customer goes with it.
        if (codiceFiscaleValido(cf)) {
            doc.cessionarioCodiceFiscale = cf;
            identificato = true;
        }
    }
    if (!identificato)
        errori << QStringLiteral("Cliente: manca la partita IVA o il codice fiscale");
}

// Where the invoice goes: the recipient code (seven X for a foreign
// customer without one) and, without a code, the certified mail.
void recapitoCessionario(const Cessionario &c, bool italia, Documento &doc, QStringList &errori)
{
    static const QRegularExpression reDest(QStringLiteral("^[A-Z0-9]{7}$"));
    QString dest = codice(c.codiceDest);
    // Seven zeros mean "no code" for an Italian customer; for a foreign one they are replaced just
    // as a blank is. The certified mail test below compares with the zeros, so a foreign
    // customer's mail is not written.
    if (!italia && (dest.isEmpty() || dest == QLatin1String("0000000")))
        dest = QStringLiteral("XXXXXXX");
    if (dest.isEmpty())
        errori << QStringLiteral("Cliente, codice destinatario: mancante (0000000 per chi non ne ha uno)");
    else if (!reDest.match(dest).hasMatch())
        errori << QStringLiteral("Cliente, codice destinatario: «%1» deve essere di sette lettere o cifre")
                      .arg(dest);
    doc.codiceDestinatario = dest;

    const QString pec = c.pec.trimmed();
    // With a real recipient code the mail address is neither checked nor written, so a wrong one
    // there raises no message.
    if (dest == QLatin1String("0000000") && !pec.isEmpty()) {
        static const QRegularExpression reMail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!reMail.match(pec).hasMatch() || pec.size() > 256)
            errori << QStringLiteral("Cliente, PEC: «%1» non è un indirizzo di posta valido").arg(pec);
        else
            doc.pecDestinatario = pec;
    }
}

void cessionario(const Cessionario &c, Documento &doc, QStringList &errori)
{
    const QString chi = QStringLiteral("Cliente");
    // Leaves before the other checks: without a customer record each box would be blank and add
    // its own "missing" message to the one that explains the cause.
    if (!c.trovato) {
        if (c.idCliente.trimmed().isEmpty())
            errori << QStringLiteral("Cliente: la fattura non indica il cliente del registro CLIENTI (un "
                                     "nome scritto a mano, come il noleggiatore di una lettera, non basta): "
                                     "aggiungerlo in CLIENTI, sceglierlo nella fattura e salvarla di nuovo");
        else
            errori << QStringLiteral("Cliente: il cliente con codice %1 non è nel registro dei clienti")
                          .arg(c.idCliente.trimmed());
        return;
    }
    Testi testo{errori};
    // A refused country is reported once and the rest is then checked as Italian, as it is for a
    // blank one. This fallback must precede identitaCessionario and the address, which both depend
    // on the country.
    QString paese =
        nazione(chi + QStringLiteral(", nazione"), c.nazione, errori).value_or(QStringLiteral("IT"));
    if (paese.isEmpty())
        paese = QStringLiteral("IT");
    const bool italia = paese == QLatin1String("IT");

    identitaCessionario(c, paese, doc, errori);

    doc.cessionario = anagrafica(chi, c.denominazione, c.nome, c.cognome, errori);
    recapitoCessionario(c, italia, doc, errori);

    Sede &s = doc.cessionarioSede;
    s.indirizzo = testo(chi + QStringLiteral(", indirizzo"), c.indirizzo, 60);
    s.numeroCivico = testo(chi + QStringLiteral(", numero civico"), c.civico, 8, true, false, true);
    s.cap = cap(chi + QStringLiteral(", CAP"), c.cap, !italia, errori);
    s.comune = testo(chi + QStringLiteral(", città"), c.citta, 60);
    if (italia)
        s.provincia = provincia(chi + QStringLiteral(", provincia"), c.provincia, errori).value_or(QString());
    s.nazione = paese;
}

void datiGenerali(RegistroFatture registro, const DocumentoFattura &f, Documento &doc, QStringList &errori)
{
    // The code is stored before it is judged, and the chain goes from missing to unknown to a type
    // the buyer issues, so the user gets the most basic fault first.
    doc.tipoDocumento = primi4(f.tipoDocumento);
    if (doc.tipoDocumento.isEmpty())
        errori << QStringLiteral("Fattura, tipo documento: mancante (es. TD01 - Fattura)");
    else if (!tipiDocumento().contains(doc.tipoDocumento))
        errori
            << QStringLiteral("Fattura, tipo documento: «%1» non è un tipo TDxx valido").arg(f.tipoDocumento);
    else if (registrifatture::tipoDocumentoDelCessionario(doc.tipoDocumento))
        errori << QStringLiteral(
                      "Fattura, tipo documento: «%1» lo emette chi acquista, non la ditta che vende: "
                      "scegliere un altro TIPO DOCUMENTO e salvare di nuovo la fattura")
                      .arg(f.tipoDocumento.trimmed());

    // Two tests because the date is optional and may also hold an invalid QDate.
    if (!f.dataFattura || !f.dataFattura->isValid())
        errori << QStringLiteral("Fattura, data: mancante");
    else
        doc.data = *f.dataFattura;

    // The register's mark keeps the three registers' numbers apart.
    const QString numero = f.numeroFattura.trimmed().isEmpty()
                               ? QString()
                               : numeroDocumento(registro, f.numeroFattura, f.tipoFattura);
    static const QRegularExpression cifra(QStringLiteral("[0-9]"));
    // A number without one digit counts as missing, including the empty text a blank box gives.
    // Beyond that it must fit 20 characters and the allowed ASCII set once the register's mark is
    // in it.
    if (!numero.contains(cifra))
        errori << QStringLiteral("Fattura, numero: mancante");
    else if (numero.size() > 20 || !testoAmmesso(numero, true))
        errori << QStringLiteral("Fattura, numero: «%1» non può stare nella fattura elettronica").arg(numero);
    else
        doc.numero = numero;
}

void pagamento(const DocumentoFattura &f, Documento &doc)
{
    // Three blank boxes mean an invoice without payment data. This test must agree with the one in
    // rifiutiDelFile; if they differ, a payment could be written whose faults nobody reports. The
    // finance company's name does not count, so alone it creates no payment.
    if (f.condizioniPagamento.trimmed().isEmpty() && f.modalitaPagamento.trimmed().isEmpty() &&
        f.importoPagamento.trimmed().isEmpty())
        return;
    // What is refused here rifiutiDelFile names.
    Pagamento p;
    p.condizioni = primi4(f.condizioniPagamento);
    p.modalita = primi4(f.modalitaPagamento);
    p.importo = ::importo::leggi(f.importoPagamento).value_or(Currency());
    // A throwaway list: rifiutiDelFile runs the same check and reports it, so the messages
    // gathered here are dropped.
    QStringList giaDetti;
    p.istitutoFinanziario = Testi{giaDetti}(QStringLiteral("FINANZIARIA"), f.finanziaria, 80, true, false);
    doc.pagamento = p;
}

// RT02, cause "U", at the rate the stored amounts give.
DatiRitenuta datiRitenuta(const DocumentoFattura &f, Currency importo)
{
    DatiRitenuta r;
    r.tipo = QStringLiteral("RT02");
    r.causale = QStringLiteral("U");
    r.importo = importo;
    // With no rate to be had from the two amounts this falls back to zero; rifiutiDelFile is what
    // tells the user.
    r.aliquota =
        regolefatture::aliquotaRitenuta(::importo::leggi(f.imponibile), importo).value_or(Currency());
    return r;
}

// One summary per rate and nature, in the order the lines first use them.
QList<Riepilogo> riepiloghi(const QList<Riga> &righe, QStringList &errori)
{
    QList<Riepilogo> out;
    // Runs parallel to out, one entry per summary. An entry is the sum of the taxes typed on its
    // lines, or nullopt as soon as one line carries none.
    QList<std::optional<Currency>> imposte;
    for (const Riga &r : righe) {
        qsizetype i = 0;
        // A linear search keeps the order of first use. Rate and nature together form the key, so
        // zero-rate lines of nature N1 and N4 get separate summaries. Collection terms and legal
        // reference come from the first line of the group.
        while (i < out.size() && !(out[i].aliquota == r.linea.aliquota && out[i].natura == r.linea.natura))
            ++i;
        if (i == out.size()) {
            Riepilogo nuovo;
            nuovo.aliquota = r.linea.aliquota;
            nuovo.natura = r.linea.natura;
            nuovo.esigibilitaImmediata = r.esigibilitaImmediata;
            nuovo.riferimentoNormativo = r.riferimentoNormativo;
            out.append(nuovo);
            imposte.append(Currency());
        }
        aggiungiImporto(out[i].imponibile, r.linea.prezzo, QStringLiteral("Fattura, imponibile"), errori);
        // Once reset, the sum stays reset, because this test fails for later lines too. A partial
        // tax is thus not compared with the full taxable amount; the calculated tax takes its
        // place below.
        if (r.imposta && imposte[i])
            aggiungiImporto(*imposte[i], *r.imposta, QStringLiteral("Fattura, IVA"), errori);
        else
            imposte[i].reset();
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        Riepilogo &r = out[i];
        const Currency calcolata = ::importo::iva(r.imponibile, r.aliquota).value_or(Currency());
        // At rate zero the tax is zero whatever the lines brought, and the comparison is skipped.
        if (r.aliquota == Currency()) {
            r.imposta = Currency();
            continue;
        }
        r.imposta = imposte[i].value_or(calcolata);
        // The exchange system's tolerance between tax and taxable amount is one euro.
        const std::optional<Currency> scarto = ::importo::differenza(r.imposta, calcolata);
        // The stored tax is kept and not replaced by the calculated one. With 1000.00 at 22 % the
        // calculated tax is 220.00: a stored 220.80 passes, exactly 221.00 passes, and 221.50 is
        // refused.
        if (!scarto || *scarto > Currency::fromUnits(1) || *scarto < Currency::fromUnits(-1))
            errori << QStringLiteral(
                          "Fattura, IVA: %1 non corrisponde all'imponibile %2 all'aliquota del %3 %")
                          .arg(::importo::mostra(r.imposta), ::importo::mostra(r.imponibile),
                               ::importo::mostra(r.aliquota));
    }
    return out;
}

} // namespace

// Blank, unreadable and out-of-range amounts each give a message and a zero, so callers can go on
// adding. Both limits, plus and minus 99,999,999,999, are themselves accepted. A typed zero is a
// valid amount and gives no message.
Currency importoRichiesto(const QString &campo, const QString &testo, QStringList &errori)
{
    if (testo.trimmed().isEmpty()) {
        errori << QStringLiteral("%1: mancante").arg(campo);
        return {};
    }
    const auto v = ::importo::leggi(testo);
    if (!v) {
        errori << QStringLiteral("%1: «%2» non è un importo").arg(campo, testo);
        return {};
    }
    const Currency c = *v;
    if (c > Currency::fromUnits(99'999'999'999) || c < Currency::fromUnits(-99'999'999'999)) {
        errori << QStringLiteral("%1: importo troppo grande").arg(campo);
        return {};
    }
    return c;
}

// When the sum does not fit, the total keeps its old value and false lets the caller stop, so that
// the same message is not repeated for the summaries that follow.
bool aggiungiImporto(Currency &totale, Currency importo, const QString &campo, QStringList &errori)
{
    const std::optional<Currency> s = ::importo::somma(totale, importo);
    if (!s) {
        errori << QStringLiteral("%1: somma troppo grande").arg(campo);
        return false;
    }
    totale = *s;
    return true;
}

QString descrizioneLinea(const QString &campo, const QString &testo, QStringList &errori)
{
    // The default arguments apply: capitals, and a blank description is an error.
    return Testi{errori}(campo, testo, kMassimoDescrizioneLinea);
}

std::optional<qsizetype> lunghezzaDescrizioneLinea(const QString &testo)
{
    // Measured after the same upper-casing descrizioneLinea does, because capitals can lengthen a
    // text: "ß" becomes "SS". A refused character gives nullopt, and the maximum length is left
    // for the caller to compare.
    const auto t = testoAmmesso(testo.toUpper(), false);
    if (!t)
        return std::nullopt;
    return t->size();
}

// Rate zero is answered without reading the parameters, so a variant without tax works even if no
// rate is set. Other rates must be above 0 and at most 100, or a message is added and zero
// returned.
Currency aliquotaVariante(const DatiFatturaElettronica &dati, Variante::Aliquota a, QStringList &errori)
{
    if (a == Variante::Aliquota::Zero)
        return {};
    const bool disabili = a == Variante::Aliquota::Disabili;
    const auto v = disabili ? dati.parametri.ivaDisabili : dati.parametri.iva;
    if (!v || *v <= Currency() || *v > Currency::fromUnits(100)) {
        errori << (disabili ? QStringLiteral("Parametri, IVA disabili: aliquota mancante o non valida")
                            : QStringLiteral("Parametri, IVA: aliquota mancante o non valida"));
        return {};
    }
    return v->rounded(2);
}

QList<Riga> righeStandard(const DatiFatturaElettronica &dati, const Variante &v, QStringList &errori)
{
    const DocumentoFattura &f = dati.fattura;
    QList<Riga> out;

    // An optional exempt line appears when its box holds something other than zero. An unreadable
    // text compares unequal to zero as well, so the line is made and importoRichiesto below can
    // report the text.
    const bool conEsente =
        v.rigaEsente && (!v.rigaEsente->soloSeImporto ||
                         (!f.esente.trimmed().isEmpty() && ::importo::leggi(f.esente) != Currency()));
    // An invoice of the exempt amount alone has no taxable amount to type.
    const bool imponibileVuoto = conEsente && v.rigaEsente->soloSeImporto && f.imponibile.trimmed().isEmpty();
    // Nothing taxable at all: the exempt line alone, with the invoice's
    // description, and no summary at a rate with nothing in it.
    const auto nulla = [](const QString &t) {
        // Here an unreadable text does not count as nothing, so the taxable line is kept and its
        // fault is reported.
        return t.trimmed().isEmpty() || ::importo::leggi(t) == Currency();
    };
    // Taxable 1000, VAT 220 and exempt 50 give two lines. With exempt 50 and the other two boxes
    // blank or zero, the exempt line stands alone.
    const bool soloEsente = conEsente && v.rigaEsente->soloSeImporto && nulla(f.imponibile) && nulla(f.iva);

    Riga r;
    r.linea.descrizione = descrizioneLinea(QStringLiteral("Fattura, descrizione"), f.descrizione1, errori);
    // The variant says which box is the price of the main line. A blank taxable box is read as
    // zero when an exempt amount stands beside it, and is otherwise reported as missing.
    r.linea.prezzo = v.importo == Variante::Importo::Esente
                         ? importoRichiesto(QStringLiteral("Fattura, esente"), f.esente, errori)
                     : imponibileVuoto
                         ? Currency()
                         : importoRichiesto(QStringLiteral("Fattura, imponibile"), f.imponibile, errori);
    r.linea.aliquota = aliquotaVariante(dati, v.aliquota, errori);
    r.linea.natura = v.aliquota == Variante::Aliquota::Zero ? v.natura : QString();
    r.linea.ritenuta = v.ritenuta;
    r.esigibilitaImmediata = v.esigibilitaImmediata;
    r.riferimentoNormativo = v.riferimentoNormativo;
    // A line at rate zero keeps its tax unset, and riepiloghi then writes zero for its group. A
    // blank VAT box is accepted just where the blank taxable box was.
    if (v.aliquota != Variante::Aliquota::Zero)
        r.imposta = imponibileVuoto && f.iva.trimmed().isEmpty()
                        ? Currency()
                        : importoRichiesto(QStringLiteral("Fattura, IVA"), f.iva, errori);
    if (!soloEsente)
        out.append(r);

    if (conEsente) {
        Riga e;
        // Standing alone, the exempt line takes the invoice's own description, already checked
        // above; beside a taxable line it takes the variant's fixed text.
        e.linea.descrizione = soloEsente && !f.descrizione1.trimmed().isEmpty() ? r.linea.descrizione
                                                                                : v.rigaEsente->descrizione;
        e.linea.prezzo = importoRichiesto(QStringLiteral("Fattura, esente"), f.esente, errori);
        e.linea.natura = v.rigaEsente->natura;
        e.esigibilitaImmediata = v.rigaEsente->esigibilitaImmediata;
        e.riferimentoNormativo = v.rigaEsente->riferimentoNormativo;
        out.append(e);
    }
    return out;
}

bool naturaFuoriIva(const QString &natura)
{
    // N2 is matched by its beginning so that subcodes such as N2.1 count too, while N1 and N4 must
    // match exactly. The amounts under these natures decide the stamp duty in costruisci.
    return natura == QLatin1String("N1") || natura.startsWith(QLatin1String("N2")) ||
           natura == QLatin1String("N4");
}

std::optional<Currency> bolloDovuto(Currency fuoriIva)
{
    // The limit itself is free: 77.47 gives no duty, 77.48 gives 2 euro.
    if (fuoriIva > Currency::fromCents(7747))
        return Currency::fromUnits(2);
    return std::nullopt;
}

// A variant that always withholds answers true without looking at the box. One whose total is net
// of the withholding depends on the box: blank, zero or unreadable gives false, and costruisci
// reports the unreadable text itself.
bool scriveRitenuta(const DocumentoFattura &f, const Variante &v)
{
    if (v.ritenuta)
        return true;
    if (v.totale != Variante::Totale::NettoRitenuta || f.ritenuta.trimmed().isEmpty())
        return false;
    const auto r = ::importo::leggi(f.ritenuta);
    return r && *r != Currency();
}

// Checks what can be judged from the invoice and its variant alone, without building the document.
// Each refusal names the box it belongs to, and costruisci adds the same messages to its own list.
QList<RifiutoCampo> rifiutiDelFile(const DocumentoFattura &f, const Variante &v)
{
    QList<RifiutoCampo> out;
    const bool pagamento = !f.condizioniPagamento.trimmed().isEmpty() ||
                           !f.modalitaPagamento.trimmed().isEmpty() ||
                           !f.importoPagamento.trimmed().isEmpty();
    const QString finale =
        QStringLiteral(": la fattura elettronica scrive il pagamento con le sue condizioni, "
                       "la sua modalità e il suo importo !!!");
    // One filled box among the three makes the other two compulsory: an amount alone gives a
    // refusal for the terms and another for the method.
    if (pagamento) {
        static const QRegularExpression reTp(QStringLiteral("^TP0[1-3]$"));
        const QString condizioni = primi4(f.condizioniPagamento);
        if (condizioni.isEmpty())
            out.append(
                {CampoFile::CondizioniPagamento,
                 QStringLiteral("La casella CONDIZIONI PAGAMENTO è vuota (es. TP02 - Pagamento completo)") +
                     finale});
        else if (!reTp.match(condizioni).hasMatch())
            out.append({CampoFile::CondizioniPagamento,
                        QStringLiteral("CONDIZIONI PAGAMENTO «%1» non è un codice TPxx valido")
                                .arg(f.condizioniPagamento) +
                            finale});
        const QString modalita = primi4(f.modalitaPagamento);
        if (modalita.isEmpty())
            out.append(
                {CampoFile::ModalitaPagamento,
                 QStringLiteral("La casella MODALITA' PAGAMENTO è vuota (es. MP05 - Bonifico)") + finale});
        else if (!modalitaValida(modalita))
            out.append({CampoFile::ModalitaPagamento,
                        QStringLiteral("MODALITA' PAGAMENTO «%1» non è un codice MPxx valido")
                                .arg(f.modalitaPagamento) +
                            finale});
        QStringList finanziaria;
        // The call is made for its messages, and the returned text is dropped. The name is
        // optional, so blank gives none; too long or with a refused character gives one.
        Testi{finanziaria}(QStringLiteral("FINANZIARIA"), f.finanziaria, 80, true, false);
        if (!finanziaria.isEmpty())
            out.append({CampoFile::Finanziaria, finanziaria.first() + QStringLiteral(" !!!")});
        if (f.importoPagamento.trimmed().isEmpty())
            out.append({CampoFile::ImportoPagamento,
                        QStringLiteral("La casella IMPORTO PAGAMENTO è vuota") + finale});
        else if (!::importo::leggi(f.importoPagamento))
            out.append(
                {CampoFile::ImportoPagamento,
                 QStringLiteral("IMPORTO PAGAMENTO «%1» non è un importo").arg(f.importoPagamento) + finale});
    }
    if (scriveRitenuta(f, v)) {
        const auto ritenuta = ::importo::leggi(f.ritenuta);
        const auto aliquota = regolefatture::aliquotaRitenuta(::importo::leggi(f.imponibile), ritenuta);
        // An unreadable withholding is passed over here because costruisci already reports it
        // through importoRichiesto. What is refused is a readable amount from which no rate above
        // 0 and up to 100 results.
        if (ritenuta && (!aliquota || *aliquota <= Currency() || *aliquota > Currency::fromUnits(100)))
            out.append(
                {CampoFile::Ritenuta,
                 QStringLiteral("La RITENUTA %1 sull'IMPONIBILE %2 non dà un'aliquota sopra 0 e fino a "
                                "100: la fattura elettronica scrive l'aliquota che danno i due importi, "
                                "correggerli !!!")
                     .arg(f.ritenuta.trimmed(), f.imponibile.trimmed())});
    }
    return out;
}

Costruzione costruisci(const DatiFatturaElettronica &dati, const Variante &v)
{
    Costruzione c;
    Documento &doc = c.documento;
    QStringList &errori = c.errori;

    // The four steps fill separate parts of the document and go on after errors; their order is
    // the order in which the user reads the messages.
    trasmissione(dati, doc, errori);
    cedente(dati.cedente, doc, errori);
    cessionario(dati.cliente, doc, errori);
    datiGenerali(dati.registro, dati.fattura, doc, errori);

    // A variant may bring its own function for the lines; without one the standard lines are made.
    // Either way the lines must exist before the summaries, from which duty and totals are worked
    // out.
    const QList<Riga> righe = v.righe ? v.righe(dati, v, errori) : righeStandard(dati, v, errori);
    for (const Riga &r : righe)
        doc.linee.append(r.linea);
    doc.riepiloghi = riepiloghi(righe, errori);

    // Here the withholding is part of the variant, so a blank box is an error. The net-total
    // branch below treats blank as no withholding.
    if (v.ritenuta)
        doc.ritenuta = datiRitenuta(dati.fattura, importoRichiesto(QStringLiteral("Fattura, ritenuta"),
                                                                   dati.fattura.ritenuta, errori));
    Currency fuoriIva;
    // Adds up the groups outside VAT before the limit is applied, so two groups of 50.00 under N1
    // and N4 make 100.00 and bring the duty, though neither would alone.
    for (const Riepilogo &r : doc.riepiloghi)
        if (naturaFuoriIva(r.natura))
            aggiungiImporto(fuoriIva, r.imponibile, QStringLiteral("Fattura, imponibile fuori campo IVA"),
                            errori);
    doc.bollo = bolloDovuto(fuoriIva);

    if (v.totale == Variante::Totale::Campo) {
        doc.importoTotale = importoRichiesto(QStringLiteral("Fattura, totale"), dati.fattura.totale, errori);
        // The parts of the invoice add up to its total, to the cent.
        Currency somma;
        for (const Riepilogo &r : doc.riepiloghi)
            if (!aggiungiImporto(somma, r.imponibile, QStringLiteral("Fattura, totale"), errori) ||
                !aggiungiImporto(somma, r.imposta, QStringLiteral("Fattura, totale"), errori))
                break;
        // Compared just when nothing has failed so far, since a refused amount was replaced by
        // zero and would make a second, misleading message. Summaries of 1000.00 plus 220.00 and
        // 50.00 exempt require a typed total of 1270.00.
        if (errori.isEmpty() && somma != doc.importoTotale)
            errori << QStringLiteral(
                          "Fattura: il totale %1 non è la somma di imponibile, IVA ed esente (%2): "
                          "ricalcolare i totali e salvare di nuovo la fattura")
                          .arg(::importo::mostra(*doc.importoTotale), ::importo::mostra(somma));
    } else if (v.totale == Variante::Totale::NettoRitenuta) {
        Currency somma;
        for (const Riepilogo &r : doc.riepiloghi)
            if (!aggiungiImporto(somma, r.imponibile, QStringLiteral("Fattura, totale"), errori) ||
                !aggiungiImporto(somma, r.imposta, QStringLiteral("Fattura, totale"), errori))
                break;
        const Currency ritenuta =
            dati.fattura.ritenuta.trimmed().isEmpty()
                ? Currency()
                : importoRichiesto(QStringLiteral("Fattura, ritenuta"), dati.fattura.ritenuta, errori);
        const Currency totale =
            importoRichiesto(QStringLiteral("Fattura, totale"), dati.fattura.totale, errori);
        // The one formula Salva checks too: IMPONIBILE + IVA + ESENTE - RITENUTA.
        const std::optional<Currency> netto = ::importo::differenza(somma, ritenuta);
        // A difference that cannot be represented is nullopt, which is unequal to any total, so it
        // is reported too, with "?" in place of the amount.
        if (errori.isEmpty() && netto != totale)
            errori << QStringLiteral("Fattura: il totale %1 non è imponibile + IVA + esente - ritenuta (%2): "
                                     "ricalcolare i totali e salvare di nuovo la fattura")
                          .arg(::importo::mostra(totale),
                               netto ? ::importo::mostra(*netto) : QStringLiteral("?"));
        doc.importoTotale = somma;
        if (ritenuta != Currency()) {
            doc.ritenuta = datiRitenuta(dati.fattura, ritenuta);
            // The lines were copied into the document before the withholding was known, so the
            // mark is set on them afterwards.
            for (auto &linea : doc.linee)
                linea.ritenuta = true;
        }
    } else {
        // For the remaining kind of total the sum of the summaries is written, and the invoice's
        // total box is not read.
        Currency t;
        for (const Riepilogo &r : doc.riepiloghi)
            if (!aggiungiImporto(t, r.imponibile, QStringLiteral("Fattura, totale"), errori) ||
                !aggiungiImporto(t, r.imposta, QStringLiteral("Fattura, totale"), errori))
                break;
        doc.importoTotale = t;
    }

    pagamento(dati.fattura, doc);
    for (const RifiutoCampo &r : rifiutiDelFile(dati.fattura, v))
        errori << r.messaggio;
    // The same box can be read twice, as the exempt amount is when it prices both lines; the first
    // of two equal messages stays, which keeps the order.
    errori.removeDuplicates();
    return c;
}

} // namespace fatturapa
