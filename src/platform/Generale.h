#pragma once
// Shared procedures every window may call: the working rates and the string
// functions over database values.
#include <QString>
#include <QVariant>
#include <optional>

// The working rates: the first record of Parametri (Tabelle.mdb) as it was
// when CaricaParametri last ran; a field left empty there is nullopt.
struct ParametriLavoro {
    std::optional<double> ritenuta;    // "Ritenuta di acconto", percent
    std::optional<double> iva;         // percent
    std::optional<double> ivaDisabili; // percent
    std::optional<bool> euro;
};

// The one way to the rates, for every window and area: read
// parametriLavoro().iva and so on; never read Parametri for them. Every field
// is empty until CaricaParametri runs (the main window runs it at start-up;
// a test loads its own record with it).
const ParametriLavoro &parametriLavoro();

// Loads the rates from the first record of Parametri (Tabelle.mdb), in the
// order Ritenuta, Iva, Euro, IVADisabili. Throws DbError when the database
// or table is missing, the table is empty, a field is missing or holds no
// number; the rates read before the failing step keep their value, the
// others are empty.
void CaricaParametri();

// Null → ""; anything else its text by CStr ("1234,5", "dd/mm/yyyy").
QString StrNonNull(const QVariant &v);
// Null → the empty text; anything else unchanged, with its own type.
QVariant VarNonNull(const QVariant &v);
// Right-trims the caller's variable (blanks only) and returns it without
// any blank; tabs and other characters stay.
QString TogliSpazi(QString &text);
// Every apostrophe (character 39) doubled, for an SQL string literal.
QString RaddoppiaApici(const QString &text);
