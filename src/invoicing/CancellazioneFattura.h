#pragma once
// Deleting a stored invoice, decided as plain data before anything is asked:
// the question, the dossiers the invoice sells, and what becomes of their
// sold marks. The invoice window asks the plan's questions and runs it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "RicercaTarga.h"
#include "VenditaPratica.h"

class Database;

namespace fatture {

// The stored invoice being deleted, as its record holds it.
struct FatturaDaCancellare {
    registrifatture::RegistroFatture registro = registrifatture::RegistroFatture::FattureIva;
    QString numero;     // NumeroFattura
    QString anno;       // TipoFattura
    QString rifPratica; // "Riferimento Pratica"
    QString tipo;       // FlagFattura, or the window's single type
};

struct PianoCancellazione {
    // Why the invoice cannot be deleted now (a read failed); when set,
    // nothing else is.
    QString errore;
    // "Cancellare questa fattura ???", naming the electronic file already
    // made and the instalments that go with the invoice.
    QString domanda;
    // The dossiers whose sale reference still names this invoice.
    QList<QVariant> vendute; // IdPratica
    QStringList descrizioni; // "n° 12 (targa AB123CD)"
    // Another stored invoice that sells them: they stay sold, named by it.
    std::optional<FatturaDiVendita> altra;

    // No other invoice sells them: the operator is asked whether their sold
    // marks go too (No by default); No keeps the invoice, which they name.
    bool chiedeVendita() const { return !vendute.isEmpty() && !altra; }
    QString domandaVendita() const;
};

// Reads the instalments, the electronic files and the dossiers. Only a
// dossier the invoice's own record names is touched, and only while its
// sale reference is still this invoice: the registers number alike.
PianoCancellazione pianoCancellazione(const FatturaDaCancellare &f, const QList<RegolaSezione> &sezioni);

// The sold marks a dossier of the plan gets once the invoice is gone
// (`togliVendita`: the operator's answer); nullopt leaves them as they are.
std::optional<MarchiPratica> marchiDopoCancellazione(const PianoCancellazione &p, bool togliVendita,
                                                     const MarchiPratica &prima);

// Deletes the invoice through `cancella` (run in a transaction of
// `registro`), its instalments and the dossiers' marks the plan changes:
// all or nothing, even after a crash. Throws DbError.
void eseguiCancellazione(Database &registro, const FatturaDaCancellare &f, const PianoCancellazione &p,
                         bool togliVendita, const std::function<void()> &cancella);

} // namespace fatture
