// Every column of every archive a first start makes that names another
// record (a customer's or supplier's code, an invoice's number and year, a
// dossier's, letter's or contract's number, a plate) is a declared link's,
// the record's own key, or listed as no link with its reason. A column
// added to a table, or a table added, without a word here fails.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "DataFolderSetup.h"
#include "Database.h"
#include "Legami.h"
#include "Recordset.h"
#include "Schema.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

namespace {

// What a column's name says it names: a code, a number or a plate of
// another record. Read from the name alone, as a newcomer reads a table.
const struct {
    const char *cosa;
    const char *nome; // a pattern on the column's name, case aside
} kNominano[] = {
    {"il codice di un cliente o fornitore",
     R"(^(cod|id|codice)\s*(cli|cliente|for|forn|fornitore|intestatario|agenzia|canale)$)"},
    {"il numero o l'anno di una fattura",
     R"(^(n|num|numero|id)\s*fattura|^fattura\s*vendita$|^tipofattura$)"},
    {"una pratica", R"(^riferimento pratica$|^numrif$|^idpratica$)"},
    {"una lettera di noleggio", R"(^nlettera$|^idnoleggio$)"},
    {"un contratto", R"(^ncontratto$|^idacquisto$)"},
    // A plate, whatever the column calls it around the word.
    {"un veicolo", R"(targa|^idveicolo$)"},
    {"un documento", R"(^(n|num|numero)\s*(documento|bolla|registrazione|record|operazione)$)"},
};

// The archives a first start makes, each table with its columns, read from
// the files themselves.
struct Tabella {
    QString archivio, nome;
    QStringList colonne;
};

QList<Tabella> tabelleDelPrimoAvvio(const QString &cartella)
{
    QString errore;
    EXPECT_TRUE(programma::ensureDataFolder(cartella, &errore)) << errore.toStdString();
    QList<Tabella> out;
    for (const QString &archivio : Schema::databases()) {
        if (!QFileInfo::exists(Database::filePath(archivio)))
            continue;
        auto db = Database::open(archivio);
        for (const QString &t : db->tableNames()) {
            auto rs = db->openRecordset(QStringLiteral("select * from [%1] where 0").arg(t),
                                        RecordsetType::Snapshot);
            out << Tabella{archivio, t, rs->fieldNames()};
        }
    }
    return out;
}

bool stessaTabella(const legami::Capo &c, const QString &archivio, const QString &tabella)
{
    return Schema::sameDatabase(c.archivio, archivio) && c.tabella.compare(tabella, Qt::CaseInsensitive) == 0;
}

bool contiene(const QStringList &campi, const QString &campo)
{
    return campi.contains(campo, Qt::CaseInsensitive);
}

// The record's own key: the table's primary key or counter, its number kept
// once given, or the key its children name it by.
bool chiavePropria(const QString &archivio, const QString &tabella, const QString &campo)
{
    if (const TableDef *t = Schema::table(archivio, tabella)) {
        for (const IndexDef &i : t->indexes)
            if (i.primary && contiene(i.fields, campo))
                return true;
        if (const FieldDef *f = t->field(campo); f && f->type == FieldType::Counter)
            return true;
    }
    for (const legami::Legame &l : legami::tuttiILegami())
        if (stessaTabella(l.padre, archivio, tabella) && contiene(l.padre.campi, campo))
            return true;
    // Its number, kept once given.
    for (const NumeriTenuti &n : Schema::numeriTenuti(archivio))
        if (n.tabella.compare(tabella, Qt::CaseInsensitive) == 0 &&
            n.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class OgniColonna : public ::testing::Test
{
protected:
    void SetUp() override { programma::declareAllTables(); }
    void TearDown() override { Database::closeAll(); }
    QTemporaryDir m_cartella;
};

TEST_F(OgniColonna, OgniColonnaCheNominaUnRecordELegataONoConLaSuaRagione)
{
    ASSERT_TRUE(m_cartella.isValid());
    const QList<Tabella> tabelle = tabelleDelPrimoAvvio(m_cartella.path());
    ASSERT_FALSE(tabelle.isEmpty());
    int nominano = 0;
    for (const Tabella &t : tabelle) {
        for (const QString &colonna : t.colonne) {
            QString cosa;
            for (const auto &n : kNominano)
                if (colonna.contains(QRegularExpression(QString::fromUtf8(n.nome),
                                                        QRegularExpression::CaseInsensitiveOption)))
                    cosa = QString::fromUtf8(n.cosa);
            if (cosa.isEmpty())
                continue;
            ++nominano;
            bool legame = false;
            for (const legami::Legame &l : legami::tuttiILegami())
                legame = legame ||
                         (stessaTabella(l.figlio, t.archivio, t.nome) && contiene(l.figlio.campi, colonna));
            bool nonLegame = false;
            for (const legami::NonLegame &n : legami::colonneNonLegami())
                nonLegame = nonLegame || (Schema::sameDatabase(n.archivio, t.archivio) &&
                                          n.tabella.compare(t.nome, Qt::CaseInsensitive) == 0 &&
                                          n.campo.compare(colonna, Qt::CaseInsensitive) == 0);
            EXPECT_TRUE(legame || nonLegame || chiavePropria(t.archivio, t.nome, colonna))
                << t.archivio.toStdString() << " " << t.nome.toStdString() << "." << colonna.toStdString()
                << " sembra nominare " << cosa.toStdString()
                << ": né un legame dichiarato né tra le colonne che non lo sono";
            EXPECT_FALSE(legame && nonLegame) << t.nome.toStdString() << "." << colonna.toStdString()
                                              << " è un legame e insieme dichiarata non esserlo";
        }
    }
    // The reading above found the columns it is about.
    EXPECT_GT(nominano, 40);
}

// The list of columns that are no link says of each why, and names a
// column the first start makes: a column renamed or dropped leaves no row
// behind.
TEST_F(OgniColonna, OgniColonnaNonLegataHaLaSuaRagioneEdEsiste)
{
    ASSERT_TRUE(m_cartella.isValid());
    const QList<Tabella> tabelle = tabelleDelPrimoAvvio(m_cartella.path());
    QSet<QString> viste;
    for (const legami::NonLegame &n : legami::colonneNonLegami()) {
        const QString nome = n.archivio + QLatin1Char(' ') + n.tabella + QLatin1Char('.') + n.campo;
        SCOPED_TRACE(nome.toStdString());
        EXPECT_GT(n.perche.trimmed().size(), 20) << "a reason in a few words";
        EXPECT_FALSE(viste.contains(nome.toLower())) << "listed twice";
        viste.insert(nome.toLower());
        bool trovata = false;
        for (const Tabella &t : tabelle)
            trovata = trovata ||
                      (Schema::sameDatabase(n.archivio, t.archivio) &&
                       n.tabella.compare(t.nome, Qt::CaseInsensitive) == 0 && contiene(t.colonne, n.campo));
        EXPECT_TRUE(trovata) << "no such column in the archives a first start makes";
    }
    // Each link's fields are columns of those archives too.
    for (const legami::Legame &l : legami::tuttiILegami()) {
        SCOPED_TRACE(l.nome.toStdString());
        for (const legami::Capo &c : {l.padre, l.figlio})
            for (const QString &campo : c.campi) {
                bool trovata = false;
                for (const Tabella &t : tabelle)
                    trovata = trovata || (Schema::sameDatabase(c.archivio, t.archivio) &&
                                          c.tabella.compare(t.nome, Qt::CaseInsensitive) == 0 &&
                                          contiene(t.colonne, campo));
                EXPECT_TRUE(trovata) << QString(c.tabella + QLatin1Char('.') + campo).toStdString();
            }
    }
}

} // namespace
