#pragma once
// The instalment window: up to seven instalments (due date, amount, note)
// of one invoice, stored by "SALVA" as receivables of `Crediti`. It keeps
// the invoice that was shown when "Aggiungi Scadenze" opened it, whatever
// the invoice window shows later or whether it is still open; an invoice
// not yet stored is refused. Closed with instalments written and not
// stored, it asks before dropping them.
#include <QPushButton>
#include <optional>

#include "AggiungiScadenze.h"
#include "Form.h"
#include "TextBox.h"

class EvidenziaCampo;

namespace scadenze::casellarate {
// The instalment window's boxes Text(n), row `riga` 1 … 7: its due date,
// amount and note.
enum CasellaRata : int { Data1 = 1, Importo1 = 8, Nota1 = 15, Modo = 22 };
constexpr int dataRata(int riga)
{
    return Data1 + riga - 1;
}
constexpr int importoRata(int riga)
{
    return Importo1 + riga - 1;
}
constexpr int notaRata(int riga)
{
    return Nota1 + riga - 1;
}
} // namespace scadenze::casellarate

class frmScadenzeAttive : public Form
{
    Q_OBJECT
public:
    frmScadenzeAttive();

    // The boxes by scadenze::casellarate: Text1..Text7 dates, Text8..Text14
    // amounts, Text15..Text21 notes.
    TextBox *Text(int n) const { return m_text.value(n); }
    TextBox *Text22 = nullptr;       // the mode of the opener (hidden)
    QPushButton *Command1 = nullptr; // salva

    // "Aggiungi Scadenze": shows the window (brought to the front with what
    // was typed when it is open) for this invoice, focus on the first date.
    static frmScadenzeAttive *apri(const FatturaPerScadenze &fattura);
    std::optional<FatturaPerScadenze> fattura() const { return m_fattura; }

    // "SALVA": true when the instalments were stored and the window closed.
    bool salva();

    // Something differs from what the window opens with.
    bool scritte() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool queryUnload() override;

private:
    void createControls();
    void createConnections();

    QHash<int, TextBox *> m_text;
    std::optional<FatturaPerScadenze> m_fattura;
    EvidenziaCampo *m_evidenzia = nullptr;
    bool m_memorizzate = false; // SALVA stored them: closing asks nothing
};
