#include "frmAllegatoD.h"

namespace {

ConfigDichiarazione configurazione()
{
    ConfigDichiarazione c;
    c.nome = QStringLiteral("frmAllegatoD");
    c.caption =
        QStringLiteral("Dichiarazione Sostitutiva di Atto Notorio (Allegato D alla circolare B64/2000)");
    c.sfondo = QColor(128, 255, 255);
    c.larghezza = 19100;
    c.altezza = 10900;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 1080, 600, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTA", 50, 1080, 1350, 9000, {}, {}},
        {"LuogoNascita", "NATO/A", 40, 1080, 2100, 7000, {}, {}},
        {"DataNascita", "DATA NASCITA", 10, 8400, 2100, 1875, {}, {}},
        {"ComboQualita", "IN QUALITA' DI", 0, 1080, 2850, 3000, {}, {"Amministratore", "Proprietario"}},
        {"Societa", "DELLA SOCIETA'", 50, 4400, 2850, 9000, {}, {}},
        {"ComboDocumento",
         "TIPO DOCUMENTO",
         0,
         1080,
         3600,
         3000,
         {},
         {"Carta d'Identità", "Patente", "Passaporto"}},
        {"NDocumento", "N° DOCUMENTO", 30, 4400, 3600, 3735, " ", {}},
        {"DataRilascio", "DATA RILASCIO", 10, 1080, 4350, 1875, {}, {}},
        {"EnteRilascio", "ENTE RILASCIO", 40, 4400, 4350, 6000, {}, {}},
        {"Veicolo", "VEICOLO / TELAIO", 80, 1080, 5100, 14800, {}, {}},
        {"ComboTipo", "USATO / NUOVO", 0, 1080, 5850, 3000, {}, {"USATO", "NUOVO"}},
        {"Nazione", "NAZIONE ACQUISTO", 30, 4400, 5850, 4500, " ", {}},
        {"NFattura", "FATTURA N°", 20, 1080, 6600, 3000, {}, {}},
        {"DataFattura", "DATA FATTURA", 10, 4400, 6600, 1875, {}, {}},
        {"Km", "KILOMETRI", 10, 6600, 6600, 1875, {}, {}},
    };
    c.ricerca = &moduli::ricercaAllegatoD;
    c.pagina = &moduli::paginaAllegatoD;
    return c;
}

} // namespace

frmAllegatoD::frmAllegatoD(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
