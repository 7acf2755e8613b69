#pragma once
// Fixture of the official forms: a data folder with the agency's record, the
// dossier table and the forms' tables, and the recorded page as lines that
// read like the layout tables.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "CercaPratica.h"
#include "Database.h"
#include "DossierTables.h"
#include "FormsTables.h"
#include "PrintRecorder.h"
#include "RegistersTables.h"
#include "TestSupport.h"

// Readable failures: texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace formstest {

using testsupport::messages;

inline QVariant addRow(const QString &db, const QString &table, const QVariantMap &values,
                       const QString &key = {})
{
    auto rs = Database::open(db)->openRecordset(table);
    rs->addNew();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    if (key.isEmpty())
        return {};
    rs->setBookmark(rs->lastModified());
    return rs->value(key);
}

inline QVariant addPratica(const QVariantMap &values)
{
    return addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), values,
                  QStringLiteral("IdPratica"));
}

// A dossier with every field the forms read.
inline QVariantMap praticaCompleta()
{
    return {{"Targa", "AB123CD"},
            {"Marca", "FIAT"},
            {"Modello", "PANDA"},
            {"Telaio", "ZFA312000"},
            {"Km", 45000},
            {"NumeroFatturaAcquisto", "F-77"},
            {"DataFatturaAcquisto", QDate(2026, 3, 2)},
            {"IntCognome", "D'ANGELO"},
            {"IntNome", "LUCìA"},
            {"SessoIntestatario", "F"},
            {"CodFiscIntestatario", "DNGLCU80A41H501X"},
            {"LuogoIntestatario", "Sant'Agata"},
            {"NascitaIntestatario", QDate(1980, 1, 1)},
            {"IndirizzoIntestatario", "Via Verdi 3"},
            {"CapIntestatario", "80100"},
            {"CittaIntestatario", "Napoli"},
            {"ProvIntestatario", "NA"},
            {"Agenzia", "Studio Bianchi"},
            {"IndirizzoAgenzia", "Via Po 2"},
            {"CittaAgenzia", "Torino"},
            {"LavoroAgenzia", "passaggio di proprietà"}};
}

inline QString mm(double v)
{
    return QString::number(std::round(v * 100) / 100);
}

// P|x|y picture; R|x|y|w|h rectangle or rule; T|L|x|y|pt|BI|text a text
// left-aligned at x (C: centred on x). Empty texts are left out.
inline QStringList pagina(const PrintRecorder &rec)
{
    QStringList out;
    for (const PrintItem &i : rec.items()) {
        switch (i.kind) {
        case PrintItem::Picture:
            out << QStringLiteral("P|%1|%2").arg(mm(i.xMm), mm(i.yMm));
            break;
        case PrintItem::Rect:
            out << QStringLiteral("R|%1|%2|%3|%4").arg(mm(i.xMm), mm(i.yMm), mm(i.wMm), mm(i.hMm));
            break;
        case PrintItem::Line:
            out << QStringLiteral("L|%1|%2|%3|%4").arg(mm(i.xMm), mm(i.yMm), mm(i.x2Mm), mm(i.y2Mm));
            break;
        case PrintItem::Text: {
            if (i.text.isEmpty())
                break;
            QString stile = QString(i.bold ? QStringLiteral("B") : QString()) +
                            (i.italic ? QStringLiteral("I") : QString());
            if (stile.isEmpty())
                stile = QStringLiteral("-");
            const bool centro = i.align == PrintAlign::Centre;
            out << QStringLiteral("T|%1|%2|%3|%4|%5|%6")
                       .arg(centro ? QStringLiteral("C") : QStringLiteral("L"),
                            mm(centro ? i.xMm + i.wMm / 2 : i.xMm), mm(i.yMm), mm(i.fontSize), stile, i.text);
            break;
        }
        default:
            out << QStringLiteral("?");
        }
    }
    return out;
}

inline std::string righe(const QStringList &l)
{
    return ("\n" + l.join("\n")).toStdString();
}

inline QString oggi()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

class FormsTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        registri::declareRegistersTables();
        declareDossierTables();
        declareFormsTables();
        testsupport::DataFolderTest::SetUp();
        cercapratica::setScelta({});
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{"Ragione Sociale", "Autosalone Rossi S.r.l."},
                {"Nominativo", "Mario Rossi"},
                {"Cognome", "ROSSI"},
                {"Nome", "MARIO"},
                {"Partita iva", "01234567890"},
                {"Indirizzo", "Via Roma 1"},
                {"CAP", "00100"},
                {"Città", "Roma"},
                {"Provincia", "RM"}});
    }
    void TearDown() override
    {
        cercapratica::setScelta({});
        testsupport::DataFolderTest::TearDown();
    }
};

// The plate box loses the focus as when the operator presses Tab.
inline void lasciaTarga(QLineEdit *targa, Qt::FocusReason motivo = Qt::TabFocusReason)
{
    QFocusEvent uscita(QEvent::FocusOut, motivo);
    QApplication::sendEvent(targa, &uscita);
    testsupport::pump();
}

} // namespace formstest
