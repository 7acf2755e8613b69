#include "frmPraticaTabVendita.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frmPraticaUi.h"

frmPraticaTabVendita::frmPraticaTabVendita(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    auto *vendita = new PannelloPratica(QStringLiteral("Picture9"), QStringLiteral("DATI VENDITA"), this);
    vendita->txtField(c, 74, QStringLiteral("DATA CONSEGNA"), 0, 0);
    vendita->txtField(c, 76, QStringLiteral("PREZZO"), 0, 1);
    vendita->txtField(c, 26, QStringLiteral("N° FATTURA"), 0, 2);
    vendita->txtField(c, 75, QStringLiteral("DEL"), 0, 3);
    vendita->txtField(c, 59, QStringLiteral("FINANZIARIA"), 0, 4, 2);
    vendita->txtFieldMemo(c, 42, QStringLiteral("TIPO PAGAMENTO"), 1, 0, 6, 3);
    vendita->txtField(c, 21, QStringLiteral("RIVENDITORE"), 2, 0, 3);
    vendita->txtField(c, 13, QStringLiteral("INDIRIZZO"), 2, 3, 3);
    vendita->txtField(c, 23, QStringLiteral("CITTA'"), 3, 0, 2);
    vendita->bottoneCerca(QStringLiteral("Command22"), QStringLiteral("Cerca la località del rivenditore"), 3,
                          2);
    vendita->txtField(c, 28, QStringLiteral("C.A.P."), 3, 3);
    vendita->txtField(c, 29, QStringLiteral("PROV."), 3, 4);
    vendita->txtField(c, 56, QStringLiteral("TELEFONO"), 3, 5);
    vendita->txtField(c, 54, QStringLiteral("P.IVA"), 4, 0);
    // The buyer: the customer code stands on the buyer's first row.
    vendita->casella(QStringLiteral("txtCognome"), QStringLiteral("COGNOME INTESTATARIO / RAGIONE SOCIALE"),
                     5, 0, 3);
    vendita->casella(QStringLiteral("txtNome"), QStringLiteral("NOME INTESTATARIO"), 5, 3, 2);
    vendita->casella(QStringLiteral("Text26"), QStringLiteral("COD. CLIENTE"), 5, 5)->setReadOnly(true);
    coloraObbligatoria(
        vendita->casella(QStringLiteral("txtCodiceFiscale"), QStringLiteral("CODICE FISCALE CLIENTE"), 6, 0));
    coloraObbligatoria(
        vendita->casella(QStringLiteral("Text12"), QStringLiteral("PARTITA IVA CLIENTE"), 6, 1));
    vendita->bottoneCerca(QStringLiteral("Command18"), QStringLiteral("Cerca il cliente per partita IVA"), 6,
                          2);
    vendita->combo(QStringLiteral("cboSesso"), QStringLiteral("SESSO"), {}, 6, 3);
    vendita->casella(QStringLiteral("txtDataNascita"), QStringLiteral("NATO IL"), 6, 4);
    vendita->casella(QStringLiteral("txtNascita"), QStringLiteral("NATO A"), 6, 5);
    vendita->txtField(c, 34, QStringLiteral("INDIRIZZO"), 7, 0, 3);
    vendita->txtField(c, 35, QStringLiteral("TELEFONO"), 7, 3);
    vendita->txtField(c, 31, QStringLiteral("CITTA'"), 8, 0, 2);
    vendita->bottoneCerca(QStringLiteral("Command23"), QStringLiteral("Cerca la località del cliente"), 8, 2);
    vendita->txtField(c, 32, QStringLiteral("C.A.P."), 8, 3);
    coloraObbligatoria(vendita->txtField(c, 30, QStringLiteral("PROV."), 8, 4));

    auto *agenzia =
        new PannelloPratica(QStringLiteral("Picture10"), QStringLiteral("AGENZIA E PASSAGGIO"), this);
    agenzia->casella(QStringLiteral("Text3"), QStringLiteral("AGENZIA"), 0, 0, 3);
    agenzia->txtField(c, 36, QStringLiteral("INDIRIZZO"), 0, 3, 3);
    agenzia->txtField(c, 38, QStringLiteral("CITTA'"), 1, 0, 2);
    agenzia->bottoneCerca(QStringLiteral("Command26"), QStringLiteral("Cerca la località dell'agenzia"), 1,
                          2);
    agenzia->txtField(c, 39, QStringLiteral("C.A.P."), 1, 3);
    agenzia->txtField(c, 40, QStringLiteral("PROV."), 1, 4);
    agenzia->txtField(c, 50, QStringLiteral("TIPO PRATICA"), 2, 0, 2);
    agenzia->txtField(c, 51, QStringLiteral("PRATICA PAGATA DA"), 2, 2);
    agenzia->txtField(c, 81, QStringLiteral("IMPORTO"), 2, 3);
    agenzia->txtField(c, 80, QStringLiteral("DATA PASSAG."), 2, 4);
    agenzia->txtField(c, 82, QStringLiteral("DATA CONS. C.D.C."), 3, 0);
    agenzia->txtField(c, 83, QStringLiteral("DATA CONS. C.D.P."), 3, 1);
    agenzia->txtField(c, 87, QStringLiteral("DATA RIT. C.D.C."), 3, 2);
    agenzia->txtField(c, 3, QStringLiteral("DATA RIT. C.D.P."), 3, 3);
    agenzia->txtField(c, 37, QStringLiteral("CONS. CDC CLIENTE"), 3, 4);
    agenzia->txtField(c, 47, QStringLiteral("CONS. CDP CLIENTE"), 3, 5);
    coloraObbligatoria(agenzia->txtField(c, 48, QStringLiteral("N°  REP. ATTO VENDITA"), 4, 0));
    coloraObbligatoria(agenzia->txtField(c, 84, QStringLiteral("DATA ATTO VENDITA"), 4, 1));
    coloraObbligatoria(agenzia->casella(QStringLiteral("Text14"),
                                        QStringLiteral("COD. FISC. / P.IVA REDATTORE ATTO"), 4, 2, 2));
    coloraObbligatoria(agenzia->txtField(
        c, 88, QStringLiteral("DATA SCADENZA QUADRIMESTRE COMUNICAZIONE VEICOLO VENDUTO"), 4, 4, 2));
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
    griglia->addWidget(documenti, 0, 1, 2, 1);
    // The panels keep their height; what is left stays below them.
    griglia->setRowStretch(2, 1);
    griglia->setColumnStretch(0, 5);
    griglia->setColumnStretch(1, 1);
}
