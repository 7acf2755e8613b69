// Fields asked by name: each text of a name finds its own field, however
// many texts were asked of the source before, on this recordset or others.
#include "DataTestUtil.h"

using datatest::DataTest;

namespace {

struct Asked {
    QString name; // a text of its own, as a window's literal is
    int index;    // -1: no such field
};

// Every field under several spellings, and names of no field, each made
// anew so that no two share their text: far more texts than a source keeps.
std::vector<Asked> manyTexts(const QStringList &fields)
{
    std::vector<Asked> out;
    for (int round = 0; round < 30; ++round)
        for (int i = 0; i < fields.size(); ++i) {
            const QString f = fields[i];
            out.push_back({round % 3 == 0 ? f.toUpper() : round % 3 == 1 ? f.toLower() : QString(f), i});
            if (i % 4 == 0)
                out.push_back({f + QString::number(round), -1});
        }
    return out;
}

} // namespace

TEST_F(DataTest, EveryTextOfAFieldsNameFindsThatFieldOnEveryRecordsetOfTheSource)
{
    const int id = addCliente(QStringLiteral("Rossi"), QStringLiteral("Forlì"), QStringLiteral("R1"));
    auto first = db->openRecordset(QStringLiteral("Clienti"));
    const QStringList fields = first->fieldNames();
    std::vector<QVariant> expected;
    for (int i = 0; i < fields.size(); ++i)
        expected.push_back(first->value(i));
    ASSERT_EQ(expected[0].toInt(), id);
    ASSERT_EQ(expected[2], QStringLiteral("Forlì"));

    const std::vector<Asked> asked = manyTexts(fields);
    // A store asks every field by name, a list a few of them row after row
    // (two of the same few on every pass): the few stay found among the many.
    const std::vector<Asked> few{{QStringLiteral("Ragione Sociale"), 1},
                                 {QStringLiteral("Città"), 2},
                                 {QStringLiteral("città"), 2},
                                 {QStringLiteral("Codice"), 3},
                                 {QStringLiteral("Nessuno"), -1}};
    for (int pass = 0; pass < 3; ++pass) {
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        for (const std::vector<Asked> *list : {&asked, &few, &few, &asked, &few})
            for (const Asked &a : *list) {
                ASSERT_EQ(rs->fieldIndex(a.name), a.index) << a.name.toStdString();
                if (a.index >= 0)
                    ASSERT_EQ(rs->value(a.name), expected[size_t(a.index)]) << a.name.toStdString();
                else
                    ASSERT_THROW(rs->value(a.name), DbError) << a.name.toStdString();
            }
        // a name's text gone and another made: found by what it says
        for (int i = 0; i < fields.size(); ++i) {
            const QString again = QString(fields[i]).append(QLatin1Char('x')).chopped(1);
            ASSERT_EQ(first->value(again), expected[size_t(i)]) << again.toStdString();
        }
    }
}
