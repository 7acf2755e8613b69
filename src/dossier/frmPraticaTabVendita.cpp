/*
 * Builds the sale tab from three panels: sale with dealer and buyer, agency with transfer, and
 * document buttons. Two kinds of box are mixed here. Those made with txtField are registered by
 * number in the shared PraticaControlli, while those made with casella or combo are known by
 * object name alone. Moving a field from one kind to the other therefore changes how other code
 * can reach it. The buttons are only created and named; no click is connected in this constructor.
 */
#include "frmPraticaTabVendita.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frmPraticaUi.h"
#include "CasellePratica.h"

namespace C = casellapratica;

frmPraticaTabVendita::frmPraticaTabVendita(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    // The panel's grid has six columns. The first row fills them as 1 + 1 + 1 + 1 + 2, and the
    // spans of later rows are chosen against the same count.
    auto *vendita = new PannelloPratica(QStringLiteral("Picture9"), QStringLiteral("DATI VENDITA"), this);
    vendita->txtField(c, C::DataVendita, QStringLiteral("DATA CONSEGNA"), 0, 0);
    vendita->txtField(c, C::PrezzoVendita, QStringLiteral("PREZZO"), 0, 1);
    vendita->txtField(c, C::NumFatturaVendita, QStringLiteral("N° FATTURA"), 0, 2);
    vendita->txtField(c, C::DataFattVendita, QStringLiteral("DEL"), 0, 3);
    vendita->txtField(c, C::Finanziaria, QStringLiteral("FINANZIARIA"), 0, 4, 2);
    // The span is 6, the full width, and the height is 3 text lines.
    vendita->txtFieldMemo(c, C::TipoPagamento, QStringLiteral("TIPO PAGAMENTO"), 1, 0, 6, 3);
    vendita->txtField(c, C::Rivenditore, QStringLiteral("RIVENDITORE"), 2, 0, 3);
    vendita->txtField(c, C::IndirizzoRivenditore, QStringLiteral("INDIRIZZO"), 2, 3, 3);
    vendita->txtField(c, C::CittaRivenditore, QStringLiteral("CITTA'"), 3, 0, 2);
    // The search button stands in column 2 because the town before it spans columns 0 and 1; the
    // same pattern returns for the buyer and the agency.
    vendita->bottoneCerca(QStringLiteral("Command22"), QStringLiteral("Cerca la località del rivenditore"), 3,
                          2);
    vendita->txtField(c, C::CapRivenditore, QStringLiteral("C.A.P."), 3, 3);
    vendita->txtField(c, C::ProvRivenditore, QStringLiteral("PROV."), 3, 4);
    vendita->txtField(c, C::TelRivenditore, QStringLiteral("TELEFONO"), 3, 5);
    vendita->txtField(c, C::PIvaRivenditore, QStringLiteral("P.IVA"), 4, 0);
    // The buyer: the customer code stands on the buyer's first row.
    vendita->casella(C::IntCognome, QStringLiteral("COGNOME INTESTATARIO / RAGIONE SOCIALE"), 5, 0, 3);
    vendita->casella(C::IntNome, QStringLiteral("NOME INTESTATARIO"), 5, 3, 2);
    // Read-only stops typing, but setText() from code still changes the customer code.
    vendita->casella(C::CodIntestatario, QStringLiteral("COD. CLIENTE"), 5, 5)->setReadOnly(true);
    // The colour is only a visual mark: nothing here stops the operator from leaving the box
    // empty. The legend in the agency panel explains it.
    coloraObbligatoria(
        vendita->casella(C::CodFiscIntestatario, QStringLiteral("CODICE FISCALE CLIENTE"), 6, 0));
    coloraObbligatoria(vendita->casella(C::PIvaIntestatario, QStringLiteral("PARTITA IVA CLIENTE"), 6, 1));
    vendita->bottoneCerca(QStringLiteral("Command18"), QStringLiteral("Cerca il cliente per partita IVA"), 6,
                          2);
    // The list starts empty, but combo() makes the box editable, so text can be entered even
    // before any entries are added.
    vendita->combo(C::SessoIntestatario, QStringLiteral("SESSO"), {}, 6, 3);
    vendita->casella(C::NascitaIntestatario, QStringLiteral("NATO IL"), 6, 4);
    vendita->casella(C::LuogoIntestatario, QStringLiteral("NATO A"), 6, 5);
    vendita->txtField(c, C::IndirizzoIntestatario, QStringLiteral("INDIRIZZO"), 7, 0, 3);
    vendita->txtField(c, C::TelIntestatario, QStringLiteral("TELEFONO"), 7, 3);
    vendita->txtField(c, C::CittaIntestatario, QStringLiteral("CITTA'"), 8, 0, 2);
    vendita->bottoneCerca(QStringLiteral("Command23"), QStringLiteral("Cerca la località del cliente"), 8, 2);
    vendita->txtField(c, C::CapIntestatario, QStringLiteral("C.A.P."), 8, 3);
    // txtField registers the box and also returns it, which is why the call can be wrapped to
    // colour it.
    coloraObbligatoria(vendita->txtField(c, C::ProvIntestatario, QStringLiteral("PROV."), 8, 4));

    auto *agenzia =
        new PannelloPratica(QStringLiteral("Picture10"), QStringLiteral("AGENZIA E PASSAGGIO"), this);
    // The agency's name is reached by object name, unlike its address, town and the other
    // registered boxes below it.
    agenzia->casella(C::Agenzia, QStringLiteral("AGENZIA"), 0, 0, 3);
    agenzia->txtField(c, C::IndirizzoAgenzia, QStringLiteral("INDIRIZZO"), 0, 3, 3);
    agenzia->txtField(c, C::CittaAgenzia, QStringLiteral("CITTA'"), 1, 0, 2);
    agenzia->bottoneCerca(QStringLiteral("Command26"), QStringLiteral("Cerca la località dell'agenzia"), 1,
                          2);
    agenzia->txtField(c, C::CapAgenzia, QStringLiteral("C.A.P."), 1, 3);
    agenzia->txtField(c, C::ProvAgenzia, QStringLiteral("PROV."), 1, 4);
    agenzia->txtField(c, C::LavoroAgenzia, QStringLiteral("TIPO PRATICA"), 2, 0, 2);
    agenzia->txtField(c, C::Pagatoda, QStringLiteral("PRATICA PAGATA DA"), 2, 2);
    agenzia->txtField(c, C::ImportoPagamento, QStringLiteral("IMPORTO"), 2, 3);
    agenzia->txtField(c, C::DataPassaggio, QStringLiteral("DATA PASSAG."), 2, 4);
    // Six dates, one in each column, fill the whole row.
    agenzia->txtField(c, C::DataCdc, QStringLiteral("DATA CONS. C.D.C."), 3, 0);
    agenzia->txtField(c, C::DataCdp, QStringLiteral("DATA CONS. C.D.P."), 3, 1);
    agenzia->txtField(c, C::DataRitCdc, QStringLiteral("DATA RIT. C.D.C."), 3, 2);
    agenzia->txtField(c, C::DataRitCdp, QStringLiteral("DATA RIT. C.D.P."), 3, 3);
    agenzia->txtField(c, C::DataCdcCliente, QStringLiteral("CONS. CDC CLIENTE"), 3, 4);
    agenzia->txtField(c, C::DataCdpCliente, QStringLiteral("CONS. CDP CLIENTE"), 3, 5);
    // The coloured boxes of this row span 1 + 1 + 2 + 2 columns, six in all like the rows above.
    coloraObbligatoria(
        agenzia->txtField(c, C::RepertorioNotaio, QStringLiteral("N°  REP. ATTO VENDITA"), 4, 0));
    coloraObbligatoria(
        agenzia->txtField(c, C::DataRepertorioNotaio, QStringLiteral("DATA ATTO VENDITA"), 4, 1));
    coloraObbligatoria(
        agenzia->casella(C::CfNotaio, QStringLiteral("COD. FISC. / P.IVA REDATTORE ATTO"), 4, 2, 2));
    // The index is written as a number here: the box is named txtFields(88) and registered under
    // 88, so no other field may take that index.
    coloraObbligatoria(agenzia->txtField(
        c, 88, QStringLiteral("DATA SCADENZA QUADRIMESTRE COMUNICAZIONE VEICOLO VENDUTO"), 4, 4, 2));
    // The two notes share row 5, three columns each, and are registered as labels 27 and 28. This
    // one is the legend for the coloured boxes of both panels, so it must change if the marking
    // does.
    agenzia->nota(c, 27,
                  QStringLiteral("I campi colorati sono obbligatori per la comunicazione della vendita "
                                 "quadrimestrale.  "),
                  5, 0, 3);
    agenzia->nota(c, 28,
                  QStringLiteral("Il veicolo, va inserito nella comunicazione vendita nel quadrimestre di "
                                 "riferimeto alla data dell'atto di vendita solo se messo in precedenza in "
                                 "esenzione.                 Le scadenze sono: 30 Aprile - 31 Agosto - 31 "
                                 "Dicembre"),
                  5, 3, 3);

    auto *documenti = new PannelloPratica(QStringLiteral("Picture11"), QStringLiteral("DOCUMENTI"), this);
    documenti->bottone(QStringLiteral("Command10"), QStringLiteral("SCHEDA GARANZIA"), 0, 0);
    documenti->bottone(QStringLiteral("Command6"), QStringLiteral("GARANZIA"), 1, 0);
    documenti->bottone(QStringLiteral("Command5"), QStringLiteral("DICH. RESPONSABILITA'"), 2, 0);
    documenti->bottone(QStringLiteral("Command3"), QStringLiteral("CONTRATTO"), 3, 0);
    documenti->bottone(QStringLiteral("Command15"), QStringLiteral("COMUNICAZIONE VENDITA"), 4, 0);

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(vendita, 0, 0);
    griglia->addWidget(agenzia, 1, 0);
    // Spans both rows of the right column, beside the sale and agency panels.
    griglia->addWidget(documenti, 0, 1, 2, 1);
    // The panels keep their height; what is left stays below them.
    griglia->setRowStretch(2, 1);
    // Spare width is shared 5 to 1 in favour of the data panels.
    griglia->setColumnStretch(0, 5);
    griglia->setColumnStretch(1, 1);
}
