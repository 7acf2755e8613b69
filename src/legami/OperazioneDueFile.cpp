#include "OperazioneDueFile.h"

#include <QUuid>

#include "Database.h"
#include "InterruzioneDiProva.h"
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

void annulla(const OperazioneDueFile &op, Database &nota, const QString &operazione)
{
    Database::Transaction tx(nota);
    op.rimetti(nota, operazione);
    nota.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaNota), {operazione});
    tx.commit();
}

// Commits the change and its note in `nota`, then `gettone` writes the
// token in the register; a token refused takes the change back. Returns
// the operation's name.
QString annotaEPoiGettone(const OperazioneDueFile &op, Database &nota,
                          const std::function<void(const QString &operazione)> &cambia,
                          const std::function<void(const QString &operazione)> &gettone)
{
    const QString operazione = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        Database::Transaction tx(nota);
        cambia(operazione);
        tx.commit();
    }
    interrompiPerProva(op.dove, op.dopoNota);
    try {
        gettone(operazione);
    } catch (const DbError &) {
        try {
            annulla(op, nota, operazione);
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
    // Every register's writes pair with a note.
    for (const QString &file : gettoni(*this)) {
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
    const QString operazione = annotaEPoiGettone(*this, nota, cambia, [&](const QString &op) {
        scriviRegistro([&] {
            registro.execute(QStringLiteral("insert into [%1] ([Operazione]) values (?)").arg(tabellaGettone),
                             {op});
        });
    });
    interrompiPerProva(dove, dopoRegistro);
    // Both stored: note and token are tidied now, or at the next start.
    try {
        nota.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(tabellaNota),
                     {operazione});
        registro.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(tabellaGettone),
                         {operazione});
    } catch (const DbError &) {
    }
}

void OperazioneDueFile::scriviDentro(Database &nota, Database &registro,
                                     const std::function<void(const QString &operazione)> &cambia) const
{
    const QString operazione = annotaEPoiGettone(*this, nota, cambia, [&](const QString &op) {
        registro.execute(QStringLiteral("insert into [%1] ([Operazione]) values (?)").arg(tabellaGettone),
                         {op});
    });
    registro.allaFineDellaTransazione([op = *this, nota = nota.shared_from_this(),
                                       registro = registro.shared_from_this(), operazione](bool scritta) {
        if (!scritta) {
            try {
                annulla(op, *nota, operazione);
            } catch (const DbError &) {
                // The note stays: the next start undoes the change.
            }
            return;
        }
        interrompiPerProva(op.dove, op.dopoRegistro);
        // Both stored: note and token are tidied now, or at the next start.
        try {
            nota->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaNota),
                          {operazione});
            registro->execute(
                QStringLiteral("delete from [%1] where [Operazione] = ?").arg(op.tabellaGettone),
                {operazione});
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
                nota->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(tabellaNota),
                              {operazione});
            else
                annulla(*this, *nota, operazione);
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
        }
    } catch (const DbError &) {
        // An archive that cannot be read now is tried again at the next start.
    }
    return trovate;
}

} // namespace legami
