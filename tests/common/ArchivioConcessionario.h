#pragma once
// A dealer's archive shared by the tests that go through the whole program:
// the working parameters, the company, a customer of Turin and the vehicles
// bought from him. The tables are those the program declares at start.
#include <QString>
#include <QVariantMap>

namespace testsupport {

// VAT 22 %, disabled buyers' VAT 4 %, withholding 23 %, in euro, with the
// sender of the electronic invoices.
void parametriConcessionario();
// The company of Forlì, its name long, with an apostrophe and an accent.
void intestazioneConcessionario();
// D'Annunzio Nicolò of Turin; returns its IdCliente.
QString clienteConcessionario();
// A vehicle in stock with `cliente` as its owner; `veicolo` gives the rest
// (make, model, prices, …).
void praticaConcessionario(int rif, const QString &targa, const QString &cliente, const QVariantMap &veicolo);

} // namespace testsupport
