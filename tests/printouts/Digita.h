#pragma once
// Typing a value into a window's box as the operator pastes it, and telling
// the sample's descriptions from its names.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>

#include "Database.h"
#include "RegistroStampe.h"
#include "Schema.h"
#include "TestSupport.h"

// Pastes `testo` into the box (a line takes what its length admits) and
// returns what the box then holds.
inline QString scriviInCasella(QWidget *box, const QString &testo)
{
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (!combo->isEditable()) {
            combo->setCurrentText(testo);
            return combo->currentText();
        }
        box = combo->lineEdit();
    }
    if (auto *riga = qobject_cast<QLineEdit *>(box)) {
        riga->clear();
        riga->insert(testo);
        return riga->text();
    }
    if (auto *testi = qobject_cast<QPlainTextEdit *>(box)) {
        testi->setPlainText(testo);
        return testi->toPlainText();
    }
    ADD_FAILURE() << "nessuna casella in cui scrivere " << testo.toStdString();
    return {};
}

// A value made of the sample's descriptions (make, model, colour, a line's
// text, the notes): it may end in "…" where it does not fit; anything else
// (names, places, numbers) prints whole.
inline bool descrizioneDelCampione(const CampioneStampa &c, const QString &valore)
{
    for (const QString &d : {c.marca, c.modello, c.colore, c.descrizione, c.note})
        if (!d.isEmpty() && valore.contains(d))
            return true;
    return false;
}

// Stores a record as the archive keeps it: each text cut to its field's
// declared length. Returns the values as stored, with the new record's key
// under `chiave` when one is named.
inline QVariantMap archivia(const QString &db, const QString &tabella, QVariantMap valori,
                            const QString &chiave = {})
{
    if (const TableDef *t = Schema::table(db, tabella))
        for (const FieldDef &f : t->fields)
            if (const auto v = valori.find(f.name); v != valori.end() && f.type == FieldType::Text &&
                                                    f.size > 0 && v->typeId() == QMetaType::QString)
                *v = v->toString().left(f.size);
    const QVariant nuova = testsupport::addRow(db, tabella, valori, chiave);
    if (!chiave.isEmpty())
        valori.insert(chiave, nuova);
    return valori;
}

// Empties a table: a path stores only the records its printout reads.
inline void svuota(const QString &db, const QString &tabella)
{
    Database::open(db)->execute(QStringLiteral("delete from [%1]").arg(tabella));
}
