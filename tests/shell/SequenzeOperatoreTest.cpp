// Sequences of an operator's actions over every window of the program's own
// list, beside a small model of what should be stored: seeded and random
// (Aggiungi, Modifica, a good or a refused value typed or pasted, the record
// bar's arrows, a grid row, Salva, Elimina, Chiudi, Escape, the close box,
// the shown record deleted from a list; every question answered Sì, No or
// Annulla). After every step: the stored rows are the model's; a way out
// asks exactly when Salva would find something typed to store; the boxes are
// open exactly while the record is new or open for a change; no stored row
// changes but through a way of storing, on a record the operator changed. A
// failing sequence is shrunk to its shortest form and printed with its seed.
//
// RUK_SEQUENZE=n runs n seeds a window instead of the few of every run
// (ctest -C Lunga runs the long form as "sequenze_lunghe").
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <iostream>
#include <random>
#include <sqlite3.h>

#include "DBGrid.h"
#include "DataControl.h"
#include "GrigliaComeRecordset.h"
#include "RecordAltrove.h"
#include "Risposte.h"
#include "VerificaCaselle.h"
#include "ShellTestUtil.h"

using namespace shelltest;
using testsupport::caselleLegate;
using testsupport::controlliDelRecord;
using testsupport::legate;
using testsupport::messages;

namespace {

enum class Azione {
    Aggiungi,
    Modifica,
    Digita,
    DigitaRifiutato,
    Incolla,
    IncollaRifiutato,
    Primo,
    Precedente,
    Successivo,
    Ultimo,
    RigaGriglia,
    Salva,
    Elimina,
    Chiudi,
    Escape,
    CloseBox,
    CancellataDallElenco,
};
constexpr int kAzioni = int(Azione::CancellataDallElenco) + 1;

const char *nomeAzione(Azione a)
{
    static const char *const nomi[] = {"Aggiungi",
                                       "Modifica",
                                       "typed",
                                       "typed refused",
                                       "pasted",
                                       "pasted refused",
                                       "|<",
                                       "<",
                                       ">",
                                       ">|",
                                       "grid row",
                                       "Salva",
                                       "Elimina",
                                       "Chiudi",
                                       "Escape",
                                       "close box",
                                       "deleted from its list"};
    return nomi[int(a)];
}

// One step, with everything random it needs drawn when the sequence is made,
// so that a step dropped while shrinking leaves the others as they were.
struct Passo {
    Azione azione;
    quint32 scelta;      // which box, which row
    QList<int> risposte; // 0 Sì, 1 No, 2 Annulla, in the order asked
};

QString descrivi(const QList<Passo> &passi)
{
    QStringList out;
    const char *risposte[] = {"Sì", "No", "Annulla"};
    for (const Passo &p : passi) {
        QStringList r;
        for (int x : p.risposte)
            r << QString::fromUtf8(risposte[x]);
        out << QStringLiteral("%1 [%2]").arg(QString::fromUtf8(nomeAzione(p.azione)),
                                             r.join(QLatin1Char('/')));
    }
    return out.join(QStringLiteral(" → "));
}

QList<Passo> sequenza(quint32 seme, int lunghezza)
{
    std::mt19937 rng(seme);
    QList<Passo> out;
    for (int i = 0; i < lunghezza; ++i) {
        Passo p;
        // Typing and the ways of storing come more often than leaving the window.
        const int tiro = int(rng() % 24);
        static const Azione pesi[24] = {
            Azione::Aggiungi, Azione::Aggiungi,        Azione::Modifica,
            Azione::Modifica, Azione::Digita,          Azione::Digita,
            Azione::Digita,   Azione::DigitaRifiutato, Azione::Incolla,
            Azione::Primo,    Azione::Precedente,      Azione::Successivo,
            Azione::Ultimo,   Azione::RigaGriglia,     Azione::Salva,
            Azione::Salva,    Azione::Elimina,         Azione::Chiudi,
            Azione::Escape,   Azione::CloseBox,        Azione::CancellataDallElenco,
            Azione::Digita,   Azione::Salva,           Azione::IncollaRifiutato};
        p.azione = pesi[tiro];
        p.scelta = rng();
        for (int k = 0; k < 4; ++k)
            p.risposte << int(rng() % 3);
        out << p;
    }
    static_assert(kAzioni == 17);
    return out;
}

int rispostaA(int scelta, int style)
{
    return testsupport::rispondi(testsupport::Risposta(scelta), style);
}

// A box bound to `dc`, on screen, that the operator could type into.
bool aperta(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return !l->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return !p->isReadOnly();
    return qobject_cast<const QCheckBox *>(w) || qobject_cast<const QComboBox *>(w);
}

QList<QWidget *> legateAperte(DataControl *dc)
{
    return legate(dc, aperta);
}

// A value `b` refuses by its kind, as typed; empty for a box of free text.
QString rifiutato(const QLineEdit *b)
{
    if (!b->inputMask().isEmpty())
        return QStringLiteral("32131980");
    const auto d = verificacaselle::dichiarazione(b);
    if (!d)
        return {};
    switch (d->tipo) {
    case verificacaselle::Tipo::Data:
        return QStringLiteral("32/13/1980");
    case verificacaselle::Tipo::Testo:
    case verificacaselle::Tipo::Memo:
        return {};
    default:
        return QStringLiteral("12mila");
    }
}

// A paste `b` refuses whole: a value its kind refuses, or one character
// more than it holds; empty for a box that takes any paste.
QString incollaturaRifiutata(const QLineEdit *b)
{
    const auto d = verificacaselle::dichiarazione(b);
    if (!b->inputMask().isEmpty())
        return d && d->tipo == verificacaselle::Tipo::Data ? QStringLiteral("32/13/1980") : QString();
    if (const QString r = rifiutato(b); !r.isEmpty())
        return r;
    if (b->maxLength() >= 32767)
        return {};
    return QStringLiteral("ZRIF").leftJustified(b->maxLength() + 1, QLatin1Char('Z'));
}

using Righe = QList<QVariantMap>;

struct Tabella {
    QString db, tabella;
};

Righe righeDi(const Tabella &t)
{
    return testsupport::rowsOf(t.db, QStringLiteral("select * from [%1] order by rowid").arg(t.tabella));
}

// What changed from `prima` to `dopo`: rows added, removed, changed.
struct Differenza {
    int aggiunte = 0, tolte = 0, cambiate = 0;
    bool nulla() const { return aggiunte == 0 && tolte == 0 && cambiate == 0; }
};

Differenza differenza(const Righe &prima, const Righe &dopo)
{
    Differenza d;
    QList<QVariantMap> restanti = dopo;
    for (const QVariantMap &r : prima) {
        const int i = restanti.indexOf(r);
        if (i >= 0)
            restanti.removeAt(i);
        else
            ++d.tolte;
    }
    d.aggiunte = int(restanti.size());
    d.cambiate = std::min(d.aggiunte, d.tolte);
    d.aggiunte -= d.cambiate;
    d.tolte -= d.cambiate;
    return d;
}

// The columns a changed row differs in, for the message: the first row of
// `prima` gone from `dopo` beside the first of `dopo` new to it.
QString colonneCambiate(const Righe &prima, const Righe &dopo)
{
    QVariantMap tolta, nuova;
    for (const QVariantMap &r : prima)
        if (!dopo.contains(r)) {
            tolta = r;
            break;
        }
    for (const QVariantMap &r : dopo)
        if (!prima.contains(r)) {
            nuova = r;
            break;
        }
    QStringList out;
    for (auto it = nuova.cbegin(); it != nuova.cend(); ++it)
        if (tolta.value(it.key()) != it.value())
            out << QStringLiteral("%1 \"%2\" → \"%3\"")
                       .arg(it.key(), tolta.value(it.key()).toString(), it.value().toString());
    return out.join(QStringLiteral(", "));
}

// Rows written in the archives of `tabelle` so far, even with the values they had.
qint64 scritture(const QList<Tabella> &tabelle)
{
    qint64 n = 0;
    QSet<QString> visti;
    for (const Tabella &t : tabelle)
        if (!visti.contains(t.db.toLower())) {
            visti.insert(t.db.toLower());
            n += sqlite3_total_changes64(Database::open(t.db)->handle());
        }
    return n;
}

bool haModifica(QWidget *f)
{
    return pulsanteModifica(f) != nullptr;
}

class SequenzeOperatore : public CamminoTest
{
protected:
    void SetUp() override
    {
        if (GetParam().nome == QLatin1String("Command2"))
            GTEST_SKIP() << "the program's end: tried as a way out of every other window";
        if (GetParam().nome == QLatin1String("Command21"))
            GTEST_SKIP() << "a note keeps itself as it changes, with no question by design";
        CamminoTest::SetUp();
    }

    // Opens the window the sequence drives; nullptr when none came up.
    Form *apri() { return cammino().apri(m_via); }

    // Runs `passi` on a window just opened; the first broken rule, with the
    // step it broke at, or empty.
    QString esegui(const QList<Passo> &passi, bool *guidabile = nullptr)
    {
        QPointer<Form> f = apri();
        if (!f)
            return {};
        QList<QPointer<DataControl>> controlli = controlliDelRecord(f);
        if (guidabile)
            *guidabile = !controlli.isEmpty();
        if (controlli.isEmpty())
            return {};
        // A window that opens on a stored record with its boxes locked keeps
        // them locked while it browses: only Modifica or Aggiungi opens them.
        QList<bool> bloccaInConsultazione;
        for (DataControl *dc : controlli)
            bloccaInConsultazione << (haModifica(f) && dc->stato() == StatoRecord::Consultazione &&
                                      legateAperte(dc).isEmpty());
        QList<Tabella> tabelle;
        for (DataControl *dc : controlli)
            tabelle << Tabella{dc->databaseName(), recordaltrove::tabellaScritta(*dc->recordset())};
        // The model: the rows of each table as they should be stored.
        QList<Righe> modello;
        for (const Tabella &t : tabelle)
            modello << righeDi(t);
        for (int i = 0; i < passi.size(); ++i) {
            const Passo &p = passi[i];
            const QString dove =
                QStringLiteral("step %1 (%2)").arg(i + 1).arg(QString::fromUtf8(nomeAzione(p.azione)));
            if (!f || !f->isVisible())
                break;
            // What Salva would find to store, before the step.
            bool qualcosa = false, nuovo = false;
            for (const QPointer<DataControl> &dc : controlli) {
                qualcosa = qualcosa || (dc && dc->qualcosaDigitato());
                nuovo = nuovo || (dc && dc->stato() == StatoRecord::Nuovo);
            }
            // Every question answered as the step says.
            auto risposte = std::make_shared<QList<int>>(p.risposte);
            auto domande = std::make_shared<QStringList>();
            setMsgAnswerer([risposte, domande](const MsgRecord &r) {
                messages().append(r);
                if ((r.style & 7) == vb::YesNoCancel)
                    *domande << r.text;
                const int scelta = risposte->isEmpty() ? 2 : risposte->takeFirst();
                return rispostaA(scelta, r.style);
            });
            messages().clear();
            const qint64 scrittePrima = scritture(tabelle);
            m_guasto.clear();
            agisci(f, controlli, p);
            testsupport::pump();
            if (!m_guasto.isEmpty())
                return QStringLiteral("%1: %2").arg(dove, m_guasto);

            // The stored rows against the model.
            const bool viaDiSalvataggio = p.azione == Azione::Salva || p.azione == Azione::Aggiungi ||
                                          p.azione == Azione::Primo || p.azione == Azione::Precedente ||
                                          p.azione == Azione::Successivo || p.azione == Azione::Ultimo ||
                                          p.azione == Azione::RigaGriglia || p.azione == Azione::Chiudi ||
                                          p.azione == Azione::Escape || p.azione == Azione::CloseBox;
            const bool cancellazione =
                p.azione == Azione::Elimina || p.azione == Azione::CancellataDallElenco;
            const bool scritto = scritture(tabelle) != scrittePrima;
            for (int t = 0; t < tabelle.size(); ++t) {
                const Righe ora = righeDi(tabelle[t]);
                const Differenza d = differenza(modello[t], ora);
                if (d.nulla())
                    continue;
                const QString tab = tabelle[t].tabella;
                if (cancellazione) {
                    if (d.aggiunte || d.cambiate || d.tolte > 1)
                        return QStringLiteral("%1: a delete left %2 added, %3 changed, %4 removed in %5")
                            .arg(dove)
                            .arg(d.aggiunte)
                            .arg(d.cambiate)
                            .arg(d.tolte)
                            .arg(tab);
                } else {
                    if (!viaDiSalvataggio)
                        return QStringLiteral("%1: %2 changed by a step that stores nothing").arg(dove, tab);
                    // Salva may store a new record as it stands, where the window's own rule says so.
                    if (!qualcosa && !(p.azione == Azione::Salva && nuovo))
                        return QStringLiteral(
                                   "%1: %2 changed though nothing was typed (%3 added, %4 changed: %5)")
                            .arg(dove, tab)
                            .arg(d.aggiunte)
                            .arg(d.cambiate)
                            .arg(colonneCambiate(modello[t], ora));
                    if (d.tolte || d.aggiunte + d.cambiate > 1)
                        return QStringLiteral("%1: one record stored changed %2 rows of %3")
                            .arg(dove)
                            .arg(d.aggiunte + d.cambiate + d.tolte)
                            .arg(tab);
                    for (const QVariantMap &r : ora)
                        for (const QVariant &v : r)
                            if (v.toString().contains(QLatin1String("12mila")) ||
                                v.toString().contains(QLatin1String("32/13/1980")) ||
                                v.toString().contains(QLatin1String("ZRIF")))
                                return QStringLiteral("%1: a refused value stored in %2").arg(dove, tab);
                }
                modello[t] = ora;
            }
            // A way out asks exactly about what Salva would store: nothing
            // typed, no question; something typed, never dropped unasked.
            const bool viaDUscita = viaDiSalvataggio && p.azione != Azione::Salva;
            if (viaDUscita && !qualcosa && !domande->isEmpty())
                return QStringLiteral("%1: asked \"%2\" with nothing typed for Salva to store")
                    .arg(dove, domande->first());
            if (viaDUscita && qualcosa && messages().isEmpty() && !scritto) {
                bool ancora = false;
                for (const QPointer<DataControl> &dc : controlli)
                    ancora = ancora || (dc && dc->qualcosaDigitato());
                if (!ancora)
                    return QStringLiteral("%1: what was typed went without a question and unstored")
                        .arg(dove);
            }

            // The boxes open exactly while the record is new or open for a change.
            if (!f || !f->isVisible())
                break;
            for (int c = 0; c < controlli.size(); ++c) {
                DataControl *dc = controlli[c];
                if (!dc)
                    continue;
                const StatoRecord s = dc->stato();
                const QList<QWidget *> aperte = legateAperte(dc);
                if (s == StatoRecord::Nessuno && !aperte.isEmpty())
                    return QStringLiteral("%1: no record on %2, yet box %3 takes typing")
                        .arg(dove, dc->objectName(), aperte.first()->objectName());
                if (s == StatoRecord::Consultazione && bloccaInConsultazione[c] && !aperte.isEmpty())
                    return QStringLiteral("%1: a stored record browsed on %2 without Modifica, yet box %3 "
                                          "takes typing")
                        .arg(dove, dc->objectName(), aperte.first()->objectName());
            }
        }
        return {};
    }

    // One step, as the operator takes it.
    void agisci(const QPointer<Form> &f, const QList<QPointer<DataControl>> &controlli, const Passo &p)
    {
        DataControl *dc = controlli.value(int(p.scelta % quint32(controlli.size())));
        if (!dc)
            return;
        switch (p.azione) {
        case Azione::Aggiungi:
            if (QAbstractButton *b = pulsante(f, {"aggiungi", "nuov", "inserisci"}))
                b->click();
            return;
        case Azione::Modifica:
            if (QAbstractButton *b = pulsanteModifica(f))
                b->click();
            return;
        case Azione::Digita:
        case Azione::DigitaRifiutato:
        case Azione::Incolla:
        case Azione::IncollaRifiutato: {
            QList<QLineEdit *> caselle = caselleLegate(dc);
            // A refused value goes where the box's kind refuses it: a day or a number.
            if (p.azione == Azione::DigitaRifiutato)
                caselle.removeIf([](QLineEdit *b) { return rifiutato(b).isEmpty(); });
            if (p.azione == Azione::IncollaRifiutato)
                caselle.removeIf([](QLineEdit *b) { return incollaturaRifiutata(b).isEmpty(); });
            if (caselle.isEmpty())
                return;
            QLineEdit *b = caselle.at(int((p.scelta / 7) % quint32(caselle.size())));
            b->setFocus(Qt::OtherFocusReason);
            b->selectAll();
            const bool maschera = !b->inputMask().isEmpty();
            if (p.azione == Azione::IncollaRifiutato) {
                // Refused whole: the box keeps what it showed.
                const QString prima = b->text();
                QApplication::clipboard()->setText(incollaturaRifiutata(b));
                QTest::keySequence(b, QKeySequence::Paste);
                if (b->text() != prima)
                    m_guasto = QStringLiteral("a refused paste into %1 left \"%2\" where \"%3\" was")
                                   .arg(b->objectName(), b->text(), prima);
                return;
            }
            if (p.azione == Azione::Incolla) {
                QApplication::clipboard()->setText(maschera ? QStringLiteral("15/03/2026")
                                                            : QStringLiteral("Sant'Agata"));
                QTest::keySequence(b, QKeySequence::Paste);
                return;
            }
            if (p.azione == Azione::DigitaRifiutato) {
                QTest::keyClicks(b, rifiutato(b));
                return;
            }
            QTest::keyClicks(b, maschera ? QStringLiteral("15032026") : QStringLiteral("Sant'Agata"));
            return;
        }
        case Azione::Primo:
        case Azione::Precedente:
        case Azione::Successivo:
        case Azione::Ultimo: {
            const QList<QToolButton *> frecce = dc->findChildren<QToolButton *>();
            const int k = int(p.azione) - int(Azione::Primo);
            if (k < frecce.size() && dc->isVisible())
                frecce.at(k)->click();
            return;
        }
        case Azione::RigaGriglia:
            for (DBGrid *g : f->findChildren<DBGrid *>()) {
                if (g->dataSource() != dc || !g->isVisible() || !g->model() || g->model()->rowCount() < 2)
                    continue;
                const int riga = int(p.scelta % quint32(g->model()->rowCount()));
                const QRect r = g->visualRect(g->model()->index(riga, 0));
                if (r.isValid())
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
                break;
            }
            return;
        case Azione::Salva:
            if (QAbstractButton *b = pulsante(f, {"salva", "registra", "aggiorna"}))
                b->click();
            return;
        case Azione::Elimina:
            if (QAbstractButton *b = pulsante(f, {"elimina", "cancella"}))
                b->click();
            return;
        case Azione::Chiudi:
            if (QAbstractButton *b = pulsante(f, {"chiudi", "esci", "uscita"}))
                b->click();
            return;
        case Azione::Escape: {
            QWidget *fw = QApplication::focusWidget();
            QTest::keyClick(fw && fw->window() == f ? fw : static_cast<QWidget *>(f.data()), Qt::Key_Escape);
            return;
        }
        case Azione::CloseBox:
            f->close();
            return;
        case Azione::CancellataDallElenco:
            cancellaDaUnElenco(*dc);
            return;
        }
        return;
    }

    // The stored record `dc` shows, deleted through a list of its table.
    static void cancellaDaUnElenco(DataControl &dc)
    {
        Recordset *rs = dc.openedRecordset();
        if (!rs || dc.stato() == StatoRecord::Nessuno || dc.stato() == StatoRecord::Nuovo)
            return;
        std::pair<QString, QVariant> chiave;
        try {
            chiave = recordaltrove::chiaveCorrente(*rs, dc.databaseName());
        } catch (const DbError &) {
            return;
        }
        if (chiave.first.isEmpty())
            return;
        Form elenco;
        elenco.setWindowTitle(QStringLiteral("ELENCO DI PROVA"));
        auto *lista = new DataControl(&elenco);
        lista->setDatabaseName(dc.databaseName());
        lista->setRecordSource(QStringLiteral("select * from [%1] where [%2] = ?")
                                   .arg(recordaltrove::tabellaScritta(*rs), chiave.first),
                               {chiave.second});
        elenco.show();
        if (lista->recordOnScreen())
            lista->remove();
        elenco.close();
    }

    // The shortest sequence still failing, by dropping steps one at a time.
    QList<Passo> accorcia(QList<Passo> passi, QString *errore)
    {
        int tentativi = 0;
        bool accorciata = true;
        while (accorciata && tentativi < 60) {
            accorciata = false;
            for (int i = 0; i < passi.size() && tentativi < 60; ++i) {
                QList<Passo> prova = passi;
                prova.removeAt(i);
                ++tentativi;
                daCapo();
                const QString e = esegui(prova);
                if (!e.isEmpty()) {
                    passi = prova;
                    *errore = e;
                    accorciata = true;
                    --i;
                }
            }
        }
        return passi;
    }

    // The clicks from the launcher's window to the one driven.
    QList<testsupport::Passaggio> m_via;
    // What a step itself found broken.
    QString m_guasto;
};

// The windows reached that keep no record of their own, and why.
struct Tralasciata {
    const char *classe;
    const char *perche;
};
const Tralasciata tralasciate[] = {
    {"frmElenco", "a list's filter: its rows are kept by the windows it opens"},
    {"frmElenco1", "a list's filter: its rows are kept by the windows it opens"},
    {"frmElenchi", "a list: its rows are kept by the windows it opens"},
    {"frmListInc", "the dossier list: each dossier is kept by the dossier window it opens"},
    {"frmListIncGiac", "the stock list: each dossier is kept by the dossier window it opens"},
    {"frmElencoPratiche", "the rental letters' list: each kept by the letter window"},
    {"frmElContratti", "the contracts' list: each kept by the contract window"},
    {"frmElencoClienti", "the customers' list: each kept by CLIENTI"},
    {"frmTabPostit", "the notes' list: a note keeps itself as it changes, with no question by design"},
    {"FrmElencoScadenze", "the deadlines filtered: each deadline is kept by its book"},
    {"frmAllegato2", "a form filled in to be printed: nothing stored"},
    {"frmAllegatoD", "a form filled in to be printed: nothing stored"},
    {"frmTargaProva", "a form filled in to be printed: nothing stored"},
    {"frmModTT", "a form filled in to be printed: nothing stored"},
    {"frmEsenzioneIpt", "a form filled in to be printed: nothing stored"},
    {"frmResidenza", "a form filled in to be printed: nothing stored"},
    {"frmRappresentante", "a form filled in to be printed: nothing stored"},
    {"frmCodiceFiscale", "works out a fiscal code: nothing stored of its own"},
    {"frmGestPass", "the passwords are kept in the password file, not in a table"},
    {"frmAbout", "shows the program's name: nothing stored"},
    {"frmStampante", "the printer's choice is a setting, not a record"},
};

const char *perCheTralasciata(const QString &classe)
{
    for (const Tralasciata &t : tralasciate)
        if (classe == QLatin1String(t.classe))
            return t.perche;
    return nullptr;
}

int semiPerFinestra()
{
    const int n = qEnvironmentVariableIntValue("RUK_SEQUENZE");
    return n > 0 ? n : 3;
}

} // namespace

// Every window the launcher's own reaches is walked, those opened from
// another window too (the deadline book from an invoice, the suspension
// list through its period chooser): a window added later is walked without
// a line here. One that keeps no record of its own and leads nowhere is
// named in `tralasciate` with the reason, else the test fails.
TEST_P(SequenzeOperatore, OgniPassoTieneIlModello)
{
    const int semi = semiPerFinestra();
    const int lunghezza = qEnvironmentVariableIntValue("RUK_SEQUENZE_PASSI") > 0
                              ? qEnvironmentVariableIntValue("RUK_SEQUENZE_PASSI")
                              : 14;
    // Every window reached, as it opens: each amount column of its grids
    // shows the largest amount whole.
    const QList<testsupport::Raggiunta> finestre =
        cammino().raggiungibili([&](Form *f, const testsupport::Raggiunta &r) {
            EXPECT_EQ(testsupport::importiNonInteri(f), QStringList())
                << testsupport::percorso(GetParam().nome, r.via).toStdString();
        });
    QStringList saltate;
    int guidate = 0;
    for (const testsupport::Raggiunta &r : finestre) {
        const QString dove = testsupport::percorso(GetParam().nome, r.via);
        if (!r.guidabile) {
            // A chooser passed: the windows behind it are walked.
            if (r.passata) {
                saltate << QStringLiteral("%1 (%2): passed to the windows it opens").arg(dove, r.classe);
                continue;
            }
            const char *perche = perCheTralasciata(r.classe);
            if (!perche)
                ADD_FAILURE() << dove.toStdString() << " opens " << r.classe.toStdString()
                              << ", whose record no data control with boxes keeps: name it in tralasciate";
            else
                saltate << QStringLiteral("%1 (%2): %3").arg(dove, r.classe, QString::fromUtf8(perche));
            continue;
        }
        ++guidate;
        std::cout << "walked: " << dove.toStdString() << " (" << r.classe.toStdString() << ")\n";
        m_via = r.via;
        // The same seeds at every run: Qt's own hash is seeded afresh each time.
        quint32 base = 2166136261u;
        for (const QChar c : dove)
            base = (base ^ c.unicode()) * 16777619u;
        for (int k = 0; k < semi; ++k) {
            const quint32 seme = base + quint32(k) * 7919u;
            daCapo();
            const QList<Passo> passi = sequenza(seme, lunghezza);
            QString errore = esegui(passi);
            if (errore.isEmpty())
                continue;
            // The failing prefix, then its shortest form.
            const QString primo = errore;
            const QList<Passo> corta = accorcia(passi, &errore);
            ADD_FAILURE() << "seed " << seme << " (" << dove.toStdString() << ", " << r.classe.toStdString()
                          << "): " << primo.toStdString() << "\nshortest: " << descrivi(corta).toStdString()
                          << "\n  → " << errore.toStdString();
            break;
        }
    }
    m_via.clear();
    if (!saltate.isEmpty())
        std::cout << "not walked: " << saltate.join(QStringLiteral("; ")).toStdString() << "\n";
    if (guidate == 0 && !HasFailure())
        GTEST_SKIP() << "no window it reaches keeps a record: "
                     << saltate.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programma, SequenzeOperatore, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
