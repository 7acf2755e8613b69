/*
 * Builds the invoice tab from four PannelloPratica panels plus one separate button, and starts the
 * electronic invoice from that button. The boxes carry object names, and the payment memo is also
 * registered by index in the PraticaControlli passed in. Once the panels are filled, the tab and
 * its save button go to dichiaraCaselleFattura. The electronic invoice command does not touch
 * these boxes itself: it takes a snapshot of the dossier window, reads the invoice reference from
 * it and hands both to creaDaPratica.
 */
#include "frmPraticaTabFattura.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "FatturaElettronica.h"
#include "FatturaPratica.h"
#include "MsgBox.h"
#include "frmPratica.h"
#include "Form.h"
#include "frmPraticaUi.h"
#include "CasellePratica.h"
#include "CodiciPagamento.h"

using namespace registrifatture;

namespace C = casellapratica;

frmPraticaTabFattura::frmPraticaTabFattura(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    auto *archivio = new PannelloPratica(QStringLiteral("Picture15"), QStringLiteral("ARCHIVIO"), this);
    // The index follows the control name, so i = 16 gives Option16, caption "ARCHIVIO 1" and
    // column 0, while i = 18 gives "ARCHIVIO 3" in column 2. The first choice alone is enabled.
    for (int i = 16; i <= 18; ++i) {
        auto *o = new QRadioButton(QStringLiteral("ARCHIVIO %1").arg(i - 15), archivio);
        // The tab order set further down finds Option16 by this name, so the two strings must stay
        // equal.
        o->setObjectName(QStringLiteral("Option%1").arg(i));
        o->setEnabled(i == 16);
        archivio->aggiungi(o, 0, i - 16);
    }

    auto *righe = new PannelloPratica(QStringLiteral("Picture4"), QStringLiteral("FATTURA"), this);
    // Number, year and date start with one space, not an empty string: an isEmpty() test on an
    // untouched box is false unless the text is trimmed first.
    righe->casella(C::NumeroFattura, QStringLiteral("FATTURA N°"), 0, 0)->setText(QStringLiteral(" "));
    righe->casella(C::AnnoFattura, QString(), 0, 1)->setText(QStringLiteral(" "));
    righe->casella(C::DataFattura, QStringLiteral("DEL"), 0, 2)->setText(QStringLiteral(" "));
    // Read only by the electronic invoice: never shown.
    righe->casella(QStringLiteral("Text32"), QString(), 0, 3)->setVisible(false);
    // Descriptions are named Text15 to Text19 and prices Text20 to Text24, so a line's price is
    // its description's number plus 5: i = 4 puts Text19 and Text24 together on row 5.
    for (int i = 0; i < 5; ++i) {
        // Line 1 takes several lines (make, model, plate and chassis, and
        // what the operator adds); the printout prints them one under the other.
        if (i == 0)
            righe->memo(QStringLiteral("Text15"), QStringLiteral("DESCRIZIONE"), 1, 0, 3, 3);
        else
            righe->casella(QStringLiteral("Text%1").arg(15 + i), QString(), 1 + i, 0, 3);
        righe
            ->casella(QStringLiteral("Text%1").arg(20 + i), i == 0 ? QStringLiteral("PREZZO") : QString(),
                      1 + i, 3)
            ->setText(QStringLiteral("0,00"));
    }
    righe->txtFieldMemo(c, C::PagamentoFattura, QStringLiteral("TIPO DI PAGAMENTO"), 6, 0, 4, 2)
        ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // combo() builds an editable box with nothing selected. Turning editing off limits both
    // payment boxes to the listed entries, and they stay blank until one is chosen.
    righe
        ->combo(C::CondizioniPagamento, QStringLiteral("CONDIZIONI PAGAMENTO"),
                fatturapa::condizioniPagamento(), 7, 0, 2)
        ->setEditable(false);
    righe
        ->combo(C::ModalitaPagamento, QStringLiteral("MODALITA' PAGAMENTO"), fatturapa::modalitaPagamento(),
                7, 2, 2)
        ->setEditable(false);

    auto *totali = new PannelloPratica(QStringLiteral("Picture17"), QStringLiteral("TOTALI"), this);
    totali->casella(C::Imponibile, QStringLiteral("IMPONIBILE"), 0, 0)->setText(QStringLiteral("0,00"));
    totali->casella(C::Iva, QStringLiteral("IVA"), 1, 0)->setText(QStringLiteral("0,00"));
    totali->casella(C::Totale, QStringLiteral("TOTALE"), 2, 0)->setText(QStringLiteral("0,00"));

    auto *bottoni = new PannelloPratica(QStringLiteral("Picture7"), QString(), this);
    // The order of the work: the register chosen, then the invoice created.
    tabDopo(archivio->findChild<QRadioButton *>(QStringLiteral("Option16")),
            bottoni->bottone(QStringLiteral("Command16"), QStringLiteral("Crea Fattura"), 0, 0));
    QPushButton *salva = bottoni->bottone(QStringLiteral("Command4"), QStringLiteral("Salva Fattura"), 0, 1);
    bottoni->bottone(QStringLiteral("Command17"), QStringLiteral("Stampa Fattura"), 0, 2);

    // Called after the panels are filled, so the boxes already exist as descendants of the tab
    // when it is passed.
    C::dichiaraCaselleFattura(this, salva);

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(archivio, 0, 0);
    griglia->addWidget(righe, 1, 0);
    griglia->addWidget(totali, 1, 1);
    // Outside the invoice buttons' panel, which a dossier already invoiced
    // locks: the electronic invoice is made (or sent again) from the saved invoice.
    auto *elettronica = new QPushButton(QStringLiteral("Crea Fattura Elettronica"), this);
    elettronica->setObjectName(QStringLiteral("Command24"));
    // The member-pointer form of connect works although the class declares no Q_OBJECT; a
    // string-based SLOT() would need it.
    connect(elettronica, &QPushButton::clicked, this, &frmPraticaTabFattura::creaFatturaElettronica);

    griglia->addWidget(bottoni, 2, 0);
    griglia->addWidget(elettronica, 2, 1, Qt::AlignBottom);
    griglia->setRowStretch(3, 1);
    griglia->setColumnStretch(0, 4);
    griglia->setColumnStretch(1, 1);
}

void frmPraticaTabFattura::creaFatturaElettronica()
{
    // window() gives the top-level widget, so the command does nothing when the tab is not inside
    // a frmPratica.
    const auto *w = qobject_cast<const frmPratica *>(window());
    if (!w)
        return;
    // One snapshot supplies both the reference and the data of the invoice, so the two cannot come
    // from different moments.
    const PraticaSnapshot pratica = w->snapshot();
    // The dossier's sale invoice as "Salva Fattura" left it: its register,
    // number and year.
    const std::optional<RiferimentoFattura> rif = leggiRiferimento(pratica.numFatturaVendita);
    if (!rif) {
        MsgBox(QStringLiteral("Salvare prima la fattura con Salva Fattura !!!"),
               vb::OKOnly | vb::Exclamation);
        return;
    }
    // "12 2026" is an invoice of an invoice window: its own command writes it.
    if (!rif->dallaPratica) {
        MsgBox(QStringLiteral(
                   "La fattura di questa pratica è stata fatta dalla finestra delle fatture: creare lì "
                   "la fattura elettronica !!!"),
               vb::OKOnly | vb::Exclamation);
        return;
    }
    setHourglass(true);
    const fatturaelettronica::EsitoFatturaElettronica esito =
        fatturaelettronica::creaDaPratica(rif->registro, rif->numero, rif->anno, pratica);
    // The wait cursor is taken off before the message box below, which waits for the operator.
    setHourglass(false);
    // An outcome that counts as not written ends here without a further message from this method.
    if (fatturaelettronica::nonScritta(esito))
        return;
    MsgBox(esito.messaggio + QStringLiteral("\n") + esito.nomeFile, vb::OKCancel);
}
