/*
 * Tells a typed number from a proposed one and stops the write of a record whose number is
 * refused. The proposal is kept as a property on the box itself, where numeroDigitato compares it
 * with the text; the check registered on the data control uses that answer to decide whether a new
 * record's number is looked at. The check returns true to let the write go on.
 */
#include "NumeroDigitato.h"

#include <QLineEdit>
#include <QPointer>

#include "DataControl.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"

namespace {
const char *const kProposto = "numeroProposto";
} // namespace

void proponiNumero(QLineEdit *box, qint64 numero)
{
    if (!box)
        return;
    box->setProperty(kProposto, QString::number(numero));
    box->setText(QString::number(numero));
}

bool numeroDigitato(const QLineEdit *box)
{
    if (!box)
        return false;
    const QVariant proposto = box->property(kProposto);
    const QString scritto = box->text().trimmed();
    // With 12 proposed, "12", " 12 " and an empty box count as not typed, while "15" does; without
    // a proposal nothing counts.
    return proposto.isValid() && !scritto.isEmpty() && scritto != proposto.toString();
}

void controllaNumeroDigitato(DataControl &dati, QLineEdit *box, const QString &casella,
                             const NumeriTabella &n, NumeroNuovi nuovi)
{
    // The box may be destroyed before the data control; the pointer then turns null and the check
    // passes.
    QPointer<QLineEdit> casellaNumero(box);
    dati.addCheck([&dati, casellaNumero, casella, n, nuovi] {
        Recordset *rs = dati.recordset();
        if (!rs || !casellaNumero)
            return true;
        try {
            const bool nuovo = rs->editMode() == EditMode::Add;
            if (nuovo && (nuovi == NumeroNuovi::DatoAlSalvataggio ||
                          (nuovi == NumeroNuovi::SeDigitato && !numeroDigitato(casellaNumero))))
                return true;
            const QString testo = casellaNumero->text();
            QByteArray segno;
            if (!nuovo) {
                if (testo.trimmed() == StrNonNull(rs->value(n.campo)).trimmed())
                    return true;
                // Lets the predicate below recognise the edited record itself. For a new record it
                // stays empty, and the predicate is false for each row.
                segno = rs->bookmark();
            }
            const auto rifiuto = rifiutoNumero(*rs->database(), n, casella, testo, [&segno](Recordset &r) {
                return !segno.isEmpty() && r.bookmark() == segno;
            });
            if (!rifiuto)
                return true;
            MsgBox(*rifiuto, vb::OKOnly | vb::Exclamation);
        } catch (const DbError &e) {
            MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message(), vb::OKOnly | vb::Critical);
        }
        // A refused number and a database error both end here, with the write stopped.
        casellaNumero->setFocus(Qt::OtherFocusReason);
        return false;
    });
}
