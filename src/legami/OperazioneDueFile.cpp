#include "OperazioneDueFile.h"

#include <QFileInfo>
#include <QMap>
#include <QUuid>
#include <algorithm>

#include "Database.h"
#include "InterruzioneDiProva.h"
#include "LetturaSenzaAprire.h"
#include "Recordset.h"
#include "RegistriFatture.h"

using namespace registrifatture;

namespace legami {

namespace {

// The files holding the operation's tokens.
QStringList gettoni(const OperazioneDueFile &op)
{
    if (!op.fileGettone.isEmpty())
        return op.fileGettone;
    QStringList out;
    for (const DatiRegistro &registro : registriFatture())
        out << registro.database;
    return out;
}

// The folder's generation of the pair: each commit of both files gives
// both the next one, so an archive put back alone from an older copy is
// known at the start by a lower one than its partner's.
const QString kGenerazioni = QStringLiteral("GenerazioniCartella");

// The generation `db` records of its commits with `altro`; 0 before the first.
qint64 generazione(Database &db, const QString &altro)
{
    return db
        .scalar(QStringLiteral("select [Generazione] from [%1] where [Archivio] = ?").arg(kGenerazioni),
                {altro})
        .toLongLong();
}

// `inSospeso`: the change is committed here and the partner's write not
// yet known; the start does not count this generation ahead of it.
void scriviGenerazione(Database &db, const QString &altro, qint64 valore, bool inSospeso)
{
    if (db.execute(QStringLiteral("update [%1] set [Generazione] = ?, [InSospeso] = ? where [Archivio] = ?")
                       .arg(kGenerazioni),
                   {valore, inSospeso, altro}) == 0)
        db.execute(
            QStringLiteral("insert into [%1] ([Archivio], [Generazione], [InSospeso]) values (?, ?, ?)")
                .arg(kGenerazioni),
            {altro, valore, inSospeso});
}

// The token's write in the register, with its generation.
void scriviGettone(const OperazioneDueFile &op, Database &registro, const QString &fileNota,
                   const QString &operazione, qint64 valore)
{
    registro.execute(QStringLiteral("insert into [%1] ([Operazione]) values (?)").arg(op.tabellaGettone),
                     {operazione});
    scriviGenerazione(registro, fileNota, valore, false);
}

// Note and token go: the operation is stored in both files.
void riordina(const OperazioneDueFile &op, Database &nota, Database &registro, const QString &operazione)
{
    {
        Database::Transaction tx(nota);
        nota.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaNota),
                     {operazione});
        nota.execute(QStringLiteral("update [%1] set [InSospeso] = ? where [Archivio] = ?").arg(kGenerazioni),
                     {false, registro.name()});
        tx.commit();
    }
    registro.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaGettone),
                     {operazione});
}

// The change is taken back, and the note's file goes back to the
// generation the register holds.
void annulla(const OperazioneDueFile &op, Database &nota, Database &registro, const QString &operazione)
{
    const qint64 delRegistro = generazione(registro, nota.name());
    Database::Transaction tx(nota);
    op.rimetti(nota, operazione);
    nota.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaNota), {operazione});
    scriviGenerazione(nota, registro.name(), delRegistro, false);
    tx.commit();
}

// Commits the change and its note in `nota`, then `gettone` writes the
// token in the register; a token refused takes the change back. Returns
// the operation's name.
QString annotaEPoiGettone(const OperazioneDueFile &op, Database &nota, Database &registro,
                          const std::function<void(const QString &operazione)> &cambia,
                          const std::function<void(const QString &operazione, qint64 generazione)> &gettone)
{
    const QString operazione = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qint64 valore = 0;
    {
        Database::Transaction tx(nota);
        cambia(operazione);
        valore = std::max(generazione(nota, registro.name()), generazione(registro, nota.name())) + 1;
        scriviGenerazione(nota, registro.name(), valore, true);
        tx.commit();
    }
    interrompiPerProva(op.dove, op.dopoNota);
    try {
        gettone(operazione, valore);
    } catch (const DbError &) {
        try {
            annulla(op, nota, registro, operazione);
        } catch (const DbError &) {
            // The note stays: the next start undoes the change.
        }
        throw;
    }
    return operazione;
}

} // namespace

void OperazioneDueFile::dichiara(const QList<FieldDef> &campi) const
{
    TableDef nota;
    nota.database = fileNota;
    nota.name = tabellaNota;
    nota.fields = {{QStringLiteral("Operazione"), FieldType::Text, 40},
                   {QStringLiteral("Registro"), FieldType::Text, 30}};
    nota.fields += campi;
    Schema::add(nota);
    TableDef generazioni;
    generazioni.name = kGenerazioni;
    generazioni.fields = {{QStringLiteral("Archivio"), FieldType::Text, 60},
                          {QStringLiteral("Generazione"), FieldType::Long},
                          {QStringLiteral("InSospeso"), FieldType::YesNo}};
    generazioni.database = fileNota;
    Schema::add(generazioni);
    // Every register's writes pair with a note.
    for (const QString &file : gettoni(*this)) {
        generazioni.database = file;
        Schema::add(generazioni);
        TableDef gettone;
        gettone.database = file;
        gettone.name = tabellaGettone;
        gettone.fields = {{QStringLiteral("Operazione"), FieldType::Text, 40}};
        Schema::add(gettone);
    }
}

void OperazioneDueFile::scrivi(
    Database &nota, Database &registro, const std::function<void(const QString &operazione)> &cambia,
    const std::function<void(const std::function<void()> &segna)> &scriviRegistro) const
{
    const QString operazione =
        annotaEPoiGettone(*this, nota, registro, cambia, [&](const QString &op, qint64 valore) {
            scriviRegistro([&] { scriviGettone(*this, registro, nota.name(), op, valore); });
        });
    interrompiPerProva(dove, dopoRegistro);
    // Both stored: note and token are tidied now, or at the next start.
    try {
        riordina(*this, nota, registro, operazione);
    } catch (const DbError &) {
    }
}

void OperazioneDueFile::scriviDentro(Database &nota, Database &registro,
                                     const std::function<void(const QString &operazione)> &cambia) const
{
    const QString operazione =
        annotaEPoiGettone(*this, nota, registro, cambia, [&](const QString &op, qint64 valore) {
            scriviGettone(*this, registro, nota.name(), op, valore);
        });
    registro.allaFineDellaTransazione([op = *this, nota = nota.shared_from_this(),
                                       registro = registro.shared_from_this(), operazione](bool scritta) {
        if (!scritta) {
            try {
                annulla(op, *nota, *registro, operazione);
            } catch (const DbError &) {
                // The note stays: the next start undoes the change.
            }
            return;
        }
        interrompiPerProva(op.dove, op.dopoRegistro);
        // Both stored: note and token are tidied now, or at the next start.
        try {
            riordina(op, *nota, *registro, operazione);
        } catch (const DbError &) {
        }
    });
}

int OperazioneDueFile::completaInSospeso() const
{
    int trovate = 0;
    try {
        auto nota = Database::open(fileNota);
        QList<std::pair<QString, QString>> note; // operation, register, once each
        {
            auto rs = nota->openRecordset(QStringLiteral("select * from [%1]").arg(tabellaNota),
                                          RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext()) {
                const std::pair<QString, QString> n{rs->value(QStringLiteral("Operazione")).toString(),
                                                    rs->value(QStringLiteral("Registro")).toString()};
                if (!note.contains(n))
                    note.append(n);
            }
        }
        for (const auto &[operazione, nomeRegistro] : note) {
            ++trovate;
            auto registro = Database::open(nomeRegistro);
            const bool scritta =
                registro
                    ->scalar(QStringLiteral("select count(*) from [%1] where [Operazione] = ?")
                                 .arg(tabellaGettone),
                             {operazione})
                    .toLongLong() > 0;
            if (scritta)
                riordina(*this, *nota, *registro, operazione);
            else
                annulla(*this, *nota, *registro, operazione);
        }
        // Tokens whose note is gone belong to operations done whole; one
        // whose note is still there is not touched.
        for (const QString &file : gettoni(*this)) {
            auto registro = Database::open(file);
            QStringList gettoni;
            {
                auto rs = registro->openRecordset(QStringLiteral("select * from [%1]").arg(tabellaGettone),
                                                  RecordsetType::Snapshot);
                for (; !rs->eof(); rs->moveNext())
                    gettoni << rs->value(QStringLiteral("Operazione")).toString();
            }
            for (const QString &g : gettoni)
                if (nota->scalar(QStringLiteral("select count(*) from [%1] where [Operazione] = ?")
                                     .arg(tabellaNota),
                                 {g})
                        .toLongLong() == 0)
                    registro->execute(
                        QStringLiteral("delete from [%1] where [Operazione] = ?").arg(tabellaGettone), {g});
            // Nothing is in between now: the pair holds one generation, also
            // after an older archive put back was told at this start.
            const qint64 suo = generazione(*registro, nota->name());
            const qint64 dellaNota = generazione(*nota, registro->name());
            if (suo != dellaNota) {
                scriviGenerazione(*registro, nota->name(), std::max(suo, dellaNota), false);
                scriviGenerazione(*nota, registro->name(), std::max(suo, dellaNota), false);
            }
        }
    } catch (const DbError &) {
        // An archive that cannot be read now is tried again at the next start.
    }
    return trovate;
}

QList<ArchivioPiuVecchio> archiviPiuVecchi()
{
    struct RigaGenerazione {
        qint64 generazione;
        bool inSospeso;
    };
    // Each archive's rows: the partner's file name (lower case), what it records.
    QMap<QString, QMap<QString, RigaGenerazione>> righe;
    QMap<QString, QString> percorsi;
    for (const QString &declared : Schema::databases()) {
        const QString path = Database::filePath(declared);
        if (!QFileInfo(path).isFile())
            continue;
        const QString chiave = QFileInfo(path).fileName().toLower();
        percorsi.insert(chiave, path);
        for (const QVariantMap &r : letturasenzaaprire::righeDellaTabella(path, kGenerazioni))
            righe[chiave].insert(QFileInfo(Database::filePath(r.value(QStringLiteral("Archivio")).toString()))
                                     .fileName()
                                     .toLower(),
                                 {r.value(QStringLiteral("Generazione")).toLongLong(),
                                  r.value(QStringLiteral("InSospeso")).toLongLong() != 0});
    }
    QList<ArchivioPiuVecchio> out;
    for (auto a = righe.cbegin(); a != righe.cend(); ++a)
        for (auto b = a->cbegin(); b != a->cend(); ++b) {
            // A partner missing from the folder is asked about elsewhere.
            if (!percorsi.contains(b.key()) || b->inSospeso)
                continue;
            const qint64 suo = righe.value(b.key()).value(a.key(), {0, false}).generazione;
            if (suo < b->generazione)
                out.append({percorsi.value(b.key()), percorsi.value(a.key()), suo, b->generazione});
        }
    return out;
}

} // namespace legami
