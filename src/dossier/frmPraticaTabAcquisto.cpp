#include "frmPraticaTabAcquisto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frmPraticaUi.h"

QStringList frmPraticaTabAcquisto::marche()
{
    return {QStringLiteral("AC"),
            QStringLiteral("ACM"),
            QStringLiteral("ALFA ROMEO"),
            QStringLiteral("ALPINA-BMW"),
            QStringLiteral("AMG"),
            QStringLiteral("APAL"),
            QStringLiteral("ARO"),
            QStringLiteral("ASIA MOTORS"),
            QStringLiteral("ASTON MARTIN"),
            QStringLiteral("AUDI"),
            QStringLiteral("AUSTIN ROVER"),
            QStringLiteral("AUTOBIANCHI"),
            QStringLiteral("AUVERLAND"),
            QStringLiteral("BEDFORD"),
            QStringLiteral("BENTLEY"),
            QStringLiteral("BERTONE"),
            QStringLiteral("BIAGINI"),
            QStringLiteral("BMW"),
            QStringLiteral("BOXEL"),
            QStringLiteral("BUGATTI"),
            QStringLiteral("BUICK"),
            QStringLiteral("CADILLAC"),
            QStringLiteral("CATERHAM"),
            QStringLiteral("CHEVROLET"),
            QStringLiteral("CHRYSLER"),
            QStringLiteral("CITROEN"),
            QStringLiteral("CITYCAR"),
            QStringLiteral("DACIA"),
            QStringLiteral("DAEWOO"),
            QStringLiteral("DAIHATSU"),
            QStringLiteral("DE LA CHAPELLE"),
            QStringLiteral("DE TOMASO"),
            QStringLiteral("DONKERVOORT"),
            QStringLiteral("EPOCAR"),
            QStringLiteral("EVANTE"),
            QStringLiteral("FERRARI"),
            QStringLiteral("FIAT"),
            QStringLiteral("FORD"),
            QStringLiteral("FSO"),
            QStringLiteral("GINETTA"),
            QStringLiteral("HONDA"),
            QStringLiteral("HYUNDAI"),
            QStringLiteral("IATO"),
            QStringLiteral("INNOCENTI"),
            QStringLiteral("ISUZU"),
            QStringLiteral("JAGUAR"),
            QStringLiteral("JEEP"),
            QStringLiteral("KEWET"),
            QStringLiteral("KIA"),
            QStringLiteral("LADA"),
            QStringLiteral("LAMBORGHINI"),
            QStringLiteral("LANCIA"),
            QStringLiteral("LAND ROVER"),
            QStringLiteral("LAVERDA"),
            QStringLiteral("LEXUS"),
            QStringLiteral("LOTUS"),
            QStringLiteral("LUAZ"),
            QStringLiteral("MAHINDRA"),
            QStringLiteral("MARCOS"),
            QStringLiteral("MARUTI"),
            QStringLiteral("MASERATI"),
            QStringLiteral("MAZDA"),
            QStringLiteral("MAZZIERI"),
            QStringLiteral("MERCEDES-BENZ"),
            QStringLiteral("MG"),
            QStringLiteral("MICRO VETT"),
            QStringLiteral("MICROCAR"),
            QStringLiteral("MINI GERMANIA"),
            QStringLiteral("MINI INGHILTERRA"),
            QStringLiteral("MITSUBISHI"),
            QStringLiteral("MOHR"),
            QStringLiteral("MOKE"),
            QStringLiteral("MORETTI"),
            QStringLiteral("MORGAN"),
            QStringLiteral("NISSAN"),
            QStringLiteral("NISSAN SPAGNA"),
            QStringLiteral("OLTCIT"),
            QStringLiteral("OPEL"),
            QStringLiteral("P.G.O."),
            QStringLiteral("PAGANI"),
            QStringLiteral("PANTHER"),
            QStringLiteral("PEUGEOT"),
            QStringLiteral("PLYMOUTH"),
            QStringLiteral("PONTIAC"),
            QStringLiteral("PORSCHE"),
            QStringLiteral("QVALE"),
            QStringLiteral("RAYTON FISSORE"),
            QStringLiteral("RENAULT"),
            QStringLiteral("ROLLS-ROYCE"),
            QStringLiteral("ROVER"),
            QStringLiteral("SAAB"),
            QStringLiteral("SEAT"),
            QStringLiteral("SKODA"),
            QStringLiteral("SMART"),
            QStringLiteral("SSANGYONG"),
            QStringLiteral("SUBARU"),
            QStringLiteral("SUZUKI"),
            QStringLiteral("TALBOT"),
            QStringLiteral("TATA"),
            QStringLiteral("TORPEDO"),
            QStringLiteral("TOYOTA"),
            QStringLiteral("TVR"),
            QStringLiteral("UAZ"),
            QStringLiteral("UMM"),
            QStringLiteral("VENTURI"),
            QStringLiteral("VOLGA"),
            QStringLiteral("VOLKSWAGEN"),
            QStringLiteral("VOLKSWAGEN MESSICO"),
            QStringLiteral("VOLVO"),
            QStringLiteral("YAMAHA"),
            QStringLiteral("ZAZ")};
}

QStringList frmPraticaTabAcquisto::categorie()
{
    return {QStringLiteral("AV"), QStringLiteral("AB"), QStringLiteral("AM"), QStringLiteral("AP"),
            QStringLiteral("AS"), QStringLiteral("MC"), QStringLiteral("MM"), QStringLiteral("MP"),
            QStringLiteral("MS"), QStringLiteral("MZ"), QStringLiteral("QS"), QStringLiteral("SM"),
            QStringLiteral("SS"), QStringLiteral("TS"), QStringLiteral("AT"), QStringLiteral("MT"),
            QStringLiteral("MO"), QStringLiteral("TM"), QStringLiteral("QT")};
}

QStringList frmPraticaTabAcquisto::colori()
{
    return {QStringLiteral("Arancione"),     QStringLiteral("Argento"), QStringLiteral("Azzurro"),
            QStringLiteral("Beige"),         QStringLiteral("Bianco"),  QStringLiteral("Blu"),
            QStringLiteral("Bronzo"),        QStringLiteral("Giallo"),  QStringLiteral("Grigio"),
            QStringLiteral("Grigio chiaro"), QStringLiteral("Lilla"),   QStringLiteral("Marrone"),
            QStringLiteral("Nero"),          QStringLiteral("Oro"),     QStringLiteral("Rosso"),
            QStringLiteral("Rosso scuro"),   QStringLiteral("Verde"),   QStringLiteral("Verde chiaro"),
            QStringLiteral("Altro")};
}

frmPraticaTabAcquisto::frmPraticaTabAcquisto(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    auto *acquisto = new PannelloPratica(QStringLiteral("Picture1"), QStringLiteral("DATI ACQUISTO"), this);
    QLineEdit *numRif = acquisto->casella(QStringLiteral("Text1"), QStringLiteral("REP. INT. N°"), 0, 0);
    numRif->setReadOnly(true);
    numRif->setToolTip(
        QStringLiteral("Questa è una casella con numerazione automatica non modificabile e progressiva"));
    acquisto->txtField(c, 0, QStringLiteral("N° REGISTRO"), 0, 1)
        ->setToolTip(QStringLiteral("Indicare il numero di registrazione sul registro di carico"));
    acquisto->txtField(c, 33, QStringLiteral("DEL"), 0, 2)
        ->setToolTip(QStringLiteral("Data in cui viene registrata la pratica"));
    acquisto->txtField(c, 52, QStringLiteral("DATA CARICO"), 0, 3)
        ->setToolTip(QStringLiteral("Data in cui il veicolo è stato preso fisicamente in carico "));
    acquisto->combo(QStringLiteral("Combo2"), QStringLiteral("CANALE"), {}, 0, 4, 2);

    QLineEdit *protocollo = acquisto->txtField(c, 41, QStringLiteral("PROTOCOLLO ACQUISTO"), 1, 0);
    protocollo->setToolTip(QStringLiteral("Numero di protocollo dell'atto di acquisto"));
    acquisto->txtField(c, 53, QStringLiteral("N° BOLLA"), 1, 1);
    acquisto->txtField(c, 20, QStringLiteral("N° FATTURA"), 1, 2);
    QLineEdit *dataDoc = acquisto->txtField(c, 60, QStringLiteral("DATA DOCUMENTO"), 1, 3);
    dataDoc->setToolTip(QStringLiteral("Data dell'atto di acquisto"));
    coloraObbligatoria(dataDoc);
    acquisto->check(QStringLiteral("Check4"), QStringLiteral("IVA A MARGINE"), 1, 4)
        ->setToolTip(QStringLiteral("Contrassegnare qui se il veicolo è stato acquistato con iva a margine"));
    QCheckBox *contoVendita =
        acquisto->check(QStringLiteral("chkFields(5)"), QStringLiteral("CONTO VENDITA"), 1, 5);
    c.chkFields.add(5, contoVendita);

    acquisto->combo(QStringLiteral("Combo5"), QStringLiteral("MARCA"), marche(), 2, 0);
    acquisto->casella(QStringLiteral("Text7"), QStringLiteral("MODELLO"), 2, 1, 2);
    QLineEdit *targa = acquisto->txtField(c, 27, QStringLiteral("TARGA"), 2, 3);
    targa->setToolTip(QStringLiteral("Digitare la targa del veicolo senza spaziatura"));
    coloraObbligatoria(targa);
    acquisto->txtField(c, 10, QStringLiteral("GIA' TARGA"), 2, 4);
    QComboBox *categoria =
        acquisto->combo(QStringLiteral("Combo1"), QStringLiteral("CATEGORIA"), categorie(), 2, 5);
    categoria->setToolTip(QStringLiteral("Selezionare la tipologia del veicolo con la freccia laterale"));
    coloraObbligatoria(categoria);

    coloraObbligatoria(acquisto->txtField(c, 72, QStringLiteral("SCADENZA  ESENZIONE  (*)"), 3, 0));
    acquisto->bottone(QStringLiteral("Command8"), QStringLiteral("INSERISCI IN ESENZIONE"), 3, 1)
        ->setToolTip(QStringLiteral("Clicca qui per inserire la pratica in esenzione"));
    acquisto->nota(c, 26, QStringLiteral("I campi colorati sono obbligatori per l'esenzione."), 3, 2, 1);
    // One line: its blanks space the three deadlines apart.
    acquisto
        ->nota(
            c, 22,
            QStringLiteral("(*) Le scadenze sono: 30 Aprile                      31 Agosto                   "
                           "31 Dicembre"),
            3, 3, 3)
        ->setWordWrap(false);

    acquisto->casella(QStringLiteral("Text5"), QStringLiteral("FORNITORE"), 4, 0, 3);
    acquisto->txtField(c, 15, QStringLiteral("INDIRIZZO"), 4, 3, 3);
    acquisto->txtField(c, 4, QStringLiteral("CITTA'"), 5, 0, 2);
    acquisto->bottoneCerca(QStringLiteral("Command21"), QStringLiteral("Cerca la località del fornitore"), 5,
                           2);
    acquisto->txtField(c, 5, QStringLiteral("C.A.P."), 5, 3);
    acquisto->txtField(c, 24, QStringLiteral("PROV."), 5, 4);
    acquisto->txtField(c, 58, QStringLiteral("PARTITA IVA"), 6, 0);
    acquisto->txtField(c, 1, QStringLiteral("CODICE FISCALE"), 6, 1);
    acquisto->bottone(QStringLiteral("Command13"), QStringLiteral("TROVA CODICE FISCALE"), 6, 2)
        ->setToolTip(QStringLiteral("Clicca qui per trovare il codice fiscale"));
    QLineEdit *modo = acquisto->casella(QStringLiteral("Text10"), QString(), 6, 5);
    modo->setText(QStringLiteral("Text10"));
    modo->setVisible(false);

    auto *veicolo = new PannelloPratica(QStringLiteral("Picture6"), QStringLiteral("DATI VEICOLO"), this);
    veicolo->txtField(c, 2, QStringLiteral("TELAIO"), 0, 0, 2);
    veicolo->txtField(c, 6, QStringLiteral("CILINDRATA"), 0, 2);
    veicolo->txtField(c, 7, QStringLiteral("CV"), 0, 3);
    veicolo->txtField(c, 8, QStringLiteral("KW"), 0, 4);
    veicolo->txtField(c, 55, QStringLiteral("KM"), 0, 5);
    veicolo->combo(QStringLiteral("Combo3"), QStringLiteral("ALIMENTAZIONE"),
                   {QStringLiteral("Benzina"), QStringLiteral("Diesel"), QStringLiteral("Gas"),
                    QStringLiteral("Elettrica")},
                   1, 0);
    veicolo->txtField(c, 65, QStringLiteral("DATA IMMATR."), 1, 1);
    veicolo->txtField(c, 71, QStringLiteral("SCADENZA BOLLO"), 1, 2);
    veicolo->txtField(c, 25, QStringLiteral("CODICE CHIAVI"), 1, 3);
    veicolo->txtField(c, 66, QStringLiteral("VALORE A NUOVO"), 1, 4);
    veicolo->txtField(c, 67, QStringLiteral("VALORE USATO"), 1, 5);
    veicolo->combo(QStringLiteral("Combo4"), QStringLiteral("COLORE"), colori(), 2, 0);
    veicolo->txtField(c, 69, QStringLiteral("SCADENZA GAR."), 2, 1);
    veicolo->txtField(c, 70, QStringLiteral("SCADENZA REV."), 2, 2);
    veicolo->check(QStringLiteral("Check5"), QStringLiteral("DOPPIE CHIAVI"), 2, 3);
    veicolo->check(QStringLiteral("Check2"), QStringLiteral("CERTIFICATO DI PROPRIETA'"), 2, 4);
    veicolo->check(QStringLiteral("Check1"), QStringLiteral("LIBRETTO DI CIRCOLAZIONE"), 2, 5);
    veicolo->memo(QStringLiteral("Text4"), QStringLiteral("ACCESSORI"), 3, 0, 3, 4);
    veicolo->memo(QStringLiteral("Text6"), QStringLiteral("OPTIONAL"), 3, 3, 3, 4);
    veicolo->bottone(QStringLiteral("Command1"), QStringLiteral("SALVA"), 4, 0)
        ->setToolTip(QStringLiteral("Clicca qui per salvare i dati"));
    veicolo->bottone(QStringLiteral("Command2"), QStringLiteral("STAMPA SCHEDA"), 4, 1)
        ->setToolTip(QStringLiteral("Clicca qui per stampare la scheda"));
    veicolo->bottone(QStringLiteral("Command7"), QStringLiteral("USCITA"), 4, 2)
        ->setToolTip(QStringLiteral("Clicca qui per uscire dalla pratica"));
    veicolo->check(QStringLiteral("Check3"), QStringLiteral("VENDUTA"), 4, 5)->setVisible(false);

    auto *costi = new PannelloPratica(QStringLiteral("Picture5"), QStringLiteral("COSTI E PREZZI"), this);
    costi->txtField(c, 61, QStringLiteral("PREZZO ACQUISTO"), 0, 0)
        ->setToolTip(QStringLiteral("Digitare il prezzo di acquisto del veicolo"));
    costi->txtField(c, 43, QStringLiteral("COSTO PASSAGGIO"), 1, 0);
    costi->txtField(c, 44, QStringLiteral("COSTO TRASPORTO"), 2, 0);
    costi->txtField(c, 63, QStringLiteral("TOTALE RIPARAZIONI"), 3, 0);
    costi->txtField(c, 46, QStringLiteral("SPESE TOTALI"), 4, 0)
        ->setToolTip(QStringLiteral("Campo calcolato"));
    costi->txtField(c, 45, QStringLiteral("MARGINE GUADAGNO"), 5, 0)
        ->setToolTip(QStringLiteral("Digitare il margine del guadagno"));
    costi->txtField(c, 68, QStringLiteral("PREZZO ESPOSTO"), 6, 0);
    costi->memo(QStringLiteral("Text2"), QStringLiteral("RIPARAZIONI"), 7, 0, 1, 12)
        ->setToolTip(QStringLiteral("Elenco riparazioni"));

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(acquisto, 0, 0);
    griglia->addWidget(veicolo, 1, 0);
    griglia->addWidget(costi, 0, 1, 2, 1);
    // The panels keep their height; what is left stays below them.
    griglia->setRowStretch(2, 1);
    griglia->setColumnStretch(0, 4);
    griglia->setColumnStretch(1, 1);
}
