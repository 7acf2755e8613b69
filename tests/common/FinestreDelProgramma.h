#pragma once
// The program's own list of windows, read from a main window: every
// enabled button and every entry of "Altre funzioni", so that a window
// added later is in it without touching a test.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <ostream>

#include "MDIForm1.h"
#include "PictureButton.h"

namespace testsupport {

struct Lanciatore {
    QString nome;
    bool voce = false; // an entry of "Altre funzioni"
};

inline void PrintTo(const Lanciatore &l, std::ostream *os)
{
    *os << l.nome.toStdString();
}

inline QList<Lanciatore> lanciatoriDelProgramma(MDIForm1 &m)
{
    QList<Lanciatore> out;
    for (PictureButton *b : m.Picture1->findChildren<PictureButton *>())
        if (b->isEnabled())
            out.append({b->objectName(), false});
    for (QAction *a : m.mnuAltreFunzioni->actions())
        if (!a->isSeparator())
            out.append({a->objectName(), true});
    return out;
}

// The same list, read once per test program from a main window of its own:
// every suite over it is instantiated at each start of the program, whatever
// cases that start runs.
inline const QList<Lanciatore> &lanciatoriDelProgramma()
{
    static const QList<Lanciatore> elenco = [] {
        MDIForm1 m;
        return lanciatoriDelProgramma(m);
    }();
    return elenco;
}

// Opens what the way in opens, as the operator's click does.
inline void lancia(MDIForm1 &m, const Lanciatore &l)
{
    if (l.voce)
        m.voce(l.nome)->trigger();
    else
        m.pulsante(l.nome)->click();
}

} // namespace testsupport
