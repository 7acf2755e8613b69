// The ownership certificate's layouts, printed as shown by the registry's own
// routine, with a look at the layout window at the moment its "Stampa" is
// pressed: the picture is that window's surface, so each label must show its
// whole caption there.
#include <QPushButton>
#include <gtest/gtest.h>

#include "Percorsi.h"
#include "PrintLayoutChecks.h"
#include "Stampa.h"
#include "frmUtility.h"
#include "frmUtility1.h"

namespace {

Tenuto dalCertificato(const QString &nome, FinestraLayout *finestra, const CampioneStampa &c)
{
    bool stampata = false;
    QStringList tagliate;
    QObject::connect(finestra->Command3, &QPushButton::clicked, finestra, [&] {
        stampata = true;
        tagliate = testsupport::etichetteTagliate(finestra->superficie());
    });
    for (const StampaRegistrata &voce : stampeRegistrate())
        if (voce.nome == nome) {
            Stampa s;
            voce.stampa(s, c);
        }
    EXPECT_TRUE(stampata) << "\"Stampa\" della finestra del modello non premuto";
    EXPECT_TRUE(tagliate.isEmpty()) << tagliate.join(u'\n').toStdString();
    return {};
}

} // namespace

void percorsiCertificato(Percorsi &p)
{
    p.insert(QStringLiteral("Modello NP-1B"), [](const CampioneStampa &c) {
        return dalCertificato(QStringLiteral("Modello NP-1B"), form<frmUtility>(), c);
    });
    p.insert(QStringLiteral("Modello NP-1B secondo modello"), [](const CampioneStampa &c) {
        return dalCertificato(QStringLiteral("Modello NP-1B secondo modello"), form<frmUtility1>(), c);
    });
}
