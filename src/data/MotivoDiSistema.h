#pragma once
// The system's reason for a failed file operation (an errno), in the
// operator's words: "lo spazio sul disco è esaurito", never the system's
// English text.
#include <QString>

QString motivoDiSistema(int errore);
