#pragma once
// The car-tax suspension list as plain data: the four-month periods, the
// vehicle categories, the entries made from a dossier, the header of a
// period and the rows of a list. No widget here; the windows and the tests
// call these functions.
//
// Every function that stores something does it in one transaction and
// reports what happened in its outcome: a message is shown only for what
// was really done. Database failures never throw out of these functions.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

struct PraticaSnapshot;

namespace esenzione {

// A year ("yyyy") and a four-month period ("1" to April, "2" to August,
// "3" to December).
struct Periodo {
    QString anno;
    QString quadrimestre;
    bool operator==(const Periodo &) const = default;
};

// The period whose last day is `scadenza` ("dd/mm/yyyy", "30/4/2025" too):
// 30/04, 31/08 or 31/12; nullopt for any other date, an empty box or a
// text that is no date.
std::optional<Periodo> periodoDaScadenza(const QString &scadenza);

// The year and period as typed in the chooser: four digits and 1, 2 or 3
// (blanks around them ignored). nullopt otherwise.
std::optional<Periodo> periodoDigitato(const QString &anno, const QString &quadrimestre);
// The message for a refused year or period.
QString messaggioPeriodoErrato();

// The name of a vehicle category code: the full table (up to 29
// characters) or the short one (up to 16). Exact, case-sensitive; empty
// when the table lacks the code.
QString nomeCategoria(const QString &codice, bool completa);

struct EsitoVoce {
    bool memorizzata = false;
    // What to show the operator; empty when the operator declined and
    // nothing more is to be said.
    QString messaggio;
};

// Asks the operator a Yes/No question (text, title); true for Yes.
using DomandaSiNo = std::function<bool(const QString &testo, const QString &titolo)>;

// The two entries of a dossier, as the dossier window holds it; a dossier
// not stored (Null idPratica) is refused with a message and nothing asked.
// "INSERISCI IN ESENZIONE": one "A" row of the dossier's plate and category
// in the period of its suspension's end date (dataScadenzaEsenzione), dated
// as its purchase document (dataFatturaAcquisto) with its purchase
// protocol (repertorioAcquisto) and the deed's author (cfNotaio), the
// company's identity from Intestazione (Tabelle.mdb).
EsitoVoce inserisciAcquisto(const PraticaSnapshot &pratica, const DomandaSiNo &domanda);
// "COMUNICAZIONE VENDITA": one "V" row in the period of the communication
// (dataScadenzaComunicazione), dated as the sale deed
// (dataRepertorioNotaio, repertorioNotaio, cfNotaio), to the buyer's tax
// code or else VAT number and province.
EsitoVoce inserisciVendita(const PraticaSnapshot &pratica, const DomandaSiNo &domanda);

// A row of table Esenzione; Null fields are invalid QVariants, dates QDate.
struct RigaEsenzione {
    qint64 id = 0;
    QVariant operazione, targa, categoria, categoria1, dataCarico, dataScarico, cfFornitore, provincia,
        cfNotaio, repertorio;
};

// The header of a period (Intese) as stored.
struct TestataEsenzione {
    QVariant denominazione, provincia, comune, cf, nRecords, importo, quietanza, dataVersamento,
        dataEsenzione;
};

// The company header (Intestazione) fields the list uses; missing fields empty.
struct DatiAzienda {
    QString ragioneSociale, cognome, nome, nominativo, partitaIva, codiceFiscale, indirizzo, citta, provincia,
        telefono, fax;
};

// The operation codes of a list: "A" taken into stock, "V" sold, "R".
bool operazioneValida(const QString &codice);
// Empty when `codice` is one of them; else what is wrong, naming the row
// as `dove` does ("Riga 2 (targa AB123CD)").
QString erroreOperazione(const QString &dove, const QString &codice);
// "Riga 2 (targa AB123CD)": how messages name a row of the list (from 1).
QString nomeRigaEsenzione(int riga, const QString &targa);

// The query of a period's rows, every "A" before every "V", and its values.
QString queryRighe();
QString queryTestata();
QVariantList parametri(const Periodo &p);

// The rows of a period in list order. Throws DbError.
QList<RigaEsenzione> leggiRighe(const Periodo &p);
// The header of a period, nullopt when none. Throws DbError.
std::optional<TestataEsenzione> leggiTestata(const Periodo &p);
// The company header; all empty without one. Throws DbError.
DatiAzienda leggiAzienda();

// "Nuova Esenzione": creates the header of the period from the company
// header, unless one exists.
EsitoVoce creaTestata(const Periodo &p, const QDate &oggi = QDate::currentDate());

} // namespace esenzione
