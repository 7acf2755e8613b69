/*
 * Reaches the dossier window's widgets by object name to read, write and declare them. Every
 * access looks its widget up again with findChild, so no widget pointer is kept here between
 * calls. Text of multi-line editors travels with CR LF outside the window and LF inside it:
 * testoCasella converts on the way out and scrivi on the way in.
 */
#include "CasellePratica.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "RegoleImporti.h"
#include "VerificaCaselle.h"

namespace casellapratica {

QString nome(Numero n)
{
    return QStringLiteral("txtFields(%1)").arg(int(n));
}

QString casellaDescrizione(int i)
{
    return QStringLiteral("Text%1").arg(15 + i);
}

QString prezzoRiga(int i)
{
    // Same range: 4 gives Text24, while 5 would give Text25, the IMPONIBILE box.
    return QStringLiteral("Text%1").arg(20 + i);
}

void dichiaraCaselleFattura(QWidget *tab, QAbstractButton *salva)
{
    using verificacaselle::DichiarazioneCasella;
    using verificacaselle::Tipo;
    // Gives null when the named widget is missing or is not a line edit; casella below accepts a
    // widget of another class too, as the memo boxes need.
    auto box = [tab](const QString &name) { return tab->findChild<QLineEdit *>(name); };
    auto casella = [tab](const QString &name) { return tab->findChild<QWidget *>(name); };
    // The invoice number's bound is the numbering's, as in the invoice windows.
    DichiarazioneCasella numero{QStringLiteral("FATTURA N°"), Tipo::Numero};
    numero.limiti.massimo = regolefatture::kNumeroFatturaMassimo;
    DichiarazioneCasella anno{QStringLiteral("anno (accanto a FATTURA N°)"), Tipo::Anno};
    numero.richiestaCon = box(AnnoFattura);
    anno.richiestaCon = box(NumeroFattura);
    QList<std::pair<QString, DichiarazioneCasella>> caselle = {
        {NumeroFattura, numero},
        {AnnoFattura, anno},
        {DataFattura, {QStringLiteral("DEL"), Tipo::Data}},
    };
    // Boxes count from 0 and labels from 1: i = 0 is Text20, shown as "PREZZO riga 1".
    for (int i = 0; i < 5; ++i)
        caselle.append({prezzoRiga(i), {QStringLiteral("PREZZO riga %1").arg(i + 1), Tipo::ImportoConSegno}});
    // The descriptions and the payment go to memo fields: no bound.
    caselle.append({casellaDescrizione(0), {QStringLiteral("DESCRIZIONE"), Tipo::Memo}});
    for (int i = 1; i < 5; ++i)
        caselle.append(
            {casellaDescrizione(i), {QStringLiteral("DESCRIZIONE riga %1").arg(i + 1), Tipo::Testo}});
    caselle.append({nome(PagamentoFattura), {QStringLiteral("TIPO DI PAGAMENTO"), Tipo::Memo}});
    caselle.append({Imponibile, {QStringLiteral("IMPONIBILE"), Tipo::ImportoConSegno}});
    caselle.append({Iva, {QStringLiteral("IVA"), Tipo::ImportoConSegno}});
    caselle.append({Totale, {QStringLiteral("TOTALE"), Tipo::ImportoConSegno}});
    // The entries are taken by reference so that the button is set in each one before it is
    // declared; a box added to the list needs no azione of its own.
    for (auto &[name, d] : caselle) {
        d.azione = salva;
        verificacaselle::dichiara(casella(name), d);
    }
}

QString testoCasella(const QWidget *finestra, const QString &name)
{
    if (!finestra)
        return {};
    const QWidget *w = finestra->findChild<QWidget *>(name);
    // qobject_cast gives null for null, so a missing widget falls through every cast to the empty
    // result.
    if (const auto *box = qobject_cast<const QLineEdit *>(w))
        return box->text();
    if (const auto *cb = qobject_cast<const QComboBox *>(w))
        return cb->currentText();
    QString t;
    if (const auto *pt = qobject_cast<const QPlainTextEdit *>(w))
        t = pt->toPlainText();
    else if (const auto *te = qobject_cast<const QTextEdit *>(w))
        t = te->toPlainText();
    else
        return {};
    // CR LF is first reduced to LF; otherwise the next step would turn an existing CR LF into CR
    // CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void scrivi(QWidget *finestra, const QString &name, const QString &testo)
{
    QWidget *w = finestra ? finestra->findChild<QWidget *>(name) : nullptr;
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        // setText moves the cursor and clears the undo history even when the text is the same, so
        // an equal text is not set again.
        if (box->text() != testo)
            box->setText(testo);
    } else if (auto *pt = qobject_cast<QPlainTextEdit *>(w)) {
        // replace works in place, so it is given a copy and the caller's text stays as it was.
        pt->setPlainText(QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        te->setPlainText(QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

Qt::CheckState stato(const QWidget *finestra, const QString &name)
{
    const auto *check = finestra ? finestra->findChild<QCheckBox *>(name) : nullptr;
    return check ? check->checkState() : Qt::Unchecked;
}

} // namespace casellapratica
