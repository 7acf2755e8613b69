#pragma once
// Typing a value into a window's box as the operator pastes it, each box a
// value of its own, and telling the sample's descriptions from its names.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>

#include "Database.h"
#include "Percorsi.h"
#include "PrintLayoutChecks.h"
#include "RegistroStampe.h"
#include "Schema.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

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

// Whether the cut-text check could take `a`, printed whole, for a cut `b`:
// from the start of one of a's words, the two run alike for ten of b's
// characters (all of a shorter b) and b does not follow whole.
inline bool presoPerTagliato(const QString &a, const QString &b)
{
    const QString fb = testsupport::confrontabile(b);
    if (fb.size() < 5)
        return false; // too short for the check to look at
    for (qsizetype p = 0; p < a.size(); ++p) {
        if (a.at(p).isSpace() || (p > 0 && a.at(p - 1).isLetterOrNumber()))
            continue;
        const QString s = testsupport::confrontabile(a.mid(p));
        qsizetype n = 0;
        while (n < s.size() && n < fb.size() && s.at(n) == fb.at(n))
            ++n;
        if (n >= std::min<qsizetype>(fb.size(), 10) && n < fb.size())
            return true;
    }
    return false;
}

// The characters a box takes: the smaller of a line's own length and the
// text or memo length its declaration gives; 0 when nothing bounds it.
inline int lunghezzaDichiarata(const QWidget *box)
{
    int n = 0;
    const auto minore = [&n](int l) {
        if (l > 0 && (n == 0 || l < n))
            n = l;
    };
    if (const auto *combo = qobject_cast<const QComboBox *>(box); combo && combo->lineEdit())
        box = combo->lineEdit();
    // A TextBox keeps its own limit; Qt's stays at its default there.
    if (const auto *riga = qobject_cast<const QLineEdit *>(box))
        minore(maxLengthOf(riga));
    if (const auto d = verificacaselle::dichiarazione(box);
        d && (d->tipo == verificacaselle::Tipo::Testo || d->tipo == verificacaselle::Tipo::Memo))
        minore(d->limiti.caratteri);
    return n;
}

// The boxes of one window typed as the operator fills them, each with a
// value of its own: the sample's value fitted to the box's declared length
// in whole words (or whole lines), and, where it could be taken for another
// box's value cut, the run of its words that cannot. So the cut-text check
// compares each printed text with what its own box stored. What each box
// holds is kept: with the sample's descriptions, or as a name.
class Digitazione
{
public:
    // `sullaPagina`: values the page prints besides the boxes' (the issuer),
    // that no box's value may be taken for either.
    explicit Digitazione(const CampioneStampa &campione, const QStringList &sullaPagina = {})
        : m_campione(campione), m_tenuto{sullaPagina, {}, {}}
    {
    }

    // Types into `box` its own value out of `testo`; returns what it holds.
    QString scrivi(QWidget *box, const QString &testo)
    {
        return scrivi(box, testo, descrizioneDelCampione(m_campione, testo));
    }
    // The same, for a value of a kind the caller names.
    QString scrivi(QWidget *box, const QString &testo, bool descrizione)
    {
        const QString tenuto = scriviInCasella(
            box, proprio(testo, lunghezzaDichiarata(box), qobject_cast<QPlainTextEdit *>(box) != nullptr));
        (descrizione ? m_tenuto.descrizioni : m_tenuto.interi) << tenuto;
        return tenuto;
    }

    // What the boxes hold, with the values on the page besides them.
    const Tenuto &tenuto() const { return m_tenuto; }

private:
    // Whether `valore` could be taken for a value already held, or one of
    // those for it, line by line.
    bool scambiabile(const QString &valore) const
    {
        const auto righe = [](const QString &t) { return t.split(u'\n', Qt::SkipEmptyParts); };
        for (const QStringList *l : {&m_tenuto.interi, &m_tenuto.descrizioni})
            for (const QString &altro : *l)
                for (const QString &a : righe(valore))
                    for (const QString &b : righe(altro))
                        if (presoPerTagliato(a, b) || presoPerTagliato(b, a))
                            return true;
        return false;
    }

    // The longest run of whole parts of `testo` (words, or lines), as typed,
    // within `lunghezza` (0: any) that no held value could be taken for, the
    // later of two alike; empty when there is none.
    QString corsa(const QString &testo, const QRegularExpression &parte, int lunghezza) const
    {
        QList<std::pair<qsizetype, qsizetype>> parti; // start and end of each
        for (auto it = parte.globalMatch(testo); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            parti.append({m.capturedStart(), m.capturedEnd()});
        }
        for (qsizetype quante = parti.size(); quante > 0; --quante)
            for (qsizetype da = parti.size() - quante; da >= 0; --da) {
                const qsizetype inizio = parti.at(da).first;
                const QString c = testo.mid(inizio, parti.at(da + quante - 1).second - inizio);
                if ((lunghezza == 0 || c.size() <= lunghezza) && !scambiabile(c))
                    return c;
            }
        return {};
    }

    // The value of the box's own out of `testo`: whole lines first in a box
    // of several.
    QString proprio(const QString &testo, int lunghezza, bool piuRighe) const
    {
        static const QRegularExpression righe(QStringLiteral("[^\\n]+")), parole(QStringLiteral("\\S+"));
        if (piuRighe && testo.contains(u'\n'))
            if (const QString r = corsa(testo, righe, lunghezza); !r.isEmpty())
                return r;
        const QString riga = QString(testo).replace(u'\n', u' ');
        if (const QString r = corsa(riga, parole, lunghezza); !r.isEmpty())
            return r;
        if (lunghezza <= 0)
            return riga;
        // One word longer than the box: as long as the box takes, from a
        // place where no held value starts, so that a shorter box's word is
        // not taken for a longer one's cut.
        for (qsizetype da = 0; da + 1 < riga.size(); ++da)
            if (const QString c = riga.mid(da, lunghezza).trimmed();
                c.size() == std::min<qsizetype>(lunghezza, riga.size() - da) && !scambiabile(c))
                return c;
        return riga.left(lunghezza);
    }

    const CampioneStampa &m_campione;
    Tenuto m_tenuto;
};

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
