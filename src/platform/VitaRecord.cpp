/*
 * Starts, drops and leaves records through a DataControl, and carries typed text across those
 * steps. Starting and deleting both read the recordset's edit mode to tell a record being added
 * from a stored one. Text typed with no record standing is adopted by a snapshot of the boxes, a
 * new record and a restore, in that order. The save question takes the save itself as a callback,
 * so its result decides whether the window may go.
 */
#include "VitaRecord.h"

#include "DataControl.h"
#include "MsgBox.h"
#include "TextBox.h"

bool iniziaNuovo(DataControl &dati)
{
    if (!dati.addNew())
        return false;
    const Recordset *rs = dati.recordset();
    // Success of addNew() alone is not enough: the recordset must really be in Add mode.
    return rs && rs->editMode() == EditMode::Add;
}

bool eliminaCorrente(DataControl &dati)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    if (rs->editMode() == EditMode::Add) {
        dati.remove();
        return true;
    }
    // False comes back even after a successful deletion, since true is kept for a dropped new
    // record.
    if (dati.hasCurrentRecord()) {
        if (dati.remove())
            dati.moveAfterDelete();
    }
    return false;
}

bool lasciaNuovo(DataControl &dati)
{
    return dati.leaveRecord(DataAction::Close);
}

void adottaDigitato(DataControl &dati, const QWidget *finestra)
{
    const Recordset *rs = dati.openedRecordset();
    if (!rs || dati.hasCurrentRecord() || !dati.dataChanged())
        return;
    // The text is kept aside while the record starts: left in the boxes, the
    // start would ask about it as a way out does.
    const CaselleDigitate digitate(finestra);
    dati.updateControls();
    const bool iniziato = iniziaNuovo(dati);
    // Marked clean before the text returns, so that only the restored text counts as a change.
    if (iniziato)
        dati.markClean();
    // Runs even when no record started, so the operator's text is back in the boxes either way.
    digitate.ripristina();
}

CaselleDigitate::CaselleDigitate(const QWidget *finestra)
{
    if (!finestra)
        return;
    // isHidden() is true only for a box hidden itself, so boxes on a tab page not in front are
    // kept too.
    for (MaskEdBox *m : finestra->findChildren<MaskEdBox *>())
        if (!m->isHidden())
            m_maschere.append({m, m->text()});
    // Masked boxes are already in m_maschere, and a combo's inner line edit is covered by
    // m_elenchi.
    for (QLineEdit *l : finestra->findChildren<QLineEdit *>())
        if (!qobject_cast<MaskEdBox *>(l) && !l->isHidden() && !qobject_cast<QComboBox *>(l->parent()))
            m_righe.append({l, l->text()});
    for (QPlainTextEdit *p : finestra->findChildren<QPlainTextEdit *>())
        if (!p->isHidden())
            m_memo.append({p, p->toPlainText()});
    for (QCheckBox *c : finestra->findChildren<QCheckBox *>())
        if (!c->isHidden())
            m_spunte.append({c, c->checkState()});
    for (QComboBox *c : finestra->findChildren<QComboBox *>())
        if (!c->isHidden())
            m_elenchi.append({c, c->currentText()});
}

void CaselleDigitate::ripristina() const
{
    // A box destroyed since the snapshot leaves a null QPointer and is skipped.
    for (const auto &[m, t] : m_maschere)
        if (m) {
            m->setText(QString());
            m->setText(t);
        }
    for (const auto &[l, t] : m_righe)
        if (l) {
            // Qt signals no change when the same text is set again, so the box is emptied first.
            l->QLineEdit::setText(QString());
            l->QLineEdit::setText(t);
        }
    for (const auto &[p, t] : m_memo)
        if (p) {
            p->setPlainText(QString());
            p->setPlainText(t);
        }
    for (const auto &[c, s] : m_spunte)
        if (c) {
            // Passes through another state to force a change: Checked goes to Unchecked and back,
            // PartiallyChecked to Checked and back.
            c->setCheckState(s == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            c->setCheckState(s);
        }
    for (const auto &[c, t] : m_elenchi)
        if (c) {
            // In an editable combo the added blank makes the text differ: "Roma" becomes "Roma ",
            // then "Roma" again.
            c->setCurrentText(t + QLatin1Char(' '));
            c->setCurrentText(t);
        }
}

bool CaselleDigitate::cambiate() const
{
    for (const auto &[m, t] : m_maschere)
        if (m && m->text() != t)
            return true;
    for (const auto &[l, t] : m_righe)
        if (l && l->text() != t)
            return true;
    for (const auto &[p, t] : m_memo)
        if (p && p->toPlainText() != t)
            return true;
    for (const auto &[c, s] : m_spunte)
        if (c && c->checkState() != s)
            return true;
    for (const auto &[c, t] : m_elenchi)
        if (c && c->currentText() != t)
            return true;
    return false;
}

bool chiediSeSalvare(const std::function<bool()> &salva)
{
    return chiediSeSalvare(QStringLiteral("Salvare ???"), salva);
}

bool chiediSeSalvare(const QString &domanda, const std::function<bool()> &salva)
{
    switch (MsgBox(domanda, vb::YesNoCancel | vb::Question)) {
    case vb::Yes:
        // A save that returns false keeps the window open, as Annulla does.
        return salva();
    case vb::No:
        return true;
    default:
        return false;
    }
}
