/*
 * Puts the tables of a suspension test in place and reads back what the code under test stored or
 * exported. SuspensionTest declares the tables, runs the base set-up and then adds one company
 * row, so each test starts with a company and no suspension rows from here. Rows go in and out
 * through the shared test helpers, while workbooks are opened by running the external unzip
 * program and parsing its output in memory. The readers share no state and report no error: if
 * unzip can't run or the entry is absent, the result is empty.
 */
#pragma once
// Fixture of the suspension lists: a data folder with the company header and
// the list's tables, helpers to store rows and headers, and a small reader
// of the workbooks (the sheet XML inside the .xlsx).
#include <QDate>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "Database.h"
#include "Esenzione.h"
#include "RegistersTables.h"
#include "SuspensionTables.h"
#include "TestSupport.h"

namespace sosptest {

using testsupport::messages;

using testsupport::addRow;

inline void addEsenzione(const QVariantMap &values)
{
    addRow(QStringLiteral("Esenzione.mdb"), QStringLiteral("Esenzione"), values);
}

// The default query has no order, so a caller that indexes into the rows should pass its own
// "order by".
inline QList<QVariantMap> righeTabella(const QString &sql = QStringLiteral("select * from [Esenzione]"))
{
    return testsupport::rowsOf(QStringLiteral("Esenzione.mdb"), sql);
}

class SuspensionTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        registri::declareRegistersTables();
        esenzione::declareSuspensionTables();
        testsupport::WindowTest::SetUp();
        // Cognome and Nome stay empty on purpose: the windows' tests expect the name with two
        // trailing spaces. The apostrophes must come through storage unchanged.
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{"Ragione Sociale", "AUTO D'ANGELO SRL"},
                {"Cognome", ""},
                {"Nome", ""},
                {"Codice Fiscale", "DNGMRC70A01F839K"},
                {"Partita iva", "01234567890"},
                {"Indirizzo", "Via Roma 1"},
                {"Città", "Sant'Agata dè Goti"},
                {"Provincia", "BN"},
                {"Telefono", "0824 1234"},
                {"Fax", "0824 5678"}});
    }
};

// Cells of one sheet of an .xlsx: "B9" -> text (numbers as written).
inline QHash<QString, QString> leggiFoglio(const QString &xlsx, int foglio)
{
    const auto unzip = [&](const QString &voce) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, voce});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    // A text cell holds an index into this list, so the position of each entry matters.
    QStringList condivise;
    {
        QXmlStreamReader x(unzip(QStringLiteral("xl/sharedStrings.xml")));
        QString corrente;
        while (!x.atEnd()) {
            x.readNext();
            // One si can hold several t runs; they are joined, and the entry is added at the
            // closing tag even when empty, which keeps later indexes right.
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                corrente.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("t"))
                corrente += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                condivise << corrente;
        }
    }
    QHash<QString, QString> celle;
    QXmlStreamReader x(unzip(QStringLiteral("xl/worksheets/sheet%1.xml").arg(foglio)));
    // Kept from the c element to the v inside it: r="C2" t="s" with v 5 stores condivise[5] under
    // "C2". A cell without v gets no entry.
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            celle.insert(ref, tipo == QLatin1String("s") ? condivise.value(v.toInt()) : v);
        }
    }
    return celle;
}

// Column widths of one sheet, in characters, by column letter ("A").
inline QHash<QString, double> larghezzeColonne(const QString &xlsx, int foglio)
{
    QProcess p;
    p.start(QStringLiteral("unzip"),
            {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(foglio)});
    p.waitForFinished();
    QHash<QString, double> out;
    QXmlStreamReader x(p.readAllStandardOutput());
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("col")) {
            const int min = x.attributes().value(QLatin1String("min")).toInt();
            const int max = x.attributes().value(QLatin1String("max")).toInt();
            // One col element covers a range: min 1 and max 3 give A, B and C the same width.
            // Single letters reach as far as column 26, Z.
            for (int c = min; c <= max; ++c)
                out.insert(QString(QChar(u'A' + c - 1)),
                           x.attributes().value(QLatin1String("width")).toDouble());
        }
    }
    return out;
}

inline QStringList nomiFogli(const QString &xlsx)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/workbook.xml")});
    p.waitForFinished();
    QStringList out;
    QXmlStreamReader x(p.readAllStandardOutput());
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet"))
            out << x.attributes().value(QLatin1String("name")).toString();
    }
    return out;
}

} // namespace sosptest
