#pragma once
// Shared procedures every window may call: the working rates and the string
// functions over database values.
#include <QString>
#include <QVariant>

// The working rates as the first record of Parametri held them at start-up
// (a number, a text or Null), empty until CaricaParametri runs.
extern QVariant gRitenuta;
extern QVariant gIva;
extern QVariant gIvaDisabili;
extern QVariant gEuro;

// Loads the rates from the first record of Parametri (Tabelle.mdb), in the
// order Ritenuta, Iva, Euro, IVADisabili. Throws DbError when the database
// or table is missing, the table is empty or a field is missing; the rates
// read before the failing step keep their value, the others are empty.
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
