/*
 * Turns a typed plate into at most one dossier. The look-up reads the matching dossiers, settles a
 * choice when there are several, and returns the outcome with the dossier. Database errors and
 * plates not found are reported to the operator here, so a caller needs only the outcome. The
 * chooser is shared by the whole program and can be replaced.
 */
#include "CercaPratica.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QInputDialog>

#include "Database.h"
#include "Generale.h"
#include "LetturaPratica.h"
#include "MsgBox.h"

namespace cercapratica {

namespace {

// Built at the first call and empty until setScelta() fills it; an empty one sends scegli() to the
// list dialog.
Scelta &sceltaInstallata()
{
    static Scelta s;
    return s;
}

int scegliConLista(const QList<PraticaSnapshot> &pratiche)
{
    QStringList voci;
    for (const PraticaSnapshot &p : pratiche)
        voci << descrizione(p);
    QInputDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("SceltaPratica"));
    d.setWindowTitle(QStringLiteral("Scelta pratica"));
    d.setLabelText(QStringLiteral("Più pratiche hanno questa targa: scegliere quella da usare"));
    d.setComboBoxItems(voci);
    d.setComboBoxEditable(false);
    // A long name or model narrows the window to the screen as every
    // dialog's does (ControlliComuni.h).
    QComboBox *elenco = d.findChild<QComboBox *>();
    if (d.exec() != QDialog::Accepted)
        return -1;
    // Two dossiers may read alike: the one chosen by its place in the list.
    return elenco ? elenco->currentIndex() : int(voci.indexOf(d.textValue()));
}

} // namespace

// With no buyer, brand "A", model "B" and chassis "X1" the line reads "A B - telaio X1".
QString descrizione(const PraticaSnapshot &p)
{
    QString s = QString(p.intCognome + " " + p.intNome).trimmed();
    const QString veicolo = QString(p.marca + " " + p.modello).trimmed();
    if (!veicolo.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" - ")) + veicolo;
    if (!p.telaio.isEmpty())
        s += QStringLiteral(" - telaio ") + p.telaio;
    // The plate stands in when the dossier has no other text, so the picker shows no blank line.
    return s.isEmpty() ? p.targa : s;
}

QList<PraticaSnapshot> praticheConTarga(const QString &targa)
{
    if (targa.trimmed().isEmpty())
        return {};
    QList<PraticaSnapshot> out =
        letturapratica::conTarga(*Database::open(QStringLiteral("Pratiche.mdb")), targa);
    // The plate found, never empty: it tells a found dossier from none.
    for (PraticaSnapshot &p : out)
        if (p.targa.trimmed().isEmpty())
            p.targa = targa.trimmed().toUpper();
    return out;
}

void setScelta(Scelta scelta)
{
    sceltaInstallata() = std::move(scelta);
}

// A single dossier is taken without asking, even when a chooser is installed.
int scegli(const QList<PraticaSnapshot> &pratiche)
{
    if (pratiche.size() == 1)
        return 0;
    if (sceltaInstallata())
        return sceltaInstallata()(pratiche);
    return scegliConLista(pratiche);
}

Risultato cerca(const QString &targa)
{
    Risultato r;
    if (targa.trimmed().isEmpty())
        return r;
    QList<PraticaSnapshot> pratiche;
    try {
        pratiche = praticheConTarga(targa);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile cercare la targa: ") + e.message(), vb::Critical);
        r.esito = EsitoTarga::Errore;
        return r;
    }
    if (pratiche.isEmpty()) {
        MsgBox(QStringLiteral("Targa non trovata !!!"), vb::Exclamation);
        r.esito = EsitoTarga::NonTrovata;
        return r;
    }
    const int i = scegli(pratiche);
    // Covers the cancel value -1 and an index past the end from an installed chooser: with three
    // dossiers 0 to 2 are accepted and 3 counts as cancelled. Without it at() would read outside
    // the list.
    if (i < 0 || i >= pratiche.size()) {
        r.esito = EsitoTarga::Annullata;
        return r;
    }
    r.esito = EsitoTarga::Trovata;
    r.pratica = pratiche.at(i);
    return r;
}

} // namespace cercapratica
