#include "Numerazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "NumeroSuccessivo.h"
#include "TextBox.h"

bool iniziaNuovo(DataControl &dati)
{
    if (!dati.addNew())
        return false;
    const Recordset *rs = dati.recordset();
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
    if (!rs->eof() && !rs->bof()) {
        dati.remove();
        dati.moveAfterDelete();
    }
    return false;
}

namespace {

// What the window's boxes show, to put back when a save that wrote the
// record fails at its commit (the data control then shows another record).
class Istantanea
{
public:
    // Hidden boxes hold the record's key, which the database gives.
    explicit Istantanea(QWidget *finestra)
    {
        for (MaskEdBox *m : finestra->findChildren<MaskEdBox *>())
            if (!m->isHidden())
                m_maschere.append({m, m->text()});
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
    void ripristina() const
    {
        // Every box is set again, so the data control counts each as typed.
        for (const auto &[m, t] : m_maschere)
            if (m) {
                m->setText(QString());
                m->setText(t);
            }
        for (const auto &[l, t] : m_righe)
            if (l) {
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
                c->setCheckState(s == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                c->setCheckState(s);
            }
        for (const auto &[c, t] : m_elenchi)
            if (c) {
                c->setCurrentText(t + QLatin1Char(' '));
                c->setCurrentText(t);
            }
    }

private:
    QList<std::pair<QPointer<MaskEdBox>, QString>> m_maschere;
    QList<std::pair<QPointer<QLineEdit>, QString>> m_righe;
    QList<std::pair<QPointer<QPlainTextEdit>, QString>> m_memo;
    QList<std::pair<QPointer<QCheckBox>, Qt::CheckState>> m_spunte;
    QList<std::pair<QPointer<QComboBox>, QString>> m_elenchi;
};

// After a commit that failed: the record is pending again, as it was
// before the save, with the boxes as typed.
void riapri(DataControl &dati, EditMode modo, const Istantanea &caselle)
{
    try {
        if (modo == EditMode::Add) {
            dati.addNew();
        } else {
            dati.reposition();
            if (Recordset *rs = dati.recordset(); rs && rs->editMode() == EditMode::None)
                rs->edit();
        }
    } catch (const DbError &) {
        // The boxes keep the text all the same; the next save says what fails.
    }
    caselle.ripristina();
}

} // namespace

bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    const EditMode modo = rs->editMode();
    const Istantanea caselle(dati.window());
    bool registrato = false;
    try {
        auto db = dati.database();
        Database::Transaction transazione(*db);
        if (modo == EditMode::Add)
            numero.setText(
                QString::number(numeroSuccessivo(*db, tabella, campo, RegolaNumero::SopraIlMassimo)));
        dati.updateRecord();
        registrato = true;
        transazione.commit();
    } catch (const DbError &e) {
        setHourglass(false);
        if (registrato)
            riapri(dati, modo, caselle);
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() + QLatin1Char('\n') + nonSalvato,
               vb::Critical);
        return false;
    }
    const QByteArray scritto = rs->lastModified();
    if (scritto.isEmpty() || !dati.setBookmark(scritto))
        dati.reposition();
    return true;
}

QStringList testiCaselle(const QWidget *finestra)
{
    QStringList testi;
    for (const QLineEdit *l : finestra->findChildren<QLineEdit *>())
        testi << l->text();
    for (const QPlainTextEdit *p : finestra->findChildren<QPlainTextEdit *>())
        testi << p->toPlainText();
    for (const QCheckBox *c : finestra->findChildren<QCheckBox *>())
        testi << QString::number(c->checkState());
    return testi;
}

bool lasciaNuovo(DataControl &dati, const QWidget *finestra, const QStringList &iniziale,
                 const QString &domanda, const std::function<bool()> &salva)
{
    const Recordset *rs = dati.recordset();
    if (!rs || rs->editMode() != EditMode::Add)
        return true;
    if (testiCaselle(finestra) != iniziale) {
        switch (MsgBox(domanda, vb::YesNoCancel | vb::Question)) {
        case vb::Yes:
            return salva();
        case vb::No:
            break;
        default:
            return false;
        }
    }
    dati.updateControls();
    return true;
}
