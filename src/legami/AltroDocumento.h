#pragma once
// A fiscal document (an invoice of any register, a transport document) that
// reached paper or a file names its buyer there: given another buyer it is
// another document. The stored one stays as it was given, under its number
// and with its first buyer; the change is stored as a new document with the
// next number of its register, and what the links say follows the buyer
// (the instalments, the dossier's sale) goes with the new one. The invoice
// windows and the transport document call this, each with its own words.
#include <QString>
#include <QVariant>
#include <functional>

class Recordset;

namespace legami {

// How a window names the document in the question.
struct DocumentoDato {
    QString documento; // "La fattura n° 3/2026"
    QString giunto;    // "è già stata stampata"
    QString chi;       // "cliente"
    QString nuovo;     // "una nuova fattura"
};

// The question before a document that reached paper or a file is stored
// with another buyer, asked with No as its default button.
QString domandaAltroAcquirente(const DocumentoDato &d);

// `rs` stands on the stored document, open for a change whose boxes are not
// yet written into it. Inside one transaction of its archive: the change is
// left off the stored record, a new record is made with the stored values
// and `numero` in `campoNumero`, `scrivi` writes the boxes into it and
// stores it (the data control's store), and the records that named the
// stored document are carried to the new one as the links declare. The
// stored record keeps every value it had. Throws DbError, nothing written.
void scriviComeAltroDocumento(Recordset &rs, const QString &campoNumero, const QVariant &numero,
                              const std::function<void()> &scrivi);

} // namespace legami
