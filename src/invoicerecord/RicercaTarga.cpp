/*
 * Fills the boxes of an invoice according to the section of its type: from a dossier, from a
 * rental letter, or with fixed texts. eseguiRicerca picks the function for the section; the ones
 * that search find their record first, put their questions through Interazione, and write to the
 * boxes only once no outcome can stop them. Texts and amounts are handled apart: the compila
 * functions fill the boxes, then calcola works out the totals from a copy of the window's rates
 * with the gross amount set. The section tables are built once per register from the type table
 * and shared by reference.
 */
#include "RicercaTarga.h"

#include <QRegularExpression>

#include "Database.h"
#include "Format.h"
#include "Importo.h"
#include "LetturaPratica.h"
#include "Generale.h"
#include "Recordset.h"
#include "RegoleDati.h"
#include "SqlFunctions.h"
#include "TabellaTipi.h"
#include "TextBox.h"
#include "frmClientiListe.h"

using namespace registrifatture;
using namespace regolefatture;

namespace fatture {

namespace {

const QString kTD01 = QStringLiteral("TD01 - Fattura");

QString testo(const Recordset &rs, const char *campo)
{
    return StrNonNull(rs.value(QString::fromLatin1(campo)));
}

// A Null flag reads as No, so a letter whose field was never filled counts as not set.
bool siNo(const Recordset &rs, const char *campo)
{
    const QVariant v = rs.value(QString::fromLatin1(campo));
    return !isNull(v) && v.toBool();
}

// A tax identifier of a person (16 letters and digits, not all digits).
bool codiceFiscalePersona(const QString &id)
{
    // Both patterns are needed: "ABCDEF12G34H567I" passes, an 11-digit number fails the first on
    // length, and "1234567890123456" passes the first but is turned away by the second.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{16}$"));
    static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
    return forma.match(id).hasMatch() && !cifre.match(id).hasMatch();
}

// The invoice that already bills a rental letter, if any ("12 2026").
QString fatturaDellaLettera(const ContestoRicerca &ctx, const QString &nLettera)
{
    // Without a register the answer is the same empty text as for a letter not billed;
    // ricercaNoleggio then relies on the letter's own Fatturata flag alone.
    if (!ctx.registro || ctx.tabellaRegistro.isEmpty())
        return {};
    // The table name cannot be a bound value, so it is put into the text; the type code and the
    // letter number are bound.
    auto rs = ctx.registro->openRecordset(
        QStringLiteral("select * from [%1] where [FlagFattura] = ? and [Riferimento Pratica] = ?")
            .arg(ctx.tabellaRegistro),
        RecordsetType::Snapshot, {codiceNoleggio(), nLettera});
    // While adding, fatturaCorrente is empty and the first match counts. While editing, the row
    // with the invoice's own bookmark is passed over, otherwise every repeated look-up would
    // report the letter as billed by the very invoice on screen.
    for (; !rs->eof(); rs->moveNext())
        if (ctx.fatturaCorrente.isEmpty() || rs->bookmark() != ctx.fatturaCorrente)
            return testo(*rs, "NumeroFattura") + QLatin1Char(' ') + testo(*rs, "TipoFattura");
    return {};
}

} // namespace

QList<PraticaTrovata> praticheTrovate(Database &pratiche, const QString &targa)
{
    using letturapratica::importo;
    QList<PraticaTrovata> out;
    // The matching of the plate is left to perTarga, which hands over one row at a time. The two
    // amounts are read beside the snapshot as optional values, so a missing price stays distinct
    // from a price of zero.
    letturapratica::perTarga(pratiche, targa, [&out](const Recordset &rs) {
        out << PraticaTrovata{letturapratica::praticaCorrente(rs),
                              importo(rs, &PraticaSnapshot::prezzoVendita),
                              importo(rs, &PraticaSnapshot::importoPagamento)};
    });
    return out;
}

std::optional<LetteraNoleggio> letteraNoleggio(Database &noleggio, const QString &numero)
{
    bool ok = false;
    // " 12 " gives 12, while "12A" or an empty text fails the conversion and returns nullopt
    // before any query is run.
    const qlonglong n = numero.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    auto rs = noleggio.openRecordset(QStringLiteral("select * from [Noleggio] where [NLettera] = ?"),
                                     RecordsetType::Snapshot, {n});
    if (rs->eof())
        return std::nullopt;
    LetteraNoleggio l;
    l.nLettera = testo(*rs, "NLettera");
    l.idCliente = testo(*rs, "IdCliente");
    l.denominazione = testo(*rs, "Denominazione");
    l.cognome = testo(*rs, "Cognome");
    l.nome = testo(*rs, "Nome");
    l.indirizzoResidenza = testo(*rs, "IndirizzoResidenza");
    l.capResidenza = testo(*rs, "CapResidenza");
    l.luogoResidenza = testo(*rs, "LuogoResidenza");
    l.provinciaResidenza = testo(*rs, "ProvinciaResidenza");
    l.indirizzo = testo(*rs, "Indirizzo");
    l.cap = testo(*rs, "Cap");
    l.citta = testo(*rs, "Citta");
    l.provincia = testo(*rs, "Provincia");
    // Trimmed here because compilaDaLettera tells a fiscal code by its exact length of 16: one
    // blank at the end would send it to the VAT number box.
    l.pIva = testo(*rs, "PIva").trimmed();
    l.veicolo = testo(*rs, "Veicolo");
    l.targa = testo(*rs, "Targa");
    l.totale = importo::daValore(rs->value(QStringLiteral("TotaleCostoNoleggio")));
    l.fatturata = siNo(*rs, "Fatturata");
    return l;
}

QList<RegolaSezione> sezioniRegistro(registrifatture::RegistroFatture registro)
{
    QList<RegolaSezione> sezioni;
    for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(registro))
        if (const auto &r = t.ricerca)
            sezioni.append({*r, t.codice, t.segnaVenduta, t.procedura});
    return sezioni;
}

const QList<RegolaSezione> &sezioniVeicoli()
{
    // Built at the first call and kept until the program ends, so a pointer that sezioneDelTipo
    // returns into this list stays valid.
    static const QList<RegolaSezione> sezioni = sezioniRegistro(registrifatture::RegistroFatture::FattureIva);
    return sezioni;
}

const QList<RegolaSezione> &sezioniProvvigioni()
{
    static const QList<RegolaSezione> sezioni =
        sezioniRegistro(registrifatture::RegistroFatture::FattureIva1);
    return sezioni;
}

const QList<RegolaSezione> &sezioniMargine()
{
    static const QList<RegolaSezione> sezioni =
        sezioniRegistro(registrifatture::RegistroFatture::FattureEsenti);
    return sezioni;
}

// The code is compared exactly, so the caller trims it first. The result points into `sezioni`:
// the list must outlive it, and a temporary list must not be passed.
const RegolaSezione *sezioneDelTipo(const QList<RegolaSezione> &sezioni, const QString &tipo)
{
    for (const RegolaSezione &r : sezioni)
        if (r.codice == tipo)
            return &r;
    return nullptr;
}

QString descrizioneVeicolo(const QString &marca, const QString &modello, const QString &targa,
                           const QString &telaio)
{
    // Capitals are applied to the joined text, so the fixed labels change too. An empty field
    // keeps its separators: with marca "MK" and no modello the text starts "MK  TARGA: ", with two
    // blanks.
    return (marca + QLatin1Char(' ') + modello + QStringLiteral(" Targa: ") + targa +
            QStringLiteral(" Telaio n.: ") + telaio)
        .toUpper();
}

// Overwrites the boxes even where the dossier's field is empty, so nothing of a previous customer
// or vehicle remains in them. The plate box is read but not changed.
void compilaDaPratica(const RegolaSezione &regola, const PraticaTrovata &p, CaselleFattura &c)
{
    c.riferimento = p.pratica.numRif;
    c.tipoDocumento = kTD01;
    c.marca = primiCaratteri(p.pratica.marca, 50);
    c.modello = primiCaratteri(p.pratica.modello, 50);
    c.telaio = primiCaratteri(p.pratica.telaio, 30);
    c.finanziaria = primiCaratteri(p.pratica.finanziaria, 200);
    c.codiceCliente = p.pratica.codIntestatario;
    c.cliente = primiCaratteri(p.pratica.intCognome + QLatin1Char(' ') + p.pratica.intNome, 100);
    c.indirizzo = primiCaratteri(p.pratica.indirizzoIntestatario, 100);
    c.cap = p.pratica.capIntestatario;
    c.citta = primiCaratteri(p.pratica.cittaIntestatario, 100);
    c.provincia = p.pratica.provIntestatario;
    c.partitaIva = primiCaratteri(p.pratica.pIvaIntestatario, 16);
    // When the rule does not copy it, the box keeps its present text instead of being emptied.
    if (regola.copiaTipoPagamento)
        c.tipoPagamento = p.pratica.tipoPagamento;
    c.codiceFiscale = primiCaratteri(p.pratica.codFiscIntestatario, 16);
    // Uses the plate as it stands in the box and the dossier's full make, model and chassis texts,
    // not the limited ones put in the boxes above.
    c.descrizione = regola.prefissoDescrizione +
                    descrizioneVeicolo(p.pratica.marca, p.pratica.modello, c.targa, p.pratica.telaio);
    // Done before the totals: ricercaDaPratica runs calcola afterwards, which starts from this
    // amount. With no amount in the dossier the total box is left alone.
    if (regola.totaleDaImportoPagamento && p.importoPagamento)
        c.totali.totale = importo::mostra(importo::alCent(*p.importoPagamento));
}

void compilaDaLettera(const LetteraNoleggio &l, CaselleFattura &c)
{
    c.riferimento = l.nLettera;
    c.tipoDocumento = kTD01;
    c.codiceCliente = l.idCliente;
    // An empty company name means a private customer, and this one test decides name, address and
    // province together: the residence fields for a person, the other address for a company.
    const bool privato = l.denominazione.isEmpty();
    if (privato) {
        c.cliente = primiCaratteri(l.cognome + QLatin1Char(' ') + l.nome, 100);
        c.indirizzo = primiCaratteri(l.indirizzoResidenza, 100);
        c.cap = l.capResidenza;
        c.citta = primiCaratteri(l.luogoResidenza, 100);
    } else {
        c.cliente = primiCaratteri(l.denominazione, 100);
        c.indirizzo = primiCaratteri(l.indirizzo, 100);
        c.cap = l.cap;
        c.citta = primiCaratteri(l.citta, 100);
    }
    const QString provincia = privato ? l.provinciaResidenza : l.provincia;
    const QString sigla = registri::siglaProvincia(provincia);
    // When no province code is found, the stored text is kept, trimmed, rather than lost.
    c.provincia = sigla.isEmpty() ? provincia.trimmed() : sigla;
    // The letter keeps one tax identifier: a person's fiscal code, or a VAT number.
    if (codiceFiscalePersona(l.pIva)) {
        c.codiceFiscale = l.pIva.toUpper();
        // The other identifier is emptied in both branches, because the box may still hold the one
        // of a customer filled in earlier.
        c.partitaIva.clear();
    } else {
        c.partitaIva = primiCaratteri(l.pIva, 16);
        c.codiceFiscale.clear();
    }
    c.descrizione = QStringLiteral("Noleggio veicolo ") + l.veicolo + QStringLiteral("  Targa: ") + l.targa;
}

// Number, year, plate and document type are not in the list and so are never emptied here. A box
// added to the compila functions has to be added to the list too, or its old text would outlive
// the record it came from.
void togliDatiCompilati(const CaselleFattura &compilate, CaselleFattura &c)
{
    QString CaselleFattura::*const campi[] = {
        &CaselleFattura::riferimento, &CaselleFattura::cliente,       &CaselleFattura::indirizzo,
        &CaselleFattura::citta,       &CaselleFattura::cap,           &CaselleFattura::provincia,
        &CaselleFattura::partitaIva,  &CaselleFattura::codiceFiscale, &CaselleFattura::codiceCliente,
        &CaselleFattura::marca,       &CaselleFattura::modello,       &CaselleFattura::telaio,
        &CaselleFattura::finanziaria, &CaselleFattura::tipoPagamento, &CaselleFattura::descrizione,
    };
    // If the look-up filled "Roma" and the box still says "Roma" it is emptied; if the operator
    // changed it to "Milano" it stays.
    for (QString CaselleFattura::*campo : campi)
        if (c.*campo == compilate.*campo)
            (c.*campo).clear();
    QString CaselleTotali::*const importi[] = {&CaselleTotali::esente, &CaselleTotali::imponibile,
                                               &CaselleTotali::iva, &CaselleTotali::ritenuta,
                                               &CaselleTotali::totale};
    // Amounts are compared as text, not as numbers, so the same amount retyped in another form
    // counts as the operator's and stays.
    for (QString CaselleTotali::*campo : importi)
        if (c.totali.*campo == compilate.totali.*campo)
            (c.totali.*campo).clear();
}

QString chiaveRicerca(const QString &targa)
{
    return sqlfn::chiaveIdentificativo(targa);
}

QString messaggioTargaNonTrovata()
{
    return QStringLiteral("Targa non trovata !!!");
}

QString messaggioLetteraNonTrovata()
{
    return QStringLiteral("Lettera di noleggio non trovata !!!");
}

namespace {

using Stato = EsitoRicerca::Stato;

// The totals of `procedura` on the boxes; a box the totals cannot read leaves
// the amounts as they were.
void calcola(ProceduraTotali procedura, const IngressiTotali &ingressi, CaselleFattura &c)
{
    CaselleTotali t = c.totali;
    if (calcolaTotali(procedura, ingressi, t))
        c.totali = t;
}

// The message is shown here, before the result is returned, so a caller that receives this outcome
// must not warn again.
EsitoRicerca esitoErrore(const Interazione &io, const DbError &e)
{
    io.avvisa(QStringLiteral("Impossibile cercare la targa:\n") + e.message());
    EsitoRicerca esito;
    esito.stato = Stato::NonTrovata;
    return esito;
}

EsitoRicerca esito(Stato stato)
{
    EsitoRicerca e;
    e.stato = stato;
    return e;
}

// A type typed by hand: the document type; the
// operator goes on in Imponibile.
EsitoRicerca compilataAMano(CaselleFattura &c)
{
    c.tipoDocumento = kTD01;
    EsitoRicerca e = esito(Stato::Compilata);
    e.focusImponibile = true;
    return e;
}

EsitoRicerca ricercaLibera(const ContestoRicerca &ctx, CaselleFattura &c)
{
    // Only a new invoice starts from an empty description; a stored one keeps its own.
    if (ctx.aggiunta)
        c.descrizione.clear();
    return compilataAMano(c);
}

EsitoRicerca ricercaFinanziaria(const ContestoRicerca &, CaselleFattura &c)
{
    // Unlike ricercaLibera, this replaces the description of a stored invoice as well as that of a
    // new one.
    c.descrizione = QStringLiteral("Vi emettiamo fattura per intermediazione svolta");
    return compilataAMano(c);
}

EsitoRicerca ricercaNoleggio(const ContestoRicerca &ctx, CaselleFattura &c, const Interazione &io)
{
    // In this section the plate box holds the letter's number. With the box blank or no rental
    // database the result is NessunaAzione, and no message is shown.
    if (c.targa.trimmed().isEmpty() || !ctx.noleggio)
        return {};
    std::optional<LetteraNoleggio> lettera;
    QString giaFatturata;
    // Both reads share one try and come before any box is written, so a failure in either leaves
    // the invoice as typed.
    try {
        lettera = letteraNoleggio(*ctx.noleggio, c.targa);
        if (lettera)
            giaFatturata = fatturaDellaLettera(ctx, lettera->nLettera);
    } catch (const DbError &e) {
        return esitoErrore(io, e);
    }
    if (!lettera) {
        io.avvisa(messaggioLetteraNonTrovata());
        return esito(Stato::NonTrovata);
    }
    // Either sign is enough: an invoice found in the register or the letter's own flag. With the
    // flag alone there is no number to name, so `quale` stays empty; with "12 2026" the question
    // reads "già fatturata con la fattura n° 12 2026".
    if (!giaFatturata.isEmpty() || lettera->fatturata) {
        const QString quale =
            giaFatturata.isEmpty() ? QString() : QStringLiteral(" con la fattura n° ") + giaFatturata;
        if (!io.chiedi(QStringLiteral("La lettera di noleggio n° %1 risulta già fatturata%2.\n"
                                      "Fatturarla di nuovo ???")
                           .arg(lettera->nLettera, quale)))
            return esito(Stato::Rinuncia);
    }
    compilaDaLettera(*lettera, c);
    // The context is read-only here, so the gross amount goes into a copy that keeps the window's
    // rates. A letter without a total is calculated with a default Currency.
    IngressiTotali ingressi = ctx.ingressi;
    ingressi.lordo = lettera->totale.value_or(Currency());
    calcola(ProceduraTotali::Noleggio, ingressi, c);
    return esito(Stato::Compilata);
}

// The dossier with the invoice's plate, the operator choosing among several.
// Nothing, with `esito` telling why, when there is none to use.
std::optional<PraticaTrovata> praticaDellaTarga(const ContestoRicerca &ctx, const CaselleFattura &c,
                                                const Interazione &io, EsitoRicerca &esitoRicerca)
{
    // The outcome is not touched here, so the caller's initial NessunaAzione stands: leaving the
    // box blank is not a failed search.
    if (c.targa.trimmed().isEmpty() || !ctx.pratiche)
        return std::nullopt;
    QList<PraticaTrovata> trovate;
    try {
        trovate = praticheTrovate(*ctx.pratiche, c.targa);
    } catch (const DbError &e) {
        esitoRicerca = esitoErrore(io, e);
        return std::nullopt;
    }
    if (trovate.isEmpty()) {
        io.avvisa(messaggioTargaNonTrovata());
        esitoRicerca = esito(Stato::NonTrovata);
        return std::nullopt;
    }
    // A single dossier is taken without asking. Among several the index is checked before at()
    // uses it: with three found, -1 or 3 becomes Rinuncia.
    int scelta = 0;
    if (trovate.size() > 1) {
        scelta = io.scegli(trovate);
        if (scelta < 0 || scelta >= trovate.size()) {
            esitoRicerca = esito(Stato::Rinuncia);
            return std::nullopt;
        }
    }
    return trovate.at(scelta);
}

// Typed by hand, the dossier's price going into the totals.
EsitoRicerca ricercaIvaEsente(const ContestoRicerca &ctx, CaselleFattura &c, const Interazione &io)
{
    EsitoRicerca nessuna;
    const std::optional<PraticaTrovata> p = praticaDellaTarga(ctx, c, io, nessuna);
    if (!p)
        return nessuna;
    EsitoRicerca e = compilataAMano(c);
    // Only the dossier is handed on, for the window to take its price; no customer or vehicle box
    // is filled and no total is worked out here.
    e.praticaPrezzo = p;
    return e;
}

bool praticaUsabile(const ContestoRicerca &ctx, const CaselleFattura &c, const PraticaTrovata &p,
                    const Interazione &io)
{
    // The number and year are trimmed so that stray blanks in the boxes do not make this invoice's
    // own reference look like another one.
    const std::optional<QString> domanda =
        domandaGiaVenduta(p.pratica, {ctx.registroFatture, c.numero.trimmed(), c.anno.trimmed()});
    return !domanda || io.chiedi(*domanda);
}

// Vendita, Dossier and Provvigioni: the boxes from the dossier with the plate.
EsitoRicerca ricercaDaPratica(const RegolaSezione &regola, const ContestoRicerca &ctx, CaselleFattura &c,
                              const Interazione &io)
{
    EsitoRicerca e;
    const std::optional<PraticaTrovata> p = praticaDellaTarga(ctx, c, io, e);
    if (!p)
        return e;
    // Refused when the two sides agree: with rifiutaMargine true a dossier whose ivaAcquisto is
    // checked is refused, with it false one that is not checked. The test precedes the question
    // about an earlier sale, so the operator is not asked about a dossier that cannot be used.
    if (regola.sezione == Sezione::Vendita &&
        (p->pratica.ivaAcquisto == Qt::Checked) == regola.rifiutaMargine) {
        io.rifiuta(regola.messaggioRifiuto);
        return esito(Stato::Rifiutata);
    }
    if (regola.segnaPratica) {
        if (!praticaUsabile(ctx, c, *p, io))
            return esito(Stato::Rinuncia);
        // Recorded only after the operator agreed, since this is the dossier that saving marks as
        // sold. Sections without segnaPratica neither ask nor mark.
        e.praticaIndividuata = p;
    }
    compilaDaPratica(regola, *p, c);
    IngressiTotali ingressi = ctx.ingressi;
    ingressi.lordo = p->prezzoVendita.value_or(Currency());
    if (regola.sezione == Sezione::Provvigioni)
        e.focusImponibile = true;
    // Without a procedure the amounts stay as they are, including a total that compilaDaPratica
    // has just written.
    if (const auto procedura = regola.procedura)
        calcola(*procedura, ingressi, c);
    e.stato = Stato::Compilata;
    return e;
}

} // namespace

EsitoRicerca eseguiRicerca(const RegolaSezione &regola, const ContestoRicerca &ctx, CaselleFattura &c,
                           const Interazione &io)
{
    switch (regola.sezione) {
    case Sezione::Libera:
        return ricercaLibera(ctx, c);
    case Sezione::Finanziaria:
        return ricercaFinanziaria(ctx, c);
    case Sezione::Noleggio:
        return ricercaNoleggio(ctx, c, io);
    case Sezione::IvaEsente:
        return ricercaIvaEsente(ctx, c, io);
    case Sezione::Vendita:
    case Sezione::Dossier:
    case Sezione::Provvigioni:
        return ricercaDaPratica(regola, ctx, c, io);
    }
    // Reached only by a value with no case above; the default result is NessunaAzione and the
    // boxes are untouched.
    return {};
}

std::optional<QString> domandaGiaVenduta(const PraticaSnapshot &pratica, const RiferimentoFattura &questa)
{
    // Only a reference other than this invoice's counts: the dossier's own
    // save marks it sold as soon as a buyer is entered, and an invoice window
    // and the dossier's own invoice tab each write this invoice's reference
    // in their own form.
    RiferimentoFattura r = questa;
    r.dallaPratica = false;
    const QString dallaFinestra = testoRiferimento(r);
    r.dallaPratica = true;
    const QString dallaScheda = testoRiferimento(r);
    const QString fattura = pratica.numFatturaVendita.trimmed();
    // The reference alone decides: with an empty one the dossier counts as free, whatever its
    // other sale marks say.
    if (fattura.isEmpty() || fattura == dallaFinestra || fattura == dallaScheda)
        return std::nullopt;
    // The earlier invoices, as the declared links find them; the sale
    // reference's own when none names the dossier.
    QStringList gia;
    try {
        gia = legami::fattureDellaPratica(pratica.numRif);
    } catch (const DbError &) {
        // The question still names the invoice of the sale reference.
    }
    // Covers both a search that found nothing and one that failed, so the list in the question is
    // never blank.
    if (gia.isEmpty())
        gia << QStringLiteral("fattura n° ") + fattura;
    // The four texts are given to one arg() call, which replaces them in a single pass: a "%1"
    // inside a plate or reference is not taken for a placeholder.
    return QStringLiteral("La pratica n° %1 (targa %2) risulta già venduta con la fattura n° %3.\n"
                          "Fatturarla di nuovo ???\n\n"
                          "Sì: la fattura prende i dati della pratica e, salvata, la segna "
                          "venduta con questa fattura.\n"
                          "No: la fattura resta com'è e la pratica non viene toccata.\n\n"
                          "Le fatture già fatte per la pratica (%4) restano come sono: le corregge una "
                          "nota di credito.")
        .arg(pratica.numRif, pratica.targa, fattura, gia.join(QStringLiteral(", ")));
}

} // namespace fatture
