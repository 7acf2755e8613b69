#pragma once
// The payment terms (CondizioniPagamento) and methods (ModalitaPagamento) an
// invoice offers, as the lists show them: "code - description". The code
// before " - " is what the electronic invoice carries.
#include <QStringList>

namespace fatturapa {

const QStringList &condizioniPagamento(); // TP01 .. TP03
const QStringList &modalitaPagamento();   // MP01 .. MP17

} // namespace fatturapa
