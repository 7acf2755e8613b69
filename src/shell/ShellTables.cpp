/*
 * Hands Schema the definitions of two tables, each with its database file, its table name, its
 * fields with their types and text lengths, and its indexes. Nothing is opened here.
 */
#include "ShellTables.h"

#include "Schema.h"

namespace programma {

void declareShellTables()
{
    // ArchivioPostit names Codice, Status, Colore, created and the four position and size fields
    // as plain strings, so a field renamed here must be renamed there too. The index on Codice
    // matches the order in which that class reads the notes.
    Schema::add(TableDef{"Postit.mdb",
                         "Postit",
                         {
                             {"Codice", FieldType::Long},
                             {"usrnam", FieldType::Text, 50},
                             {"created", FieldType::DateTime},
                             {"postit", FieldType::Memo},
                             {"Status", FieldType::Text, 10},
                             {"Colore", FieldType::Long},
                             {"pLeft", FieldType::Long},
                             {"pTop", FieldType::Long},
                             {"pWidth", FieldType::Long},
                             {"pHeight", FieldType::Long},
                             {"datainizio", FieldType::DateTime},
                             {"datafine", FieldType::DateTime},
                         },
                         {{"Codice", {"Codice"}}}});

    // The password is stored as a salted hash, which is longer than the
    // 50 characters the operator may type.
    Schema::add(TableDef{"Utente.mdb",
                         "Us",
                         {
                             {"User", FieldType::Text, 50},
                             {"Password", FieldType::Text, 128},
                         },
                         {}});
}

} // namespace programma
