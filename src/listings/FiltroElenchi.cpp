/*
 * Turns a filter typed by the operator into the query that selects the records of a listing. Two
 * constant tables hold one row per filter mode, with its fixed condition, the fields its dates and
 * name apply to, its sort order, its listing code and a function that builds its title.
 * preparaFiltro looks the mode up in the table it is given, checks what was typed, and assembles
 * the SQL on Pratica with the typed values kept apart as bound parameters. The result is either a
 * refusal with its message or a selection with SQL, parameters, title, code and context. Nothing
 * is run here.
 */
#include "FiltroElenchi.h"

#include "Conversions.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"

namespace elenchi {

const QString messaggioDateVuote = QStringLiteral("Inserire le date per il filtro !!!!");

namespace {

// Gives "01/01/2024 al 31/01/2024" from the dates as typed, with no "dal" in front, so each title
// supplies its own lead-in and spacing.
QString periodo(const FiltroElenco &f)
{
    return f.dal + QStringLiteral(" al ") + f.al;
}

// Rows are filled by position, so two neighbouring members of the same type can be swapped without
// the compiler noticing. The first string is the mode looked up, the last one the listing code
// handed on, and they are separate numberings: mode "4" gives code "5", mode "5000" gives code
// "500". Field names and conditions go into the SQL text as they stand, so they must stay
// constants and never carry typed text.
const QList<ModoFiltro> tabellaElenco = {
    {QString(),
     true,
     false,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = True"),
     {},
     QStringLiteral("[DataVendita]"),
     QStringLiteral("2"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco Veicoli Venduti dal ") + periodo(f);
     }},
    {QStringLiteral("5000"),
     true,
     false,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = True and [IvaAcquisto] = False"),
     {},
     QStringLiteral("[DataVendita]"),
     QStringLiteral("500"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco vendite con Iva dal ") + periodo(f);
     }},
    {QStringLiteral("6000"),
     true,
     false,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = True and [IvaAcquisto] = True"),
     {},
     QStringLiteral("[DataVendita]"),
     QStringLiteral("600"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco vendite con margine dal ") + periodo(f);
     }},
    {QStringLiteral("2000"),
     true,
     false,
     QStringLiteral("DataCarico"),
     {},
     {},
     QStringLiteral("[DataCarico]"),
     QStringLiteral("2000"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco veicoli acquistati dal ") + periodo(f);
     }},
    {QStringLiteral("10000"),
     true,
     false,
     QStringLiteral("DataCarico"),
     QStringLiteral("[Venduta] = False"),
     {},
     QStringLiteral("[DataCarico]"),
     QStringLiteral("1"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco veicoli in giacenza al ") + f.al;
     }},
    {QStringLiteral("100"),
     true,
     false,
     QStringLiteral("DataCarico"),
     QStringLiteral("[IvaAcquisto] = False"),
     {},
     QStringLiteral("[DataCarico]"),
     QStringLiteral("100"),
     [](const FiltroElenco &f) -> QString { return QStringLiteral("Elenco acquisti con Iva") + periodo(f); }},
    {QStringLiteral("200"),
     true,
     false,
     QStringLiteral("DataCarico"),
     QStringLiteral("[IvaAcquisto] = True"),
     {},
     QStringLiteral("[DataCarico]"),
     QStringLiteral("200"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco veicoli acquistati con margine ") + periodo(f);
     }},
    {QStringLiteral("3"),
     true,
     false,
     QStringLiteral("DataScadenzaBollo"),
     QStringLiteral("[Venduta] = False"),
     {},
     QStringLiteral("[DataScadenzaBollo]"),
     QStringLiteral("3"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco veicoli in scadenza bollo dal ") + periodo(f);
     }},
    {QStringLiteral("4"),
     false,
     true,
     {},
     QStringLiteral("[Venduta] = False"),
     QStringLiteral("Canale"),
     QStringLiteral("[Marca],[Modello]"),
     QStringLiteral("5"),
     [](const FiltroElenco &f) -> QString { return QStringLiteral("Elenco veicoli ") + f.canale; }},
    {QStringLiteral("8000"),
     true,
     true,
     QStringLiteral("DataFatturaAcquisto"),
     {},
     QStringLiteral("Canale"),
     QStringLiteral("[DataFatturaAcquisto]"),
     QStringLiteral("55"),
     [](const FiltroElenco &f) -> QString {
         // The name appears as it was typed, so a pattern with wildcards is printed in the title
         // as a pattern.
         return QStringLiteral("Elenco veicoli acquistati dal ") + periodo(f) + QStringLiteral(" per ") +
                f.canale;
     }},
    {QStringLiteral("9000"), true, true, QStringLiteral("DataVendita"), QStringLiteral("[Venduta] = True"),
     QStringLiteral("Canale"), QStringLiteral("[DataVendita]"), QStringLiteral("56"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco veicoli venduti dal ") + periodo(f) + QStringLiteral(" per ") +
                f.canale;
     }},
};

// Modes restart from "1" here and overlap those of the other table: "3" selects by
// DataScadenzaBollo there and by Rivenditore here. The codes do not overlap, so a code still
// identifies one listing. No row gives a sort order, which leaves the order of the records to the
// database.
const QList<ModoFiltro> tabellaElenco1 = {
    {QStringLiteral("1"),
     false,
     true,
     {},
     QStringLiteral("[Venduta] = False"),
     QStringLiteral("Fornitore"),
     {},
     QStringLiteral("6"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco Veicoli in Carico a ") + f.canale;
     }},
    {QStringLiteral("2"),
     true,
     true,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = False"),
     QStringLiteral("Rivenditore"),
     {},
     QStringLiteral("7"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco Veicoli in Giacenza da ") + f.canale + QStringLiteral(" dal ") +
                periodo(f);
     }},
    {QStringLiteral("3"),
     true,
     true,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = True"),
     QStringLiteral("Rivenditore"),
     {},
     QStringLiteral("8"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco Veicoli Venduti da ") + f.canale + QStringLiteral(" dal ") +
                periodo(f);
     }},
    {QStringLiteral("4"),
     true,
     true,
     QStringLiteral("DataVendita"),
     QStringLiteral("[Venduta] = True"),
     QStringLiteral("Finanziaria"),
     {},
     QStringLiteral("9"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco Veicoli Venduti con finanziamento ") + f.canale +
                QStringLiteral(" dal ") + periodo(f);
     }},
    {QStringLiteral("5"),
     true,
     true,
     QStringLiteral("DataCdp"),
     QStringLiteral("[Venduta] = True"),
     QStringLiteral("Agenzia"),
     {},
     QStringLiteral("10"),
     [](const FiltroElenco &f) -> QString {
         return QStringLiteral("Elenco C.D.P Consegnati a ") + f.canale + QStringLiteral(" dal ") +
                periodo(f);
     }},
};

} // namespace

// The reference stays good for the whole run, but the table is filled during static
// initialisation: another file's static initialiser must not read it.
const QList<ModoFiltro> &modiElenco()
{
    return tabellaElenco;
}

const QList<ModoFiltro> &modiElenco1()
{
    return tabellaElenco1;
}

// The checks run in a fixed order (mode, name pattern, dates) and the first that fails returns, so
// the operator gets one message at a time and no partial selection.
EsitoFiltro preparaFiltro(const QList<ModoFiltro> &modi, const FiltroElenco &filtro)
{
    const ModoFiltro *modo = nullptr;
    // An empty mode is a valid key in the first table, where it selects the sold vehicles; in the
    // second it matches no row and is refused.
    for (const ModoFiltro &m : modi)
        if (m.modo == filtro.modo) {
            modo = &m;
            break;
        }
    if (!modo)
        return FiltroNonValido{QStringLiteral("Elenco non previsto (modo \"%1\") !!!").arg(filtro.modo)};

    // The two lists grow together: parameters are matched to the question marks by position, so
    // each condition with a "?" must append its value in the same order. Moving one block means
    // moving its values too.
    QStringList condizioni;
    QVariantList parametri;
    if (!modo->condizione.isEmpty())
        condizioni << modo->condizione;
    // The name before the period: in a pass over the table it turns most
    // rows away before their dates are compared, which costs more.
    if (!modo->campoNome.isEmpty()) {
        // A malformed pattern is caught here, before the same text is bound to likeaccess in the
        // query. Only this refusal sets the second member of FiltroNonValido.
        if (!sqlfn::likeAccess(filtro.canale, QString()))
            return FiltroNonValido{QStringLiteral("Modello non valido nella casella \"%1\" (una \"[\" senza "
                                                  "la sua \"]\", o \"[]\" vuota): %2 !!!")
                                       .arg(modo->campoNome.toUpper(), filtro.canale),
                                   true};
        // The wider LIKE reads the index; likeaccess keeps the rows the
        // pattern means ('#' a digit, "[A-C]" one of the range).
        condizioni << QStringLiteral("[%1] like ? ESCAPE '\\'").arg(modo->campoNome)
                   << QStringLiteral("likeaccess(?, [%1]) = 1").arg(modo->campoNome);
        // Two values for one name: the converted pattern for LIKE first, then the text as typed
        // for likeaccess.
        parametri << likeDigitato(filtro.canale) << filtro.canale;
    }
    if (modo->usaDate) {
        // Tested before trimming, so a box holding only spaces passes here and goes on to
        // parseDate.
        if (filtro.dal.isEmpty() || filtro.al.isEmpty())
            return FiltroNonValido{messaggioDateVuote};
        const std::optional<QDate> dal = parseDate(filtro.dal.trimmed());
        const std::optional<QDate> al = parseDate(filtro.al.trimmed());
        // DAL is examined first; when both dates are unreadable the message names DAL. Past this
        // loop both optionals hold a date, which the dereferences below rely on.
        for (const auto &[data, testo, nome] :
             {std::tuple{dal, filtro.dal, "DAL"}, std::tuple{al, filtro.al, "AL"}})
            if (!data)
                return FiltroNonValido{dataconv::notADate(QLatin1String(nome), testo)};
        // Both bounds inclusive, compared as days: a stored time never drops
        // the last day, and the last day a date holds (31/12/9999) has no
        // day after it to stop before.
        condizioni << QStringLiteral("[%1] >= ?").arg(modo->campoData);
        // Records whose date is Null fail this comparison and are left out of a dated listing.
        parametri << QVariant(*dal);
        // With al = 31/12/2024 the bound is < 01/01/2025, so a sale stored at 18:30 on the 31st is
        // kept. With 31/12/9999 the next day falls in year 10000 and no upper condition is added.
        if (const QDate dopo = al->addDays(1); dopo.year() <= 9999) {
            condizioni << QStringLiteral("[%1] < ?").arg(modo->campoData);
            parametri << QVariant(dopo);
        }
    }
    // Mode "9000" ends up with [Venduta] = True, the two name conditions and the two date bounds,
    // joined by "and" and sorted by [DataVendita], with four parameters: two for the name, then
    // two dates.
    QString sql = QStringLiteral("select * from [Pratica]");
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" and "));
    if (!modo->ordine.isEmpty())
        sql += QStringLiteral(" order by ") + modo->ordine;

    SelezioneElenco s;
    s.sql = sql;
    s.parametri = parametri;
    // The title is built only after the checks, from the typed text rather than the parsed dates,
    // so it repeats the operator's own date format.
    s.titolo = modo->titolo(filtro);
    s.codice = modo->codice;
    // Untrimmed and unconverted, as the printed listing's titles expect the words the operator
    // typed.
    s.contesto = {filtro.dal, filtro.al, filtro.canale};
    return s;
}

} // namespace elenchi
