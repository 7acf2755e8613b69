#pragma once
// The filter modes of the two listing filters as tables: which boxes a mode
// reads, the selection it runs on `Pratica`, the title it gives the listing
// window and the listing code. Plain code: the windows hand in the typed
// texts and get back the query (typed values only as bound values), or the
// message to show.
#include <QList>
#include <QString>
#include <QVariantList>
#include <variant>

#include "ElencoStampa.h"

namespace elenchi {

// A selection ready for the listing window.
struct SelezioneElenco {
    QString sql;
    QVariantList parametri;
    QString titolo; // the window's title label
    QString codice; // the listing code
    ContestoFiltro contesto;
};

// The typed texts of a filter window.
struct FiltroElenco {
    QString modo;
    QString dal;
    QString al;
    QString canale; // channel (frmElenco) or name (frmElenco1)
};

// Why a filter did not run: the message for the operator.
struct FiltroNonValido {
    QString messaggio;
    bool nome = false; // the channel or name box is refused, not a date
};

using EsitoFiltro = std::variant<SelezioneElenco, FiltroNonValido>;

// One mode of a filter window.
struct ModoFiltro {
    QString modo;       // as the opener writes it into the hidden box
    bool usaDate;       // reads DAL and AL
    bool usaCanale;     // reads the channel or name box
    QString campoData;  // the date field the period bounds, empty when none
    QString condizione; // fixed part of the WHERE clause
    QString campoNome;  // field compared with the channel or name, empty when none
    QString ordine;     // ORDER BY list, empty for none
    QString codice;     // listing code
    // The title from DAL, AL and the channel or name.
    QString (*titolo)(const FiltroElenco &);
};

// Modes of frmElenco (the empty mode first) and of frmElenco1 ("1" to "5").
const QList<ModoFiltro> &modiElenco();
const QList<ModoFiltro> &modiElenco1();

// Checks the typed dates the mode reads and builds the selection. Empty
// dates: "Inserire le date per il filtro !!!!"; a date that is not a day
// "dd/mm/yyyy": a message naming it. Both bounds are days and both are
// included, 31/12/9999 too. The channel or name is a pattern whose
// wildcards act as typed (sqlfn::likeAccess); one that is no pattern is
// refused, naming its box. An unknown mode is reported too.
EsitoFiltro preparaFiltro(const QList<ModoFiltro> &modi, const FiltroElenco &filtro);

extern const QString messaggioDateVuote; // "Inserire le date per il filtro !!!!"

} // namespace elenchi
