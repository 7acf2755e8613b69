#include "SqlTranslate.h"

// The pickers of the program. A new one goes here, or ricercaPicker()
// refuses it; the picker checks then require a way to open it.
const QList<PickerDichiarato> &pickerDelProgramma()
{
    static const QList<PickerDichiarato> tutti = {
        // A foreign company has only a VAT number, a private person only a fiscal code.
        {QStringLiteral("FATTURE, cliente"),
         QStringLiteral("Clienti"),
         {QStringLiteral("CFisc"), QStringLiteral("PIva")}},
        {QStringLiteral("PRATICA, acquirente"),
         QStringLiteral("Clienti"),
         {QStringLiteral("PIva"), QStringLiteral("CFisc")}},
        {QStringLiteral("PRIMA NOTA, cliente"),
         QStringLiteral("Clienti"),
         {QStringLiteral("Denominazione"), QStringLiteral("Cognome")}},
        {QStringLiteral("PRIMA NOTA e SCADENZIARIO PASSIVO, fornitore"),
         QStringLiteral("Fornitori"),
         {QStringLiteral("Denominazione")}},
        {QStringLiteral("PRATICA, località"), QStringLiteral("Codici"), {QStringLiteral("Località")}},
        {QStringLiteral("PRATICA NOLEGGIO, cliente"), QStringLiteral("Clienti"), {QStringLiteral("PIva")}},
        {QStringLiteral("PRATICA NOLEGGIO, veicolo"), QStringLiteral("Veicoli"), {QStringLiteral("Marca")}},
    };
    return tutti;
}
