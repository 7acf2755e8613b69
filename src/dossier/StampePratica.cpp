/*
 * Registers three printouts, each with a callback that fills it from a sample record: the
 * fiscal-code card, the dossier sheet and the dossier invoice. The card goes through its real
 * window, while the other two fill plain data structures and call the drawing functions directly,
 * with no dossier window involved.
 */
#include "StampePratica.h"

#include "Importo.h"
#include "RegistroStampe.h"
#include "Stampa.h"
#include "StampaFatturaPratica.h"
#include "StampaSchedaPratica.h"
#include "frmCodiceFiscale.h"

void pratica::registraStampePratica()
{
    // The fiscal-code card as the operator filled it, printed by its own
    // button; each box from the start of its text.
    registraFinestraStampata(QStringLiteral("Codice fiscale"), [](Stampa &, const CampioneStampa &c) {
        // The print object is left unnamed here because the window prints itself when its button
        // is clicked.
        frmCodiceFiscale *f = form<frmCodiceFiscale>();
        f->apri();
        f->txtCognome->setText(c.cognome);
        f->txtNome->setText(c.nome);
        f->Text4->setText(QStringLiteral("F"));
        f->Text1->setText(c.luogoNascita);
        f->Text2->setText(c.provincia);
        f->txtDataNascita->setText(c.dataNascita);
        // The first 11 characters of a fiscal code cover surname, name, birth date and sex, so the
        // place code is the four that start at index 11; the sixteenth is the check character.
        f->Text3->setText(c.codiceFiscale.mid(11, 4));
        // Set directly, without elabora(), so the card shows the sample's own code and not a
        // computed one.
        f->txtCodiceFiscale->setText(c.codiceFiscale);
        // click() runs the window's stampa() before it returns, so the window is unloaded only
        // after printing.
        f->cmdStampa->click();
        f->unload();
    });
    registraStampa(QStringLiteral("Scheda pratica"), [](Stampa &s, const CampioneStampa &c) {
        const QString importo = importo::mostra(c.importo);
        pratica::DatiSchedaPratica d;
        d.numRif = c.numero;
        d.numReg = c.numero;
        d.marca = c.marca;
        d.modello = c.modello;
        d.targa = c.targa;
        d.telaio = c.telaio;
        d.dataImmatricolazione = c.data;
        d.fornitore = c.ragioneSociale;
        d.dataCarico = c.data;
        d.prezzoAcquisto = importo;
        d.scadenzaBollo = c.data;
        d.scadenzaEsenzione = c.data;
        d.prezzoEsposto = importo;
        d.repertorioAcquisto = c.numero;
        d.numeroBolla = c.numero;
        d.numeroFatturaAcquisto = c.numero;
        d.dataFatturaAcquisto = c.data;
        d.cognome = c.cognome;
        d.nome = c.nome;
        d.telefono = c.telefono;
        d.dataVendita = c.data;
        d.prezzoVendita = importo;
        d.finanziaria = c.ragioneSociale;
        d.agenzia = c.ragioneSociale;
        d.numFatturaVendita = c.numero;
        d.dataFatturaVendita = c.data;
        d.dataAttoVendita = c.data;
        d.repertorioNotaio = c.numero;
        d.scadenzaComunicazione = c.data;
        d.marcaPermuta = c.marca;
        d.modelloPermuta = c.modello;
        d.targaPermuta = c.targa;
        d.importoPermuta = importo;
        d.costiRiparazioni = importo;
        d.lavori = c.note;
        // The page is set up first because the sheet's rules are drawn from the margin and width
        // it returns.
        const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
        pratica::StampaSchedaPratica(d, s, p.MargineSinistro, p.LarghezzaUtile);
    });
    registraDocumentoATerzi(QStringLiteral("Fattura della pratica"), [](Stampa &s, const CampioneStampa &c) {
        const QString importo = importo::mostra(c.importo);
        DatiStampaFatturaPratica d;
        d.ditta = c.ditta;
        d.cognome = c.cognome;
        d.nome = c.nome;
        d.prendiDestinatario(c);
        d.numero = c.numero;
        // Relies on the sample date ending in a four-digit year: "05/03/2024" gives "2024".
        d.anno = c.data.right(4);
        d.data = c.data;
        // The CR LF puts the vehicle on one line of the first description and its plate and
        // chassis number on the next.
        d.descrizioni[0] = c.marca + QLatin1Char(' ') + c.modello + QStringLiteral("\r\ntargata ") + c.targa +
                           QStringLiteral(" telaio ") + c.telaio;
        d.prezzi[0] = importo;
        // Starts at 1 because row 0 already holds the vehicle; the remaining rows are all filled,
        // so the sample shows the invoice with no row empty.
        for (int i = 1; i < int(d.descrizioni.size()); ++i) {
            d.descrizioni[size_t(i)] = c.descrizione;
            d.prezzi[size_t(i)] = importo;
        }
        d.imponibile = importo;
        d.iva = importo;
        d.totale = importo;
        d.pagamento = c.note;
        d.aliquotaIva = QStringLiteral("22");
        StampaFatturaPratica(d, s);
    });
}
