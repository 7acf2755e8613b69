// The walk over every window passes a chooser as the operator does: the
// windows behind the period chooser and the book chooser are reached, once
// on what the archive holds and once on what it does not, so the
// whole-program tests drive them.
#include <QLineEdit>

#include "DataControl.h"
#include "ShellTestUtil.h"
#include "frmEsenzione.h"

using namespace shelltest;

namespace {

struct Atteso {
    const char *lanciatore;
    // "class" for a window reached as it stands, "class#k" for one reached through choice k.
    QStringList raggiunte;
    // The chooser the walk went through.
    const char *passata;
};

const Atteso attesi[] = {
    {"Command5", {"frmSceltaAnno", "frmEsenzione#0", "frmEsenzione#1"}, "frmSceltaAnno"},
    {"Command18", {"frmscadenzascelta", "frmScadenziarioAtt", "frmScadenziarioPass"}, "frmscadenzascelta"},
    {"Command17", {"frmSceltaScadenze", "FrmElencoScadenze#0", "FrmElencoScadenze#1"}, "frmSceltaScadenze"},
};

const Atteso &attesoPer(const QString &nome)
{
    for (const Atteso &a : attesi)
        if (nome == QLatin1String(a.lanciatore))
            return a;
    ADD_FAILURE() << "no case for " << nome.toStdString();
    return attesi[0];
}

QList<Lanciatore> lanciatoriDelleScelte()
{
    QList<Lanciatore> out;
    for (const Lanciatore &l : lanciatoriDelProgramma())
        for (const Atteso &a : attesi)
            if (l.nome == QLatin1String(a.lanciatore))
                out << l;
    return out;
}

class PassaggioScelta : public CamminoTest
{
};

TEST_P(PassaggioScelta, LeFinestreDietroLaSceltaSonoRaggiunte)
{
    const Atteso &atteso = attesoPer(GetParam().nome);
    QStringList raggiunte;
    // The suspension list as each choice opened it: on the stored header, or on none.
    QMap<int, QString> intestazione;
    const QList<testsupport::Raggiunta> finestre =
        cammino().raggiungibili([&](Form *f, const testsupport::Raggiunta &r) {
            const int scelta = r.via.isEmpty() ? -1 : r.via.last().scelta;
            raggiunte << (scelta < 0 ? r.classe : QStringLiteral("%1#%2").arg(r.classe).arg(scelta));
            if (auto *e = qobject_cast<frmEsenzione *>(f))
                intestazione[scelta] = e->Data5->stato() == StatoRecord::Nessuno
                                           ? QStringLiteral("none")
                                           : e->Txtfields(esenzione::casellaesenzione::Denominazione)->text();
        });
    EXPECT_EQ(raggiunte, atteso.raggiunte);
    for (const testsupport::Raggiunta &r : finestre) {
        if (r.classe == QLatin1String(atteso.passata)) {
            EXPECT_TRUE(r.passata && !r.guidabile) << r.classe.toStdString();
        }
    }
    if (GetParam().nome == QLatin1String("Command5")) {
        EXPECT_EQ(intestazione.value(0), QStringLiteral("Autosalone Sant'Anna di Nicolò Fabbri & C. S.a.s."));
        EXPECT_EQ(intestazione.value(1), QStringLiteral("none"));
    }
}

INSTANTIATE_TEST_SUITE_P(Programma, PassaggioScelta, ::testing::ValuesIn(lanciatoriDelleScelte()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });

} // namespace
