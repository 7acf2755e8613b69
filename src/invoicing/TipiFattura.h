#pragma once
// The invoice types of an invoice window (the option buttons and the codes
// they write into FlagFattura), read from its register's type table
// (TabellaTipi.h), and the fixed lists of the invoice record: document
// types, payment terms and payment methods. The lists are the same in every
// window.
#include <QList>
#include <QString>
#include <QStringList>

#include "TabellaTipi.h"

namespace fatture {

using regolefatture::StatoOpzione;

struct TipoFattura {
    int opzione;        // OptionN
    QString codice;     // written into FlagFattura by "Aggi&ungi"
    QString didascalia; // caption, trailing blanks included
    StatoOpzione stato = StatoOpzione::Attiva;
};

// The options of a register's window, in the order its type panel shows
// them (Option1 .. Option16).
QList<TipoFattura> tipiFattura(registrifatture::RegistroFatture registro);
// The sixteen options of the vehicle and rental invoice window.
const QList<TipoFattura> &tipiFatturaVeicoli();
// The sixteen options of the commission invoice window (codes "1" to "16").
const QList<TipoFattura> &tipiFatturaProvvigioni();

// The type of an option number, nullptr when the table has none.
const TipoFattura *tipoDellOpzione(const QList<TipoFattura> &tipi, int opzione);
// The type of a code, nullptr when the table has none.
const TipoFattura *tipoDelCodice(const QList<TipoFattura> &tipi, const QString &codice);

// The 24 entries of the document-type list, in order. Entries 9, 12, 14, 15,
// 19, 22 and 24 only continue the text of the entry before them.
const QStringList &vociTipoDocumento();
// True for an entry that names a document type ("TD01 - Fattura"); false for
// a continuation fragment ("dall’estero") and for any other text. The empty
// text counts as storable (no document type chosen).
bool tipoDocumentoMemorizzabile(const QString &voce);
// The entry that names the document type of a list entry: the entry itself,
// or for a fragment the entry it continues. Empty when the text is not in the list.
QString tipoDocumentoDellaVoce(const QString &voce);

} // namespace fatture
