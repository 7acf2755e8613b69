#pragma once
// A question answered as a test's step says: Sì, No or Annulla, on the
// buttons the message box has (a box without No takes No as its Annulla).
#include "MsgBox.h"

namespace testsupport {

enum class Risposta { Si, No, Annulla };

inline int rispondi(Risposta r, int style)
{
    switch (style & 7) {
    case vb::YesNoCancel:
        return r == Risposta::Si ? vb::Yes : r == Risposta::No ? vb::No : vb::Cancel;
    case vb::YesNo:
        return r == Risposta::Si ? vb::Yes : vb::No;
    case vb::OKCancel:
        return r == Risposta::Si ? vb::OK : vb::Cancel;
    case vb::RetryCancel:
        return vb::Cancel;
    case vb::AbortRetryIgnore:
        return vb::Abort;
    default:
        return vb::OK;
    }
}

} // namespace testsupport
