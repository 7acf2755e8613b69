// The accounting, listing, suspension and form printouts, printed by their
// own windows' buttons from the records the windows read or the values
// typed into them.
#include <QDate>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Contabilita.h"
#include "Digita.h"
#include "Esenzione.h"
#include "StampeModuli.h"
#include "ElencoStampa.h"
#include "FiltroElenchi.h"
#include "Lanciatori.h"
#include "FrmElencoScadenze.h"
#include "Parse.h"
#include "Percorsi.h"
#include "SSTab.h"
#include "SchedaContabile.h"
#include "TestSupport.h"
#include "frmClienti.h"
#include "frmElenchi.h"
#include "frmElenco.h"
#include "frmElenco1.h"
#include "frmEsenzione.h"
#include "frmFornitori.h"
#include "frmPrimaNota.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmSceltaScadenze.h"
#include "frmTargaProva.h"

namespace {

// Surname first. The cash book and the deadlines put this name on their even rows and the company
// on the odd ones.
QString nominativo(const CampioneStampa &c)
{
    return c.cognome + QLatin1Char(' ') + c.nome;
}

// The date the records are stored with. An unreadable sample date becomes 31 December 2026, while
// the windows are still given c.data as typed, so the records fall in the typed period only when
// that text parses.
QDate giorno(const CampioneStampa &c)
{
    return dataconv::parseDate(c.data).value_or(QDate(2026, 12, 31));
}

// The sample's movements in the cash book, every other one of the company,
// the last of each three paid out; `conto` links them to an account, whose
// holder (`titolare`) they name. What
// they hold as stored: the names, numbers and banks, and the descriptions.
Tenuto movimenti(const CampioneStampa &c, const QVariantMap &conto = {}, const QString &titolare = {})
{
    // Rows left by another path would fall in the same period and be printed with these.
    svuota(QStringLiteral("PrimaNota.mdb"), QStringLiteral("PrimaNota"));
    Tenuto t;
    for (int i = 0; i < c.righe; ++i) {
        QVariantMap m = conto;
        m.insert(QStringLiteral("DataMovimento"), giorno(c));
        m.insert(QStringLiteral("ScadenzaOp"), giorno(c));
        // A given holder goes on every row. Without one, three rows name the person, the company
        // and the person again.
        m.insert(QStringLiteral("Nominativo"), !titolare.isEmpty() ? titolare
                                               : i % 2             ? c.ragioneSociale
                                                                   : nominativo(c));
        m.insert(QStringLiteral("TipoOperazione"), QString(QStringLiteral("Incasso fattura n. ") + c.numero));
        m.insert(QStringLiteral("Descrizione"), c.descrizione);
        m.insert(QStringLiteral("Noperazione"), QString(QStringLiteral("OP-2026/") + c.numero));
        m.insert(QStringLiteral("Istituto"), c.ditta.ragioneSociale);
        // Each row fills just one of the two columns: of six rows, 2 and 5 go to Avere and 0, 1, 3
        // and 4 to Dare.
        m.insert(i % 3 == 2 ? QStringLiteral("Avere") : QStringLiteral("Dare"),
                 QVariant::fromValue(c.importo));
        // The expected texts are taken from the record archivia() gives back and not from the
        // sample, so a text the table shortens is expected in its stored form.
        const QVariantMap s = archivia(QStringLiteral("PrimaNota.mdb"), QStringLiteral("PrimaNota"), m);
        t.interi << s.value(QStringLiteral("Nominativo")).toString()
                 << s.value(QStringLiteral("Noperazione")).toString()
                 << s.value(QStringLiteral("Istituto")).toString();
        t.descrizioni << s.value(QStringLiteral("TipoOperazione")).toString()
                      << s.value(QStringLiteral("Descrizione")).toString();
    }
    // The rows repeat the same few texts, so one copy of each is enough to look for.
    t.interi.removeDuplicates();
    t.descrizioni.removeDuplicates();
    return t;
}

// "Stampa Contabile" of the cash book, over the period typed and filtered.
Tenuto dallaPrimaNota(const CampioneStampa &c)
{
    // The movements have to be stored before the window filters them. Both ends of the period are
    // the sample's day, which is the date each movement carries.
    const Tenuto t = movimenti(c);
    frmPrimaNota *w = form<frmPrimaNota>();
    w->show();
    w->Text1->setText(c.data);
    w->Text2->setText(c.data);
    // The filter is a plain click. Only the print button goes through premi(), so only that one is
    // counted and, in the double mode, pressed again.
    w->Command2->click();
    premi(w->Command4);
    return t;
}

// "Stampa Contabile" of the customer's statement, on the register's
// "CONTABILE" page.
Tenuto dalContoCliente(const CampioneStampa &c)
{
    // The customer is stored first because the movements must carry the name as the customer table
    // holds it, which may be shorter than the sample's.
    const QVariantMap cliente =
        archivia(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
                 {{QStringLiteral("Cognome"), c.cognome}, {QStringLiteral("Nome"), c.nome}});
    // CodCli 1 ties the movements to the customer just stored, which holds only while that
    // customer is number 1 in its table.
    Tenuto t = movimenti(c, {{QStringLiteral("CodCli"), 1}},
                         cliente.value(QStringLiteral("Cognome")).toString() + QLatin1Char(' ') +
                             cliente.value(QStringLiteral("Nome")).toString());
    // The surname and the name are expected apart too, besides the joined form the movements
    // already added.
    t.interi << cliente.value(QStringLiteral("Cognome")).toString()
             << cliente.value(QStringLiteral("Nome")).toString();
    scadenze::collegaContabilita(); // as the program does when it starts
    frmClienti *w = form<frmClienti>();
    w->show();
    w->SSTab1->setTab(2);
    // The print button belongs to the SchedaContabile inside the window, not to the window itself.
    premi(w->findChild<SchedaContabile *>()->Command4);
    return t;
}

// The supplier's statement, alike.
Tenuto dalContoFornitore(const CampioneStampa &c)
{
    const QVariantMap fornitore = archivia(QStringLiteral("Tabelle.mdb"), QStringLiteral("Fornitori"),
                                           {{QStringLiteral("Denominazione"), c.ragioneSociale}});
    // The name is a single field here, so it goes on the movements as stored, with nothing to
    // join. CodFor 1 asks of the supplier what CodCli 1 asks of the customer.
    Tenuto t = movimenti(c, {{QStringLiteral("CodFor"), 1}},
                         fornitore.value(QStringLiteral("Denominazione")).toString());
    t.interi << fornitore.value(QStringLiteral("Denominazione")).toString();
    scadenze::collegaContabilita(); // as the program does when it starts
    frmFornitori *w = form<frmFornitori>();
    w->show();
    w->SSTab1->setTab(1);
    premi(w->findChild<SchedaContabile *>()->Command4);
    return t;
}

// The receivables of the period, chosen in the deadlines' filter window and
// printed by the list's "Stampa".
Tenuto dalleScadenze(const CampioneStampa &c)
{
    Tenuto t;
    for (int i = 0; i < c.righe; ++i) {
        // The invoice number is stored as one text with the year added, so "123" becomes
        // "123/2026" and is expected in that form.
        const QVariantMap s =
            archivia(QStringLiteral("scadenze.mdb"), QStringLiteral("Crediti"),
                     {{QStringLiteral("Scadenza"), giorno(c)},
                      {QStringLiteral("Debitore"), i % 2 ? c.ragioneSociale : nominativo(c)},
                      {QStringLiteral("IdFattura"), QString(c.numero + QStringLiteral("/2026"))},
                      {QStringLiteral("DataFattura"), giorno(c)},
                      {QStringLiteral("Importo"), QVariant::fromValue(c.importo)}});
        t.interi << s.value(QStringLiteral("Debitore")).toString()
                 << s.value(QStringLiteral("IdFattura")).toString();
    }
    t.interi.removeDuplicates();
    frmSceltaScadenze *w = form<frmSceltaScadenze>();
    w->show();
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    // Both dates are the sample's day, the Scadenza each credit was stored with, so the period
    // covers just that day.
    w->Text4->setText(c.data);
    w->Text3->setText(c.data);
    w->cmdStampa->click();
    // The filter window's cmdStampa leads to the list, and the list's own button does the
    // printing, so premi() is kept for this second one.
    premi(form<FrmElencoScadenze>()->Command5);
    return t;
}

// The dossiers a listing reads: the sample's vehicle bought and sold, with
// VAT and on the margin, on sale for another, through a channel, a dealer,
// a finance company and an agency.
Tenuto pratiche(const CampioneStampa &c, QVariantMap *prima)
{
    svuota(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    // Any parameter row stored by another path is replaced, so that the listings find a single
    // one, with Iva at 22.
    svuota(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"));
    archivia(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"), {{QStringLiteral("Iva"), 22}});
    Tenuto t;
    for (int i = 0; i < c.righe; ++i)
        for (int caso = 0; caso < 4; ++caso) {
            // The four cases pair Venduta with IvaAcquisto: 0 is false and false, 1 is true and
            // false, 2 is false and true, 3 is true and true. Each sample row makes one dossier
            // for each case, so 5 rows make 20.
            QVariantMap r = {{QStringLiteral("Marca"), c.marca},
                             {QStringLiteral("Modello"), c.modello},
                             {QStringLiteral("Targa"), c.targa},
                             {QStringLiteral("Colore"), c.colore},
                             {QStringLiteral("IntCognome"), c.cognome},
                             {QStringLiteral("IntNome"), c.nome},
                             {QStringLiteral("LavoroAgenzia"), c.descrizione},
                             {QStringLiteral("Km"), QStringLiteral("123.456")},
                             {QStringLiteral("NumFatturaVendita"), c.numero},
                             {QStringLiteral("Venduta"), caso % 2 == 1},
                             {QStringLiteral("IvaAcquisto"), caso / 2 == 1},
                             {QStringLiteral("ContoVendita"), true}};
            // Each name its own, so that one cut by its shorter field is
            // never taken for another.
            r.insert(QStringLiteral("Fornitore"), c.ragioneSociale);
            r.insert(QStringLiteral("Rivenditore"), c.ragioneSociale);
            r.insert(QStringLiteral("Canale"), QString(QStringLiteral("Filiale di ") + c.citta));
            r.insert(QStringLiteral("Finanziaria"),
                     QString(QStringLiteral("Finanziaria ") + c.ditta.ragioneSociale));
            r.insert(QStringLiteral("Agenzia"),
                     QString(QStringLiteral("Agenzia Pratiche Auto ") + c.cognome));
            // With the same day in all the date fields, a listing filtered on that day finds the
            // dossiers whichever of these dates it goes by.
            for (const char *campo :
                 {"DataCarico", "DataImmatricolazione", "DataScadenzaBollo", "DataVendita", "DataFattVendita",
                  "DataFatturaAcquisto", "DataCdp", "DataRitCdp"})
                r.insert(QString::fromLatin1(campo), giorno(c));
            for (const char *campo :
                 {"PrezzoAcquisto", "PrezzoVendita", "PrezzoEsposto", "CostiSostenuti", "ImportoPagamento"})
                r.insert(QString::fromLatin1(campo), QVariant::fromValue(c.importo));
            const QVariantMap s = archivia(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), r);
            // The dossiers differ only in Venduta and IvaAcquisto, so the texts of the first one
            // stored hold for the others.
            if (t.interi.isEmpty()) {
                for (const char *campo : {"Targa", "IntCognome", "IntNome", "NumFatturaVendita", "Fornitore",
                                          "Canale", "Rivenditore", "Finanziaria", "Agenzia"})
                    t.interi << s.value(QString::fromLatin1(campo)).toString();
                for (const char *campo : {"Marca", "Modello", "Colore", "LavoroAgenzia"})
                    t.descrizioni << s.value(QString::fromLatin1(campo)).toString();
                // Printed as one text, the vehicle.
                t.descrizioni << s.value(QStringLiteral("Marca")).toString() + QLatin1Char(' ') +
                                     s.value(QStringLiteral("Modello")).toString();
            }
            // Hands the caller the first dossier as stored, for the name to type in the filter.
            // With no sample rows nothing is written and the caller's map stays as it was.
            if (i == 0 && caso == 0)
                *prima = s;
        }
    return t;
}

// The filter window a listing button left open, with its modes.
struct FiltroAperto {
    // Null when neither filter window is visible, which is not the same as a visible window whose
    // mode is unknown.
    FinestraFiltro *finestra = nullptr;
    // Null when the text in the window's Text3 matches none of its modes.
    const elenchi::ModoFiltro *modo = nullptr;
};

// Tells what a launch opened by looking at which window is visible. frmElenco is looked at first,
// so both must be hidden before each launch, or one left from an earlier launch would be taken for
// the new one.
FiltroAperto filtroAperto()
{
    // The pointer returned leads into the list passed in, so modiElenco() and modiElenco1() have
    // to give lists that outlive this call.
    const auto modo = [](const QList<elenchi::ModoFiltro> &modi, const QString &testo) {
        for (const elenchi::ModoFiltro &m : modi)
            if (m.modo == testo)
                return &m;
        return static_cast<const elenchi::ModoFiltro *>(nullptr);
    };
    if (form<frmElenco>()->isVisible())
        return {form<frmElenco>(), modo(elenchi::modiElenco(), form<frmElenco>()->Text3->text())};
    if (form<frmElenco1>()->isVisible())
        return {form<frmElenco1>(), modo(elenchi::modiElenco1(), form<frmElenco1>()->Text3->text())};
    return {};
}

// Listing `codice`, as the operator reaches it: the main window's button or
// menu entry that leads to it, the period and the name typed in its filter
// window and FILTRA, then the listing window's "Stampa".
Tenuto dallElenco(int codice, const CampioneStampa &c)
{
    QVariantMap pratica;
    const Tenuto t = pratiche(c, &pratica);
    // The keys to try come from the buttons first and then from the menu entries; one found in
    // both is tried once.
    QStringList chiavi = elenchi::pulsantiElenchi();
    for (const elenchi::VoceElenco &v : elenchi::vociElenchi())
        chiavi << v.chiave;
    chiavi.removeDuplicates();
    // Which key leads to the listing is found by trial: each is launched and what it opens is
    // examined, until one matches `codice`.
    for (const QString &chiave : chiavi) {
        // Clears the screen of the previous attempt, because filtroAperto() and the test on
        // frmElenchi both go by visibility.
        for (QWidget *w : QList<QWidget *>{form<frmElenco>(), form<frmElenco1>(), form<frmElenchi>()})
            w->hide();
        elenchi::lanciaElenco(chiave);
        const FiltroAperto f = filtroAperto();
        // Without a filter window the key may have opened the listing directly. It is the right
        // one only if the listing shown has this number; otherwise the next key is tried.
        if (!f.finestra) {
            if (form<frmElenchi>()->isVisible() && form<frmElenchi>()->codice() == codice) {
                premi(form<frmElenchi>()->Command1);
                return t;
            }
            continue;
        }
        // A window with an unknown mode, or with the mode of another listing, is passed over and
        // hidden at the next round.
        if (!f.modo || f.modo->codice.toInt() != codice)
            continue;
        if (f.modo->usaDate) {
            f.finestra->Text1->setText(c.data);
            f.finestra->Text2->setText(c.data);
        }
        // The name typed is the stored value of the field the mode filters by, so a name cut by
        // its field still matches the records. The sample's full text might find none.
        if (f.modo->usaCanale)
            scriviInCasella(f.finestra->Combo1, pratica.value(f.modo->campoNome).toString());
        f.finestra->Command1->click();
        premi(form<frmElenchi>()->Command1);
        return t;
    }
    // Reached when no key matched. ADD_FAILURE() marks the test as failed without leaving the
    // function, so the caller still receives the expected texts.
    ADD_FAILURE() << "nessun pulsante porta all'elenco " << codice;
    return t;
}

// The period's suspensions, its header made by "Nuova Esenzione" from the
// company's, the payment typed, printed by the list's "Stampa".
Tenuto dalleSospensioni(const CampioneStampa &c)
{
    namespace k = esenzione::casellaesenzione;
    // For 31 December 2026 the period is year "2026" and number "3". The year follows the sample's
    // date but the number is fixed, and the records below carry the same pair so that they belong
    // to this period.
    const esenzione::Periodo periodo{QString::number(giorno(c).year()), QStringLiteral("3")};
    esenzione::creaTestata(periodo, giorno(c));
    Tenuto t;
    for (int i = 0; i < c.righe; ++i) {
        // Even rows are stored as A and odd rows as V, so at least two are needed to have both.
        // The notary's number is text joined to itself: "123" becomes "123123".
        const QVariantMap s =
            archivia(QStringLiteral("Esenzione.mdb"), QStringLiteral("Esenzione"),
                     {{QStringLiteral("Operazione"), i % 2 ? QStringLiteral("V") : QStringLiteral("A")},
                      {QStringLiteral("Targa"), c.targa},
                      {QStringLiteral("Anno"), periodo.anno},
                      {QStringLiteral("Quadrimestre"), periodo.quadrimestre},
                      {QStringLiteral("Categoria"), QStringLiteral("AV")},
                      {QStringLiteral("Categoria1"), QStringLiteral("AUTOVETTURA PER TRASPORTO PERSONE")},
                      {QStringLiteral("DataCarico"), giorno(c)},
                      {QStringLiteral("DataScarico"), giorno(c)},
                      {QStringLiteral("CfFornitore"), c.codiceFiscale},
                      {QStringLiteral("Provincia"), c.provincia},
                      {QStringLiteral("CfNotaio"), c.codiceFiscale},
                      {QStringLiteral("RepertorioNotaio"), QString(c.numero + c.numero)}});
        // The rows repeat these four texts, so the first row is enough.
        if (i == 0)
            for (const char *campo : {"Targa", "CfFornitore", "CfNotaio", "RepertorioNotaio"})
                t.interi << s.value(QString::fromLatin1(campo)).toString();
    }
    frmEsenzione *w = form<frmEsenzione>();
    w->apri(periodo);
    scriviInCasella(w->Txtfields(k::Importo), QStringLiteral("999999999"));
    scriviInCasella(w->Txtfields(k::Quietanza), c.numero + c.numero);
    scriviInCasella(w->Txtfields(k::DataVersamento), c.data);
    // Read back from the boxes after the typing, because a box may hold less than was typed. The
    // header's own boxes are read the same way, before the button is pressed.
    for (int casella : {k::Denominazione, k::Comune, k::PartitaIva, k::Quietanza})
        t.interi << w->Txtfields(casella)->text();
    premi(testsupport::child<QPushButton>(w, QStringLiteral("cmdStampa")));
    return t;
}

// A declaration window with each of its boxes typed, printed by its
// "Stampa"; the agency is the company of INTESTAZIONE.
template <class Finestra> Tenuto dallaDichiarazione(const CampioneStampa &c)
{
    // Works for a window that offers config().caselle, casella() and cdmStampa, so another
    // declaration needs no code here, only its line in percorsiAltri().
    Finestra *w = form<Finestra>();
    w->show();
    Digitazione d(c, {c.ditta.ragioneSociale, c.ditta.indirizzo, c.ditta.citta, c.ditta.partitaIva});
    const moduli::Valori valori = moduli::valoriCampione(c);
    // The window's own list of boxes drives the typing. A box with no sample value stays as the
    // window opened it, and a sample value with no box here is not used.
    for (const moduli::CasellaDichiarazione &casella : w->config().caselle) // in Tab order
        if (valori.contains(casella.nome))
            d.scrivi(w->casella(casella.nome), valori.value(casella.nome));
    premi(w->cdmStampa);
    return d.tenuto();
}

} // namespace

void percorsiAltri(Percorsi &p)
{
    // The keys have to be the registered names of the printouts, and unique among all the areas,
    // since insert() replaces an entry that has the same key.
    p.insert(QStringLiteral("Delega targa prova"), &dallaDichiarazione<frmTargaProva>);
    p.insert(QStringLiteral("Allegato D B64/2000"), &dallaDichiarazione<frmAllegatoD>);
    p.insert(QStringLiteral("Dichiarazione di residenza"), &dallaDichiarazione<frmResidenza>);
    p.insert(QStringLiteral("Allegato 2 B59/2000"), &dallaDichiarazione<frmAllegato2>);
    p.insert(QStringLiteral("Dichiarazione esenzione IPT"), &dallaDichiarazione<frmEsenzioneIpt>);
    p.insert(QStringLiteral("Modello TT2120"), &dallaDichiarazione<frmModTT>);
    p.insert(QStringLiteral("Dichiarazione legale rappresentante"), &dallaDichiarazione<frmRappresentante>);
    p.insert(QStringLiteral("Elenco sospensioni bollo"), &dalleSospensioni);
    for (const elenchi::DefinizioneElenco &d : elenchi::definizioniElenchi()) {
        // The number is copied into the lambda because the path runs after this loop has ended,
        // when a reference to it would no longer be valid. Listing 12 is entered as "Elenco 12".
        const int codice = d.codice;
        p.insert(QStringLiteral("Elenco %1").arg(codice),
                 [codice](const CampioneStampa &c) { return dallElenco(codice, c); });
    }
    p.insert(QStringLiteral("Prima nota"), &dallaPrimaNota);
    p.insert(QStringLiteral("Estratto conto cliente"), &dalContoCliente);
    p.insert(QStringLiteral("Estratto conto fornitore"), &dalContoFornitore);
    p.insert(QStringLiteral("Scadenze"), &dalleScadenze);
}
