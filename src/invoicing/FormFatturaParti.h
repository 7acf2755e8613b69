#pragma once
// What the invoice window's files share (FormFattura.cpp and its parts:
// FormFatturaControllo.cpp, FormFatturaTarga.cpp, FormFatturaStampa.cpp).
// Private to invoicing.
#include <QPlainTextEdit>
#include <QString>

#include "RegistriFatture.h"

namespace formfattura {

extern const QString kPratiche;
extern const QString kNoleggio;

QString testoMemo(const QPlainTextEdit *e);

// An invoice whose electronic file exists is changed or sent again only on
// a deliberate Sì: the question names the file, No by default. True when it
// has no file, or on Sì.
bool proseguiSeFileCreato(registrifatture::RegistroFatture registro, const QString &numero,
                          const QString &anno, const QString &seguito);

} // namespace formfattura
