#pragma once

namespace vendite {
// `Noleggio` of Noleggio.mdb, one rental letter (dossier) a record: the
// rental window writes it, the rental list finds it, the vehicle invoice
// window bills it by `NLettera`.
void declareNoleggioTable();

} // namespace vendite
