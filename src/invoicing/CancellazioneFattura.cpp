/*
 * Deletes a stored invoice in two steps: a plan made from what the archives say, then its
 * execution once the operator has answered. pianoCancellazione() gathers what blocks the delete,
 * the question to ask and the dossiers sold by the invoice. marchiDopoCancellazione() turns that
 * plan and the answer into new sold marks, and eseguiCancellazione() applies them together with
 * the invoice and its instalments. The plan must be made first, and one whose errore is set is not
 * meant to be run.
 */
#include "CancellazioneFattura.h"

#include "Database.h"
#include "FatturaElettronica.h"
#include "Generale.h"
#include "Legami.h"
#include "MsgBox.h"
#include "NumerazioneFattura.h"
#include "Parse.h"
#include "RateFattura.h"
#include "Recordset.h"

using namespace registrifatture;

namespace fatture {

QString PianoCancellazione::domandaVendita() const
{
    return QStringLiteral("La pratica %1 risulta venduta con questa fattura.\n"
                          "Togliere anche il segno di vendita dalla pratica ???\n"
                          "(No: la fattura non viene cancellata.)")
        .arg(descrizioni.join(QStringLiteral(", ")));
}

// Reads in stages and stops at the first obstacle. Up to the question nothing but errore has been
// filled, so those failures can return p itself; the sale part comes last and may leave the plan
// with a question and no dossiers.
PianoCancellazione pianoCancellazione(const FatturaDaCancellare &f, const QList<RegolaSezione> &sezioni)
{
    PianoCancellazione p;
    // A link that refuses the delete while its children name the invoice.
    try {
        const DatiRegistro &d = datiRegistro(f.registro);
        legami::Riga fattura{{QStringLiteral("NumeroFattura"), f.numero.trimmed()},
                             {QStringLiteral("TipoFattura"), f.anno.trimmed()}};
        QList<legami::Figli> rifiutano;
        // Children whose link does not refuse the delete do not stop it; just the refusing links
        // are collected and named to the operator.
        for (const legami::Figli &figli : legami::figliDi(d.database, d.tabella, fattura))
            if (figli.legame->cancellazione == legami::Azione::Rifiuta)
                rifiutano << figli;
        if (!rifiutano.isEmpty()) {
            p.errore = QStringLiteral("La fattura %1 non si può cancellare: altri record la nominano.\n%2")
                           .arg(numeroDocumento(f.registro, f.numero.trimmed(), f.anno.trimmed()),
                                legami::descrizioneFigli(rifiutano));
            return p;
        }
    } catch (const DbError &e) {
        p.errore = QStringLiteral("Impossibile leggere i record che nominano la fattura:\n") + e.message();
        return p;
    }
    // Its instalments go with it: the question names them.
    QString rate;
    try {
        rate = descrizioneRate(rateDellaFattura(f.registro, f.numero, f.anno));
    } catch (const DbError &e) {
        p.errore = QStringLiteral("Impossibile leggere le scadenze della fattura:\n") + e.message();
        return p;
    }
    // A transmitted invoice is cancelled by a credit note: its number stays used.
    const QString file = fatturaelettronica::ultimoFile(f.registro, f.numero, f.anno);
    // Printed, its paper carries the number: it stays used too.
    bool stampata = false;
    // Asked only when there is no electronic file, so stampata and a file exclude each other
    // below: an invoice both sent and printed gets the credit note text, not the one about paper.
    try {
        stampata = file.isEmpty() && fatturaStampata(f.registro, f.numero.trimmed().toLongLong(), f.anno);
    } catch (const DbError &e) {
        p.errore = QStringLiteral("Impossibile leggere i numeri stampati della fattura:\n") + e.message();
        return p;
    }
    p.domanda = stampata ? QStringLiteral("Questa fattura è già stata stampata: la carta porta il numero %1, "
                                          "che non sarà più dato a un'altra fattura.\n"
                                          "Cancellare comunque questa fattura ???")
                               .arg(numeroDocumento(f.registro, f.numero, f.anno))
                : file.isEmpty()
                    ? QStringLiteral("Cancellare questa fattura ???")
                    : QStringLiteral("La fattura elettronica di questa fattura è già stata creata (%1).\n"
                                     "Una fattura trasmessa si annulla con una nota di credito, non "
                                     "cancellandola; il numero %2 non sarà più dato a un'altra fattura.\n"
                                     "Cancellare comunque questa fattura ???")
                          .arg(file, numeroDocumento(f.registro, f.numero, f.anno));
    // The invoice named: the one deleted is the one the operator means.
    p.domanda = testoCancellazione(p.domanda, QStringLiteral("Fattura n° ") +
                                                  numeroDocumento(f.registro, f.numero, f.anno));
    // Added after testoCancellazione() has named the invoice, so the instalments close the
    // question as a paragraph of their own.
    if (!rate.isEmpty())
        p.domanda += QStringLiteral("\n\n") + rate;

    // The question is complete by now, so an invoice whose type marks no dossier, or that names
    // none, is returned ready to be asked about, with vendute empty.
    const QString rifPratica = f.rifPratica.trimmed();
    const RegolaSezione *regola = sezioneDelTipo(sezioni, f.tipo);
    if (!regola || !regola->segnaPratica || rifPratica.isEmpty())
        return p;
    try {
        // As an invoice window writes the reference, and as the dossier's own
        // invoice tab does when the invoice is one it saved.
        const QString numeroAnno =
            testoRiferimento({f.registro, f.numero.trimmed(), f.anno.trimmed(), false});
        const QString numeroAnnoScheda =
            testoRiferimento({f.registro, f.numero.trimmed(), f.anno.trimmed(), true});
        // Both conditions matter: the dossier must be the one the invoice names, and its sale
        // reference must still be this invoice in one of the two spellings. A dossier since sold
        // by another invoice is left out.
        auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                      ->openRecordset(QStringLiteral("select * from [Pratica] where [NumRif] = ? and "
                                                     "[NumFatturaVendita] in (?, ?)"),
                                      RecordsetType::Snapshot, {rifPratica, numeroAnno, numeroAnnoScheda});
        // The two lists grow together, so that an id and its description share the same index.
        for (; !rs->eof(); rs->moveNext()) {
            p.vendute << rs->value(QStringLiteral("IdPratica"));
            p.descrizioni << QStringLiteral("n° %1 (targa %2)")
                                 .arg(StrNonNull(rs->value(QStringLiteral("NumRif"))),
                                      StrNonNull(rs->value(QStringLiteral("Targa"))));
        }
    } catch (const DbError &) {
        // An unreadable dossier archive: the invoice goes, no dossier is touched.
        p.vendute.clear();
        // Rows may have been read before the failure: both lists are emptied, or the plan would
        // act on a part of the dossiers.
        p.descrizioni.clear();
    }
    if (p.vendute.isEmpty())
        return p;
    // A dossier that another stored invoice sells stays sold, named by that invoice.
    try {
        p.altra = altraFatturaDiVendita(rifPratica, {f.registro, f.numero, f.anno});
    } catch (const DbError &e) {
        // The question and the dossiers are already in p, so a new plan carries the error alone
        // and keeps the rule that nothing else is set beside errore.
        PianoCancellazione rifiuto;
        rifiuto.errore = QStringLiteral("Cancellazione non riuscita:\n") + e.message();
        return rifiuto;
    }
    return p;
}

// Another invoice that sells the dossier comes first, whatever the operator answered: the marks
// take its reference and date and keep the sold flag. Without one, togliVendita clears them all,
// and otherwise nullopt means no change.
std::optional<MarchiPratica> marchiDopoCancellazione(const PianoCancellazione &p, bool togliVendita,
                                                     const MarchiPratica &prima)
{
    if (p.vendute.isEmpty())
        return std::nullopt;
    if (p.altra) {
        // When the other invoice's date cannot be read as one, the reference still changes but
        // both date marks keep their earlier values.
        const QDate giorno = p.altra->data.toDate();
        return MarchiPratica{prima.fatturaVendita, testoRiferimento(p.altra->riferimento),
                             giorno.isValid() ? QVariant(giorno) : prima.dataFattVendita,
                             giorno.isValid() ? QVariant(dataconv::formatDate(giorno))
                                              : prima.dataFattVendita1,
                             prima.venduta};
    }
    if (togliVendita)
        return MarchiPratica{0, QVariant(), QVariant(), QVariant(), false};
    return std::nullopt;
}

void eseguiCancellazione(Database &registro, const FatturaDaCancellare &f, const PianoCancellazione &p,
                         bool togliVendita, const std::function<void()> &cancella)
{
    // The same cases in which marchiDopoCancellazione() returns marks; keep the two conditions in
    // step.
    const bool segnaPratiche = !p.vendute.isEmpty() && (p.altra || togliVendita);
    // The instalments go with the invoice: both or neither, even after a crash.
    cancellaConRate(registro, f.registro, f.numero, f.anno, [&](const std::function<void()> &segnaRate) {
        // The invoice's delete and the instalments' mark must fall in one transaction of the
        // register, so both branches below run them as a single step.
        const auto cancellaTutto = [&] {
            cancella();
            segnaRate();
        };
        if (segnaPratiche) {
            // Two files: both or neither, even after a crash.
            salvaFatturaEPratiche(
                registro, p.vendute,
                [&](const MarchiPratica &prima) {
                    // With segnaPratiche true there is always a value here, so the fallback to the
                    // old marks is not reached.
                    return marchiDopoCancellazione(p, togliVendita, prima).value_or(prima);
                },
                cancellaTutto);
        } else {
            // With no dossier to write, no other function opens the register's transaction, so it
            // is opened here; if cancellaTutto throws, the commit is not reached.
            Database::Transaction tx(registro);
            cancellaTutto();
            tx.commit();
        }
    });
}

} // namespace fatture
