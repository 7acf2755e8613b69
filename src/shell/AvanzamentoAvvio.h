#pragma once
// The window a start shows while it builds an archive's indexes or brings
// its structure up to date: what is being done and how far it is, drawn
// while the work goes on. Work done quickly shows nothing.
#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "AvanzamentoLavoro.h"

class QProgressDialog;

namespace programma {

class AvanzamentoAvvio
{
public:
    // Shows the window once a piece of work has lasted `attesaMs`.
    explicit AvanzamentoAvvio(int attesaMs = 400);
    ~AvanzamentoAvvio();

    // The window while it is shown, else null.
    QProgressDialog *finestra() const;

    AvanzamentoAvvio(const AvanzamentoAvvio &) = delete;
    AvanzamentoAvvio &operator=(const AvanzamentoAvvio &) = delete;

private:
    void ricevi(const QString &cosa, int fatti, int totale);

    std::unique_ptr<QProgressDialog> m_finestra;
    QElapsedTimer m_inizio;
    int m_attesa;
    avanzamento::Ricevente m_prima;
};

} // namespace programma
