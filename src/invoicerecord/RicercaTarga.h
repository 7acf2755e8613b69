#pragma once
// The plate look-up of an invoice window, without widgets: when the operator
// leaves the plate box, the section of the invoice's own type fills the
// invoice from the dossier with that plate, from the rental letter with that
// number, or with the fixed texts of the types typed by hand. Each window
// gives its table of sections; the frame is the same.
//
// Contract: the plate reaches SQL only as a bound value and is matched
// exactly, without regard to case, once trimmed. Several dossiers with one
// plate: the operator picks one. No dossier or letter: "Targa non trovata
// !!!" and every box keeps what was typed. A dossier already sold, or a
// letter already invoiced, is used again only when the operator says so. A
// dossier of the wrong purchase scheme is refused with the type's message
// and the pending invoice is dropped by the window. Database failures are
// told and count as nothing found.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "Currency.h"
#include "PraticaSnapshot.h"
#include "RegistriFatture.h"
#include "TabellaTipi.h"
#include "TotaliFattura.h"

class Database;

namespace fatture {

// The invoice as the window's boxes hold it.
struct CaselleFattura {
    QString numero;        // casellafattura::NumeroFattura
    QString anno;          // casellafattura::AnnoFattura
    QString targa;         // casellafattura::Targa
    QString riferimento;   // casellafattura::RiferimentoPratica, Riferimento Pratica
    QString tipoDocumento; // Combo1
    QString cliente;       // casellafattura::Cliente
    QString indirizzo;     // casellafattura::IndirizzoCliente
    QString citta;         // casellafattura::CittaCliente
    QString cap;           // casellafattura::CapCliente
    QString provincia;     // casellafattura::ProvCliente
    QString partitaIva;    // casellafattura::PIvaCliente
    QString codiceFiscale; // casellafattura::CodFiscCliente
    QString codiceCliente; // Text11
    QString marca;         // casellafattura::Marca
    QString modello;       // casellafattura::Modello
    QString telaio;        // casellafattura::Telaio
    QString finanziaria;   // Text15
    QString tipoPagamento; // casellafattura::Note, "NOTE"
    QString descrizione;   // Text6
    regolefatture::CaselleTotali totali;
    bool operator==(const CaselleFattura &) const = default;
};

// A dossier the look-up found: its stored texts (letturapratica::praticaCorrente) and
// the two amounts the invoice takes exactly as stored.
struct PraticaTrovata {
    PraticaSnapshot pratica;
    std::optional<Currency> prezzoVendita;    // nullopt when Null
    std::optional<Currency> importoPagamento; // nullopt when Null
};

// What the look-up reads of a rental letter (Noleggio of Noleggio.mdb).
struct LetteraNoleggio {
    QString nLettera, idCliente, denominazione, cognome, nome;
    QString indirizzoResidenza, capResidenza, luogoResidenza, provinciaResidenza;
    QString indirizzo, cap, citta, provincia, pIva, veicolo, targa;
    std::optional<Currency> totale; // TotaleCostoNoleggio, nullopt when Null
    bool fatturata = false;
};

// The dossiers whose plate is `targa`, by the one plate rule of every
// look-up (letturapratica::chiaviConTarga). Throws DbError.
QList<PraticaTrovata> praticheTrovate(Database &pratiche, const QString &targa);
// The letter numbered `numero`; nullopt when the text is not a whole number
// or no letter has it. Throws DbError.
std::optional<LetteraNoleggio> letteraNoleggio(Database &noleggio, const QString &numero);

// How a section fills the invoice (each type's in TabellaTipi.h).
using regolefatture::Sezione;

// The look-up of one type code in one window, as its row in the type table
// has it.
struct RegolaSezione : regolefatture::RicercaTipo {
    QString codice;
    // The dossier found becomes the one saving marks sold.
    bool segnaPratica = false;
    // The totals run at the end; nullopt for none.
    std::optional<regolefatture::ProceduraTotali> procedura = std::nullopt;
};

// The sections of a register's window: its types that have a look-up.
QList<RegolaSezione> sezioniRegistro(registrifatture::RegistroFatture registro);
// The sections of the vehicle and rental invoice window.
const QList<RegolaSezione> &sezioniVeicoli();
// The sections of the commission invoice window (codes "1" to "16").
const QList<RegolaSezione> &sezioniProvvigioni();
// The sections of the margin-scheme window: "3", and "12" of stored invoices.
const QList<RegolaSezione> &sezioniMargine();
// The section of a type code, nullptr when the window has none.
const RegolaSezione *sezioneDelTipo(const QList<RegolaSezione> &sezioni, const QString &tipo);

// MK MD TARGA: AB123CD TELAIO N.: T1
QString descrizioneVeicolo(const QString &marca, const QString &modello, const QString &targa,
                           const QString &telaio);

// The boxes a dossier fills for a section (not the totals).
void compilaDaPratica(const RegolaSezione &regola, const PraticaTrovata &p, CaselleFattura &c);
// The boxes a rental letter fills (not the totals).
void compilaDaLettera(const LetteraNoleggio &l, CaselleFattura &c);

// A letter or dossier not found leaves nothing of the one shown before: the
// boxes that still hold what the look-up filled from it (`compilate`) are
// emptied; what the operator typed since stays.
void togliDatiCompilati(const CaselleFattura &compilate, CaselleFattura &c);
// A plate or letter number as the look-up matches it: in capitals, without blanks.
QString chiaveRicerca(const QString &targa);

// What the look-up asks of the window.
struct Interazione {
    std::function<void(const QString &)> avvisa;              // an OK message
    std::function<void(const QString &)> rifiuta;             // the scheme refusal
    std::function<bool(const QString &)> chiedi;              // Yes/No; true on Yes
    std::function<int(const QList<PraticaTrovata> &)> scegli; // index, -1 when none chosen
};

struct ContestoRicerca {
    Database *pratiche = nullptr;
    Database *noleggio = nullptr;
    Database *registro = nullptr; // the window's invoice register
    QString tabellaRegistro;
    // The register, named by the dossiers' sale references.
    registrifatture::RegistroFatture registroFatture = registrifatture::RegistroFatture::FattureIva;
    QByteArray fatturaCorrente;             // bookmark of the invoice being edited; empty while adding
    bool aggiunta = false;                  // a new invoice (not yet stored)
    regolefatture::IngressiTotali ingressi; // rates; `lordo` is set by the look-up
};

struct EsitoRicerca {
    enum class Stato {
        Compilata,     // the boxes were filled
        NessunaAzione, // nothing to do for this type
        NonTrovata,    // told; every box as typed
        Rinuncia,      // the operator declined; every box as typed
        Rifiutata      // scheme refusal: the window drops the pending invoice
    };
    Stato stato = Stato::NessunaAzione;
    // The dossier that saving marks sold, when the section locates one.
    std::optional<PraticaTrovata> praticaIndividuata;
    // The dossier whose price the totals of type "13" take.
    std::optional<PraticaTrovata> praticaPrezzo;
    bool focusImponibile = false;
};

// Runs the section of the invoice's type on the boxes.
EsitoRicerca eseguiRicerca(const RegolaSezione &regola, const ContestoRicerca &ctx, CaselleFattura &c,
                           const Interazione &io);

// Both invoice editors, before an invoice sells a dossier: the question
// "…risulta già venduta con la fattura n° … Fatturarla di nuovo ???" when
// the dossier's sale reference names another invoice than `questa` (its
// register, number and year; either form of its reference counts as this
// one); nullopt when the dossier is free or already names this invoice.
std::optional<QString> domandaGiaVenduta(const PraticaSnapshot &pratica,
                                         const registrifatture::RiferimentoFattura &questa);

// The texts of the look-up.
QString messaggioTargaNonTrovata();
QString messaggioLetteraNonTrovata();

} // namespace fatture
