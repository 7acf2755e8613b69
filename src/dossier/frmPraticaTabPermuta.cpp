/*
 * Builds the trade-in tab from three panels: vehicle and owner, notes, and buttons. The data boxes
 * are registered by index in the shared PraticaControlli, while the buttons only receive object
 * names here and no click is connected.
 */
#include "frmPraticaTabPermuta.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frmPraticaUi.h"
#include "CasellePratica.h"

namespace C = casellapratica;

frmPraticaTabPermuta::frmPraticaTabPermuta(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    auto *permuta =
        new PannelloPratica(QStringLiteral("Picture13"), QStringLiteral("VEICOLO IN PERMUTA"), this);
    // The panel is five columns wide: this row spans 2 + 2 + 1, and the owner's row 2 + 3. A new
    // field has to fit that count or it widens the grid for all rows.
    permuta->txtField(c, C::MarcaPermuta, QStringLiteral("VEICOLO MARCA"), 0, 0, 2);
    permuta->txtField(c, C::ModelloPermuta, QStringLiteral("VEICOLO MODELLO"), 0, 2, 2);
    permuta->txtField(c, C::TargaPermuta, QStringLiteral("TARGA"), 0, 4);
    permuta->txtField(c, C::DataScadenzaBolloPermuta, QStringLiteral("SCADENZA BOLLO"), 1, 0);
    permuta->txtField(c, C::DataConsegnaPermuta, QStringLiteral("DATA CONSEGNA"), 1, 1);
    permuta->txtField(c, C::ImportoPermuta, QStringLiteral("IMPORTO"), 1, 2);
    permuta->txtField(c, C::IntestatarioPermuta, QStringLiteral("INTESTATARIO"), 2, 0, 2);
    permuta->txtField(c, C::IndirizzoPermuta, QStringLiteral("INDIRIZZO"), 2, 2, 3);
    permuta->txtField(c, C::CittaPermuta, QStringLiteral("CITTA'"), 3, 0);
    // The button takes the cell right after the town. It shows an icon without text, so the
    // tooltip is what explains it.
    permuta->bottoneCerca(QStringLiteral("Command25"), QStringLiteral("Cerca la località dell'intestatario"),
                          3, 1);
    permuta->txtField(c, C::CapPermuta, QStringLiteral("C.A.P."), 3, 2);
    permuta->txtField(c, C::ProvinciaPermuta, QStringLiteral("PROV."), 3, 3);
    permuta->txtField(c, C::TelefonoPermuta, QStringLiteral("TELEFONO"), 3, 4);

    auto *note = new PannelloPratica(QStringLiteral("Picture12"), QString(), this);
    // One column wide and ten text lines high; the empty title leaves out the heading label.
    note->txtFieldMemo(c, C::NotePermuta, QStringLiteral("NOTE SU PRATICA"), 0, 0, 1, 10);

    auto *bottoni = new PannelloPratica(QStringLiteral("Picture2"), QString(), this);
    bottoni->bottone(QStringLiteral("Command19"), QStringLiteral("AGGIUNGI COME NUOVA PRATICA"), 0, 0)
        ->setToolTip(QStringLiteral("Aggiungi come nuova pratica"));
    bottoni->bottone(QStringLiteral("Command9"), QStringLiteral("DICHIARAZIONE VEICOLO IN PERMUTA"), 1, 0);

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(permuta, 0, 0);
    griglia->addWidget(bottoni, 0, 1);
    griglia->addWidget(note, 1, 0, 1, 2);
    // Row 2 holds no widget and absorbs the spare height, keeping the panels at the top.
    griglia->setRowStretch(2, 1);
    griglia->setColumnStretch(0, 4);
    griglia->setColumnStretch(1, 1);
}
