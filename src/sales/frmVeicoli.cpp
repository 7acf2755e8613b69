/*
 * Sets up the rental vehicle window by describing the register as data and leaving the controls
 * and their behaviour to a Registro. configurazione() fills one RegistroConfig with the table,
 * boxes, check boxes, grid columns, geometry in twips and texts. The constructor runs
 * createControls(), which builds the Registro from that description, restyles its boxes and then
 * copies its control pointers into the window's own members. The Registro has to exist before
 * anything else touches those members, because the handlers in the class forward to it.
 */
#include "frmVeicoli.h"

#include "DataControl.h"
#include "EvidenziaCampo.h"

using namespace vendite::casellaveicolo;

namespace {

// Box at x, y with width w (twips); its label sits above it.
registri::CampoRegistro campo(vendite::casellaveicolo::CasellaVeicolo indice, const char *nome, int lunghezza,
                              const char *etichetta, int x, int y, int w,
                              Qt::Alignment allinea = Qt::AlignLeft, const char *importo = "",
                              const char *numero = "")
{
    // The box is 400 high and its label 255, starting 260 higher, so 5 twips stay free between
    // them: a box at y = 300 has its label from 40 to 295.
    return {indice,
            QString::fromLatin1(nome),
            QString::fromUtf8(etichetta),
            lunghezza,
            QString(),
            QRect(x, y, w, 400),
            QRect(x, y - 260, w, 255),
            allinea,
            QString::fromUtf8(importo),
            QString::fromUtf8(numero)};
}

// Four rows in two columns: label, then the box.
registri::SpuntaRegistro spunta(int n, const char *nome, const char *etichetta)
{
    // Numbers start at 1 and fill one column before the next. For n = 6 both column and row are 1,
    // so the check box lands at x 6700, y 4400 and its label at x 4440.
    const int colonna = (n - 1) / 4;
    const int riga = (n - 1) % 4;
    return {n, QString::fromLatin1(nome), QString::fromUtf8(etichetta),
            QRect(2500 + colonna * 4200, 3900 + riga * 500, 400, 300),
            QRect(240 + colonna * 4200, 3900 + riga * 500, 2200, 300)};
}

} // namespace

// Static and built anew at each call, so the description can be read without creating a window.
registri::RegistroConfig frmVeicoli::configurazione()
{
    registri::RegistroConfig c;
    c.database = QStringLiteral("Veicoli.mdb");
    c.tabella = QStringLiteral("Veicoli");
    // The statement stops after "order by", so it is not complete SQL until a sort column is
    // appended.
    c.ordinamento = QStringLiteral("select * from [Veicoli] order by  ");
    c.coloreFocus = EvidenziaCampo::azzurro();
    // Each box is numbered by its constant, not by its place in this list: Km is 14 although it
    // comes seventh. Km passes a name as numero, the daily rate passes one as importo.
    c.campi = {
        campo(Marca, "Marca", 50, "Veicolo Marca:", 240, 300, 6000),
        campo(Modello, "Modello", 70, "Veicolo Versione:", 240, 1000, 8000),
        campo(Targa, "Targa", 15, "Targa:", 240, 1700, 2400),
        campo(Colore, "Colore", 50, "Colore:", 3000, 1700, 5240),
        campo(Telaio, "Telaio", 30, "Telaio:", 240, 2400, 5000),
        campo(Alimentazione, "Alimentazione", 20, "Alimentazione:", 240, 3100, 3000),
        campo(Km, "Km", 20, "Kilometri:", 240, 6400, 2200, Qt::AlignRight, "", "Kilometri"),
        campo(Categoria, "Categoria", 10, "Categoria:", 3000, 6400, 1500, Qt::AlignHCenter),
        campo(ImportoGiornaliero, "ImportoGiornaliero", 11, "Importo Giornaliero:", 5000, 6400, 2200,
              Qt::AlignRight, "Importo Giornaliero"),
    };
    c.spunte = {
        spunta(1, "Pelle", "Interni in Pelle:"),         spunta(2, "Autoradio", "Autoradio:"),
        spunta(3, "Fendinebbia", "Fendinebbia:"),        spunta(4, "Antifurto", "Antifurto:"),
        spunta(5, "Climatizzata", "Climatizzatore:"),    spunta(6, "TettoApribile", "Tetto Apribile:"),
        spunta(7, "AirbagConducente", "Air Bag Cond.:"), spunta(8, "AirbagPasseggero", "Air Bag Pass.:"),
    };
    c.colonne = {{QStringLiteral("Veicolo"), QStringLiteral("Marca"), {}, 3000},
                 {QString(), QStringLiteral("Modello"), {}, 4500},
                 {QStringLiteral("Targa"), QStringLiteral("Targa"), {}, 1800}};
    c.caselleInConsultazione = true;
    c.captionModifica = QStringLiteral("M&odifica");
    c.captionSalva = QStringLiteral("&Salva");
    c.captionElimina = QStringLiteral("E&limina");
    c.captionChiudi = QStringLiteral("&Chiudi");
    c.salvaPrimaDiElimina = true;
    c.tooltipPulsanti = false;
    // The widest box ends at x 8240, so the grid can start at 8700; it ends at 18800, inside the
    // window's 19095.
    c.griglia = QRect(8700, 120, 10100, 8000);
    c.dati = QRect(240, 7200, 7000, 400);
    c.captionDati = QStringLiteral(" ");
    // Steps of 3700 leave 300 between buttons 3400 wide. The fifth starts at 15040 and ends at
    // 18440, so a sixth would not fit in the window.
    c.primoPulsante = QRect(240, 8700, 3400, 900);
    c.passoPulsanti = 3700;
    c.dimensione = QSize(19095, 9900);
    c.nessunoDaModificare = QStringLiteral("Nessun veicolo da modificare !!!");
    c.nessunoDaEliminare = QStringLiteral("Nessun veicolo da eliminare !!!");
    c.nomeRecord = QStringLiteral("veicolo");
    return c;
}

frmVeicoli::frmVeicoli()
{
    createControls();
}

void frmVeicoli::createControls()
{
    setObjectName(QStringLiteral("frmVeicoli"));
    setWindowTitle(QStringLiteral("Veicoli"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 255));
    setPalette(pal);

    registro = new Registro(this, configurazione(), this);
    // A vehicle never stored is named in the question.
    registro->datPrimaryRS->setQuestion(
        QStringLiteral("Salvare ???"), QStringLiteral("Il nuovo veicolo non è stato salvato.\nSalvarlo ???"));
    setFixedSize(registro->size());
    setBordoFisso(true);

    // Large blue figures in the boxes, yellow check boxes.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    // Changing a copy of each box's own palette keeps its other colours; only the text turns blue.
    for (TextBox *t : registro->txtFields.items()) {
        t->setFont(f);
        QPalette p = t->palette();
        p.setColor(QPalette::Text, Qt::blue);
        t->setPalette(p);
    }
    // With the tick image removed, the thicker border is what tells a checked box from an
    // unchecked one.
    for (QCheckBox *c : registro->Check.items())
        c->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { background: yellow; border: 1px solid black; }"
                           "QCheckBox::indicator:checked { background: yellow; image: none; "
                           "border: 4px solid black; }"));

    // These members are aliases set once, here. A control that the Registro replaced later would
    // not be seen through them.
    datPrimaryRS = registro->datPrimaryRS;
    // A new plate goes only where no letter names the vehicle by the old one.
    DBGrid1 = registro->DBGrid1;
    txtFields = registro->txtFields;
    Check = registro->Check;
    cmdInserisci = registro->cmdInserisci;
    cmdModifica = registro->cmdModifica;
    cmdAggiorna = registro->cmdAggiorna;
    cmdCancella = registro->cmdCancella;
    cmdChiudi = registro->cmdChiudi;
}
